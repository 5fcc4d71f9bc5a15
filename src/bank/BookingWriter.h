#pragma once
// The reads and writes of a statement booking and of the person's word on its left entries, each
// checked: the first failure stops it (Writer::Failed), and the caller rolls all of it back. Only
// the booking's own files (BankaBooking.cpp, CorrectionWord.cpp) include it.
#include "bank/BookedEntries.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace bank_booking
{
class Writer
{
public:
    explicit Writer (SQLtoXml& database) : db (database) {}

    int idOf (const juce::String& sql, const std::vector<BoundValue>& values)
    {
        auto* found = rows (sql, values);
        return found != nullptr && found->getFirstChildElement() != nullptr ? found->getFirstChildElement()->getIntAttribute ("id") : 0;
    }

    juce::XmlElement* rows (const juce::String& sql, const std::vector<BoundValue>& values)
    {
        db.sqlQuery (sql, values);
        if (! db.ok && db.getResult() == nullptr)
            fail ("look-up failed: " + db.lastError);
        return db.getData();
    }

    /** rows() for the recognition of what was booked before: a failed look-up stops the booking. */
    booked::LookUp lookUp()
    {
        return [this] (const juce::String& sql, const std::vector<BoundValue>& values) { return rows (sql, values); };
    }

    int insert (const juce::String& sql, const std::vector<BoundValue>& values)
    {
        if (! db.sqlQueryNA (sql, values))
            fail (db.lastError);
        const auto id = db.lastInsertedID();
        if (id < 1)
            fail ("no row id");
        return (int) id;
    }

    void run (const juce::String& sql, const std::vector<BoundValue>& values)
    {
        if (! db.sqlQueryNA (sql, values))
            fail (db.lastError);
    }

    /** One statement for many rows, compiled once. */
    void insertEach (const juce::String& sql, const std::vector<std::vector<BoundValue>>& rows)
    {
        if (! db.sqlQueryNAEach (sql, rows))
            fail (db.lastError);
    }

    /** insertEach into `table`, giving the ids of the rows in their order: under the write lock
        they follow the table's last id one by one, which the table is asked to confirm. */
    std::vector<int> insertEachWithIds (const char* table, const juce::String& sql, const std::vector<std::vector<BoundValue>>& rows)
    {
        std::vector<int> ids;
        if (rows.empty())
            return ids;
        const juce::String last ("SELECT MAX(IFNULL((SELECT MAX(id) FROM " + juce::String (table) + "),0),IFNULL((SELECT seq FROM sqlite_sequence WHERE name='"
                           + table + "'),0)) AS id");
        const int before = idOf (last, {});
        insertEach (sql, rows);
        const auto count = (int) rows.size();
        auto* made = this->rows ("SELECT MIN(id) AS first,MAX(id) AS last,COUNT(*) AS n FROM " + juce::String (table) + " WHERE id>?", { before });
        const auto* row = made != nullptr ? made->getFirstChildElement() : nullptr;
        if (row == nullptr || row->getIntAttribute ("first") != before + 1 || row->getIntAttribute ("last") != before + count
            || row->getIntAttribute ("n") != count)
            fail (juce::String ("the new rows of ") + table + " are not where they were written");
        for (int i = 1; i <= count; ++i)
            ids.push_back (before + i);
        return ids;
    }

    [[noreturn]] static void fail (const juce::String& why)
    {
        vindoro::vlog ("Banka::saveNakazila", "ERROR: " + why);
        throw Failed {};
    }

    struct Failed
    {
    };

private:
    SQLtoXml& db;
};
} // namespace bank_booking
