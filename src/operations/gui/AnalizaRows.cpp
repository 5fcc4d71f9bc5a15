/*
 * Builds one row per entry of analizaMeasures(), followed by the fixed rows for note, grade,
 * decision and date. Each row works on a juce::Value of the holder, which is where
 * analiza::storeToDB() picks the texts up when the window saves.
 */
#include "operations/gui/AnalizaRows.h"
#include "cellar/gui/ValUnitRow.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/VindorTextPropertyComponent.h"

namespace
{
constexpr double kUnitShare = 0.3;
constexpr int kCalendarMode = 1;
}

juce::Array<juce::PropertyComponent*> createAnalizaProperties (AnalizaValues& values, juce::Component* owner)
{
    juce::Array<juce::PropertyComponent*> rows;
    for (const auto& m : analizaMeasures())
    {
        const auto name = juce::translate (m.rowKey());
        // A mask of 0 marks a measure without units, which gets a plain text row instead of one
        // with a unit chooser.
        if (m.unitMask != 0)
            rows.add (createValUnitRow (values.measure (m.name), values.unit (m.name), name, m.unitMask, kUnitShare));
        else
            rows.add (new VindorTextPropertyComponent (values.measure (m.name), name, 200, false));
    }
    rows.add (new VindorTextPropertyComponent (values.drugo, TRANS ("analiza_drugo"), 200, false));
    rows.add (new VindorTextPropertyComponent (values.ocena, TRANS ("analiza_ocena"), 200, false));
    rows.add (new VindorTextPropertyComponent (values.odlocba, TRANS ("analiza_odlocba"), 200, false));
    auto* date = new CalendarButtonPropertyComponent (TRANS ("analiza_datumodlocba"), owner, kCalendarMode);
    // The text rows receive their value in the constructor, the calendar does not; without this
    // link a picked date would not reach the holder.
    date->getValueObject().referTo (values.datumodlocba);
    rows.add (date);
    return rows;
}
