#include "print/PreviewFolder.h"

#include "core/Globals.h"
#include "core/ProductInfo.h"
#include "platform/FileReplace.h"
#include "platform/FolderMaker.h"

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
    // The user's alone: the fiscal messages and e-invoices keep their key copies in the folder of
    // the same setting, which an earlier version made open to others.
    FolderMaker::make (folder, FolderMaker::Access::ownerOnly);
    if (folder == ownPreviewFolder())
        FileReplace::keepFolderPrivate (folder);
    return folder;
}
} // namespace vindoro
