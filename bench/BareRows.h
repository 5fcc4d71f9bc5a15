#pragma once
// The bare side of a benchmark and the rows each side gave back. The bare side is SQL text stepped
// through on a read-only connection of its own, every column of every row read by its type: the
// least any reader of those rows must do, and what the program's road is measured against. Each
// side gives back its rows as a RowSet (how many, and a digest of their keys that does not depend
// on their order), so two sides are held to the same rows and not merely as many.
#include <juce_core/juce_core.h>

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

/** The rows one side of a benchmark gave back. */
struct RowSet
{
    int rows = 0;
    /** The sum of a mix of every row's key: the same rows in any order give the same digest. */
    std::uint64_t keys = 0;
    bool failed = false;

    static RowSet failure()
    {
        RowSet f;
        f.failed = true;
        return f;
    }

    /** Adds a row keyed by its values (an id, or a vessel and a wine). */
    void add (std::initializer_list<std::int64_t> key) { add (key.begin(), key.size()); }
    void add (const std::int64_t* key, size_t count)
    {
        std::uint64_t h = 0x9e3779b97f4a7c15ull;
        for (size_t k = 0; k < count; ++k)
            h = mix (h ^ (std::uint64_t) key[k]);
        keys += h;
        ++rows;
    }

    bool sameAs (const RowSet& other) const { return ! failed && ! other.failed && rows == other.rows && keys == other.keys; }

    juce::String describe() const
    {
        return failed ? juce::String ("failed") : juce::String (rows) + " rows (keys " + juce::String::toHexString ((juce::int64) keys) + ")";
    }

private:
    // splitmix64's finaliser: every bit of the value moves every bit of the mix.
    static std::uint64_t mix (std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
};

/** The rows of a row tree (the children of its "DATA", or the element itself when it is the list),
    keyed by the integer attributes named; a failure without a tree. */
inline RowSet treeRows (const juce::XmlElement* tree, std::initializer_list<const char*> keyAttributes)
{
    if (tree == nullptr)
        return RowSet::failure();
    const auto* data = tree->hasTagName ("DATA") ? tree : tree->getChildByName ("DATA");
    if (data == nullptr)
        return RowSet::failure();
    std::vector<juce::Identifier> names;
    for (const auto* name : keyAttributes)
        names.emplace_back (name);
    RowSet set;
    std::vector<std::int64_t> values (names.size());
    for (auto* row : data->getChildIterator())
    {
        for (size_t k = 0; k < names.size(); ++k)
            values[k] = row->getStringAttribute (names[k]).getLargeIntValue();
        set.add (values.data(), values.size());
    }
    return set;
}

/** A read-only connection of the benchmark's own to a database file, beside the program's. */
class BareDb
{
public:
    explicit BareDb (const juce::File& file)
    {
        if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        {
            sqlite3_close (db);
            db = nullptr;
        }
    }
    ~BareDb() { sqlite3_close (db); }

    sqlite3* get() const { return db; }

private:
    sqlite3* db = nullptr;
    JUCE_DECLARE_NON_COPYABLE (BareDb)
};

/** Reads every column of the statement's current row by its type, as any reader of the row must;
    the sum of what was read, to be kept where the optimiser cannot drop the reads. */
inline std::uint64_t readColumns (sqlite3_stmt* st)
{
    std::uint64_t touched = 0;
    const int columns = sqlite3_column_count (st);
    for (int c = 0; c < columns; ++c)
        switch (sqlite3_column_type (st, c))
        {
            case SQLITE_INTEGER: touched += (std::uint64_t) sqlite3_column_int64 (st, c); break;
            case SQLITE_FLOAT:   touched += (std::uint64_t) (std::int64_t) sqlite3_column_double (st, c); break;
            case SQLITE_NULL:    break;
            default:
            {
                const auto* text = sqlite3_column_text (st, c);
                touched += (std::uint64_t) sqlite3_column_bytes (st, c) + (text != nullptr ? *text : 0u);
                break;
            }
        }
    return touched;
}

/** Steps `sql` through on `db`, reading every column of every row by its type, and gives back the
    rows keyed by the integer columns at `keyColumns` (none: every row keyed alike); a failure
    when it could not be prepared or did not step to its end. With `rowLimit` at or above zero it
    stops after that many rows, as a reader that takes only the first rows does. */
inline RowSet stepRows (sqlite3* db, const juce::String& sql, std::initializer_list<int> keyColumns = { 0 }, int rowLimit = -1)
{
    sqlite3_stmt* st = nullptr;
    if (db == nullptr || sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &st, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (st);
        return RowSet::failure();
    }
    RowSet set;
    std::vector<std::int64_t> values (keyColumns.size());
    std::uint64_t touched = 0;
    int rc = SQLITE_DONE;
    while ((rowLimit < 0 || set.rows < rowLimit) && (rc = sqlite3_step (st)) == SQLITE_ROW)
    {
        touched += readColumns (st);
        size_t k = 0;
        for (const int column : keyColumns)
            values[k++] = sqlite3_column_int64 (st, column);
        set.add (values.data(), values.size());
    }
    sqlite3_finalize (st);
    // What was read is kept where the optimiser cannot drop the reads.
    static volatile std::uint64_t sink = 0;
    sink = sink + touched;
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? set : RowSet::failure();
}

/** A statement the program read rows with, its values written in, and how many rows it took
    (-1: every row, to its end). */
struct Read
{
    juce::String sql;
    int rows = -1;
};

/** Steps each of `statements` through on `db` as stepRows does, as many rows as the program took of
    each, every column of every row read: the program's own reads (SameWork::readsOf) without what
    the program builds of them. The rows of all of them, unkeyed; a failure when one could not be
    prepared or did not step to its end. */
inline RowSet stepStatements (sqlite3* db, const std::vector<Read>& statements)
{
    RowSet all;
    for (const auto& read : statements)
    {
        const auto rows = stepRows (db, read.sql, {}, read.rows);
        if (rows.failed)
            return RowSet::failure();
        all.rows += rows.rows;
    }
    return all;
}
