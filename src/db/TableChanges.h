#pragma once
// Which tables a committed write of the program's connection changed, told to whoever shows their
// rows: a list open beside the window that booked follows the booking without a search. The
// connection reports every row it writes (SQLite's update hook) and every end of a transaction;
// what a commit made final is told once, on the message thread, after the booking's own callback
// has returned. A write rolled back is never told. Listeners are added and removed on the message
// thread; the connection may write on any thread.
#include <juce_core/juce_core.h>

struct sqlite3;

namespace TableChanges
{
class Listener
{
public:
    virtual ~Listener() = default;
    /** The tables of committed writes since the last telling, each once. */
    virtual void tablesChanged (const juce::StringArray& tables) = 0;
};

void addListener (Listener* listener);
void removeListener (Listener* listener);

/** How many commits that changed rows there have been while anyone listened: a read that began
    when this was n has seen every one of them up to n (a write is final before another statement
    of the connection runs). Any thread. */
juce::uint64 commitsSoFar();

/** Puts the watch on a newly opened connection (the data layer's open does it). */
void watch (sqlite3* connection);
} // namespace TableChanges
