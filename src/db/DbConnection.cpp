#include "db/DbConnection.h"
#include "db/SqlRow.h"
#include "db/TableChanges.h"

#include <sqlite3.h>

#include <atomic>
#include <list>
#include <string>
#include <unordered_map>

namespace
{
sqlite3* connection = nullptr;
int depth = 0;
int unbegunScopes = 0;
bool closePending = false;
// The LargePageCache scopes alive, and the page cache the library opened the connection with.
int largeCacheScopes = 0;
int libraryCacheSize = 0;
bool libraryCacheKnown = false;
std::atomic<int> busyMilliseconds { DbConnection::kDefaultBusyTimeoutMs };
std::atomic<juce::uint64> failures { 0 };

/** The statements kept for their texts' next runs, the most recently used first; none is running. */
struct KeptStatements
{
    std::list<std::pair<std::string, sqlite3_stmt*>> order;
    std::unordered_map<std::string, std::list<std::pair<std::string, sqlite3_stmt*>>::iterator> byText;

    sqlite3_stmt* take (const std::string& text)
    {
        const auto found = byText.find (text);
        if (found == byText.end())
            return nullptr;
        auto* statement = found->second->second;
        order.erase (found->second);
        byText.erase (found);
        return statement;
    }

    void add (std::string text, sqlite3_stmt* statement)
    {
        // The same text run twice at once (a read inside another's rows): one copy is kept.
        if (byText.count (text) > 0)
        {
            sqlite3_finalize (statement);
            return;
        }
        order.emplace_front (std::move (text), statement);
        byText.emplace (order.front().first, order.begin());
        while (order.size() > DbConnection::kKeptStatements)
        {
            sqlite3_finalize (order.back().second);
            byText.erase (order.back().first);
            order.pop_back();
        }
    }

    void finalizeAll()
    {
        for (auto& [text, statement] : order)
            sqlite3_finalize (statement);
        order.clear();
        byText.clear();
    }
};

KeptStatements kept;

/** The connection's page cache as "PRAGMA cache_size" gives it; false when it could not be read. */
bool readCacheSize (sqlite3* db, int& size)
{
    sqlite3_stmt* st = nullptr;
    bool read = sqlite3_prepare_v2 (db, "PRAGMA cache_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step (st) == SQLITE_ROW;
    if (read)
        size = sqlite3_column_int (st, 0);
    sqlite3_finalize (st);
    return read;
}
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
    if (! libraryCacheKnown)
        libraryCacheKnown = readCacheSize (db, libraryCacheSize);
    if (largeCacheScopes > 0)
        sqlite3_exec (db, kPageCache, nullptr, nullptr, nullptr);
    TableChanges::watch (db);
    connection = db;
    closePending = false;
    return true;
}

juce::String DbConnection::whyOnlyReadable (const juce::File& file)
{
    sqlite3* db = nullptr;
    // The library falls back to reading alone where the system refuses the file for writing, and
    // says so only at the first write; the pager has opened the file by the time this returns.
    const int rc = sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const bool onlyReadable = rc == SQLITE_OK && sqlite3_db_readonly (db, "main") == 1;
    sqlite3_close (db);
    return onlyReadable ? juce::String (sqlite3_errstr (SQLITE_READONLY)) : juce::String();
}

int DbConnection::prepare (const juce::String& sql, sqlite3_stmt** statement)
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    *statement = nullptr;
    if (connection == nullptr)
        return SQLITE_MISUSE;
    const std::string text (sql.toRawUTF8());
    if (auto* earlier = kept.take (text))
    {
        if (sqlite3_db_handle (earlier) == connection)
        {
            *statement = earlier;
            return SQLITE_OK;
        }
        sqlite3_finalize (earlier);
    }
    return sqlite3_prepare_v2 (connection, text.c_str(), (int) text.size(), statement, nullptr);
}

void DbConnection::keep (sqlite3_stmt* statement)
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    if (statement == nullptr)
        return;
    sqlite3_reset (statement);
    sqlite3_clear_bindings (statement);
    const char* text = sqlite3_sql (statement);
    if (connection == nullptr || sqlite3_db_handle (statement) != connection || text == nullptr)
    {
        sqlite3_finalize (statement);
        return;
    }
    kept.add (text, statement);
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
    kept.finalizeAll();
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

namespace
{
void callTextFunction (sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type (values[0]) == SQLITE_NULL)
    {
        sqlite3_result_null (context);
        return;
    }
    try
    {
        const auto transform = *static_cast<const DbConnection::TextFunction::Transform*> (sqlite3_user_data (context));
        const auto text = transform (vindoro::SqlRow::textOf (values[0]));
        sqlite3_result_text (context, text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), SQLITE_TRANSIENT);
    }
    catch (...)
    {
        // An exception must not cross the library; the statement fails as out of memory.
        sqlite3_result_error_nomem (context);
    }
}

void deleteTransform (void* transform)
{
    delete static_cast<DbConnection::TextFunction::Transform*> (transform);
}
} // namespace

bool DbConnection::TextFunction::addTo (sqlite3* db, const char* name, Transform transform)
{
    if (db == nullptr)
        return false;
    // The library calls deleteTransform for the copy also when it refuses the function.
    return sqlite3_create_function_v2 (db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                       new Transform (transform), callTextFunction, nullptr, nullptr, deleteTransform)
           == SQLITE_OK;
}

DbConnection::TextFunction::TextFunction (const char* functionName, Transform transform) : name (functionName)
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    if (addTo (connection, name.c_str(), transform))
        addedTo = connection;
}

DbConnection::TextFunction::~TextFunction()
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    // A connection closed meanwhile took the function with it.
    if (addedTo != nullptr && addedTo == connection)
        sqlite3_create_function_v2 (connection, name.c_str(), 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

DbConnection::LargePageCache::LargePageCache()
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    if (largeCacheScopes++ == 0 && connection != nullptr)
        sqlite3_exec (connection, kPageCache, nullptr, nullptr, nullptr);
}

DbConnection::LargePageCache::~LargePageCache()
{
    std::lock_guard<std::recursive_mutex> guard (mutex());
    if (--largeCacheScopes == 0 && connection != nullptr && libraryCacheKnown)
        sqlite3_exec (connection, ("PRAGMA cache_size=" + std::to_string (libraryCacheSize)).c_str(), nullptr, nullptr, nullptr);
}
