/*
 * Draws the browser from its row elements: row and cell callbacks look a row up afresh through
 * rowAt and pass over a missing one, so no row pointer is kept between paints. Cell painting and
 * the tooltip share getTextForCell, cellFont and fittedToCell, so they agree on which texts are
 * cut. tableFont is the state behind them, set in lookAndFeelChanged. Layout and overlay both
 * depend on getNumRows, so a changed row count needs a new layout as well as a repaint.
 */
#include "widgets/PregledBaze.h"

#include "core/Log.h"
#include "widgets/Statistika.h"

#include <cmath>

// How the browser paints its rows and cells, lays out its table and offers rows for dragging.

namespace
{
const juce::Colour kSelectedRowColour (0xFFADD8E6);

juce::Font browserLabelFont()
{
    // getLabelFont takes a label, so a throwaway one is asked for its font.
    juce::Label label;
    return juce::LookAndFeel::getDefaultLookAndFeel().getLabelFont (label);
}

// A cell's text stands this far from each side of its column.
constexpr int kCellMargin = 2;

/** The text as a cell `room` wide shows it in `font`: whole where it fits; else as much of its
    beginning as fits, then "…", so that a cut text always shows it is cut (the framework's own
    cutting leaves the dots out of a short text: a building number 1234 read "12"). */
juce::String fittedToCell (const juce::String& text, const juce::Font& font, float room)
{
    if (font.getStringWidthFloat (text) <= room)
        return text;
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    int fits = 0;
    // Binary search for the longest prefix that fits with the ellipsis. It starts at length - 1
    // because the whole text has already failed: for "1234" it tries 1, then 2 if that fits, then
    // 3. When no prefix fits, `fits` stays 0 and the ellipsis alone is returned, however narrow
    // the room.
    for (int lo = 0, hi = text.length() - 1; lo <= hi;)
    {
        const int mid = (lo + hi) / 2;
        if (font.getStringWidthFloat (text.substring (0, mid).trimEnd() + ellipsis) <= room)
        {
            fits = mid;
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }
    return text.substring (0, fits).trimEnd() + ellipsis;
}
} // namespace

using vindoro::vlog;

//==============================================================================
void PregledBaze::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    const juce::Rectangle<int> area (0, 0, width, height);
    if (selected)
    {
        g.setColour (kSelectedRowColour);
        g.fillRect (area);
    }
    auto* element = rowAt (row);
    if (element == nullptr)
        return;
    // The tints are translucent, so the selection colour shows through, and a row with two flags
    // gets both, blended in this order.
    const std::pair<const char*, juce::uint32> stateTints[] = { { "deleted", 0xFFFF0000 }, { "inserted", 0xFF008000 },
                                                                { "modified", 0xFF0000FF } };
    for (const auto& [flag, argb] : stateTints)
        if (element->getBoolAttribute (flag))
        {
            g.setColour (juce::Colour (argb).withAlpha (0.2f));
            g.fillRect (area);
        }
    // Painted last, so the row's own colour lies over the selection and the state tints.
    if (element->hasAttribute ("bkg_colour"))
    {
        g.setColour (SQLtoXml::getBkgColour (element));
        g.fillRect (area);
    }
}

juce::Font PregledBaze::cellFont (int height) const
{
    auto font = tableFont;
    // Caps the text at 70% of the row: at height 20 a 15-high font shrinks to 14, at height 30 it
    // stays 15.
    font.setHeight (juce::jmin (tableFont.getHeight(), 0.7f * (float) height));
    return font;
}

