#pragma once
// A picker row that shows its pick as text: the text beside a "..." button that opens a code
// table's browser (RegisterPicker, with Save in the editing form). The row configuring it
// writes the shown Value from the picked row. Owned by its property panel; the Value is the
// caller's; at most one browser window is open.
#include "widgets/RegisterPicker.h"
#include "widgets/ValButtonPropertyComponent.h"

class RegisterValButton : public ValButtonPropertyComponent,
                          public RegisterPicker
{
public:
    /** `logName` names the configuring row in the log. */
    RegisterValButton (juce::Value& shownValue, const juce::String& name, int maxChars, bool multiLine,
                       juce::Component* ownerComponent, const char* logName);
    ~RegisterValButton() override;

    void buttonClicked() override;
    juce::String getButtonText() const override;

protected:
    /** The text the row shows, the caller's Value. */
    juce::Value shown;
};
