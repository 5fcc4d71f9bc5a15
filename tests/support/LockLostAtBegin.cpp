#include "support/LockLostAtBegin.h"

#include "db/DbConnection.h"

#include <sqlite3.h>

namespace vtest
{
namespace
{
LockLostAtBegin* current = nullptr;

// The program's connection opens and closes with its query objects, and whatever busy timeout it
// sets when opening would wait the lock out: the handler is put in place as each BEGIN starts.
int onStatement (unsigned type, void*, void* statement, void*)
{
    if (type != SQLITE_TRACE_STMT || current == nullptr)
        return 0;
    auto* st = static_cast<sqlite3_stmt*> (statement);
    const char* sql = sqlite3_sql (st);
    if (sql != nullptr && juce::String (sql).trimStart().startsWithIgnoreCase ("BEGIN"))
        sqlite3_busy_handler (sqlite3_db_handle (st), &LockLostAtBegin::onBusy, current);
    return 0;
}

int onOpen (sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2 (db, SQLITE_TRACE_STMT, &onStatement, nullptr);
    return SQLITE_OK;
}
} // namespace

LockLostAtBegin::LockLostAtBegin (const juce::File& database)
{
    jassert (current == nullptr);
    sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &rival, SQLITE_OPEN_READWRITE, nullptr);
    held = sqlite3_exec (rival, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    jassert (held);
    current = this;
    sqlite3_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
    std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
    if (auto* h = DbConnection::handle())
        onOpen (h, nullptr, nullptr);
}

LockLostAtBegin::~LockLostAtBegin()
{
    sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
    {
        std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
        if (auto* h = DbConnection::handle())
        {
            sqlite3_trace_v2 (h, 0, nullptr, nullptr);
            sqlite3_busy_handler (h, nullptr, nullptr);
        }
    }
    current = nullptr;
    letGo();
    sqlite3_close (rival);
}

int LockLostAtBegin::onBusy (void* self, int)
{
    auto* lock = static_cast<LockLostAtBegin*> (self);
    lock->refused = lock->refused || lock->held;
    lock->letGo();
    return 0; // give up now: the caller sees SQLITE_BUSY with the lock already free
}

void LockLostAtBegin::letGo()
{
    if (held)
        sqlite3_exec (rival, "ROLLBACK", nullptr, nullptr, nullptr);
    held = false;
}
} // namespace vtest
