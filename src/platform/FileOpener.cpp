#include "platform/FileOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace
{
constexpr int kAnswerWaitMs = 3000;
constexpr int kPollMs = 20;
FileOpener desktopOpener;
FileOpener* current = nullptr;
} // namespace

bool FileOpener::open (const juce::File& file)
{
    // xdg-open returns at once for most viewers; it is started detached so a viewer that stays in
    // the foreground cannot block the program.
    const std::string path = file.getFullPathName().toStdString();
    const char* argv[] = { "xdg-open", path.c_str(), nullptr };
    posix_spawnattr_t attr;
    posix_spawnattr_init (&attr);
    posix_spawnattr_setflags (&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int rc = posix_spawnp (&pid, "xdg-open", nullptr, &attr, const_cast<char**> (argv), environ);
    posix_spawnattr_destroy (&attr);
    if (rc != 0)
        return false;
    // xdg-open answers within moments whether a program took the file (exit 0) or none could
    // (non-zero). A viewer it runs in the foreground keeps it alive: after a short wait that counts
    // as opened, and a thread reaps it later, so it leaves no zombie behind.
    for (int waited = 0; waited < kAnswerWaitMs; waited += kPollMs)
    {
        int status = 0;
        const pid_t done = waitpid (pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED (status) && WEXITSTATUS (status) == 0;
        if (done < 0)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (kPollMs));
    }
    std::thread ([pid] { int status = 0; waitpid (pid, &status, 0); }).detach();
    return true;
}

FileOpener& FileOpener::get()
{
    return current != nullptr ? *current : desktopOpener;
}

void FileOpener::set (FileOpener* replacement)
{
    current = replacement;
}
