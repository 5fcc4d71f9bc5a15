/*
 * Marks rows of the loaded tree as inserted or modified and writes the marked rows to SQLite in
 * one transaction. saveMarkedRows drives it: prepareSave finds the table and the column positions,
 * planSave turns marked rows into PendingWrite entries, their statements run, and applySaved
 * changes the tree only after the commit. A failed save therefore leaves the marks in place and
 * can be tried again. The values remembered at load time tell planUpdate what the user changed and
 * whether the database changed meanwhile. plannedStatements uses the same planning but runs none
 * of the writes.
 */
#include "db/SqlitetoXml.h"
#include "db/SqlitetoXmlInternals.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "core/Log.h"

// The rows a window changed: marking them, and the one save that writes the marked rows.

using juce::String;
using juce::XmlElement;
using namespace sqlitetoxml;

namespace
{
// A column without a "type" gives -1, which isNumericKind rejects, so its values are written as
// quoted text.
int kindOf (const XmlElement* column) { return column->getIntAttribute ("type", -1); }

// 1 is an integer, 2 a decimal, 3 a zero-or-one value, as checkCompliance tests them. A fetch sets
// 1 or 2 from its first row; an empty result or a NULL there gives 0.
bool isNumericKind (int kind) { return kind == 1 || kind == 2 || kind == 3; }
} // namespace

//==============================================================================
// Row change tracking and saving

void SqlitetoXml::setInserted (XmlElement* row)
{
    if (row == nullptr)
        return;
    // Marking a row brings it back from a pending delete. The mark has to go first, because
    // planSave looks at "deleted" before the other two.
    row->removeAttribute ("deleted");
    // A modified row already has its record in the database; as inserted it would be written a
    // second time.
    if (row->getBoolAttribute ("modified"))
    {
        vindoro::vlog ("SqlitetoXml::setInserted", "ta row je modified in bi rad postavil na inserted - a si cist nor");
        return;
    }
    if (! row->getBoolAttribute ("inserted"))
        row->setAttribute ("inserted", 1);
}

void SqlitetoXml::setModified (XmlElement* row)
{
    if (row == nullptr)
        return;
    row->removeAttribute ("deleted");
    // A new row stays inserted however often it is edited: an UPDATE would find no record to
    // change.
    if (row->getBoolAttribute ("inserted"))
    {
        vindoro::vlog ("SqlitetoXml::setModified", "ta row je inserted in bi rad postavil na modified - a si cist nor");
        return;
    }
    if (! row->getBoolAttribute ("modified"))
        row->setAttribute ("modified", 1);
}

bool SqlitetoXml::isInserted (const XmlElement* row)
{
    return row != nullptr && ! row->getBoolAttribute ("deleted") && row->getBoolAttribute ("inserted");
}

bool SqlitetoXml::isModified (const XmlElement* row)
{
    return row != nullptr && ! row->getBoolAttribute ("deleted") && row->getBoolAttribute ("modified");
}

String SqlitetoXml::findTable (const String& key) const
{
    // Empty when no column matches. The loop runs to its end, so with several columns of that
    // org_name the last one decides.
    String table;
    if (columns != nullptr)
        for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
            if (column->getStringAttribute ("org_name") == key)
                table = column->getStringAttribute ("org_table");
    return table;
}

namespace
{
juce::Identifier attributeNameOf (const XmlElement* column)
{
    // The same "_" stands in for an unnamed column in fetchRows, so both sides read the same
    // attribute. JUCE does not accept an empty Identifier.
    const auto name = column->getStringAttribute ("name");
    return name.isNotEmpty() ? juce::Identifier (name) : juce::Identifier ("_");
}
} // namespace

// Takes the tree's present values as the loaded ones. Names are added for the columns in their
// order, so an index into a row's remembered values equals the column's position in SavePlan.
void SqlitetoXml::rememberLoadedValues()
{
    // Dropped before the check, so that without a tree no values of an earlier one remain.
    loaded.reset();
    if (columns == nullptr || data == nullptr)
        return;
    loaded = std::make_unique<LoadedValues>();
    for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
        loaded->names.push_back (attributeNameOf (column));
    loaded->rows.reserve ((size_t) numRows);
    // The values lie in one flat list: 1000 rows of width 8 reserve room for 8000 texts.
    loaded->values.reserve ((size_t) numRows * loaded->width());
    // A row marked already when the tree arrived holds the user's values, not the loaded ones.
    for (auto* row : data->getChildWithTagNameIterator (kRowTag))
        if (! row->getBoolAttribute ("inserted") && ! row->getBoolAttribute ("modified"))
            loaded->add (row);
}

