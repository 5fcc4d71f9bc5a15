/*
 * Keeps the count in a storage entry in step with its movement rows: transfer and the reversals
 * change both inside one transaction, with the commit as the last step. transfer looks the entry
 * up or has addItemToFreeSpace place a new one, and getHrambaIDN uses the same placing for an
 * entry without goods. A reversal works from the rows booked under the current glavna, so it needs
 * the same journal id the movement was booked with.
 */
#include "ledger/ItemTransfer.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"

#include <cmath>

namespace
{
juce::String str (juce::int64 n) { return juce::String (n); }

/** A plan coordinate: whole values without decimals. */
juce::String coordinate (double v)
{
    // 110.0 is written as 110. The bound keeps the cast within the range of a 64-bit integer.
    return v == std::floor (v) && std::abs (v) < 1.0e15 ? juce::String ((juce::int64) v) : juce::String (v);
}

/** The count a quantity stands for: rounded down, once; nothing for a quantity that is no number. */
std::optional<juce::int64> wholeCount (double kolicina)
{
    // Tested before the cast, because converting a NaN, an infinity or a value too large for the
    // integer type is undefined. The floor goes down, not towards zero: 2.9 gives 2 and -0.5 gives
    // -1.
    if (! std::isfinite (kolicina) || std::abs (kolicina) > 1.0e15)
        return std::nullopt;
    return (juce::int64) std::floor (kolicina);
}
} // namespace

void ItemTransfer::addTables (SQLtoXml* db)
{
    if (db == nullptr)
        return;
    db->addTable ("hramba");
    db->addTable ("prenos");
}

// Works on the connection already set and opens no transaction of its own; transfer and
// getHrambaIDN call it inside theirs.
bool ItemTransfer::addItemToFreeSpace (int skladisce, std::int64_t kolicina, int artikel, int kosovnica, int* newId)
{
    const char* method = "ItemTransfer::addItemToFreeSpace";
    if (db == nullptr)
        return false;
    const std::optional<juce::int64> count = kolicina;

    double x = 0, y = 0;
    auto* settings = getUserSettings();
    if (settings == nullptr || ! settings->getBoolValue ("dostavniplac", false))
    {
        const auto n = (int) db->sqlQueryInt ("SELECT COUNT(id) FROM hramba WHERE active=1 AND skladisce=" + str (skladisce));
        if (! db->ok)
            return false;
        // Entries fill a near-square grid row by row; the new one takes cell number n.
        const int side = (int) std::sqrt ((float) n);
        // For n = 5, side is 2 and columns is 3, so the new entry gets column 2 of row 1, at x 220
        // and y 80. An empty warehouse would divide by zero and takes one column instead.
        const int columns = n > 0 ? (int) ((float) n / (float) side + 1.0f) : 1;
        vindoro::vlog (method, "poglejmo zadnjega od " + str (n) + " artiklov v " + str (columns) + " x " + str (side));
        x = (n % columns) * kCellWidth;
        y = (n / columns) * kCellHeight;

        // The column count grows with n, so a computed cell can already be taken: n = 6 gives 4
        // columns and again 220,80, the cell found for n = 5. The range is open at its lower end,
        // so an entry at pozx 150 counts for the cell at 220, while one at 110 does not.
        const auto occupied = db->sqlQueryInt ("SELECT COUNT(id) FROM hramba WHERE active=1 AND skladisce=" + str (skladisce)
                                               + " AND pozx<=" + coordinate (x) + " AND pozx>" + coordinate (x - kCellWidth)
                                               + " AND pozy<=" + coordinate (y) + " AND pozy>" + coordinate (y - kCellHeight));
        if (! db->ok)
            return false;
        vindoro::vlog (method, "na tem mestu je " + str (occupied) + " artiklov");
        if (occupied > 0)
        {
            // A new column right of the rightmost entry.
            const double rightmost = db->sqlQueryDouble ("SELECT MAX(pozx) FROM hramba WHERE active=1 AND skladisce=" + str (skladisce));
            if (! db->ok)
                return false;
            // No active entry lies further right, so the top of this new column is free without
            // another check.
            x = rightmost + kCellWidth;
            y = 0;
        }
    }

    const auto made = db->sqlInsert ("INSERT INTO hramba(skladisce,artikel,kosovnica,stevilo,pozx,pozy,pozz) VALUES('" + str (skladisce)
                                     + "','" + str (artikel) + "','" + str (kosovnica) + "','" + str (*count) + "'," + coordinate (x)
                                     + "," + coordinate (y) + ",0)");
    // Written even when the insert failed, so the caller must test the result before using the id.
    if (newId != nullptr)
        *newId = (int) made;
    return made >= 1;
}

