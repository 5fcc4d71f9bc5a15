#pragma once
// The one SQLite connection of the process and the recursive lock that guards it. Owned by the
// data layer; only SqlitetoXml, RowCursor and DbTransaction touch it. Hold the lock for every call
// on the handle and on its statements: it is opened without the library's own lock; while a transaction is open a close request waits until the outermost scope ends. A statement
// that finds another program's write lock waits for it a few seconds before it fails. A booking of
// many rows (and a schema upgrade) asks for a larger page cache while it runs (LargePageCache), and
// touches nothing else.
#include <juce_core/juce_core.h>

#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class DbConnection
{
public:
    static std::recursive_mutex& mutex();

    /** The open handle, or null (hold the lock). */
    static sqlite3* handle();
    /** Opens the file read-write (never creating it); on failure the library's message. */
    static bool open (const juce::File& file, juce::String& libraryMessage);
    /** The library's reason when `file` opens for reading alone (its disk mounted read-only, or
        the file not writable by this user), through a connection of its own; empty when it opens
        for writing or does not open at all (the reads that follow say why). */
    static juce::String whyOnlyReadable (const juce::File& file);
    /** Closes the handle (every kept statement finalized first); false when nothing was open or
        the close waits for the open transaction. */
    static bool close();

    /** Compiles the first statement of `sql` on the open handle, or hands over the statement
        compiled from the same text before and kept (reset, no values bound): a booking runs the
        same few texts thousands of times, and compiling them was most of its cost. SQLite's
        code, as sqlite3_prepare_v2 answers. Hold the lock; give the statement back through keep()
        once it ran well, or finalize it. */
    static int prepare (const juce::String& sql, sqlite3_stmt** statement);
    /** Resets a statement from prepare() that ran well and keeps it for its text's next run; the
        least recently used past kKeptStatements are finalized (hold the lock). */
    static void keep (sqlite3_stmt* statement);
    static constexpr size_t kKeptStatements = 64;
    /** The page cache of the connection while a LargePageCache lives: the library's default
        (2 MB) holds little of the larger indexes, so a transaction that writes many rows would
        spill and read its pages again and again; the pages are taken only as they are used. A
        booking of many rows and an upgrade run of several steps take it; every other use keeps the
        library's default. */
    static constexpr const char* kPageCache = "PRAGMA cache_size=-65536";

    /** While one lives, the open connection and every one opened meanwhile have the page cache of
        kPageCache; once the last ends, the connection has the library's own again. For a booking
        of many rows (a bank statement's import) and an upgrade run; made and ended on one thread. */
    class LargePageCache
    {
    public:
        LargePageCache();
        ~LargePageCache();
        LargePageCache (const LargePageCache&) = delete;
        LargePageCache& operator= (const LargePageCache&) = delete;
    };

    /** While one lives, the statements of the open connection may call `name(x)`: `transform` of
        x's text as a row holds it (SqlRow::text), NULL for NULL. For a schema step that puts
        every row of a table through the program's own rule in one statement, where a statement
        a row cost twice as much. No trigger or view of the file can call it. Made and ended on one
        thread. */
    class TextFunction
    {
    public:
        using Transform = juce::String (*) (const juce::String&);

        TextFunction (const char* name, Transform transform);
        ~TextFunction();
        TextFunction (const TextFunction&) = delete;
        TextFunction& operator= (const TextFunction&) = delete;

        /** False when there was no open connection or the library did not take the function. */
        bool isAdded() const { return addedTo != nullptr; }
        /** The same function on a connection of the caller's own, for as long as it is open. */
        static bool addTo (sqlite3* db, const char* name, Transform transform);

    private:
        std::string name;
        sqlite3* addedTo = nullptr;
    };

    /** How long a statement waits for another connection's lock before it fails: the open
        connection and every later one. Tests that hold the lock on purpose shorten it. */
    static void setBusyTimeout (int milliseconds);
    static int busyTimeout();
    static constexpr int kDefaultBusyTimeoutMs = 5000;

    /** Counts every statement that failed on the connection, so a transaction can see failures inside it. */
    static void noteFailure();
    static juce::uint64 failureCount();
    /** Puts the count back to `mark`: the failures since then were undone with the work they hit
        (hold the lock, so no other thread's failure is forgotten with them). */
    static void forgetFailuresSince (juce::uint64 mark);

    /** A transaction scope that did not begin is alive (hold the lock): it counts while it lasts. */
    static void enterUnbegunScope();
    static void leaveUnbegunScope();
    /** True while a statement that writes must not run (hold the lock): a transaction scope that
        did not begin is alive, or one is open but the database ended its transaction. Run anyway,
        the statements would each commit on their own while the caller believes in one booking. */
    static bool writesRefused();

    static int transactionDepth();
    static int enterTransaction();
    /** Leaves one transaction level; true when the outermost ended with a close still pending. */
    static bool leaveTransaction();
};
