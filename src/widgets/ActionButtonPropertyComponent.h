#pragma once
// A form's row with one button that runs what its form gives it, such as taking the data of the
// row selected in the list the form was opened from. Owned by its form's property panel.
#include "widgets/VindorButtonPropertyComponent.h"

#include <functional>

class ActionButtonPropertyComponent : public VindorButtonPropertyComponent
{
public:
    ActionButtonPropertyComponent (const juce::String& caption, const juce::String& buttonText, std::function<void()> action);
    ~ActionButtonPropertyComponent() override;

    juce::String getButtonText() const override { return text; }
    void buttonClicked() override;

private:
    juce::String text;
    std::function<void()> onClick;
};
