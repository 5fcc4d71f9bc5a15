#include "platform/HeldFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int kUniqueCharacters = 6; // what mkdtemp puts in place of "XXXXXX"

// The folder opened and locked for this process alone, or -1 when another holds it.
int lockFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (fd);
        return -1;
    }
    return fd;
}
} // namespace

HeldFolder::~HeldFolder() { release(); }

juce::String HeldFolder::make (const juce::File& parent, const juce::String& prefix)
{
    release();
    // Another process that clears abandoned folders may take a new one in the moment between its
    // making and its lock: then it is made again.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        auto pattern = parent.getChildFile (prefix + "XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            return juce::String (pattern) + " (" + juce::String::fromUTF8 (std::strerror (errno)) + ")";
        const juce::File made (pattern);
        const int fd = lockFolder (made);
        struct stat info {};
        if (fd >= 0 && ::fstat (fd, &info) == 0 && info.st_nlink > 0)
        {
            folder = made;
            lock = fd;
            return {};
        }
        if (fd >= 0)
            ::close (fd);
    }
    return parent.getFullPathName() + " (" + juce::String::fromUTF8 (std::strerror (EBUSY)) + ")";
}

void HeldFolder::release()
{
    if (folder != juce::File())
        folder.deleteRecursively();
    folder = juce::File();
    if (lock >= 0)
        ::close (lock);
    lock = -1;
}

void HeldFolder::removeAbandoned (const juce::File& parent, const juce::String& prefix)
{
    if (! parent.isDirectory())
        return;
    for (const auto& entry : parent.findChildFiles (juce::File::findDirectories, false, prefix + "*", juce::File::FollowSymlinks::no))
    {
        const auto name = entry.getFileName();
        if (! name.startsWith (prefix) || name.length() != prefix.length() + kUniqueCharacters)
            continue;
        struct stat info {};
        if (::lstat (entry.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
            continue;
        // The lock is free only when no living process holds the folder.
        const int fd = lockFolder (entry);
        if (fd < 0)
            continue;
        entry.deleteRecursively();
        ::close (fd);
    }
}
