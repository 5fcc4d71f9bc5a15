#include "platform/FileOpener.h"

#include <juce_events/juce_events.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace
{
constexpr int kAnswerWaitMs = 3000;
// Waited for beside the program: a desktop may take seconds to find that no program takes a file,
// and a viewer that runs in the foreground keeps the opener alive for as long as it is open.
constexpr int kAnswerWaitBesideMs = 30000;
constexpr int kPollMs = 20;

/** Waits up to `waitMs` for the opener's answer; a viewer still running then counts as opened, and
    the opener is reaped later so it leaves no zombie behind. */
bool answerOf (pid_t pid, int waitMs)
{
    for (int waited = 0; waited < waitMs; waited += kPollMs)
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

/** Starts xdg-open for the file in a session of its own, so a viewer that stays in the foreground
    cannot block the program; 0 when it could not be started. */
pid_t startDesktopOpener (const juce::File& file)
{
    const std::string path = file.getFullPathName().toStdString();
    const char* argv[] = { "xdg-open", path.c_str(), nullptr };
    posix_spawnattr_t attr;
    posix_spawnattr_init (&attr);
    posix_spawnattr_setflags (&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int rc = posix_spawnp (&pid, "xdg-open", nullptr, &attr, const_cast<char**> (argv), environ);
    posix_spawnattr_destroy (&attr);
    return rc == 0 ? pid : 0;
}

// The desktop's opener: the base class's blocking question, and one that leaves the program free
// while the desktop decides.
class DesktopOpener : public FileOpener
{
public:
    bool openWithoutWaiting (const juce::File& file, std::function<void (bool)> answered) override
    {
        const pid_t pid = startDesktopOpener (file);
        if (pid == 0)
            return false;
        // The answer is awaited on a thread of its own and carried to the message thread.
        std::thread ([pid, answered = std::move (answered)]
        {
            const bool opened = answerOf (pid, kAnswerWaitBesideMs);
            if (answered)
                juce::MessageManager::callAsync ([answered, opened] { answered (opened); });
        }).detach();
        return true;
    }
};

DesktopOpener desktopOpener;
FileOpener* current = nullptr;
} // namespace

bool FileOpener::open (const juce::File& file)
{
    const pid_t pid = startDesktopOpener (file);
    if (pid == 0)
        return false;
    // xdg-open answers within moments whether a program took the file (exit 0) or none could
    // (non-zero); a viewer it runs in the foreground keeps it alive, which after a short wait
    // counts as opened.
    return answerOf (pid, kAnswerWaitMs);
}

bool FileOpener::openWithoutWaiting (const juce::File& file, std::function<void (bool)> answered)
{
    const bool opened = open (file);
    if (answered)
        answered (opened);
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
