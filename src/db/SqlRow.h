#pragma once
// One row of a statement while SqlitetoXml::sqlEachRow steps it: a pass that only reads numbers
// (a report's second pass over thousands of document lines) reads the cells where they lie instead
// of building a row tree of texts first. Valid only inside the call that hands it over.
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <optional>

struct sqlite3_stmt;
struct sqlite3_value;

namespace vindoro
{
class SqlRow
{
public:
    explicit SqlRow (sqlite3_stmt* statement) : st (statement) {}

    bool isNull (int column) const;
    /** The cell as a whole number: an INTEGER as stored, a REAL cut towards zero, a text by
        SQLite's own reading; `whenNull` for NULL. */
    juce::int64 integer (int column, juce::int64 whenNull = 0) const;
    /** The cell's text as a row tree holds it: an INTEGER's digits, a REAL with 20 significant
        digits, a text as stored; empty for NULL. */
    juce::String text (int column) const;
    /** A value's text by the same rule as text(): what a function the statements call reads. */
    static juce::String textOf (sqlite3_value* value);

    /** The cell's number as the double the row tree's text of it reads back to (an INTEGER as the
        double that holds it exactly): nothing for a text, NULL or an integer beyond 2^53. */
    std::optional<double> number (int column) const;

    /** The cell by the rule of FixedDecimal::fromColumn, without the detour through its text: an
        INTEGER or a REAL by fromStoredDouble (the 20-digit text reads back as the very same
        double), a text cell by fromColumn; `missing` for NULL or a text that is no number. */
    template <typename Decimal>
    Decimal decimal (int column, Decimal missing = {}) const
    {
        double stored = 0;
        switch (numberOf (column, stored))
        {
            case Class::null: return missing;
            case Class::text: return Decimal::fromColumn (text (column)).value_or (missing);
            case Class::number: break;
        }
        return Decimal::fromStoredDouble (stored).value_or (missing);
    }

private:
    enum class Class
    {
        null,
        number,
        text
    };
    // Each call for a cell takes the connection's lock: a cell is fetched once, and its class and
    // number read from what was fetched.
    Class numberOf (int column, double& number) const;

    sqlite3_stmt* st;
};
} // namespace vindoro
