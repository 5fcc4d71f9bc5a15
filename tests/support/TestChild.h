#pragma once
// This test program run again as a child that runs one disabled test, killed where the parent
// chooses: the child marks each step on its standard output ("@" at the start of a line), the
// parent counts the marks and kills it after so many, as a power cut or a crash would.
//
// Starting the sanitizer build is most of a short child's life (a second and more: the loader,
// the sanitizers registering a million globals, the static initialisers). A child whose work is
// registered (`ChildWork`) is therefore forked from a copy of this program that was started once
// for the parent and then did nothing else (`ChildServer`): every such child begins as a fresh
// start of the program would, with none of another child's or the parent's state (nor any file the
// parent holds open but the ones it hands over), and is killed and reaped as a spawned one is.
// Where that copy cannot serve, the child is spawned.
#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace vtest
{
/** This test program's own file, as the system knows it: the framework's name for it is resolved
    against the working folder as it is when asked, and a test that moved into a folder of its own
    (a relative start, as "build/vindoro_tests") would name a file that is not there. */
inline juce::String thisProgram()
{
    return juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName();
}

/** In the child: a mark for every log line (every statement, transaction end and exchange step
    logs), written unbuffered, so that the parent knows how far the child has come. */
class LogMarks : public juce::Logger
{
public:
    LogMarks() { juce::Logger::setCurrentLogger (this); }
    ~LogMarks() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String&) override { [[maybe_unused]] auto n = ::write (1, "@\n", 2); }
};

/** The works a forked child can do, by the full name of the disabled test that does the same. */
inline std::map<std::string, void (*)()>& childWorks()
{
    static std::map<std::string, void (*)()> works;
    return works;
}

/** Registers `work` as what the disabled test `test` does, so that its child can be forked. */
struct ChildWork
{
    ChildWork (const char* test, void (*work)()) { childWorks()[test] = work; }
};

/** The parent's end of the started copy of this program that forks the children: asked over a
    socket, it forks a child with the parent's environment and the given standard input, output
    and error, answers its process id, kills a child it was asked to kill while that child still
    stands, and tells when a child ended and how. */
class ChildServer
{
public:
    /** The one of this process, started on first use; null when it could not start. */
    static ChildServer* get();
    /** A copy started now, with the environment as it is now; null when it could not start. */
    static std::unique_ptr<ChildServer> launch();

    /** A forked child doing the work registered for `test`, or -1. Its standard input is `in`
        (or the server's, with -1). */
    pid_t start (const std::string& test, int out, int err, int in = -1);
    /** Asks for the child as `start` does without waiting for its fork: the number of the request,
        whose child `started` tells, or -1 when it could not be asked. The files handed over may be
        closed at once. */
    long long request (const std::string& test, int out, int err, int in = -1);
    /** The child of the request `ticket` once it was forked, or -1. */
    pid_t started (long long ticket);
    /** The children the server has forked and not yet reaped, as the system counts them. */
    std::vector<pid_t> children() const;
    /** True in a child forked by a server: a child of the test, not the test. */
    static bool inChild();
    /** Kills the child `pid` unless it has ended already: the server, its parent, knows which,
        where a pid of one that ended may since name another process. */
    void kill (pid_t pid);
    /** Waits until the child `pid` has ended; its status as waitpid gives it. */
    int wait (pid_t pid);

    ~ChildServer();

private:
    bool read (char& kind, pid_t& pid, int& status);
    /** Reads one answer and keeps it: false when the server is gone. */
    bool readAnswer();
    int socket = -1;
    pid_t server = -1;
    std::map<pid_t, int> ended;
    // The requests are answered in the order they were made: the number of each, and the children
    // of those answered whose starter has not taken them yet.
    long long asked = 0, answered = 0;
    std::map<long long, pid_t> forked;
};

/** The child running `test` (its full name, "Suite.DISABLED_Name") with the environment as it is
    now, which names what the child works on. With `quiet` its output is dropped and no mark can
    be counted: it is only waited for. `input`, when given, is its standard input (a pipe or a
    socket the parent talks to it through). What it says on its error output is kept for a parent
    that finds it did not end well (`lastWords`). Killed when this goes. */
class TestChild
{
public:
    explicit TestChild (const juce::String& test, bool quiet = false, int input = -1)
        : TestChild (test, quiet, input, childWorks().count (test.toStdString()) > 0 ? ChildServer::get() : nullptr)
    {
    }

    /** Forked by `forks` (not null, the work registered), or spawned when it cannot. With
        `awaitFork` false the fork is only asked for (never spawned): the child is known once
        something is asked of it, and this process meanwhile goes on with its own work. */
    TestChild (const juce::String& test, bool quiet, int input, ChildServer* forks, bool awaitFork = true)
    {
        int fds[2];
        if (pipe2 (fds, O_CLOEXEC) != 0)
            return;
        if (forks != nullptr)
        {
            const int out = quiet ? ::open ("/dev/null", O_WRONLY | O_CLOEXEC) : fds[1];
            const int err = ::open (said.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out >= 0 && err >= 0 && ! awaitFork)
                ticket = forks->request (test.toStdString(), out, err, input);
            else
                pid = out >= 0 && err >= 0 ? forks->start (test.toStdString(), out, err, input) : -1;
            server = pid > 0 || ticket >= 0 ? forks : nullptr;
            if (quiet && out >= 0)
                close (out);
            if (err >= 0)
                close (err);
        }
        if (pid <= 0 && ticket < 0 && awaitFork)
            spawn (test, quiet, fds[1], input);
        close (fds[1]);
        output = fds[0];
    }

