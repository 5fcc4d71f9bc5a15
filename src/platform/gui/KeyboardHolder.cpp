#include "platform/gui/KeyboardHolder.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{
// A connection of our own: the keyboard's holder is the server's state. Opened on first use, and
// again in a copy forked from the program (see forgetInTheForkedCopy).
bool connectionOpened = false;
Display* connection = nullptr;

Display* serverOfTheKeyboard()
{
    if (! std::exchange (connectionOpened, true))
        connection = XOpenDisplay (nullptr);
    return connection;
}

std::function<void()>& leftToNobodyCall()
{
    static std::function<void()> call;
    return call;
}

bool rootWatched = false;

// The server's unasked word: the root window hears of the keyboard coming to it, to nowhere or
// to the window under the pointer. Read when the connection has something to read, and after
// each question (its answer may have brought the word along, which then waits in our queue with
// nothing left to read on the connection). Reading what has come asks nothing.
void readTheServersWord()
{
    auto* d = serverOfTheKeyboard();
    if (d == nullptr)
        return;
    bool leftToNobody = false;
    while (XPending (d) > 0)
    {
        XEvent event;
        XNextEvent (d, &event);
        if (event.type == FocusIn && event.xfocus.window == DefaultRootWindow (d) && event.xfocus.detail != NotifyPointer)
            leftToNobody = true;
    }
    if (leftToNobody && leftToNobodyCall())
        leftToNobodyCall()();
}

// Our connection is watched by a thread of its own, not by the framework's message loop: a
// callback of that loop that turns it again inside (a modal box, a wait for a worker) refills the
// list of callbacks the loop is going through, and moves it when more descriptors are ready at
// once than it ever held, which one descriptor more than the framework's own makes possible. The
// thread only looks; what came is read on the message thread, and the next look waits until it
// has been read.
class ConnectionWatch
{
public:
    explicit ConnectionWatch (int connection)
    {
        // Without a way to stop it no thread is started: it could not be ended.
        if (stop >= 0)
            watcher = std::thread ([connection, stop = stop, looks = looks] { watch (connection, stop, looks); });
    }

    ~ConnectionWatch()
    {
        {
            const std::scoped_lock held (looks->lock);
            looks->ended = true;
        }
        looks->read.notify_all();
        if (stop < 0)
            return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (stop, &one, sizeof (one));
        watcher.join();
        ::close (stop);
    }

    ConnectionWatch (const ConnectionWatch&) = delete;
    ConnectionWatch& operator= (const ConnectionWatch&) = delete;

    /** In a forked copy: closes its stop and leaves the watcher, which is the parent's, to it. The
        object itself is never destroyed there. */
    void forgetInTheForkedCopy()
    {
        if (stop >= 0)
            ::close (stop);
        alignas (std::thread) static unsigned char watcherOfTheParent[sizeof (std::thread)];
        new (watcherOfTheParent) std::thread (std::move (watcher));
    }

private:
    struct Looks
    {
        std::mutex lock;
        std::condition_variable read;
        bool reading = false; // what came is being read on the message thread
        bool ended = false;
    };

