#pragma once
// The X server's stacking order of top-level windows, as a person sees them one over another:
// read from the server itself, since the framework's own order is only what it asked for.
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <vector>

namespace wtest
{
/** The window of the root that holds `w`: `w` itself, or the frame a window manager put it in. */
inline ::Window topLevelWindowOf (Display* display, ::Window w)
{
    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return w;
        if (children != nullptr)
            XFree (children);
        if (parent == root || parent == 0)
            return w;
        w = parent;
    }
}

/** The given windows in the server's stacking order, bottom first; a window not on screen is left
    out. Under a window manager the frames around them are what stacks. */
inline std::vector<juce::Component*> stackingOrder (const std::vector<juce::Component*>& windows)
{
    std::vector<juce::Component*> order;
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return order;
    std::vector<::Window> topLevels;
    for (auto* w : windows)
    {
        auto* peer = w->getPeer();
        topLevels.push_back (peer != nullptr ? topLevelWindowOf (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle()) : 0);
    }
    ::Window root, parent, *children = nullptr;
    unsigned int count = 0;
    XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i)
        for (size_t k = 0; k < windows.size(); ++k)
            if (topLevels[k] != 0 && topLevels[k] == children[i])
                order.push_back (windows[k]);
    if (children != nullptr)
        XFree (children);
    XCloseDisplay (display);
    return order;
}

/** Whether `upper` lies over `lower` on the screen. */
inline bool isAbove (juce::Component& upper, juce::Component& lower)
{
    const auto order = stackingOrder ({ &upper, &lower });
    return order.size() == 2 && order.back() == &upper;
}
} // namespace wtest

#include "support/ForgetXNames.h"
