#pragma once
// The bare side of a booking benchmark: SQL text stepped straight on a connection of its own.
#include <juce_core/juce_core.h>

#include <sqlite3.h>

/** One statement from text, as the engine runs it: prepare, step, finalize; the first column of
    the first row, 0 when there is none. */
inline double stepText (sqlite3* db, const juce::String& sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &st, nullptr);
    double first = 0;
    if (sqlite3_step (st) == SQLITE_ROW)
        first = sqlite3_column_double (st, 0);
    sqlite3_finalize (st);
    return first;
}
