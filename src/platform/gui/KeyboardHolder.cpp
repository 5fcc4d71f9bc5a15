#include "platform/gui/KeyboardHolder.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// A connection of our own: the keyboard's holder is the server's state.
Display* serverOfTheKeyboard()
{
    static Display* d = XOpenDisplay (nullptr);
    return d;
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

void readWhatCameAlong (Display* d)
{
    if (rootWatched && QLength (d) > 0)
        juce::MessageManager::callAsync ([] { readTheServersWord(); });
}

::Window windowOf (juce::ComponentPeer& peer)
{
    return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
}

/** A pipe of our own on the framework's message loop: the loop asks the system what is to be read
    once per turn and then reads all of it, the framework's connection to the server and this pipe
    alike, in no set order. Written into from one turn, it is read in the next; written again from
    there, it is read in the turn after, by when the connection's content of the turn before has
    been read whole. Then the waiting call is made. The pipe stays on the loop for the process's
    life: a callback taken off the loop while the loop runs it, with a loop nested inside (a modal
    window), would be freed under the outer one. */
class TwoTurns
{
public:
    static void then (std::function<void()> call)
    {
        static TwoTurns* pipe = new TwoTurns();
        if (! pipe->usable)
        {
            juce::MessageManager::callAsync (std::move (call));
            return;
        }
        pipe->waiting.push_back ({ 2, std::move (call) });
        pipe->poke();
    }

private:
    TwoTurns()
    {
        usable = pipe2 (fds, O_NONBLOCK | O_CLOEXEC) == 0;
        if (usable)
            juce::LinuxEventLoop::registerFdCallback (fds[0], [this] (int) { turn(); });
    }

    void poke()
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = write (fds[1], &byte, 1);
    }

    void turn()
    {
        char byte = 0;
        while (read (fds[0], &byte, 1) > 0)
        {
        }
        std::vector<std::function<void()>> due;
        for (auto it = waiting.begin(); it != waiting.end();)
        {
            if (--it->first > 0)
            {
                ++it;
                continue;
            }
            due.push_back (std::move (it->second));
            it = waiting.erase (it);
        }
        if (! waiting.empty())
            poke();
        for (auto& call : due)
            call();
    }

    int fds[2] { -1, -1 };
    bool usable = false;
    std::vector<std::pair<int, std::function<void()>>> waiting;
};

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

void afterKeysSoFar (juce::Component& window, std::function<void()> then)
{
    auto* d = serverOfTheKeyboard();
    if (d == nullptr || window.getPeer() == nullptr)
        return then();
    // The event goes to the framework after every key the server sent it before; the round trip
    // makes sure the server has passed all of them on, so the framework's connection has them to
    // read when its loop next turns, also those it has already taken from the connection unread.
    wake (window);
    XSync (d, False);
    readWhatCameAlong (d);
    TwoTurns::then (std::move (then));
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
    XFlush (d);
    if (watch)
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (d), [] (int) { readTheServersWord(); });
    else
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (d));
}
} // namespace KeyboardHolder
