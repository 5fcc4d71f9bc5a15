#pragma once
// What each side of a benchmark asks of SQLite, so a ratio compares the same work: every column a
// side's statements read, and every table they insert into, update (by column) or delete from, as
// SQLite's authorizer names them while a statement is prepared. A bare side that reads fewer
// columns than the program (or more, or writes elsewhere) measures other work, and its ratio says
// nothing of the program; the benchmark then fails, naming what differs. The rows themselves are
// held to the same by each benchmark's own count and digest (BareRows.h, BesideBare.h).
#include "BareRows.h"
#include "db/DbConnection.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class SameWork
{
public:
    /** What one side asked for: "read table.column", "insert table", "update table.column",
        "delete table". SQLite's own tables are left out. */
    using Work = std::set<std::string>;

    /** Watches the program's connection, every connection opened while it lives and the bare
        sides' connections given (opened before it). */
    explicit SameWork (std::initializer_list<sqlite3*> bareConnections = {}) : bare (bareConnections)
    {
        sqlite3_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        if (DbConnection::handle() != nullptr)
            watch (DbConnection::handle());
        for (auto* db : bare)
            watch (db);
    }

    ~SameWork()
    {
        sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        if (DbConnection::handle() != nullptr)
            unwatch (DbConnection::handle());
        for (auto* db : bare)
            unwatch (db);
    }

    /** What one run of a side asked for, and the statements of it that read rows, in the order
        they ran, each with its values written in and the rows it was stepped through: the
        program's own reads, for a bare loop to step through (stepStatements) where a road is more
        than a query or two. */
    struct Recorded
    {
        Work work;
        std::vector<Read> reads;
        /** For each read, whether it ran inside a transaction: under a write lock, where the
            road writes. */
        std::vector<bool> readsInsideTransaction;
    };

    /** Runs `side` once and gives back what it asked for. */
    Recorded record (const std::function<void()>& side)
    {
        Recorded recorded;
        rowsSoFar().clear();
        recording().store (&recorded);
        side();
        recording().store (nullptr);
        std::lock_guard<std::mutex> lock (recordingLock());
        return recorded;
    }

    Work of (const std::function<void()>& side) { return record (side).work; }

    /** The reads of one run of `road` (after a first run where the caller's road learns something
        once), held to the same work as stepping them on the bare side's connection `bare`: empty,
        with the benchmark failed, when they differ. */
    std::vector<Read> readsOf (benchmark::State& state, sqlite3* bare, const std::function<void()>& road)
    {
        auto recorded = record (road);
        if (recorded.reads.empty())
        {
            state.SkipWithError ("the road read nothing");
            return {};
        }
        if (! same (state, recorded.work, of ([&] { stepStatements (bare, recorded.reads); })))
            return {};
        return recorded.reads;
    }

    /** True when both sides asked for the same; otherwise fails the benchmark naming what only
        one of them asked for. */
    bool same (benchmark::State& state, const Work& program, const Work& bareSide) const
    {
        if (program == bareSide && ! program.empty())
            return true;
        juce::StringArray onlyProgram, onlyBare;
        for (const auto& w : program)
            if (bareSide.count (w) == 0)
                onlyProgram.add (w);
        for (const auto& w : bareSide)
            if (program.count (w) == 0)
                onlyBare.add (w);
        const auto message = "not the same work: " + (program.empty() ? juce::String ("the program asked nothing of the database; ") : juce::String())
                           + "only the program: " + (onlyProgram.isEmpty() ? "-" : onlyProgram.joinIntoString (", "))
                           + "; only the bare side: " + (onlyBare.isEmpty() ? "-" : onlyBare.joinIntoString (", "));
        state.SkipWithError (message.toRawUTF8());
        return false;
    }

    /** Runs each side once, untimed, and holds them to the same work: false, with the benchmark
        failed, when they differ. */
    bool holds (benchmark::State& state, const std::function<void()>& program, const std::function<void()>& bareSide)
    {
        const auto p = record (program);
        const auto b = record (bareSide);
        return same (state, p.work, b.work);
    }

private:
    static std::atomic<Recorded*>& recording()
    {
        static std::atomic<Recorded*> recorded { nullptr };
        return recorded;
    }

    static std::mutex& recordingLock()
    {
        static std::mutex m;
        return m;
    }

    /** The rows each statement running on this thread has given so far, while a side is
        recorded: counted without a lock, as every row passes here. */
    static std::unordered_map<sqlite3_stmt*, int>& rowsSoFar()
    {
        thread_local std::unordered_map<sqlite3_stmt*, int> rows;
        return rows;
    }

    static int authorize (void*, int action, const char* first, const char* second, const char*, const char*)
    {
        // A table named without a column read from it (a join the statement reads nothing from)
        // costs nothing: SQLite leaves such joins out.
        if (first == nullptr || std::strncmp (first, "sqlite_", 7) == 0 || (action == SQLITE_READ && (second == nullptr || *second == 0)))
            return SQLITE_OK;
        std::string what;
        switch (action)
        {
            case SQLITE_READ: what = std::string ("read ") + first + "." + (second != nullptr ? second : ""); break;
            case SQLITE_UPDATE: what = std::string ("update ") + first + "." + (second != nullptr ? second : ""); break;
            case SQLITE_INSERT: what = std::string ("insert ") + first; break;
            case SQLITE_DELETE: what = std::string ("delete ") + first; break;
            default: return SQLITE_OK;
        }
        std::lock_guard<std::mutex> lock (recordingLock());
        if (auto* recorded = recording().load())
            recorded->work.insert (what);
        return SQLITE_OK;
    }

    // Setting the authorizer also makes SQLite prepare a connection's statements again before they
    // next run, so statements prepared before the watch began are seen too.
    static void watch (sqlite3* db)
    {
        sqlite3_set_authorizer (db, &authorize, nullptr);
        sqlite3_trace_v2 (db, SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &ran, nullptr);
    }

    static void unwatch (sqlite3* db)
    {
        sqlite3_set_authorizer (db, nullptr, nullptr);
        sqlite3_trace_v2 (db, 0, nullptr, nullptr);
    }

    /** A statement gave a row, or ran to its end (or was stopped): a read is kept, with its
        values written in and the rows it gave. */
    static int ran (unsigned event, void*, void* statement, void*)
    {
        auto* st = static_cast<sqlite3_stmt*> (statement);
        auto* recorded = recording().load();
        if (recorded == nullptr)
            return 0;
        if (event == SQLITE_TRACE_ROW)
        {
            ++rowsSoFar()[st];
            return 0;
        }
        std::lock_guard<std::mutex> lock (recordingLock());
        const auto counted = rowsSoFar().find (st);
        const int rows = counted != rowsSoFar().end() ? counted->second : 0;
        if (counted != rowsSoFar().end())
            rowsSoFar().erase (counted);
        if (sqlite3_stmt_readonly (st) && sqlite3_column_count (st) > 0)
        {
            auto* text = sqlite3_expanded_sql (st);
            if (text != nullptr)
            {
                // Still running when it was stopped: the program took only its first rows.
                recorded->reads.push_back ({ juce::String::fromUTF8 (text), sqlite3_stmt_busy (st) != 0 ? rows : -1 });
                recorded->readsInsideTransaction.push_back (sqlite3_get_autocommit (sqlite3_db_handle (st)) == 0);
            }
            sqlite3_free (text);
        }
        return 0;
    }

    static int onOpen (sqlite3* db, char**, const void*)
    {
        watch (db);
        return SQLITE_OK;
    }

    std::vector<sqlite3*> bare;
    JUCE_DECLARE_NON_COPYABLE (SameWork)
};
