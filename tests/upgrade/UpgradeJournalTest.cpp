// The transaction an upgrade run writes in: the steps of a run write in one transaction of the
// file's own journal and the run commits once, a step that stops leaves the steps before it, a
// commit that fails keeps nothing of the run (nor the settings its steps left for after it), the
// database keeps its journal mode and user_version, and a file that a run of an earlier build
// left in write-ahead mode is set right at the next start with nothing it committed lost.
#include "support/FaultInjection.h"
#include "support/UpgradeTestSupport.h"

#include "upgrade/SchemaSteps.h"
#include "db/DbConnection.h"
#include "db/SQLtoXml.h"
#include "db/SqlitetoXml.h"
#include "upgrade/SchemaStep.h"
#include "upgrade/UpgradeChain.h"
#include "upgrade/UpgradeJournal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using vindoro::UpgradeChain;
using vindoro::UpgradeJournal;
using vindoro::UpgradeRun;

namespace
{
juce::File walFile (const vtest::UpgradeDb& db)
{
    return db.file().getSiblingFile (db.file().getFileName() + "-wal");
}

/** A database at `version`, the steps before run one by one outside any chain. */
void bringTo (vtest::UpgradeDb& db, int version)
{
    UpgradeRun earlier;
    for (int v = 7; v < version; ++v)
        vindoro::SchemaSteps::stepFrom (v) (earlier);
    SqlitetoXml::disconnect();
    ASSERT_EQ (earlier.getFailedStatements(), 0);
    ASSERT_EQ (db.version(), version);
}

void bringTo35 (vtest::UpgradeDb& db) { bringTo (db, 35); }
} // namespace

namespace
{
/** The lines of the log that begin or commit a transaction, and the savepoints begun. */
struct Transactions
{
    int begun = 0, committed = 0, savepoints = 0;

    explicit Transactions (const vtest::LogCapture& log)
    {
        for (const auto& line : log.lines())
        {
            begun += line.contains ("<DbTransaction> BEGIN IMMEDIATE") ? 1 : 0;
            committed += line.trimEnd().endsWith ("<DbTransaction> COMMIT") ? 1 : 0;
            savepoints += line.contains ("<DbTransaction> SAVEPOINT") ? 1 : 0;
        }
    }
};
} // namespace

// A commit in the file's own journal flushes the disk several times: the steps of a run write in
// one transaction, each step's own a savepoint in it, and the run commits once; a single step too,
// as the run holds the lock from before it reads the version. No run changes the file's journal
// mode or its user_version.
TEST (UpgradeJournal, TheStepsOfARunWriteInOneTransaction)
{
    struct Case
    {
        int steps;
        int savepoints;
    };
    // Counted back from the current version, so a new step keeps the run lengths the cases mean.
    for (const auto& c : { Case { 1, 1 }, Case { 2, 2 }, Case { 13, 13 } })
    {
        const int from = UpgradeChain::kSchemaVersion - c.steps;
        SCOPED_TRACE ("from " + juce::String (from));
        vtest::UpgradeDb db ({ "v7-schema.sql", "v7-data.sql" });
        bringTo (db, from);
        vtest::LogCapture log;
        UpgradeRun run;
        EXPECT_EQ (UpgradeChain::runSchema (from, run).outcome, UpgradeChain::Outcome::completed);
        EXPECT_EQ (run.getFailedStatements(), 0);
        EXPECT_FALSE (run.isInOneTransaction());
        EXPECT_EQ (db.version(), UpgradeChain::kSchemaVersion);
        const Transactions seen (log);
        EXPECT_EQ (seen.begun, 1);
        EXPECT_EQ (seen.committed, 1);
        EXPECT_EQ (seen.savepoints, c.savepoints);
        EXPECT_FALSE (log.contains ("journal_mode"));
        EXPECT_EQ (db.value ("PRAGMA journal_mode"), "delete");
        EXPECT_EQ (db.value ("PRAGMA user_version"), "0");
        EXPECT_FALSE (walFile (db).exists());
    }
}

