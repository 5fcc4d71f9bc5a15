#pragma once
// Whether a window of the X server holds the keyboard, and a nudge that makes the framework read
// what the server has told a window. Without a window manager nobody hands the keyboard on when
// the window that held it goes (a drop-down, a window closed): the server drops it to the screen
// as a whole, where it follows the pointer and no part of the program is focused. Main thread only.
#include <juce_gui_basics/juce_gui_basics.h>

namespace KeyboardHolder
{
/** True when no window holds the keyboard: the server's focus is nowhere, on the screen's root
    or follows the pointer. A window manager always keeps it on a window (its own, at worst). */
bool isUnheld();
/** True when the window itself holds the keyboard, as the server has it now (asked on a
    connection of our own, which leaves the framework's queue alone). */
bool holds (juce::Component& window);
/** Sends the window an event the framework reads and ignores. The framework may have taken the
    server's word that the window got the keyboard into its queue while asking the server
    something else, and reads that queue only when more comes: until the next key, which then
    goes where that old word puts the keyboard. */
void wake (juce::Component& window);
} // namespace KeyboardHolder
