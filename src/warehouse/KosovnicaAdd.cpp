/*
 * Books one component onto a product's bill of materials. insert() settles the checks and the
 * question first, then rereads both held entries inside a transaction and writes the journal
 * entry, the outflow, the bill and the line. That order matters, because the outflow and a new
 * bill need the journal entry's id and the line needs the bill's. Refusals pass through refuse(),
 * which fills `error`; a quiet stop returns true with `booked` still false. The clock is one
 * static slot shared by all instances.
 */
#include "warehouse/KosovnicaAdd.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "ledger/Glavna.h"
#include "ledger/ItemTransfer.h"
#include "ledger/Opravilo.h"

using vindoro::vlog;

namespace
{
const char* const kMethod = "KosovnicaEdit::insertAction";
/** Bill ids below this are the placeholder row or none. */
constexpr int kFirstBill = 2;

juce::String str (juce::int64 v) { return juce::String (v); }

KosovnicaAdd::Clock& clockSlot()
{
    static KosovnicaAdd::Clock clock;
    return clock;
}

/** "%d%m%Y" of a date, as SQLite's strftime writes it. */
juce::String dayText (const DateTime& at)
{
    // The cuts rely on fixed positions in the text: "2024-03-05 ..." gives "05" + "03" + "2024",
    // so "05032024". journalEntry() compares this with SQLite's own rendering, so both must keep
    // the same format.
    const auto text = at.toString();   // "%Y-%m-%d ..."
    return text.substring (8, 10) + text.substring (5, 7) + text.substring (0, 4);
}
} // namespace

KosovnicaAdd::KosovnicaAdd (SQLtoXml& database) : db (database) {}

void KosovnicaAdd::setClock (Clock clock) { clockSlot() = std::move (clock); }

DateTime KosovnicaAdd::now()
{
    const auto& clock = clockSlot();
    return clock ? clock() : DateTime();
}

// Rounds down so that the whole product stock can be served: 4 products and 10 components give 2,
// since 3 each would take 12. The early return also keeps a zero count out of the division.
int KosovnicaAdd::maxCount (int parentCount, int pickedCount)
{
    if (parentCount <= 0)
        return pickedCount;
    return pickedCount / parentCount;
}

bool KosovnicaAdd::isUsedOnInvoices (int hrambaId, SQLtoXml& database)
{
    // For goods of this kind the invoice line's `link` is matched with the storage entry id, not
    // with an article id. The test on a.tip also drops lines whose article row is absent.
    const auto count = database.sqlQueryInt ("SELECT COUNT(p.id) FROM postavka AS p LEFT JOIN artikel AS a ON a.id=p.artikel WHERE a.tip="
                                             + str (TipRecord::otherGoods) + " AND p.link=" + str (hrambaId));
    return database.ok && count > 0;
}

bool KosovnicaAdd::refuse (const juce::String& message)
{
    error = TRANS (message);
    return false;
}

int KosovnicaAdd::journalEntry (const DateTime& at)
{
    // A bill whose journal entry falls on the same day as `at` keeps using that entry, so several
    // components added in one day share it. A failed lookup, another day or no bill leads to a new
    // entry.
    if (parent.kosovnica >= kFirstBill)
    {
        const auto reused = (int) db.sqlQueryInt (
            "SELECT COALESCE(glavna.id,0) FROM kosovnica LEFT JOIN glavna ON glavna.id=kosovnica.glavna WHERE kosovnica.id="
            + str (parent.kosovnica) + " AND " + SqlitetoXml::sqlStrftime ("glavna.datum", "%d%m%Y") + "='" + dayText (at) + "'");
        if (db.ok && reused > 0)
            return reused;
    }
    Glavna entry;
    return entry.vknjizi (&db, at, OperationType::billOfMaterials, {});
}

