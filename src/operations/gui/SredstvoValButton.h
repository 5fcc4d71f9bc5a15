#pragma once
// The agent picker row of a treatment: the picked agent's text beside a "..." button that opens
// the register of the agents of its kind mask and hands the pick to its owner's SredstvoListener
// under its slot. Owned by its property panel; the shown text is the caller's Value; at most one
// register window is open.
#include "operations/SredstvoRecord.h"
#include "widgets/RegisterValButton.h"

class SredstvoValButton : public RegisterValButton
{
public:
    SredstvoValButton (int kindMask, juce::Value& shownValue, const juce::String& name, juce::Component* owner, int slot);
    ~SredstvoValButton() override;

    const SredstvoRecord& getSredstvo() const { return sredstvo; }
    int getKindMask() const { return kindMask; }
    int getSlot() const { return slot; }

protected:
    PregledBaze* makeBrowser (bool editable) override;
    juce::String browserTitle() const override;
    /** Nothing picked keeps the register open for another try. */
    bool takePick (const juce::XmlElement* row) override;

private:
    int slot;
    int kindMask;
    SredstvoRecord sredstvo;
};
