#pragma once
// The head of every page of a printout laid out by hand (the journals, the payment reminder): a
// new page of the output after the first, the footer in the bottom twentieth of the page, and
// glyphs drawn in black. Free functions; the page loop that calls them owns the output.
#include <juce_gui_basics/juce_gui_basics.h>

class myPrint;

namespace PrintPage
{
/** Starts page `page` of the output (the first is there already), logged under `logSource`;
    false when a job may not hold that page, so that the loop ends on the page before. */
bool begin (int page, myPrint* output, const juce::String& logSource);

/** Draws the footer text (up to three lines, centred) at the bottom twentieth of the page;
    answers the area above it. */
juce::Rectangle<int> drawFooter (juce::Rectangle<int> pageArea, const juce::String& footerText, myPrint* output);

/** Fills the glyphs in black; nothing without an output or glyphs. */
void drawGlyphs (myPrint* output, const juce::GlyphArrangement& glyphs);
} // namespace PrintPage
