#include "db/SqlitetoXml.h"
#include "db/SqlitetoXmlInternals.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "core/Log.h"

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

// Running a statement: into a row tree, for one value, or once per row of bound values.

using juce::String;
using juce::XmlElement;
using namespace sqlitetoxml;

namespace
{
/** Column "type" of the row tree: decided by the first row's storage class. */
int columnKindOf (int storageClass)
{
    switch (storageClass)
    {
        case SQLITE_INTEGER: return 1;
        case SQLITE_FLOAT:   return 2;
        default:             return 0;
    }
}

/** Compiling a statement only reads (the schema): a device error met there, which the library
    names no closer than "disk I/O error", is a read error of the file. */
void noteCompileFault (sqlite3* db)
{
    if (sqlite3_extended_errcode (db) == SQLITE_IOERR)
        DbTransaction::noteFailedStatement (SQLITE_IOERR_READ);
}

String originNameOf (const char* s) { return s != nullptr ? String::fromUTF8 (s) : String(); }

/** A list of many rows is a tree of millions of small blocks, freed whole when the list reloads
    and built again at once. By default the C library hands the freed pages back to the system
    and the next load takes every one of them again as a fresh page, which cost more than reading
    the rows; the heap keeps them instead (up to kKeptHeap), and blocks up to kLargestHeapBlock
    (a large list's remembered values) come from it rather than from pages of their own. */
void keepFreedPagesForTheNextTree()
{
#if defined(__GLIBC__)
    constexpr int kKeptHeap = 512 * 1024 * 1024;
    constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
    static const bool kept = mallopt (M_TRIM_THRESHOLD, kKeptHeap) == 1 && mallopt (M_MMAP_THRESHOLD, kLargestHeapBlock) == 1;
    juce::ignoreUnused (kept);
#endif
}
} // namespace

struct SqlitetoXml::OneValue
{
    int storageClass = SQLITE_NULL;
    juce::int64 integer = 0;
    double real = 0.0;
    String text;
};
//==============================================================================
void SqlitetoXml::failWith (const String& method, const String& error, bool writeOnItsOwn)
{
    lastError = error;
    DbConnection::noteFailure();
    // A write on its own, outside any booking scope, is its own scope: the reason it met, of the
    // disk or of another workstation's lock, goes with its own failure and is left for no later box.
    if (writeOnItsOwn && DbConnection::handle() != nullptr)
        lastError = DbTransaction::explainWriteOnItsOwn (sqlite3_extended_errcode (DbConnection::handle()), error);
    else if (DbConnection::handle() != nullptr)
        DbTransaction::noteFailedStatement (sqlite3_extended_errcode (DbConnection::handle()));
    vindoro::vlog (method, "SQL error:" + lastError);
}

bool SqlitetoXml::prepareAndStep (const String& method, const String& sql, sqlite3_stmt*& statement, int& firstStep,
                                  const std::vector<BoundValue>* values)
{
    statement = nullptr;
    if (DbConnection::handle() == nullptr && ! connect())
    {
        DbConnection::noteFailure();
        return false;
    }

    auto* db = DbConnection::handle();
    if (DbConnection::prepare (sql, &statement) != SQLITE_OK)
    {
        failWith (method, TRANS ("SQL error 1:") + String::fromUTF8 (sqlite3_errmsg (db)));
        noteCompileFault (db);
        sqlite3_finalize (statement);
        statement = nullptr;
        return false;
    }
    if (statement == nullptr) // only blanks or a comment: nothing to run
    {
        firstStep = SQLITE_DONE;
        if (values == nullptr || values->empty())
            return true;
        failWith (method, TRANS ("SQL error 1:") + "no statement for the values given");
        return false;
    }
    // A write refused because its booking's scope could not begin is the booking's, not one on its
    // own: the reason that scope met (another workstation's lock) stays for its failure.
    const bool refused = ! sqlite3_stmt_readonly (statement) && DbConnection::writesRefused();
    const bool writeOnItsOwn = ! sqlite3_stmt_readonly (statement) && DbConnection::transactionDepth() == 0 && ! refused;
    if (writeOnItsOwn)
        DbTransaction::beginWriteOnItsOwn();
    if (refused)
    {
        failWith (method, TRANS ("SQL error 1:") + "the transaction did not begin or has ended, the statement was not run");
        sqlite3_finalize (statement);
        statement = nullptr;
        return false;
    }
    if (values != nullptr || sqlite3_bind_parameter_count (statement) > 0)
    {
        // A "?" left unbound would quietly store NULL: the values must match the text one for one.
        const int expected = sqlite3_bind_parameter_count (statement);
        const int given = values != nullptr ? (int) values->size() : 0;
        String problem;
        if (expected != given)
            problem = TRANS ("SQL error 1:") + String (expected) + " values expected, " + String (given) + " given";
        for (int i = 0; i < given && problem.isEmpty(); ++i)
            if ((*values)[(size_t) i].bindTo (statement, i + 1) != SQLITE_OK)
                problem = TRANS ("SQL error 1:") + String::fromUTF8 (sqlite3_errmsg (db));
        if (problem.isNotEmpty())
        {
            failWith (method, problem);
            sqlite3_finalize (statement);
            statement = nullptr;
            return false;
        }
    }
    firstStep = sqlite3_step (statement);
    if (firstStep != SQLITE_ROW && firstStep != SQLITE_DONE)
    {
        failWith (method, TRANS ("SQL error 2:") + String::fromUTF8 (sqlite3_errmsg (db)), writeOnItsOwn);
        sqlite3_finalize (statement);
        statement = nullptr;
        return false;
    }
    return true;
}

