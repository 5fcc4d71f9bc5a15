#pragma once
// Where a window may stand on the screen: whole inside the work area of a display (the screen less
// the task bars), with its window manager's frame. Before the manager has framed a window (as
// when a framework window is built) the frame is not known: the one drawn around another window
// of the program is expected, and the window is placed again when the manager has framed it, to
// the server's pixel. A framework window is placed so when it is built, at its remembered or
// centred place alike, and again whenever its content or the cash desk's least size makes it
// larger. Main thread only.
#include <juce_gui_basics/juce_gui_basics.h>

namespace ScreenPlacement
{
/** `wanted` moved, and cut down where it is larger, so that it and `frame` around it lie whole in `area`. */
juce::Rectangle<int> within (juce::Rectangle<int> wanted, juce::Rectangle<int> area, juce::BorderSize<int> frame = {});

/** The work area of the display that holds the most of `bounds`; when none holds any of it, the
    last display the desktop lists, and `bounds` itself when it lists none. */
juce::Rectangle<int> workAreaFor (juce::Rectangle<int> bounds);

/** The room a window has inside the work area it stands in: that area less its frame (the one
    expected while the manager has not framed it; nothing less without a manager). */
juce::Rectangle<int> roomFor (juce::Component& window);

/** Moves and cuts down a window on the desktop so that it, and its frame, lies whole inside the
    work area of workAreaFor its bounds; a window already inside is left as it is. Under a window
    manager the server is then watched until the window stands there, whole with the frame the
    manager drew (placed again meanwhile), however late the manager frames it. */
void keepOnScreen (juce::Component& window);

/** To be called as the framework paints a window on the desktop for the first time, or first
    after it let go of the window's picture (three seconds unpainted): it then asks the server
    for the place it holds again, by the frame it knows (see DesktopStacking::frameworkMisplaces),
    whether or not the window stands where it was placed, perhaps after the watch above ended.
    The watch does not take that request for one of the program's; where it puts the window off,
    the place is asked again after it, to the server's pixel. */
void holdPlaceWhenPainted (juce::Component& window);
} // namespace ScreenPlacement
