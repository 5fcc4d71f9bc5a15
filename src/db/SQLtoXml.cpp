/*
 * Moves results between query objects, deletes rows in the database and in the tree, and keeps row
 * flags as attributes of the row elements. A row marked by setDeleted() stays in the tree until a
 * later pass handles it: saveDeleted() takes the marks to the database, removeDeleted() only
 * clears the tree. deleteRow() needs no mark and does both for one row, the database first. Rows
 * leave the tree through forgetLoadedRow(), so no row is freed while it is still registered there.
 */
#include "db/SQLtoXml.h"
#include "db/SqlValueText.h"
#include "core/Log.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

using juce::String;
using juce::XmlElement;

namespace
{
const juce::Identifier kItem ("ITEM");
} // namespace

SQLtoXml::SQLtoXml() = default;

SQLtoXml::SQLtoXml (std::unique_ptr<XmlElement> tree) : SqlitetoXml (std::move (tree)) {}

SQLtoXml::~SQLtoXml()
{
    tables.clear();
}

bool SQLtoXml::addTable (const String& table)
{
    if (! tables.contains (table, false))
        tables.add (table);
    return true;
}

bool SQLtoXml::clearTables()
{
    tables.clear();
    return true;
}

int SQLtoXml::stealAllData (SQLtoXml*& source)
{
    if (source == nullptr)
    {
        vindoro::vlog ("SQLtoXml::stealAllData", "ERROR: ni pointerja na SQLtoXml");
        return 0;
    }
    // The tree is taken out before the source is deleted, so it outlives the source and has one
    // owner throughout.
    auto tree = source->forgetResult();
    delete source;
    source = nullptr;
    attach (std::move (tree));
    return numRows;
}

int SQLtoXml::stealAllData (std::unique_ptr<SQLtoXml>& source)
{
    // Ownership goes to the raw overload, which deletes the object; an empty pointer ends in its
    // logged error and returns 0.
    auto* raw = source.release();
    return stealAllData (raw);
}

int SQLtoXml::setResultCopy (const XmlElement* tree)
{
    if (tree == nullptr)
        return 0;
    attach (std::make_unique<XmlElement> (*tree));
    return numRows;
}

// Fails with -1 for a missing row, a key that is no integer or a failed statement, -3 without
// column descriptions or a source table, and -4 without a source column. `ok` is set only on the
// two successful ways out, so a 0 with `ok` true is no error.
int SQLtoXml::deleteRow (XmlElement* row, const String& key)
{
    ok = false;
    if (row == nullptr)
        return -1;
    if (row->getBoolAttribute ("inserted"))
    {
        // Never saved: there is nothing to delete in the database.
        dropRow (row);
        ok = true;
        return 0;
    }

    if (columns == nullptr || columns->getNumChildElements() == 0)
        return -3;
    String table, tableColumn, keyName;
    // The key is matched against the name the column has in the result, while the statement uses
    // the table's own column name, so a renamed column works. An empty key takes the first column.
    for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
    {
        table = column->getStringAttribute ("org_table");
        tableColumn = column->getStringAttribute ("org_name");
        keyName = column->getStringAttribute ("name");
        if (key.isEmpty() || keyName == key)
            break;
    }
    if (table.isEmpty())
        return -3;
    if (tableColumn.isEmpty())
        return -4;

    // The row's key is read under the name the result gave it, and must be an integer: nothing
    // else ever reaches the statement text.
    const String text = row->hasAttribute (keyName) ? row->getStringAttribute (keyName) : row->getStringAttribute (tableColumn);
    juce::int64 id = 0;
    if (! sqlvalue::parseCheckedInteger (text, id))
    {
        lastError = TRANS ("Not an integer key in column ") + tableColumn + ": '" + text + "'";
        vindoro::vlog ("SQLtoXml::deleteRow", "ERROR: " + lastError);
        return -1;
    }

    // With table "t", column "id" and the text " 42 " this runs DELETE FROM t WHERE id=42; as the
    // number is printed anew from the parsed value.
    juce::int64 changes = 0;
    if (! runStatement ("SqlitetoXml::sqlQueryNA", "DELETE FROM " + table + " WHERE " + tableColumn + "=" + String (id) + ";",
                        &changes, nullptr))
        return -1;
    // The row leaves the tree only after the statement succeeded, so a failed delete keeps it on
    // show. A row that was already gone from the database is dropped too, and 0 is returned.
    dropRow (row);
    ok = true;
    return (int) changes;
}

int SQLtoXml::saveDeleted (const String& key)
{
    vindoro::vlog ("SQLtoXml::saveDeleted", "inside");
    return saveMarkedRows (juce::StringArray (key), deletedRows, false);
}

void SQLtoXml::dropRow (XmlElement* row)
{
    // Has to come first: the removal below deletes the element, and `row` must not be used after
    // it.
    forgetLoadedRow (row);
    if (data != nullptr)
        data->removeChildElement (row, true);
}

int SQLtoXml::removeDeleted()
{
    vindoro::vlog ("SQLtoXml::removeDeleted", "inside");
    ok = false;
    int removed = 0;
    if (data != nullptr)
    {
        // One pass: each row is unlinked from the front of the list, where that costs nothing, and
        // the kept ones are put back in order. Unlinking each marked row where it stands walks the
        // list from its start every time: thousands of rows folded away took seconds.
        std::vector<XmlElement*> kept;
        while (auto* row = data->getFirstChildElement())
        {
            data->removeChildElement (row, false);
            // Only ITEM elements can be removed; a child with another tag is kept even when it
            // carries the mark.
            if (row->hasTagName (kItem) && isDeleted (row))
            {
                forgetLoadedRow (row);
                delete row;
                ++removed;
            }
            else
            {
                kept.push_back (row);
            }
        }
        // Each insertion at index 0 goes in front of the one before, so walking backwards restores
        // the order: for kept rows A, C, first C is inserted, then A, giving A, C.
        for (auto row = kept.rbegin(); row != kept.rend(); ++row)
            data->insertChildElement (*row, 0);
    }
    numRows -= removed;
    ok = true;
    return removed;
}

void SQLtoXml::setDeleted (XmlElement* row, bool deleted)
{
    // Unmarking writes "0" and leaves the attribute in place, so test the mark with isDeleted(),
    // not by the attribute's presence.
    if (row != nullptr)
        row->setAttribute ("deleted", deleted ? "1" : "0");
}

bool SQLtoXml::isDeleted (const XmlElement* row)
{
    return row != nullptr && row->getBoolAttribute ("deleted");
}

void SQLtoXml::setIgnStats (XmlElement* row)
{
    if (row != nullptr)
        row->setAttribute ("ign_stats", "1");
}

bool SQLtoXml::isIgnStats (const XmlElement* row)
{
    return row != nullptr && row->getBoolAttribute ("ign_stats");
}

void SQLtoXml::setBkgColour (XmlElement* row, juce::Colour colour)
{
    if (row != nullptr)
        row->setAttribute ("bkg_colour", colour.toString());
}

juce::Colour SQLtoXml::getBkgColour (const XmlElement* row)
{
    // A row without the attribute still yields a colour, parsed from an empty text; hasBkgColour()
    // tells the two cases apart.
    return juce::Colour::fromString (row != nullptr ? row->getStringAttribute ("bkg_colour") : String());
}

bool SQLtoXml::hasBkgColour (const XmlElement* row)
{
    return row != nullptr && row->hasAttribute ("bkg_colour");
}
