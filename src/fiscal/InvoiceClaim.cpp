#include "fiscal/InvoiceClaim.h"

#include "db/SqlitetoXml.h"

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

ClaimVerdict decideClaim (const InvoiceSending& stored, juce::int64 now)
{
    if (stored.eor.isNotEmpty())
        return ClaimVerdict::verifiedElsewhere;
    if (! isWaitingStatus (stored.status) || stored.newestRow == 0)
        return ClaimVerdict::notWaiting;
    // A message whose exchange ended, well or not, journaled its end: only one under way holds it.
    if (stored.note == kUnderWay && stored.sendingUntil > now)
        return ClaimVerdict::sendingElsewhere;
    return ClaimVerdict::send;
}

InvoiceSending readSending (SqlitetoXml& db, int racunId)
{
    // The newest row is the one the list of waiting invoices offers: the newest with a message.
    const auto tree = db.sqlFetch (
        "SELECT r.status AS status, IFNULL(f.id,0) AS row, IFNULL(m.uuid,'') AS uuid, IFNULL(f.EOR,'') AS eor, "
        "IFNULL(m.opomba,'') AS note, IFNULL(m.sending_until,0) AS until FROM racun AS r "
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
    }
    return stored;
}

juce::int64 claimEnd (juce::int64 now, int timeoutMs)
{
    return now + (juce::int64) (timeoutMs + 999) / 1000 + kClaimMarginSeconds;
}

juce::int64 secondsNow() { return (juce::int64) std::time (nullptr); }

ClaimTaken::ClaimTaken() : myexceptions::FursException (kTaken) {}
} // namespace vindoro::fiscal