    ~TestChild()
    {
        if (forked() > 0)
        {
            kill();
            reap();
        }
        if (output >= 0)
            close (output);
        said.deleteFile();
    }

    TestChild (const TestChild&) = delete;
    TestChild& operator= (const TestChild&) = delete;

    bool started() { return forked() > 0 && output >= 0; }

    /** The child's process id (once forked), or -1. */
    pid_t processId() { return forked(); }

    /** Reads until `marks` marks came, then kills the child: true. When the child ended by itself
        first: true only when it did not end well (its work was cut off all the same), with the
        number of marks it made in `seen`. */
    bool killAfter (int marks, int* seen = nullptr)
    {
        if (! awaitMarks (marks, seen))
            return ! wait();
        kill();
        reap();
        return true;
    }

    /** Reads until `marks` more marks came: true, the child left running. False when it ended
        first, with the number of marks it made in `seen`. */
    bool awaitMarks (int marks, int* seen = nullptr)
    {
        int count = unclaimed;
        unclaimed = 0;
        char buffer[256];
        while (count < marks)
        {
            const auto n = ::read (output, buffer, sizeof (buffer));
            if (n <= 0)
            {
                if (seen != nullptr)
                    *seen = count;
                return false;
            }
            for (ssize_t i = 0; i < n; ++i)
            {
                if (atLineStart && buffer[i] == '@')
                    ++count;
                atLineStart = buffer[i] == '\n';
            }
        }
        // Marks read with the last one awaited count for the next wait.
        unclaimed = count - marks;
        return true;
    }

    /** Kills the child now, wherever it is (unless it ended already): its status as waitpid gives it. */
    int killNow()
    {
        kill();
        return reap();
    }

    /** Waits for the child's end; true when it ended well. */
    bool wait()
    {
        const int status = endStatus();
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    /** Waits for the child's end: its status as waitpid gives it (a signal that ended it). */
    int endStatus() { return reap(); }

    /** The end of what the child wrote on its error output (a failed expectation, a sanitizer's
        report), for the message of a parent's failed expectation. */
    juce::String lastWords() const
    {
        auto lines = juce::StringArray::fromLines (said.loadFileAsString());
        lines.removeRange (0, lines.size() - 40);
        return "\n-- the child said:\n" + lines.joinIntoString ("\n");
    }

private:
    /** The child's pid, once its asked-for fork is answered. */
    pid_t forked()
    {
        if (ticket >= 0)
        {
            pid = server->started (ticket);
            ticket = -1;
        }
        return pid;
    }

    void spawn (const juce::String& test, bool quiet, int out, int in)
    {
        const auto filter = "--gtest_filter=" + test;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        if (in >= 0)
            posix_spawn_file_actions_adddup2 (&actions, in, 0);
        if (quiet)
            posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        else
            posix_spawn_file_actions_adddup2 (&actions, out, 1);
        posix_spawn_file_actions_addopen (&actions, 2, said.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Nothing else the parent holds open (a server's sockets among them) goes with it.
        posix_spawn_file_actions_addclosefrom_np (&actions, 3);
        const auto self = thisProgram();
        const char* argv[] = { self.toRawUTF8(), "--gtest_also_run_disabled_tests", filter.toRawUTF8(), nullptr };
        if (posix_spawn (&pid, argv[0], &actions, nullptr, const_cast<char**> (argv), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }

    /** A forked child through its server, which knows whether it still stands; a spawned one is
        this process's own child, whose pid stays its own until it is reaped. */
    void kill()
    {
        if (forked() <= 0)
            return;
        if (server != nullptr)
            server->kill (pid);
        else
            ::kill (pid, SIGKILL);
    }

    /** Waits until the child is gone (so that what it left can be looked at): its status. */
    int reap()
    {
        int status = 0;
        if (forked() <= 0)
            return -1; // never started: it did not end well

        if (server != nullptr)
            status = server->wait (pid);
        else
            waitpid (pid, &status, 0);
        pid = -1;
        return status;
    }

    juce::File said = juce::File::createTempFile (".child-said");
    ChildServer* server = nullptr;
    pid_t pid = -1;
    long long ticket = -1; // the request of a fork not yet answered
    int output = -1;
    // What was read of the child's output and not yet waited for.
    bool atLineStart = true;
    int unclaimed = 0;
};

/** What a run of this test program doing only `test` (a disabled test, started as a program is)
    leaves behind: every process of it still standing once it ended, or, with `killedAtMark`, once
    it was killed at that mark of its. What has ended is reaped and not counted; only what is known
    to end by itself is waited for (within half a minute): the framework's question to the
    desktop's settings tool that it stopped waiting for, and the killed program's copy that forks
    its children, which ends as it finds the program gone. Anything else is named at once, one
    line for each, as is a program that did not end well; empty when nothing was left. The
    program runs under a child of its own that takes in all it leaves (a subreaper), so nothing
    else of this process counts. */
std::string leftBehindBy (const juce::String& test, int killedAtMark = 0);
} // namespace vtest
