#pragma once
// The cash-register picker row of the settings page: its button names the workstation's register
// and opens the registers of the workstation's premise for choosing (or, after "Editing", all
// registers for editing). A pick becomes the settings blagajna and blagajnaid. Owned by its
// property panel; at most one register window is open at a time.
#include "widgets/TableButtonPropertyComponent.h"

class BlagajnaButtonPropertyComponent : public TableButtonPropertyComponent
{
public:
    explicit BlagajnaButtonPropertyComponent (juce::Component* parent);
    ~BlagajnaButtonPropertyComponent() override;

    juce::String getButtonText() const override { return buttonText; }
    /** Shows the register the settings name now (after the workstation's premise changed). */
    void showSetting();

protected:
    PregledBaze* makeBrowser (bool editable) override;
    /** Its own title: a window keeps its place under its title, and under the cash desk's
        ("Blagajna") the picker opened where the till was left. */
    juce::String browserTitle() const override { return TRANS ("blagajna_naslov_okna"); }
    bool takePick (const juce::XmlElement* row) override;

private:
    juce::Component* parent = nullptr;
    juce::String buttonText;
};
