/*
 * Builds SQLite files for the upgrade tests and reads them back as text that can be compared. An
 * UpgradeDb picks a folder, fills a database there from SQL or from a copy, and registers its path
 * in its own settings. Its reads and writes go through query and execScript, which open and close
 * a connection on each call. The schema and content dumps are built on the same reads, and
 * upgradeFileAt runs the upgrade steps on such a database and hands out a copy.
 */
#include "support/UpgradeTestSupport.h"

#include "db/SqlitetoXml.h"
#include "upgrade/SchemaSteps.h"
#include "upgrade/UpgradeRun.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace vtest
{
namespace
{
// Opens without the create flag, so a missing file is an error and not a new empty database. Rows
// read before a failing step are still returned, so only the error text shows that the list is
// incomplete.
juce::StringArray query (const juce::File& database, const juce::String& sql, juce::String* error = nullptr)
{
    juce::StringArray out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        if (error != nullptr)
            *error = "cannot open";
        sqlite3_close (db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &st, nullptr) != SQLITE_OK)
    {
        if (error != nullptr)
            *error = sqlite3_errmsg (db);
    }
    else
    {
        int rc;
        while ((rc = sqlite3_step (st)) == SQLITE_ROW)
        {
            juce::StringArray cols;
            // The type is asked before the text, because reading the text may convert the value.
            // "<null>" keeps NULL apart from an empty string.
            for (int i = 0; i < sqlite3_column_count (st); ++i)
                cols.add (sqlite3_column_type (st, i) == SQLITE_NULL
                              ? juce::String ("<null>")
                              : juce::String::fromUTF8 ((const char*) sqlite3_column_text (st, i)));
            out.add (cols.joinIntoString ("|"));
        }
        if (rc != SQLITE_DONE && error != nullptr)
            *error = sqlite3_errmsg (db);
    }
    // The statement must be finalized before the close, which otherwise refuses with SQLITE_BUSY.
    // After a failed prepare st is null, and finalizing null does nothing.
    sqlite3_finalize (st);
    sqlite3_close (db);
    return out;
}

// Runs the statements in order and stops at the first that fails. The error is written only on
// failure, so callers clear it first.
bool execScript (const juce::File& database, const juce::String& sql, juce::String& error)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // This setting belongs to the connection, so it is repeated on each open.
    sqlite3_exec (db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    char* message = nullptr;
    const int rc = sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, &message);
    if (message != nullptr)
    {
        error = message;
        sqlite3_free (message);
    }
    // Closing rolls back a transaction that a failed script left open.
    sqlite3_close (db);
    return rc == SQLITE_OK;
}
} // namespace

juce::File upgradeFixture (const juce::String& name)
{
    return juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/upgrade/fixtures").getChildFile (name);
}

// The chain commits every statement by itself; on a memory-backed folder that costs no disk flush.
juce::File databaseFolder (const TestSettings& settings)
{
    const juce::File shm ("/dev/shm");
    if (shm.isDirectory() && shm.hasWriteAccess())
    {
        auto folder = shm.getNonexistentChildFile ("vindoro-upgrade-test", "", false);
        if (folder.createDirectory())
            return folder;
    }
    return settings.folder().get();
}

// The fixtures and extraSql load in one transaction, all or nothing, so they must not contain a
// BEGIN of their own. A failed load is logged and its text stays in lastError.
UpgradeDb::UpgradeDb (std::initializer_list<const char*> fixtureFiles, const juce::String& extraSql)
{
    folder = databaseFolder (testSettings);
    dbFile = folder.getChildFile ("Vindoro.db");
    juce::String sql;
    for (auto* name : fixtureFiles)
        sql << upgradeFixture (name).loadFileAsString() << "\n";
    sql << extraSql;
    if (! execScript (dbFile, "BEGIN;\n" + sql + "\nCOMMIT;", lastError))
        juce::Logger::writeToLog ("fixture failed to load: " + lastError);
    testSettings.user().setValue ("dbfilename", dbFile.getFullPathName());
}