// Call this before the row is deleted. Remembered rows are known by their address, and a later row
// could be given the same one together with the old values.
void SqlitetoXml::forgetLoadedRow (const XmlElement* row)
{
    ++treeVersion;
    if (loaded != nullptr)
        loaded->forget (row);
}

//==============================================================================
// The one save of marked rows

struct SqlitetoXml::PendingWrite
{
    // insert, update, hardDelete and dropUnsaved carry one row each; softDelete carries all
    // switched-off rows in one statement. dropUnsaved has no SQL and only removes its row from the
    // tree.
    enum class Kind { insert, update, softDelete, hardDelete, dropUnsaved };
    Kind kind = Kind::insert;
    String sql;                          // empty: nothing to run
    // Borrowed from the tree, which owns them; they must stay alive until applySaved has used
    // them.
    std::vector<XmlElement*> rows;       // the rows it saves
    // Starts with " WHERE ", so it is appended as it is, both to the UPDATE and to the SELECT that
    // reads the row before and after it.
    String where;                        // the key condition of an UPDATE
    juce::Array<int> touched;            // positions the user changed (UPDATE)
    // Runs parallel to updateColumns or insertColumns, and is empty when nothing was read back.
    juce::StringArray storedAfter;       // the written table's columns as stored after the write
    juce::int64 changes = 0;
    juce::int64 newId = 0;
};

struct SqlitetoXml::SavePlan
{
    // Bits of insertedRows, modifiedRows and deletedRows: which marks this save handles.
    int parts = 0;
    // The first key receives the new id after an INSERT and selects the row of a delete; an UPDATE
    // uses all of them in its condition.
    juce::StringArray keys;
    String table;                        // written by INSERT and UPDATE
    String deleteTable, deleteColumn;    // found through the result name of the key
    // Positions count the columns of the whole result, not of the table, and index both "column"
    // and a row's remembered values.
    juce::Array<int> insertColumns, updateColumns;    // positions in "COLUMNS"
    std::vector<const XmlElement*> column;            // "COLUMN" by position
    std::vector<PendingWrite> writes;
    // Filled by applySaved, so they stay 0 until the commit has succeeded.
    int inserted = 0, modified = 0, deleted = 0;

    // Keeps the order of the positions, so the value read back at i belongs to positions[i].
    // kindsOf keeps the same order.
    juce::StringArray namesOf (const juce::Array<int>& positions) const
    {
        juce::StringArray names;
        for (int p : positions)
            names.add (column[(size_t) p]->getStringAttribute ("org_name"));
        return names;
    }
    juce::Array<int> kindsOf (const juce::Array<int>& positions) const
    {
        juce::Array<int> kinds;
        for (int p : positions)
            kinds.add (column[(size_t) p]->getIntAttribute ("type", 0));
        return kinds;
    }
};

namespace
{
/** The SQL literal of one row value, or false when a numeric column holds no number. */
bool literalFor (const XmlElement* column, const String& value, String& literal)
{
    // A numeric value goes unquoted into the statement, so text that is no number must be refused
    // here.
    if (isNumericKind (kindOf (column)))
        return sqlvalue::numberLiteral (value, literal);
    literal = "'" + SqlitetoXml::sqlEscapeQuotes (value) + "'";
    return true;
}

String refusalText (const XmlElement* column, const String& value)
{
    return TRANS ("Not a number in column ") + column->getStringAttribute ("org_name") + ": '" + value + "'";
}

// True when at least one of the asked bits is set: with parts == insertedRows, asking for
// insertedRows | modifiedRows gives true.
bool hasPart (int parts, int part) { return (parts & part) != 0; }
} // namespace

