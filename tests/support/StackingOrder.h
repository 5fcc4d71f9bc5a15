#pragma once
// The X server's stacking order of top-level windows, as a person sees them one over another:
// read from the server itself, since the framework's own order is only what it asked for.
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <vector>

namespace wtest
{
/** The given windows in the server's stacking order, bottom first; a window not on screen is left out. */
inline std::vector<juce::Component*> stackingOrder (const std::vector<juce::Component*>& windows)
{
    std::vector<juce::Component*> order;
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return order;
    ::Window root, parent, *children = nullptr;
    unsigned int count = 0;
    XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i)
        for (auto* w : windows)
            if (auto* peer = w->getPeer(); peer != nullptr && (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() == children[i])
                order.push_back (w);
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
