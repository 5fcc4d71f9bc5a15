/*
 * Puts a FolderButton over the setting's value as the row's editor, with trimsBlanks set
 * beforehand.
 */
#include "widgets/VindorFolderPropertyComponent.h"
#include "widgets/FolderButton.h"

VindorFolderPropertyComponent::VindorFolderPropertyComponent (const juce::String& key, const juce::String& name, double share)
    : SettingsPropertyComponent (key, false)
{
    trimsBlanks = true;
    setEditor (new FolderButton (value, name, share));
}
