#include "platform/gui/DesktopStacking.h"
#include "platform/gui/WindowSystemEvents.h"

#include <cmath>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// A connection of our own: stacking is the server's state, so it need not be the framework's.
Display* display()
{
    static Display* d = XOpenDisplay (nullptr);
    return d;
}

::Window nativeWindow (juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

// A window manager may have put the window into a frame of its own: the frame is what stacks.
::Window topLevelOf (Display* d, ::Window w)
{
    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, w, &root, &parent, &children, &count) == 0)
            return w;
        if (children != nullptr)
            XFree (children);
        if (parent == root || parent == 0)
            return w;
        w = parent;
    }
}

// The frame's sides in the server's pixels, as the window manager told the server.
std::optional<juce::BorderSize<int>> framePixels (Display* d, ::Window w)
{
    const Atom extents = XInternAtom (d, "_NET_FRAME_EXTENTS", True);
    if (extents == 0)
        return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::optional<juce::BorderSize<int>> frame;
    // Left, right, top and bottom, as the window manager set them.
    if (XGetWindowProperty (d, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &items, &left, &data) == Success
        && data != nullptr && format == 32 && items == 4)
    {
        const auto* sides = reinterpret_cast<const long*> (data);
        frame = juce::BorderSize<int> ((int) sides[2], (int) sides[0], (int) sides[3], (int) sides[1]);
    }
    if (data != nullptr)
        XFree (data);
    return frame;
}

// The server's pixels in one of the framework's units of the window: the desktop's scale of the
// display it stands on (the platform's), times the framework's own factor (1 unless set).
double pixelsPerUnit (juce::Component& window)
{
    auto* peer = window.getPeer();
    return (peer != nullptr ? peer->getPlatformScaleFactor() : 1.0) * (double) window.getDesktopScaleFactor();
}

// As the framework takes a window's place from the server: by the display's offset and scale,
// then by its own factor.
juce::Rectangle<int> toUnits (juce::Component& window, juce::Rectangle<int> pixels)
{
    const auto onDisplay = juce::Desktop::getInstance().getDisplays().physicalToLogical (pixels);
    const auto own = window.getDesktopScaleFactor();
    return own != 1.0f ? (onDisplay.toFloat() / own).toNearestInt() : onDisplay;
}

