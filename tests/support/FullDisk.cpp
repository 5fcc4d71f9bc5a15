#include "support/FullDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace vtest
{
FullDisk::FullDisk (const juce::File& place) : folder (place)
{
    folder.createDirectory();
}

juce::String FullDisk::run (const std::function<void()>& body) const
{
    juce::String whyNot;
    // The namespace is the thread's own: the rest of the test program keeps the machine's view.
    std::thread thread ([&] {
        if (::unshare (CLONE_NEWNS) != 0)
        {
            whyNot = "cannot make a mount namespace: " + juce::String (std::strerror (errno));
            return;
        }
        const auto path = folder.getFullPathName();
        if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount ("vindoro-full", path.toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
        {
            whyNot = "cannot mount a small file system on " + path + ": " + juce::String (std::strerror (errno));
            return;
        }
        // Filled to its last byte: from now on no write of data finds room.
        const auto filler = folder.getChildFile (".filler").getFullPathName();
        const int fd = ::open (filler.toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        char block[4096] = {};
        while (fd >= 0 && ::write (fd, block, sizeof (block)) > 0) {}
        while (fd >= 0 && ::write (fd, block, 1) > 0) {}
        if (fd >= 0)
            ::close (fd);
        body();
        ::umount2 (path.toRawUTF8(), MNT_DETACH);
    });
    thread.join();
    return whyNot;
}
} // namespace vtest
