#pragma once
// Faults injected into a real database file: triggers that abort the n-th write (INSERT, UPDATE
// or DELETE, counted per row) on the tables a test names, and a dump of tables to compare the
// file before and after. Both work over a connection of their own, never the code under test.
#include <juce_core/juce_core.h>

struct sqlite3;
class SqlitetoXml;

namespace vtest
{
class FaultInjection
{
public:
    /** Installs the triggers on `tables` of the database file, disarmed. */
    FaultInjection (const juce::File& database, const juce::StringArray& tables);
    /** Removes the triggers and their counter. */
    ~FaultInjection();

    /** From now on the `n`-th write on the tables (counted from 1) fails; 0 disarms. */
    void failWrite (int n);
    /** The writes counted since the last failWrite (the failing one not among them). */
    int writesSeen();

    static constexpr const char* kMessage = "injected fault";

private:
    bool exec (const juce::String& sql);
    juce::File file;
    juce::StringArray triggers;
    bool armed = false;
};

/** Another writer on the file: a connection of the test's own that takes the write lock when made
    and holds it until it lets go or ends. */
class RivalWriter
{
public:
    explicit RivalWriter (const juce::File& database);
    ~RivalWriter();
    RivalWriter (const RivalWriter&) = delete;
    RivalWriter& operator= (const RivalWriter&) = delete;

    bool holdsLock() const { return holding; }
    /** Ends the rival's transaction (nothing of it is kept). */
    void letGo();
    /** The worst moment for the program: the rival lets go just as the program's connection gives
        up waiting for the lock, so the program's BEGIN fails and whatever it writes next would find
        the file free. Armed on the program's connection (opened through `program` when needed);
        hold on to that connection until the call under test has begun its transaction. */
    void letGoWhenTheProgramGivesUp (SqlitetoXml& program);
    /** Whether the program's connection gave up waiting since arming. */
    bool programGaveUp() const { return gaveUp; }

private:
    static int onBusy (void* self, int attempts);
    sqlite3* db = nullptr;
    bool holding = false;
    bool gaveUp = false;
    sqlite3* armedOn = nullptr;
};

/** While it lives, the program's connection waits `milliseconds` for another writer's lock instead
    of its few seconds: for tests that hold the lock on purpose and expect the program to give up. */
class ShortLockWait
{
public:
    explicit ShortLockWait (int milliseconds = 50);
    ~ShortLockWait();
    ShortLockWait (const ShortLockWait&) = delete;
    ShortLockWait& operator= (const ShortLockWait&) = delete;

private:
    int before;
};

/** A connection of the test's own kept open for many reads (the schema is read once, not at every
    query); it holds no transaction between queries, so the code under test can write meanwhile. */
class Reader
{
public:
    explicit Reader (const juce::File& database);
    ~Reader();
    Reader (const Reader&) = delete;
    Reader& operator= (const Reader&) = delete;

    /** Every row, its columns joined with "|" (NULL as "<null>"). */
    juce::StringArray rows (const juce::String& sql);
    /** The first value of the first row ("" without a row). */
    juce::String value (const juce::String& sql);
    /** Every row of each table, sorted, the lines "table: row". */
    juce::StringArray dump (const juce::StringArray& tables);

private:
    sqlite3* db = nullptr;
};

/** Every row of each table, sorted, its columns joined with "|", the lines "table: row". */
juce::StringArray dumpTables (const juce::File& database, const juce::StringArray& tables);

/** Runs SQL on a connection of its own; false on failure. */
bool execOn (const juce::File& database, const juce::String& sql);
/** Every row of a query on a connection of its own, its columns joined with "|" (NULL as "<null>"). */
juce::StringArray rowsOf (const juce::File& database, const juce::String& sql);
/** The first value of the first row ("" without a row, "<null>" for NULL). */
juce::String valueOf (const juce::File& database, const juce::String& sql);
} // namespace vtest
