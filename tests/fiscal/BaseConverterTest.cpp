// Long hexadecimal digit strings become exact decimal text: the protective code's digest in the QR
// digits and certificate serials wider than any machine word.
#include "fiscal/BaseConverter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST (BaseConverter, ConvertsHexadecimalDigitStringsExactly)
{
    struct Case { bool upper; std::string in, out; };
    const Case cases[] = {
        { false, "ff", "255" },
        { true, "FF", "255" },
        { false, "00ff", "255" },                 // leading zero digits dropped
        { false, "0", "0" },
        { false, "", "0" },
        { false, "10", "16" },
        { false, "ffffffff", "4294967295" },       // the widest value one machine word holds
        { false, "100000000", "4294967296" },      // and one past it
        { false, std::string (32, 'f'), "340282366920938463463374607431768211455" },
        { true, "7A1B2C3D4E5F60718293A4B5C6D7E8F9", "162306904784135785043859817734717565177" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BaseConverter::hexToDecimal (c.upper).convert (c.in), c.out) << c.in;
}

TEST (BaseConverter, PadsToThirtyNineDigitsButNeverCuts)
{
    const auto& lower = BaseConverter::hexToDecimal (false);
    EXPECT_EQ (lower.convertPadded ("1"), std::string (38, '0') + "1");
    EXPECT_EQ (lower.convertPadded (std::string (32, 'f')), "340282366920938463463374607431768211455");
    EXPECT_EQ (lower.convertPadded ("1" + std::string (33, '0')).size(), 40u);  // 16^33 has 40 digits
}

TEST (BaseConverter, RefusesDigitsOutsideItsSetAndEmptySets)
{
    for (const auto* bad : { "FF", "-1", " 1", "fg" })
    {
        try
        {
            (void) BaseConverter::hexToDecimal (false).convert (bad);
            ADD_FAILURE() << bad << " was converted";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ (e.what(), "Invalid character") << bad;
        }
    }
    EXPECT_THROW (BaseConverter ("", "0123456789"), std::invalid_argument);
    EXPECT_THROW (BaseConverter ("01", ""), std::invalid_argument);
}
