/*
 * Carries the page steps of a printout and copes with a null output: begin is asked before each
 * page, then drawFooter takes the whole page area and hands back what is left for the content.
 */
#include "widgets/PrintPage.h"

#include "core/Log.h"
#include "print/myPrint.h"

bool PrintPage::begin (int page, myPrint* output, const juce::String& logSource)
{
    // Pages count from 0, so the last page allowed is kMaxPagesPerJob - 1, with or without an
    // output.
    if (page >= myPrint::kMaxPagesPerJob)
        return false;
    if (page > 0 && output != nullptr)
    {
        vindoro::vlog (logSource, juce::String::formatted ("starting a new page %d", page));
        output->newPage (page);
    }
    return true;
}

juce::Rectangle<int> PrintPage::drawFooter (juce::Rectangle<int> pageArea, const juce::String& footerText, myPrint* output)
{
    auto area = pageArea;
    // For a height of 842 the strip is 42 high (42.1 cut to int) and its text gets 34 after the
    // margin.
    auto footer = area.removeFromBottom ((int) (pageArea.getHeight() * 0.05)).reduced (4);
    const juce::Font font (8.0f, juce::Font::plain);
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, footerText, (float) footer.getX(), (float) footer.getY(), (float) footer.getWidth(),
                          (font.getHeight() + 2.0f) * 3.0f, juce::Justification::centredTop, 3, 1.0f);
    drawGlyphs (output, glyphs);
    return area;
}

void PrintPage::drawGlyphs (myPrint* output, const juce::GlyphArrangement& glyphs)
{
    if (output == nullptr || glyphs.getNumGlyphs() == 0)
        return;
    juce::Path path;
    glyphs.createPath (path);
    output->setFill (juce::FillType (juce::Colours::black));
    output->fillPath (path, juce::AffineTransform());
}
