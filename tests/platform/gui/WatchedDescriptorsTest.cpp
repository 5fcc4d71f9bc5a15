// The quit signals and the keyboard holder's word from the X server beside a nested message loop
// (a question in a modal box, a wait for a worker) run from a callback the message loop called,
// as the quit request itself asks about a document being corrected. The framework's loop keeps
// the callbacks of the descriptors ready in one list of its own and calls them one after another:
// a nested turn empties and refills that list, and moves it when more are ready at once than it
// ever held, so that the outer turn goes on through freed memory. The framework's own two never
// move it once both were ready together; what the program watches must leave that list alone.
// A copy forked from the program, which has neither's thread, leaves both to the program.
#include "platform/QuitSignals.h"
#include "platform/gui/KeyboardHolder.h"
#include "support/TestChild.h"
#include "support/WidgetTestSupport.h"
#include "support/XInput.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kNestedLoopChild = "WatchedDescriptorsChild.DISABLED_NestedLoopWithMoreReadyThanEverBefore";
constexpr int kRevertToParent = 2;

/** The descriptors the framework's loop watches now, in its order. */
std::vector<int> watchedByTheFramework()
{
    auto fds = juce::LinuxEventLoopInternal::getRegisteredFds();
    std::sort (fds.begin(), fds.end());
    return fds;
}

/** Waits until each of `fds` has something to read, or a while has passed: true when all have. */
bool allReady (const std::vector<int>& fds)
{
    std::vector<pollfd> polled;
    for (int fd : fds)
        polled.push_back ({ fd, POLLIN, 0 });
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    // Each is looked at until it is ready: nothing reads them meanwhile, so it stays ready.
    while (! polled.empty() && juce::Time::getMillisecondCounter() < end)
    {
        if (::poll (polled.data(), (nfds_t) polled.size(), 50) < 0)
            return false;
        std::erase_if (polled, [] (const pollfd& p) { return p.revents != 0; });
    }
    return polled.empty();
}

/** Leaves the keyboard to the screen as a whole, as the window that held it going does. */
void dropTheKeyboard (::Window to)
{
    auto* display = wtest::xInputDisplay();
    XSetInputFocus (display, to, kRevertToParent, wtest::kXCurrentTime);
    XSync (display, wtest::kXFalse);
}

/** In a child of its own (the framework's list empty, as after a start): the quit signals routed
    and the keyboard's word watched as start-up and the keyboard's return do, a message and a quit
    request ready together. Whichever of the two the loop calls first makes one more ready than
    ever before (another quit request, the keyboard left to nobody, another message) and turns
    the loop inside, as a modal box does; the loop then calls the other. The quit request (one
    for the signals that came before the loop read them) and the keyboard's word both come. */
void nestedLoopWithMoreReadyThanEverBefore()
{
    auto* display = wtest::xInputDisplay();
    ASSERT_NE (display, nullptr) << "no X server";
    const auto root = DefaultRootWindow (display);
    dropTheKeyboard (wtest::kXNone);
    const auto frameworksOwn = watchedByTheFramework();

    int quits = 0;
    int leftToNobody = 0;
    bool nestedRan = false;
    bool innerMessage = false;
    auto firstCalled = [&]
    {
        if (std::exchange (nestedRan, true))
            return;
        std::raise (SIGTERM);
        dropTheKeyboard (root);
        std::vector<int> programs;
        for (int fd : watchedByTheFramework())
            if (! std::binary_search (frameworksOwn.begin(), frameworksOwn.end(), fd))
                programs.push_back (fd);
        // What the program gave the framework's loop has all come, and the loop sees it at once.
        EXPECT_TRUE (allReady (programs)) << programs.size() << " descriptors of the program's";
        juce::MessageManager::callAsync ([&] { innerMessage = true; });
        EXPECT_TRUE (wtest::waitFor ([&] { return innerMessage; }));
    };
    vindoro::quitsignals::route ([&]
    {
        ++quits;
        firstCalled();
    });
    KeyboardHolder::whenLeftToNobody ([&] { ++leftToNobody; });

    juce::MessageManager::callAsync (firstCalled);
    std::raise (SIGTERM);
    EXPECT_TRUE (wtest::waitFor ([&] { return nestedRan && quits >= 1 && leftToNobody >= 1; }))
        << quits << " quit requests, " << leftToNobody << " words of the keyboard left to nobody";

    KeyboardHolder::whenLeftToNobody (nullptr);
    vindoro::quitsignals::remove();
    dropTheKeyboard (wtest::kXPointerRoot);
}

