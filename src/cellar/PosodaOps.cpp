/*
 * Reads vessels back from the database, compares them with what a window holds, and books, moves
 * or removes them. Methods that take an optional query object wrap it in QueryFor, so the rest of
 * their code uses one pointer either way. The writes that span several statements run in a
 * DbTransaction, and a failed step marks it failed before returning. Removal builds on the others:
 * it re-reads and compares the vessel, clears its flag, then has prenosPosode book the change
 * inside the same outer transaction.
 */
#include "cellar/PosodaOps.h"
#include "cellar/VesselQuery.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "ledger/Glavna.h"
#include "ledger/Opravilo.h"

namespace
{
/** The caller's query object, or one of our own for this call. */
struct QueryFor
{
    // db is either the caller's object, which is not owned here, or the one in own, which dies
    // with this struct. Keep the QueryFor alive as long as its db is used.
    explicit QueryFor (SQLtoXml* given)
    {
        if (given == nullptr)
            own = std::make_unique<SQLtoXml>();
        db = given != nullptr ? given : own.get();
    }
    std::unique_ptr<SQLtoXml> own;
    SQLtoXml* db = nullptr;
};
} // namespace

bool PosodaOps::reloadPosoda (posoda& p, SQLtoXml* given)
{
    QueryFor q (given);
    // The shared query text has to stop before any WHERE, because this method and cellarVesselsSql
    // each append their own.
    auto tree = q.db->sqlFetch (VesselQuery::text() + " WHERE posoda.id=" + juce::String (p.id));
    if (tree == nullptr)
    {
        vindoro::vlog ("Posoda::reloadPosoda", "ERROR: ni odgovora iz baze");
        return false;
    }
    auto* data = tree->getChildByName ("DATA");
    const int count = data != nullptr ? data->getNumChildElements() : 0;
    if (count == 0)
        return false;
    if (count > 1)
        vindoro::vlog ("Posoda::reloadPosoda", "ERROR: got " + juce::String (count) + " rows");
    auto* row = data->getFirstChildElement();
    // The aggregate gives one row of NULLs when the id matches nothing.
    if (row->getStringAttribute ("id").isEmpty())
        return false;
    // p is replaced only once a real row is found, so each false return leaves the caller's copy
    // as it was.
    p = posoda (row);
    return true;
}

bool PosodaOps::reloadCompareSet (posoda p, SQLtoXml* given, PosodaListener* window, int slot)
{
    vindoro::vlog ("Posoda::reloadCompareSet", "tukaj");
    // Without a stored id there is nothing to compare with, so the vessel counts as unchanged.
    if (p.id <= 0)
        return false;
    QueryFor q (given);
    posoda fresh = p;
    // A vessel that cannot be read again is not known to be as the window saw it: stop the booking.
    if (! reloadPosoda (fresh, q.db))
    {
        vindoro::vlog ("Posoda::reloadCompareSet", "ERROR: posode ni mogoce prebrati");
        return true;
    }
    // compare returns true for equal vessels, so true here means the booking may go on.
    if (posoda::compare (p, fresh))
        return false;
    if (window != nullptr)
        window->setPosodaIDN (fresh, slot);
    vindoro::vlog ("Posoda::reloadCompareSet", "gremo ven");
    return true;
}

