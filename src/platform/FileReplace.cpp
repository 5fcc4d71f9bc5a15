/*
 * Puts whole files in place by filling a hidden file beside the target and renaming it there, so
 * the name leads to the old bytes or the new ones. There are two paths: copyOver goes through
 * makeOver, which works by paths and lets a callback fill the file, while writeOver hands a folder
 * descriptor to writeOverIn, which writes a block of memory. writeNewIn needs no rename, since it
 * accepts only a name not yet taken. On both replacing paths the bytes and the mode are flushed
 * before the rename, and the folder after it.
 */
#include "platform/FileReplace.h"

#include "core/MyExceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace
{
// Returns false with errno still set by the failed write, which writeOverIn and writeNewIn turn
// into their message. A size of 0 succeeds without touching `data`.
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
        // A write may take only part: of 65536 bytes with 4096 taken, 61440 remain for the next
        // round.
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
    if (! source.existsAsFile())
        return false;
    const int from = ::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return false;
    const bool copied = makeOver (target, source, [from] (const juce::File& made) {
        const int to = ::open (made.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (to < 0)
            return false;
        const bool written = copyBytes (from, to);
        // The close runs first, so the descriptor goes even after a failed copy, and its own
        // failure counts as well.
        return ::close (to) == 0 && written;
    });
    ::close (from);
    return copied;
}

bool FileReplace::makeOver (const juce::File& target, const juce::File& modeOf, const std::function<bool (const juce::File& made)>& make)
{
    const auto targetPath = target.getFullPathName();
    struct stat modeInfo {};
    if (targetPath.isEmpty() || ::stat (modeOf.getFullPathName().toRawUTF8(), &modeInfo) != 0)
        return false;
    // Hidden entries are not counted here, but the rmdir below refuses a folder that holds any.
    if (target.isDirectory() && target.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles) > 0)
        return false;

    auto pattern = target.getParentDirectory().getChildFile ("." + target.getFileName() + ".partXXXXXX").getFullPathName().toStdString();
    // mkstemp creates the file with mode 0600 and writes its choice over the six X's, so from here
    // on `pattern` is the real path.
    int fd = ::mkstemp (pattern.data());
    if (fd < 0)
        return false;
    ::close (fd);

    bool made = make (juce::File (juce::String::fromUTF8 (pattern.c_str())));
    // Opened only after `make` has let go of the file: a descriptor of it closed while another
    // part of the process held a lock on it would end that lock.
    fd = made ? ::open (pattern.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    // Mode before flush, so that both are on the disk when the name changes hands; 0100644 & 0777
    // keeps 0644.
    made = fd >= 0 && ::fchmod (fd, modeInfo.st_mode & 0777) == 0 && ::fsync (fd) == 0;
    if (fd >= 0)
        made = ::close (fd) == 0 && made;

    // rename cannot put a file over a folder, so the empty one goes first, and only once the new
    // file is complete.
    if (made && target.isDirectory())
        made = ::rmdir (targetPath.toRawUTF8()) == 0;
    if (! made || ::rename (pattern.c_str(), targetPath.toRawUTF8()) != 0)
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
std::function<void (const juce::File&)> landedHook;

// Eight characters nobody could know before, for the new file's name beside the target.
std::string partSuffix()
{
    unsigned int bits = 0;
    if (::getrandom (&bits, sizeof (bits), 0) != (ssize_t) sizeof (bits))
        bits = (unsigned int) ::getpid() ^ (unsigned int) std::time (nullptr);
    char text[9];
    std::snprintf (text, sizeof (text), "%08x", bits);
    return text;
}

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
    // Even an empty folder is refused here, unlike in makeOver.
    if (targetPath.isEmpty() || target.isDirectory())
        return writeFailure (EISDIR);
    // Every step goes through one descriptor of the target's folder, opened once: the new file is
    // made, renamed and on failure removed in that very folder, whatever is renamed meanwhile.
    const int folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return writeFailure (errno);
    auto written = writeOverIn (folder, target.getFileName(), data, size, mode);
    ::close (folder);
    if (written.wasOk())
        landed (target);
    return written;
}

juce::Result FileReplace::writeOverIn (int folder, const juce::String& fileName, const void* data, size_t size, int mode)
{
    // A slash would let openat leave the folder, and AT_FDCWD, itself negative, would mean the
    // current directory.
    if (folder < 0 || fileName.isEmpty() || fileName.containsChar ('/') || fileName == "." || fileName == "..")
        return writeFailure (EINVAL);
    const auto name = fileName.toStdString();
    std::string part;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt)
    {
        part = "." + name + ".part" + partSuffix();
        fd = ::openat (folder, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a taken name is worth another suffix; after 100 of them errno still holds EEXIST
        // for the message below.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return writeFailure (errno);
    // A file system may take the bytes into its cache and find no room for them only when they
    // go to the disk: the flush and the close are asked too, before the name is given over.
    int error = 0;
    // The first failing step skips the rest and leaves its errno. The mode comes after the bytes,
    // so the file stays 0600 while it is being filled.
    if (! writeAll (fd, static_cast<const char*> (data), (ssize_t) size) || ::fchmod (fd, (mode_t) (mode & 0777)) != 0
        || ::fsync (fd) != 0)
        error = errno;
    // A failed close is recorded only when nothing failed earlier: after ENOSPC from the write,
    // the message stays kDiskFull.
    if (::close (fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::renameat (folder, part.c_str(), folder, name.c_str()) != 0)
        error = errno;
    if (error != 0)
    {
        ::unlinkat (folder, part.c_str(), 0);
        return writeFailure (error);
    }
    // The rename itself must survive a crash as well.
    ::fsync (folder);
    // By now the target is replaced, so the folder's flush has no say in the answer.
    return juce::Result::ok();
}

juce::Result FileReplace::writeNewIn (int folder, const juce::String& name, const void* data, size_t size)
{
    if (folder < 0 || name.isEmpty() || name.containsChar ('/') || name == "." || name == "..")
        return writeFailure (EINVAL);
    const auto bytes = name.toStdString();
    // O_EXCL fails with EEXIST on a taken name, so the cleanup below is reached only for a file
    // made here.
    const int fd = ::openat (folder, bytes.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return writeFailure (errno);
    int error = 0;
    if (! writeAll (fd, static_cast<const char*> (data), (ssize_t) size) || ::fsync (fd) != 0)
        error = errno;
    if (::close (fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
    {
        ::unlinkat (folder, bytes.c_str(), 0);
        return writeFailure (error);
    }
    return juce::Result::ok();
}

bool FileReplace::keepPrivate (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;
    // Without O_TRUNC, existing content stays. The 0600 here applies only to a file being created,
    // hence the fchmod for one already there.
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

void FileReplace::setLandedHook (std::function<void (const juce::File&)> hook) { landedHook = std::move (hook); }

void FileReplace::landed (const juce::File& file)
{
    // Calling an empty std::function would throw.
    if (landedHook)
        landedHook (file);
}
