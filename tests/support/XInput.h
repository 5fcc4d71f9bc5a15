#pragma once
// Keys and clicks as a person gives them: through the X server (its XTest extension), which
// delivers them to the window that holds the server's input focus or lies under the pointer, as
// it does a keyboard's and a mouse's. Unlike pressKey and clickAt, which hand an event to a chosen
// window's peer, these show where the server itself sends the keys.
#include "support/WidgetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include <X11/Xlib.h>
#include "support/RecallXNames.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace wtest
{
// The server's words by value: another header of the batch may have taken back Xlib's names.
constexpr int kXTrue = 1, kXFalse = 0;
constexpr ::Window kXNone = 0, kXPointerRoot = 1;
constexpr ::Time kXCurrentTime = 0;

/** A connection of the test's own, open for the whole run. */
inline Display* xInputDisplay()
{
    static Display* display = XOpenDisplay (nullptr);
    return display;
}

/** Presses and releases the key of `keysym` through the server. False without an X server. */
inline bool xKey (KeySym keysym)
{
    auto* display = xInputDisplay();
    if (display == nullptr)
        return false;
    const auto code = XKeysymToKeycode (display, keysym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent (display, code, kXTrue, kXCurrentTime);
    XTestFakeKeyEvent (display, code, kXFalse, kXCurrentTime);
    XSync (display, kXFalse);
    pump (60);
    return true;
}

/** Types digits and small letters through the server, one key at a time. */
inline bool xType (const juce::String& text)
{
    for (auto c : text)
        if (! xKey ((KeySym) c))
            return false;
    return true;
}

/** Types digits, small letters and spaces through the server all at once, as a fast typist's
    keys come: every key is with the server before the program has read the first. */
inline bool xTypeAtOnce (const juce::String& text)
{
    auto* display = xInputDisplay();
    if (display == nullptr)
        return false;
    for (auto c : text)
    {
        const auto code = XKeysymToKeycode (display, (KeySym) c);
        if (code == 0)
            return false;
        XTestFakeKeyEvent (display, code, kXTrue, kXCurrentTime);
        XTestFakeKeyEvent (display, code, kXFalse, kXCurrentTime);
    }
    XSync (display, kXFalse);
    return true;
}

/** Waits, without reading the program's own events, until the server gives `window` the keyboard
    (a window manager activating it): what is typed afterwards reaches the program behind the
    server's word of it, in one read. False when it does not within `mostMs`. */
inline bool xKeyboardReaches (juce::Component& window, int mostMs = 10000)
{
    auto* display = xInputDisplay();
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr)
        return false;
    const auto own = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    for (int waited = 0; waited <= mostMs; waited += 10)
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus (display, &focus, &revert);
        if (focus == own)
            return true;
        juce::Thread::sleep (10);
    }
    return false;
}

/** What a window of the server is: the title of one of ours, or its number. */
inline juce::String xWindowName (::Window window)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() == window)
            return "\"" + peer->getComponent().getName() + "\"";
    return "window " + juce::String ((juce::int64) window);
}

/** The name of the window that holds the server's input focus: the title of ours, or what it is. */
inline juce::String xFocusHolder()
{
    auto* display = xInputDisplay();
    if (display == nullptr)
        return "no X server";
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);
    if (focus == kXNone)
        return "none";
    if (focus == kXPointerRoot)
        return "the window under the pointer";
    return focus == DefaultRootWindow (display) ? "the root window" : xWindowName (focus);
}

/** The innermost window of the server under the pointer, as the server sends a click to it. */
inline ::Window xWindowUnderPointer (Display* display)
{
    ::Window root = 0, at = DefaultRootWindow (display), child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    while (XQueryPointer (display, at, &root, &child, &rootX, &rootY, &x, &y, &mask) && child != kXNone)
        at = child;
    return at;
}

/** What went astray with the last click through the server: another window lay over the point (a
    window manager may stack a new window under the one that holds the keyboard), or the program
    did not hear the press; empty when neither. */
inline juce::String& xClickFault()
{
    static juce::String fault;
    return fault;
}

/** Presses and releases the left button where the pointer is, through the server. */
inline void xPressAndRelease (Display* display)
{
    XTestFakeButtonEvent (display, 1, kXTrue, kXCurrentTime);
    XTestFakeButtonEvent (display, 1, kXFalse, kXCurrentTime);
    XSync (display, kXFalse);
}

/** Hears whether the program took a press at all, wherever it went (a part a modal window blocks
    too). */
struct PressHeard : juce::MouseListener
{
    PressHeard() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~PressHeard() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }
    void mouseDown (const juce::MouseEvent&) override { heard = true; }
    bool heard = false;
};

