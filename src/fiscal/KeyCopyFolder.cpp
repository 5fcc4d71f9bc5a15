#include "fiscal/KeyCopyFolder.h"

#include "core/Log.h"
#include "core/MyExceptions.h"
#include "platform/FolderMaker.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A folder others can enter, or another user's, is no place for a key, even an encrypted one:
// in a shared folder anyone can take its name first or keep the copy from being replaced.
bool isUsersAlone (const juce::File& folder)
{
    struct stat info {};
    return ::stat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & 077) == 0;
}
} // namespace

KeyCopyFolder::~KeyCopyFolder() { removeCopies(); }

juce::String KeyCopyFolder::prepare (const juce::String& setting)
{
    removeCopies();
    // The setting is glued to the file name as it stands ("/tmp/x" gives "/tmp/xpkey.pem").
    const auto glued = juce::File::isAbsolutePath (setting) ? juce::File (setting + "pkey.pem").getParentDirectory() : juce::File();
    if (glued != juce::File())
    {
        if (const auto why = FolderMaker::makeEach ({ glued.getFullPathName() }, FolderMaker::Access::ownerOnly); why.isNotEmpty())
            return why;
        if (isUsersAlone (glued))
        {
            prefix = setting;
            return {};
        }
        vindoro::vlog ("KeyCopyFolder::prepare", "the folder of tempfolder is open to others: " + glued.getFullPathName());
    }

    // mkdtemp makes the folder 0700 under a name nobody could know before.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vindoro-keys-XXXXXX").getFullPathName().toStdString();
    if (::mkdtemp (pattern.data()) == nullptr)
        return myexceptions::myException::merge (FolderMaker::kCannotCreate, juce::String (pattern) + " ("
                                                                             + juce::String::fromUTF8 (std::strerror (errno)) + ")");
    ownFolder = juce::File (pattern);
    prefix = ownFolder.getFullPathName() + "/";
    return {};
}

juce::String KeyCopyFolder::copyPath (const juce::String& name)
{
    const auto path = prefix + name;
    copies.addIfNotAlreadyThere (path);
    return path;
}

void KeyCopyFolder::removeCopies()
{
    for (const auto& path : copies)
        if (juce::File::isAbsolutePath (path))
            juce::File (path).deleteFile();
    copies.clear();
    if (ownFolder != juce::File())
        ownFolder.deleteRecursively();
    ownFolder = juce::File();
    prefix.clear();
}
