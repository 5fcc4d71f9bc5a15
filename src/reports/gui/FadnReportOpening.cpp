#include "reports/gui/FadnReportOpening.h"

#include "core/DateTime.h"

namespace
{
/** The day of a stored date text; the day before it for a period's end, which is stored as the
    start of the day after the last one (taken back from noon, so a clock change cannot skip a day). */
juce::String fadnShownDay (const juce::String& sqlText, bool dayBefore)
{
    DateTime day;
    day = sqlText;
    return (dayBefore ? day.previousDayNoon() : day.time).formatted (TRANS ("%Y-%m-%d"));
}
} // namespace

void FadnReportOpening::open (juce::Component& report, PrintTableLayout& layout, const juce::String& name, int headerLines)
{
    report.setName (name);
    auto& settings = layout.layoutSettings;
    settings.setPrefix (name);
    settings.setValue ("fontsizetable", 10);
    settings.setValue ("headerlines", headerLines);
    settings.setValue ("papersize", 1);
}

juce::String FadnReportOpening::title (const juce::String& titleKey, const juce::String& startDate, const juce::String& endDate)
{
    auto text = TRANS (titleKey);
    if (startDate.isNotEmpty())
        text += TRANS ("Porocilo_od") + fadnShownDay (startDate, false);
    if (endDate.isNotEmpty())
        text += TRANS ("Porocilo_do") + fadnShownDay (endDate, true);
    return text;
}
