#pragma once
// Another workstation that takes the database's whole lock just as the program starts a read of
// the test's choosing (a statement whose text holds `fragment`), and lets go as the program gives
// up waiting: that read fails "database is locked", the reads before and after it find the file
// free. For its life it watches every connection the program opens; one watch at a time, on the
// thread that runs the code under test.
#include "support/StatementWatch.h"

#include <juce_core/juce_core.h>

struct sqlite3;
struct sqlite3_stmt;

namespace vtest
{
class LockAtRead
{
public:
    LockAtRead (const juce::File& database, const juce::String& fragment);
    ~LockAtRead();
    LockAtRead (const LockAtRead&) = delete;
    LockAtRead& operator= (const LockAtRead&) = delete;

    /** How many of the chosen reads met the lock and were refused. */
    int refusedReads() const { return refused; }

private:
    void onStart (sqlite3_stmt* statement);
    static int onBusy (void* self, int attempts);
    void letGo();

    sqlite3* rival = nullptr;
    juce::String fragment;
    bool held = false;
    int refused = 0;
    StatementWatch watch;   // last: it calls on the members above
};
} // namespace vtest
