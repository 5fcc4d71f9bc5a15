#pragma once
// A window that a click on itself closes (a chooser's row picked with a click) stays until that
// click has ended in it: the button let go and a double click's time gone by without another
// press. The second press of a double click then falls on the window itself, never on the window
// beneath it, where it would select, type into or open something. It stays for that alone: the
// window it answered takes clicks and keys again at once, and a press elsewhere or a key ends the
// wait there and then. Main thread only; the window stays the framework's.
#include "frame/KWindow.h"

namespace vindoro
{
/** Closes `window` at once when no click of the person's is under way in it, else as soon as the
    click has ended there; meanwhile the owner it holds is let go, and keys it gets go on to the
    window it answered. The window's opener should forget it now: it answers nothing more. */
void closeAfterTheClick (KWindow& window);

/** Starts noting, by the program's own clock, when each press of the person's is handled, once
    per process: a window that may close after a click is made before the click. */
void noteClickTimes();
} // namespace vindoro
