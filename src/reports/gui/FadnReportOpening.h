#pragma once
// How the two FADN report windows open, in one place: each is named and keeps its print settings
// under its own name (table font 10, A4 landscape), and its title names the chosen days. No state;
// the windows call it from their constructor and their reload.
#include "widgets/PrintTableLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct FadnReportOpening
{
    /** Names `report` and sets its print settings under the prefix `name`, with `headerLines` header lines. */
    static void open (juce::Component& report, PrintTableLayout& layout, const juce::String& name, int headerLines);

    /** The translation of `titleKey`, then the period's first day and its last one (the day before
        the stored end, which is the start of the day after) when they are set. */
    static juce::String title (const juce::String& titleKey, const juce::String& startDate, const juce::String& endDate);
};
