// VAT identification numbers by country and payer status, built from each country's published
// format (the prefix, then the number with every letter it holds).
#include "partners/StrankaRecord.h"
#include "partners/StrankaVatID.h"

#include <gtest/gtest.h>

TEST (StrankaVatID, ByCountryAndPayerStatus)
{
    struct Case { const char* davcna; const char* code; bool eu; bool payer; const char* vat; };
    const Case cases[] = {
        { "SI 12345679", "SI", true, true, "SI12345679" }, { "SI 123", "SI", true, false, "123" },
        { "U123", "AT", true, true, "ATU123" },        { "123", "GR", true, true, "EL123" },
        { "IE123X", "IE", true, true, "IE123X" },      { "123X", "IE", true, true, "IE123X" },
        { "ie123X", "IE", true, true, "IE123X" },      { "CY99L", "CY", true, true, "CY99L" },
        { " 12-3\r\n", "US", false, true, "12-3" },    { "abc", "HR", true, false, "abc" },
        { "", "SI", true, true, "" },                  { "HR 12\n3", "HR", true, true, "HR123" },
    };
    for (auto& c : cases)
    {
        StrankaRecord r;
        r.davcna = c.davcna;
        r.Drzava = c.code;
        r.DrzavaEU = c.eu;
        r.tipdavka = c.payer;
        EXPECT_EQ (getStrankaVatID (r), c.vat) << c.davcna << " " << c.code;
    }
}

// Each line: the number as a person types it (with or without the prefix, in either case, with
// the blanks and dots of the printed form) and the VAT id as the EU's VIES format writes it.
TEST (StrankaVatID, EveryCharacterOfThePublishedFormatIsKeptAndThePrefixWrittenOnce)
{
    struct Case { const char* code; const char* typed; const char* vat; };
    const Case cases[] = {
        { "AT", "U12345678", "ATU12345678" },          { "AT", "atu12345678", "ATU12345678" },
        { "AT", "12345678", "ATU12345678" },           { "BE", "0123.456.749", "BE0123456749" },
        { "BE", "be 0123456749", "BE0123456749" },     { "CY", "10259033P", "CY10259033P" },
        { "CY", "cy10259033p", "CY10259033P" },        { "DE", "DE 123 456 789", "DE123456789" },
        { "ES", "A12345674", "ESA12345674" },          { "ES", "esx1234567l", "ESX1234567L" },
        { "ES", "B-12345678", "ESB12345678" },         { "ES", "ES 12345678Z", "ES12345678Z" },
        { "FR", "fr 4A 123456789", "FR4A123456789" },  { "FR", "XA123456789", "FRXA123456789" },
        { "FR", "40 303 265 045", "FR40303265045" },   { "GR", "EL123456789", "EL123456789" },
        { "GR", "gr 123456789", "EL123456789" },       { "GR", "123456789", "EL123456789" },
        { "IE", "1234567WA", "IE1234567WA" },          { "IE", "1S23456T", "IE1S23456T" },
        { "IE", "ie1234567wa", "IE1234567WA" },        { "NL", "nl123456789b01", "NL123456789B01" },
        { "NL", "123456789B01", "NL123456789B01" },    { "NL", "NL 1234.56.789.B.01", "NL123456789B01" },
        { "SI", "si12345679", "SI12345679" },          { "HR", "HR 12345678901", "HR12345678901" },
        { "LT", "123456789012", "LT123456789012" },    { "SE", "se 123456789701", "SE123456789701" },
    };
    for (auto& c : cases)
    {
        StrankaRecord r;
        r.davcna = c.typed;
        r.Drzava = c.code;
        r.DrzavaEU = true;
        r.tipdavka = true;
        EXPECT_EQ (getStrankaVatID (r), c.vat) << c.code << " " << c.typed;
    }
}

// A party that pays no VAT prints its bare number: the country prefix goes, the letters of the
// number stay.
TEST (StrankaVatID, ANonPayerKeepsTheLettersOfItsNumber)
{
    struct Case { const char* code; const char* typed; const char* bare; };
    const Case cases[] = {
        { "ES", "ESX1234567L", "X1234567L" }, { "ES", "X1234567L", "X1234567L" },  { "FR", "FR4A123456789", "4A123456789" },
        { "IE", "ie 1234567WA", "1234567WA" }, { "CY", "10259033P", "10259033P" }, { "GR", "EL123456789", "123456789" },
        { "SI", "SI 12345678", "12345678" },
    };
    for (auto& c : cases)
    {
        StrankaRecord r;
        r.davcna = c.typed;
        r.Drzava = c.code;
        r.DrzavaEU = true;
        r.tipdavka = false;
        EXPECT_EQ (getStrankaVatID (r), c.bare) << c.code << " " << c.typed;
    }
}

// No id is made where there is no number to make it of: a Slovenian number whose check digit does
// not fit, or the country's letters alone (which once became "SISI").
TEST (StrankaVatID, ANumberThatIsNoneIsNotMadeAVatId)
{
    struct Case { const char* code; const char* typed; const char* vat; };
    const Case cases[] = {
        { "SI", "12345678", "12345678" }, { "SI", "SI 12345678", "SI 12345678" }, { "SI", "01234567", "01234567" },
        { "SI", "SI", "SI" },             { "DE", "DE", "DE" },                   { "SI", "10000003", "SI10000003" },
    };
    for (auto& c : cases)
    {
        StrankaRecord r;
        r.davcna = c.typed;
        r.Drzava = c.code;
        r.DrzavaEU = true;
        r.tipdavka = true;
        EXPECT_EQ (getStrankaVatID (r), c.vat) << c.code << " " << c.typed;
    }
}
