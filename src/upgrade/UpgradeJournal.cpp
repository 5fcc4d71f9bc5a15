#include "upgrade/UpgradeJournal.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SqlitetoXml.h"

#include <sqlite3.h>

#include <utility>

namespace vindoro
{
namespace
{
juce::File databaseFile()
{
    auto* settings = getUserSettings();
    const auto path = settings != nullptr ? settings->getValue ("dbfilename", {}) : juce::String();
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** The status while another workstation holds the write lock. */
constexpr const char* kWaitingForAnother = "Waiting for another workstation that is updating the database...";
/** Between two tries for the lock, beyond the busy time each try waits. */
constexpr int kWaitBetweenTriesMs = 200;

void note (const juce::String& message)
{
    vlog ("UpgradeJournal", message);
}

sqlite3* openOwnConnection()
{
    const auto file = databaseFile();
    if (file == juce::File() || ! file.existsAsFile())
        return nullptr;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        note ("the database could not be opened: " + juce::String::fromUTF8 (db != nullptr ? sqlite3_errmsg (db) : "?"));
        sqlite3_close (db);
        return nullptr;
    }
    return db;
}

/** The first value a pragma answers; `ok` false when it failed. */
juce::String pragma (sqlite3* db, const juce::String& sql, bool& ok)
{
    note (sql);
    sqlite3_stmt* st = nullptr;
    juce::String value;
    ok = sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &st, nullptr) == SQLITE_OK;
    if (ok)
    {
        const int rc = sqlite3_step (st);
        if (rc == SQLITE_ROW)
            value = juce::String::fromUTF8 ((const char*) sqlite3_column_text (st, 0));
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    }
    if (! ok)
        note ("SQL error:" + juce::String::fromUTF8 (sqlite3_errmsg (db)));
    sqlite3_finalize (st);
    return value;
}

/** Leaves write-ahead mode (moving the log into the file, with the flush) and then clears the
    mark, in that order: a kill in between leaves the mark, and the next start ends the work. */
bool backToRollbackJournal (sqlite3* db)
{
    // Leaving write-ahead mode needs the file to itself.
    SqlitetoXml::disconnect();
    bool ok = false;
    const auto mode = pragma (db, "PRAGMA journal_mode=DELETE", ok);
    if (! ok || mode != "delete")
    {
        note ("WARNING: the database stays in write-ahead mode until the next start");
        return false;
    }
    pragma (db, "PRAGMA user_version=0", ok);
    return ok;
}
} // namespace

UpgradeJournal::UpgradeJournal (UpgradeRun& r) : run (r), connection (std::make_unique<SqlitetoXml>())
{
    // The steps' connection is opened anew, with the run's page cache.
    SqlitetoXml::disconnect();
    connection->keepConnectionOpen();
    connection->sqlQueryNA ("PRAGMA foreign_keys=OFF");
    for (bool toldWaiting = false;;)
    {
        transaction = std::make_unique<DbTransaction> (DbTransaction::FailedStatements::callerDecides);
        if (transaction->isActive() || ! transaction->wasLocked())
            break;
        // Another workstation writes, as a rule the same upgrade started at the same time: the
        // run waits for it however long it takes, since what it would plan now may be done by
        // then. Each try waits the connection's busy time first.
        transaction.reset();
        if (run.shouldStop())
        {
            note ("stopped while another connection held the write lock");
            stoppedWaiting = true;
            return;
        }
        if (! std::exchange (toldWaiting, true))
        {
            note ("another connection holds the write lock: waiting for it");
            run.setStatus (TRANS (kWaitingForAnother));
        }
        run.wait (kWaitBetweenTriesMs);
    }
    if (! transaction->isActive())
    {
        // A scope that could not begin would refuse every step's writes while it lived.
        note ("the run's transaction could not begin, each step begins its own: " + transaction->getLastError());
        transaction.reset();
        return;
    }
    run.setInOneTransaction (true);
}

UpgradeJournal::~UpgradeJournal()
{
    commit();
    // The program's next connection starts with the file's own settings, not the run's.
    connection.reset();
    SqlitetoXml::disconnect();
}

bool UpgradeJournal::commit()
{
    if (transaction == nullptr)
        return true;
    const bool committed = transaction->commit();
    if (! committed)
    {
        note ("ERROR: the run could not be committed, nothing of it is kept: " + transaction->getLastError());
        run.abort ("Commit: " + transaction->getLastError());
    }
    transaction.reset();
    run.setInOneTransaction (false);
    for (auto& action : run.takeRunCommitActions())
        if (committed)
            action();
    return committed;
}

std::optional<int> UpgradeJournal::storedValue (const juce::String& name)
{
    connection->ok = false;
    const auto value = connection->sqlQueryInt ("SELECT val_i FROM settings WHERE ime='" + SqlitetoXml::sqlEscapeQuotes (name) + "'");
    if (! connection->ok)
        return std::nullopt;
    return (int) value;
}

bool UpgradeJournal::restoreAfterCutOffRun()
{
    sqlite3* db = openOwnConnection();
    if (db == nullptr)
        return true;
    bool ok = false;
    const int mark = pragma (db, "PRAGMA user_version", ok).getIntValue();
    bool restored = true;
    if (ok && mark == kRunMark)
    {
        note ("a cut-off upgrade left its journal mode: the rollback journal is put back");
        restored = backToRollbackJournal (db);
    }
    sqlite3_close_v2 (db);
    return restored;
}
} // namespace vindoro
