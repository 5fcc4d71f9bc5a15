#pragma once
// Where the X server holds a window of the program and the frame its window manager drew around
// it, in the server's own pixels: what a person sees on the screen, whatever units the framework
// works in (on a scaled desktop each of its units is several of the server's pixels). Read on a
// connection of the test's own, so that a test of the program's conversions never leans on them.
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <optional>

namespace wtest
{
/** A connection of the test's own, open for the whole run. */
inline Display* serverPixelsDisplay()
{
    static Display* display = XOpenDisplay (nullptr);
    return display;
}

struct OnServer
{
    juce::Rectangle<int> window; // the window itself
    juce::Rectangle<int> framed; // with the frame its window manager drew; the window itself without one

    bool operator== (const OnServer& other) const { return window == other.window && framed == other.framed; }
    bool operator!= (const OnServer& other) const { return ! operator== (other); }
    juce::String toString() const { return window.toString() + " (framed " + framed.toString() + ")"; }
};

/** The colour the server shows at a point of the screen, in its pixels, as a person sees it;
    none off the screen. */
inline std::optional<juce::Colour> shownAt (juce::Point<int> onScreen)
{
    auto* display = serverPixelsDisplay();
    if (display == nullptr)
        return std::nullopt;
    const auto root = DefaultRootWindow (display);
    XImage* image = XGetImage (display, root, onScreen.x, onScreen.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    // Through the image's own functions: another header of the batch may have taken back Xlib's
    // macros for them.
    const auto pixel = image->f.get_pixel (image, 0, 0);
    auto channel = [pixel] (unsigned long mask)
    {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        return (juce::uint8) ((pixel >> shift) & mask);
    };
    const juce::Colour colour (channel (image->red_mask), channel (image->green_mask), channel (image->blue_mask));
    image->f.destroy_image (image);
    return colour;
}

/** Where the server holds `window` now, in its pixels; none without a desktop window. */
inline std::optional<OnServer> onServer (juce::Component& window)
{
    auto* display = serverPixelsDisplay();
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr)
        return std::nullopt;
    auto w = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    const auto root = DefaultRootWindow (display);
    auto geometryOf = [&] (::Window of) -> std::optional<juce::Rectangle<int>>
    {
        ::Window r = 0, child = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        if (XGetGeometry (display, of, &r, &x, &y, &width, &height, &border, &depth) == 0
            || XTranslateCoordinates (display, of, root, 0, 0, &x, &y, &child) == 0)
            return std::nullopt;
        return juce::Rectangle<int> (x, y, (int) width, (int) height);
    };
    const auto own = geometryOf (w);
    if (! own)
        return std::nullopt;
    // The frame is the window manager's window that holds ours, right under the root.
    for (;;)
    {
        ::Window r = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, w, &r, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree (children);
        if (parent == root || parent == 0)
            break;
        w = parent;
    }
    const auto framed = geometryOf (w);
    return OnServer { *own, framed ? *framed : *own };
}

/** The whole screen in the server's pixels. */
inline juce::Rectangle<int> screenOnServer()
{
    auto* display = serverPixelsDisplay();
    if (display == nullptr)
        return {};
    return { 0, 0, DisplayWidth (display, DefaultScreen (display)), DisplayHeight (display, DefaultScreen (display)) };
}

/** Waits until the window stands still, in the framework and on the server, for `stillMs`: a
    window manager frames and places a window a moment after it shows, and the program may place
    it again then. False when it keeps moving past `mostMs`. */
inline bool standsStill (juce::Component& window, int stillMs = 400, int mostMs = 15000)
{
    auto last = window.getScreenBounds();
    auto lastShown = onServer (window);
    auto since = juce::Time::getMillisecondCounter();
    const auto until = since + (juce::uint32) mostMs;
    for (;;)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        const auto now = window.getScreenBounds();
        const auto shown = onServer (window);
        const auto clock = juce::Time::getMillisecondCounter();
        if (now != last || shown != lastShown)
            since = clock;
        last = now;
        lastShown = shown;
        if (clock - since >= (juce::uint32) stillMs)
            return true;
        if (clock > until)
            return false;
    }
}
} // namespace wtest

#include "support/ForgetXNames.h"
