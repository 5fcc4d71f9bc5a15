/*
 * Compiles one reading statement under the connection's lock and steps it row by row, keeping the
 * reason of a failure in `error`. The constructor locks, connects and compiles; next() then has to
 * be called before each row is read, the first included. The end of the rows and a failure both
 * make next() return false, so a caller checks failed() after its loop.
 */
#include "db/RowCursor.h"

#include "core/Log.h"
#include "db/DbConnection.h"
#include "db/DbTransaction.h"
#include "db/SqlitetoXml.h"

#include <sqlite3.h>

namespace vindoro
{
RowCursor::RowCursor (SqlitetoXml& connection, const juce::String& sql) : lock (DbConnection::mutex())
{
    vlog ("RowCursor", sql);
    if (! connection.ensureConnected())
    {
        error = "no connection to the database";
        return;
    }
    auto* db = DbConnection::handle();
    const auto utf8 = sql.toUTF8();
    if (sqlite3_prepare_v2 (db, utf8.getAddress(), (int) sql.getNumBytesAsUTF8(), &statement, nullptr) != SQLITE_OK)
        error = juce::String::fromUTF8 (sqlite3_errmsg (db));
    else if (statement == nullptr)
        error = "no statement";
    else if (! sqlite3_stmt_readonly (statement))
        error = "a cursor only reads";
    // A refused writing statement is already compiled here, but next() tests failed() first, so it
    // is not stepped; the destructor frees it.
    if (failed())
    {
        DbConnection::noteFailure();
        if (db != nullptr)
        {
            // Compiling only reads: a bare device error there is a read error of the file.
            const int code = sqlite3_extended_errcode (db);
            DbTransaction::noteFailedStatement (code == SQLITE_IOERR && statement == nullptr ? SQLITE_IOERR_READ : code);
        }
        vlog ("RowCursor", "ERROR: " + error);
    }
}

RowCursor::~RowCursor()
{
    // The body runs before the members are destroyed, so the lock is still held here. After a
    // finished pass the pointer is null, which the library ignores.
    sqlite3_finalize (statement);
}

bool RowCursor::next()
{
    if (failed() || statement == nullptr)
        return false;
    const int rc = sqlite3_step (statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
    {
        // A read that breaks off half-way is a failure, never a shorter result.
        error = juce::String::fromUTF8 (sqlite3_errmsg (DbConnection::handle()));
        DbConnection::noteFailure();
        DbTransaction::noteFailedStatement (sqlite3_extended_errcode (DbConnection::handle()));
        vlog ("RowCursor", "ERROR: " + error);
    }
    // Finalizing at once ends the read while the cursor still lives, and the null makes a further
    // next() return false instead of starting the query over.
    sqlite3_finalize (statement);
    statement = nullptr;
    return false;
}

bool RowCursor::isNull (int column) const
{
    return statement == nullptr || sqlite3_column_type (statement, column) == SQLITE_NULL;
}

double RowCursor::real (int column) const
{
    return statement != nullptr ? sqlite3_column_double (statement, column) : 0.0;
}

juce::int64 RowCursor::integer (int column) const
{
    return statement != nullptr ? (juce::int64) sqlite3_column_int64 (statement, column) : 0;
}
} // namespace vindoro
