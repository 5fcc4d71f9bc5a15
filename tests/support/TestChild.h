#pragma once
// This test program run again as a child that runs one disabled test, killed where the parent
// chooses: the child marks each step on its standard output ("@" at the start of a line), the
// parent counts the marks and kills it after so many, as a power cut or a crash would.
#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vtest
{
/** In the child: a mark for every log line (every statement, transaction end and exchange step
    logs), written unbuffered, so that the parent knows how far the child has come. */
class LogMarks : public juce::Logger
{
public:
    LogMarks() { juce::Logger::setCurrentLogger (this); }
    ~LogMarks() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String&) override { [[maybe_unused]] auto n = ::write (1, "@\n", 2); }
};

/** The child running `test` (its full name, "Suite.DISABLED_Name") with the environment as it is
    now, which names what the child works on. With `quiet` its output is dropped and no mark can
    be counted: it is only waited for. What it says on its error output is kept for a parent that
    finds it did not end well (`lastWords`). Killed when this goes. */
class TestChild
{
public:
    explicit TestChild (const juce::String& test, bool quiet = false)
    {
        const auto filter = "--gtest_filter=" + test;
        int fds[2];
        if (pipe (fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        if (quiet)
            posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        else
            posix_spawn_file_actions_adddup2 (&actions, fds[1], 1);
        posix_spawn_file_actions_addclose (&actions, fds[0]);
        posix_spawn_file_actions_addopen (&actions, 2, said.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        const char* argv[] = { self.toRawUTF8(), "--gtest_also_run_disabled_tests", filter.toRawUTF8(), nullptr };
        if (posix_spawn (&pid, argv[0], &actions, nullptr, const_cast<char**> (argv), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        close (fds[1]);
        output = fds[0];
    }

    ~TestChild()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
        if (output >= 0)
            close (output);
        said.deleteFile();
    }

    TestChild (const TestChild&) = delete;
    TestChild& operator= (const TestChild&) = delete;

    bool started() const { return pid > 0 && output >= 0; }

    /** Reads until `marks` marks came, then kills the child: true. When the child ended by itself
        first: true only when it did not end well (its work was cut off all the same), with the
        number of marks it made in `seen`. */
    bool killAfter (int marks, int* seen = nullptr)
    {
        int count = 0;
        char buffer[256];
        bool atLineStart = true;
        for (;;)
        {
            const auto n = ::read (output, buffer, sizeof (buffer));
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n; ++i)
            {
                if (atLineStart && buffer[i] == '@' && ++count >= marks)
                {
                    ::kill (pid, SIGKILL);
                    waitpid (pid, nullptr, 0);
                    pid = -1;
                    return true;
                }
                atLineStart = buffer[i] == '\n';
            }
        }
        if (seen != nullptr)
            *seen = count;
        return ! wait();
    }

    /** Waits for the child's end; true when it ended well. */
    bool wait()
    {
        int status = 0;
        waitpid (pid, &status, 0);
        pid = -1;
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    /** The end of what the child wrote on its error output (a failed expectation, a sanitizer's
        report), for the message of a parent's failed expectation. */
    juce::String lastWords() const
    {
        auto lines = juce::StringArray::fromLines (said.loadFileAsString());
        lines.removeRange (0, lines.size() - 40);
        return "\n-- the child said:\n" + lines.joinIntoString ("\n");
    }

private:
    juce::File said = juce::File::createTempFile (".child-said");
    pid_t pid = -1;
    int output = -1;
};
} // namespace vtest