std::unique_ptr<XmlElement> SqlitetoXml::sqlFetch (const String& sql)
{
    return fetchRows (sql, nullptr, nullptr);
}

namespace
{
/** While it lives, the connection asks `stop` every kInstructionsBetweenAsks virtual-machine
    instructions of the running statement and breaks it off (SQLITE_INTERRUPT) once it answers
    true: the statement ends inside the library, cleanly, instead of its thread being killed there.
    Hold the connection's lock for its whole life. */
class StopCheck
{
public:
    StopCheck (sqlite3* db, const std::function<bool()>& stop) : handle (db), asked (stop)
    {
        if (handle != nullptr)
            sqlite3_progress_handler (handle, kInstructionsBetweenAsks, &StopCheck::ask, this);
    }
    ~StopCheck()
    {
        if (handle != nullptr)
            sqlite3_progress_handler (handle, 0, nullptr, nullptr);
    }

private:
    static constexpr int kInstructionsBetweenAsks = 10000;
    static int ask (void* self) { return static_cast<StopCheck*> (self)->asked() ? 1 : 0; }

    sqlite3* handle;
    const std::function<bool()>& asked;

    JUCE_DECLARE_NON_COPYABLE (StopCheck)
};
} // namespace

std::unique_ptr<XmlElement> SqlitetoXml::sqlFetchUntil (const String& sql, const std::function<bool()>& stopRequested)
{
    if (sql.isEmpty())
        return {};
    Lock lock (DbConnection::mutex());
    if (DbConnection::handle() == nullptr && ! connect())
    {
        DbConnection::noteFailure();
        return {};
    }
    const StopCheck check (DbConnection::handle(), stopRequested);
    return fetchRows (sql, nullptr, nullptr);
}

std::unique_ptr<XmlElement> SqlitetoXml::sqlFetch (const String& sql, const std::vector<BoundValue>& values)
{
    return fetchRows (sql, &values, nullptr);
}

std::unique_ptr<XmlElement> SqlitetoXml::sqlFetchCells (const String& sql, Cells& cells)
{
    cells = {};
    auto root = fetchRows (sql, nullptr, nullptr, &cells);
    if (root == nullptr)
        cells = {};
    return root;
}

