// The printed invoice's QR code: a drawing of 625 squares of 100 units, dark ones opaque black and
// light ones transparent, spanning x 0-2500 and y 100-2600. Rendered small on white it decodes to
// the invoice's digits; no drawing at all when the text cannot be encoded.
#include "fiscal/QREncoder.h"
#include "fiscal/gui/QRPlot.h"
#include "support/QRReadBack.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::String kInvoiceQR = "000088962710306127702866241727433142015123456781703011015000";

/** The drawing at a tenth of its size, 10 pixels a module, on white with a quiet zone of 4 modules. */
juce::Image renderTenth (const juce::Drawable& plot)
{
    juce::Image image (juce::Image::RGB, 330, 330, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    plot.draw (g, 1.0f, juce::AffineTransform::translation (0.0f, -100.0f).scaled (0.1f).translated (40.0f, 40.0f));
    return image;
}
} // namespace

TEST (QRDrawing, OneSquarePerModuleDarkOpaqueAndLightTransparent)
{
    vtest::LogCapture log;
    const auto plot = vindoro::createQRplot (kInvoiceQR);
    ASSERT_NE (plot, nullptr);
    ASSERT_EQ (plot->getNumChildComponents(), 625);
    EXPECT_EQ (plot->getDrawableBounds(), juce::Rectangle<float> (0.0f, 100.0f, 2500.0f, 2500.0f));
    EXPECT_EQ (plot->getContentArea(), juce::Rectangle<float> (0.0f, 100.0f, 2500.0f, 2500.0f));

    unsigned char modules[vindoro::kQROutputBytes];
    ASSERT_EQ (vindoro::encodeQR (kInvoiceQR.toRawUTF8(), 60, modules), 25);
    bool covered[25][25] {};
    for (auto* child : plot->getChildren())
    {
        auto* square = dynamic_cast<juce::DrawablePath*> (child);
        ASSERT_NE (square, nullptr);
        const auto box = square->getDrawableBounds();
        ASSERT_EQ (box.getWidth(), 100.0f);
        ASSERT_EQ (box.getHeight(), 100.0f);
        const int c = juce::roundToInt (box.getX() / 100.0f), r = juce::roundToInt (box.getY() / 100.0f) - 1;
        ASSERT_TRUE (r >= 0 && r < 25 && c >= 0 && c < 25) << box.toString();
        covered[r][c] = true;

        const auto fill = square->getFill();
        ASSERT_TRUE (fill.isColour());
        if (vtest::qrModuleIsDark (modules, 25, r, c))
            EXPECT_EQ (fill.colour, juce::Colours::black) << "row " << r << " column " << c;
        else
            EXPECT_EQ (fill.colour.getAlpha(), 0) << "row " << r << " column " << c;
        EXPECT_TRUE (square->getStrokeFill().isInvisible());
    }
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 25; ++c)
            EXPECT_TRUE (covered[r][c]) << "no square at row " << r << " column " << c;

    EXPECT_TRUE (log.contains ("<Invoice::createQRplot> here " + kInvoiceQR + " length:60"));
    EXPECT_TRUE (log.contains ("<Invoice::createQRplot> exiting"));
}

TEST (QRDrawing, RenderedAtATenthOnWhiteItDecodesToTheDigits)
{
    const auto plot = vindoro::createQRplot (kInvoiceQR);
    ASSERT_NE (plot, nullptr);
    const auto image = renderTenth (*plot);

    // The three finder patterns' corners are dark, the quiet zone and the finders' inner rings light.
    const auto at = [&image] (int row, int col) { return image.getPixelAt (40 + 10 * col + 5, 40 + 10 * row + 5); };
    for (auto [row, col] : { std::pair { 0, 0 }, { 0, 24 }, { 24, 0 }, { 3, 3 }, { 3, 21 }, { 21, 3 } })
        EXPECT_EQ (at (row, col), juce::Colours::black) << row << "," << col;
    for (auto [row, col] : { std::pair { -2, -2 }, { 1, 1 }, { 1, 23 }, { 23, 1 }, { 26, 26 } })
        EXPECT_EQ (at (row, col), juce::Colours::white) << row << "," << col;

    vtest::TempFolder folder;
    const auto file = folder.file ("drawing.png");
    ASSERT_TRUE (vtest::writePngFile (image, file));
    EXPECT_EQ (vtest::readQRCode (file), kInvoiceQR);
    vtest::writePngFile (image, juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots/qr-drawing.png"));
}

TEST (QRDrawing, ATextTheEncoderRefusesGivesNoDrawingAndIsLogged)
{
    vtest::LogCapture log;
    EXPECT_EQ (vindoro::createQRplot (kInvoiceQR + "1234"), nullptr);
    EXPECT_TRUE (log.contains ("<Invoice::createQRplot> ERROR: QR kode ni mogoce narediti, length:64"))
        << log.lines().joinIntoString ("\n");
    EXPECT_FALSE (log.contains ("exiting"));

    log.clear();
    EXPECT_EQ (vindoro::createQRplot (""), nullptr);
    EXPECT_TRUE (log.lines().isEmpty());
}
