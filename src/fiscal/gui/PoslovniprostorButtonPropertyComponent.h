#pragma once
// The premise picker row: its button names the chosen business premise and opens the premise
// register for choosing (or, after "Editing", for editing). A pick goes to the picker's own slot
// and to the owner's, when the owner listens for premises. Owned by its property panel; at most
// one register window is open at a time.
#include "fiscal/ProstorRecord.h"
#include "widgets/TableButtonPropertyComponent.h"

class PoslovniprostorButtonPropertyComponent : public TableButtonPropertyComponent,
                                               public ProstorListener
{
public:
    /** The workstation's premise: the settings oznakapp.id and oznakapp. */
    PoslovniprostorButtonPropertyComponent (juce::Component* opener, juce::Component* owner);
    /** A given premise (a cash register's). */
    PoslovniprostorButtonPropertyComponent (juce::Component* opener, const juce::String& label, int premiseId,
                                            juce::Component* owner);
    ~PoslovniprostorButtonPropertyComponent() override;

    juce::String getButtonText() const override { return buttonText; }

protected:
    PregledBaze* makeBrowser (bool editable) override;
    juce::String browserTitle() const override { return "Poslovni prostor"; }
    /** No row keeps the register open; a row becomes the pick. */
    bool takePick (const juce::XmlElement* row) override;

private:
    void show (ProstorRecord record);

    juce::Component* owner = nullptr;
    juce::String buttonText;
};