/** A left click through the server at a point of `target`: the pointer is moved there first. The
    point is found where the server shows the target's window, which a window manager may have
    moved before the framework heard of it. The click is given as a person gives it even where
    another window lies over the point; `xClickFault` then names that window. Under openbox on a
    loaded machine a press the server sent to the program's own window now and then never reaches
    the program at all (no part, no listener of the framework hears it; seen while the program's
    windows stood still where the server held them, stacked alike in both): as a person who sees
    nothing happen, the click is given once more, and `xClickFault` says so. */
inline bool xClickAt (juce::Component& target, juce::Point<int> local)
{
    auto* display = xInputDisplay();
    auto* peer = target.getPeer();
    if (display == nullptr || peer == nullptr || ! target.isShowing())
        return false;
    const auto inWindow = peer->getComponent().getLocalPoint (&target, local);
    const auto own = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, own, DefaultRootWindow (display), inWindow.x, inWindow.y, &x, &y, &child);
    XTestFakeMotionEvent (display, DefaultScreen (display), x, y, kXCurrentTime);
    XSync (display, kXFalse);
    xClickFault().clear();
    if (const auto under = xWindowUnderPointer (display); under != own)
        xClickFault() = "the click at " + juce::String (x) + "," + juce::String (y) + " for \"" + peer->getComponent().getName()
                        + "\" fell on " + xWindowName (under);
    PressHeard press;
    xPressAndRelease (display);
    // Long enough that a press only late on a loaded machine is not given a second time, where it
    // would land on whatever the first one opened.
    if (! waitFor ([&] { return press.heard; }, 15000))
    {
        xClickFault() += (xClickFault().isEmpty() ? "" : "; ") + juce::String ("the program heard no press of the click at ") + juce::String (x)
                         + "," + juce::String (y) + ", given again";
        xPressAndRelease (display);
        waitFor ([&] { return press.heard; }, 5000);
    }
    pump (100);
    return true;
}
/** Moves the pointer through the X server to a point of `target`, where the server shows its
    window, and lets the program hear of it. False without an X server or a window. */
inline bool xPointerTo (juce::Component& target, juce::Point<int> local)
{
    auto* display = xInputDisplay();
    auto* peer = target.getPeer();
    if (display == nullptr || peer == nullptr)
        return false;
    const auto inWindow = peer->getComponent().getLocalPoint (&target, local);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), DefaultRootWindow (display),
                           inWindow.x, inWindow.y, &x, &y, &child);
    XTestFakeMotionEvent (display, DefaultScreen (display), x, y, kXCurrentTime);
    XSync (display, kXFalse);
    pump (60);
    return true;
}

/** The presses the program took, wherever they went, with the times the server stamped them. */
struct PressesHeard : juce::MouseListener
{
    PressesHeard() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~PressesHeard() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }
    void mouseDown (const juce::MouseEvent& e) override { stamped.push_back (e.eventTime); }
    std::vector<juce::Time> stamped;
};

/** A double click through the X server at a point of `target`, as a person gives it: the second
    press follows the first by the server's own clock, a finger's time later, whether the program
    has read the first by then or not (a busy one reads both together). Waiting for the program
    to hear the first press before giving the second made two clicks of it on a loaded machine,
    stamped by the server up to 1.3 s apart. False, with `xClickFault` saying why, when the program
    did not hear both presses or the server stamped them further apart than a double click. */
inline bool xDoubleClickAt (juce::Component& target, juce::Point<int> local)
{
    // The gap a finger leaves between the two presses of a double click.
    constexpr unsigned long kSecondPressAfterMs = 120;
    auto* display = xInputDisplay();
    if (! xPointerTo (target, local))
        return false;
    xClickFault().clear();
    PressesHeard heard;
    XTestFakeButtonEvent (display, 1, kXTrue, kXCurrentTime);
    XTestFakeButtonEvent (display, 1, kXFalse, kXCurrentTime);
    // The server holds the test's connection for the delay, then gives the press.
    XTestFakeButtonEvent (display, 1, kXTrue, kSecondPressAfterMs);
    XTestFakeButtonEvent (display, 1, kXFalse, kXCurrentTime);
    XFlush (display);
    if (! waitFor ([&] { return heard.stamped.size() >= 2; }, 15000))
    {
        xClickFault() = "the program heard " + juce::String ((int) heard.stamped.size()) + " of the double click's two presses";
        return false;
    }
    pump (40);
    const auto apart = (heard.stamped[1] - heard.stamped[0]).inMilliseconds();
    if (apart >= juce::MouseEvent::getDoubleClickTimeout())
    {
        xClickFault() = "the server stamped the double click's presses " + juce::String (apart) + " ms apart";
        return false;
    }
    return true;
}
} // namespace wtest

#include "support/ForgetXNames.h"
