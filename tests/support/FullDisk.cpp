#include "support/FullDisk.h"

#include <cerrno>
#include <chrono>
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

juce::String FullDisk::mountAndFill (const std::function<void()>& beforeFilling) const
{
    if (::unshare (CLONE_NEWNS) != 0)
        return "cannot make a mount namespace: " + juce::String (std::strerror (errno));
    const auto path = folder.getFullPathName();
    if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount ("vindoro-full", path.toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") != 0)
        return "cannot mount a small file system on " + path + ": " + juce::String (std::strerror (errno));
    if (beforeFilling)
        beforeFilling();
    // Filled to its last byte: from now on no write of data finds room.
    const auto filler = folder.getChildFile (".filler").getFullPathName();
    const int fd = ::open (filler.toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    char block[4096] = {};
    while (fd >= 0 && ::write (fd, block, sizeof (block)) > 0) {}
    while (fd >= 0 && ::write (fd, block, 1) > 0) {}
    if (fd >= 0)
        ::close (fd);
    return {};
}

juce::String FullDisk::run (const std::function<void()>& body, const std::function<void()>& beforeFilling) const
{
    juce::String whyNot;
    // The namespace is the thread's own: the rest of the test program keeps the machine's view.
    std::thread thread ([&] {
        whyNot = mountAndFill (beforeFilling);
        if (whyNot.isNotEmpty())
            return;
        body();
        ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    });
    thread.join();
    return whyNot;
}

juce::String FullDisk::runHere (const std::function<void()>& body, const std::function<void()>& beforeFilling) const
{
    const int machines = ::open ("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (machines < 0)
        return "cannot keep the way back to the machine's mounts: " + juce::String (std::strerror (errno));
    auto whyNot = mountAndFill (beforeFilling);
    if (whyNot.isEmpty())
    {
        body();
        ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }
    // A thread that shared this namespace may still be on its way out after it was joined: the
    // way back opens once it has gone.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (::setns (machines, CLONE_NEWNS) != 0 && whyNot.isEmpty())
        if (errno != EINVAL || std::chrono::steady_clock::now() > giveUp)
            whyNot = "cannot go back to the machine's mounts: " + juce::String (std::strerror (errno));
        else
            std::this_thread::yield();
    ::close (machines);
    return whyNot;
}
} // namespace vtest