// Fills the plan's tables and column positions without running any SQL. Returns 0 when ready, -3
// when no table is found and -4 when the delete key has no original column name; lastError holds
// the text for the user.
int SqlitetoXml::prepareSave (SavePlan& plan)
{
    if (hasPart (plan.parts, insertedRows | modifiedRows))
    {
        plan.table = findTable (plan.keys.isEmpty() ? String() : plan.keys[0]);
        if (columns == nullptr || columns->getNumChildElements() == 0 || plan.table.isEmpty())
        {
            vindoro::vlog ("SqlitetoXml::saveModified", "ERROR: table name not found");
            lastError = TRANS ("No table to save the rows to");
            return -3;
        }
    }
    // Deletes look the key up by its result name, because planSave reads the id from the row
    // attribute of that name. With "SELECT p.id AS pid" the key "pid" leads to deleteColumn "id".
    if (hasPart (plan.parts, deletedRows))
    {
        const auto key = plan.keys.isEmpty() ? String() : plan.keys[0];
        if (columns != nullptr)
            for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
                if (column->getStringAttribute ("name") == key)
                {
                    plan.deleteTable = column->getStringAttribute ("org_table");
                    plan.deleteColumn = column->getStringAttribute ("org_name");
                }
        if (plan.deleteTable.isEmpty())
        {
            vindoro::vlog ("SQLtoXml::saveDeleted", "ERROR: table not found");
            lastError = TRANS ("No table to save the rows to");
            return -3;
        }
        if (plan.deleteColumn.isEmpty())
        {
            vindoro::vlog ("SQLtoXml::saveDeleted", "ERROR: table identifier " + key + " original name not found");
            lastError = TRANS ("No table to save the rows to");
            return -4;
        }
    }

    // Counts columns of other tables too; skipping them would shift the positions against the
    // remembered values.
    int position = 0;
    if (columns != nullptr)
        for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
        {
            plan.column.push_back (column);
            const auto name = column->getStringAttribute ("org_name");
            // Columns joined from other tables are left out of the writes. For a.id, a.name,
            // b.city with key "id", both lists hold just position 1.
            if (plan.table.isNotEmpty() && column->getStringAttribute ("org_table") == plan.table)
            {
                // An INSERT omits the first key, whose value the database supplies, but writes
                // further keys. An UPDATE omits all keys, since they stand in its condition. With
                // keys "id" and "lang", "lang" is inserted but not updated.
                if (name != plan.keys[0])
                    plan.insertColumns.add (position);
                if (! plan.keys.contains (name))
                    plan.updateColumns.add (position);
            }
            ++position;
        }
    return 0;
}

bool SqlitetoXml::planInsert (XmlElement* row, SavePlan& plan)
{
    juce::StringArray names, values;
    for (int p : plan.insertColumns)
    {
        const auto* column = plan.column[(size_t) p];
        // The row holds the value under the result name, while the statement needs org_name; the
        // two differ for an aliased column. A missing attribute reads as an empty text.
        const auto value = row->getStringAttribute (column->getStringAttribute ("name"));
        String literal;
        if (! literalFor (column, value, literal))
        {
            lastError = refusalText (column, value);
            return false;
        }
        names.add (column->getStringAttribute ("org_name"));
        values.add (literal);
    }
    PendingWrite write;
    write.kind = PendingWrite::Kind::insert;
    write.sql = "INSERT INTO " + plan.table + " (" + names.joinIntoString (",") + ") VALUES (" + values.joinIntoString (",") + ");";
    write.rows.push_back (row);
    plan.writes.push_back (std::move (write));
    return true;
}

// Reads one row as texts that can be compared with the tree's attributes; "kinds" tells
// valueOfColumn how to write each. A missing row is no error: the result is true with found false.
// False means the statement failed.
bool SqlitetoXml::readStored (const String& table, const juce::StringArray& columnNames, const juce::Array<int>& kinds,
                              const String& where, juce::StringArray& values, bool& found)
{
    values.clear();
    found = false;
    if (columnNames.isEmpty())
        return true;
    const String read = "SELECT " + columnNames.joinIntoString (",") + " FROM " + table + where;
    vindoro::vlog ("SqlitetoXml::saveModified", read);
    sqlite3_stmt* st = nullptr;
    int step = 0;
    // On failure prepareAndStep has already finalized the statement and set lastError.
    if (! prepareAndStep ("SqlitetoXml::saveModified", read, st, step))
        return false;
    found = step == SQLITE_ROW;
    if (found)
        for (int i = 0; i < columnNames.size(); ++i)
            values.add (valueOfColumn (st, i, kinds[i]));
    sqlite3_finalize (st);
    return true;
}

