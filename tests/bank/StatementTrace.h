#pragma once
// What the bank tests watch of the database: every statement the program's one connection runs,
// and every connection opened while the watch lives (the connection closes and opens again
// between queries), handed to the test as SQLite traces it. One watch at a time.
#include "db/DbConnection.h"

#include <functional>
#include <mutex>
#include <sqlite3.h>

namespace banktest
{
class StatementTrace
{
public:
    /** `event` is SQLITE_TRACE_STMT (a statement begins) or SQLITE_TRACE_PROFILE (it ended). */
    StatementTrace (unsigned event, std::function<void (sqlite3_stmt*)> onStatement) : mask (event), handle (std::move (onStatement))
    {
        current = this;
        sqlite3_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        if (DbConnection::handle() != nullptr)
            watch (DbConnection::handle());
    }
    ~StatementTrace()
    {
        sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        if (DbConnection::handle() != nullptr)
            sqlite3_trace_v2 (DbConnection::handle(), 0, nullptr, nullptr);
        current = nullptr;
    }
    StatementTrace (const StatementTrace&) = delete;
    StatementTrace& operator= (const StatementTrace&) = delete;

private:
    static int onOpen (sqlite3* db, char**, const void*)
    {
        watch (db);
        return SQLITE_OK;
    }
    static void watch (sqlite3* db)
    {
        if (current != nullptr)
            sqlite3_trace_v2 (db, current->mask, onEvent, nullptr);
    }
    static int onEvent (unsigned, void*, void* statement, void*)
    {
        if (auto* self = current)
            self->handle (static_cast<sqlite3_stmt*> (statement));
        return 0;
    }

    const unsigned mask;
    const std::function<void (sqlite3_stmt*)> handle;
    static inline StatementTrace* current = nullptr;
};
} // namespace banktest
