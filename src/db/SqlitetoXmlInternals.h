#pragma once

// What the three parts of SqlitetoXml share: the lock they take, the row tag, how a column's
// value is read, and the values each row was loaded with. Only SqlitetoXml's own files include it.

#include "db/SqlitetoXml.h"
#include "db/DbConnection.h"
#include "db/SqlValueText.h"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace sqlitetoxml
{
using Lock = std::lock_guard<std::recursive_mutex>;

inline const juce::Identifier kRowTag ("ITEM");

inline juce::String textOfColumn (sqlite3_stmt* st, int i)
{
    auto* text = reinterpret_cast<const char*> (sqlite3_column_text (st, i));
    return sqlvalue::fromUtf8Bytes (text, sqlite3_column_bytes (st, i));
}

/** A value read by its own storage class, so a row never inherits the first row's type. */
inline juce::String valueOfColumn (sqlite3_stmt* st, int i, int columnKind)
{
    switch (sqlite3_column_type (st, i))
    {
        case SQLITE_INTEGER: return juce::String (static_cast<juce::int64> (sqlite3_column_int64 (st, i)));
        case SQLITE_FLOAT:   return sqlvalue::formatReal20 (sqlite3_column_double (st, i));
        case SQLITE_NULL:    return columnKind == 1 || columnKind == 2 ? juce::String ("0") : juce::String();
        default:             return textOfColumn (st, i);
    }
}

/** The bound values as the log shows them after the statement. */
inline juce::String describeValues (const std::vector<BoundValue>* values)
{
    if (values == nullptr)
        return {};
    juce::StringArray texts;
    for (auto& v : *values)
        texts.add (v.describe());
    return " <- (" + texts.joinIntoString (", ") + ")";
}
} // namespace sqlitetoxml

//==============================================================================
// The values each row was loaded with: what a save compares the user's values and the stored
// row with. Kept beside the tree as shared texts, so remembering them copies no characters.

struct SqlitetoXml::LoadedValues
{
    std::vector<juce::Identifier> names; // the result's columns, in order
    std::vector<const juce::XmlElement*> rows; // null once a row has left the tree
    std::vector<juce::String> values; // names.size() per row
    std::unordered_map<const juce::XmlElement*, size_t> index;
    bool indexed = false;

    size_t width() const { return names.size(); }

    void add (const juce::XmlElement* row)
    {
        if (indexed)
            index[row] = rows.size();
        rows.push_back (row);
        for (auto& name : names)
            values.push_back (row->getStringAttribute (name));
    }

    juce::String* find (const juce::XmlElement* row)
    {
        if (! indexed)
        {
            // Built on the first save only: loading stays a plain copy of the values.
            index.reserve (rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i] != nullptr)
                    index[rows[i]] = i;
            indexed = true;
        }
        const auto it = index.find (row);
        return it != index.end() ? &values[it->second * width()] : nullptr;
    }

    void forget (const juce::XmlElement* row)
    {
        if (find (row) == nullptr)
            return;
        rows[index[row]] = nullptr;
        index.erase (row);
    }
};