// Plans the UPDATE of one row by comparing three values for each column: loaded, stored now, and
// held by the tree. Returning false refuses the whole save, with the reason in lastError. The
// stored row is read here, so the caller must keep the database from changing until the write.
bool SqlitetoXml::planUpdate (XmlElement* row, SavePlan& plan)
{
    juce::StringArray conditions, keyTexts;
    // Walked from the last key to the first, while keyTexts is filled from the front to keep the
    // given order. Keys id=7 and lang=2 give "WHERE lang=2 AND id=7", and the message says "id=7,
    // lang=2".
    for (int k = plan.keys.size(); --k >= 0;)
    {
        const auto value = row->getStringAttribute (plan.keys[k]);
        String literal;
        // Keys are parsed as numbers whatever the column's type, so a text key is refused.
        if (! sqlvalue::numberLiteral (value, literal))
        {
            lastError = TRANS ("Not a number in column ") + plan.keys[k] + ": '" + value + "'";
            return false;
        }
        conditions.add (plan.keys[k] + "=" + literal);
        keyTexts.insert (0, plan.keys[k] + "=" + literal);
    }
    PendingWrite write;
    write.kind = PendingWrite::Kind::update;
    write.where = " WHERE " + conditions.joinIntoString (" AND ");
    write.rows.push_back (row);
    // With nothing but key columns there is no SET to write. The entry is still planned, so that
    // applySaved clears the mark.
    if (plan.updateColumns.isEmpty())
    {
        plan.writes.push_back (std::move (write));
        return true;
    }

    // The row as the database holds it now. A value the user did not change against what was
    // loaded is left alone (a NULL, a blob or a value of another type is never rewritten); a
    // value the user changed is written only while the stored one is still the loaded one.
    juce::StringArray stored;
    bool found = false;
    if (! readStored (plan.table, plan.namesOf (plan.updateColumns), plan.kindsOf (plan.updateColumns), write.where, stored, found))
        return false;
    if (! found)
    {
        lastError = TRANS ("Row not found in table ") + plan.table + write.where;
        return false;
    }

    // Two indexes are in use below: before[p] goes by position in the whole result, stored[i] by
    // place in updateColumns.
    const String* before = loaded != nullptr ? loaded->find (row) : nullptr;
    juce::StringArray sets, changedMeanwhile;
    for (int i = 0; i < plan.updateColumns.size(); ++i)
    {
        const int p = plan.updateColumns[i];
        const auto* column = plan.column[(size_t) p];
        const auto value = row->getStringAttribute (column->getStringAttribute ("name"));
        if (before != nullptr)
        {
            // Say "5" was loaded. If the row still holds "5", the column is skipped whatever is
            // stored. If the user typed "8", a stored "5" gives SET with 8, a stored "8" needs no
            // write, and a stored "6" is a conflict.
            const auto& wasLoaded = before[p];
            if (value == wasLoaded)
                continue;
            // Noted before the stored value is compared, so applySaved also refreshes a column
            // that needed no write.
            write.touched.add (p);
            if (stored[i] == value)
                continue;   // the database holds the user's value already
            if (stored[i] != wasLoaded)
            {
                changedMeanwhile.add (column->getStringAttribute ("org_name"));
                continue;
            }
        }
        else
        {
            // Without loaded values, a difference from the stored value is the only sign of a
            // change.
            if (stored[i] == value)
                continue;
            write.touched.add (p);
        }
        String literal;
        if (! literalFor (column, value, literal))
        {
            lastError = refusalText (column, value);
            return false;
        }
        sets.add (column->getStringAttribute ("org_name") + "=" + literal);
    }
    // Conflicts are gathered over the loop so one message can name the columns together. A single
    // one refuses the save.
    if (! changedMeanwhile.isEmpty())
    {
        lastError = plan.table + " " + keyTexts.joinIntoString (", ") + " (" + changedMeanwhile.joinIntoString (", ") + "): "
                    + TRANS ("changed by another window meanwhile; reload");
        return false;
    }
    // When the database already holds the user's values, the SQL stays empty and the row is merely
    // unmarked after the commit.
    if (! sets.isEmpty())
        write.sql = "UPDATE " + plan.table + " SET " + sets.joinIntoString (",") + write.where + ";";
    plan.writes.push_back (std::move (write));
    return true;
}

