#include "support/LockLostAtBegin.h"

#include "db/DbConnection.h"
#include "db/SQLtoXml.h"

#include <sqlite3.h>

namespace vtest
{
LockLostAtBegin::LockLostAtBegin (const juce::File& database)
{
    sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &rival, SQLITE_OPEN_READWRITE, nullptr);
    held = sqlite3_exec (rival, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    jassert (held);
    std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
    SQLtoXml connection;
    connection.ensureConnected();
    sqlite3_busy_handler (DbConnection::handle(), &LockLostAtBegin::onBusy, this);
}

LockLostAtBegin::~LockLostAtBegin()
{
    {
        std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
        if (auto* h = DbConnection::handle())
            sqlite3_busy_handler (h, nullptr, nullptr);
    }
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
