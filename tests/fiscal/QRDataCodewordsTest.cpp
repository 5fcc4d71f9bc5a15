// The data codewords before error correction, read through the encoder's record of its last call:
// segment headers, packed values, terminator and pad codewords as the standard lays them out.
#include "fiscal/QREncoder.h"
#include "fiscal/QREncoderTestView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using vindoro::encodeQR;
using vindoro::kQROutputBytes;
using vindoro::lastQREncoding;
using vindoro::QRLastEncoding;

// Texts are encoded and their data codewords compared, either whole against a head that padsFrom
// fills up, or field by field through BitReader. The encoder's record describes its last call
// alone, so the codewords are copied out before another text is encoded. A text that does not come
// out 25 modules wide gives an empty vector, which fails the size check and the whole comparisons.
std::vector<int> encodeAndReadCodewords (const std::string& text)
{
    unsigned char modules[kQROutputBytes];
    if (encodeQR (text.data(), (int) text.size(), modules) != 25)
        return {};
    const auto& last = lastQREncoding();
    return std::vector<int> (last.dataCodewords, last.dataCodewords + QRLastEncoding::kDataCodewords);
}

/** Reads the codewords as the bit stream a decoder sees, most significant bit first. */
class BitReader
{
public:
    explicit BitReader (std::vector<int> bytesIn) : bytes (std::move (bytesIn)) {}
    // There is no check for the end: the counts read must stay within the bits of the vector
    // given, 224 for a full set of codewords.
    int read (int count)
    {
        // With 0x10 0xF0 at the start, read (4) gives 0001 = 1, and read (10) then crosses the
        // byte boundary: 0000 and 111100 make 60.
        int value = 0;
        for (int i = 0; i < count; ++i, ++at)
            value = (value << 1) | ((bytes[(size_t) (at / 8)] >> (7 - at % 8)) & 1);
        return value;
    }
    int position() const { return at; }

private:
    std::vector<int> bytes;
    int at = 0;
};

// The head must already hold the terminator and the zero bits up to the byte boundary. Padding
// starts with 0xEC whatever the head's length.
std::vector<int> padsFrom (std::vector<int> head)
{
    for (bool first = true; head.size() < (size_t) QRLastEncoding::kDataCodewords; first = ! first)
        head.push_back (first ? 0xEC : 0x11);
    return head;
}
} // namespace

TEST (QRDataCodewords, TheInvoiceDigitsAreOneNumericSegmentThatFillsTheSymbolWithoutPad)
{
    const std::string digits = "000088962710306127702866241727433142015123456781703011015000";
    const auto codewords = encodeAndReadCodewords (digits);
    ASSERT_EQ (codewords.size(), 28u);
    EXPECT_EQ (std::vector<int> (codewords.begin(), codewords.begin() + 5), (std::vector<int> { 0x10, 0xF0, 0x00, 0x16, 0x3C }));
    // 0xF0 is the end of group "015" (0000001111) and the first zero bits of "000".
    EXPECT_EQ (std::vector<int> (codewords.end() - 3, codewords.end()), (std::vector<int> { 0xF0, 0x00, 0x00 }));

    BitReader bits (codewords);
    EXPECT_EQ (bits.read (4), 0x1) << "numeric mode";
    EXPECT_EQ (bits.read (10), 60);
    for (size_t group = 0; group < 20; ++group)
        EXPECT_EQ (bits.read (10), std::stoi (digits.substr (group * 3, 3))) << "group " << group;
    // 4 + 10 + 20 * 10 bits; of the 224, ten are left: four for the terminator and six to the
    // boundary.
    EXPECT_EQ (bits.position(), 214);
    EXPECT_EQ (bits.read (10), 0) << "terminator and bits to the byte boundary; no room for a pad codeword";
}

TEST (QRDataCodewords, ShortTextsArePaddedAndMixedRunsAreSegmentedCheaply)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<int> expected;
    };
    // "1" takes 4 + 10 + 4 = 18 bits; the terminator makes 22 and two zero bits complete the third
    // byte. "AB12" split in two segments would cost 24 + 21 bits.
    const Case cases[] = {
        { "one digit, version 1 text drawn as version 2", "1", padsFrom ({ 0x10, 0x04, 0x40 }) },
        { "capitals then digits: one alphanumeric run (35 bits, not 45)", "AB12", padsFrom ({ 0x20, 0x21, 0xCD, 0x05, 0xE0 }) },
        { "lower case: one byte segment", "ab12", padsFrom ({ 0x40, 0x46, 0x16, 0x23, 0x13, 0x20 }) },
        { "Shift-JIS pair: one Kanji segment", "\x93\x5F", padsFrom ({ 0x80, 0x16, 0xCF, 0x80 }) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (encodeAndReadCodewords (c.text), c.expected) << c.what;
}

TEST (QRDataCodewords, AKanjiPairIsModeEightCountOneAndItsThirteenBitValue)
{
    BitReader bits (encodeAndReadCodewords ("\x93\x5F"));
    EXPECT_EQ (bits.read (4), 0x8);
    EXPECT_EQ (bits.read (8), 1) << "the count is in characters, not bytes";
    EXPECT_EQ (bits.read (13), 3487) << "0x935F - 0x8140 = 0x121F, 0x12 * 0xC0 + 0x1F";
    EXPECT_EQ (bits.read (4), 0) << "terminator";
}

TEST (QRDataCodewords, RunsOfThreeKindsEndAsAnAlphanumericAndAByteSegment)
{
    // "ABC-" "12" " " are joined into one alphanumeric segment by the first pass; "xyz" takes in
    // "/" there and "99" in the second pass.
    BitReader bits (encodeAndReadCodewords ("ABC-12 xyz/99"));
    EXPECT_EQ (bits.read (4), 0x2);
    // Seven characters are three pairs of 11 bits and a last one of 6.
    EXPECT_EQ (bits.read (9), 7);
    const int alphanumeric[] = { 10 * 45 + 11, 12 * 45 + 41, 1 * 45 + 2 }; // "AB", "C-", "12"
    for (int pair : alphanumeric)
        EXPECT_EQ (bits.read (11), pair);
    EXPECT_EQ (bits.read (6), 36) << "the space";
    EXPECT_EQ (bits.read (4), 0x4);
    // "99" costs 16 bits as two more bytes, but 4 + 10 + 7 = 21 as a numeric segment of its own.
    EXPECT_EQ (bits.read (8), 6);
    for (char c : std::string ("xyz/99"))
        EXPECT_EQ (bits.read (8), (int) (unsigned char) c);
    EXPECT_EQ (bits.read (4), 0) << "terminator";
}
