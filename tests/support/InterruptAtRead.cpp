#include "support/InterruptAtRead.h"

#include "db/DbConnection.h"

#include <sqlite3.h>

namespace vtest
{
namespace
{
InterruptAtRead* armedInterrupt = nullptr;
} // namespace

// Called as the statement starts; the library looks at the interruption as it steps to its next
// row, so the statement fails part-way, as a read the disk gives up on would.
int InterruptAtRead::onStatement (unsigned type, void*, void* statement, void*)
{
    if (type != SQLITE_TRACE_STMT || armedInterrupt == nullptr || armedInterrupt->left == 0)
        return 0;
    auto* st = static_cast<sqlite3_stmt*> (statement);
    const char* sql = sqlite3_sql (st);
    if (sql == nullptr || ! juce::String::fromUTF8 (sql).contains (armedInterrupt->fragment) || --armedInterrupt->left > 0)
        return 0;
    sqlite3_interrupt (sqlite3_db_handle (st));
    ++armedInterrupt->failed;
    return 0;
}

int InterruptAtRead::onOpen (sqlite3* db, char**, const void*)
{
    sqlite3_trace_v2 (db, SQLITE_TRACE_STMT, &InterruptAtRead::onStatement, nullptr);
    return SQLITE_OK;
}

InterruptAtRead::InterruptAtRead (const juce::String& text, int nth) : fragment (text), left (nth)
{
    jassert (armedInterrupt == nullptr && nth > 0);
    armedInterrupt = this;
    sqlite3_auto_extension (reinterpret_cast<void (*)()> (&InterruptAtRead::onOpen));
    std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
    if (auto* h = DbConnection::handle())
        onOpen (h, nullptr, nullptr);
}

InterruptAtRead::~InterruptAtRead()
{
    sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&InterruptAtRead::onOpen));
    {
        std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
        if (auto* h = DbConnection::handle())
            sqlite3_trace_v2 (h, 0, nullptr, nullptr);
    }
    armedInterrupt = nullptr;
}
} // namespace vtest
