/*
 * Books litres of one wine into or out of a vessel, and takes back what an entry booked. Two
 * tables move together: zaloga holds the current stock per vessel and wine, pretok the movements
 * of each entry. A booking reads the stock, checks it, writes the new stock and adds the movement
 * in one transaction; a reversal reads the entry's movements, corrects the stock and then deletes
 * them. Both go through readStock and writeStock, which work as a pair: the value read decides
 * which statement is written.
 */
#include "ledger/WineTransfer.h"
#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"

using vindoro::Litres;

namespace
{
juce::String str (int n) { return juce::String (n); }

juce::String stockRow (int posoda, int vino) { return " WHERE posoda=" + str (posoda) + " AND vino=" + str (vino); }
} // namespace

void WineTransfer::addTables (SQLtoXml* db)
{
    if (db == nullptr)
        return;
    for (auto* table : { "zaloga", "zaloga AS z1", "zaloga AS z2", "zaloga AS z3", "vino", "vino AS v1", "vino AS v2", "vino AS v3",
                         "sorta", "sorta AS s1", "sorta AS s2", "pretok", "artikel", "posoda", "glavna", "tipizacija",
                         "prenosposode", "kvaliteta", "kalo" })
        db->addTable (table);
}

// An empty result means no stock value was read, which covers both a wine not in the vessel and a
// failed statement. Callers therefore ask the transaction's hasFailed right after the call, before
// they trust the result.
std::optional<Litres> WineTransfer::readStock (int posoda, int vino)
{
    const double stored = db->sqlQueryDouble ("SELECT volumen FROM zaloga" + stockRow (posoda, vino));
    if (! db->ok)
        return std::nullopt;
    // A stored value that can't be turned into Litres counts as 0, but the row still counts as
    // present, so writeStock updates it instead of inserting a second one.
    return Litres::fromStoredDouble (stored).value_or (Litres());
}

// The value before must come from readStock in the same transaction, because it tells whether a
// row exists. Going from 50 to 0 deletes the row, from none to 30 inserts one, from 50 to 80
// updates it, and from none to 0 writes nothing and succeeds.
bool WineTransfer::writeStock (int posoda, int vino, std::optional<Litres> before, Litres after)
{
    if (before.has_value() && *before == after)
        return true;
    if (after.isZero())
        return ! before.has_value() || db->sqlQueryNA ("DELETE FROM zaloga" + stockRow (posoda, vino));
    if (! before.has_value())
        return db->sqlQueryNA ("INSERT INTO zaloga(posoda,vino,volumen) VALUES('" + str (posoda) + "','" + str (vino) + "','"
                               + after.toSql() + "')");
    return db->sqlQueryNA ("UPDATE zaloga SET volumen=" + after.toSql() + stockRow (posoda, vino));
}

bool WineTransfer::transfer (int smer, int posoda, Litres volumen, int vino)
{
    const char* method = "WineTransfer::transfer";
    OwnDbRelease release { *this };
    if (volumen.isNegative())
    {
        vindoro::vlog (method, juce::String::formatted (kNegative, volumen.toDouble()));
        return false;
    }
    // A zero volume that is allowed goes the whole way: the stock stays as it is, but a movement
    // of 0 is still recorded. Out of a vessel, the wine must be there even then.
    if (volumen.isZero() && ! allowZero)
        return false;
    if (! checkMovement (smer, method))
        return false;

    // From here on each early return leaves the booking uncommitted, so the stock never changes
    // without its movement row.
    DbTransaction booking;
    if (! booking.isActive())
        return false;

    const auto stock = readStock (posoda, vino);
    if (booking.hasFailed())
        return false;

    Litres after;
    if (smer == kInto)
    {
        after = stock.value_or (Litres()) + volumen;
    }
    else
    {
        if (! stock.has_value())
        {
            vindoro::vlog (method, juce::String::formatted (kNotInVessel, vino, posoda));
            return false;
        }
        // Taking exactly the whole stock is allowed: 30 out of 30 leaves 0, and writeStock then
        // removes the row.
        if (volumen > *stock)
        {
            vindoro::vlog (method, juce::String::formatted (kShortOfStock, vino, posoda, stock->toDouble(), volumen.toDouble()));
            return false;
        }
        after = *stock - volumen;
    }

    if (! writeStock (posoda, vino, stock, after))
        return false;
    // This row is what a later reversal reads to know which wine and how many litres to take back.
    if (! db->sqlQueryNA ("INSERT INTO pretok(glavna,posoda,smer,volumen,vino) VALUES('" + str (glavna) + "','" + str (posoda) + "','"
                          + str (smer) + "','" + volumen.toSql() + "','" + str (vino) + "')"))
        return false;
    return booking.commit();
}

bool WineTransfer::readMoved (int posoda, int smer, std::vector<Moved>& moved, const char* method)
{
    auto rows = db->sqlFetch ("SELECT vino,volumen FROM pretok WHERE posoda=" + str (posoda) + " AND smer=" + str (smer)
                              + " AND glavna=" + str (glavna));
    // No DATA element means the query gave no answer and is a failure. A DATA element without rows
    // is fine: the entry moved nothing here, and the reversal succeeds without changing stock.
    if (rows == nullptr || rows->getChildByName ("DATA") == nullptr)
    {
        vindoro::vlog (method, kNoAnswer);
        return false;
    }
    for (auto* row : rows->getChildByName ("DATA")->getChildIterator())
    {
        const int vino = row->getIntAttribute ("vino");
        const auto volumen = Litres::fromStoredDouble (row->getDoubleAttribute ("volumen")).value_or (Litres());
        bool added = false;
        // Rows of the same wine are added up, so 30 and 20 of one wine become a single 50.
        // reverseInTransfer needs this: with 40 in stock, 30 and 20 would each pass its check
        // alone, though together they exceed the stock.
        for (auto& m : moved)
            if (m.vino == vino)
            {
                m.volumen += volumen;
                added = true;
            }
        if (! added)
            moved.push_back ({ vino, volumen });
    }
    return true;
}

