#include "partners/PaymentReferences.h"

#include <gtest/gtest.h>

TEST (PaymentReferencesTest, IbanNormalFormAndBlocksOfFour)
{
    EXPECT_EQ (normaliseIban ("si56 1910-0000 0123 438"), "SI56191000000123438");
    EXPECT_EQ (normaliseIban (juce::String::fromUTF8 ("\xc4\x8d" "x.1")), "X1");
    EXPECT_EQ (groupByFour ("SI56191000000123438"), "SI56 1910 0000 0123 438");
    EXPECT_EQ (groupByFour ("ABCD"), "ABCD");
    EXPECT_EQ (groupByFour (""), "");
}

// A reference is kept and compared without any white space, whatever kind a bank's file or a paste
// put in it, and in capitals; every other character stays.
TEST (PaymentReferencesTest, ReferenceWithoutAnyWhiteSpaceInCapitals)
{
    struct Case
    {
        const char* what;
        const char* written;   // UTF-8
    };
    const Case cases[] = {
        { "blanks", "si00 12 345" },
        { "no-break space", "SI00\xc2\xa0" "12\xc2\xa0" "345" },
        { "tab", "SI00\t12\t345" },
        { "line ends", "SI00\n12\r\n345\r" },
        { "vertical tab and form feed", "SI00\x0b" "12\x0c" "345" },
        { "zero-width space", "SI00\xe2\x80\x8b" "12345" },
        { "word joiner and byte-order mark", "\xef\xbb\xbf" "SI00\xe2\x81\xa0" "12345" },
        { "narrow no-break space", "SI00\xe2\x80\xaf" "12345" },
        { "thin and ideographic space", "SI00\xe2\x80\x89" "12\xe3\x80\x80" "345" },
        { "line separator and next line", "SI00\xe2\x80\xa8" "12\xc2\x85" "345" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (normaliseReference (juce::String::fromUTF8 (c.written)), "SI0012345");
    }
    EXPECT_EQ (normaliseReference ("rf18 5390-0754 7034"), "RF185390-07547034");
    // SQL's UPPER, which the database's own form is written with, changes a-z alone.
    EXPECT_EQ (normaliseReference (juce::String::fromUTF8 ("sklic ÄÃ©-1")), juce::String::fromUTF8 ("SKLICÄÃ©-1"));
    EXPECT_EQ (normaliseReference (juce::String::fromUTF8 (" \xc2\xa0\t")), "");
}
