#pragma once
// QR symbols read back the way a phone or a scanner would: drawn as PNG pictures with a light
// quiet zone and decoded by Debian's zbarimg (package zbar-tools).
#include <juce_graphics/juce_graphics.h>

namespace vtest
{
/** Module (row, column) of encodeQR's output: bits counted from the top bit of byte 0. */
inline bool qrModuleIsDark (const unsigned char* modules, int width, int row, int col)
{
    const int bit = row * width + col;
    return ((modules[bit >> 3] >> (7 - (bit & 7))) & 1) != 0;
}

/** The picture of a module grid: `pixels` per module, a light quiet zone of `quiet` modules. */
template <typename IsDark>
juce::Image qrPicture (int width, IsDark isDark, int pixels = 8, int quiet = 4)
{
    const int side = (width + 2 * quiet) * pixels;
    juce::Image image (juce::Image::RGB, side, side, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    for (int r = 0; r < width; ++r)
        for (int c = 0; c < width; ++c)
            if (isDark (r, c))
                g.fillRect ((quiet + c) * pixels, (quiet + r) * pixels, pixels, pixels);
    return image;
}

inline juce::Image qrPicture (const unsigned char* modules, int width)
{
    return qrPicture (width, [modules, width] (int r, int c) { return qrModuleIsDark (modules, width, r, c); });
}

inline bool writePngFile (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

/** What zbarimg reads from the pictures, one line per symbol found, in the order of the files. One
    process for all of them: each start of zbarimg costs most of a second. */
inline juce::StringArray readQRCodes (const juce::Array<juce::File>& pictures)
{
    juce::StringArray command { "zbarimg", "--raw", "-q", "-Sdisable", "-Sqrcode.enable" };
    for (const auto& f : pictures)
        command.add (f.getFullPathName());
    juce::ChildProcess zbar;
    if (! zbar.start (command, juce::ChildProcess::wantStdOut))
        return { "zbarimg could not be started" };
    const juce::String output = zbar.readAllProcessOutput();
    zbar.waitForProcessToFinish (60000);
    juce::StringArray lines;
    lines.addTokens (output, "\n", "");
    if (lines.size() > 0 && lines[lines.size() - 1].isEmpty())
        lines.remove (lines.size() - 1);
    return lines;
}

inline juce::String readQRCode (const juce::File& picture)
{
    return readQRCodes ({ picture }).joinIntoString ("\n");
}
} // namespace vtest