    static void watch (int connection, int stop, const std::shared_ptr<Looks>& looks)
    {
        for (;;)
        {
            pollfd looked[] = { { connection, POLLIN, 0 }, { stop, POLLIN, 0 } };
            if (::poll (looked, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (looked[1].revents != 0)
                return;
            if (looked[0].revents == 0)
                continue;
            std::unique_lock held (looks->lock);
            if (looks->ended)
                return;
            looks->reading = true;
            if (! juce::MessageManager::callAsync ([looks] { readOnTheMessageThread (*looks); }))
                return;
            looks->read.wait (held, [&] { return ! looks->reading || looks->ended; });
            if (looks->ended)
                return;
        }
    }

    static void readOnTheMessageThread (Looks& looks)
    {
        {
            const std::scoped_lock held (looks.lock);
            if (looks.ended)
                return;
        }
        readTheServersWord();
        {
            const std::scoped_lock held (looks.lock);
            looks.reading = false;
        }
        looks.read.notify_all();
    }

    std::shared_ptr<Looks> looks = std::make_shared<Looks>();
    const int stop = ::eventfd (0, EFD_CLOEXEC);
    std::thread watcher;
};

std::unique_ptr<ConnectionWatch> connectionWatch;

// A process forked from this one (a copy that goes on without a new program, as a test's other
// workstation does) shares the connection to the server and the watch's stop with it, but has no
// watcher. Whatever it sent on the connection would mix into this process's requests, and its
// end (the watch's end as it goes) would stop this process's watcher and then wait for a thread
// it never had: the copy leaves the connection and the watch to this process and closes its own
// descriptors of them; a copy that asks the server opens a connection of its own. Async-signal-
// safe calls alone, as after a fork.
void forgetInTheForkedCopy()
{
    if (connection != nullptr)
        ::close (ConnectionNumber (connection));
    // Never freed in the copy: freeing talks to the server.
    connection = nullptr;
    connectionOpened = false;
    rootWatched = false;
    if (auto* watch = connectionWatch.release())
        watch->forgetInTheForkedCopy();
}

struct RuleForForks
{
    RuleForForks() { ::pthread_atfork (nullptr, nullptr, &forgetInTheForkedCopy); }
} ruleForForks;

void readWhatCameAlong (Display* d)
{
    if (rootWatched && QLength (d) > 0)
        juce::MessageManager::callAsync ([] { readTheServersWord(); });
}

::Window windowOf (juce::ComponentPeer& peer)
{
    return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
}

bool isOurs (::Window window)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (windowOf (*juce::ComponentPeer::getPeer (i)) == window)
            return true;
    return false;
}
} // namespace

namespace KeyboardHolder
{
bool isFreeToTake()
{
    auto* d = serverOfTheKeyboard();
    if (d == nullptr)
        return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (d, &focus, &revert);
    bool free = focus == None || focus == DefaultRootWindow (d);
    if (focus == PointerRoot)
    {
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        XQueryPointer (d, DefaultRootWindow (d), &root, &child, &rootX, &rootY, &x, &y, &buttons);
        free = child == None || isOurs (child);
    }
    readWhatCameAlong (d);
    return free;
}

bool holds (juce::Component& window)
{
    auto* d = serverOfTheKeyboard();
    auto* peer = window.getPeer();
    if (d == nullptr || peer == nullptr)
        return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (d, &focus, &revert);
    readWhatCameAlong (d);
    return focus == windowOf (*peer);
}

void wake (juce::Component& window)
{
    auto* d = serverOfTheKeyboard();
    auto* peer = window.getPeer();
    if (d == nullptr || peer == nullptr)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowOf (*peer);
    event.xclient.message_type = XInternAtom (d, "VINDORO_WAKE", False);
    event.xclient.format = 32;
    XSendEvent (d, event.xclient.window, False, NoEventMask, &event);
    XFlush (d);
}

void wakeTheFramework()
{
    if (juce::ComponentPeer::getNumPeers() > 0)
        if (auto* peer = juce::ComponentPeer::getPeer (0))
            wake (peer->getComponent());
}

void whenLeftToNobody (std::function<void()> leftToNobody)
{
    auto* d = serverOfTheKeyboard();
    if (d == nullptr)
        return;
    leftToNobodyCall() = std::move (leftToNobody);
    const bool watch = leftToNobodyCall() != nullptr;
    if (watch == rootWatched)
        return;
    rootWatched = watch;
    XSelectInput (d, DefaultRootWindow (d), watch ? FocusChangeMask : NoEventMask);
    // Heard from the moment this returns: a flush alone leaves the server to carry the request out
    // after another client's change of the keyboard, when the server is slow to read this
    // connection, and that word never comes. A word the sync's answer brought along is read as
    // the watch would read it.
    XSync (d, False);
    if (watch && XEventsQueued (d, QueuedAlready) > 0)
        juce::MessageManager::callAsync ([] { readTheServersWord(); });
    connectionWatch = watch ? std::make_unique<ConnectionWatch> (ConnectionNumber (d)) : nullptr;
}
} // namespace KeyboardHolder
