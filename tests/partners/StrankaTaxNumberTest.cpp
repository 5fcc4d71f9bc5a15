// The printed tax number: a VAT payer's number stays whole, anyone else's loses its country prefix
// and keeps every character of the number itself.
#include "partners/StrankaTaxNumber.h"

#include <gtest/gtest.h>

TEST (StrankaTaxNumberTest, OnlyTheCountryPrefixIsCut)
{
    const std::pair<const char*, const char*> cases[] = {
        { "HR-123", "123" },           { "SI12345678", "12345678" },      { "12345678", "12345678" },
        { "", "" },                    { "abc", "abc" },                  { "ESX1234567L", "X1234567L" },
        { "X1234567L", "X1234567L" },  { "es B-12345678", "B-12345678" }, { "FR4A123456789", "4A123456789" },
        { "ATU12345678", "U12345678" }, { "NL123456789B01", "123456789B01" }, { "SI", "SI" },
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ (stripTaxPrefix (text), expected) << text;
}

TEST (StrankaTaxNumberTest, OnlyNonPayersLoseThePrefix)
{
    StrankaRecord party;
    party.davcna = "SI12345678";
    party.tipdavka = true;
    EXPECT_EQ (getStrankaTaxNumber (party), "SI12345678");
    party.tipdavka = false;
    EXPECT_EQ (getStrankaTaxNumber (party), "12345678");
    party.davcna = "";
    EXPECT_EQ (getStrankaTaxNumber (party), "");
    party.davcna = "ESX1234567L";
    party.Drzava = "ES";
    EXPECT_EQ (getStrankaTaxNumber (party), "X1234567L");
}
