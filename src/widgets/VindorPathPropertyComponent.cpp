/*
 * Puts a PathButton over the setting's value as the row's editor, with trimsBlanks set beforehand.
 */
#include "widgets/VindorPathPropertyComponent.h"
#include "widgets/PathButton.h"

VindorPathPropertyComponent::VindorPathPropertyComponent (const juce::String& key, const juce::String& name,
                                                          double share, bool restart)
    : SettingsPropertyComponent (key, restart)
{
    trimsBlanks = true;
    setEditor (new PathButton (value, name, share));
}

// A double given as third argument would convert to bool here, so a chosen share needs the
// four-argument form.
VindorPathPropertyComponent::VindorPathPropertyComponent (const juce::String& key, const juce::String& name, bool restart)
    : VindorPathPropertyComponent (key, name, 0.1, restart)
{
}
