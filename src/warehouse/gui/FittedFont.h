#pragma once
// The plan's tiles and its delivery area draw their words in a font that shrinks with the zoom
// rather than let the words run over the edges: one rule for both.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** `font`, made smaller step by step (down to a size that is still drawn) until `textIn` of it,
    laid out in the width of `area`, fits the area in height and every line fits its width. */
inline juce::Font fontFittingArea (juce::Font font, juce::Rectangle<float> area,
                                   const std::function<juce::AttributedString (const juce::Font&)>& textIn)
{
    for (int step = 0; step < 20 && font.getHeight() > 4.0f; ++step)
    {
        juce::TextLayout trial;
        trial.createLayout (textIn (font), area.getWidth());
        bool fits = trial.getHeight() <= area.getHeight();
        for (int i = 0; fits && i < trial.getNumLines(); ++i)
            fits = trial.getLine (i).getLineBoundsX().getLength() <= area.getWidth() + 0.5f;
        if (fits)
            break;
        font = font.withHeight (font.getHeight() * 0.9f);
    }
    return font;
}
