#include "accounts/gui/RStatusColorsRacun.h"

#include "accounts/InvoiceList.h"
#include "db/SQLtoXml.h"

#include <map>

namespace il = vindoro::InvoiceList;

RStatusColorsRacun::RStatusColorsRacun()
{
    std::map<int, juce::String> names;
    {
        SQLtoXml query;
        if (query.sqlQuery ("SELECT id, ime FROM racunstatus") != nullptr && query.getData() != nullptr)
            for (auto* row : query.getData()->getChildIterator())
                names[row->getIntAttribute ("id")] = juce::translate ("RacunStatus_" + row->getStringAttribute ("ime").trim());
    }
    auto name = [&names] (int status) { return names.count (status) > 0 ? names[status] : juce::String (status); };
    for (int status : { 10, 20, 30, 30, 40, 41, 50, 51, 60, 61, 26 })
    {
        const bool overdue = status == 30 && ! entries.empty() && entries.back().status == 30;
        entries.push_back ({ status, overdue, overdue ? name (status) + " (" + TRANS ("RStatusColorsRacun_zapadlo") + ")" : name (status) });
    }
}

RStatusColorsRacun::~RStatusColorsRacun() = default;

void RStatusColorsRacun::paint (juce::Graphics& g)
{
    if (entries.empty())
        return;
    const int rowHeight = juce::jmax (1, juce::jmin (22, getHeight() / (int) entries.size()));
    const auto now = juce::Time::getCurrentTime();
    // A due date one day before or after now gives the overdue or the in-time colour.
    const auto past = (now - juce::RelativeTime::days (1)).formatted ("%Y-%m-%d %H:%M:%S");
    const auto future = (now + juce::RelativeTime::days (1)).formatted ("%Y-%m-%d %H:%M:%S");
    g.setFont ((float) rowHeight * 0.6f);
    int y = 0;
    for (const auto& e : entries)
    {
        const juce::Rectangle<int> line (0, y, getWidth(), rowHeight);
        auto swatch = line.withWidth (juce::jmin (rowHeight * 2, getWidth())).reduced (2);
        const auto colour = il::rowColour (e.status, e.overdue ? past : future, now);
        g.setColour (juce::Colours::white);
        g.fillRect (swatch);
        g.setColour (colour.colour.withAlpha (colour.alpha));
        g.fillRect (swatch);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.drawRect (swatch);
        g.setColour (juce::Colours::black);
        g.drawText (e.name, line.withTrimmedLeft (swatch.getRight() + 4), juce::Justification::centredLeft, true);
        y += rowHeight;
    }
}