// The frame of both reversals: putBack only corrects the stock, while the transaction, the reading
// and the deleting happen here. If putBack returns false, nothing is committed.
bool WineTransfer::reverseMoved (int posoda, int smer, const char* method,
                                 const std::function<bool (const std::vector<Moved>&, DbTransaction&)>& putBack)
{
    OwnDbRelease release { *this };
    if (! checkEntryAndDb (method))
        return false;

    DbTransaction reversal;
    if (! reversal.isActive())
        return false;

    std::vector<Moved> moved;
    if (! readMoved (posoda, smer, moved, method) || ! putBack (moved, reversal))
        return false;

    // Deleted only after the stock is corrected from these rows, with the same vessel, direction
    // and entry as in readMoved, so exactly the movements read are removed.
    if (! db->sqlQueryNA ("DELETE FROM pretok WHERE posoda=" + str (posoda) + " AND smer=" + str (smer) + " AND glavna=" + str (glavna)))
        return false;
    return reversal.commit();
}

bool WineTransfer::reverseInTransfer (int posoda)
{
    const char* method = "WineTransfer::reverseInTransfer";
    return reverseMoved (posoda, kInto, method, [this, posoda, method] (const std::vector<Moved>& moved, DbTransaction& reversal) {
        // Every wine is checked before the first write: the vessel must still hold all that this
        // entry brought in, or nothing is taken back at all.
        std::vector<std::optional<Litres>> stocks;
        for (auto& m : moved)
        {
            const auto stock = readStock (posoda, m.vino);
            if (reversal.hasFailed())
                return false;
            // A wine no longer in the vessel counts as 0 litres, so any positive amount is
            // refused.
            if (m.volumen > stock.value_or (Litres()))
            {
                vindoro::vlog (method, juce::String::formatted (kShortOfStock, m.vino, posoda, stock.value_or (Litres()).toDouble(),
                                                                m.volumen.toDouble()));
                return false;
            }
            stocks.push_back (stock);
        }

        // stocks[i] belongs to moved[i], and each wine occurs once in moved, so the stocks read in
        // the first loop still hold when they are written here.
        for (size_t i = 0; i < moved.size(); ++i)
            if (! writeStock (posoda, moved[i].vino, stocks[i], stocks[i].value_or (Litres()) - moved[i].volumen))
            {
                vindoro::vlog (method, kTakeOutFailed);
                return false;
            }
        return true;
    });
}

bool WineTransfer::reverseOutTransfer (int posoda)
{
    const char* method = "WineTransfer::reverseOutTransfer";
    return reverseMoved (posoda, kOutOf, method, [this, posoda, method] (const std::vector<Moved>& moved, DbTransaction& reversal) {
        // Adding can't run short, so no check over all wines comes first. A wine that had left the
        // vessel completely gets its row back.
        for (auto& m : moved)
        {
            const auto stock = readStock (posoda, m.vino);
            if (reversal.hasFailed())
                return false;
            if (! writeStock (posoda, m.vino, stock, stock.value_or (Litres()) + m.volumen))
            {
                vindoro::vlog (method, kPutBackFailed);
                return false;
            }
        }
        return true;
    });
}

// Only answers whether taking back the outflow is allowed and changes nothing; the reversal itself
// is reverseOutTransfer.
bool WineTransfer::tryReverseOutTransfer (int posoda)
{
    const char* method = "WineTransfer::tryReverseOutTransfer";
    OwnDbRelease release { *this };
    if (! checkEntryAndDb (method))
        return false;

    // Dates compare as moments (a date alone stands for its midnight), not as texts of two lengths.
    auto rows = db->sqlFetch ("SELECT datetime(glavna.datum) > datetime((SELECT datum FROM glavna WHERE id=" + str (glavna)
                              + ")) AS kasneje FROM pretok LEFT JOIN glavna ON pretok.glavna = glavna.id WHERE pretok.smer="
                              + str (kInto) + " AND pretok.posoda=" + str (posoda) + " ORDER BY datetime(glavna.datum) DESC LIMIT 1");
    if (rows == nullptr || rows->getChildByName ("DATA") == nullptr)
    {
        // Without an answer nobody can tell whether the wine was topped up since: not allowed.
        vindoro::vlog (method, kNoAnswer);
        return false;
    }
    const auto* latest = rows->getChildByName ("DATA")->getFirstChildElement();
    // Only the latest inflow into the vessel, from any entry, is compared: if that one isn't
    // later, none is. With this entry on 5 March and the last inflow on 7 March kasneje is 1 and
    // the answer is false. An inflow at the same moment doesn't block, nor does a vessel without
    // inflows.
    const int later = latest != nullptr ? latest->getIntAttribute ("kasneje") : 0;
    if (later > 0)
    {
        vindoro::vlog (method, juce::String::formatted (kFilledLater, posoda, "true", later));
        return false;
    }
    return true;
}
