#include "support/LockAtRead.h"

#include "db/DbConnection.h"

#include <sqlite3.h>

namespace vtest
{
// The program's connection opens and closes with its query objects, and the busy timeout it sets
// when opening would wait the lock out: the handler is put in place as the chosen read starts.
void LockAtRead::onStart (sqlite3_stmt* statement)
{
    if (held)
        return;
    const char* sql = sqlite3_sql (statement);
    if (sql == nullptr || ! juce::String::fromUTF8 (sql).contains (fragment))
        return;
    // Before the read takes its shared lock: the rival's whole lock keeps it out.
    held = sqlite3_exec (rival, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (held)
        sqlite3_busy_handler (sqlite3_db_handle (statement), &LockAtRead::onBusy, this);
}

namespace
{
// Opened before the watch: the rival's own statements are not the program's.
sqlite3* rivalOn (const juce::File& database)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return db;
}
} // namespace

LockAtRead::LockAtRead (const juce::File& database, const juce::String& text)
    : rival (rivalOn (database)), fragment (text), watch ([this] (sqlite3_stmt* statement) { onStart (statement); })
{
}

LockAtRead::~LockAtRead()
{
    {
        std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
        if (auto* h = DbConnection::handle())
            sqlite3_busy_timeout (h, DbConnection::busyTimeout());
    }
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
