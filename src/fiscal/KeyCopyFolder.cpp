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
    const char* what;    // how the log names it
};

// The places a key folder may go, in the order they are tried: where the setting's text leads ("/tmp/x"
// gives the folder "/tmp" and names beginning "x"; none for a text that names no absolute place),
// then the system's temporary folder, then the user's home folder.
juce::Array<Place> placesFor (const juce::String& setting)
{
    juce::Array<Place> places;
    if (juce::File::isAbsolutePath (setting))
    {
        const juce::File glued (setting + KeyCopyFolder::kFolderName);
        places.add ({ glued.getParentDirectory(), glued.getFileName(), "the folder of the setting tempfolder" });
    }
    places.add ({ juce::File::getSpecialLocation (juce::File::tempDirectory), KeyCopyFolder::kFolderName, "the system's temporary folder" });
    places.add ({ juce::File::getSpecialLocation (juce::File::userHomeDirectory), KeyCopyFolder::kFolderName, "the home folder" });
    return places;
}
} // namespace

KeyCopyFolder::~KeyCopyFolder() { removeCopies(); }

juce::String KeyCopyFolder::prepare (const juce::String& setting)
{
    removeCopies();
    removeLeftovers (setting);
    juce::String refusals;
    for (const auto& place : placesFor (setting))
    {
        const auto made = folder.make (place.folder, place.prefix);
        if (made.kind == HeldFolder::Made::Kind::made)
            return {};
        // A folder of this exchange's own, even 0700, is no keeper of a key where another user can
        // swap it or its copies before they are used: the next place is tried.
        if (made.kind == HeldFolder::Made::Kind::refused)
        {
            vindoro::vlog ("KeyCopyFolder::prepare", juce::String ("ERROR: ") + place.what + " is refused for the key copies: " + made.why);
            refusals << (refusals.isEmpty() ? "" : "; ") << made.why;
            continue;
        }
        return myexceptions::myException::merge (FolderMaker::kCannotCreate, place.folder.getFullPathName() + " (" + made.why + ")");
    }
    return myexceptions::myException::merge (FolderMaker::kCannotCreate, refusals);
}

juce::String KeyCopyFolder::copyPath (const juce::String& name) { return folder.get().getChildFile (name).getFullPathName(); }

juce::Result KeyCopyFolder::writeCopy (const juce::String& name, const void* data, size_t size) const
{
    return folder.writeNew (name, data, size);
}

std::optional<juce::MemoryBlock> KeyCopyFolder::readCopy (const juce::String& name) const
{
    // A PEM key or certificate is a few kilobytes; a file far larger is none of ours.
    return folder.readBack (name, 1 << 20);
}

void KeyCopyFolder::removeCopies() { folder.release(); }

void KeyCopyFolder::removeLeftovers (const juce::String& setting)
{
    for (const auto& place : placesFor (setting))
        HeldFolder::removeAbandoned (place.folder, place.prefix);
}
