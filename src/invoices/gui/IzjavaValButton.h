#pragma once
// The notes field of the document windows: the notes text beside a "..." button that opens the
// VAT clause browser, whose picked clause is appended to the notes. The document window also
// has it add the correction clause and swap the supply clauses when the buyer changes. The
// notes live in the window's value, shared with this row; owned by the window's notes panel.
#include "widgets/RegisterPicker.h"
#include "widgets/ValButtonPropertyComponent.h"

class IzjavaValButton : public ValButtonPropertyComponent,
                        public RegisterPicker
{
public:
    /** `value`: the document's notes; `owner`: the document window, parent of the browser windows. */
    IzjavaValButton (const juce::Value& value, const juce::String& name, juce::Component* owner);
    ~IzjavaValButton() override;

    void buttonClicked() override;
    juce::String getButtonText() const override { return "..."; }

    /** Appends the clause of a corrected VAT (row 4), also when the notes hold it already. */
    void addKlavzula4();
    /** Takes both supply clauses out of the notes and appends clause `which` (1, 2; 0 none). */
    void setKlavzulaDobave (int which);

    const juce::Value& getNotes() const { return opombeValue; }

protected:
    PregledBaze* makeBrowser (bool editable) override;
    juce::String browserTitle() const override;
    bool takePick (const juce::XmlElement* row) override;

private:
    juce::Value opombeValue;
};
