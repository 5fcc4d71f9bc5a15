#pragma once
// Another writer that holds the database lock when the program begins a transaction and lets go
// of it at that very moment: BEGIN IMMEDIATE fails as busy, while every statement after it would
// find the lock free and commit on its own. For its life every BEGIN on a connection of the
// program meets its busy handler; one at a time, on the thread that runs the code under test.
#include <juce_core/juce_core.h>

struct sqlite3;

namespace vtest
{
class LockLostAtBegin
{
public:
    explicit LockLostAtBegin (const juce::File& database);
    ~LockLostAtBegin();
    LockLostAtBegin (const LockLostAtBegin&) = delete;
    LockLostAtBegin& operator= (const LockLostAtBegin&) = delete;

    /** Whether a BEGIN met the lock and was refused. */
    bool refusedABegin() const { return refused; }

    /** The busy handler a BEGIN meets: lets the lock go and gives up. */
    static int onBusy (void* self, int attempts);

private:
    void letGo();

    sqlite3* rival = nullptr;
    bool held = false;
    bool refused = false;
};
} // namespace vtest
