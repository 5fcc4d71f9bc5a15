#pragma once
// The register of cash registers with their premises' labels: a choosing browser (one premise's
// registers, or all when none is given) for the register picker, or an editing one whose Insert
// and Edit open the register editor. Owned by its window; at most one editor window is open.
#include "widgets/RegisterBrowser.h"

class PregledBazeBlagajna : public RegisterBrowser
{
public:
    /** `premiseId` 0 or less lists the registers of every premise. */
    PregledBazeBlagajna (bool editable, juce::Component* opener, int premiseId);
    ~PregledBazeBlagajna() override;

    static const TableColumnSpec& columnSpec();

protected:
    VindorWindowAction* makeEditor (bool insert) override;
    juce::String editorTitle (bool insert) const override;
    int storedId (VindorWindowAction& editor) override;

private:
    juce::Component* opener = nullptr;
};
