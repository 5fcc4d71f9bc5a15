#pragma once
// The bare side of a read benchmark: the rows of an SQL text stepped in a plain sqlite3_step loop
// on the program's own connection (opened when needed, under its lock), every column of every
// row read by its storage class, and no row built: what the rows cost SQLite and nothing more.
#include "db/DbConnection.h"
#include "db/SqlitetoXml.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <vector>

struct SteppedRows
{
    /** False when the text could not be prepared or a step failed. */
    bool ok = false;
    /** The first column of every row, as an integer, sorted: the row set, to compare with the road's. */
    std::vector<juce::int64> keys;
    /** What was read, summed, so that no read can be left out. */
    double checksum = 0;

    int rows() const { return (int) keys.size(); }
};

inline SteppedRows stepEveryColumn (const juce::String& sql)
{
    SteppedRows out;
    SqlitetoXml connection;
    // The program's connection stays open for the road measured beside this one.
    connection.keepConnectionOpen();
    if (! connection.ensureConnected())
        return out;
    std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2 (DbConnection::handle(), sql.toRawUTF8(), -1, &st, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (st);
        return out;
    }
    const int count = sqlite3_column_count (st);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step (st)) == SQLITE_ROW)
    {
        for (int i = 0; i < count; ++i)
            switch (sqlite3_column_type (st, i))
            {
                case SQLITE_INTEGER: out.checksum += (double) sqlite3_column_int64 (st, i); break;
                case SQLITE_FLOAT: out.checksum += sqlite3_column_double (st, i); break;
                case SQLITE_NULL: break;
                default:
                    out.checksum += sqlite3_column_text (st, i) != nullptr ? sqlite3_column_bytes (st, i) : 0;
                    break;
            }
        out.keys.push_back (sqlite3_column_int64 (st, 0));
    }
    out.ok = rc == SQLITE_DONE;
    sqlite3_finalize (st);
    std::sort (out.keys.begin(), out.keys.end());
    return out;
}

/** The sorted integer values of `attribute` over the rows of a result's "DATA": a road's row set. */
inline std::vector<juce::int64> keysOfRows (const juce::XmlElement* data, const juce::Identifier& attribute)
{
    std::vector<juce::int64> keys;
    if (data != nullptr)
        for (auto* row : data->getChildIterator())
            keys.push_back (row->getStringAttribute (attribute).getLargeIntValue());
    std::sort (keys.begin(), keys.end());
    return keys;
}
