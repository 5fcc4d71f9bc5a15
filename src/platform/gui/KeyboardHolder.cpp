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
} // namespace

namespace KeyboardHolder
{
bool isUnheld()
{
    auto* d = serverOfTheKeyboard();
    if (d == nullptr)
        return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (d, &focus, &revert);
    return focus == None || focus == PointerRoot || focus == DefaultRootWindow (d);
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
    return focus == (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
}

void wake (juce::Component& window)
{
    auto* d = serverOfTheKeyboard();
    auto* peer = window.getPeer();
    if (d == nullptr || peer == nullptr)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    event.xclient.message_type = XInternAtom (d, "VINDORO_WAKE", False);
    event.xclient.format = 32;
    XSendEvent (d, event.xclient.window, False, NoEventMask, &event);
    XFlush (d);
}
} // namespace KeyboardHolder
