#pragma once
// Routes the terminal's interrupt (Ctrl+C) and the system's termination request (SIGTERM) to the
// program's own quit, on the message thread: the same road as the close box, which asks before a
// document being corrected is left. The framework's own interrupt handler quits at once, and a
// termination request would end the process where it stands. Installed by start-up once the
// message loop runs; the handler only writes a byte into a pipe, which a thread of its own reads
// and turns into a message (the framework's loop watches no descriptor of the program's). A
// process forked from the program without a new program of its own leaves all of it to the
// program: its signals keep their default action and its end stops nothing of the program's.
#include <juce_core/juce_core.h>

#include <functional>

namespace vindoro::quitsignals
{
/** Calls `quit` on the message thread once for each SIGINT or SIGTERM from now on, until remove(). */
bool route (std::function<void()> quit);

/** Gives both signals back their default action and stops watching the pipe. */
void remove();
} // namespace vindoro::quitsignals