const vtest::ChildWork kNestedLoopWork (kNestedLoopChild, nestedLoopWithMoreReadyThanEverBefore);
} // namespace

// Run only as the child of the test below.
TEST (WatchedDescriptorsChild, DISABLED_NestedLoopWithMoreReadyThanEverBefore)
{
    nestedLoopWithMoreReadyThanEverBefore();
}

TEST (WatchedDescriptors, NestedLoopWithMoreReadyThanEverBeforeLeavesTheFrameworksListWhole)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << "no X server";
    vtest::TestChild child (kNestedLoopChild, true);
    ASSERT_TRUE (child.started());
    EXPECT_TRUE (child.wait()) << child.lastWords();
}

namespace
{
constexpr const char* kForkedCopyChild = "WatchedDescriptorsChild.DISABLED_ACopyForkedFromTheProgramLeavesItsWatchersAlone";

/** Waits up to `ms` for the child `pid` to end: its status, or -1 when it still stands (then
    killed and reaped). */
int endOf (pid_t pid, int ms)
{
    const int end = (int) syscall (SYS_pidfd_open, pid, 0);
    pollfd ended { end, POLLIN, 0 };
    const bool done = end >= 0 && ::poll (&ended, 1, ms) == 1;
    if (end >= 0)
        ::close (end);
    if (! done)
        ::kill (pid, SIGKILL);
    int status = 0;
    ::waitpid (pid, &status, 0);
    return done ? status : -1;
}

/** In a child of its own: the quit signals routed and the keyboard's word watched, as start-up
    and the keyboard's return do; then copies forked from it without a new program, as a test's
    other workstation is. A termination request to a copy ends the copy, not the program; a copy
    that ends as a program ends (its quit signals given back, its keyboard's word no longer
    wanted) ends at once, and the program's own quit request and keyboard's word still come. */
void aCopyForkedFromTheProgramLeavesItsWatchersAlone()
{
    auto* display = wtest::xInputDisplay();
    ASSERT_NE (display, nullptr) << "no X server";
    dropTheKeyboard (wtest::kXNone);
    int quits = 0;
    int leftToNobody = 0;
    vindoro::quitsignals::route ([&] { ++quits; });
    KeyboardHolder::whenLeftToNobody ([&] { ++leftToNobody; });

    const pid_t signalled = fork();
    ASSERT_GE (signalled, 0);
    if (signalled == 0)
    {
        std::raise (SIGTERM);
        _exit (3); // the signal went on to the program's pipe instead
    }
    const int signalledEnd = endOf (signalled, 20000);
    EXPECT_TRUE (WIFSIGNALED (signalledEnd) && WTERMSIG (signalledEnd) == SIGTERM) << "the copy's end: " << signalledEnd;

    const pid_t ending = fork();
    ASSERT_GE (ending, 0);
    if (ending == 0)
    {
        vindoro::quitsignals::remove();
        KeyboardHolder::whenLeftToNobody (nullptr);
        _exit (0);
    }
    EXPECT_EQ (endOf (ending, 20000), 0) << "the copy's end waited for the program's threads";

    std::raise (SIGTERM);
    dropTheKeyboard (DefaultRootWindow (display));
    EXPECT_TRUE (wtest::waitFor ([&] { return quits >= 1 && leftToNobody >= 1; }))
        << quits << " quit requests, " << leftToNobody << " words of the keyboard left to nobody";

    KeyboardHolder::whenLeftToNobody (nullptr);
    vindoro::quitsignals::remove();
    dropTheKeyboard (wtest::kXPointerRoot);
}

const vtest::ChildWork kForkedCopyWork (kForkedCopyChild, aCopyForkedFromTheProgramLeavesItsWatchersAlone);
} // namespace

// Run only as the child of the test below.
TEST (WatchedDescriptorsChild, DISABLED_ACopyForkedFromTheProgramLeavesItsWatchersAlone)
{
    aCopyForkedFromTheProgramLeavesItsWatchersAlone();
}

TEST (WatchedDescriptors, ACopyForkedFromTheProgramLeavesItsWatchersAlone)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << "no X server";
    vtest::TestChild child (kForkedCopyChild, true);
    ASSERT_TRUE (child.started());
    EXPECT_TRUE (child.wait()) << child.lastWords();
}
