#pragma once
// The editor of one cash register: its label, description and premise (picked through the premise
// picker). Save stores it and closes; a refusal keeps the window open with its reason. Owned by
// its window.
#include "fiscal/ProstorRecord.h"
#include "frame/VindorWindowAction.h"
#include "widgets/VindorPropertyPanel.h"

class AddBlagajna : public VindorWindowAction,
                    public juce::Component,
                    public ProstorListener
{
public:
    /** From a browser row (null: the workstation's premise); `asNew` makes a new register of it. */
    AddBlagajna (const juce::XmlElement* row, juce::Component* opener, bool asNew);
    ~AddBlagajna() override;

    bool okAction() override;
    void prepareToClose() override {}
    void resized() override;

    virtual bool save();
    int getRegisterId() const { return registerId; }

    juce::Value oznaka, opis;

private:
    int registerId = -1;
    VindorPropertyPanel panel;
    juce::Component* opener = nullptr;
    bool asNew = false;
};
