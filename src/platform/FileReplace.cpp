#include "platform/FileReplace.h"

#include "core/MyExceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool writeAll (int fd, const char* data, ssize_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::write (fd, data, (size_t) size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool copyBytes (int from, int to)
{
    char buffer[1 << 16];
    for (;;)
    {
        const ssize_t n = ::read (from, buffer, sizeof (buffer));
        if (n == 0)
            return true;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (! writeAll (to, buffer, n))
            return false;
    }
}
} // namespace

bool FileReplace::isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat sa {}, sb {};
    if (::stat (a.getFullPathName().toRawUTF8(), &sa) != 0 || ::stat (b.getFullPathName().toRawUTF8(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool FileReplace::copyOver (const juce::File& source, const juce::File& target)
{
    const auto targetPath = target.getFullPathName();
    if (targetPath.isEmpty() || ! source.existsAsFile())
        return false;
    if (target.isDirectory() && target.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles) > 0)
        return false;

    const int from = ::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return false;

    auto pattern = target.getParentDirectory().getChildFile ("." + target.getFileName() + ".partXXXXXX").getFullPathName().toStdString();
    const int to = ::mkstemp (pattern.data());
    if (to < 0)
    {
        ::close (from);
        return false;
    }

    struct stat sourceInfo {};
    bool copied = copyBytes (from, to) && ::fstat (from, &sourceInfo) == 0;
    if (copied)
        ::fchmod (to, sourceInfo.st_mode & 0777);
    copied = copied && ::fsync (to) == 0;
    ::close (from);
    copied = ::close (to) == 0 && copied;

    if (copied && target.isDirectory())
        copied = ::rmdir (targetPath.toRawUTF8()) == 0;
    if (! copied || ::rename (pattern.c_str(), targetPath.toRawUTF8()) != 0)
    {
        ::unlink (pattern.c_str());
        return false;
    }

    // The rename itself must survive a crash as well.
    const int folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::fsync (folder);
        ::close (folder);
    }
    return true;
}

namespace
{
juce::Result writeFailure (int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return juce::Result::fail (FileReplace::kDiskFull);
    if (error == EIO)
        return juce::Result::fail (FileReplace::kDiskError);
    return juce::Result::fail (myexceptions::myException::merge (FileReplace::kNotWritten, juce::String::fromUTF8 (std::strerror (error))));
}
} // namespace

juce::Result FileReplace::writeOver (const juce::File& target, const void* data, size_t size, int mode)
{
    const auto targetPath = target.getFullPathName();
    if (targetPath.isEmpty() || target.isDirectory())
        return writeFailure (EISDIR);
    auto pattern = target.getParentDirectory().getChildFile ("." + target.getFileName() + ".partXXXXXX").getFullPathName().toStdString();
    const int fd = ::mkstemp (pattern.data());
    if (fd < 0)
        return writeFailure (errno);
    // A file system may take the bytes into its cache and find no room for them only when they
    // go to the disk: the flush and the close are asked too, before the name is given over.
    int error = 0;
    if (! writeAll (fd, static_cast<const char*> (data), (ssize_t) size) || ::fchmod (fd, (mode_t) (mode & 0777)) != 0
        || ::fsync (fd) != 0)
        error = errno;
    if (::close (fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename (pattern.c_str(), targetPath.toRawUTF8()) != 0)
        error = errno;
    if (error != 0)
    {
        ::unlink (pattern.c_str());
        return writeFailure (error);
    }
    // The rename itself must survive a crash as well.
    const int folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::fsync (folder);
        ::close (folder);
    }
    return juce::Result::ok();
}

bool FileReplace::keepPrivate (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod (fd, 0600) == 0;
    ::close (fd);
    return ok;
}

bool FileReplace::keepFolderPrivate (const juce::File& folder)
{
    return folder.isDirectory() && ::chmod (folder.getFullPathName().toRawUTF8(), 0700) == 0;
}
