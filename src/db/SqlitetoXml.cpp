#include "db/SqlitetoXml.h"
#include "db/SqlitetoXmlInternals.h"
#include "platform/FileReplace.h"
#include "core/Globals.h"
#include "core/Log.h"

// The query object's life: its result tree, the shared connection, and copies of the database
// file. Running statements is in SqlitetoXmlStatements.cpp, saving marked rows in SqlitetoXmlSave.cpp.

using juce::String;
using juce::XmlElement;
using namespace sqlitetoxml;

//==============================================================================
SqlitetoXml::SqlitetoXml() = default;

SqlitetoXml::SqlitetoXml (std::unique_ptr<XmlElement> tree)
{
    attach (std::move (tree));
    detached = true;
}

SqlitetoXml::~SqlitetoXml()
{
    if (! detached && ! keepsConnection)
        disconnect();
}

int SqlitetoXml::getNumRows() { return numRows; }

void SqlitetoXml::takeResultPointers()
{
    ++treeVersion;
    if (result == nullptr)
    {
        columns = nullptr;
        data = nullptr;
        numRows = 0;
        loaded.reset();
        return;
    }
    data = result->getChildByName ("DATA");
    columns = result->getChildByName ("COLUMNS");
    numRows = data != nullptr ? data->getNumChildElements() : 0;
}

void SqlitetoXml::attach (std::unique_ptr<XmlElement> tree)
{
    result = std::move (tree);
    takeResultPointers();
    rememberLoadedValues();
}

std::unique_ptr<XmlElement> SqlitetoXml::forgetResult()
{
    auto tree = std::move (result);
    takeResultPointers();
    return tree;
}

//==============================================================================
bool SqlitetoXml::connect()
{
    if (detached)
    {
        vindoro::vlog ("SqlitetoXml::connect", "WARNING: database connection not allowed");
        return false;
    }

    Lock lock (DbConnection::mutex());
    if (DbConnection::transactionDepth() > 0 && DbConnection::handle() != nullptr)
    {
        // Reopening would roll the open transaction back behind its owner's back.
        vindoro::vlog ("SqlitetoXml::connect", "WARNING: a transaction is open, connection kept");
        return true;
    }
    disconnect();

    String path;
    if (auto* settings = getUserSettings())
        path = settings->getValue ("dbfilename", {});

    if (path.isEmpty())
    {
        vindoro::vlog ("SqlitetoXml::connect", "No database filename set");
        lastError = TRANS ("No database filename set");
        return false;
    }

    juce::File file (path);
    if (! file.existsAsFile())
    {
        vindoro::vlog ("SqlitetoXml::connect", "No database filename founds:" + path);
        lastError = TRANS ("No database file found in ") + path;
        return false;
    }

    String message;
    if (! DbConnection::open (file, message))
    {
        vindoro::vlog ("SqlitetoXml::connect", String (juce::CharPointer_UTF8 ("Can´t open database in filename")) + message);
        lastError = juce::translate (String (juce::CharPointer_UTF8 ("Can´t open database in file "))) + message;
        return false;
    }
    vindoro::vlog ("SqlitetoXml::connect", "************************* NEW CONNECTION TO DB");
    return true;
}

void SqlitetoXml::disconnect()
{
    Lock lock (DbConnection::mutex());
    if (DbConnection::close())
        vindoro::vlog ("SqlitetoXml::disconnect", "++++++++++++++++++++++++++ DISCONNECTED FROM DB");
}

bool SqlitetoXml::ensureConnected()
{
    Lock lock (DbConnection::mutex());
    return DbConnection::handle() != nullptr || connect();
}

bool SqlitetoXml::isConnected()
{
    Lock lock (DbConnection::mutex());
    return DbConnection::handle() != nullptr;
}
//==============================================================================
// Database file copies

