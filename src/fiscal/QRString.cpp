/*
 * Turns a text into printable rows: encodeQR packs the modules into a local buffer, and a loop
 * unpacks them bit by bit into one string. An empty text and a refused one both come back as an
 * empty string.
 */
#include "fiscal/QRString.h"

#include "core/Log.h"
#include "fiscal/QREncoder.h"

namespace vindoro
{
const char* const kQRCannotEncode = "ERROR: QR kode ni mogoce narediti";

namespace
{
const char* const kLogName = "Invoice::createQRString";
} // namespace

juce::String createQRString (const juce::String& text)
{
    if (text.isEmpty())
        return {};
    vlog (kLogName, "here " + text + " length:" + juce::String (text.length()));

    unsigned char modules[kQROutputBytes];
    // The length passed is in UTF-8 bytes, not the characters that the log lines count.
    const int width = encodeQR (text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), modules);
    if (width < 1)
    {
        // The receipt then carries no code; the caller says so rather than printing a blank square.
        vlog (kLogName, juce::String (kQRCannotEncode) + ", length:" + juce::String (text.length()));
        return {};
    }
    vlog (kLogName, "QR Code width: " + juce::String (width));
    vlog (kLogName, "Size:" + juce::String ((width * width + 7) / 8));

    juce::String grid;
    grid.preallocateBytes ((size_t) (width * (width + 1)));
    for (int bit = 0; bit < width * width; ++bit)
    {
        if (bit > 0 && bit % width == 0)
            grid << "\n";
        // Bit 27 is row 1, column 2: byte 3, shifted right by 4.
        grid << (((modules[bit >> 3] >> (7 - (bit & 7))) & 1) != 0 ? "*" : " ");
    }
    grid << "\n";

    vlog (kLogName, "ans:" + grid);
    return grid;
}
} // namespace vindoro