// Walks the rows in tree order and appends their writes, with the joint soft delete last. It
// leaves the tree alone. Because planUpdate reads stored rows, call it inside the transaction or
// with the connection's lock held.
bool SqlitetoXml::planSave (SavePlan& plan)
{
    std::vector<XmlElement*> switchedOff;
    juce::StringArray switchOffConditions;
    if (data != nullptr)
        for (auto* row : data->getChildWithTagNameIterator (kRowTag))
        {
            // Tested first, so a deleted row is never inserted or updated. If this save does not
            // cover deletes, the row is passed over and keeps its marks.
            if (row->getBoolAttribute ("deleted"))
            {
                if (! hasPart (plan.parts, deletedRows))
                    continue;
                if (row->getBoolAttribute ("inserted"))
                {
                    // Never saved: there is nothing to delete in the database.
                    PendingWrite write;
                    write.kind = PendingWrite::Kind::dropUnsaved;
                    write.rows.push_back (row);
                    plan.writes.push_back (std::move (write));
                    continue;
                }
                // The key must be an integer: nothing else ever reaches the statement text.
                const auto text = row->getStringAttribute (plan.keys[0]);
                juce::int64 id = 0;
                if (! sqlvalue::parseCheckedInteger (text, id))
                {
                    lastError = TRANS ("Not an integer key in column ") + plan.deleteColumn + ": '" + text + "'";
                    return false;
                }
                // The presence of the attribute decides, not its value: a row with active="0" is
                // also switched off rather than deleted.
                if (row->hasAttribute ("active"))
                {
                    switchOffConditions.add (plan.deleteColumn + "=" + String (id));
                    switchedOff.push_back (row);
                }
                else
                {
                    PendingWrite write;
                    write.kind = PendingWrite::Kind::hardDelete;
                    write.sql = "DELETE FROM " + plan.deleteTable + " WHERE " + plan.deleteColumn + "=" + String (id) + ";";
                    write.rows.push_back (row);
                    plan.writes.push_back (std::move (write));
                }
            }
            else if (row->getBoolAttribute ("inserted"))
            {
                if (hasPart (plan.parts, insertedRows) && ! planInsert (row, plan))
                    return false;
            }
            else if (row->getBoolAttribute ("modified"))
            {
                if (hasPart (plan.parts, modifiedRows) && ! planUpdate (row, plan))
                    return false;
            }
        }

    if (! switchedOff.empty())
    {
        // Rows of a table with an "active" flag are switched off together, in one statement.
        PendingWrite write;
        write.kind = PendingWrite::Kind::softDelete;
        // Ids 4 and 9 give "WHERE id=4 OR id=9 OR  0"; the closing 0 is false and selects no
        // further row.
        write.sql = "UPDATE " + plan.deleteTable + " SET active=0 WHERE " + switchOffConditions.joinIntoString (" OR ") + " OR  0";
        write.rows = std::move (switchedOff);
        plan.writes.push_back (std::move (write));
    }
    return true;
}

