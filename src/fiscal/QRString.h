#pragma once
// The QR code of an invoice as text for the receipt printer: one line per row of the symbol, "*"
// for a dark module and " " for a light one, no quiet zone.
#include <juce_core/juce_core.h>

namespace vindoro
{
/** What a QR code rendering logs when the text cannot be encoded; the text's length follows. */
extern const char* const kQRCannotEncode;

/** The QR symbol of the text as 25 lines of 25 characters, each ended by "\n". Empty for an empty
    text and for a text the encoder refuses (that case is logged). */
juce::String createQRString (const juce::String& text);
} // namespace vindoro
