#include "db/SqlRow.h"

#include "db/RowCursor.h"
#include "db/SqlValueText.h"
#include "db/SqlitetoXml.h"

#include <sqlite3.h>

namespace vindoro
{
bool SqlRow::isNull (int column) const
{
    return sqlite3_column_type (st, column) == SQLITE_NULL;
}

SqlRow::Class SqlRow::numberOf (int column, double& number) const
{
    auto* value = sqlite3_column_value (st, column);
    switch (sqlite3_value_type (value))
    {
        case SQLITE_NULL:    return Class::null;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:   number = sqlite3_value_double (value); return Class::number;
        default:             return Class::text;
    }
}

juce::int64 SqlRow::integer (int column, juce::int64 whenNull) const
{
    const auto value = (juce::int64) sqlite3_column_int64 (st, column);
    // The library answers 0 for NULL: only then is the class worth asking.
    return value == 0 && isNull (column) ? whenNull : value;
}

std::optional<double> SqlRow::number (int column) const
{
    double value = 0;
    auto* cell = sqlite3_column_value (st, column);
    switch (sqlite3_value_type (cell))
    {
        case SQLITE_FLOAT:
            value = sqlite3_value_double (cell);
            break;
        case SQLITE_INTEGER:
        {
            // An integer a double holds exactly reads as that double does (the same digits); a
            // larger one has none rather than a rounded one.
            const auto whole = (juce::int64) sqlite3_value_int64 (cell);
            value = (double) whole;
            if (value >= 9223372036854775808.0 || (juce::int64) value != whole)
                return std::nullopt;
            break;
        }
        default:
            return std::nullopt;
    }
    return value;
}

juce::String SqlRow::text (int column) const
{
    return textOf (sqlite3_column_value (st, column));
}

juce::String SqlRow::textOf (sqlite3_value* value)
{
    switch (sqlite3_value_type (value))
    {
        case SQLITE_INTEGER: return juce::String ((juce::int64) sqlite3_value_int64 (value));
        case SQLITE_FLOAT:   return sqlvalue::formatReal20 (sqlite3_value_double (value));
        case SQLITE_NULL:    return {};
        default:
            return sqlvalue::fromUtf8Bytes (reinterpret_cast<const char*> (sqlite3_value_text (value)), sqlite3_value_bytes (value));
    }
}
} // namespace vindoro

// A member of the query object kept beside the row it hands out: it shares the query object's
// connection, lock and failure conventions, but builds no tree.
bool SqlitetoXml::sqlEachRow (const juce::String& sql, const std::function<void (const vindoro::SqlRow&)>& onRow)
{
    // The cursor steps the statement under the connection's lock and fails on a read broken off
    // half-way; the rows go over as it steps them.
    vindoro::RowCursor rows (*this, sql);
    while (rows.next())
        onRow (rows.row());
    ok = ! rows.failed();
    if (! ok)
        failWith ("SqlitetoXml::sqlEachRow", rows.error);
    return ok;
}
