/*
 * Turns the reminder table's row tree into invoice ids, parties, totals and lines, and books a
 * reminder in the database. Apart from markRowsNotIn, which sets the deleted mark, the row
 * functions only read the tree; defaultParties, totalsOf and linesOf pass over marked rows. save
 * does not look at the tree: it writes the lines held by the Reminder, in the order journal entry,
 * header, lines, because the header stores the entry's id and each line the header's.
 */
#include "accounts/PaymentReminder.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "ledger/Glavna.h"

namespace vindoro::PaymentReminder
{
namespace
{
constexpr const char* kSource = "Opomin::okAction";

// Collects the child pointers so that callers can go by index and from the end; the tree keeps the
// elements, and a null tree gives an empty array.
juce::Array<juce::XmlElement*> rowsOf (const juce::XmlElement* data)
{
    juce::Array<juce::XmlElement*> rows;
    if (data != nullptr)
        for (auto* row : data->getChildIterator())
            rows.add (row);
    return rows;
}

// An absent attribute gives `missing`; one that is present but not a number reads as 0.
int intOf (const juce::XmlElement& row, const char* name, int missing)
{
    return row.hasAttribute (name) ? row.getIntAttribute (name) : missing;
}

Amount typed (const juce::String& text)
{
    return Amount::fromTypedText (text.trim()).value_or (Amount());
}

/** The stored date of a calendar: always with its time, as the reminder rows hold it. */
juce::String stored (DateTime d)
{
    // `d` is a copy, so the caller's date keeps its own dateOnly.
    d.dateOnly = false;
    return d.toString();
}
} // namespace

juce::Array<int> selectedIds (const juce::XmlElement* data, const juce::Array<int>& selected)
{
    juce::Array<int> ids;
    const auto rows = rowsOf (data);
    for (int i = rows.size(); --i >= 0;)
    {
        // `selected` holds positions among the children, not ids: with the ids 11, 12, 13, 14 and
        // the positions 1 and 3 selected, the result is 14, 12.
        if (! selected.contains (i))
            continue;
        const int id = intOf (*rows[i], "id", 0);
        if (id < 1)
            continue;
        vlog ("Opomin::Opomin", "BEFORE: row id:" + juce::String (id) + " is selected");
        ids.add (id);
    }
    return ids;
}

int markRowsNotIn (juce::XmlElement* data, const juce::Array<int>& ids)
{
    int marked = 0;
    const auto rows = rowsOf (data);
    for (int i = rows.size(); --i >= 0;)
    {
        const int id = intOf (*rows[i], "id", 0);
        // The test for ids below 1 comes first so that a row without an id is marked even if `ids`
        // holds a 0.
        if (id < 1 || ! ids.contains (id))
        {
            SQLtoXml::setDeleted (rows[i], true);
            ++marked;
        }
        else
            vlog ("Opomin::Opomin", "AFTER: row id:" + juce::String (id) + " is selected");
    }
    return marked;
}

bool severalBuyers (const juce::XmlElement* data)
{
    const auto rows = rowsOf (data);
    if (rows.isEmpty())
        return false;
    // One buyer serves as the measure for all rows: 7, 7, 9 compares with 9 and differs at the
    // first row. Marked rows count here too.
    const int last = intOf (*rows.getLast(), "kupecracun", 1);
    for (auto* row : rows)
        if (intOf (*row, "kupecracun", 1) != last)
            return true;
    return false;
}

Parties defaultParties (const juce::XmlElement* data, bool several)
{
    Parties parties;
    if (several)
        return parties;
    const auto rows = rowsOf (data);
    for (int i = rows.size(); --i >= 0;)
    {
        if (SQLtoXml::isDeleted (rows[i]))
            continue;
        parties.kupec = intOf (*rows[i], "kupecracun", 1);
        parties.prejemnik = intOf (*rows[i], "kupecdostava", 1);
        break;
    }
    return parties;
}

Totals totalsOf (const juce::XmlElement* data, const juce::String& obresti, const juce::String& stroski)
{
    Totals t;
    for (auto* row : rowsOf (data))
    {
        if (SQLtoXml::isDeleted (row))
            continue;
        t.skupaj += Amount::fromColumn (*row, "Skupaj");
        t.placano += Amount::fromColumn (*row, "Placano");
    }
    t.obresti = typed (obresti);
    t.stroski = typed (stroski);
    // Invoices of 100.00 with 40.00 paid, 2.50 interest and 5.00 costs give 5.00 + 100.00 - 40.00
    // + 2.50 = 67.50 to pay.
    t.zaPlacilo = t.stroski + t.skupaj - t.placano + t.obresti;
    return t;
}

std::vector<Line> linesOf (const juce::XmlElement* data)
{
    std::vector<Line> lines;
    const auto rows = rowsOf (data);
    for (int i = rows.size(); --i >= 0;)
    {
        if (SQLtoXml::isDeleted (rows[i]))
            continue;
        lines.push_back ({ intOf (*rows[i], "id", 0), Amount::fromColumn (*rows[i], "Skupaj"),
                           Amount::fromColumn (*rows[i], "Placano") });
    }
    return lines;
}

Saved save (SQLtoXml& db, const Reminder& reminder, const DateTime& journalTime)
{
    Saved saved;
    auto fail = [&saved] (const char* key, const juce::String& why)
    {
        vlog (kSource, juce::String ("ERROR: ") + key + ": " + why);
        // Clears the ids gathered so far, so a failed save hands out no id of a row that was
        // rolled back.
        saved = {};
        saved.error = key;
        return saved;
    };

    Glavna::addTables (&db);
    db.addTable ("opomin");
    db.addTable ("opominpostavke");

    DbTransaction booking;
    if (! booking.isActive())
        return fail (kHeaderFailed, booking.getLastError());

    Glavna entry;
    saved.glavna = entry.vknjizi (&db, journalTime, kOperation, {});
    if (saved.glavna < 1)
    {
        booking.rollback();
        return fail (kHeaderFailed, "journal entry");
    }

    if (! db.sqlQueryNA ("INSERT INTO opomin(glavna,oznaka,stroski,obresti,datum,rok,opomba1,opomba2) VALUES(?,?,?,?,?,?,?,?)",
                         { saved.glavna, reminder.oznaka, reminder.stroski, reminder.obresti, stored (reminder.datum),
                           stored (reminder.rok), reminder.opombe, reminder.besedilo }))
    {
        booking.rollback();
        return fail (kHeaderFailed, db.lastError);
    }
    // Read before the line inserts, which would replace it with their own ids.
    saved.opomin = (int) db.lastInsertedID();

    for (const auto& line : reminder.lines)
    {
        if (! db.sqlQueryNA ("INSERT INTO opominpostavke(opomin,racun,znesek,placano) VALUES(?,?,?,?)",
                             { saved.opomin, line.racun, line.znesek, line.placano }))
        {
            booking.rollback();
            return fail (kLineFailed, db.lastError);
        }
    }

    if (! booking.commit())
        return fail (kHeaderFailed, booking.getLastError());
    // Set only after the commit, so `ok` means that entry, header and lines are all stored.
    saved.ok = true;
    vlog (kSource, "na koncu status ans:true");
    return saved;
}
} // namespace vindoro::PaymentReminder
