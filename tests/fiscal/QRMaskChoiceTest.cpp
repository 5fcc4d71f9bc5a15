// The format information and the mask: both copies of the 15 format bits name level M and the mask
// used, and the mask used is the one whose symbol scores lowest under the standard's four penalty
// rules (the lower number on a tie). The scorer here is the test's own.
#include "fiscal/QREncoder.h"
#include "fiscal/QREncoderTestView.h"
#include "support/QRReadBack.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using vindoro::encodeQR;
using vindoro::kQROutputBytes;
using vindoro::lastQREncoding;

constexpr int kWidth = 25;
using Symbol = std::array<std::array<bool, kWidth>, kWidth>; // true: dark

// The standard's table of format information for level M, masks 0 to 7.
constexpr int kFormatM[8] = { 0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0 };

struct Place
{
    int row, col;
};

// Where the 15 format bits sit, most significant bit first: beside the top-left finder (down row 8
// from the left edge, then up column 8), and split between the bottom-left and top-right finders.
constexpr Place kFormatNearTopLeft[15] = { { 8, 0 }, { 8, 1 }, { 8, 2 }, { 8, 3 }, { 8, 4 }, { 8, 5 }, { 8, 7 }, { 8, 8 },
                                           { 7, 8 }, { 5, 8 }, { 4, 8 }, { 3, 8 }, { 2, 8 }, { 1, 8 }, { 0, 8 } };
constexpr Place kFormatSplit[15] = { { 24, 8 }, { 23, 8 }, { 22, 8 }, { 21, 8 }, { 20, 8 }, { 19, 8 }, { 18, 8 }, { 8, 17 },
                                     { 8, 18 }, { 8, 19 }, { 8, 20 }, { 8, 21 }, { 8, 22 }, { 8, 23 }, { 8, 24 } };

bool isFunctionModule (int r, int c)
{
    const bool nearFinder = (r < 9 && c < 9) || (r < 9 && c >= kWidth - 8) || (r >= kWidth - 8 && c < 9);
    const bool alignment = std::abs (r - 18) <= 2 && std::abs (c - 18) <= 2;
    return nearFinder || alignment || r == 6 || c == 6;
}

bool maskFlips (int mask, int i, int j)
{
    switch (mask)
    {
        case 0: return (i + j) % 2 == 0;
        case 1: return i % 2 == 0;
        case 2: return j % 3 == 0;
        case 3: return (i + j) % 3 == 0;
        case 4: return (i / 2 + j / 3) % 2 == 0;
        case 5: return (i * j) % 2 + (i * j) % 3 == 0;
        case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default: return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
    }
}

Symbol encodeSymbol (const std::string& text)
{
    unsigned char modules[kQROutputBytes];
    Symbol s {};
    if (encodeQR (text.data(), (int) text.size(), modules) != kWidth)
        return s;
    for (int r = 0; r < kWidth; ++r)
        for (int c = 0; c < kWidth; ++c)
            s[(size_t) r][(size_t) c] = vtest::qrModuleIsDark (modules, kWidth, r, c);
    return s;
}

int readFormat (const Symbol& s, const Place (&places)[15])
{
    int bits = 0;
    for (const auto& p : places)
        bits = (bits << 1) | (s[(size_t) p.row][(size_t) p.col] ? 1 : 0);
    return bits;
}

/** The symbol as it would be with another mask and that mask's format information. */
Symbol remasked (Symbol s, int from, int to)
{
    for (int r = 0; r < kWidth; ++r)
        for (int c = 0; c < kWidth; ++c)
            if (! isFunctionModule (r, c) && maskFlips (from, r, c) != maskFlips (to, r, c))
                s[(size_t) r][(size_t) c] = ! s[(size_t) r][(size_t) c];
    for (int i = 0; i < 15; ++i)
    {
        const bool dark = ((kFormatM[to] >> (14 - i)) & 1) != 0;
        s[(size_t) kFormatNearTopLeft[i].row][(size_t) kFormatNearTopLeft[i].col] = dark;
        s[(size_t) kFormatSplit[i].row][(size_t) kFormatSplit[i].col] = dark;
    }
    return s;
}

// Each row and each column as a line, with four light modules beyond either end standing for the
// outside of the symbol.
constexpr int kMargin = 4;
std::vector<std::vector<bool>> linesOf (const Symbol& s)
{
    std::vector<std::vector<bool>> lines;
    for (int i = 0; i < kWidth; ++i)
    {
        std::vector<bool> row (kWidth + 2 * kMargin, false), col (kWidth + 2 * kMargin, false);
        for (int k = 0; k < kWidth; ++k)
        {
            row[(size_t) (k + kMargin)] = s[(size_t) i][(size_t) k];
            col[(size_t) (k + kMargin)] = s[(size_t) k][(size_t) i];
        }
        lines.push_back (row);
        lines.push_back (col);
    }
    return lines;
}

