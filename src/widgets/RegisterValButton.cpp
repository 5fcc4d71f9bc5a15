#include "widgets/RegisterValButton.h"

namespace
{
constexpr double kButtonShare = 0.1;
} // namespace

RegisterValButton::RegisterValButton (juce::Value& shownValue, const juce::String& name, int maxChars, bool multiLine,
                                      juce::Component* owner, const char* logName)
    : ValButtonPropertyComponent (shownValue, name, maxChars, multiLine, kButtonShare, true),
      RegisterPicker (owner, { .saveWhileEditing = true, .logName = logName })
{
    shown.referTo (shownValue);
    refresh();
}

RegisterValButton::~RegisterValButton() = default;

juce::String RegisterValButton::getButtonText() const
{
    return "...";
}

void RegisterValButton::buttonClicked()
{
    openOrFront (false);
    refresh();
}
