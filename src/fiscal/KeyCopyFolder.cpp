#include "fiscal/KeyCopyFolder.h"

#include "core/Log.h"
#include "core/MyExceptions.h"
#include "platform/FolderMaker.h"

namespace
{
struct Place
{
    juce::File folder;
    juce::String prefix; // the setting's glued text, then kFolderName
};

juce::File systemTemporary() { return juce::File::getSpecialLocation (juce::File::tempDirectory); }

// The folder the setting's text leads to, with the text glued to a name in it ("/tmp/x" gives the
// folder "/tmp" and names beginning "x"); none for a text that names no absolute place.
Place gluedPlace (const juce::String& setting)
{
    if (! juce::File::isAbsolutePath (setting))
        return {};
    const juce::File glued (setting + KeyCopyFolder::kFolderName);
    return { glued.getParentDirectory(), glued.getFileName() };
}
} // namespace

KeyCopyFolder::~KeyCopyFolder() { removeCopies(); }

juce::String KeyCopyFolder::prepare (const juce::String& setting)
{
    removeCopies();
    removeLeftovers (setting);
    auto place = gluedPlace (setting);
    if (place.folder != juce::File())
    {
        if (const auto why = FolderMaker::makeEach ({ place.folder.getFullPathName() }, FolderMaker::Access::ownerOnly); why.isNotEmpty())
            return why;
        // A folder others can enter, or another user's, is no place for a key, even an encrypted one.
        if (! FolderMaker::isOwnersAlone (place.folder))
        {
            vindoro::vlog ("KeyCopyFolder::prepare", "the folder of tempfolder is open to others: " + place.folder.getFullPathName());
            place = {};
        }
    }
    if (place.folder == juce::File())
        place = { systemTemporary(), kFolderName };

    // A folder of this exchange's own: two at the same time never meet on one name.
    if (const auto why = folder.make (place.folder, place.prefix); why.isNotEmpty())
        return myexceptions::myException::merge (FolderMaker::kCannotCreate, why);
    return {};
}

juce::String KeyCopyFolder::copyPath (const juce::String& name)
{
    const auto path = folder.get().getChildFile (name).getFullPathName();
    copies.addIfNotAlreadyThere (path);
    return path;
}

void KeyCopyFolder::removeCopies()
{
    for (const auto& path : copies)
        if (juce::File::isAbsolutePath (path))
            juce::File (path).deleteFile();
    copies.clear();
    folder.release();
}

void KeyCopyFolder::removeLeftovers (const juce::String& setting)
{
    if (const auto place = gluedPlace (setting); place.folder != juce::File())
        HeldFolder::removeAbandoned (place.folder, place.prefix);
    HeldFolder::removeAbandoned (systemTemporary(), kFolderName);
}
