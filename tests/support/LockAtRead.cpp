#include "support/LockAtRead.h"

#include "db/DbConnection.h"

#include <sqlite3.h>

namespace vtest
{
namespace
{
LockAtRead* armedLock = nullptr;
} // namespace

// The program's connection opens and closes with its query objects, and the busy timeout it sets
// when opening would wait the lock out: the handler is put in place as the chosen read starts.
int LockAtRead::onStatement (unsigned type, void*, void* statement, void*)
{
    if (type != SQLITE_TRACE_STMT || armedLock == nullptr || armedLock->held)
        return 0;
    auto* st = static_cast<sqlite3_stmt*> (statement);
    const char* sql = sqlite3_sql (st);
    if (sql == nullptr || ! juce::String::fromUTF8 (sql).contains (armedLock->fragment))
        return 0;
    // Before the read takes its shared lock: the rival's whole lock keeps it out.
    armedLock->held = sqlite3_exec (armedLock->rival, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (armedLock->held)
        sqlite3_busy_handler (sqlite3_db_handle (st), &LockAtRead::onBusy, armedLock);
    return 0;
}

int LockAtRead::onOpen (sqlite3* db, char**, const void*)
{
    sqlite3_trace_v2 (db, SQLITE_TRACE_STMT, &LockAtRead::onStatement, nullptr);
    return SQLITE_OK;
}

LockAtRead::LockAtRead (const juce::File& database, const juce::String& text) : fragment (text)
{
    jassert (armedLock == nullptr);
    sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &rival, SQLITE_OPEN_READWRITE, nullptr);
    armedLock = this;
    sqlite3_auto_extension (reinterpret_cast<void (*)()> (&LockAtRead::onOpen));
    std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
    if (auto* h = DbConnection::handle())
        onOpen (h, nullptr, nullptr);
}

LockAtRead::~LockAtRead()
{
    sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&LockAtRead::onOpen));
    {
        std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
        if (auto* h = DbConnection::handle())
        {
            sqlite3_trace_v2 (h, 0, nullptr, nullptr);
            sqlite3_busy_timeout (h, DbConnection::busyTimeout());
        }
    }
    armedLock = nullptr;
    letGo();
    sqlite3_close (rival);
}

int LockAtRead::onBusy (void* self, int)
{
    auto* lock = static_cast<LockAtRead*> (self);
    if (lock->held)
        ++lock->refused;
    lock->letGo();
    return 0; // give up now: the read fails with the lock already free again
}

void LockAtRead::letGo()
{
    if (held)
        sqlite3_exec (rival, "ROLLBACK", nullptr, nullptr, nullptr);
    held = false;
}
} // namespace vtest
