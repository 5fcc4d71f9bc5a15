// The display numbers the tests' X servers take: never one that another holder has, in this
// process or another, nor one some X server already listens on.
#include "support/HeldDisplay.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <memory>
#include <set>
#include <sys/socket.h>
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