// Where the server shows the window itself, in its pixels; none while it is not shown (before a
// window manager has taken it, or hidden).
std::optional<juce::Rectangle<int>> pixelBoundsOf (juce::Component& window)
{
    auto* d = display();
    const auto w = nativeWindow (window);
    XWindowAttributes attributes {};
    if (d == nullptr || w == 0 || XGetWindowAttributes (d, w, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;
    ::Window child = 0;
    int x = 0, y = 0;
    if (XTranslateCoordinates (d, w, attributes.root, 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return juce::Rectangle<int> (x, y, attributes.width, attributes.height);
}

juce::Rectangle<int> toPixels (juce::Component& window, juce::Rectangle<int> units)
{
    const auto own = window.getDesktopScaleFactor();
    const auto onDisplay = own != 1.0f ? (units.toFloat() * own).toNearestInt() : units;
    return juce::Desktop::getInstance().getDisplays().logicalToPhysical (onDisplay);
}
} // namespace

namespace DesktopStacking
{
void raise (juce::Component& window)
{
    auto* d = display();
    const auto w = nativeWindow (window);
    if (d == nullptr || w == 0)
        return;
    XRaiseWindow (d, topLevelOf (d, w));
    XSync (d, False);
}

void keepInFrontOf (juce::Component& window, juce::Component& owner)
{
    auto* d = display();
    const auto w = nativeWindow (window);
    const auto o = nativeWindow (owner);
    if (d == nullptr || w == 0 || o == 0 || w == o)
        return;
    XSetTransientForHint (d, w, o);
    // Before the framework asks the server to show the window, on its own connection.
    XSync (d, False);
}

void placeBehind (juce::Component& window, juce::Component& above)
{
    auto* d = display();
    const auto w = nativeWindow (window);
    const auto a = nativeWindow (above);
    if (d == nullptr || w == 0 || a == 0 || w == a)
        return;
    // Top to bottom: the window stays where `above` is and ours goes directly under it.
    ::Window stack[] = { topLevelOf (d, a), topLevelOf (d, w) };
    XRestackWindows (d, stack, 2);
    XSync (d, False);
}

std::optional<juce::BorderSize<int>> frameOf (juce::Component& window)
{
    auto* d = display();
    const auto w = nativeWindow (window);
    if (d == nullptr || w == 0)
        return std::nullopt;
    const auto pixels = framePixels (d, w);
    if (! pixels)
        return std::nullopt;
    const auto per = pixelsPerUnit (window);
    auto units = [per] (int side) { return (int) std::ceil ((double) side / per - 1.0e-9); };
    return juce::BorderSize<int> (units (pixels->getTop()), units (pixels->getLeft()), units (pixels->getBottom()),
                                  units (pixels->getRight()));
}

std::optional<juce::BorderSize<int>> frameOfAnother (juce::Component& window)
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i);
            peer != window.getPeer() && (peer->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar) != 0)
            if (auto frame = frameOf (peer->getComponent()); frame && (frame->getTopAndBottom() > 0 || frame->getLeftAndRight() > 0))
                return frame;
    return std::nullopt;
}

std::optional<juce::Rectangle<int>> boundsOf (juce::Component& window)
{
    const auto pixels = pixelBoundsOf (window);
    return pixels ? std::optional<juce::Rectangle<int>> (toUnits (window, *pixels)) : std::nullopt;
}

std::optional<juce::Rectangle<int>> askedBoundsOf (juce::Component& window)
{
    auto* d = display();
    const auto w = nativeWindow (window);
    if (d == nullptr || w == 0)
        return std::nullopt;
    XSizeHints hints {};
    long supplied = 0;
    if (XGetWMNormalHints (d, w, &hints, &supplied) == 0 || (hints.flags & (USPosition | USSize)) != (USPosition | USSize))
        return std::nullopt;
    return toUnits (window, { hints.x, hints.y, hints.width, hints.height });
}

bool standsAt (juce::Component& window, juce::Rectangle<int> bounds)
{
    const auto pixels = pixelBoundsOf (window);
    return pixels && *pixels == toPixels (window, bounds);
}

void moveTo (juce::Component& window, juce::Rectangle<int> bounds)
{
    auto* d = display();
    const auto w = nativeWindow (window);
    if (d == nullptr || w == 0)
        return;
    const auto pixels = toPixels (window, bounds);
    // A window manager takes the place asked of a framed window as that of its frame (the
    // window's own gravity, north-west, which the framework leaves as it is).
    const auto frame = framePixels (d, w).value_or (juce::BorderSize<int>());
    XMoveResizeWindow (d, w, pixels.getX() - frame.getLeft(), pixels.getY() - frame.getTop(),
                       (unsigned int) juce::jmax (1, pixels.getWidth()), (unsigned int) juce::jmax (1, pixels.getHeight()));
    XFlush (d);
}

void placeAfterTheFramework (juce::Component& window, juce::Rectangle<int> bounds)
{
    WindowSystemEvents::deliverTheFrameworksRequests();
    moveTo (window, bounds);
}

bool frameworkMisplaces (juce::Component& window)
{
    auto* d = display();
    auto* peer = window.getPeer();
    const auto w = nativeWindow (window);
    if (d == nullptr || peer == nullptr || w == 0)
        return false;
    const auto pixels = framePixels (d, w);
    if (! pixels)
        return false;
    // As the framework reckons the frame it subtracts from the place it asks for.
    const auto known = peer->getFrameSizeIfPresent();
    const auto asked = known ? (*known).multipliedBy (peer->getPlatformScaleFactor()) : juce::BorderSize<int>();
    return asked.getLeft() != pixels->getLeft() || asked.getTop() != pixels->getTop();
}

void tellTheFramework (juce::Component& window)
{
    auto* d = display();
    const auto w = nativeWindow (window);
    const auto pixels = pixelBoundsOf (window);
    if (d == nullptr || w == 0 || ! pixels)
        return;
    // A window manager's word (a synthetic ConfigureNotify): the framework then asks the server
    // where the window stands rather than taking the numbers.
    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = d;
    event.xconfigure.event = w;
    event.xconfigure.window = w;
    event.xconfigure.x = pixels->getX();
    event.xconfigure.y = pixels->getY();
    event.xconfigure.width = pixels->getWidth();
    event.xconfigure.height = pixels->getHeight();
    XSendEvent (d, w, False, StructureNotifyMask, &event);
    XFlush (d);
}

bool hasWindowManager()
{
    auto* d = display();
    if (d == nullptr)
        return false;
    const Atom check = XInternAtom (d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty (d, DefaultRootWindow (d), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                           &left, &data) == Success
                       && data != nullptr && items == 1;
    if (data != nullptr)
        XFree (data);
    return named;
}

} // namespace DesktopStacking
