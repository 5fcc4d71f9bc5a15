/*
 * Keeps one folder path in the user settings, shared by the choosers; without settings nothing is
 * remembered and choosers start in the home folder.
 */
#include "widgets/ChooserFolder.h"

#include "core/Globals.h"

juce::File ChooserFolder::start()
{
    if (auto* settings = getUserSettings())
    {
        const auto stored = settings->getValue (kSetting);
        // Tested before a File is built, as juce::File expects an absolute path.
        if (juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
            return juce::File (stored);
    }
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void ChooserFolder::remember (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;
    const auto folder = chosen.isDirectory() ? chosen : chosen.getParentDirectory();
    if (auto* settings = getUserSettings())
        settings->setValue (kSetting, folder.getFullPathName());
}
