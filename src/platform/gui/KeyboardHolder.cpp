#include "platform/gui/KeyboardHolder.h"

#include <X11/Xlib.h>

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
    XFlush (d);
    if (watch)
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (d), [] (int) { readTheServersWord(); });
    else
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (d));
}
} // namespace KeyboardHolder
