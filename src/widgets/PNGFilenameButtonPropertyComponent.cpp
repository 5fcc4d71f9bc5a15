/*
 * Puts a PNGFilenameButton on the setting's `value` as the editor of a settings row, with
 * trimsBlanks switched on.
 */
#include "widgets/PNGFilenameButtonPropertyComponent.h"
#include "widgets/PNGFilenameButton.h"

PNGFilenameButtonPropertyComponent::PNGFilenameButtonPropertyComponent (const juce::String& key, const juce::String& name)
    : SettingsPropertyComponent (key, true)
{
    trimsBlanks = true;
    setEditor (new PNGFilenameButton (value, name));
}