TEST (UpgradeJournal, EachChainCommitsOnceAndTheDatabaseEndsInTheModeItHad)
{
    struct Case
    {
        const char* what;
        const char* setup;
        const char* modeAfter;
        const char* userVersionAfter;
    };
    const Case cases[] = {
        { "a rollback journal, as the program keeps it", "", "delete", "0" },
        { "the user's own write-ahead mode", "PRAGMA journal_mode=WAL;", "wal", "0" },
        { "a user_version of someone else's", "PRAGMA user_version=5;", "delete", "5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vtest::UpgradeDb db ({ "v7-schema.sql", "v7-data.sql" });
        bringTo35 (db);
        ASSERT_TRUE (db.exec (c.setup)) << db.lastError;

        vtest::LogCapture log;
        UpgradeRun run;
        EXPECT_EQ (UpgradeChain::runSchema (35, run).outcome, UpgradeChain::Outcome::completed);
        EXPECT_EQ (UpgradeChain::runMaintenance (db.level(), run).outcome, UpgradeChain::Outcome::completed);
        EXPECT_EQ (run.getFailedStatements(), 0);
        EXPECT_FALSE (run.isInOneTransaction());

        // The steps of a run share one connection and one commit (one each for the schema chain
        // and the maintenance chain), and the run closes it: the program's next connection
        // starts with the library's own settings, not the run's.
        int opened = 0;
        for (const auto& line : log.lines())
            opened += line.contains ("NEW CONNECTION TO DB") ? 1 : 0;
        EXPECT_EQ (opened, 2);
        EXPECT_EQ (Transactions (log).committed, 2);
        EXPECT_FALSE (SqlitetoXml::isConnected());
        EXPECT_EQ (db.version(), 50);
        EXPECT_EQ (db.level(), UpgradeChain::kMaintenanceLevel);
        EXPECT_EQ (db.value ("PRAGMA journal_mode"), c.modeAfter);
        EXPECT_EQ (db.value ("PRAGMA user_version"), c.userVersionAfter);
        EXPECT_EQ (db.value ("PRAGMA integrity_check"), "ok");
        if (juce::String (c.modeAfter) == "delete")
            EXPECT_FALSE (walFile (db).exists());
    }
}

// The steps of a journalled run write whole tables over on one shared connection, with a page
// cache that holds them; the program's next connection has the library's own again.
TEST (UpgradeJournal, TheRunsStepsHaveALargePageCacheAndTheProgramItsOwnAfter)
{
    vtest::UpgradeDb db ({ "v7-schema.sql", "v7-data.sql" });
    bringTo35 (db);
    const auto ownCache = [] {
        SQLtoXml q;
        return q.sqlQueryString ("PRAGMA cache_size");
    };
    const auto libraryCache = ownCache();
    SqlitetoXml::disconnect();
    UpgradeRun run;
    {
        const UpgradeJournal journal (run);
        ASSERT_TRUE (run.isInOneTransaction());
        vindoro::SchemaStep step (run, "test", 35, 36);
        EXPECT_EQ (step.db().sqlQueryString ("PRAGMA cache_size"), juce::String (DbConnection::kPageCache).fromLastOccurrenceOf ("=", false, false));
        step.leaveEarly();
    }
    EXPECT_FALSE (SqlitetoXml::isConnected());
    EXPECT_EQ (ownCache(), libraryCache);
    SqlitetoXml::disconnect();
    EXPECT_EQ (db.version(), 35);
}

TEST (UpgradeJournal, AStepThatFailsInARunStillLeavesTheStepsBeforeIt)
{
    vtest::UpgradeDb db ({ "v7-schema.sql", "v7-data.sql" });
    bringTo35 (db);
    ASSERT_TRUE (db.exec ("CREATE TRIGGER fault_version BEFORE UPDATE ON settings WHEN NEW.val_i=37 "
                          "BEGIN SELECT RAISE(ABORT,'injected fault'); END;"));
    const auto glavnaBefore = db.value ("SELECT sql FROM sqlite_master WHERE name='glavna'");

    UpgradeRun run;
    const auto result = UpgradeChain::runSchema (35, run);
    EXPECT_EQ (result.outcome, UpgradeChain::Outcome::stopped);
    EXPECT_EQ (db.version(), 36);
    EXPECT_EQ (db.value ("PRAGMA journal_mode"), "delete");
    EXPECT_EQ (db.value ("PRAGMA user_version"), "0");
    // Step 36 to 37 rebuilds the journal table: none of that stays.
    EXPECT_EQ (db.value ("SELECT sql FROM sqlite_master WHERE name='glavna'"), glavnaBefore);
}

// The run's commit needs the file to itself: while another connection reads, it fails after the
// wait for the lock, and nothing of the run stays, neither a step's rows nor the settings a step
// left for after its commit. Without the reader the same run keeps both.
TEST (UpgradeJournal, ARunWhoseCommitFailsKeepsNothingOfIt)
{
    vtest::UpgradeDb db ({ "v7-schema.sql", "v7-data.sql" });
    bringTo (db, 31);
    auto& settings = db.settings().user();
    settings.removeValue ("belo_brez_oznake_id");
    {
        sqlite3* reader = nullptr;
        ASSERT_EQ (sqlite3_open_v2 (db.file().getFullPathName().toRawUTF8(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* reading = nullptr;
        ASSERT_EQ (sqlite3_prepare_v2 (reader, "SELECT id FROM drzava", -1, &reading, nullptr), SQLITE_OK);
        ASSERT_EQ (sqlite3_step (reading), SQLITE_ROW);
        const vtest::ShortLockWait shortWait (200);
        UpgradeRun run;
        const auto result = UpgradeChain::runSchema (31, run);
        EXPECT_EQ (result.outcome, UpgradeChain::Outcome::stopped);
        EXPECT_TRUE (result.reason.startsWith ("Commit:")) << result.reason;
        sqlite3_finalize (reading);
        sqlite3_close (reader);
    }
    EXPECT_FALSE (SqlitetoXml::isConnected());
    EXPECT_EQ (db.version(), 31);
    EXPECT_EQ (db.value ("SELECT COUNT(*) FROM sqlite_master WHERE name='host'"), "0");
    EXPECT_FALSE (settings.containsKey ("belo_brez_oznake_id"));

    UpgradeRun again;
    EXPECT_EQ (UpgradeChain::runSchema (31, again).outcome, UpgradeChain::Outcome::completed);
    EXPECT_EQ (db.version(), UpgradeChain::kSchemaVersion);
    EXPECT_EQ (db.value ("SELECT sorta FROM sorta WHERE id=" + settings.getValue ("belo_brez_oznake_id", "0")), "Belo");
}

namespace
{
/** What a run of an earlier build killed in write-ahead mode leaves: the mark, write-ahead mode, and a committed row
    that is still only in the log beside the file. */
void leaveLikeACutOffRun (vtest::UpgradeDb& db, bool marked, bool switched)
{
    sqlite3* c = nullptr;
    ASSERT_EQ (sqlite3_open_v2 (db.file().getFullPathName().toRawUTF8(), &c, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    if (marked)
        sqlite3_exec (c, ("PRAGMA user_version=" + juce::String (UpgradeJournal::kRunMark)).toRawUTF8(), nullptr, nullptr, nullptr);
    if (switched)
    {
        sqlite3_exec (c, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // As after a kill: the log is neither copied into the file nor deleted.
        sqlite3_db_config (c, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        int persist = 1;
        sqlite3_file_control (c, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    }
    ASSERT_EQ (sqlite3_exec (c, "INSERT INTO drzava(id,ime) VALUES (900,'ZAPISANA')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close (c);
}
} // namespace

TEST (UpgradeJournal, ACutOffRunIsSetRightAtTheNextStartWithNothingLost)
{
    struct Case { const char* what; bool marked, switched; const char* modeAfter; const char* userVersionAfter; };
    const Case cases[] = {
        { "killed in write-ahead mode", true, true, "delete", "0" },
        { "killed between the mark and the switch", true, false, "delete", "0" },
        { "the user's own write-ahead mode is no run's", false, true, "wal", "0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vtest::UpgradeDb db ({ "v7-schema.sql" });
        leaveLikeACutOffRun (db, c.marked, c.switched);
        if (c.switched)
            ASSERT_GT (walFile (db).getSize(), 0);

        EXPECT_TRUE (UpgradeJournal::restoreAfterCutOffRun());
        if (juce::String (c.modeAfter) == "delete")
            EXPECT_FALSE (walFile (db).exists());
        EXPECT_EQ (db.value ("PRAGMA journal_mode"), c.modeAfter);
        EXPECT_EQ (db.value ("PRAGMA user_version"), c.userVersionAfter);
        EXPECT_EQ (db.value ("SELECT ime FROM drzava WHERE id=900"), "ZAPISANA");
    }
}

TEST (UpgradeJournal, AConnectionInATransactionKeepsTheModeAndTheMarkForTheNextStart)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    leaveLikeACutOffRun (db, true, true);
    // Someone else is writing: the mode cannot be changed now, and the mark must stay for later.
    sqlite3* other = nullptr;
    ASSERT_EQ (sqlite3_open_v2 (db.file().getFullPathName().toRawUTF8(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ (sqlite3_exec (other, "BEGIN IMMEDIATE; INSERT INTO drzava(id,ime) VALUES (901,'DRUGA')", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE (UpgradeJournal::restoreAfterCutOffRun());
    sqlite3_exec (other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close (other);
    EXPECT_EQ (db.value ("PRAGMA user_version"), juce::String (UpgradeJournal::kRunMark));

    EXPECT_TRUE (UpgradeJournal::restoreAfterCutOffRun());
    EXPECT_EQ (db.value ("PRAGMA journal_mode"), "delete");
    EXPECT_EQ (db.value ("PRAGMA user_version"), "0");
    EXPECT_EQ (db.rows ("SELECT id FROM drzava WHERE id>=900 ORDER BY id"), juce::StringArray ({ "900", "901" }));
}