int penalty (const Symbol& s)
{
    int score = 0;
    for (const auto& line : linesOf (s))
    {
        // Rule 1: runs of five or more of one colour inside the symbol.
        for (int start = kMargin; start < kMargin + kWidth;)
        {
            int end = start;
            while (end < kMargin + kWidth && line[(size_t) end] == line[(size_t) start])
                ++end;
            if (end - start >= 5)
                score += end - start - 2;
            start = end;
        }
        // Rule 3: dark-light-dark-dark-dark-light-dark with a light module on both sides and four
        // light modules on at least one side.
        for (int p = kMargin; p + 7 <= kMargin + kWidth; ++p)
        {
            const bool core = line[(size_t) p] && ! line[(size_t) p + 1] && line[(size_t) p + 2] && line[(size_t) p + 3]
                              && line[(size_t) p + 4] && ! line[(size_t) p + 5] && line[(size_t) p + 6];
            const bool before = ! line[(size_t) p - 1] && ! line[(size_t) p - 2] && ! line[(size_t) p - 3] && ! line[(size_t) p - 4];
            const bool after = ! line[(size_t) p + 7] && ! line[(size_t) p + 8] && ! line[(size_t) p + 9] && ! line[(size_t) p + 10];
            if (core && ! line[(size_t) p - 1] && ! line[(size_t) p + 7] && (before || after))
                score += 40;
        }
    }
    int dark = 0;
    for (int r = 0; r < kWidth; ++r)
        for (int c = 0; c < kWidth; ++c)
        {
            dark += s[(size_t) r][(size_t) c] ? 1 : 0;
            // Rule 2: every 2 x 2 block of one colour, overlapping ones too.
            if (r > 0 && c > 0)
            {
                const bool v = s[(size_t) r][(size_t) c];
                if (s[(size_t) r - 1][(size_t) c] == v && s[(size_t) r][(size_t) c - 1] == v && s[(size_t) r - 1][(size_t) c - 1] == v)
                    score += 3;
            }
        }
    // Rule 4: balance of light against dark, in whole steps of five per cent.
    const int lightPercent = (100 * (kWidth * kWidth - dark)) / (kWidth * kWidth);
    return score + 10 * (std::abs (50 - lightPercent) / 5);
}

std::vector<std::string> sampleTexts()
{
    std::vector<std::string> texts { "000088962710306127702866241727433142015123456781703011015000", "1", "AB12", "ab12",
                                     "ABC-12 xyz/99", "123456789012345678901234567890123456789012345678901234567890123" };
    juce::Random random (86);
    for (int i = 0; i < 60; ++i)
    {
        std::string digits;
        for (int d = 0; d < 60; ++d)
            digits += (char) ('0' + random.nextInt (10));
        texts.push_back (digits);
    }
    return texts;
}
} // namespace

TEST (QRFormatInformation, BothCopiesNameLevelMAndTheMaskUsed)
{
    // The test's own map of function modules must leave exactly the 44 codewords and 7 remainder bits.
    int dataModules = 0;
    for (int r = 0; r < kWidth; ++r)
        for (int c = 0; c < kWidth; ++c)
            dataModules += isFunctionModule (r, c) ? 0 : 1;
    ASSERT_EQ (dataModules, 44 * 8 + 7);

    bool masksSeen[8] {};
    for (const auto& text : sampleTexts())
    {
        const auto symbol = encodeSymbol (text);
        const int mask = lastQREncoding().mask;
        ASSERT_GE (mask, 0) << text;
        ASSERT_LE (mask, 7) << text;
        masksSeen[mask] = true;
        EXPECT_EQ (readFormat (symbol, kFormatNearTopLeft), kFormatM[mask]) << text;
        EXPECT_EQ (readFormat (symbol, kFormatSplit), kFormatM[mask]) << text;
        EXPECT_TRUE (symbol[17][8]) << "the dark module";
    }
    int distinct = 0;
    for (bool seen : masksSeen)
        distinct += seen ? 1 : 0;
    EXPECT_GE (distinct, 3) << "the samples should reach several masks, or the format check proves little";
}

TEST (QRMaskChoice, TheChosenMaskScoresLowestAndATieGoesToTheLowerNumber)
{
    int ties = 0;
    for (const auto& text : sampleTexts())
    {
        const auto symbol = encodeSymbol (text);
        const int chosen = lastQREncoding().mask;
        ASSERT_GE (chosen, 0) << text;

        int scores[8];
        int best = 0;
        for (int m = 0; m < 8; ++m)
        {
            scores[m] = penalty (remasked (symbol, chosen, m));
            if (scores[m] < scores[best])
                best = m;
        }
        EXPECT_EQ (remasked (symbol, chosen, chosen), symbol) << "remasking with the chosen mask changes nothing: " << text;
        EXPECT_EQ (chosen, best) << text << ": score of mask " << chosen << " is " << scores[chosen] << ", of mask " << best
                                 << " " << scores[best];
        for (int m = best + 1; m < 8; ++m)
            ties += scores[m] == scores[best] ? 1 : 0;
    }
    EXPECT_GT (ties, 0) << "none of the samples has two masks with the lowest score; the tie rule is untested";
}