std::unique_ptr<XmlElement> SqlitetoXml::fetchRows (const String& sql, const std::vector<BoundValue>* values, LoadedValues* loadedValues,
                                                    Cells* cellsOnly)
{
    if (sql.isEmpty())
        return {};
    keepFreedPagesForTheNextTree();
    vindoro::vlog ("SqlitetoXml::sqlFetch", sql + describeValues (values));

    // The lock covers the whole read, so no thread can close the connection between two steps.
    Lock lock (DbConnection::mutex());
    sqlite3_stmt* st = nullptr;
    int step = 0;
    if (! prepareAndStep ("SqlitetoXml::sqlFetch", sql, st, step, values))
        return {};
    if (step == SQLITE_DONE)
        vindoro::vlog ("SqlitetoXml::sqlFetch", "SQLITE_DONE  - probably no data returned");

    auto root = std::make_unique<XmlElement> ("SQLITE_DATA");
    auto* columnsElement = new XmlElement ("COLUMNS");
    root->addChildElement (columnsElement);

    const int count = st != nullptr ? sqlite3_column_count (st) : 0;
    const bool hasRow = step == SQLITE_ROW;
    std::vector<juce::Identifier> names;
    std::vector<int> kinds;
    std::vector<XmlElement*> built;

    for (int i = 0; i < count; ++i)
    {
        const String name = String::fromUTF8 (sqlite3_column_name (st, i));
        const String table = originNameOf (sqlite3_column_table_name (st, i));
        const int kind = hasRow ? columnKindOf (sqlite3_column_type (st, i)) : 0;
        auto* column = new XmlElement ("COLUMN");
        column->setAttribute ("columnId", i + 1);
        column->setAttribute ("name", name);
        column->setAttribute ("org_name", originNameOf (sqlite3_column_origin_name (st, i)));
        column->setAttribute ("table", table);
        column->setAttribute ("org_table", table);
        column->setAttribute ("type", kind);
        column->setAttribute ("width", 10 * name.length());
        built.push_back (column);
        names.emplace_back (name.isNotEmpty() ? name : String ("_"));
        kinds.push_back (kind);
    }
    // Children are a singly linked list: prepending in reverse keeps building linear in the row count.
    for (auto it = built.rbegin(); it != built.rend(); ++it)
        columnsElement->prependChildElement (*it);

    auto* dataElement = new XmlElement ("DATA");
    root->addChildElement (dataElement);
    built.clear();

    if (loadedValues != nullptr)
        loadedValues->names = names;
    if (cellsOnly != nullptr)
        cellsOnly->names = names;
    std::vector<ColumnTexts> texts;
    texts.reserve ((size_t) count);
    for (const int kind : kinds)
        texts.emplace_back (kind);
    // A row that leaves out its NULL cells has a shape of its own, so it is built cell by cell.
    std::optional<RowShape> shape;
    if (! nullCellsLeftOut)
        shape.emplace (kRowTag, names);
    int rc = step;
    while (cellsOnly != nullptr && rc == SQLITE_ROW)
    {
        for (int i = 0; i < count; ++i)
            cellsOnly->texts.push_back (texts[(size_t) i].read (st, i, sqlite3_column_type (st, i)));
        rc = sqlite3_step (st);
    }
    while (rc == SQLITE_ROW)
    {
        XmlElement* item = shape.has_value() ? nullptr : new XmlElement (kRowTag);
        for (int i = 0; i < count; ++i)
        {
            const int storageClass = sqlite3_column_type (st, i);
            const auto& value = texts[(size_t) i].read (st, i, storageClass);
            if (item == nullptr)
                shape->set ((size_t) i, value);
            else if (! (nullCellsLeftOut && storageClass == SQLITE_NULL && value.isEmpty()))
                item->setAttribute (names[(size_t) i], value);
            // The same shared text the row holds: remembering it copies no characters.
            if (loadedValues != nullptr)
                loadedValues->values.push_back (value);
        }
        if (item == nullptr)
            item = shape->newRow();
        if (loadedValues != nullptr)
            loadedValues->rows.push_back (item);
        built.push_back (item);
        rc = sqlite3_step (st);
    }
    for (auto it = built.rbegin(); it != built.rend(); ++it)
        dataElement->prependChildElement (*it);

    if (rc != SQLITE_DONE)
    {
        // A read that breaks off half-way is a failure, never a shorter result.
        failWith ("SqlitetoXml::sqlFetch", TRANS ("SQL error 2:") + String::fromUTF8 (sqlite3_errmsg (DbConnection::handle())));
        sqlite3_finalize (st);
        return {};
    }
    DbConnection::keep (st);

    for (int i = 0; i < count; ++i)
    {
        if (names[(size_t) i].toString().contains ("_rownumber_"))
        {
            // Named once: an Identifier made from text looks the name up in JUCE's locked pool.
            static const juce::Identifier rowNumber ("_rownumber_");
            int n = 0;
            for (auto* item : dataElement->getChildIterator())
                item->setAttribute (rowNumber, ++n);
            break;
        }
    }
    return root;
}

XmlElement* SqlitetoXml::sqlQuery (const String& sql)
{
    return queryRows (sql, nullptr);
}