UpgradeDb::UpgradeDb (const juce::File& copyOf)
{
    folder = databaseFolder (testSettings);
    dbFile = folder.getChildFile ("Vindoro.db");
    copyOf.copyFileTo (dbFile);
    testSettings.user().setValue ("dbfilename", dbFile.getFullPathName());
}

UpgradeDb::~UpgradeDb()
{
    // The upgrade code's connection is closed before its file is deleted.
    SqlitetoXml::disconnect();
    // Only a folder made under /dev/shm is deleted here; the other one belongs to testSettings.
    if (folder != testSettings.folder().get())
        folder.deleteRecursively();
}

bool UpgradeDb::exec (const juce::String& sql)
{
    lastError.clear();
    return execScript (dbFile, sql, lastError);
}

juce::String UpgradeDb::value (const juce::String& sql)
{
    lastError.clear();
    auto r = query (dbFile, sql, &lastError);
    // A first row "7|x" gives "7". No row, an empty text and a failure all give an empty string;
    // lastError tells the failure apart.
    return r.isEmpty() ? juce::String() : r[0].upToFirstOccurrenceOf ("|", false, false);
}

juce::StringArray UpgradeDb::rows (const juce::String& sql)
{
    lastError.clear();
    return query (dbFile, sql, &lastError);
}

// A column declared "id INTEGER PRIMARY KEY" in table t gives "t: id|INTEGER|0|<null>|1". Columns
// keep their declared order, so a different order counts as a difference.
juce::StringArray describeSchema (const juce::File& database)
{
    juce::StringArray out;
    for (auto& table : query (database, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"))
        for (auto& column : query (database, "SELECT name,type,\"notnull\",IFNULL(dflt_value,'<null>'),pk FROM pragma_table_info('" + table + "') ORDER BY cid"))
            out.add (table + ": " + column);
    return out;
}

juce::StringArray createTexts (const juce::File& database)
{
    juce::StringArray out;
    for (auto& row : query (database, "SELECT name,sql FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"))
        out.add (row.replaceFirstOccurrenceOf ("|", ": "));
    return out;
}

juce::StringArray everything (UpgradeDb& db)
{
    juce::StringArray out = db.rows ("SELECT type, name, IFNULL(sql,'') FROM sqlite_master ORDER BY type, name");
    // SQLite's own tables are included here, so sqlite_sequence counters are compared too. Sorting
    // by rowid makes the row order repeatable.
    for (auto& table : db.rows ("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
        for (auto& row : db.rows ("SELECT * FROM \"" + table + "\" ORDER BY rowid"))
            out.add (table + ": " + row);
    return out;
}

juce::File upgradeFileAt (int version, TempFolder& keep)
{
    UpgradeDb db ({ "v7-schema.sql" });
    db.settings().user().setValue ("resourcespath", resourcesFolder().getFullPathName());
    vindoro::UpgradeRun run;
    // Version 7 runs no step. The rows go in when v reaches 20, before the step from 20, so a file
    // asked for at 21 or later has them carried through the remaining steps.
    for (int v = 7; v < version; ++v)
    {
        if (v == 20)
        {
            SqlitetoXml::disconnect();
            EXPECT_TRUE (db.exec (upgradeFixture ("v20-data.sql").loadFileAsString())) << db.lastError;
        }
        vindoro::SchemaSteps::stepFrom (v) (run);
    }
    // Disconnected first, so the file is copied with the upgrade's connection closed.
    SqlitetoXml::disconnect();
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ (run.getFailedStatements(), 0);
    EXPECT_EQ (db.version(), version);
    // The copy goes to the caller's folder because db may delete its own on return.
    const auto copy = keep.file ("at " + juce::String (version) + ".db");
    db.file().copyFileTo (copy);
    return copy;
}
} // namespace vtest