bool ItemTransfer::transfer (int smer, int kam, std::int64_t kolicina, int artikel, int kosovnica)
{
    const char* method = "ItemTransfer::transfer";
    OwnDbRelease release { *this };
    const std::optional<juce::int64> count = kolicina;
    // A negative count would pass the stock check below and turn an outflow into an inflow.
    if (kolicina < 0)
    {
        vindoro::vlog (method, juce::String::formatted (kNegative, (double) kolicina));
        return false;
    }
    if (! checkMovement (smer, method))
        return false;

    DbTransaction booking;
    if (! booking.isActive())
        return false;

    int entry = artikel >= 1 ? findHramba (kam, artikel, kosovnica) : kam;
    // A failed lookup must not pass for "not found", or an inflow would place a second entry for
    // the same article.
    if (booking.hasFailed())
        return false;

    if (entry < 1)
    {
        // Goods cannot leave an entry that does not exist, and without an article there is nothing
        // to make an entry for.
        if (smer == kOutOf || artikel < 1)
        {
            vindoro::vlog (method, juce::String::formatted (kNotInWarehouse, artikel, kam));
            return false;
        }
        // The new entry already holds the count: no stock update follows.
        if (! db->sqlQueryNA ("UPDATE artikel SET active=1 WHERE id=" + str (artikel))
            || ! addItemToFreeSpace (kam, *count, artikel, kosovnica, &entry) || entry < 1)
        {
            vindoro::vlog (method, "ERROR: hramba id:" + str (entry) + " should be something else");
            return false;
        }
    }
    else
    {
        const double stored = db->sqlQueryDouble ("SELECT stevilo FROM hramba WHERE id=" + str (entry));
        if (booking.hasFailed())
            return false;
        if (! db->ok)
        {
            // A storage entry named by its id that does not exist cannot hold goods.
            vindoro::vlog (method, juce::String::formatted (kNotInWarehouse, artikel, kam));
            return false;
        }
        // The stored figure is rounded down before comparing: with 7.5 in stock, taking 8 is
        // refused, and taking 7 writes back 0.
        const auto have = (juce::int64) std::floor (stored);
        if (smer == kOutOf && *count > have)
        {
            vindoro::vlog (method, juce::String::formatted (kShortOfStock, entry, (double) have, (double) *count));
            return false;
        }
        const auto after = smer == kInto ? have + *count : have - *count;
        // Setting active also brings back an entry that getHrambaIDN made hidden.
        if (! db->sqlQueryNA ("UPDATE hramba SET active=1,stevilo=" + str (after) + " WHERE id=" + str (entry)))
            return false;
    }

    // The row carries the same count that changed the stock, because a reversal sums these rows to
    // learn how much to move back.
    if (! db->sqlQueryNA ("INSERT INTO prenos(glavna,hramba,smer,kolicina) VALUES('" + str (glavna) + "','" + str (entry) + "','"
                          + str (smer) + "','" + str (*count) + "')"))
        return false;
    return booking.commit();
}

