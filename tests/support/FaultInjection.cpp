/*
 * Prepares SQLite files for tests, reads them back as text and makes the program's writes fail,
 * either through triggers or through a rival's lock. The one-shot helpers open a connection for a
 * single call, while the reader keeps one for many queries; both get their rows from rowsOn. The
 * triggers and their counter live in the file itself, so they strike whichever connection writes.
 * The rival locks from its own connection but, under the program's mutex, also replaces the busy
 * handling of the program's.
 */
#include "support/FaultInjection.h"
#include "db/DbConnection.h"
#include "db/SqlitetoXml.h"

#include <sqlite3.h>

namespace vtest
{
namespace
{
struct Connection
{
    explicit Connection (const juce::File& file)
    {
        // Without the create flag a missing file is an error and is not made anew.
        sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout (db, 5000);
    }
    ~Connection() { sqlite3_close (db); }
    sqlite3* db = nullptr;
};
} // namespace

bool execOn (const juce::File& database, const juce::String& sql)
{
    Connection c (database);
    // Tests set files up and arm faults many times over; none of it has to survive a power cut.
    sqlite3_exec (c.db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    char* error = nullptr;
    const bool ok = sqlite3_exec (c.db, sql.toRawUTF8(), nullptr, nullptr, &error) == SQLITE_OK;
    if (! ok)
        DBG ("execOn: " << (error != nullptr ? error : "?") << " in " << sql);
    sqlite3_free (error);
    return ok;
}

namespace
{
juce::StringArray rowsOn (sqlite3* db, const juce::String& sql)
{
    juce::StringArray rows;
    sqlite3_stmt* st = nullptr;
    // A query that does not compile yields one row starting with "<error>", so a comparison shows
    // SQLite's message in place of data.
    if (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &st, nullptr) != SQLITE_OK)
    {
        rows.add ("<error> " + juce::String::fromUTF8 (sqlite3_errmsg (db)));
        return rows;
    }
    while (sqlite3_step (st) == SQLITE_ROW)
    {
        juce::StringArray columns;
        for (int i = 0; i < sqlite3_column_count (st); ++i)
            columns.add (sqlite3_column_type (st, i) == SQLITE_NULL
                             ? juce::String ("<null>")
                             : juce::String::fromUTF8 ((const char*) sqlite3_column_text (st, i)));
        rows.add (columns.joinIntoString ("|"));
    }
    // sqlite3_close refuses while a statement is open, so it ends here, before the connection
    // does.
    sqlite3_finalize (st);
    return rows;
}
} // namespace

juce::StringArray rowsOf (const juce::File& database, const juce::String& sql)
{
    Connection c (database);
    return rowsOn (c.db, sql);
}

juce::String valueOf (const juce::File& database, const juce::String& sql)
{
    const auto rows = rowsOf (database, sql);
    return rows.isEmpty() ? juce::String() : rows[0].upToFirstOccurrenceOf ("|", false, false);
}

Reader::Reader (const juce::File& database)
{
    sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout (db, 5000);
}

Reader::~Reader() { sqlite3_close (db); }

juce::StringArray Reader::rows (const juce::String& sql) { return rowsOn (db, sql); }

juce::String Reader::value (const juce::String& sql)
{
    const auto all = rows (sql);
    return all.isEmpty() ? juce::String() : all[0].upToFirstOccurrenceOf ("|", false, false);
}

juce::StringArray Reader::dump (const juce::StringArray& tables)
{
    juce::StringArray lines;
    for (auto& table : tables)
    {
        auto rows = rowsOn (db, "SELECT * FROM " + table);
        // SELECT without ORDER BY promises no order. Sorted as text, two dumps compare, though
        // "10|a" comes before "9|a".
        rows.sort (false);
        for (auto& row : rows)
            lines.add (table + ": " + row);
    }
    return lines;
}

juce::StringArray dumpTables (const juce::File& database, const juce::StringArray& tables)
{
    return Reader (database).dump (tables);
}

ShortLockWait::ShortLockWait (int milliseconds) : before (DbConnection::busyTimeout())
{
    DbConnection::setBusyTimeout (milliseconds);
}

ShortLockWait::~ShortLockWait() { DbConnection::setBusyTimeout (before); }

RivalWriter::RivalWriter (const juce::File& database)
{
    sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // IMMEDIATE takes the write lock at once, not at the first write. No busy timeout is set here,
    // so a lock held elsewhere fails the BEGIN straight away and leaves `holding` false.
    holding = sqlite3_exec (db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

RivalWriter::~RivalWriter()
{
    // The handler on the program's connection points at this object and must be replaced before
    // the object is gone.
    if (armedOn != nullptr)
    {
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        // The program's connection gets its ordinary wait back, unless it was closed meanwhile.
        if (DbConnection::handle() == armedOn)
            sqlite3_busy_timeout (armedOn, DbConnection::busyTimeout());
    }
    letGo();
    sqlite3_close (db);
}

void RivalWriter::letGo()
{
    if (holding)
        sqlite3_exec (db, "ROLLBACK", nullptr, nullptr, nullptr);
    holding = false;
}

void RivalWriter::letGoWhenTheProgramGivesUp (SqlitetoXml& program)
{
    std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
    program.ensureConnected();
    armedOn = DbConnection::handle();
    sqlite3_busy_handler (armedOn, &RivalWriter::onBusy, this);
}

// SQLite calls this from within the program's blocked statement. The rollback is allowed here
// because it runs on the rival's connection, not on the waiting one.
int RivalWriter::onBusy (void* self, int)
{
    auto* rival = static_cast<RivalWriter*> (self);
    rival->gaveUp = true;
    rival->letGo();
    return 0;   // no retry: the program's statement fails with "database is locked"
}

FaultInjection::FaultInjection (const juce::File& database, const juce::StringArray& tables) : file (database)
{
    juce::String sql = "BEGIN;"
                       "CREATE TABLE IF NOT EXISTS test_fault (target INTEGER, seen INTEGER);"
                       "DELETE FROM test_fault; INSERT INTO test_fault VALUES (0, 0);";
    for (auto& table : tables)
        for (auto* op : { "INSERT", "UPDATE", "DELETE" })
        {
            const auto name = "test_fault_" + table + "_" + juce::String (op).toLowerCase();
            triggers.add (name);
            // After failWrite (2) the first row raises `seen` to 1 and passes; the second raises
            // it to 2 and aborts. ABORT undoes the whole statement, its increments included, so
            // `seen` is 1 again and a repeated write fails too.
            sql << "CREATE TRIGGER " << name << " BEFORE " << op << " ON " << table
                << " WHEN (SELECT target FROM test_fault) > 0 BEGIN"
                   " UPDATE test_fault SET seen = seen + 1;"
                   " SELECT RAISE(ABORT, '" << kMessage << "') WHERE (SELECT seen FROM test_fault) = (SELECT target FROM test_fault);"
                   " END;";
        }
    // If a statement fails, sqlite3_exec stops before COMMIT and closing the connection rolls
    // back, so no partial set of triggers stays.
    exec (sql + "COMMIT;");
}

FaultInjection::~FaultInjection()
{
    juce::String sql = "BEGIN;";
    for (auto& name : triggers)
        sql << "DROP TRIGGER IF EXISTS " << name << ";";
    exec (sql + "DROP TABLE IF EXISTS test_fault; COMMIT;");
}

void FaultInjection::failWrite (int n)
{
    // Disarming when nothing is armed skips a write that would need the file's lock.
    if (n == 0 && ! armed)
        return;
    armed = n > 0;
    exec ("UPDATE test_fault SET target=" + juce::String (n) + ", seen=0");
}

int FaultInjection::writesSeen()
{
    // Counts of a transaction the program has not committed are not visible here, and its rollback
    // takes them back.
    return valueOf (file, "SELECT seen FROM test_fault").getIntValue();
}

bool FaultInjection::exec (const juce::String& sql)
{
    return execOn (file, sql);
}
} // namespace vtest
