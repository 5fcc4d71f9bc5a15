// The receipt printer's QR code: 25 lines of 25 characters, "*" for dark and " " for light, row
// for row the encoder's symbol, read back by a decoder when drawn; no grid at all when the text
// cannot be encoded.
#include "fiscal/QREncoder.h"
#include "fiscal/QRString.h"
#include "support/QRReadBack.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::String kInvoiceQR = "000088962710306127702866241727433142015123456781703011015000";
} // namespace

TEST (QRTextGrid, SixtyDigitsGiveTwentyFiveLinesThatAreTheSymbolsRows)
{
    vtest::LogCapture log;
    const auto grid = vindoro::createQRString (kInvoiceQR);
    ASSERT_EQ (grid.length(), 650);
    ASSERT_TRUE (grid.endsWith ("\n"));

    unsigned char modules[vindoro::kQROutputBytes];
    ASSERT_EQ (vindoro::encodeQR (kInvoiceQR.toRawUTF8(), 60, modules), 25);
    juce::StringArray lines;
    lines.addTokens (grid.dropLastCharacters (1), "\n", "");
    ASSERT_EQ (lines.size(), 25);
    for (int r = 0; r < 25; ++r)
    {
        juce::String row;
        for (int c = 0; c < 25; ++c)
            row << (vtest::qrModuleIsDark (modules, 25, r, c) ? "*" : " ");
        EXPECT_EQ (lines[r], row) << "row " << r;
    }

    EXPECT_TRUE (log.contains ("<Invoice::createQRString> here " + kInvoiceQR + " length:60"));
    EXPECT_TRUE (log.contains ("<Invoice::createQRString> QR Code width: 25"));
    EXPECT_TRUE (log.contains ("<Invoice::createQRString> Size:79"));
    // The grid's line breaks are written as escapes: a log line stays one line.
    EXPECT_TRUE (log.contains ("<Invoice::createQRString> ans:" + grid.replace ("\n", "\\n")));
}

TEST (QRTextGrid, TheGridDrawnAsAPictureDecodesToTheDigits)
{
    const auto grid = vindoro::createQRString (kInvoiceQR);
    vtest::TempFolder folder;
    const auto file = folder.file ("grid.png");
    ASSERT_TRUE (vtest::writePngFile (vtest::qrPicture (25, [&grid] (int r, int c) { return grid[r * 26 + c] == '*'; }), file));
    EXPECT_EQ (vtest::readQRCode (file), kInvoiceQR);
}

TEST (QRTextGrid, ATextTheEncoderRefusesGivesNoGridAndIsLogged)
{
    vtest::LogCapture log;
    EXPECT_EQ (vindoro::createQRString (kInvoiceQR + "1234"), "");
    EXPECT_TRUE (log.contains ("<Invoice::createQRString> ERROR: QR kode ni mogoce narediti, length:64"))
        << log.lines().joinIntoString ("\n");
    EXPECT_FALSE (log.contains ("ans:"));

    log.clear();
    EXPECT_EQ (vindoro::createQRString (""), "");
    EXPECT_TRUE (log.lines().isEmpty()) << "an empty text is neither encoded nor logged";
}
