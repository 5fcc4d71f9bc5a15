#pragma once
// Stacking of top-level windows on the X server, where it holds them and the frames a window
// manager draws around them. The framework only asks a window manager to raise a window and
// restacks "behind" the other way round, so the window manager's restacking goes through here.
// The server counts in its pixels, the framework in its own units (on a desktop that scales its
// programs, each unit is several pixels): every figure is given and taken here in the
// framework's units and converted nowhere else. Main thread only; a window without a desktop
// peer is left alone.
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace DesktopStacking
{
/** Puts the window on top of every other window. */
void raise (juce::Component& window);
/** Tells the window manager that the window belongs to `owner` (as a dialog does): it keeps the
    window in front of its owner and gives it the keyboard when it opens, also when it is busy
    meanwhile and opens it only after the person has clicked the owner again. Said before the
    window is first shown, so that the manager knows it when it takes the window. */
void keepInFrontOf (juce::Component& window, juce::Component& owner);
/** Puts the window directly behind `above`. */
void placeBehind (juce::Component& window, juce::Component& above);
/** The frame the window manager drew (or will draw) around the window, as it told the server;
    none without a window manager or before it told it. Each side is rounded up to whole units: a
    window placed by it has its frame whole inside what the units say. */
std::optional<juce::BorderSize<int>> frameOf (juce::Component& window);
/** The frame the window manager drew around another window of the program with a title bar:
    what it will most likely draw around this one, which it has not framed yet. None when no
    such window is framed. */
std::optional<juce::BorderSize<int>> frameOfAnother (juce::Component& window);
/** Where the window itself (without a frame) stands on the screen as the server holds it now; none
    for a window without a desktop peer or not shown yet (before its window manager took it). The
    framework's bounds run ahead of it: they change when the framework asks to move the window,
    the server's when a window manager has done so. Each edge to the nearest unit, as the
    framework takes the server's word. */
std::optional<juce::Rectangle<int>> boundsOf (juce::Component& window);
/** Where the framework last asked the server to put the window itself (it tells a window manager
    so with every move or resize it asks for); none before it asked. Moves of a window manager's
    and of moveTo's leave it as it is. */
std::optional<juce::Rectangle<int>> askedBoundsOf (juce::Component& window);
/** Whether the server shows the window itself at `bounds`, to its pixel: at a scale other than 1
    a window a pixel off still stands at the same bounds in the framework's units; a window not
    shown yet (its window manager has not taken it) stands nowhere. */
bool standsAt (juce::Component& window, juce::Rectangle<int> bounds);
/** Asks the server to hold the window itself at `bounds`, to its pixel, with the frame the
    manager drew around it (if any) outside. The framework asks by the frame it knows in its own
    units, rounded: at a scale other than 1 a window then lands a pixel off, and a frame it does
    not know yet puts it a whole frame off. The framework's bounds follow once it hears the
    server. */
void moveTo (juce::Component& window, juce::Rectangle<int> bounds);
/** Whether the framework's own requests put the window elsewhere than where it means it: it
    asks by the frame it knows, in its units rounded down, so a frame of the manager's that is
    not a whole number of units (a border of one pixel at scale 2), or one it does not know yet,
    puts the window a pixel or a frame off. False before the manager has framed the window. */
bool frameworkMisplaces (juce::Component& window);
/** moveTo, after every request the framework has made so far: one it has just made by the frame
    it knows (see frameworkMisplaces) is carried out first, and this one has the last word. */
void placeAfterTheFramework (juce::Component& window, juce::Rectangle<int> bounds);
/** Makes the framework read again where the server holds the window, as it does when a window
    manager tells it of a move: it may not have heard of one (its bounds then hold the place it
    last asked for, such as where the frame of a window not framed yet was to stand). */
void tellTheFramework (juce::Component& window);
/** Whether a window manager runs on the display (it names itself on the root window). */
bool hasWindowManager();
} // namespace DesktopStacking
