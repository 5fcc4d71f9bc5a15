#include "print/PreviewFolder.h"

#include "core/Globals.h"
#include "core/ProductInfo.h"

namespace vindoro
{
juce::File ownPreviewFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (kProductName)
        .getChildFile ("predogled");
}

juce::File previewFolder()
{
    auto* props = getUserSettings();
    const juce::String folderName = props != nullptr ? props->getValue ("tempfolder", {}) : juce::String();
    const juce::File shared = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::File folder = juce::File::isAbsolutePath (folderName) ? juce::File (folderName) : juce::File();
    if (folder == juce::File() || folder == shared)
        folder = ownPreviewFolder();
    folder.createDirectory();
    return folder;
}
} // namespace vindoro
