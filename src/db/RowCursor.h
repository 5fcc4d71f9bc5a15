#pragma once
// Reads the rows of one query one at a time, without a row tree: for reads of many rows whose
// values are computed with rather than shown (a list's per-document totals from their lines).
// It holds the connection's lock from the first step to its end, so keep it short-lived; it only
// reads (a statement that would write is refused).
#include "db/SqlRow.h"

#include <juce_core/juce_core.h>

#include <mutex>

class SqlitetoXml;
struct sqlite3_stmt;

namespace vindoro
{
class RowCursor
{
public:
    /** Prepares `sql` on the connection of `connection` (opened when needed). */
    RowCursor (SqlitetoXml& connection, const juce::String& sql);
    ~RowCursor();

    /** Steps to the next row: false at the end, or on a failure (then `failed()`). */
    bool next();
    bool failed() const { return error.isNotEmpty(); }
    /** Why it failed: empty while it has not. */
    juce::String error;

    /** The current row, for the readings of SqlRow; valid until the next step. */
    SqlRow row() const { return SqlRow (statement); }

    bool isNull (int column) const;
    /** The value of the current row's column as a double, an integer; 0 for a NULL. */
    double real (int column) const;
    juce::int64 integer (int column) const;

private:
    std::unique_lock<std::recursive_mutex> lock;
    sqlite3_stmt* statement = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RowCursor)
};
} // namespace vindoro
