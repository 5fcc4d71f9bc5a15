/*
 * Stores tile positions and takes empty entries off the plan, each job in a transaction of its
 * own. Both writers stop at the first statement that fails and report success only once the commit
 * has gone through. The short form withdraw is for callers that need no reason for a refusal.
 */
#include "warehouse/PlanWrites.h"

#include "core/Log.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"

using vindoro::vlog;

namespace PlanWrites
{
juce::String positionSQL (int hrambaId, int pozx, int pozy, int pozz)
{
    return "UPDATE hramba SET pozx = " + juce::String (pozx) + ", pozy = " + juce::String (pozy) + " , pozz = "
           + juce::String (pozz) + " WHERE id = " + juce::String (hrambaId);
}

bool writePositions (SQLtoXml& db, const std::vector<Position>& positions)
{
    const char* method = "PlanWrites::writePositions";
    // An empty arrangement counts as written and opens no transaction.
    if (positions.empty())
        return true;
    DbTransaction arrangement;
    if (! arrangement.isActive())
    {
        vlog (method, "ERROR: positions not written: " + arrangement.getLastError());
        return false;
    }
    for (const auto& p : positions)
        if (! db.sqlQueryNA (positionSQL (p.hrambaId, p.pozx, p.pozy, p.pozz)))
        {
            vlog (method, "ERROR: position of hramba " + juce::String (p.hrambaId) + " not written: " + db.lastError);
            arrangement.markFailed();
            return false;
        }
    if (arrangement.commit())
        return true;
    vlog (method, "ERROR: positions not written: " + arrangement.getLastError());
    return false;
}

// artikelId has to be the article of hrambaId: nothing here checks that they belong together, yet
// the last step may set that article inactive.
Withdrawal withdrawEmpty (SQLtoXml& db, int hrambaId, int artikelId)
{
    const char* method = "PlanWrites::withdraw";
    DbTransaction booking;
    if (! booking.isActive())
        return Withdrawal::failed;

    // The count is read in the same statement that withdraws: stock received since the plan was
    // drawn keeps the entry, which a check of the tile's count alone would not see.
    if (! db.sqlQueryNA ("UPDATE hramba SET active=0 WHERE id=" + juce::String (hrambaId) + " AND stevilo<=0"))
        return Withdrawal::failed;
    // changes() reports the rows of the latest write on the connection, so no other write may come
    // between it and the UPDATE. An entry that is already inactive still gives 1, because the
    // condition looks only at id and count; an unknown id gives 0 and ends as notEmpty.
    const auto changed = db.sqlQueryInt ("SELECT changes()");
    if (! db.ok)
    {
        vlog (method, "ERROR: " + db.lastError);
        booking.markFailed();
        return Withdrawal::failed;
    }
    if (changed == 0)
    {
        vlog (method, "artikel se polna ne brisem: hramba " + juce::String (hrambaId));
        booking.rollback();
        return Withdrawal::notEmpty;
    }

    // The entry withdrawn above is already inactive for this count: an article that had two active
    // entries gives 1 and stays, one that had a single entry gives 0 and goes too.
    const auto left = db.sqlQueryInt ("SELECT COUNT(id) FROM hramba WHERE active=1 AND artikel=" + juce::String (artikelId));
    if (! db.ok)
    {
        booking.markFailed();
        return Withdrawal::failed;
    }
    if (left == 0)
    {
        vlog (method, "ni vec aktivnih hramb za ta artikel. Deaktiviramo artikel");
        if (! db.sqlQueryNA ("UPDATE artikel SET active=0 WHERE id = " + juce::String (artikelId)))
            return Withdrawal::failed;
    }
    if (booking.commit())
        return Withdrawal::withdrawn;
    vlog (method, "ERROR: " + booking.getLastError());
    return Withdrawal::failed;
}

bool withdraw (SQLtoXml& db, int hrambaId, int artikelId)
{
    return withdrawEmpty (db, hrambaId, artikelId) == Withdrawal::withdrawn;
}
} // namespace PlanWrites