// Returns how many rows were saved, 0 when none was marked, or a negative code: prepareSave's -3
// or -4, or -1 when the transaction, the planning, a write or the commit fails. "counts" is filled
// only after a commit.
int SqlitetoXml::saveMarkedRows (const juce::StringArray& keys, int parts, bool addCount, SaveCounts* counts)
{
    ok = false;
    SavePlan plan;
    plan.parts = parts;
    plan.keys = keys;
    if (const int refused = prepareSave (plan); refused < 0)
        return refused;

    // Spares a transaction when there is nothing to do. The conditions must match the ones in
    // planSave, or marked rows would be passed over here.
    bool anyMarked = false;
    if (data != nullptr)
        for (auto* row : data->getChildWithTagNameIterator (kRowTag))
            if ((hasPart (parts, deletedRows) && row->getBoolAttribute ("deleted"))
                || (hasPart (parts, insertedRows) && isInserted (row)) || (hasPart (parts, modifiedRows) && isModified (row)))
                anyMarked = true;
    if (! anyMarked)
    {
        ok = true;
        return 0;
    }

    // One transaction: the stored rows read for the checks cannot change before the writes, and
    // a failure anywhere leaves the file as it was.
    DbTransaction transaction;
    if (! transaction.isActive())
    {
        lastError = transaction.getLastError();
        vindoro::vlog ("SqlitetoXml::saveMarkedRows", "ERROR: " + lastError);
        return -1;
    }
    // Failures between the begin and the commit leave through here, so the writes already run are
    // rolled back and the tree stays untouched.
    auto fail = [&] (const String& why)
    {
        lastError = why;
        transaction.rollback();
        vindoro::vlog ("SqlitetoXml::saveMarkedRows", "ERROR: nothing saved: " + why);
        return -1;
    };

    if (! planSave (plan))
        return fail (lastError);

    bool warned = false;
    for (auto& write : plan.writes)
    {
        if (write.kind == PendingWrite::Kind::hardDelete && ! warned)
        {
            warned = true;
            vindoro::vlog ("SQLtoXml::saveDeleted", "WARNING: fix table " + plan.deleteTable + " deletion and update to new version deleting");
        }
        // Unsaved rows to drop and updates without a difference need no statement; applySaved
        // still handles them.
        if (write.sql.isEmpty())
            continue;
        if (write.kind == PendingWrite::Kind::softDelete)
            vindoro::vlog ("SQLtoXml::saveDeleted", write.sql);
        // The change count and the new id are fetched along with the statement, because the next
        // write on the connection replaces them.
        if (! runStatement ("SqlitetoXml::sqlQueryNA", write.sql, &write.changes, &write.newId))
            return fail (lastError);

        bool found = true;
        if (write.kind == PendingWrite::Kind::update)
        {
            // An UPDATE that found no row saved nothing: never report it as saved.
            if (write.changes < 1)
                return fail (TRANS ("Row not found in table ") + plan.table);
            // Read back because SQLite may store something other than the literal, through the
            // column's type affinity or a trigger. The next comparison needs what is really
            // stored.
            if (! readStored (plan.table, plan.namesOf (plan.updateColumns), plan.kindsOf (plan.updateColumns), write.where,
                              write.storedAfter, found))
                return fail (lastError);
        }
        else if (write.kind == PendingWrite::Kind::insert)
        {
            if (! readStored (plan.table, plan.namesOf (plan.insertColumns), plan.kindsOf (plan.insertColumns),
                              " WHERE rowid=" + String (write.newId), write.storedAfter, found))
                return fail (lastError);
        }
        // Empty lists make applySaved's copy loops do nothing.
        if (! found)
            write.storedAfter.clear();
    }

    if (! transaction.commit())
    {
        lastError = transaction.getLastError().isNotEmpty() ? transaction.getLastError() : TRANS ("The save was not committed");
        vindoro::vlog ("SqlitetoXml::saveMarkedRows", "ERROR: nothing saved: " + lastError);
        return -1;
    }
    applySaved (plan, addCount);
    if (counts != nullptr)
        *counts = { plan.inserted, plan.modified, plan.deleted };
    ok = true;
    return plan.inserted + plan.modified + plan.deleted;
}

// Brings tree, remembered values and row count in line with the database. Call it only after the
// commit, since it clears marks and deletes rows for good.
void SqlitetoXml::applySaved (SavePlan& plan, bool addCount)
{
    const auto key = plan.keys.isEmpty() ? String() : plan.keys[0];
    int removed = 0;
    // Forgets the row before removing it: removeChildElement with true deletes the element, and
    // the pointer is dead afterwards.
    auto drop = [this] (XmlElement* row)
    {
        forgetLoadedRow (row);
        if (data != nullptr)
            data->removeChildElement (row, true);
    };

    for (auto& write : plan.writes)
    {
        auto* row = write.rows.empty() ? nullptr : write.rows.front();
        switch (write.kind)
        {
            case PendingWrite::Kind::insert:
            {
                // Set before the row is remembered below, so its remembered values include the new
                // id. With the id and without the mark, its next edit is saved as an UPDATE.
                row->setAttribute (key, String (write.newId));
                row->removeAttribute ("inserted");
                ++plan.inserted;
                // From now on the new row compares with what it was stored as.
                if (loaded != nullptr && loaded->find (row) == nullptr)
                {
                    loaded->add (row);
                    auto* values = loaded->find (row);
                    for (int i = 0; i < write.storedAfter.size() && i < plan.insertColumns.size(); ++i)
                        values[plan.insertColumns[i]] = write.storedAfter[i];
                }
                break;
            }
            case PendingWrite::Kind::update:
            {
                row->removeAttribute ("modified");
                ++plan.modified;
                if (loaded == nullptr)
                    break;
                // A row that was already marked when the tree arrived has no remembered values
                // yet; it gets them now.
                if (loaded->find (row) == nullptr)
                    loaded->add (row);
                auto* values = loaded->find (row);
                // Untouched columns keep their loaded value. Say "A" was loaded and another window
                // stored "B" in a column the user left alone. Remembering "B" would make the row's
                // "A" look like an edit, and the next save would overwrite "B".
                for (int i = 0; i < write.storedAfter.size() && i < plan.updateColumns.size(); ++i)
                    if (write.touched.contains (plan.updateColumns[i]))
                        values[plan.updateColumns[i]] = write.storedAfter[i];
                break;
            }
            case PendingWrite::Kind::softDelete:
            case PendingWrite::Kind::hardDelete:
                // Two counts, as a row may already be gone from the database: with two rows marked
                // and one still stored, deleted grows by 1 and removed by 2.
                plan.deleted += (int) write.changes;
                removed += (int) write.rows.size();
                for (auto* r : write.rows)
                    drop (r);
                break;
            case PendingWrite::Kind::dropUnsaved:
                // Never counted in numRows either.
                drop (row);
                break;
        }
    }
    // Inserted rows count only when the caller asks, removed rows in any case: 10 rows, 2 inserted
    // with addCount and 1 deleted give 11.
    if (addCount && plan.inserted > 0)
        numRows += plan.inserted;
    numRows -= removed;
}

