#pragma once

// What the three parts of SqlitetoXml share: the lock they take, the row tag, how a column's
// value is read, and the values each row was loaded with. Only SqlitetoXml's own files include it.

#include "db/SqlitetoXml.h"
#include "db/DbConnection.h"
#include "db/RowShape.h"
#include "db/SqlValueText.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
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

/** The row tree's texts of one result column, read row after row as valueOfColumn reads them. A
    value equal to the previous row's (a kind, a status, a year, a buyer's name) is handed out as
    the previous row's very text, shared: a list of thousands of rows then converts and allocates
    only the values that change. Equal means the same storage class and the same stored value,
    so the text is what the conversion of the new value would give. */
class ColumnTexts
{
public:
    explicit ColumnTexts (int columnKind) : kind (columnKind) {}

    /** The text of cell `i` of the statement's current row, whose storage class is `storageClass`. */
    const juce::String& read (sqlite3_stmt* st, int i, int storageClass)
    {
        switch (storageClass)
        {
            case SQLITE_INTEGER:
            {
                const auto value = sqlite3_column_int64 (st, i);
                if (lastClass != SQLITE_INTEGER || value != lastInteger)
                    last = juce::String (static_cast<juce::int64> (value));
                lastInteger = value;
                break;
            }
            case SQLITE_FLOAT:
            {
                // By the bits: 0.0 and -0.0 are equal doubles with different texts.
                const double value = sqlite3_column_double (st, i);
                std::uint64_t bits = 0;
                std::memcpy (&bits, &value, sizeof bits);
                if (lastClass != SQLITE_FLOAT || bits != lastBits)
                    last = sqlvalue::formatReal20 (value);
                lastBits = bits;
                break;
            }
            case SQLITE_NULL:
                if (lastClass != SQLITE_NULL)
                    last = kind == 1 || kind == 2 ? juce::String ("0") : juce::String();
                break;
            default:
            {
                auto* text = reinterpret_cast<const char*> (sqlite3_column_text (st, i));
                const int bytes = sqlite3_column_bytes (st, i);
                // Bytes equal to the previous text's are valid UTF-8 without a zero byte, which the
                // conversion keeps as they are.
                if (lastClass != storageClass || ! holds (text, bytes))
                    last = sqlvalue::fromUtf8Bytes (text, bytes);
                break;
            }
        }
        lastClass = storageClass;
        return last;
    }

private:
    bool holds (const char* text, int bytes) const
    {
        if (text == nullptr || bytes <= 0)
            return last.isEmpty();
        return last.getNumBytesAsUTF8() == (size_t) bytes && std::memcmp (last.toRawUTF8(), text, (size_t) bytes) == 0;
    }

    int kind;
    int lastClass = -1;
    sqlite3_int64 lastInteger = 0;
    std::uint64_t lastBits = 0;
    juce::String last;
};

using vindoro::RowShape;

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
