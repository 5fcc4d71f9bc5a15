/*
 * Keeps the caption of a check-box row in step with its Value when the row was created with the
 * translated "ON" text; other captions stay as given. A second Value, referring to the same
 * source, reports changes, and both those and refresh end in showState.
 */
#include "widgets/VindorBooleanPropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"

VindorBooleanPropertyComponent::VindorBooleanPropertyComponent (const juce::Value& value, const juce::String& name,
                                                                const juce::String& buttonText)
    : juce::BooleanPropertyComponent (value, name, buttonText),
      saysState (buttonText == TRANS ("ON"))
{
    setPreferredHeight (propertyRowHeight (this));
    state.referTo (value);
    state.addListener (this);
    showState();
}

VindorBooleanPropertyComponent::~VindorBooleanPropertyComponent()
{
    state.removeListener (this);
}

void VindorBooleanPropertyComponent::refresh()
{
    juce::BooleanPropertyComponent::refresh();
    // Has to follow the base refresh, which writes its own fixed caption on the button.
    showState();
}

void VindorBooleanPropertyComponent::valueChanged (juce::Value&)
{
    showState();
}

void VindorBooleanPropertyComponent::showState()
{
    if (! saysState)
        return;
    // The framework keeps its toggle button private, so it is found among the children.
    for (auto* child : getChildren())
        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child))
            toggle->setButtonText ((bool) state.getValue() ? TRANS ("ON") : TRANS ("OFF"));
}