// Returns 0 when the work cannot start or the lookup fails, and -1 when making the entry or
// committing fails, so a caller should accept only ids from 1 up.
int ItemTransfer::getHrambaIDN (int skladisce, int artikel, int kosovnica)
{
    OwnDbRelease release { *this };
    if (! startDB())
        return 0;

    // Making the entry and hiding it belong together: if only the first took effect, an empty
    // entry would show as active.
    DbTransaction making;
    if (! making.isActive())
        return 0;

    // Without an article there is no lookup, so each such call makes another entry.
    int entry = artikel <= 0 ? -1 : findHramba (skladisce, artikel, kosovnica);
    if (making.hasFailed())
        return 0;
    if (artikel <= 0 || entry <= 0)
    {
        int made = -1;
        if (! addItemToFreeSpace (skladisce, 0, artikel, kosovnica, &made) || made < 1)
            return -1;
        // Hidden until a booking puts goods into it.
        if (! db->sqlQueryNA ("UPDATE hramba SET active=0 WHERE id=" + str (made)))
            return -1;
        entry = made;
    }
    return making.commit() ? entry : -1;
}

bool ItemTransfer::reverseInTransfer (int hramba, std::int64_t kolicina) { return reverse (hramba, kolicina, kInto); }
bool ItemTransfer::reverseOutTransfer (int hramba, std::int64_t kolicina) { return reverse (hramba, kolicina, kOutOf); }

// smer is the direction of the movement being undone, as its rows store it, and not the way the
// goods go now.
bool ItemTransfer::reverse (int hramba, std::int64_t kolicina, int smer)
{
    const bool takingOut = smer == kInto;   // an inflow is taken back by taking goods out
    const char* method = takingOut ? "ItemTransfer::reverseInTransfer" : "ItemTransfer::reverseOutTransfer";
    OwnDbRelease release { *this };
    if (! checkEntryAndDb (method))
        return false;

    DbTransaction reversal;
    if (! reversal.isActive())
        return false;

    auto rows = db->sqlFetch ("SELECT kolicina FROM prenos WHERE hramba=" + str (hramba) + " AND smer=" + str (smer)
                              + " AND glavna=" + str (glavna));
    if (rows == nullptr || rows->getChildByName ("DATA") == nullptr)
    {
        vindoro::vlog (method, takingOut ? kNoAnswerIn : kNoAnswerOut);
        return false;
    }
    // Each row is rounded down before it is added, and a row whose quantity is no usable number
    // adds 0.
    juce::int64 total = 0;
    for (auto* row : rows->getChildByName ("DATA")->getChildIterator())
        total += wholeCount (row->getDoubleAttribute ("kolicina")).value_or (0);

    // What this entry's rows hold is what goes back, whatever the caller expected: the rows are
    // deleted, so any other amount would make goods appear or vanish.
    if (total < kolicina)
        vindoro::vlog (method, juce::String::formatted (takingOut ? kShortfallIn : kShortfallOut, (double) total, (double) kolicina));

    const double stored = db->sqlQueryDouble ("SELECT stevilo FROM hramba WHERE id=" + str (hramba));
    if (reversal.hasFailed())
        return false;
    // Read directly after its query, because it tells a missing entry from one whose stock is 0.
    const bool exists = db->ok;
    const auto have = (juce::int64) std::floor (stored);
    // Goods that have since left cannot be taken back: with 10 booked in and 4 remaining, the
    // whole reversal is refused instead of taking the 4.
    if (! exists || (takingOut && total > have))
    {
        vindoro::vlog (method, juce::String::formatted (kShortOfStock, hramba, (double) have, (double) total));
        vindoro::vlog (method, kReverseFailed);
        return false;
    }

    const auto after = takingOut ? have - total : have + total;
    // Putting goods back makes the entry active again; taking them out leaves the flag alone, even
    // when the count reaches 0.
    const juce::String update = takingOut ? "UPDATE hramba SET stevilo=" + str (after) + " WHERE id=" + str (hramba)
                                          : "UPDATE hramba SET active=1,stevilo=" + str (after) + " WHERE id=" + str (hramba);
    if (! db->sqlQueryNA (update))
    {
        vindoro::vlog (method, kReverseFailed);
        return false;
    }
    // With the rows gone, a repeated reversal has nothing left to sum and cannot move the same
    // goods twice.
    if (! db->sqlQueryNA ("DELETE FROM prenos WHERE hramba=" + str (hramba) + " AND smer=" + str (smer) + " AND glavna=" + str (glavna)))
        return false;
    return reversal.commit();
}
