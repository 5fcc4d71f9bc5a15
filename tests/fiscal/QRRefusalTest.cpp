// Texts the symbol cannot hold are refused with -1, and the output buffer is then all zero, whatever
// it held before.
#include "fiscal/QREncoder.h"
#include "fiscal/QREncoderTestView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using vindoro::encodeQR;
using vindoro::kQROutputBytes;
using vindoro::lastQREncoding;

// Refused texts are encoded into a buffer filled with 0xA5, so zeros found afterwards must have
// been written by the encoder, and the record of the same call must show mask -1. The second test
// compares symbols to show where a text ends when its length is not given.
bool allZero (const unsigned char* bytes)
{
    return std::all_of (bytes, bytes + kQROutputBytes, [] (unsigned char b) { return b == 0; });
}

std::string repeated (const std::string& piece, size_t times)
{
    std::string s;
    for (size_t i = 0; i < times; ++i)
        s += piece;
    return s;
}
} // namespace

TEST (QRRefusal, TextsThatDoNotFitVersionTwoLeaveTheOutputZero)
{
    struct Case
    {
        const char* what;
        std::string text;
        int length;
    };
    // Version 2 has 224 data bits here: 63 digits take 4 + 10 + 21 * 10, which is all of them, and
    // a 64th needs four more. In "a1" repeated, every character starts a new run, 6000 in all.
    const Case cases[] = {
        { "empty text with its length", "", 0 },
        { "empty text, length from the zero byte", "", -1 },
        { "64 digits need version 3", repeated ("1234567890", 7).substr (0, 64), 64 },
        { "64 digits, length from the zero byte", repeated ("1234567890", 7).substr (0, 64), 0 },
        { "a text longer than the largest symbol's stream", repeated ("x", 4000), 4000 },
        { "more runs than the run table holds", repeated ("a1", 3000), 6000 },
    };
    for (const auto& c : cases)
    {
        unsigned char output[kQROutputBytes];
        std::fill (output, output + kQROutputBytes, (unsigned char) 0xA5);
        EXPECT_EQ (encodeQR (c.text.c_str(), c.length, output), -1) << c.what;
        EXPECT_TRUE (allZero (output)) << c.what;
        EXPECT_EQ (lastQREncoding().mask, -1) << c.what;
    }
}

TEST (QRRefusal, ALengthBelowOneReadsUpToTheZeroByte)
{
    unsigned char whole[kQROutputBytes], cut[kQROutputBytes];
    ASSERT_EQ (encodeQR ("AB12", 4, whole), 25);
    // The same symbol as for "AB12" shows that "ab" after the zero byte was not read.
    ASSERT_EQ (encodeQR ("AB12\0ab", 0, cut), 25);
    EXPECT_TRUE (std::equal (whole, whole + kQROutputBytes, cut));
    // 63 digits followed by more after a zero byte still fit.
    const std::string fullest = repeated ("1234567890", 7).substr (0, 63) + std::string (1, '\0') + "99";
    // The 63 digits alone fill the symbol, so reading on into "99" would make this call fail.
    ASSERT_EQ (encodeQR (fullest.c_str(), -1, whole), 25);
    EXPECT_FALSE (allZero (whole));
}
