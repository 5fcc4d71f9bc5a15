#pragma once
// The framework reads the X server's events when its connection has something to read. Events the
// server sent while the framework waited for an answer of its own (where the keyboard is, a
// window's attributes, a sync after a move) come off the connection together with that answer and
// wait in the framework's queue with nothing left to read: a burst typed at once, a window's word
// that it got the keyboard or must be painted, then lay unheard until the next event came, such as
// the person's next key or click. Here every event read that way is handled as soon as the message
// loop turns. Main thread only.
namespace WindowSystemEvents
{
/** From now on events the framework's connection reads along with an answer are handled as soon
    as the message loop turns, as those the connection had to read. Once per process, before the
    first window; nothing without a display. */
void handleEventsReadAlong();
/** Handles now every event the X server has sent the framework until this moment, those still on
    their way included: what the person typed or clicked before has been heard when it returns.
    Nothing without a display. */
void handleEventsSentSoFar();
/** Returns when the X server has carried out every request the framework made until this moment
    (those to move a window among them: it has then passed them on to the window manager), so that
    a request made on another connection after it comes after them. Nothing without a display. */
void deliverTheFrameworksRequests();
} // namespace WindowSystemEvents
