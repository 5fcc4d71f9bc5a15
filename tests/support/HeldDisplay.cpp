/*
 * Claims a display number by locking that number's file, then checking that no server accepts a
 * connection on either of its sockets. The open descriptor is the claim. It lasts until every
 * inherited copy is closed too.
 */
#include "support/HeldDisplay.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vtest
{
namespace
{
bool answers (const char* path, bool abstract)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const size_t length = std::strlen (path);
    std::memcpy (address.sun_path + (abstract ? 1 : 0), path, length);
    // Leaves out the closing NUL, because every byte counted becomes part of an abstract name.
    const auto size = (socklen_t) (offsetof (sockaddr_un, sun_path) + length + (abstract ? 1 : 0));
    const bool connected = ::connect (fd, reinterpret_cast<sockaddr*> (&address), size) == 0;
    ::close (fd);
    return connected;
}
} // namespace

bool HeldDisplay::isListenedOn (int number)
{
    char path[64];
    std::snprintf (path, sizeof (path), "/tmp/.X11-unix/X%d", number);
    return answers (path, false) || answers (path, true);
}

HeldDisplay::HeldDisplay()
{
    // Begun at a number of the process's own, so that tests starting at once do not all wait in
    // line for the first free lock.
    const int start = (int) (::getpid() % kCount);
    for (int i = 0; i < kCount && held < 0; ++i)
    {
        // Wraps within the range: with start 999, i = 1 gives 600 + 1000 % 1000 = 600.
        const int number = kFirst + (start + i) % kCount;
        char path[64];
        std::snprintf (path, sizeof (path), kLockPattern, number);
        const int fd = ::open (path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            continue;
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0 && ! isListenedOn (number))
        {
            held = number;
            lock = fd;
        }
        else
            ::close (fd);
    }
}

HeldDisplay::~HeldDisplay()
{
    // The lock file stays: with it removed, two holders could lock different files under one name.
    if (lock >= 0)
        ::close (lock);
}

void HeldDisplay::keepAcrossExec() const
{
    // Descriptor flags are per process, so clearing them in the forked child leaves the parent's
    // unchanged.
    if (lock >= 0)
        ::fcntl (lock, F_SETFD, 0);
}
} // namespace vtest
