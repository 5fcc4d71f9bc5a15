#pragma once
// What a picture of a window must show, read back from the picture: an editor panel's open
// sections with their title written and every row painted with its label, at the places the
// panel laid them out; a table's rows written. A section left out, left closed, scrolled out of
// the picture or not drawn fails, and so does a table row that is missing or one too many.
#include "widgets/VindorPropertyPanel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace panelpicture
{
/** Text and lines, a disabled row's grey label too: a pixel far darker than the light
    backgrounds of panels, rows and tables. */
inline bool isInk (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getBrightness() < 0.5f;
}

/** Makes the component taller by what its panel cannot show without scrolling, so a picture
    of it holds every open section. */
inline void growToShowPanel (juce::Component& pictured, VindorPropertyPanel& panel)
{
    const int hidden = panel.getTotalContentHeight() - panel.getHeight();
    if (hidden > 0)
        pictured.setSize (pictured.getWidth(), pictured.getHeight() + hidden);
}

inline int inkIn (const juce::Image& picture, juce::Rectangle<int> area)
{
    area = area.getIntersection (picture.getBounds());
    int ink = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isInk (picture.getPixelAt (x, y)))
                ++ink;
    return ink;
}

/** Where a component lies in the picture of `pictured`. */
inline juce::Rectangle<int> areaIn (juce::Component& pictured, juce::Component& c, juce::Rectangle<int> local)
{
    return pictured.getLocalArea (&c, local);
}

/** The row painted whole inside the picture, and its label written at its left. */
inline void expectRowIn (const juce::Image& picture, juce::Component& pictured, juce::PropertyComponent& row, const juce::String& where)
{
    EXPECT_TRUE (row.isVisible()) << where << ": " << row.getName();
    const auto area = areaIn (pictured, row, row.getLocalBounds());
    EXPECT_TRUE (picture.getBounds().contains (area)) << where << ": " << row.getName() << " lies outside the picture";
    if (row.getName().isEmpty())
        return;
    const int contentX = row.getLookAndFeel().getPropertyComponentContentPosition (row).getX();
    EXPECT_GT (inkIn (picture, areaIn (pictured, row, { 0, 0, contentX, row.getHeight() })), 15)
        << where << ": the label of " << row.getName() << " is not in the picture";
}

/** The panel's rows in their sections, titled or not, in the order they stand. */
inline juce::Array<juce::PropertyComponent*> rowsOf (juce::Component& section)
{
    juce::Array<juce::PropertyComponent*> rows;
    for (auto* child : section.getChildren())
        if (auto* row = dynamic_cast<juce::PropertyComponent*> (child))
            rows.add (row);
    return rows;
}

/** The first `sections` titled sections of the panel are open and in the picture: the title
    written in the bar beside its box, and every one of its rows painted with its label. */
inline void expectOpenSectionsIn (const juce::Image& picture, juce::Component& pictured, VindorPropertyPanel& panel, int sections)
{
    ASSERT_GE (panel.getSectionNames().size(), sections);
    for (int s = 0; s < sections; ++s)
    {
        auto* section = panel.getTitledSection (s);
        ASSERT_NE (section, nullptr) << "section " << s;
        const auto title = section->getName();
        EXPECT_TRUE (section->isSectionOpen()) << title;
        const int bar = section->getTitleHeight();
        EXPECT_GT (inkIn (picture, areaIn (pictured, *section, { bar, 0, section->getWidth() - bar, bar })), 20)
            << "the title of " << title << " is not in the picture";
        const auto rows = rowsOf (*section);
        EXPECT_EQ (rows.size(), section->getNumRows()) << title;
        EXPECT_GT (rows.size(), 0) << title;
        for (auto* row : rows)
            expectRowIn (picture, pictured, *row, title);
    }
}

/** Every row of every section of the panel, titled or not, in the picture with its label. */
inline void expectEveryRowIn (const juce::Image& picture, juce::Component& pictured, VindorPropertyPanel& panel)
{
    int rows = 0;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* row = dynamic_cast<juce::PropertyComponent*> (child))
            {
                ++rows;
                expectRowIn (picture, pictured, *row, "panel");
            }
            else
            {
                walk (*child);
            }
        }
    };
    walk (panel);
    EXPECT_GT (rows, 0);
}

/** The table shows exactly `rows` written rows: each has ink, the one after them none. */
inline void expectTableRowsIn (const juce::Image& picture, juce::Component& pictured, juce::TableListBox& table, int rows)
{
    for (int r = 0; r <= rows; ++r)
    {
        const auto area = areaIn (pictured, table, table.getRowPosition (r, true));
        if (r < rows)
            EXPECT_GT (inkIn (picture, area), 30) << "table row " << r << " is not in the picture";
        else
            EXPECT_EQ (inkIn (picture, area), 0) << "the picture shows a table row " << r << " that holds no data";
    }
    EXPECT_GT (inkIn (picture, areaIn (pictured, table.getHeader(), table.getHeader().getLocalBounds())), 30)
        << "the column titles are not in the picture";
}
} // namespace panelpicture