bool KosovnicaAdd::insert()
{
    // The results are cleared before the first check, so a second run on the same object never
    // shows the ids or the error of the previous one.
    error.clear();
    booked = false;
    kosovnicaId = 0;
    glavnaId = 0;

    if (picked.artikel.id <= 0)
        return refuse ("Artikel ni podan");
    if (hasParent)
    {
        if (parent.artikel.tip.id != TipRecord::otherGoods)
            return refuse ("kosovnica_add_not_drugo");
        // The test for a positive id keeps two entries that both have id 0 from counting as the
        // same one.
        if (parent.id > 0 && parent.id == picked.id)
            return refuse ("Artikel je enak parentu");
    }
    if (kolicina <= 0)
        return refuse ("Kolicina artikla ni podana!");

    // Asked before the transaction opens: a modal question must not hold the connection.
    if (picked.kosovnica >= kFirstBill)
    {
        // Without a question function the answer is 0, so a component with its own bill is left
        // out and nothing is written.
        const int answer = ask ? ask (TRANS ("KosovnicaEdit"), TRANS ("Dodani artikel ima polizdelke")) : 0;
        if (answer != 1)
            return true;
    }
    // Storage entries have no placeholder row: id 1 is the first real one, and a product there
    // must not be turned away quietly.
    if (! hasParent || parent.id < 1)
    {
        vlog (kMethod, kNoParent);
        return true;
    }

    const auto failedOn = TRANS ("Napaka pri dodajanju artikla z imenom ") + picked.artikel.ime + TRANS (" iz skladisca ")
                          + picked.skladisce.ime;
    DbTransaction tx;
    if (! tx.isActive())
        return refuse (failedOn);

    // The held copies may be stale: the browser's entry still names no bill after its first line
    // made one, and either count may have moved. The checks run on what the database holds now.
    Hramba freshParent = parent;
    Hramba freshPicked = picked;
    if (! freshParent.reload (&db) || ! freshPicked.reload (&db))
    {
        tx.rollback();
        return refuse (failedOn);
    }
    // Just the bill and the counts are taken over from the fresh copies. They stay in `parent` and
    // `picked` even when a later step refuses the insertion.
    parent.kosovnica = freshParent.kosovnica;
    parent.stevilo = freshParent.stevilo;
    picked.stevilo = freshPicked.stevilo;

    // Widened before multiplying, because two int counts can exceed the int range: 100000 pieces
    // with 50000 components each need 5000000000.
    const juce::int64 need = (juce::int64) parent.stevilo * kolicina;
    if (need > picked.stevilo)
    {
        tx.rollback();
        return refuse ("Kolicina polizdelkov prevelika");
    }

    const auto fail = [&] (const juce::String& message) {
        tx.rollback();
        return refuse (message);
    };
    // One moment serves both the search for today's entry and a new entry, so passing midnight
    // between the two cannot split them.
    const DateTime at = now();
    Glavna::addTables (&db);
    ItemTransfer::addTables (&db);
    db.addTable ("kosovnica");
    db.addTable ("pkosovnica");

    glavnaId = journalEntry (at);
    if (glavnaId <= 0)
        return fail (failedOn);

    // The outflow covers the whole product stock, while the line stores the quantity per piece: 4
    // products with 2 components each move 8 pieces out, and the line says 2.
    ItemTransfer transfer (glavnaId, &db);
    if (! transfer.transfer (2, picked.id, need, 0, 0))
        return fail (failedOn);

    int bill = parent.kosovnica;
    if (bill < kFirstBill)
    {
        // The new bill records the journal entry, which is where journalEntry() finds it for the
        // next component. The product's entry must name the bill too, or the next insertion would
        // create another one.
        bill = (int) db.sqlInsert ("INSERT INTO kosovnica(glavna,active) VALUES(" + str (glavnaId) + ",1)");
        if (bill <= 0 || ! db.sqlQueryNA ("UPDATE hramba SET kosovnica=" + str (bill) + " WHERE id=" + str (parent.id)))
        {
            vlog (kMethod, kNoBill);
            return fail ("Napaka pri vnasanju kosovnice v hrambo");
        }
    }

    // An article already on the bill has its line raised instead of getting a second one: 2 pieces
    // and later 3 more end as one line with 5.
    const auto found = db.sqlQueryInt ("SELECT id FROM pkosovnica WHERE kosovnica=" + str (bill) + " AND artikel=" + str (picked.artikel.id));
    const bool lineOk = db.ok && found > 0
                            ? db.sqlQueryNA ("UPDATE pkosovnica SET kosovnica=" + str (bill) + ",artikel=" + str (picked.artikel.id)
                                             + ",stevilo=stevilo+" + str (kolicina) + " WHERE id=" + str (found))
                            : db.sqlInsert ("INSERT INTO pkosovnica(kosovnica,artikel,stevilo) VALUES(" + str (bill) + ","
                                            + str (picked.artikel.id) + "," + str (kolicina) + ")")
                                  > 0;
    if (! lineOk)
    {
        vlog (kMethod, kLineFailed);
        return fail ("Napaka pri vnasanju kosovnice v hrambo");
    }
    if (! tx.commit())
    {
        vlog (kMethod, kLineFailed + juce::String (" ") + tx.getLastError());
        return refuse ("Napaka pri vnasanju kosovnice v hrambo");
    }

    // Set only after the commit, so a caller never sees a bill id that was rolled back.
    parent.kosovnica = bill;
    kosovnicaId = bill;
    booked = true;
    return true;
}
