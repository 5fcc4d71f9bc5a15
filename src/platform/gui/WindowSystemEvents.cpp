#include "platform/gui/WindowSystemEvents.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#undef KeyPress
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <atomic>

namespace
{
// Xlib's converters of the server's events into its own, one per event code, which queue an event
// when they keep it. Each is called for every event the connection reads, also along with an
// answer; the framework's are kept and called first.
using Converter = Bool (*) (Display*, XEvent*, xEvent*);
constexpr int kEventCodes = 128;
// The first code the server sends an event with: a key pressed.
constexpr int kFirstEventCode = 2;
Converter frameworkConverters[kEventCodes] {};
std::atomic<bool> lookPosted { false };

::Display* frameworkDisplay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}

// What waits in the framework's queue is handled by the framework's own reading of its
// connection, as when the connection has something to read.
void handleWhatWaitsOn (::Display* display)
{
    if (XEventsQueued (display, QueuedAlready) > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
}

// On the message thread, once for all the events read along with answers meanwhile.
void handleWhatWaits()
{
    lookPosted = false;
    if (auto* display = frameworkDisplay())
        handleWhatWaitsOn (display);
}

Bool queueAndLook (Display* display, XEvent* event, xEvent* wire)
{
    const auto kept = frameworkConverters[wire->u.u.type & 0x7f] (display, event, wire);
    // Called inside Xlib, its connection locked: the look waits for the message loop, once for
    // all the events read meanwhile.
    if (kept && ! lookPosted.exchange (true))
        juce::MessageManager::callAsync (handleWhatWaits);
    return kept;
}
} // namespace

namespace WindowSystemEvents
{
void handleEventsReadAlong()
{
    static bool watching = false;
    auto* system = juce::XWindowSystem::getInstance();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (watching || display == nullptr)
        return;
    watching = true;
    XLockDisplay (display);
    // The core events from the first that is sent (a key press) on, and the extensions' (the
    // shared-memory painting's completion); the generic events of the input extension go their
    // own way, which the framework does not ask for.
    for (int code = kFirstEventCode; code < kEventCodes; ++code)
        if (code != GenericEvent)
            frameworkConverters[code] = XESetWireToEvent (display, code, queueAndLook);
    XUnlockDisplay (display);
}

void handleEventsSentSoFar()
{
    auto* display = frameworkDisplay();
    if (display == nullptr)
        return;
    // The server answers a sync after every event it sent before it: they are all read with it.
    XSync (display, False);
    handleWhatWaitsOn (display);
}

void deliverTheFrameworksRequests()
{
    if (auto* display = frameworkDisplay())
        XSync (display, False);
}
} // namespace WindowSystemEvents
