#include "db/DbConnection.h"
#include "db/TableChanges.h"

#include <sqlite3.h>

#include <atomic>

namespace
{
sqlite3* connection = nullptr;
int depth = 0;
int unbegunScopes = 0;
bool closePending = false;
std::atomic<int> busyMilliseconds { DbConnection::kDefaultBusyTimeoutMs };
std::atomic<juce::uint64> failures { 0 };
}

std::recursive_mutex& DbConnection::mutex()
{
    static std::recursive_mutex m;
    return m;
}

sqlite3* DbConnection::handle()
{
    return connection;
}

bool DbConnection::open (const juce::File& file, juce::String& libraryMessage)
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    sqlite3* db = nullptr;
    // No CREATE flag: a missing file must never be replaced by an empty database behind the caller's back.
    // No mutex of the library's own on the handle: every call on it and on its statements runs under
    // mutex() (the query object, the cursor and a transaction scope each hold it for their whole use,
    // and only the data layer reaches the handle), so a second lock taken by every step and every
    // cell read would guard nothing.
    const int rc = sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db,
                                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
    {
        libraryMessage = db != nullptr ? juce::String::fromUTF8 (sqlite3_errmsg (db)) : juce::String (sqlite3_errstr (rc));
        sqlite3_close (db);
        return false;
    }
    sqlite3_busy_timeout (db, busyMilliseconds.load());
    // The library's default page cache (2 MB) holds little of the larger indexes (the entries' keys
    // alone are tens of MB after a large statement), so a transaction that writes many rows spills
    // and reads its pages again and again; the pages are taken only as they are used.
    sqlite3_exec (db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    TableChanges::watch (db);
    connection = db;
    closePending = false;
    return true;
}

void DbConnection::setBusyTimeout (int milliseconds)
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    busyMilliseconds = milliseconds;
    if (connection != nullptr)
        sqlite3_busy_timeout (connection, milliseconds);
}

int DbConnection::busyTimeout()
{
    return busyMilliseconds.load();
}

void DbConnection::enterUnbegunScope()
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    ++unbegunScopes;
}

void DbConnection::leaveUnbegunScope()
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    if (unbegunScopes > 0)
        --unbegunScopes;
}

bool DbConnection::writesRefused()
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    if (unbegunScopes > 0)
        return true;
    return depth > 0 && connection != nullptr && sqlite3_get_autocommit (connection) != 0;
}

bool DbConnection::close()
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    if (connection == nullptr)
        return false;
    if (depth > 0)
    {
        closePending = true;
        return false;
    }
    sqlite3_close_v2 (connection);
    connection = nullptr;
    closePending = false;
    return true;
}

void DbConnection::noteFailure()
{
    ++failures;
}

juce::uint64 DbConnection::failureCount()
{
    return failures.load();
}

void DbConnection::forgetFailuresSince (juce::uint64 mark)
{
    if (failures.load() > mark)
        failures.store (mark);
}

int DbConnection::transactionDepth()
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    return depth;
}

int DbConnection::enterTransaction()
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    return ++depth;
}

bool DbConnection::leaveTransaction()
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    if (depth > 0)
        --depth;
    return depth == 0 && closePending;
}