int SqlitetoXml::saveInserted (const String& key, bool addCount)
{
    vindoro::vlog ("SqlitetoXml::saveInserted", "inside");
    return saveMarkedRows (juce::StringArray (key), insertedRows, addCount);
}

// Saves the modified rows alone; inserted and deleted ones keep their marks for a save of their
// own.
int SqlitetoXml::saveModified (const juce::StringArray& keys)
{
    vindoro::vlog ("SqlitetoXml::saveModified", "inside");
    return saveMarkedRows (keys, modifiedRows, false);
}

int SqlitetoXml::saveModified (const String& key) { return saveModified (juce::StringArray (key)); }

// Returns the statements a save would run at this moment, joined into one text. Stored rows are
// still read for the comparison, so a conflict shows up here too. An empty text means either
// nothing to write or a refusal, which is logged.
String SqlitetoXml::plannedStatements (const juce::StringArray& keys, int parts, const char* method)
{
    vindoro::vlog (method, "inside");
    SavePlan plan;
    plan.parts = parts;
    plan.keys = keys;
    if (prepareSave (plan) < 0)
    {
        vindoro::vlog (method, "ERROR: table name not found");
        return {};
    }
    // readStored takes no lock of its own, so the lock is held here for the whole planning.
    Lock lock (DbConnection::mutex());
    if (! planSave (plan))
    {
        vindoro::vlog (method, "ERROR: " + lastError);
        return {};
    }
    String all;
    for (auto& write : plan.writes)
        all << write.sql;
    return all;
}

String SqlitetoXml::getSaveInsertedSQL (const String& key)
{
    return plannedStatements (juce::StringArray (key), insertedRows, "SqlitetoXml::getSaveInsertedSQL");
}

String SqlitetoXml::getSaveModifiedSQL (const juce::StringArray& keys)
{
    return plannedStatements (keys, modifiedRows, "SqlitetoXml::getSaveModifiedSQL");
}

String SqlitetoXml::getSaveModifiedSQL (const String& key) { return getSaveModifiedSQL (juce::StringArray (key)); }

// Tells whether a typed value fits the type of the result column named "field".
bool SqlitetoXml::checkCompliance (const String& field, const String& value)
{
    // An empty value is refused for text columns too, before the type is looked at.
    if (value.isEmpty())
        return false;

    int type = 0;
    String table;
    if (columns != nullptr)
    {
        for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
        {
            if (column->getStringAttribute ("name") != field)
                continue;
            type = column->getIntAttribute ("type", 0);
            table = column->getStringAttribute ("org_table");
            vindoro::vlog ("SqlitetoXml::checkCompliance", "testing type " + String (type) + ". Field name:" + field
                                                                + " table:" + table + " value:" + value);
            switch (type)
            {
                case 0: return true;
                case 1: return sqlvalue::isIntegerText (value);
                case 2: return sqlvalue::isDecimalText (value);
                case 3: return sqlvalue::isZeroOneText (value);
                // Leaves only the switch: the search goes on with a later column of the same name.
                default: break;
            }
        }
    }
    vindoro::vlog ("SqlitetoXml::checkCompliance", "WARNIGN:type " + String (type) + " not treated properly. Field name:"
                                                       + field + " table:" + table);
    // An unknown field or type is accepted, with just the log line as a sign.
    return true;
}