bool PosodaOps::prenosPosode (SQLtoXml* given, const posoda& old, posoda& neu, const juce::String& opomba,
                              int glavna, juce::String* error)
{
    QueryFor q (given);
    auto fail = [error] (const char* key)
    {
        if (error != nullptr)
            *error = TRANS (key);
        vindoro::vlog ("Posoda::prenosPosode", key);
        return false;
    };

    // A data change is only booked here, as a prenosposode row; the vessel's own row gets nothing
    // but a new declaration id. The caller writes the other columns, as setActive does before it
    // calls.
    const bool dataChanged = neu.id != old.id || neu.oznaka != old.oznaka || neu.klet.id != old.klet.id
        || neu.volumen != old.volumen || neu.zaloga != old.zaloga || neu.pozx != old.pozx
        || neu.pozy != old.pozy || neu.pozz != old.pozz
        || neu.cena != old.cena || neu.tip != old.tip
        || neu.active != old.active;
    const bool declarationChanged = neu.tipizacija.id != old.tipizacija.id;
    vindoro::vlog ("Posoda::prenosPosode", "oidn:" + juce::String (old.tipizacija.id) + " nova " + juce::String (neu.tipizacija.id));

    if (! dataChanged && ! declarationChanged)
    {
        vindoro::vlog ("Posoda::prenosPosode", "Exiting - no changes observed");
        return true;
    }
    // When data and declaration both changed, one journal entry of the vessel-change type covers
    // both rows.
    const int type = dataChanged ? OperationType::vesselChange : OperationType::declaration;

    // The declaration is prepared in a copy, so neu keeps the one it came with if a later step
    // fails.
    auto declared = neu.tipizacija;
    // Declaration 1 is booked with fixed values whatever neu carries. Its variety id 1 also keeps
    // getStanjePosode from adding the (T) mark, which needs an id above 1.
    if (declarationChanged && declared.id == 1)
    {
        declared.sorta.id = 1;
        declared.letnik = 0;
        declared.kvaliteta = 2;
    }

    // Opened before the journal entry is made, so that the entry belongs to the same transaction
    // as the rows that refer to it.
    DbTransaction transaction;
    if (! transaction.isActive())
        return fail ("Prenosposode problem shranjevanje v glavno");

    // A negative number asks for a new entry; 0 or above is used as given.
    if (glavna < 0)
    {
        Glavna entry;
        glavna = entry.vknjizi (q.db, DateTime(), type, opomba);
        if (glavna < 1)
        {
            transaction.markFailed();
            return fail ("Prenosposode problem shranjevanje v glavno");
        }
    }

    if (dataChanged)
    {
        // 1 marks a move to another cellar, 2 a removal and 0 another change. Removal is tested
        // last and wins: a vessel moved from cellar 3 to 4 and made inactive gets 2.
        int direction = (neu.klet.id >= 1 && neu.klet.id != old.klet.id) ? 1 : 0;
        if (! neu.active && old.active)
            direction = 2;
        const auto sql = "INSERT INTO prenosposode(glavna,posoda,klet,smer,oznaka,volumen,cena,tip) VALUES("
            + juce::String (glavna) + "," + juce::String (neu.id) + "," + juce::String (neu.klet.id) + ","
            + juce::String (direction) + ",'" + neu.oznaka.trim().replace ("'", "''") + "',"
            + neu.volumen.toSql() + ",0," + juce::String (neu.tip) + ");";
        if (! q.db->sqlQueryNA (sql))
        {
            transaction.markFailed();
            return fail ("Tipizacija problem shranjevanje v prenosposode");
        }
    }

    if (declarationChanged)
    {
        // The declaration row goes in first because the UPDATE that points the vessel to it needs
        // the new id.
        const auto newId = q.db->sqlInsert ("INSERT INTO tipizacija(glavna,sorta,letnik,posoda,kvaliteta) VALUES("
            + juce::String (glavna) + "," + juce::String (declared.sorta.id) + "," + juce::String (declared.letnik)
            + "," + juce::String (neu.id) + "," + juce::String (declared.kvaliteta) + ")");
        if (newId < 1)
        {
            transaction.markFailed();
            return fail ("Tipizacija problem shranjevanje v tipizacija");
        }
        if (! q.db->sqlQueryNA ("UPDATE posoda SET tipizacija=" + juce::String (newId) + " WHERE id=" + juce::String (neu.id)))
        {
            transaction.markFailed();
            return fail ("Tipizacija problem shranjevanje v posoda");
        }
        declared.id = (int) newId;
        declared.posoda = neu.id;
        declared.glavna = glavna;
    }

    if (! transaction.commit())
        return fail ("Prenosposode problem shranjevanje v glavno");
    // neu takes the declaration only after the commit, so it never names a row that was not
    // stored.
    if (declarationChanged)
        neu.tipizacija = declared;
    return true;
}

juce::String PosodaOps::getStanjePosode (posoda p)
{
    // A vessel without a variety text reads as empty too, whatever its stock.
    if (p.sorta.isEmpty() || p.zaloga.count() < 1)
        return TRANS ("prazna posoda");
    auto text = p.sorta;
    if (p.tipizacija.sorta.id > 1)
        text << "(T)";
    // Vintages up to 98 are left out, so a vintage of 0 prints no stray number while 2019 is
    // shown.
    if (p.letnik > 98)
        text << " " << juce::String (p.letnik);
    text << " " << TRANS ("Zaloga v posodi") << formatDecimal0 (p.zaloga.toDouble()) << " L  volumen: " << formatDecimal0 (p.volumen.toDouble()) << " L";
    return text;
}

bool PosodaOps::writePositions (SQLtoXml* given, const std::vector<posoda>& moved)
{
    // Nothing moved counts as success, without opening a transaction.
    if (moved.empty())
        return true;
    QueryFor q (given);
    DbTransaction transaction;
    if (! transaction.isActive())
    {
        vindoro::vlog ("Posoda::writePositions", "ERROR: polozaji niso zapisani: " + transaction.getLastError());
        return false;
    }
    for (const auto& p : moved)
    {
        const auto sql = "UPDATE posoda SET pozx = " + juce::String (p.pozx) + ", pozy = " + juce::String (p.pozy)
            + " , pozz = " + juce::String (p.pozz) + " WHERE id = " + juce::String (p.id);
        if (! q.db->sqlQueryNA (sql))
        {
            vindoro::vlog ("Posoda::writePositions", "ERROR: polozaj posode " + juce::String (p.id) + " ni zapisan: " + q.db->lastError);
            // The first failure ends the loop: if the third of five vessels fails, the two already
            // updated are not committed either.
            transaction.markFailed();
            return false;
        }
    }
    if (transaction.commit())
        return true;
    vindoro::vlog ("Posoda::writePositions", "ERROR: polozaji niso zapisani: " + transaction.getLastError());
    return false;
}

