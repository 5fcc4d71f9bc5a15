#pragma once
// A message box around one wide part (a list of lines), as wide as the part asks up to the
// screen's width: a plain message box takes at most 0.7 of the screen and gives its parts 0.8 of
// that, so lines that would fit a laptop's screen scrolled sideways in some 760 of its 1366 pixels.
#include <juce_gui_basics/juce_gui_basics.h>

namespace WideAlert
{
/** The widest a part may be on a screen of this free area, the box's edges and the window's frame
    around it. */
int mostPartWidth (juce::Rectangle<int> screen);

/** Widens `box` to its part's width (never narrower than it laid itself out), the part and the
    buttons centred in it, the box kept on the screen. Called once the part and the buttons are
    added, before the box shows. */
void fit (juce::AlertWindow& box, juce::Component& part);
} // namespace WideAlert