XmlElement* SqlitetoXml::sqlQuery (const String& sql, const std::vector<BoundValue>& values)
{
    return queryRows (sql, &values);
}

XmlElement* SqlitetoXml::queryRows (const String& sql, const std::vector<BoundValue>* values)
{
    ok = false;
    auto remembered = std::make_unique<LoadedValues>();
    result = fetchRows (sql, values, remembered.get());
    takeResultPointers();
    loaded = result != nullptr ? std::move (remembered) : nullptr;
    if (result == nullptr)
        return nullptr;
    if (numRows < 1)
        vindoro::vlog ("SqlitetoXml::sqlQuery", "no data loaded");
    ok = true;
    return result.get();
}

bool SqlitetoXml::runStatement (const String& method, const String& sql, juce::int64* changes, juce::int64* insertedId)
{
    return runBound (method, sql, nullptr, changes, insertedId);
}

bool SqlitetoXml::runBound (const String& method, const String& sql, const std::vector<BoundValue>* values,
                            juce::int64* changes, juce::int64* insertedId)
{
    vindoro::vlog (method, sql + describeValues (values));
    Lock lock (DbConnection::mutex());
    sqlite3_stmt* st = nullptr;
    int step = 0;
    if (! prepareAndStep (method, sql, st, step, values))
        return false;
    auto* db = DbConnection::handle();
    if (changes != nullptr)
        *changes = st != nullptr && ! sqlite3_stmt_readonly (st) ? (juce::int64) sqlite3_changes64 (db) : 0;
    if (insertedId != nullptr)
        *insertedId = (juce::int64) sqlite3_last_insert_rowid (db);
    DbConnection::keep (st);
    return true;
}

bool SqlitetoXml::sqlQueryNA (const String& sql)
{
    return runStatement ("SqlitetoXml::sqlQueryNA", sql, nullptr, nullptr);
}

bool SqlitetoXml::sqlQueryNA (const String& sql, const std::vector<BoundValue>& values)
{
    return runBound ("SqlitetoXml::sqlQueryNA", sql, &values, nullptr, nullptr);
}

bool SqlitetoXml::sqlQueryNAEach (const String& sql, const std::vector<std::vector<BoundValue>>& rows,
                                  const std::function<bool (size_t)>& onFailure)
{
    static const char* const method = "SqlitetoXml::sqlQueryNAEach";
    vindoro::vlog (method, sql + " (" + String ((juce::int64) rows.size()) + " rows)");
    ok = true;
    if (rows.empty())
        return true;

    Lock lock (DbConnection::mutex());
    if (DbConnection::handle() == nullptr && ! connect())
    {
        DbConnection::noteFailure();
        ok = false;
        return false;
    }
    auto* db = DbConnection::handle();
    sqlite3_stmt* st = nullptr;
    auto utf8 = sql.toUTF8();
    if (sqlite3_prepare_v2 (db, utf8.getAddress(), (int) sql.getNumBytesAsUTF8(), &st, nullptr) != SQLITE_OK || st == nullptr)
    {
        failWith (method, TRANS ("SQL error 1:") + (st == nullptr && sqlite3_errcode (db) == SQLITE_OK
                                                        ? String ("no statement for the values given")
                                                        : String::fromUTF8 (sqlite3_errmsg (db))));
        noteCompileFault (db);
        sqlite3_finalize (st);
        ok = false;
        return false;
    }
    // As in prepareAndStep: a write refused for its booking's scope is the booking's.
    const bool refused = ! sqlite3_stmt_readonly (st) && DbConnection::writesRefused();
    const bool writeOnItsOwn = ! sqlite3_stmt_readonly (st) && DbConnection::transactionDepth() == 0 && ! refused;
    if (writeOnItsOwn)
        DbTransaction::beginWriteOnItsOwn();
    if (refused)
    {
        failWith (method, TRANS ("SQL error 1:") + "the transaction did not begin or has ended, the statement was not run");
        sqlite3_finalize (st);
        ok = false;
        return false;
    }

    const int expected = sqlite3_bind_parameter_count (st);
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const auto& values = rows[r];
        String problem;
        // A "?" left unbound would quietly store NULL: the values must match the text one for one.
        if ((int) values.size() != expected)
            problem = TRANS ("SQL error 1:") + String (expected) + " values expected, " + String ((int) values.size()) + " given";
        for (size_t i = 0; i < values.size() && problem.isEmpty(); ++i)
            if (values[i].bindTo (st, (int) i + 1) != SQLITE_OK)
                problem = TRANS ("SQL error 1:") + String::fromUTF8 (sqlite3_errmsg (db));
        if (problem.isEmpty())
        {
            const int step = sqlite3_step (st);
            if (step != SQLITE_ROW && step != SQLITE_DONE)
                problem = TRANS ("SQL error 2:") + String::fromUTF8 (sqlite3_errmsg (db));
        }
        sqlite3_reset (st);
        sqlite3_clear_bindings (st);
        if (problem.isNotEmpty())
        {
            ok = false;
            failWith (method, problem + describeValues (&values), writeOnItsOwn);
            if (onFailure == nullptr || ! onFailure (r))
                break;
        }
    }
    sqlite3_finalize (st);
    return ok;
}

