#pragma once
// Whether a window of the X server holds the keyboard, word from the server when the keyboard is
// left to nobody, and a nudge that makes the framework read what the server has told a window.
// Without a window manager nobody hands the keyboard on when the window that held it goes (a
// drop-down, a window closed): the server drops it to the screen as a whole, where no part of the
// program is focused. Asked on a connection of our own, which leaves the framework's queue alone.
// Main thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace KeyboardHolder
{
/** True when the keyboard is nobody else's: the server's focus is nowhere or on the screen's root,
    or follows the pointer while the pointer stands on no window or on one of the program's own.
    Where it follows the pointer onto another program's window, that program holds it; a window
    manager always keeps it on a window (its own, at worst). One question to the server, two
    where the keyboard follows the pointer. */
bool isFreeToTake();
/** True when the window itself holds the keyboard, as the server has it now. */
bool holds (juce::Component& window);
/** Sends the window an event the framework reads and ignores. The framework may have taken the
    server's word that the window got the keyboard into its queue while asking the server
    something else, and reads that queue only when more comes: until the next key, which then
    goes where that old word puts the keyboard. */
void wake (juce::Component& window);
/** Wakes the framework (see wake) through any window of the program: a window that went, or
    that the framework made or moved, had the server tell the others what it uncovered while the
    framework waited for its answer; that word waits unread in the framework's queue until more
    comes, and the uncovered parts stay unpainted until the person's next key or click. Nothing
    without a window. */
void wakeTheFramework();
/** Calls `leftToNobody` each time the server's keyboard goes to no window (nowhere, the root, or
    the window under the pointer), as the server tells it unasked: meanwhile nothing is asked. An
    empty function stops the calls. */
void whenLeftToNobody (std::function<void()> leftToNobody);
} // namespace KeyboardHolder
