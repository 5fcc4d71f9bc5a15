// The display numbers the tests' X servers take: never one that another holder has, in this
// process or another, nor one some X server already listens on.
#include "support/HeldDisplay.h"
#include "support/OwnScreen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <memory>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using vtest::HeldDisplay;

TEST (HeldDisplay, HoldersHereAndInAnotherProcessNeverShareANumber)
{
    std::vector<std::unique_ptr<HeldDisplay>> held;
    std::set<int> numbers;
    for (int i = 0; i < 12; ++i)
    {
        held.push_back (std::make_unique<HeldDisplay>());
        ASSERT_GE (held.back()->number(), HeldDisplay::kFirst);
        EXPECT_TRUE (numbers.insert (held.back()->number()).second) << "taken twice: " << held.back()->number();
    }

    // Another process takes one while these are held, and tells which.
    int answer[2];
    ASSERT_EQ (::pipe (answer), 0);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close (answer[0]);
        const HeldDisplay own;
        const int number = own.number();
        [[maybe_unused]] auto written = ::write (answer[1], &number, sizeof (number));
        ::_exit (0);
    }
    ::close (answer[1]);
    int theirs = -1;
    ASSERT_EQ (::read (answer[0], &theirs, sizeof (theirs)), (ssize_t) sizeof (theirs));
    ::close (answer[0]);
    ::waitpid (child, nullptr, 0);
    EXPECT_GE (theirs, HeldDisplay::kFirst);
    EXPECT_EQ (numbers.count (theirs), 0u) << theirs << " was held here";
}

// A server that took a number without its lock (another program's, or one left from a run that was
// killed) keeps it: the number is passed over while it listens.
TEST (HeldDisplay, ANumberAServerListensOnIsPassedOver)
{
    // The abstract socket an X server listens on beside its file, on the number a holder of this
    // process takes first, which is let go once the socket listens.
    const int server = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE (server, 0);
    int taken = -1;
    {
        const HeldDisplay earlier;
        taken = earlier.number();
        ASSERT_GE (taken, HeldDisplay::kFirst);
        ASSERT_FALSE (HeldDisplay::isListenedOn (taken));
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = "/tmp/.X11-unix/X" + std::to_string (taken);
        std::memcpy (address.sun_path + 1, path.c_str(), path.size());
        ASSERT_EQ (::bind (server, reinterpret_cast<sockaddr*> (&address), (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + path.size())), 0)
            << std::strerror (errno);
        ASSERT_EQ (::listen (server, 1), 0);
    }
    EXPECT_TRUE (HeldDisplay::isListenedOn (taken));
    const HeldDisplay later;
    EXPECT_GE (later.number(), HeldDisplay::kFirst);
    EXPECT_NE (later.number(), taken);
    ::close (server);
}

