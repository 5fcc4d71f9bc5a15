/*
 * Creates a chain of folders from the top down: each call first makes the parent by calling
 * itself, then the folder. The text form checks its path and hands over to the File form, and
 * makeEach does the same for a list of names, stopping at the first failure. Folders made before a
 * failure stay.
 */
#include "platform/FolderMaker.h"

#include "core/MyExceptions.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

juce::Result FolderMaker::make (const juce::File& folder, Access access)
{
    if (folder == juce::File())
        return juce::Result::fail ("no folder named");
    if (folder.isDirectory())
        return juce::Result::ok();
    if (folder.exists())
        return juce::Result::fail ("not a folder");

    const auto parent = folder.getParentDirectory();
    // The root is its own parent, which ends the climb.
    if (parent != folder)
        if (auto made = make (parent, access); made.failed())
            return made;

    // Made with its final mode at once: a key must never sit, even briefly, in a folder others can read.
    const mode_t mode = access == Access::ownerOnly ? 0700 : 0777;
    // Another process may have made it since the check above, so EEXIST is no failure yet; the
    // last line decides whether a folder stands there.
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
