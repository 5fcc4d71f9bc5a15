/*
 * Hooks SQLite's statement trace into the connection already open and, through an auto extension,
 * into those opened later. The trace carries no context, so the one watch in force is found
 * through a file-wide pointer.
 */
#include "support/StatementWatch.h"

#include "db/DbConnection.h"

#include <juce_core/juce_core.h>

#include <sqlite3.h>

namespace vtest
{
namespace
{
StatementWatch* watchInForce = nullptr;
} // namespace

int StatementWatch::onStatement (unsigned type, void*, void* statement, void*)
{
    if (type == SQLITE_TRACE_STMT && watchInForce != nullptr)
        watchInForce->onStart (static_cast<sqlite3_stmt*> (statement));
    return 0;
}

int StatementWatch::onOpen (sqlite3* db, char**, const void*)
{
    sqlite3_trace_v2 (db, SQLITE_TRACE_STMT, &StatementWatch::onStatement, nullptr);
    return SQLITE_OK;
}

// The program's connection opens and closes with its query objects: the ones opened meanwhile are
// watched from their opening.
StatementWatch::StatementWatch (std::function<void (sqlite3_stmt*)> callback) : onStart (std::move (callback))
{
    jassert (watchInForce == nullptr);
    // Set before the hooks go in, so that the first statement traced already finds its watch.
    watchInForce = this;
    sqlite3_auto_extension (reinterpret_cast<void (*)()> (&StatementWatch::onOpen));
    std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
    if (auto* h = DbConnection::handle())
        onOpen (h, nullptr, nullptr);
}

StatementWatch::~StatementWatch()
{
    // Cancelled first, so that no new connection takes the trace while it is removed from the open
    // one.
    sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&StatementWatch::onOpen));
    {
        std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
        if (auto* h = DbConnection::handle())
            sqlite3_trace_v2 (h, 0, nullptr, nullptr);
    }
    watchInForce = nullptr;
}
} // namespace vtest
