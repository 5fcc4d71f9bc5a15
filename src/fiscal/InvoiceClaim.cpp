#include "fiscal/InvoiceClaim.h"

#include "core/Log.h"
#include "db/SqlitetoXml.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace vindoro::fiscal
{
namespace
{
constexpr int kIssuedWaiting = 41, kPartlyPaidWaiting = 51, kPaidWaiting = 61;
/** The journal's text of a message whose exchange has not ended. */
const char* const kUnderWay = "NI ok";
const char* const kTaken = "Error: the invoice is being sent from another workstation";
} // namespace

bool isWaitingStatus (int status)
{
    return status == kIssuedWaiting || status == kPartlyPaidWaiting || status == kPaidWaiting;
}

bool isClaimed (const InvoiceSending& stored)
{
    // A message whose exchange ended, well or not, journaled its end: only one under way holds it.
    return stored.newestRow != 0 && stored.note == kUnderWay && stored.sendingUntil != 0;
}

ClaimVerdict decideClaim (const InvoiceSending& stored, bool claimAbandoned)
{
    if (stored.eor.isNotEmpty())
        return ClaimVerdict::verifiedElsewhere;
    if (! isWaitingStatus (stored.status) || stored.newestRow == 0)
        return ClaimVerdict::notWaiting;
    if (isClaimed (stored) && ! claimAbandoned)
        return ClaimVerdict::sendingElsewhere;
    return ClaimVerdict::send;
}

bool ClaimWatch::abandoned (const InvoiceSending& stored, juce::int64 nowMs)
{
    if (! isClaimed (stored))
        return false;
    // Another claim than the one watched: a workstation took the invoice anew, watched from now.
    if (stored.newestRow != row || stored.messageId != message)
    {
        row = stored.newestRow;
        message = stored.messageId;
        since = nowMs;
        given.clear();
        // The claimant's own limit, as its row keeps it: the watcher's limit says nothing of it.
        standsForMs = stored.sendingMs >= 0 ? stored.sendingMs + kClaimMarginMs : -1;
        if (standsForMs < 0)
            vlog ("ClaimWatch::abandoned", "sporocilo " + message + ": zahtevek ne pove, koliko casa sme trajati; cakam");
        return false;
    }
    if (standsForMs < 0 || nowMs - since < standsForMs)
        return false;
    given = message;
    return true;
}

juce::int64 monotonicMs()
{
    return (juce::int64) std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

InvoiceSending readSending (SqlitetoXml& db, int racunId)
{
    // The newest row is the one the list of waiting invoices offers: the newest with a message.
    // A claim journaled before rows kept their exchange's length still says it by its claimant's
    // one clock: its claim end less its message time (both written there, the end with a margin).
    const auto tree = db.sqlFetch (
        "SELECT r.status AS status, IFNULL(f.id,0) AS row, IFNULL(m.uuid,'') AS uuid, IFNULL(f.EOR,'') AS eor, "
        "IFNULL(m.opomba,'') AS note, IFNULL(m.sending_until,0) AS until, "
        "IFNULL(m.sending_ms,(m.sending_until-CAST(strftime('%s',m.datetime,'utc') AS INTEGER))*1000) AS ms FROM racun AS r "
        "LEFT JOIN fuinvoice AS f ON f.id = (SELECT MAX(n.id) FROM fuinvoice AS n INNER JOIN fumessage AS nm ON nm.id = n.mesid "
        "WHERE n.racunid = r.id) LEFT JOIN fumessage AS m ON m.id = f.mesid WHERE r.id = ?",
        { racunId });
    InvoiceSending stored;
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (auto* row = data != nullptr ? data->getFirstChildElement() : nullptr)
    {
        stored.status = row->getIntAttribute ("status");
        stored.newestRow = row->getIntAttribute ("row");
        stored.messageId = row->getStringAttribute ("uuid");
        stored.eor = row->getStringAttribute ("eor").trim();
        stored.note = row->getStringAttribute ("note").trim();
        stored.sendingUntil = row->getStringAttribute ("until").getLargeIntValue();
        const auto ms = row->getStringAttribute ("ms").trim();
        stored.sendingMs = ms.containsOnly ("0123456789") && ms.isNotEmpty() ? ms.getLargeIntValue() : -1;
    }
    return stored;
}

juce::int64 claimEnd (juce::int64 now, int timeoutMs)
{
    return now + (juce::int64) (timeoutMs + 999) / 1000 + kClaimMarginSeconds;
}

namespace
{
std::atomic<int> clockSkew { 0 };
}

juce::int64 secondsNow() { return (juce::int64) std::time (nullptr) + clockSkew.load(); }

void setClockSkew (int seconds) { clockSkew = seconds; }

ClaimTaken::ClaimTaken() : myexceptions::FursException (kTaken) {}
} // namespace vindoro::fiscal
