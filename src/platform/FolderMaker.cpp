#include "platform/FolderMaker.h"

#include "core/MyExceptions.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

juce::Result FolderMaker::make (const juce::File& folder, Access access)
{
    if (folder == juce::File())
        return juce::Result::fail ("no folder named");
    if (folder.isDirectory())
        return juce::Result::ok();
    if (folder.exists())
        return juce::Result::fail ("not a folder");

    const auto parent = folder.getParentDirectory();
    if (parent != folder)
        if (auto made = make (parent, access); made.failed())
            return made;

    // Made with its final mode at once: a key must never sit, even briefly, in a folder others can read.
    const mode_t mode = access == Access::ownerOnly ? 0700 : 0777;
    if (::mkdir (folder.getFullPathName().toRawUTF8(), mode) != 0 && errno != EEXIST)
        return juce::Result::fail (juce::String::fromUTF8 (std::strerror (errno)));
    return folder.isDirectory() ? juce::Result::ok() : juce::Result::fail ("not a folder");
}

juce::Result FolderMaker::make (const juce::String& folderName, Access access)
{
    if (folderName.isEmpty() || ! juce::File::isAbsolutePath (folderName))
        return juce::Result::fail ("no folder named");
    return make (juce::File (folderName), access);
}

juce::String FolderMaker::makeEach (const juce::StringArray& folderNames, Access access)
{
    for (const auto& name : folderNames)
    {
        if (name.isEmpty() || ! juce::File::isAbsolutePath (name))
            continue;
        if (const auto made = make (juce::File (name), access); made.failed())
            return myexceptions::myException::merge (kCannotCreate, name + " (" + made.getErrorMessage() + ")");
    }
    return {};
}

namespace
{
// A real folder (not a link anyone may have planted) of this user's own.
bool isOwnFolder (const juce::File& folder, struct stat& info)
{
    return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid();
}
} // namespace

bool FolderMaker::isOwnersAlone (const juce::File& folder)
{
    struct stat info {};
    return isOwnFolder (folder, info) && (info.st_mode & 077) == 0;
}

bool FolderMaker::keepOwnersAlone (const juce::File& folder)
{
    struct stat info {};
    if (! isOwnFolder (folder, info))
        return false;
    // Found open, it is made the user's alone again: only the user could have opened it.
    return (info.st_mode & 077) == 0 || ::chmod (folder.getFullPathName().toRawUTF8(), 0700) == 0;
}
