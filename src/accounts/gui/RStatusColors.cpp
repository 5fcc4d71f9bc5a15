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

namespace
{
// A row the font's height with a little room, so that the swatch beside it shows its colour.
constexpr int kRowRoom = 6;
// What a column takes besides its caption: the caption's own room at its ends.
constexpr int kCaptionRoom = 8;

int rowHeightFor (const juce::Font& font)
{
    return (int) std::ceil (font.getHeight()) + kRowRoom;
}
} // namespace

int RStatusColors::readableHeight() const
{
    return readableHeight (0);
}

int RStatusColors::columnsFor (int width) const
{
    // As paint draws a row: its swatch as wide as the row is tall, then the caption.
    const juce::Font font;
    int widest = 0;
    for (const auto& entry : entries)
        widest = juce::jmax (widest, (int) std::ceil (font.getStringWidthFloat (entry.text)));
    const int column = rowHeightFor (font) + widest + kCaptionRoom;
    return juce::jlimit (1, juce::jmax (1, (int) entries.size()), width / juce::jmax (1, column));
}

int RStatusColors::readableHeight (int width) const
{
    // As paint lays it out in a component's own font: the title one and a half lines, then the rows.
    const juce::Font font;
    const int columns = columnsFor (width);
    const int rows = ((int) entries.size() + columns - 1) / columns;
    return (int) (font.getHeight() * 1.5f) + rows * rowHeightFor (font);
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

    const int columns = columnsFor (getWidth());
    const int rows = ((int) entries.size() + columns - 1) / columns;
    const int rowHeight = area.getHeight() / rows;
    const int columnWidth = area.getWidth() / columns;
    // A caption is never taller than its row: on a short legend the names shrink rather than run
    // into the next row.
    const float textHeight = juce::jmin (g.getCurrentFont().getHeight(), (float) (rowHeight - 2));
    if (textHeight < 1.0f)
        return;
    g.setFont (g.getCurrentFont().withHeight (textHeight));
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const auto& entry = entries[(size_t) i];
        const juce::Rectangle<int> row (area.getX() + (i / rows) * columnWidth, area.getY() + (i % rows) * rowHeight, columnWidth, rowHeight);
        const auto swatch = row.withWidth (rowHeight).reduced (5).toFloat();
        g.setColour (entry.colour);
        g.fillRoundedRectangle (swatch, 5.0f);
        g.setColour (entry.colour.withAlpha (1.0f));
        g.drawRoundedRectangle (swatch, 5.0f, 2.0f);
        g.setColour (juce::Colours::black);
        g.drawFittedText (entry.text, row.withTrimmedLeft (rowHeight).reduced (2), juce::Justification::centredLeft,
                          juce::jmax (1, rowHeight / juce::jmax (1, (int) g.getCurrentFont().getHeight())), 1.0f);
    }
}
