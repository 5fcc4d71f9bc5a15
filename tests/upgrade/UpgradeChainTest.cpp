// The upgrade runner without a window: the path from each stored version, progress and stop
// requests, failed statements counted, a failing rebuild stopping the run, the table rebuild
// forms, and a version-7 database brought to 50 with the shipped schema.
#include "support/UpgradeTestSupport.h"

#include "db/SQLtoXml.h"
#include "upgrade/SchemaStep.h"
#include "upgrade/MaintenanceSteps.h"
#include "upgrade/SchemaSteps.h"
#include "db/SqlitetoXml.h"
#include "upgrade/UpgradeChain.h"
#include "upgrade/UpgradeJournal.h"
#include "support/TestChild.h"
#include "support/FaultInjection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

using vindoro::UpgradeChain;
using vindoro::UpgradeRun;
using vtest::everything;

namespace
{
std::vector<int> range (int from, int to)
{
    std::vector<int> v;
    for (int i = from; i < to; ++i)
        v.push_back (i);
    return v;
}

struct Recorded
{
    std::vector<double> progress;
    juce::StringArray status;
    int stopAfterCalls = -1;   // shouldStop turns true from this call on (counted from 1)
    int stopCalls = 0;
};

UpgradeRun recordingRun (Recorded& r)
{
    vindoro::UpgradeHooks hooks;
    hooks.setProgress = [&r] (double p) { r.progress.push_back (p); };
    hooks.setStatus = [&r] (const juce::String& s) { r.status.add (s); };
    hooks.shouldStop = [&r] { ++r.stopCalls; return r.stopAfterCalls > 0 && r.stopCalls >= r.stopAfterCalls; };
    return UpgradeRun (hooks);
}
} // namespace

