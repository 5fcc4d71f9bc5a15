#include "platform/gui/DesktopStacking.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

std::optional<juce::Rectangle<int>> boundsOf (juce::Component& window)
{
    auto* d = display();
    const auto w = nativeWindow (window);
    if (d == nullptr || w == 0)
        return std::nullopt;
    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry (d, w, &root, &x, &y, &width, &height, &border, &depth) == 0
        || XTranslateCoordinates (d, w, root, 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return juce::Rectangle<int> (x, y, (int) width, (int) height);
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
