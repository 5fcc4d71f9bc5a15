#pragma once
// The party picker row that shows the picked party's address block: a read-only text beside a
// button that opens the party browser of its mask and hands the pick to its owner's
// StrankaListener under its slot number. Owned by its property panel; the shown text is the
// caller's Value; at most one browser window is open.
#include "partners/StrankaRecord.h"
#include "widgets/RegisterValButton.h"

class StrankaValButton : public RegisterValButton
{
public:
    StrankaValButton (int mask, juce::Value& value, const juce::String& name, juce::Component* ownerComponent, int slot,
                      int displayMode);
    ~StrankaValButton() override;

    /** Shows the party's address block as the picked party without telling the owner. */
    void setStranka (const StrankaRecord& party);

    const StrankaRecord& getStranka() const { return stranka; }
    int getMask() const { return mask; }

protected:
    PregledBaze* makeBrowser (bool editable) override;
    juce::String browserTitle() const override;
    /** Nothing picked keeps the browser open for another try. */
    bool takePick (const juce::XmlElement* row) override;
    /** A party is picked from the editing register too, by a double click. */
    bool picksWhileEditing() const override { return true; }

private:
    int slot;
    int mask;
    StrankaRecord stranka;
    int displayMode;
};
