// What start-up reads before the board: on a database of years of work it must not read a whole
// table that grows with the years, or every start waits for the file to be read through. The
// checks run on a generated winery of three years while every statement on the connection is
// profiled, and a statement that stepped through a large table in a full scan fails the test.
#include "app/DatabaseStartupChecks.h"
#include "../bench/WineryGenerator.h"
#include "core/Globals.h"
#include "db/DbConnection.h"
#include "partners/OwnCompany.h"
#include "partners/StrankaRecord.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
// More rows than any list the shipped database brings, fewer than the journal of the generated years.
constexpr int kLargeTable = 1000;

struct Profiled
{
    juce::String sql;
    int fullScanSteps;
};

std::mutex profiledMutex;
std::vector<Profiled> profiled;

int onProfile (unsigned, void*, void* statement, void*)
{
    auto* st = static_cast<sqlite3_stmt*> (statement);
    const std::lock_guard<std::mutex> guard (profiledMutex);
    profiled.push_back ({ juce::String::fromUTF8 (sqlite3_sql (st)), sqlite3_stmt_status (st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0) });
    return 0;
}

int onOpen (sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2 (db, SQLITE_TRACE_PROFILE, &onProfile, nullptr);
    return SQLITE_OK;
}

/** Profiles every statement of the process's connection while it lives, whenever it is opened. */
class ProfiledConnection
{
public:
    ProfiledConnection()
    {
        profiled.clear();
        sqlite3_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        const std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
        if (auto* h = DbConnection::handle())
            onOpen (h, nullptr, nullptr);
    }
    ~ProfiledConnection()
    {
        sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        const std::lock_guard<std::recursive_mutex> guard (DbConnection::mutex());
        if (auto* h = DbConnection::handle())
            sqlite3_trace_v2 (h, 0, nullptr, nullptr);
    }
};

juce::int64 rowsIn (const juce::File& file, const char* table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    juce::int64 n = -1;
    if (sqlite3_prepare_v2 (db, (juce::String ("SELECT count(*) FROM ") + table).toRawUTF8(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step (st) == SQLITE_ROW)
        n = sqlite3_column_int64 (st, 0);
    sqlite3_finalize (st);
    sqlite3_close (db);
    return n;
}

TEST (StartupReads, NothingBeforeTheBoardReadsAWholeLargeTable)
{
    vtest::FreshDatabase db;
    juce::String error;
    const vtest::LogCapture quiet;
    ASSERT_TRUE (winerygen::fill (db.file(), winerygen::tinySize(), 20072026, error)) << error;
    for (auto* table : { "glavna", "pretok", "prenos", "postavka" })
        ASSERT_GT (rowsIn (db.file(), table), kLargeTable) << table << " is too small to show a scan";

    {
        sqlite3* raw = nullptr;
        sqlite3_open (db.file().getFullPathName().toRawUTF8(), &raw);
        // The user, and the company among the generated parties; the premise and register are generated.
        sqlite3_exec (raw, "INSERT INTO stranka(id,ime,dolgoime,drzava,davcna,tipstranke) VALUES (90001,'Ana','Ana Novak',185,'SI87654321',1)",
                      nullptr, nullptr, nullptr);
        sqlite3_close (raw);
    }
    auto& settings = db.settings().user();
    settings.setValue ("uporabnik:id", 90001);
    settings.setValue ("oznakapp.id", 1);
    settings.setValue ("blagajnaid", 1);
    settings.setValue ("b_podjetje", 2);
    getPodjetje() = StrankaRecord();
    vtest::ScriptedAnswerer answers;

    std::vector<Profiled> seen;
    {
        ProfiledConnection profile;
        EXPECT_EQ (DatabaseStartupChecks::run(), DatabaseStartupChecks::Outcome::goOn);
        const std::lock_guard<std::mutex> guard (profiledMutex);
        seen = profiled;
    }
    EXPECT_TRUE (answers.asked.empty()) << "start-up asked: " << answers.asked.front().message;

    // The profile saw start-up's statements, or it proves nothing.
    ASSERT_TRUE (std::any_of (seen.begin(), seen.end(), [] (const Profiled& p) { return p.sql.contains ("dbversion"); }));
    for (const auto& p : seen)
        EXPECT_LT (p.fullScanSteps, kLargeTable) << p.sql;
}
} // namespace
