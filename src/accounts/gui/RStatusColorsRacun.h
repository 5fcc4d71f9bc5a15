#pragma once
// The legend of document states beside the document lists: one swatch per state in the colour and
// opacity its rows are painted with (an issued document twice, in time and overdue), named as the
// document window names the state. Owned by the list window; the names are read once.
#include <juce_gui_basics/juce_gui_basics.h>

class RStatusColorsRacun : public juce::Component
{
public:
    RStatusColorsRacun();
    ~RStatusColorsRacun() override;

    struct Entry
    {
        int status;
        bool overdue;
        juce::String name;
    };
    const std::vector<Entry>& getEntries() const { return entries; }

    void paint (juce::Graphics& g) override;

private:
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (RStatusColorsRacun)
};
