#pragma once
// Stacking of top-level windows on the X server, and the frames a window manager draws around
// them. The framework only asks a window manager to raise a window and restacks "behind" the other
// way round, so the window manager's restacking goes through here. Main thread only; a window without a desktop peer is left alone.
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace DesktopStacking
{
/** Puts the window on top of every other window. */
void raise (juce::Component& window);
/** Puts the window directly behind `above`. */
void placeBehind (juce::Component& window, juce::Component& above);
/** The frame the window manager drew around the window, as it told the server; none without a
    window manager or before it framed the window. The framework reads it only when it places the
    window itself, so after the manager framed it the framework may not know it yet. */
std::optional<juce::BorderSize<int>> frameOf (juce::Component& window);
/** Where the window itself (without a frame) stands on the screen as the server holds it now; none
    for a window without a desktop peer. The framework's bounds run ahead of it: they change when
    the framework asks to move the window, the server's when a window manager has done so. */
std::optional<juce::Rectangle<int>> boundsOf (juce::Component& window);
/** Whether a window manager runs on the display (it names itself on the root window). */
bool hasWindowManager();
} // namespace DesktopStacking