void PregledBaze::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    g.setColour (juce::Colour (0xFF000000));
    const auto font = cellFont (height);
    g.setFont (font);

    const auto attribute = getAttributeNameForColumnId (columnId);
    if (auto* element = rowAt (row))
    {
        auto justification = juce::Justification (juce::Justification::centred);
        const auto text = getTextForCell (element, attribute, justification);
        const int room = width - 2 * kCellMargin;
        // The text is already cut to `room`, so drawText's own ellipsis is switched off.
        g.drawText (fittedToCell (text, font, (float) room), kCellMargin, 0, room, height, justification, false);
    }
    // The column's dividing line is drawn even when the row has no element.
    g.setColour (juce::Colour (0xFF000000).withAlpha (0.2f));
    g.fillRect (width - 1, 0, 1, height);
}

juce::String PregledBaze::getCellTooltip (int row, int columnId)
{
    auto* element = rowAt (row);
    if (element == nullptr)
        return {};
    auto justification = juce::Justification (juce::Justification::centred);
    const auto text = getTextForCell (element, getAttributeNameForColumnId (columnId), justification);
    // Must match paintCell's room and font, or the tooltip would disagree with what is painted.
    const int room = tableList.getHeader().getColumnWidth (columnId) - 2 * kCellMargin;
    return fittedToCell (text, cellFont (tableList.getRowHeight()), (float) room) != text ? text : juce::String();
}

void PregledBaze::paintOverChildren (juce::Graphics& g)
{
    auto font = browserLabelFont().boldened();
    const float fh = font.getHeight();
    juce::String text;
    juce::Rectangle<float> box;

    // The empty-table message wins over the search text and is centred on the table; the search
    // text is centred on the whole browser.
    if (getNumRows() <= 0)
    {
        text = TRANS ("Tabela ni podatkov");
        const float tw = std::ceil (font.getStringWidthFloat (text));
        box = juce::Rectangle<float> (fh * 1.5f + tw, fh * 1.5f).withCentre (tableList.getBounds().toFloat().getCentre());
    }
    else if (searchText.isNotEmpty())
    {
        text = searchText;
        const float tw = std::ceil (font.getStringWidthFloat (text));
        box = juce::Rectangle<float> (fh * 2.0f + tw, fh * 1.5f).withCentre (getLocalBounds().reduced (2).toFloat().getCentre());
    }
    else
    {
        return;
    }

    const auto background = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    g.setColour (background.withAlpha (0.8f));
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (background.contrasting().withAlpha (0.8f));
    g.drawRoundedRectangle (box, 10.0f, 2.0f);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

void PregledBaze::lookAndFeelChanged()
{
    tableFont = browserLabelFont();
    repaint();
}

void PregledBaze::resized()
{
    vlog ("PregledBaze::resized", "here");
    auto area = getLocalBounds();
    const int rowHeight = tableList.getRowHeight();
    const int headerHeight = tableList.getHeader().getHeight();
    auto* hbar = tableList.getHorizontalScrollBar().isVisible() ? &tableList.getHorizontalScrollBar() : nullptr;
    const int content = getNumRows() * rowHeight + (hbar != nullptr ? tableList.getViewport()->getScrollBarThickness() : 0)
                        + 2 * tableList.getOutlineThickness() + headerHeight;

    if (statistika != nullptr && getNumRows() >= 1)
    {
        // With header 24, rows 20 and no scroll bar or outline, 10 rows make content 224. In a
        // height of 400 that leaves a strip of 176, so the statistics sit right under the last
        // row. 30 rows make 624, more than 376, so one row's height is reserved at the bottom and
        // the table scrolls.
        const int stripHeight = content > area.getHeight() - headerHeight ? rowHeight : area.getHeight() - content;
        auto strip = area.removeFromBottom (juce::jmax (0, stripHeight));
        statistika->setBounds (strip.getX(), strip.getY(), strip.getWidth(), headerHeight);
    }
    tableList.setBounds (area);
}

juce::var PregledBaze::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    juce::XmlElement description ("DATA");
    for (int i = 0; i < selectedRows.size(); ++i)
        if (auto* row = rowAt (selectedRows[i]))
            description.addChildElement (new juce::XmlElement (*row));
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    return description.toString (format);
}