namespace
{
juce::File databaseFile()
{
    auto* settings = getUserSettings();
    const auto path = settings != nullptr ? settings->getValue ("dbfilename", {}) : String();
    return path.isNotEmpty() ? juce::File (path) : juce::File();
}

/** The first column of the first row, or nothing when the statement fails. */
std::optional<String> firstValue (sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    std::optional<String> value;
    if (sqlite3_prepare_v2 (db, sql, -1, &st, nullptr) == SQLITE_OK)
    {
        const int rc = sqlite3_step (st);
        if (rc == SQLITE_ROW)
            value = textOfColumn (st, 0);
        else if (rc == SQLITE_DONE)
            value = String();
    }
    sqlite3_finalize (st);
    return value;
}

/** What tells one committed state of a database from another of the same file: the header's
    user version (an upgrade run's mark) and the stored schema version and maintenance level. */
std::optional<String> versionMark (sqlite3* db)
{
    auto header = firstValue (db, "PRAGMA user_version");
    auto hasSettings = firstValue (db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='settings'");
    if (! header || ! hasSettings)
        return std::nullopt;
    if (*hasSettings == "0")
        return *header;
    auto stored = firstValue (db, "SELECT group_concat(ime || '=' || ifnull(val_i, ''), ',') FROM"
                                  " (SELECT ime, val_i FROM settings WHERE ime IN ('dbversion', 'dbmanteinance') ORDER BY ime)");
    if (! stored)
        return std::nullopt;
    return *header + "|" + *stored;
}

sqlite3* openFile (const juce::File& file, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, flags, nullptr) != SQLITE_OK)
    {
        sqlite3_close (db);
        return nullptr;
    }
    return db;
}

/** Copies the committed state of `from` that one read transaction sees into the empty file
    `into`, through the library's backup, so another workstation's writes meanwhile wait for it or
    come after it: never half of them. The version mark is read in the same transaction. */
std::optional<String> copyCommittedState (const juce::File& from, const juce::File& into)
{
    // Opened for writing, as any reader's would be: a journal a crashed writer left is played back first.
    sqlite3* source = openFile (from, SQLITE_OPEN_READWRITE);
    if (source == nullptr)
        return std::nullopt;
    sqlite3_busy_timeout (source, DbConnection::busyTimeout());
    std::optional<String> mark;
    if (sqlite3_exec (source, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        mark = versionMark (source);
    bool copied = false;
    if (mark)
        if (sqlite3* copy = openFile (into, SQLITE_OPEN_READWRITE))
        {
            if (auto* backup = sqlite3_backup_init (copy, "main", source, "main"))
            {
                copied = sqlite3_backup_step (backup, -1) == SQLITE_DONE;
                copied = sqlite3_backup_finish (backup) == SQLITE_OK && copied;
            }
            copied = sqlite3_close (copy) == SQLITE_OK && copied;
        }
    sqlite3_exec (source, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close (source);
    return copied ? mark : std::nullopt;
}

/** The copy opens as the next start would open it, the library finds it sound, and it holds the
    version it was copied at. */
bool isWholeCopy (const juce::File& copy, const String& mark)
{
    sqlite3* db = openFile (copy, SQLITE_OPEN_READWRITE);
    if (db == nullptr)
        return false;
    const bool whole = firstValue (db, "PRAGMA integrity_check") == String ("ok") && versionMark (db) == mark;
    return sqlite3_close (db) == SQLITE_OK && whole;
}
} // namespace

bool SqlitetoXml::backupDatabase (const juce::File& target)
{
    // Under the lock no statement of this process is half-way; inside a transaction the file is
    // not in a committed state, so no copy is taken then.
    Lock lock (DbConnection::mutex());
    if (DbConnection::transactionDepth() > 0)
        return false;
    const auto from = databaseFile();
    if (from == juce::File() || ! from.existsAsFile())
        return false;
    if (FileReplace::isSameFile (from, target))
        return true;
    return FileReplace::makeOver (target, from, [&from] (const juce::File& made) {
        const auto mark = copyCommittedState (from, made);
        const bool whole = mark && isWholeCopy (made, *mark);
        if (! whole)
            for (auto* suffix : { "-journal", "-wal", "-shm" })
                made.getSiblingFile (made.getFileName() + suffix).deleteFile();
        return whole;
    });
}

bool SqlitetoXml::restoreDatabase (const juce::File& source)
{
    Lock lock (DbConnection::mutex());
    if (DbConnection::transactionDepth() > 0)
        return false;
    const auto to = databaseFile();
    if (FileReplace::isSameFile (source, to))
        return true;
    if (to == juce::File() || ! source.existsAsFile())
        return false;

    // The connection must never go on using a file that was replaced under it.
    disconnect();
    if (! FileReplace::copyOver (source, to))
        return false;
    // A journal left beside the old file would be played into the restored one at the next open.
    for (auto* suffix : { "-journal", "-wal", "-shm" })
        to.getSiblingFile (to.getFileName() + suffix).deleteFile();
    return true;
}
