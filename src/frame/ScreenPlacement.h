#pragma once
// Where a window may stand on the screen: whole inside the work area of its display (the screen
// less the task bars), its window manager's frame included. Every window of the framework opens
// there, at its remembered or centred place alike; a window that sets a least size of its own
// keeps within it too. Main thread only.
#include <juce_gui_basics/juce_gui_basics.h>

namespace ScreenPlacement
{
/** `wanted` moved, and cut down where it is larger, so that it and `frame` around it lie whole in `area`. */
juce::Rectangle<int> within (juce::Rectangle<int> wanted, juce::Rectangle<int> area, juce::BorderSize<int> frame = {});

/** The work area of the display that holds the most of `bounds` (the nearest when none does). */
juce::Rectangle<int> workAreaFor (juce::Rectangle<int> bounds);

/** The room a window has inside the work area it stands in: that area less its frame. */
juce::Rectangle<int> roomFor (juce::Component& window);

/** Moves and cuts down a window on the desktop so it lies whole inside its display's work area. */
void keepOnScreen (juce::Component& window);
} // namespace ScreenPlacement