PosodaOps::Removal PosodaOps::setActive (SQLtoXml* given, posoda& p, bool movable, juce::String* error)
{
    auto refuse = [error] (Removal why, const char* key)
    {
        if (error != nullptr)
            *error = TRANS (key);
        vindoro::vlog ("Posoda::setActive", key);
        return why;
    };
    // View mode is refused before the database is touched, and only logged: error keeps what the
    // caller had in it.
    if (! movable)
    {
        vindoro::vlog ("Posoda::setActive", "Can't edit in viewer mode!");
        return Removal::failed;
    }
    QueryFor q (given);
    DbTransaction transaction;
    if (! transaction.isActive())
        return refuse (Removal::failed, "Prenosposode problem shranjevanje v glavno");

    // Wine put into the vessel since the caller read it (its wine list, a harvest in another
    // window) must keep it: a removed vessel's wine could not be reached any more.
    posoda stored = p;
    if (! reloadPosoda (stored, q.db))
        return refuse (Removal::changed, "Vsebina posode se je med urejanjem spremenila. Preverite kolicine.");
    // This test comes before the one for wine, so a vessel that both changed and holds wine is
    // reported as changed.
    if (! posoda::compare (p, stored))
    {
        // p takes over the stored vessel except for its cellar record, which stays the caller's.
        stored.klet = p.klet;
        p = stored;
        return refuse (Removal::changed, "Vsebina posode se je med urejanjem spremenila. Preverite kolicine.");
    }
    if (stored.zaloga.count() > 0)
        return refuse (Removal::holdsWine, "posoda se polna ne brisem");

    const posoda old = p;
    if (! q.db->sqlQueryNA ("UPDATE posoda SET active=0 WHERE id = " + juce::String (p.id)))
    {
        transaction.markFailed();
        return refuse (Removal::failed, "Prenosposode problem shranjevanje v glavno");
    }
    // old and neu differ in the active flag alone, which prenosPosode books as a vessel change
    // with direction 2. The -1 passed below has it make its own journal entry.
    posoda neu = p;
    neu.active = false;
    if (! prenosPosode (q.db, old, neu, {}, -1, error))
    {
        // error is not set again here, because prenosPosode has already filled it with its own
        // reason.
        transaction.markFailed();
        return Removal::failed;
    }
    if (! transaction.commit())
        return refuse (Removal::failed, "Prenosposode problem shranjevanje v glavno");
    p = neu;
    return Removal::removed;
}

juce::String PosodaOps::cellarVesselsSql (int kletId)
{
    // GROUP BY gives one row per vessel and no row for an empty cellar, unlike the ungrouped query
    // in reloadPosoda, which answers with a row of NULLs.
    return VesselQuery::text() + " WHERE posoda.klet = " + juce::String (kletId)
        + " AND posoda.active = 1 GROUP BY posoda.id ORDER BY posoda.pozz";
}

void PosodaOps::loadKlet (SQLtoXml& db, KletRecord& k)
{
    auto tree = db.sqlFetch ("SELECT * FROM klet WHERE active=1 AND id = " + juce::String (k.id));
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    auto* row = data != nullptr ? data->getFirstChildElement() : nullptr;
    // k is left untouched here, so it still holds whatever name and flag the caller passed in.
    if (row == nullptr)
        return;
    k.ime = row->getStringAttribute ("ime");
    k.active = row->getStringAttribute ("active").getIntValue() != 0;
}

bool PosodaOps::setKletActive (SQLtoXml& db, int kletId, bool active)
{
    return db.sqlQueryNA ("UPDATE klet SET active=" + juce::String (active ? 1 : 0) + " WHERE id=" + juce::String (kletId));
}

double PosodaOps::fillRatio (const posoda& p)
{
    // Guards the division below against a capacity of zero.
    if (p.volumen.count() <= 0)
        return 0.0;
    // The limit keeps an overfull vessel drawable: 120 L in a capacity of 100 L gives 1.0, not
    // 1.2.
    return juce::jlimit (0.0, 1.0, p.zaloga.toDouble() / p.volumen.toDouble());
}

int PosodaOps::fillPercent (const posoda& p)
{
    // Overfull vessels stop at 100 here as well, in step with fillRatio.
    return juce::jlimit (0, 100, vindoro::Litres::wholePercentOf (p.zaloga, p.volumen));
}
