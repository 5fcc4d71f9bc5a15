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
    return FileReplace::copyOver (from, target);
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