TEST (UpgradeChainPlan, PathFromEachStoredVersion)
{
    struct Case { int start; std::vector<int> steps; bool refuse; };
    const Case cases[] = {
        { 50, {}, false },  { 51, {}, false },         { 36, { 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49 }, false },
        { 7, range (7, 50), false },                  { 3, { 3, 4, 5 }, true },
        { 2, { 2, 3, 4, 5 }, true },                  { 5, { 5 }, true },
        { 6, {}, true },    { 1, {}, true },
        { 0, {}, true },    { -3, {}, true },          // stored versions below 1 are refused as well
    };
    for (auto& c : cases)
    {
        const auto plan = UpgradeChain::planSchema (c.start);
        EXPECT_EQ (plan.steps, c.steps) << "start " << c.start;
        EXPECT_EQ (plan.refuse, c.refuse) << "start " << c.start;
        for (int from : plan.steps)
            EXPECT_NE (vindoro::SchemaSteps::stepFrom (from), nullptr) << from;
    }
    EXPECT_EQ (vindoro::SchemaSteps::stepFrom (6), nullptr);
    EXPECT_EQ (UpgradeChain::planMaintenance (0), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (UpgradeChain::planMaintenance (1), (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE (UpgradeChain::planMaintenance (4).empty());
    EXPECT_TRUE (UpgradeChain::planMaintenance (-1).empty());
}

TEST (UpgradeChainRun, CurrentVersionRunsNoStepAndFinishes)
{
    vtest::UpgradeDb db (vtest::shippedDatabase());
    Recorded r;
    auto run = recordingRun (r);
    const auto result = UpgradeChain::runSchema (50, run);
    EXPECT_EQ (result.outcome, UpgradeChain::Outcome::completed);
    EXPECT_EQ (result.stepsRun, 0);
    ASSERT_EQ (r.status.size(), 2);
    EXPECT_EQ (r.status[0], "Preparing for Database update from version 50 to version 50");
    EXPECT_EQ (r.status[1], "Finishing database update");
    EXPECT_EQ (db.version(), 50);
}

// The run plans from what the file holds under the run's lock, not from what start-up read before
// it: another workstation started at the same time may have run some of the steps, or all.
TEST (UpgradeChainRun, TheRunPlansFromWhatTheFileHoldsUnderItsLock)
{
    struct Case
    {
        const char* what;
        bool schema;
        int readBefore, stored;
        UpgradeChain::Outcome outcome;
        int stepsRun;
    };
    const Case cases[] = {
        { "another workstation brought the schema to the current version", true, 20, UpgradeChain::kSchemaVersion, UpgradeChain::Outcome::doneElsewhere, 0 },
        { "another workstation's run was cancelled at 30", true, 20, 30, UpgradeChain::Outcome::completed, UpgradeChain::kSchemaVersion - 30 },
        { "another workstation did the maintenance", false, 0, UpgradeChain::kMaintenanceLevel, UpgradeChain::Outcome::doneElsewhere, 0 },
        { "another workstation did part of the maintenance", false, 1, 3, UpgradeChain::Outcome::completed, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vtest::UpgradeDb db ({ "v7-schema.sql" });
        UpgradeRun earlier;
        for (int v = 7; v < (c.schema ? c.stored : UpgradeChain::kSchemaVersion); ++v)
            vindoro::SchemaSteps::stepFrom (v) (earlier);
        SqlitetoXml::disconnect();
        if (! c.schema)
            ASSERT_TRUE (db.exec ("UPDATE settings SET val_i=" + juce::String (c.stored) + " WHERE ime='dbmanteinance'"));
        const auto before = everything (db);

        UpgradeRun run;
        const auto result = c.schema ? UpgradeChain::runSchema (c.readBefore, run) : UpgradeChain::runMaintenance (c.readBefore, run);
        EXPECT_EQ (result.outcome, c.outcome);
        EXPECT_EQ (result.stepsRun, c.stepsRun);
        EXPECT_EQ (result.failedStatements, 0);
        EXPECT_EQ (db.version(), UpgradeChain::kSchemaVersion);
        EXPECT_EQ (db.level(), c.schema ? 0 : UpgradeChain::kMaintenanceLevel);
        if (c.outcome == UpgradeChain::Outcome::doneElsewhere)
            EXPECT_EQ (everything (db), before);
    }
}

// While another workstation holds the write lock the run waits for it, saying so, and then reads
// what that one left; a stop while it waits writes nothing.
TEST (UpgradeChainRun, TheRunWaitsForAnotherWorkstationsLock)
{
    for (const bool stopWhileWaiting : { false, true })
    {
        SCOPED_TRACE (stopWhileWaiting ? "stopped while waiting" : "waited");
        vtest::UpgradeDb db ({ "v7-schema.sql" });
        UpgradeRun earlier;
        for (int v = 7; v < UpgradeChain::kSchemaVersion - 1; ++v)
            vindoro::SchemaSteps::stepFrom (v) (earlier);
        SqlitetoXml::disconnect();
        const auto before = everything (db);

        // The other workstation: its run has the lock and is writing the current version.
        sqlite3* other = nullptr;
        ASSERT_EQ (sqlite3_open_v2 (db.file().getFullPathName().toRawUTF8(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ (sqlite3_exec (other, ("BEGIN IMMEDIATE; UPDATE settings SET val_i=" + juce::String (UpgradeChain::kSchemaVersion) + " WHERE ime='dbversion'").toRawUTF8(), nullptr, nullptr, nullptr), SQLITE_OK);
        const vtest::ShortLockWait shortWait (100);
        Recorded r;
        bool waiting = false;
        vindoro::UpgradeHooks hooks;
        hooks.setStatus = [&] (const juce::String& s)
        {
            r.status.add (s);
            if (s != "Waiting for another workstation that is updating the database..." || std::exchange (waiting, true))
                return;
            if (! stopWhileWaiting)
                EXPECT_EQ (sqlite3_exec (other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        };
        hooks.shouldStop = [&] { return stopWhileWaiting && waiting; };
        UpgradeRun run (hooks);
        const auto result = UpgradeChain::runSchema (UpgradeChain::kSchemaVersion - 1, run);
        EXPECT_TRUE (waiting) << r.status.joinIntoString (" | ");
        EXPECT_EQ (result.stepsRun, 0);
        if (stopWhileWaiting)
        {
            EXPECT_EQ (result.outcome, UpgradeChain::Outcome::cancelled);
            sqlite3_exec (other, "ROLLBACK", nullptr, nullptr, nullptr);
            EXPECT_EQ (everything (db), before);
        }
        else
        {
            EXPECT_EQ (result.outcome, UpgradeChain::Outcome::doneElsewhere);
            EXPECT_EQ (db.version(), UpgradeChain::kSchemaVersion);
        }
        sqlite3_close (other);
    }
}

TEST (UpgradeChainRun, RefusedVersionWritesNothing)
{
    for (int stored : { 6, 1, 0 })
    {
        vtest::UpgradeDb db ({ "v7-schema.sql" }, "UPDATE settings SET val_i=" + juce::String (stored) + " WHERE ime='dbversion';");
        UpgradeRun run;
        const auto result = UpgradeChain::runSchema (stored, run);
        EXPECT_EQ (result.outcome, UpgradeChain::Outcome::refused) << stored;
        EXPECT_EQ (result.stepsRun, 0);
        EXPECT_EQ (db.version(), stored);
    }
}

TEST (UpgradeChainRun, VersionsTwoToFiveReachSixThenRefuse)
{
    vtest::UpgradeDb db ({ "v2-schema.sql", "v2-coderows.sql" }, "UPDATE settings SET val_i=3 WHERE ime='dbversion';");
    UpgradeRun run;
    const auto result = UpgradeChain::runSchema (3, run);
    EXPECT_EQ (result.outcome, UpgradeChain::Outcome::refused);
    EXPECT_EQ (result.stepsRun, 3);
    EXPECT_EQ (db.version(), 6);
}

TEST (UpgradeChainRun, ProgressCountsStepsAndCancelTakesEffectBetweenSteps)
{
    {
        vtest::UpgradeDb db ({ "v7-schema.sql" });
        Recorded r;
        auto run = recordingRun (r);
        const auto result = UpgradeChain::runSchema (7, run);
        EXPECT_EQ (result.outcome, UpgradeChain::Outcome::completed);
        EXPECT_EQ (result.stepsRun, 43);
        EXPECT_EQ (result.failedStatements, 0);
        EXPECT_EQ (db.version(), 50);
        ASSERT_EQ (r.progress.size(), 46u);   // -1, 0, 43 steps, -1
        EXPECT_DOUBLE_EQ (r.progress[0], -1.0);
        EXPECT_DOUBLE_EQ (r.progress[1], 0.0);
        EXPECT_DOUBLE_EQ (r.progress[2], 1.0 / 43.0);
        EXPECT_DOUBLE_EQ (r.progress[44], 1.0);
        EXPECT_DOUBLE_EQ (r.progress[45], -1.0);
    }
    {
        // The first test is the one after the opening wait; the stop comes during step 12 to 13.
        vtest::UpgradeDb db ({ "v7-schema.sql" });
        Recorded r;
        r.stopAfterCalls = 7;
        auto run = recordingRun (r);
        const auto result = UpgradeChain::runSchema (7, run);
        EXPECT_EQ (result.outcome, UpgradeChain::Outcome::cancelled);
        EXPECT_EQ (result.stepsRun, 6);
        EXPECT_EQ (db.version(), 13);
    }
    {
        vtest::UpgradeDb db ({ "v7-schema.sql" });
        Recorded r;
        r.stopAfterCalls = 1;   // during the opening wait
        auto run = recordingRun (r);
        EXPECT_EQ (UpgradeChain::runSchema (7, run).outcome, UpgradeChain::Outcome::cancelled);
        EXPECT_EQ (db.version(), 7);
    }
}

TEST (UpgradeChainRun, FailedStatementsAreCountedAndTheVersionStillMoves)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    for (int v = 7; v < 22; ++v)
        vindoro::SchemaSteps::stepFrom (v) (run);
    ASSERT_EQ (run.getFailedStatements(), 0);
    // The column this step adds is there already: its ALTER fails, the step goes on.
    ASSERT_TRUE (db.exec ("ALTER TABLE racun ADD COLUMN `metoda` integer DEFAULT '1'; UPDATE settings SET val_i=22 WHERE ime='dbversion';"));
    vtest::LogCapture log;
    const auto result = UpgradeChain::runSchema (22, run);
    EXPECT_EQ (result.outcome, UpgradeChain::Outcome::completed);
    EXPECT_EQ (result.failedStatements, 1);
    EXPECT_TRUE (log.contains ("duplicate column name: metoda"));
    EXPECT_EQ (db.version(), 50);
}

TEST (UpgradeChainRun, StepTwentyToTwentyOneIsQuietWhenTheTableExists)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    for (int v = 7; v < 21; ++v)
        vindoro::SchemaSteps::stepFrom (v) (run);
    EXPECT_EQ (run.getFailedStatements(), 0);
    EXPECT_EQ (db.version(), 21);
    ASSERT_TRUE (db.exec ("DROP TABLE zakljucek; UPDATE settings SET val_i=20 WHERE ime='dbversion';"));
    vindoro::SchemaSteps::update_from_20_to_21 (run);
    EXPECT_EQ (db.value ("SELECT count(*) FROM sqlite_master WHERE name='zakljucek'"), "1");
}

TEST (UpgradeChainRun, FailingRebuildPutsTheTableBackAndStopsTheRun)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    for (int v = 7; v < 35; ++v)
        vindoro::SchemaSteps::stepFrom (v) (run);
    // An entry without a date cannot enter the new journal, whose date is required.
    ASSERT_TRUE (db.exec ("DROP TABLE glavna; CREATE TABLE `glavna` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, "
                          "`opravilo` integer NOT NULL, `datum` datetime, `opomba` text, `vindor` varchar(64) DEFAULT NULL);"
                          "INSERT INTO glavna(id,opravilo,datum,vindor) VALUES (1,6,'2018-01-01 00:00:00','Ana'),(2,6,NULL,'Ana');"
                          "UPDATE settings SET val_i=35 WHERE ime='dbversion';"));
    const auto before = db.value ("SELECT sql FROM sqlite_master WHERE name='glavna'");   // not even its quoting changes
    const auto result = UpgradeChain::runSchema (35, run);
    EXPECT_EQ (result.outcome, UpgradeChain::Outcome::stopped);
    EXPECT_EQ (result.stepsRun, 2);
    EXPECT_TRUE (result.reason.contains ("glavna")) << result.reason;
    EXPECT_EQ (db.version(), 36);
    EXPECT_EQ (db.value ("SELECT count(*) FROM glavna"), "2");
    EXPECT_EQ (db.value ("SELECT sql FROM sqlite_master WHERE name='glavna'"), before);
    EXPECT_EQ (db.value ("SELECT count(*) FROM sqlite_master WHERE name='glavnatmp'"), "0");
}

TEST (UpgradeChainRun, MaintenanceStoppedInItsFirstStepWritesNoLevel)
{
    vtest::UpgradeDb db (vtest::shippedDatabase());
    ASSERT_TRUE (db.exec ("UPDATE settings SET val_i=0 WHERE ime='dbmanteinance'; UPDATE sorta SET barva=16777011 WHERE id=1;"));
    Recorded r;
    r.stopAfterCalls = 2;   // the first checkpoint of step 0 to 1
    auto run = recordingRun (r);
    const auto result = UpgradeChain::runMaintenance (0, run);
    EXPECT_EQ (result.outcome, UpgradeChain::Outcome::cancelled);
    EXPECT_EQ (db.level(), 0);
    EXPECT_EQ (db.value ("SELECT barva FROM sorta WHERE id=1"), "16777011");   // step 1 to 2 did not run

    Recorded full;
    auto again = recordingRun (full);
    EXPECT_EQ (UpgradeChain::runMaintenance (1, again).outcome, UpgradeChain::Outcome::completed);
    EXPECT_EQ (db.level(), UpgradeChain::kMaintenanceLevel);
    EXPECT_EQ (full.status[0], "Preparing for Database manteinance from version 1 to version 4");
}

// ---- Table rebuilds on a parent table and a child that refers to it.

namespace
{
const char* const kTwoTables =
    "CREATE TABLE settings (id INTEGER PRIMARY KEY AUTOINCREMENT, ime TEXT, val_s TEXT, val_i INTEGER);"
    "INSERT INTO settings (ime, val_s, val_i) VALUES ('dbversion', '', 42);"
    "CREATE TABLE `matka` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `ime` text);"
    "CREATE TABLE `hci` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `matka` integer, "
    "CONSTRAINT `hci_ibfk_1` FOREIGN KEY (`matka`) REFERENCES `matka` (`id`) ON UPDATE CASCADE);"
    "INSERT INTO matka(id,ime) VALUES (1,'a'),(2,NULL);"
    "INSERT INTO hci(id,matka) VALUES (1,1),(2,2);";
}

namespace
{
/** The parent table of kTwoTables with `rows` rows (values of several storage classes first; ids
    with gaps, the largest 2 * (rows - 1)), an index and a trigger of its own. */
juce::String parentOf (int rows)
{
    return juce::String (kTwoTables)
           + "DELETE FROM matka; INSERT INTO matka(id,ime) VALUES (1,'a'),(2,NULL),(4,x'00ff'),(6,2.5),(8,7);"
             "WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i+1 FROM n WHERE i<" + juce::String (rows) + ") "
             "INSERT INTO matka(id,ime) SELECT 2*i,'r'||i FROM n WHERE i<" + juce::String (rows) + ";"
             "CREATE INDEX matka_ime ON matka(ime);"
             "CREATE TRIGGER matka_log AFTER UPDATE ON matka BEGIN UPDATE hci SET matka=NEW.id WHERE matka=OLD.id; END;";
}

// A table of few rows is moved aside by a copy, a larger one by a rename: either way the rebuild
// sees every row as it was stored (each value's own class, the id as the row's key), other tables
// keep naming the table, and nothing of the moved table stays.
const int kMovedAsideRows[] = { 5, vindoro::SchemaStep::kCopiedAsideBelowRows };
} // namespace

TEST (SchemaStepRebuild, MovingAsideKeepsEveryRowAndOtherTablesReferences)
{
    for (const int rows : kMovedAsideRows)
    {
        SCOPED_TRACE (rows);
        vtest::UpgradeDb db ({}, parentOf (rows));
        const auto child = db.value ("SELECT sql FROM sqlite_master WHERE name='hci'");
        const auto stored = db.rows ("SELECT id,quote(ime) FROM matka ORDER BY id");
        const auto classes = db.rows ("SELECT id,typeof(ime) FROM matka ORDER BY id");
        UpgradeRun run;
        {
            vindoro::SchemaStep step (run, "test", 42, 43);
            // The copy finds each moved row by its id as the table's own key.
            EXPECT_TRUE (step.rebuildMovingAside ("matka",
                                                  "CREATE TABLE `matka` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `ime` text, `nov` text)",
                                                  "INSERT INTO matka(id,ime,nov) SELECT t.id,t.ime,(SELECT typeof(o.ime) FROM matkatmp AS o "
                                                  "WHERE o.rowid=t.id) FROM matkatmp AS t"));
            EXPECT_EQ (step.db().sqlQueryString ("SELECT count(*) FROM sqlite_temp_master WHERE name='matkatmp'"), "0");
        }
        EXPECT_EQ (db.version(), 43);
        EXPECT_EQ (db.value ("SELECT sql FROM sqlite_master WHERE name='hci'"), child);
        EXPECT_TRUE (db.rows ("PRAGMA foreign_key_check").isEmpty());
        EXPECT_EQ (db.rows ("SELECT id,quote(ime) FROM matka ORDER BY id"), stored);
        EXPECT_EQ (db.rows ("SELECT id,nov FROM matka ORDER BY id"), classes);
        EXPECT_EQ (db.value ("SELECT count(*) FROM matka"), juce::String (rows));
        EXPECT_EQ (db.value ("SELECT seq FROM sqlite_sequence WHERE name='matka'"), juce::String (2 * (rows - 1)));
        EXPECT_EQ (db.rows ("SELECT name FROM sqlite_master WHERE tbl_name LIKE 'matka%' OR name LIKE 'matka%'"), juce::StringArray ({ "matka" }));
        EXPECT_FALSE (run.isAborted());
    }
}

TEST (SchemaStepRebuild, MovingAsideWhoseCopyFailsLeavesTheTableAsItWas)
{
    for (const int rows : kMovedAsideRows)
    {
        SCOPED_TRACE (rows);
        vtest::UpgradeDb db ({}, parentOf (rows));
        const auto schema = db.rows ("SELECT type||' '||name||' '||sql FROM sqlite_master ORDER BY name");   // not even a quoting changes
        const auto stored = db.rows ("SELECT id,quote(ime) FROM matka ORDER BY id");
        UpgradeRun run;
        {
            vindoro::SchemaStep step (run, "test", 42, 43);
            EXPECT_FALSE (step.rebuildMovingAside ("matka", "CREATE TABLE `matka` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `ime` text NOT NULL)",
                                                   "INSERT INTO matka(id,ime) SELECT t.id,t.ime FROM matkatmp AS t"));
            EXPECT_FALSE (step.exec ("UPDATE matka SET ime='x'"));   // nothing more runs in a stopped run
        }
        EXPECT_TRUE (run.isAborted());
        EXPECT_EQ (db.version(), 42);
        EXPECT_EQ (db.rows ("SELECT type||' '||name||' '||sql FROM sqlite_master ORDER BY name"), schema);
        EXPECT_EQ (db.rows ("SELECT id,quote(ime) FROM matka ORDER BY id"), stored);
        EXPECT_TRUE (db.rows ("PRAGMA foreign_key_check").isEmpty());
    }
}

// AUTOINCREMENT promises that an id once given is never given again: a rebuilt table goes on from
// the largest id it ever gave, also when the row that had it was deleted before the rebuild.
TEST (SchemaStepRebuild, MovingAsideGoesOnFromTheLargestIdEverGiven)
{
    const char* const deletions[] = { "DELETE FROM matka WHERE id=(SELECT MAX(id) FROM matka)", "DELETE FROM matka" };
    for (const int rows : kMovedAsideRows)
        for (const char* deletion : deletions)
        {
            SCOPED_TRACE (juce::String (rows) + " rows, " + deletion);
            vtest::UpgradeDb db ({}, parentOf (rows));
            const auto given = db.value ("SELECT seq FROM sqlite_sequence WHERE name='matka'");
            ASSERT_EQ (given, juce::String (2 * (rows - 1)));
            ASSERT_TRUE (db.exec (deletion)) << db.lastError;
            UpgradeRun run;
            {
                vindoro::SchemaStep step (run, "test", 42, 43);
                EXPECT_TRUE (step.rebuildMovingAside ("matka", "CREATE TABLE `matka` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `ime` text, `nov` text)",
                                                      "INSERT INTO matka(id,ime) SELECT t.id,t.ime FROM matkatmp AS t"));
            }
            EXPECT_FALSE (run.isAborted());
            EXPECT_EQ (db.value ("SELECT seq FROM sqlite_sequence WHERE name='matka'"), given);
            ASSERT_TRUE (db.exec ("INSERT INTO matka(ime) VALUES ('nova')")) << db.lastError;
            EXPECT_EQ (db.value ("SELECT id FROM matka WHERE ime='nova'"), juce::String (given.getIntValue() + 1));
        }
}

namespace
{
/** The bytes this process has handed to write() so far (the kernel's count, whatever the cache
    then does with them). */
long long bytesWrittenByProcess()
{
    const auto io = juce::File ("/proc/self/io").loadFileAsString();
    const auto line = io.fromFirstOccurrenceOf ("wchar:", false, false).upToFirstOccurrenceOf ("\n", false, false);
    return line.trim().getLargeIntValue();
}
} // namespace

TEST (SchemaStepRebuild, ATableRebuiltIsWrittenOnceAndTheConnectionKeepsItsDeletionSetting)
{
    // Some four megabytes of rows: the rebuild's copy writes them once; the table moved aside and
    // dropped is rows nobody deleted, and writing its pages again as zeros (the library's secure
    // deletion, on in Debian's build) would double what the rebuild writes, and its journal.
    vtest::UpgradeDb db ({}, kTwoTables);
    ASSERT_TRUE (db.exec ("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i+1 FROM n WHERE i<20000) "
                          "INSERT INTO matka(id,ime) SELECT i,printf('%0200d',i) FROM n"));
    const auto tableBytes = db.value ("SELECT SUM(pgsize) FROM dbstat WHERE name='matka'").getLargeIntValue();
    ASSERT_GT (tableBytes, 4000000);
    const auto setting = db.value ("PRAGMA secure_delete");

    UpgradeRun run;
    const auto before = bytesWrittenByProcess();
    {
        vindoro::SchemaStep step (run, "test", 42, 43);
        ASSERT_TRUE (step.rebuildMovingAside ("matka",
                                              "CREATE TABLE `matka` (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `ime` text, `nov` integer DEFAULT '7')",
                                              "INSERT INTO matka(id,ime) SELECT t.id,t.ime FROM matkatmp AS t"));
        EXPECT_EQ (step.db().sqlQueryString ("PRAGMA secure_delete"), setting);
    }
    const auto written = bytesWrittenByProcess() - before;

    EXPECT_EQ (db.version(), 43);
    EXPECT_EQ (db.value ("SELECT count(*) FROM matka WHERE nov=7"), "20000");
    EXPECT_LT (written, tableBytes * 3 / 2) << "the rebuild wrote " << written << " bytes for a table of " << tableBytes;
}

TEST (SchemaStepRebuild, NewTableThenSwapAndTextFromTheDatabase)
{
    // Form A with the CREATE text edited (parcels of growers, step 2 to 3) and with a fixed text
    // (vessels, step 4 to 5); other tables that refer to them keep naming them.
    vtest::UpgradeDb db ({ "v2-schema.sql", "v2-coderows.sql", "v2-data.sql" },
                         "CREATE TABLE `ref` (`id` integer PRIMARY KEY, `parcela` integer REFERENCES `parcela` (`id`), `posoda` integer REFERENCES `posoda` (`id`));");
    const auto ref = db.value ("SELECT sql FROM sqlite_master WHERE name='ref'");
    UpgradeRun run;
    vindoro::SchemaSteps::update_from_2_to_3 (run);
    vindoro::SchemaSteps::update_from_3_to_4 (run);
    vindoro::SchemaSteps::update_from_4_to_5 (run);
    EXPECT_EQ (db.value ("SELECT sql FROM sqlite_master WHERE name='parcela'"),
               "CREATE TABLE \"parcela\" (`id` integer NOT NULL PRIMARY KEY AUTOINCREMENT, `ime` varchar(35) NOT NULL, "
               "`vinogradnik` integer DEFAULT NULL, `active` integer NOT NULL DEFAULT '1', CONSTRAINT `parcela_ibfk_1` "
               "FOREIGN KEY (`vinogradnik`) REFERENCES `stranka` (`id`) ON UPDATE CASCADE)");
    EXPECT_EQ (db.value ("SELECT count(*) FROM sqlite_master WHERE name IN ('vinogradnik','parcela_nova','posoda_nova')"), "0");
    EXPECT_EQ (db.value ("SELECT sql FROM sqlite_master WHERE name='ref'"), ref);
    EXPECT_EQ (db.version(), 5);
}

TEST (UpgradeChainShippedSchema, VersionSevenUpgradedHasTheShippedTablesAndColumns)
{
    vtest::TempFolder resources;
    resources.file ("update17.dat").replaceWithText ("INSERT INTO posta(stevilka,ime,drzava,active) VALUES('1000','Ljubljana',185,1)\n");
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    db.settings().user().setValue ("resourcespath", resources.get().getFullPathName());
    UpgradeRun run;
    const auto result = UpgradeChain::runSchema (7, run);
    ASSERT_EQ (result.outcome, UpgradeChain::Outcome::completed);
    EXPECT_EQ (result.failedStatements, 0);
    EXPECT_EQ (UpgradeChain::runMaintenance (0, run).outcome, UpgradeChain::Outcome::completed);
    SqlitetoXml::disconnect();

    EXPECT_EQ (vtest::describeSchema (db.file()), vtest::describeSchema (vtest::shippedDatabase()));
    EXPECT_EQ (vtest::createTexts (db.file()), vtest::createTexts (vtest::shippedDatabase()));
    vtest::UpgradeDb shipped (vtest::shippedDatabase());
    // An upgraded database looks rows up by the same indexes as a new one; the document numbers'
    // unique index is made when the program first opens the file.
    const char* const indexes = "SELECT name,sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL "
                                "AND name<>'racun_stevilka' ORDER BY name";
    EXPECT_EQ (db.rows (indexes), shipped.rows (indexes));
    const char* const countries = "SELECT id,ime,kratica,eu,active FROM drzava ORDER BY id";
    EXPECT_EQ (db.rows (countries), shipped.rows (countries));
    // the documents' payment and delivery methods: keys, fiscal flags and what is offered
    const char* const payments = "SELECT id,oznaka,active,furs FROM nacinplacila ORDER BY id";
    EXPECT_EQ (db.rows (payments), shipped.rows (payments));
    const char* const deliveries = "SELECT id,oznaka,active FROM nacindostave ORDER BY id";
    EXPECT_EQ (db.rows (deliveries), shipped.rows (deliveries));
    EXPECT_EQ (shipped.value ("SELECT oznaka FROM nacindostave WHERE id=5"), "Osebni prevzem");
    // the article of lines typed by hand, withdrawn so that no picker lists it
    const char* const freeLines = "SELECT id,ime,tip,cena,ddv,active FROM artikel WHERE id=1";
    EXPECT_EQ (db.rows (freeLines), shipped.rows (freeLines));
    EXPECT_EQ (shipped.rows (freeLines), juce::StringArray ({ "1|Prosto|6|0.0|7|0" }));
    // The VAT rates are the chain's but for one: a new installation files "Dobava v EU" (row 6) under
    // kind 4, the kind EU VAT payers' lines move to, so that kind 6 is the not-liable seller's rate
    // alone. An upgraded database keeps its rows: its VAT books go on classifying past documents.
    const char* const rates = "SELECT id,stopnja,opis,tip,active FROM ddv ORDER BY id";
    auto chainRates = db.rows (rates);
    const auto euRow = chainRates.indexOf (juce::String::fromUTF8 ("6|0.0|Dobava v EU|6|1"));
    ASSERT_GE (euRow, 0);
    chainRates.set (euRow, juce::String::fromUTF8 ("6|0.0|Dobava v EU|4|1"));
    EXPECT_EQ (chainRates, shipped.rows (rates));
    EXPECT_EQ (db.version(), 50);
    EXPECT_EQ (db.level(), UpgradeChain::kMaintenanceLevel);
}

TEST (UpgradeChainShippedSchema, ShippedCodeRowsAreTheChainsRows)
{
    vtest::UpgradeDb shipped (vtest::shippedDatabase());
    EXPECT_EQ (shipped.rows ("SELECT id,stopnja,tip,active FROM ddv ORDER BY id"),
               juce::StringArray ({ "1|20.0|1|0", "3|9.5|2|1", "4|8.0|3|1", "5|0.0|5|1", "6|0.0|4|1", "7|22.0|1|1",
                                    "9|8.5|2|0", "10|0.0|5|0", "11|0.0|6|1", "12|0.0|7|1" }));
    EXPECT_EQ (shipped.rows ("SELECT id FROM opravilo WHERE id>=28 ORDER BY id"),
               juce::StringArray ({ "28", "29", "30", "31", "32", "33", "34", "35", "36", "37" }));
    EXPECT_EQ (shipped.rows ("SELECT id,hostname,active FROM host"), juce::StringArray ({ "1|neznan|0" }));
    EXPECT_EQ (shipped.value (juce::String::fromUTF8 ("SELECT count(*) FROM sorta WHERE sorta IN ('Belo','Rde\xc4\x8d" "e')")), "2");
    // The shipped varieties hold red in the high byte, the form every reader and the colour editor use.
    EXPECT_EQ (shipped.rows ("SELECT id,barva FROM sorta ORDER BY id"), juce::StringArray ({ "1|16777011", "2|13369344" }));
}

// What a new installation starts from must hold together: every reference of a shipped row names a
// row that is shipped too, whatever order the files insert them in.
TEST (UpgradeChainShippedSchema, EveryShippedReferenceNamesAShippedRow)
{
    juce::String sql ("PRAGMA foreign_keys=ON;BEGIN;PRAGMA defer_foreign_keys=ON;");
    auto files = juce::File (VINDORO_SOURCE_DIR).getChildFile ("resources/db")
                     .findChildFiles (juce::File::findFiles, false, "*.sql", juce::File::FollowSymlinks::no);
    files.sort();
    ASSERT_FALSE (files.isEmpty());
    for (const auto& f : files)
        sql << f.loadFileAsString() << "\n";
    sql << "COMMIT;";
    vtest::UpgradeDb loaded ({});
    ASSERT_TRUE (loaded.exec (sql)) << loaded.lastError;
    EXPECT_EQ (loaded.rows ("PRAGMA foreign_key_check"), juce::StringArray());

    vtest::UpgradeDb shipped (vtest::shippedDatabase());
    EXPECT_EQ (shipped.rows ("PRAGMA foreign_key_check"), juce::StringArray());
    EXPECT_EQ (shipped.value ("SELECT count(*) FROM tipizacija"), "1");
}

// The rows the defaults and placeholders name: party 1 (no user, so a new installation asks for
// one), journal entry 1, and the quality grades with the default grade 2 of a declaration.
TEST (UpgradeChainShippedSchema, PartyOneJournalEntryOneAndTheQualityGrades)
{
    vtest::UpgradeDb shipped (vtest::shippedDatabase());
    EXPECT_EQ (shipped.rows ("SELECT id,tipstranke & 1,drzava,iban,active FROM stranka"), juce::StringArray ({ "1|0|185|1|0" }));
    EXPECT_EQ (shipped.rows ("SELECT id,stranka,host FROM glavna"), juce::StringArray ({ "1|1|1" }));
    EXPECT_EQ (shipped.value ("SELECT 1+COUNT(id) FROM glavna"), "2");
    EXPECT_EQ (shipped.rows ("SELECT id FROM kvaliteta ORDER BY id"), juce::StringArray ({ "1", "2", "4" }));
    EXPECT_EQ (shipped.value ("SELECT oznaka FROM kvaliteta WHERE id=2"), "Kakovostno");
    EXPECT_EQ (shipped.rows ("SELECT glavna,sorta,kvaliteta FROM tipizacija WHERE id=1"), juce::StringArray ({ "1|1|2" }));
    // Great Britain has left the EU; the shipped register of countries must not say otherwise.
    EXPECT_EQ (shipped.value ("SELECT eu FROM drzava WHERE id=74"), "0");
}

TEST (UpgradeChainShippedSchema, UnitsKindsAndModelsOfAnUpgradedDatabaseAreTheShippedOnes)
{
    vtest::UpgradeDb db ({ "v7-schema.sql" });
    UpgradeRun run;
    ASSERT_EQ (UpgradeChain::runSchema (7, run).outcome, UpgradeChain::Outcome::completed);
    SqlitetoXml::disconnect();
    vtest::UpgradeDb shipped (vtest::shippedDatabase());
    for (auto* rows : { "SELECT id,oznaka,quantity,SI,active FROM enota ORDER BY id", "SELECT id,ime,active FROM tip ORDER BY id",
                        "SELECT id,oznaka,volumen,enota,active FROM model ORDER BY id" })
        EXPECT_EQ (db.rows (rows), shipped.rows (rows)) << rows;

    // A bottle model's litres are its volume times SI / 0.001; a bottled-wine article counts in unit 32.
    EXPECT_EQ (shipped.value ("SELECT count(*) FROM enota"), "36");
    EXPECT_EQ (shipped.rows ("SELECT id,oznaka,SI,quantity & 64 FROM enota WHERE id IN (7,32) ORDER BY id"),
               juce::StringArray ({ "7|l|0.001|64", "32|steklenica|1.0|64" }));
    EXPECT_EQ (shipped.rows ("SELECT id,ime FROM tip WHERE id IN (2,3) ORDER BY id"),
               juce::StringArray ({ "2|Vino v steklenicah", "3|Drugo blago" }));
    // Every field of the forms finds units, and only its own kinds.
    for (int mask : { 15, 4, 45, 269, 64 })
        EXPECT_NE (shipped.value ("SELECT count(*) FROM enota WHERE quantity & " + juce::String (mask)), "0") << mask;
    EXPECT_EQ (shipped.value ("SELECT group_concat(oznaka) FROM enota WHERE quantity & 32"), "vol %");
    // A new model is listed without naming `active`; the placeholder is not.
    ASSERT_TRUE (shipped.exec ("INSERT INTO model(oznaka,volumen,enota) VALUES('Bordo',0.75,7)"));
    EXPECT_EQ (shipped.rows ("SELECT oznaka FROM model WHERE active=1"), juce::StringArray ({ "Bordo" }));
    EXPECT_EQ (shipped.value ("SELECT dflt_value FROM pragma_table_info('skladisce') WHERE name='konsig'"), "'1'");
}

TEST (UpgradeChainShippedSchema, PostOfficesFileMatchesTheShippedRows)
{
    // The post offices come with the program: the file the upgrade runs holds each office once,
    // in the home country, and the shipped table holds exactly those rows in the same order.
    vtest::UpgradeDb fromFile ({}, "CREATE TABLE posta (id integer PRIMARY KEY AUTOINCREMENT, stevilka varchar(64) NOT NULL, "
                                   "ime text, drzava integer NOT NULL, active integer NOT NULL DEFAULT '1');"
                                   + vtest::resourcesFolder().getChildFile ("update17.dat").loadFileAsString().replace ("\n", ";\n"));
    EXPECT_TRUE (fromFile.lastError.isEmpty()) << fromFile.lastError;
    const auto expected = fromFile.rows ("SELECT stevilka,ime,drzava,active FROM posta ORDER BY id");
    ASSERT_GT (expected.size(), 500);
    EXPECT_EQ (fromFile.value ("SELECT count(DISTINCT stevilka) FROM posta"), juce::String (expected.size()));
    EXPECT_EQ (fromFile.value ("SELECT count(*) FROM posta WHERE drzava<>185 OR active<>1 OR ime=''"), "0");
    EXPECT_TRUE (expected.contains (juce::String::fromUTF8 ("1000|Ljubljana - dostava|185|1")));

    vtest::UpgradeDb shipped (vtest::shippedDatabase());
    EXPECT_EQ (shipped.rows ("SELECT stevilka,ime,drzava,active FROM posta ORDER BY id"), expected);
}

TEST (SchemaStepFrame, LogLinesVersionRowAndTheConnectionClosedAfterwards)
{
    vtest::UpgradeDb db ({}, juce::String (kTwoTables) + "INSERT INTO settings (ime, val_s, val_i) VALUES ('dbmanteinance', '', 0);");
    vtest::LogCapture log;
    UpgradeRun run;
    {
        vindoro::SchemaStep step (run, "update_from_42_to_43", 42, 43);
        EXPECT_TRUE (step.exec ("PRAGMA foreign_keys=ON"));
        EXPECT_FALSE (step.exec ("INSERT INTO nikjer VALUES (1)"));   // logged, counted, and the step goes on
        EXPECT_TRUE (step.exec ("UPDATE matka SET ime='b' WHERE id=1"));
    }
    EXPECT_FALSE (SqlitetoXml::isConnected());   // foreign-key enforcement never carries into the next step
    EXPECT_EQ (run.getFailedStatements(), 1);
    EXPECT_EQ (db.version(), 43);
    EXPECT_EQ (db.value ("SELECT ime FROM matka WHERE id=1"), "b");
    EXPECT_TRUE (log.contains ("<update_from_42_to_43> Updating database from v.42 to v.43"));
    EXPECT_TRUE (log.contains ("<update_from_42_to_43> Update finished"));
    EXPECT_TRUE (log.contains ("no such table: nikjer"));
    {
        vindoro::SchemaStep step (run, "manteinance_from_0_to_1", 0, 1, vindoro::SchemaStep::Kind::maintenance);
    }
    EXPECT_EQ (db.level(), 1);
    EXPECT_TRUE (log.contains ("<manteinance_from_0_to_1> Manteinance of database from v.0 to v.1"));
    EXPECT_TRUE (log.contains ("<manteinance_from_0_to_1> Manteinance finished"));
}

TEST (SchemaStepFrame, CreateTextsReadFromTheDatabaseAreLoggedBeforeAndAfterTheirEdits)
{
    vtest::UpgradeDb db ({ "v2-schema.sql", "v2-coderows.sql" });
    vtest::LogCapture log;
    UpgradeRun run;
    vindoro::SchemaSteps::update_from_2_to_3 (run);
    EXPECT_TRUE (log.contains ("<update_from_2_to_3> pred spreminjanjem: CREATE TABLE `parcela` ("));
    EXPECT_TRUE (log.contains ("<update_from_2_to_3> po spreminjanju: CREATE TABLE `parcela_nova` ("));
    EXPECT_TRUE (log.contains ("CONSTRAINT `parcela_ibfk_1` FOREIGN KEY (`vinogradnik`) REFERENCES `stranka` (`id`)"));
}

// ---- Steps that cannot half-apply

// A step runs only on the version it starts from: on a file that another workstation has brought
// further it changes nothing, and the run stops there.
TEST (SchemaStepFrame, AStepOnAFileNotAtItsOwnVersionChangesNothing)
{
    struct Case { const char* what; std::function<void (UpgradeRun&)> step; };
    const Case cases[] = {
        { "schema step 20 to 21", [] (UpgradeRun& r) { vindoro::SchemaSteps::stepFrom (20) (r); } },
        { "schema step 25 to 26", [] (UpgradeRun& r) { vindoro::SchemaSteps::stepFrom (25) (r); } },
        { "schema step 47 to 48", [] (UpgradeRun& r) { vindoro::SchemaSteps::stepFrom (47) (r); } },
        { "schema step 48 to 49", [] (UpgradeRun& r) { vindoro::SchemaSteps::stepFrom (48) (r); } },
        { "schema step 49 to 50", [] (UpgradeRun& r) { vindoro::SchemaSteps::stepFrom (49) (r); } },
        { "maintenance step 0 to 1", [] (UpgradeRun& r) { vindoro::MaintenanceSteps::manteinance_from_0_to_1 (r, 400); } },
        { "maintenance step 3 to 4", [] (UpgradeRun& r) { vindoro::MaintenanceSteps::manteinance_from_3_to_4 (r); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vtest::UpgradeDb db (vtest::shippedDatabase());
        ASSERT_TRUE (db.exec ("INSERT INTO sorta(id,sorta) VALUES (90,'Laski rizling');"
                              "INSERT INTO stranka(id,ime,drzava,davcna,tipstranke) VALUES (90,'Kupec',185,'SI 1234 5678',4);")) << db.lastError;
        const auto before = everything (db);
        UpgradeRun run;
        c.step (run);
        SqlitetoXml::disconnect();
        EXPECT_TRUE (run.isAborted());
        EXPECT_TRUE (run.getAbortReason().startsWith ("Version:")) << run.getAbortReason();
        EXPECT_EQ (everything (db), before);
    }
}


namespace
{
/** A trigger on `table` that fails the n-th row written by `event` with `raise`. */
juce::String faultOnNthWrite (const char* table, const char* event, int n, const char* raise)
{
    return juce::String ("CREATE TABLE IF NOT EXISTS fault (countdown INTEGER); DELETE FROM fault; INSERT INTO fault VALUES (")
           + juce::String (n) + "); CREATE TRIGGER fault_" + table + " BEFORE " + event + " ON " + table
           + " BEGIN UPDATE fault SET countdown=countdown-1; SELECT RAISE(" + raise + ",'injected fault') "
             "WHERE (SELECT countdown FROM fault)=0; END;";
}
} // namespace

TEST (UpgradeChainRun, AStepMadeToFailHalfWayLeavesTheVersionAndEveryTableAsBefore)
{
    struct Case { const char* what; juce::String fault; };
    const Case cases[] = {
        // SQLite ends the transaction itself here: the statements after it must not run on their own.
        { "the database rolls back at the first new party",  faultOnNthWrite ("stranka", "INSERT", 1, "ROLLBACK") },
        { "the database rolls back at the second new party", faultOnNthWrite ("stranka", "INSERT", 2, "ROLLBACK") },
        { "the version row cannot be written",
          "CREATE TRIGGER fault_version BEFORE UPDATE ON settings WHEN NEW.val_i=37 BEGIN SELECT RAISE(ABORT,'injected fault'); END;" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vtest::UpgradeDb db ({ "v7-schema.sql", "v7-data.sql" });
        UpgradeRun earlier;
        for (int v = 7; v < 36; ++v)
            vindoro::SchemaSteps::stepFrom (v) (earlier);
        SqlitetoXml::disconnect();
        ASSERT_TRUE (db.exec ("INSERT INTO glavna(opravilo,datum,opomba,vindor) VALUES (6,'2018-01-01 00:00:00','a','Nova A'),"
                              "(6,'2018-01-02 00:00:00','b','Nova B');" + c.fault)) << db.lastError;
        const auto before = everything (db);

        UpgradeRun run;
        const auto result = UpgradeChain::runSchema (36, run);
        EXPECT_EQ (result.outcome, UpgradeChain::Outcome::stopped);
        EXPECT_TRUE (result.reason.contains ("injected fault")) << result.reason;
        EXPECT_FALSE (SqlitetoXml::isConnected());
        EXPECT_EQ (db.version(), 36);
        EXPECT_EQ (everything (db), before);

        // Without the fault the next start runs the step from its beginning.
        ASSERT_TRUE (db.exec ("DROP TRIGGER IF EXISTS fault_stranka; DROP TRIGGER IF EXISTS fault_version;"));
        UpgradeRun again;
        EXPECT_EQ (UpgradeChain::runSchema (36, again).outcome, UpgradeChain::Outcome::completed);
        EXPECT_EQ (db.version(), 50);
        EXPECT_EQ (db.value ("SELECT count(*) FROM stranka WHERE ime IN ('Nova A','Nova B')"), "2");
    }
}

TEST (UpgradeChainRun, AMaintenanceStepMadeToFailHalfWayLeavesTheLevelAndEveryTableAsBefore)
{
    vtest::UpgradeDb db (vtest::shippedDatabase());
    ASSERT_TRUE (db.exec (vtest::upgradeFixture ("v37-maintenance-data.sql").loadFileAsString()
                          + "UPDATE settings SET val_i=2 WHERE ime='dbmanteinance';"
                          + faultOnNthWrite ("stranka", "UPDATE", 2, "ROLLBACK"))) << db.lastError;
    const auto before = everything (db);
    UpgradeRun run;
    const auto result = UpgradeChain::runMaintenance (2, run);
    EXPECT_EQ (result.outcome, UpgradeChain::Outcome::stopped);
    EXPECT_TRUE (result.reason.contains ("injected fault")) << result.reason;
    EXPECT_EQ (db.level(), 2);
    EXPECT_EQ (everything (db), before);
}

// ---- A process killed anywhere in the chain

namespace
{
constexpr const char* kKillDbVariable = "VINDORO_KILL_TEST_DB";
constexpr const char* kKillResourcesVariable = "VINDORO_KILL_TEST_RESOURCES";

/** What start-up does with an older database: a journal mode a cut-off run left is set right,
    then the schema chain runs from the stored version and the maintenance chain from the stored level. */
void upgradeAsAtStart (UpgradeChain::Result* schemaResult = nullptr)
{
    vindoro::UpgradeJournal::restoreAfterCutOffRun();
    juce::int64 version = 0, level = 0;
    {
        SqlitetoXml q;
        version = q.sqlQueryInt ("SELECT val_i FROM settings WHERE ime='dbversion'");
        level = q.sqlQueryInt ("SELECT val_i FROM settings WHERE ime='dbmanteinance'");
    }
    UpgradeRun run;
    const auto schema = UpgradeChain::runSchema ((int) version, run);
    if (schemaResult != nullptr)
        *schemaResult = schema;
    if (schema.outcome == UpgradeChain::Outcome::completed)
        UpgradeChain::runMaintenance ((int) level, run);
    SqlitetoXml::disconnect();
}

bool isChainMark (const juce::String& line)
{
    return line.contains ("<SqlitetoXml::sqlQueryNA>") || line.contains ("<DbTransaction>") || line.contains ("<UpgradeJournal>");
}

/** Writes a mark for every statement straight to the standard output, unbuffered, so a parent
    reading it knows how far the chain has come. */
class ChainMarks : public juce::Logger
{
public:
    ChainMarks() { juce::Logger::setCurrentLogger (this); }
    ~ChainMarks() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override
    {
        if (! isChainMark (message))
            return;
        const auto line = "@" + message.substring (0, 120).replaceCharacter ('\n', ' ') + "\n";
        [[maybe_unused]] auto written = ::write (1, line.toRawUTF8(), line.getNumBytesAsUTF8());
    }
};

/** Names the database and the resources to the child that runs the chain on them. */
juce::String chainChildOn (const juce::File& database, const juce::File& resources)
{
    setenv (kKillDbVariable, database.getFullPathName().toRawUTF8(), 1);
    setenv (kKillResourcesVariable, resources.getFullPathName().toRawUTF8(), 1);
    return "UpgradeChainKill.DISABLED_ChildRunsTheChainOnTheNamedFile";
}

/** This test program run again as a child on the named database, its output read through a pipe. */
class ChainChild : public vtest::TestChild
{
public:
    ChainChild (const juce::File& database, const juce::File& resources) : vtest::TestChild (chainChildOn (database, resources)) {}
};
} // namespace

// Run only as the child of the test below, which names the database in the environment.
TEST (UpgradeChainKill, DISABLED_ChildRunsTheChainOnTheNamedFile)
{
    const char* database = std::getenv (kKillDbVariable);
    const char* resources = std::getenv (kKillResourcesVariable);
    ASSERT_TRUE (database != nullptr && resources != nullptr);
    vtest::TestSettings settings;
    settings.user().setValue ("dbfilename", juce::String::fromUTF8 (database));
    settings.user().setValue ("resourcespath", juce::String::fromUTF8 (resources));
    ChainMarks marks;
    upgradeAsAtStart();
}

// One seed a test, so that each runs in its own process within the suite's time limit.
class UpgradeChainKillSeed : public ::testing::TestWithParam<unsigned>
{
};

TEST_P (UpgradeChainKillSeed, KilledAtRandomPointsTheNextStartStillReachesTheShippedSchema)
{
    const auto resources = vtest::resourcesFolder();   // the real post-office lines of step 16 to 17

    // An upgrade that nothing interrupts: how many statements it runs, and what it leaves.
    juce::StringArray reference;
    int statements = 0;
    {
        vtest::UpgradeDb db ({ "v7-schema.sql", "v7-data.sql" });
        db.settings().user().setValue ("resourcespath", resources.getFullPathName());
        vtest::LogCapture log;
        upgradeAsAtStart();
        for (auto& line : log.lines())
            statements += isChainMark (line) ? 1 : 0;
        reference = everything (db);
        ASSERT_EQ (db.version(), 50);
    }
    ASSERT_GT (statements, 500);   // the post-office lines alone are more

    const unsigned seed = GetParam();
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        std::mt19937 random (seed);
        vtest::UpgradeDb db ({ "v7-schema.sql", "v7-data.sql" });
        db.settings().user().setValue ("resourcespath", resources.getFullPathName());
        int kills = 0;
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            ChainChild child (db.file(), resources);
            ASSERT_TRUE (child.started());
            if (! child.killAfter (1 + (int) (random() % (unsigned) statements)))
                break;
            ++kills;
            // Every kill leaves a sound file as the run it cut off found it: the schema chain's
            // at the version it started from, or the maintenance chain's after the schema's end.
            EXPECT_EQ (db.value ("PRAGMA integrity_check"), "ok");
            const int version = db.version();
            EXPECT_TRUE (version == 7 || version == 50) << version;
            if (version == 7)
                EXPECT_EQ (db.level(), 0);
        }

        // The next start: every step that was cut off runs again from its beginning, without a
        // failed statement, and the result is the uninterrupted upgrade's, row for row.
        UpgradeChain::Result result;
        upgradeAsAtStart (&result);
        EXPECT_EQ (result.outcome, UpgradeChain::Outcome::completed);
        EXPECT_EQ (result.failedStatements, 0);
        EXPECT_EQ (db.version(), 50);
        EXPECT_EQ (db.level(), UpgradeChain::kMaintenanceLevel);
        EXPECT_EQ (vtest::describeSchema (db.file()), vtest::describeSchema (vtest::shippedDatabase()));
        EXPECT_EQ (vtest::createTexts (db.file()), vtest::createTexts (vtest::shippedDatabase()));
        EXPECT_EQ (everything (db), reference) << kills << " kills";
        // The file is back in the rollback journal it had, its header field free again.
        EXPECT_EQ (db.value ("PRAGMA journal_mode"), "delete");
        EXPECT_EQ (db.value ("PRAGMA user_version"), "0");
    }
}

INSTANTIATE_TEST_SUITE_P (Seeds, UpgradeChainKillSeed, ::testing::Values (11u, 23u, 37u, 41u, 59u));

// Another workstation upgrades the shared file from an old schema while this one takes backups
// back to back: each copy reported done is one committed state of the file, the old version whole
// or the upgraded one, never a half-written commit; a copy that could not be taken leaves nothing
// under its name.
TEST (UpgradeChainKill, BackupsTakenWhileAnotherProcessUpgradesAreEachOneCommittedState)
{
    // One upgrade commits its schema once, and a copy overlaps that commit in about half the runs:
    // three upgrades, each copied back to back while it runs.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round + 1));
        // A journal of a few years (2000 entries with notes, 8 MB), which the chain rebuilds: its
        // commit then writes the file over for as long as a real one takes, not the moment the few
        // rows of the old schema's sample take, and a copy overlaps it.
        const auto resources = vtest::resourcesFolder();
        vtest::UpgradeDb db ({ "v7-schema.sql", "v7-data.sql" },
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
                             "INSERT INTO glavna(opravilo,datum,opomba,vindor) SELECT 1,'2017-01-05 10:00:00',hex(randomblob(2000)),'Janez' FROM n;");
        db.settings().user().setValue ("resourcespath", resources.getFullPathName());
        const auto before = everything (db);
        // The copies go to a memory disk where there is one, as a backup to another disk does: a
        // copy's own flush then leaves the source's reading most of each copy's time.
        const juce::File memoryDisk ("/dev/shm");
        struct Copies
        {
            juce::File folder;
            ~Copies() { folder.deleteRecursively(); }
        } held { (memoryDisk.isDirectory() ? memoryDisk : db.file().getParentDirectory()).getNonexistentChildFile ("vindoro-copies", {}) };
        const auto& copies = held.folder;
        ASSERT_TRUE (copies.createDirectory());
        SqlitetoXml::disconnect();

        // The copies a failed backup was expected to leave nothing of, and those kept to be read: a
        // copy identical to the one kept before it holds the same state and is not kept again. They
        // are compared on a thread of their own, so that each copy begins the moment the one before
        // it is done.
        juce::StringArray kept, leftovers;
        int taken = 0, refused = 0;
        std::mutex madeLock;
        std::condition_variable madeOne;
        std::deque<juce::File> made;
        bool copying = true;
        std::thread sorter ([&] {
            juce::File previous;
            for (std::unique_lock<std::mutex> lock (madeLock);;)
            {
                madeOne.wait (lock, [&] { return ! made.empty() || ! copying; });
                if (made.empty())
                    return;
                const auto copy = made.front();
                made.pop_front();
                lock.unlock();
                if (previous.existsAsFile() && copy.hasIdenticalContentTo (previous))
                    copy.deleteFile();
                else
                    kept.add (copy.getFullPathName()), previous = copy;
                lock.lock();
            }
        });
        {
            ChainChild child (db.file(), resources);
            EXPECT_TRUE (child.started()); // else no mark comes, and no copy is taken
            // The child's marks are read off as they come, so that it never waits on a full pipe,
            // and its end is known without this thread waiting for a mark between two copies.
            std::atomic<bool> ended { false };
            std::thread marks ([&child, &ended] {
                while (child.awaitMarks (1))
                    ;
                ended = true;
            });
            for (int k = 0; ! ended; ++k)
            {
                const auto copy = copies.getChildFile ("copy" + juce::String (k) + ".db");
                if (! SqlitetoXml::backupDatabase (copy))
                {
                    ++refused;
                    if (copy.exists())
                        leftovers.add (copy.getFileName());
                    continue;
                }
                ++taken;
                const std::lock_guard<std::mutex> lock (madeLock);
                made.push_back (copy);
                madeOne.notify_one();
            }
            marks.join();
            {
                const std::lock_guard<std::mutex> lock (madeLock);
                copying = false;
                madeOne.notify_one();
            }
            sorter.join();
            ASSERT_TRUE (child.wait()) << child.lastWords();
        }
        ASSERT_EQ (db.version(), UpgradeChain::kSchemaVersion);
        const auto after = everything (db);
        const auto upgradedSchema = vtest::describeSchema (db.file());

        juce::StringArray torn;
        int old = 0, upgraded = 0;
        for (const auto& path : kept)
        {
            const auto copy = juce::File (path);
            vtest::UpgradeDb read (copy);
            if (const auto integrity = read.value ("PRAGMA integrity_check"); integrity != "ok")
            {
                torn.add (copy.getFileName() + ": " + read.rows ("PRAGMA integrity_check").joinIntoString (" ").substring (0, 300) + read.lastError);
                continue;
            }
            const int version = read.version();
            if (version == 7 && everything (read) == before)
                ++old;
            else if (version == UpgradeChain::kSchemaVersion && vtest::describeSchema (copy) == upgradedSchema
                     && (read.level() != UpgradeChain::kMaintenanceLevel || everything (read) == after))
                ++upgraded;
            else
                torn.add (copy.getFileName() + ": version " + juce::String (version) + ", level " + juce::String (read.level())
                          + ", neither the old file nor the upgraded one");
        }
        EXPECT_TRUE (torn.isEmpty()) << torn.size() << " of " << kept.size() << " different copies reported done are not one committed state:\n"
                                     << torn.joinIntoString ("\n");
        EXPECT_TRUE (leftovers.isEmpty()) << "a failed backup left " << leftovers.joinIntoString (", ");
        EXPECT_GT (old, 0) << "no copy was taken before the other workstation's upgrade was committed";
        EXPECT_GT (upgraded, 0) << "no copy was taken of the upgraded file";
        EXPECT_EQ (copies.getNumberOfChildFiles (juce::File::findFiles, "*part*"), 0);
        std::cout << taken << " copies reported done (" << kept.size() << " different): " << old << " of the old version, " << upgraded
                  << " upgraded, " << torn.size() << " torn; " << refused << " backups refused\n";
    }
}