juce::int64 SqlitetoXml::sqlInsert (const String& sql)
{
    juce::int64 changes = 0, id = 0;
    if (! runStatement ("SqlitetoXml::sqlInsert", sql, &changes, &id) || changes < 1)
        return 0;
    return id;
}

bool SqlitetoXml::queryOneValue (const String& sql, bool logSql, OneValue& value)
{
    ok = false;
    if (logSql)
        vindoro::vlog ("SqlitetoXml::sqlQueryOneValue", sql);

    Lock lock (DbConnection::mutex());
    sqlite3_stmt* st = nullptr;
    int step = 0;
    if (! prepareAndStep ("SqlitetoXml::sqlQueryOneValue", sql, st, step))
        return false;
    if (step != SQLITE_ROW || sqlite3_column_count (st) < 1)
    {
        DbConnection::keep (st);
        return false;
    }
    if (sqlite3_column_count (st) > 1)
        vindoro::vlog ("SqlitetoXml::sqlQueryOneValue", "Warning more than one field. Returning first");

    value.storageClass = sqlite3_column_type (st, 0);
    switch (value.storageClass)
    {
        case SQLITE_INTEGER:
            value.integer = (juce::int64) sqlite3_column_int64 (st, 0);
            value.text = String (value.integer);
            break;
        case SQLITE_FLOAT:
            value.real = sqlite3_column_double (st, 0);
            value.text = sqlvalue::formatRealShortest (value.real);
            break;
        default:
            value.text = textOfColumn (st, 0);
            break;
    }
    ok = true;
    DbConnection::keep (st);
    return true;
}

String SqlitetoXml::sqlQueryOneValue (const String& sql, bool logSql)
{
    OneValue value;
    queryOneValue (sql, logSql, value);
    return value.text;
}

String SqlitetoXml::sqlQueryString (const String& sql) { return sqlQueryOneValue (sql, true); }
String SqlitetoXml::sqlQueryStringNoLog (const String& sql) { return sqlQueryOneValue (sql, false); }

juce::int64 SqlitetoXml::sqlQueryInt (const String& sql)
{
    OneValue value;
    if (! queryOneValue (sql, true, value))
        return 0;
    switch (value.storageClass)
    {
        case SQLITE_INTEGER: return value.integer;
        case SQLITE_FLOAT:   return sqlvalue::truncateToInt64 (value.real);
        default:             return sqlvalue::parseLeadingInt64 (value.text);
    }
}

double SqlitetoXml::sqlQueryDouble (const String& sql)
{
    OneValue value;
    if (! queryOneValue (sql, true, value))
        return 0.0;
    switch (value.storageClass)
    {
        case SQLITE_INTEGER: return (double) value.integer;
        case SQLITE_FLOAT:   return value.real;
        default:             return value.text.getDoubleValue();
    }
}

juce::int64 SqlitetoXml::lastInsertedID()
{
    vindoro::vlog ("SqlitetoXml::lastInsertedID", "Getting last inserted id");
    Lock lock (DbConnection::mutex());
    if (DbConnection::handle() == nullptr && ! connect())
        return -1;
    return (juce::int64) sqlite3_last_insert_rowid (DbConnection::handle());
}

String SqlitetoXml::sqlEscapeQuotes (const String& text)
{
    return sqlEscape (text);
}

String SqlitetoXml::sqlStrftime (const String& column, const String& format)
{
    return "strftime('" + format + "'," + column + ")";
}
