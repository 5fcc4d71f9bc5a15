#pragma once
// The QR code of an invoice as a vector drawing for the printed invoice and the invoice window:
// one 100-unit square per module, the symbol spanning x 0 to 2500 and y 100 to 2600, no quiet zone.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vindoro
{
/** One filled square per module, opaque black for dark and transparent for light, so the bounds
    always cover the whole symbol. Null for an empty text and for a text the encoder refuses (that
    case is logged). */
std::unique_ptr<juce::DrawableComposite> createQRplot (const juce::String& text);
} // namespace vindoro
