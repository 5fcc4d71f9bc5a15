/*
 * Turns each request into a modal ChooserBrowser run with the matching flags; callers reach it
 * through `get`, which prefers an installed replacement.
 */
#include "widgets/DatabaseFileChooser.h"

#include "widgets/ChooserBrowser.h"

namespace
{
// Not owned: whoever installs a chooser must call `set (nullptr)` before destroying it.
DatabaseFileChooser* installed = nullptr;
using Flags = juce::FileBrowserComponent::FileChooserFlags;
} // namespace

juce::File DatabaseFileChooser::chooseFileToSave (const juce::String& title, const juce::String& patterns)
{
    // A cancelled run gives an empty array, whose `getFirst` is a default File().
    return ChooserBrowser::run (title, patterns, Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting).getFirst();
}

juce::File DatabaseFileChooser::chooseFileToLoad (const juce::String& title, const juce::String& patterns)
{
    return ChooserBrowser::run (title, patterns, Flags::openMode | Flags::canSelectFiles).getFirst();
}

juce::Array<juce::File> DatabaseFileChooser::chooseFilesToLoad (const juce::String& title, const juce::String& patterns)
{
    return ChooserBrowser::run (title, patterns, Flags::openMode | Flags::canSelectFiles | Flags::canSelectMultipleItems);
}

DatabaseFileChooser& DatabaseFileChooser::get()
{
    // Built at the first call and kept for later ones.
    static DatabaseFileChooser framework;
    return installed != nullptr ? *installed : framework;
}

void DatabaseFileChooser::set (DatabaseFileChooser* replacement)
{
    installed = replacement;
}
