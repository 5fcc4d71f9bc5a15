/*
 * Turns a text into a vector QR symbol: the encoder packs the modules as bits into a local buffer,
 * and each bit becomes one square in the drawing. Empty text returns before anything is logged.
 */
#include "fiscal/gui/QRPlot.h"

#include "core/Log.h"
#include "fiscal/QREncoder.h"
#include "fiscal/QRString.h"

namespace vindoro
{
namespace
{
const char* const kLogName = "Invoice::createQRplot";
constexpr float kModuleUnits = 100.0f;
} // namespace

std::unique_ptr<juce::DrawableComposite> createQRplot (const juce::String& text)
{
    if (text.isEmpty())
        return nullptr;
    vlog (kLogName, "here " + text + " length:" + juce::String (text.length()));

    unsigned char modules[kQROutputBytes];
    // The length passed is in UTF-8 bytes, not characters: "č" counts as two.
    const int width = encodeQR (text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), modules);
    if (width < 1)
    {
        vlog (kLogName, juce::String (kQRCannotEncode) + ", length:" + juce::String (text.length()));
        return nullptr;
    }

    auto plot = std::make_unique<juce::DrawableComposite>();
    for (int r = 0; r < width; ++r)
        for (int c = 0; c < width; ++c)
        {
            // Bits follow row after row with no padding, highest bit first: at width 25, row 1,
            // column 2 is bit 27, read from byte 3 shifted right by 4.
            const int bit = r * width + c;
            const bool dark = ((modules[bit >> 3] >> (7 - (bit & 7))) & 1) != 0;
            juce::Path square;
            square.addRectangle ((float) c * kModuleUnits, (float) (r + 1) * kModuleUnits, kModuleUnits, kModuleUnits);
            auto module = std::make_unique<juce::DrawablePath>();
            module->setPath (square);
            module->setFill (dark ? juce::Colours::black : juce::Colours::transparentBlack);
            module->setStrokeFill (juce::Colours::transparentBlack);
            module->setStrokeThickness (0.0f);
            // The composite deletes its children, so ownership passes to it here.
            plot->addAndMakeVisible (module.release());
        }
    plot->resetContentAreaAndBoundingBoxToFitChildren();

    vlog (kLogName, "exiting");
    return plot;
}
} // namespace vindoro
