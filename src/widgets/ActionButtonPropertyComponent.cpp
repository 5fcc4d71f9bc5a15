/*
 * Keeps a button text and an action and runs the action on a click; with an empty action the click
 * does nothing.
 */
#include "widgets/ActionButtonPropertyComponent.h"

ActionButtonPropertyComponent::ActionButtonPropertyComponent (const juce::String& caption, const juce::String& buttonText,
                                                              std::function<void()> action)
    : VindorButtonPropertyComponent (caption), text (buttonText), onClick (std::move (action))
{
    // Only now is the text stored, so the caption has to be read again.
    refresh();
}

ActionButtonPropertyComponent::~ActionButtonPropertyComponent() = default;

void ActionButtonPropertyComponent::buttonClicked()
{
    if (onClick)
        onClick();
}