namespace
{
/** Another machine's X server as a container sharing the socket folder sees it: it listens on
    the socket file of its number alone (its abstract socket and its lock file are in a namespace
    and folder of its own), so an X server left to find a number itself takes that number and
    replaces the file. Kept while the test lives; `keepsItsSocket` tells whether the file is still
    this one's and a client reaching for the number reaches it. */
class ForeignServer
{
public:
    explicit ForeignServer (int displayNumber) : number (displayNumber), path ("/tmp/.X11-unix/X" + std::to_string (displayNumber))
    {
        ::mkdir ("/tmp/.X11-unix", 01777);
        socket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy (address.sun_path, path.c_str(), path.size());
        struct stat info {};
        listening = socket >= 0 && ::bind (socket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
                    && ::listen (socket, 4) == 0 && ::stat (path.c_str(), &info) == 0;
        inode = info.st_ino;
    }

    ~ForeignServer()
    {
        if (listening && ownFile())
            ::unlink (path.c_str());
        if (socket >= 0)
            ::close (socket);
    }

    bool isListening() const { return listening; }

    bool keepsItsSocket() const
    {
        if (! ownFile())
            return false;
        const int client = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy (address.sun_path, path.c_str(), path.size());
        const bool connected = ::connect (client, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
        const int accepted = connected ? ::accept4 (socket, nullptr, nullptr, SOCK_CLOEXEC) : -1;
        if (accepted >= 0)
            ::close (accepted);
        ::close (client);
        return accepted >= 0;
    }

    const int number;

private:
    bool ownFile() const
    {
        struct stat info {};
        return ::stat (path.c_str(), &info) == 0 && info.st_ino == inode;
    }

    std::string path;
    int socket = -1;
    ino_t inode = 0;
    bool listening = false;
};

/** The number an X server that finds its own number takes: the lowest with no server's lock file
    and no socket of either kind. */
int lowestUnclaimedNumber()
{
    for (int number = 0;; ++number)
    {
        const auto lock = "/tmp/.X" + std::to_string (number) + "-lock", file = "/tmp/.X11-unix/X" + std::to_string (number);
        if (::access (lock.c_str(), F_OK) != 0 && ::access (file.c_str(), F_OK) != 0 && ! HeldDisplay::isListenedOn (number))
            return number;
    }
}

/** The number a holder of this process would take now. */
int nextHeldNumber()
{
    const HeldDisplay probe;
    return probe.number();
}

/** A foreign server on the number a holder of this process would take now, put there while the
    number is held, so that no server of another test takes it meanwhile. */
std::unique_ptr<ForeignServer> onTheNextHeldNumber()
{
    const HeldDisplay held;
    return std::make_unique<ForeignServer> (held.number());
}

/** Runs `command` with bash, without the display the test itself runs on; its standard output. */
juce::String runWithBash (const juce::String& command)
{
    juce::ChildProcess shell;
    if (! shell.start (juce::StringArray { "env", "-u", "DISPLAY", "-u", "CTEST_RESOURCE_GROUP_0_DISPLAY", "bash", "-c", command },
                       juce::ChildProcess::wantStdOut))
        return "<bash did not start>";
    const auto said = shell.readAllProcessOutput();
    shell.waitForProcessToFinish (-1);
    return said;
}
} // namespace

// Servers of other machines listen on the number an X server finding its own would take and on
// the number the tests' next one is held for: the tests' own screen starts on neither, and both
// keep their sockets while it runs and after it ended.
TEST (HeldDisplay, AScreenOfTheTestsNeverTakesTheNumberOfAServerListeningOnItsFileAlone)
{
    const ForeignServer lowest (lowestUnclaimedNumber());
    const auto nextHeld = onTheNextHeldNumber();
    const auto& held = *nextHeld;
    ASSERT_TRUE (lowest.isListening() && held.isListening()) << std::strerror (errno);
    {
        const wtest::OwnScreen screen (640, 480);
        ASSERT_TRUE (screen.name.isNotEmpty()) << "the screen did not start";
        EXPECT_NE (screen.name, ":" + juce::String (lowest.number));
        EXPECT_NE (screen.name, ":" + juce::String (held.number));
        EXPECT_TRUE (lowest.keepsItsSocket()) << "the screen on " << screen.name << " took display :" << lowest.number;
        EXPECT_TRUE (held.keepsItsSocket()) << "the screen on " << screen.name << " took display :" << held.number;
    }
    EXPECT_TRUE (lowest.keepsItsSocket()) << "display :" << lowest.number << " lost its socket as the screen ended";
    EXPECT_TRUE (held.keepsItsSocket()) << "display :" << held.number << " lost its socket as the screen ended";
}

// The same of the scripts' servers: a test run without a display gets a server of its own on a
// number no other server listens on, and a number listened on is never taken, whatever range the
// script is given.
TEST (HeldDisplay, TheScriptsServersNeverTakeTheNumberOfAServerListeningOnItsFileAlone)
{
    const auto source = juce::File (VINDORO_SOURCE_DIR);
    const ForeignServer lowest (lowestUnclaimedNumber());
    ASSERT_TRUE (lowest.isListening()) << std::strerror (errno);
    const auto display = runWithBash ("'" + source.getChildFile ("tests/run-with-own-display.sh").getFullPathName() + "' bash -c 'echo \"$DISPLAY\"'").trim();
    EXPECT_TRUE (display.startsWith (":")) << display;
    EXPECT_NE (display, ":" + juce::String (lowest.number));
    EXPECT_TRUE (lowest.keepsItsSocket()) << "the script's server on " << display << " took display :" << lowest.number;

    // Given only the listened number, the script starts no server; given a free one beside it, it starts there.
    const auto nextHeld = onTheNextHeldNumber();
    const auto& held = *nextHeld;
    ASSERT_TRUE (held.isListening()) << std::strerror (errno);
    const int free = nextHeldNumber();
    const auto startOn = [&] (int number) {
        return runWithBash ("source '" + source.getChildFile ("scripts/displays.sh").getFullPathName() + "'; VINDORO_DISPLAY_FIRST="
                            + juce::String (number) + "; VINDORO_DISPLAY_COUNT=1; f=$(mktemp); "
                            "if vindoro_xvfb_held \"$f\" /dev/null -nolisten tcp; then echo \":$(head -n 1 \"$f\")\"; kill $VINDORO_XVFB_PID; "
                            "wait $VINDORO_XVFB_PID; else echo none; fi; rm -f \"$f\"")
            .trim();
    };
    EXPECT_EQ (startOn (held.number), "none");
    EXPECT_TRUE (held.keepsItsSocket());
    EXPECT_EQ (startOn (free), ":" + juce::String (free));
}
