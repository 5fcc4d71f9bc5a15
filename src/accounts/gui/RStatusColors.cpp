#include "accounts/gui/RStatusColors.h"

#include "accounts/DocumentKindLists.h"

#include <cmath>

RStatusColors::RStatusColors()
{
    setOpaque (true);
}

RStatusColors::~RStatusColors() = default;

void RStatusColors::addEntry (int status, juce::Colour colour, const juce::String& text)
{
    entries.push_back ({ status, colour, text });
}

juce::Colour RStatusColors::withAlphaByte (juce::Colour colour, double alpha)
{
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) (alpha * 255.996)));
}

RStatusColors::StatusTexts::StatusTexts()
{
    loadRacunStatusTexts (texts, ids);
}

juce::String RStatusColors::StatusTexts::of (int id) const
{
    const int index = ids.indexOf (juce::var (id));
    return index >= 0 ? texts[index] : juce::String();
}

int RStatusColors::readableHeight() const
{
    // As paint lays it out in a component's own font: the title one and a half lines, a row the
    // font's height with a little room, so that the swatch beside it shows its colour.
    const auto height = juce::Font().getHeight();
    return (int) (height * 1.5f) + (int) entries.size() * ((int) std::ceil (height) + 6);
}

void RStatusColors::paint (juce::Graphics& g)
{
    g.fillAll (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    auto area = getLocalBounds();
    g.setColour (juce::Colours::black);
    const auto title = area.removeFromTop ((int) (g.getCurrentFont().getHeight() * 1.5f));
    g.drawFittedText (TRANS ("Stanje racuna"), title.translated (4, 0), juce::Justification::centredLeft, 2, 1.0f);
    if (entries.empty())
        return;

    const int rowHeight = area.getHeight() / (int) entries.size();
    // A caption is never taller than its row: on a short legend the names shrink rather than run
    // into the next row.
    const float textHeight = juce::jmin (g.getCurrentFont().getHeight(), (float) (rowHeight - 2));
    if (textHeight < 1.0f)
        return;
    g.setFont (g.getCurrentFont().withHeight (textHeight));
    auto row = area.withHeight (rowHeight);
    for (const auto& entry : entries)
    {
        const auto swatch = row.withWidth (rowHeight).reduced (5).toFloat();
        g.setColour (entry.colour);
        g.fillRoundedRectangle (swatch, 5.0f);
        g.setColour (entry.colour.withAlpha (1.0f));
        g.drawRoundedRectangle (swatch, 5.0f, 2.0f);
        g.setColour (juce::Colours::black);
        g.drawFittedText (entry.text, row.withTrimmedLeft (rowHeight).reduced (2), juce::Justification::centredLeft,
                          juce::jmax (1, rowHeight / juce::jmax (1, (int) g.getCurrentFont().getHeight())), 1.0f);
        row.translate (0, rowHeight);
    }
}
