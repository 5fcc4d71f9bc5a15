#include "fiscal/InvoiceClaim.h"

#include "core/Log.h"
#include "db/SqlitetoXml.h"
#include "platform/Workstation.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <limits>

namespace vindoro::fiscal
{
namespace
{
constexpr int kIssuedWaiting = 41, kPartlyPaidWaiting = 51, kPaidWaiting = 61;
/** The journal's text of a message whose exchange has not ended. */
const char* const kUnderWay = "NI ok";
const char* const kTaken = "Error: the invoice is being sent from another workstation";
// As much of the computer's name as a claim keeps: enough to tell the office's computers apart.
constexpr int kHostNameLength = 64;
} // namespace

juce::String claimantName() { return Workstation::get().computerName().substring (0, kHostNameLength); }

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
        standsForMs = (juce::int64) juce::jlimit (kLeastExchangeMs, kMostExchangeMs, stored.sendingMs) + kClaimMarginMs;
        return false;
    }
    if (nowMs - since < standsForMs)
        return false;
    given = message;
    return true;
}

namespace
{
/** A whole number written as digits alone, or -1; one of more digits than any
    bound has stands for "beyond", never for what its low digits would make. */
juce::int64 wholeNumber (const juce::String& text)
{
    const auto digits = text.trim();
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        return -1;
    const auto significant = digits.trimCharactersAtStart ("0");
    if (significant.length() > 9)
        return std::numeric_limits<juce::int64>::max();
    return significant.isEmpty() ? 0 : significant.getLargeIntValue();
}
} // namespace

int exchangeLimitFromSetting (const juce::String& text, int fallback)
{
    const auto ms = wholeNumber (text);
    if (ms <= 0)
        return fallback;
    return (int) juce::jlimit ((juce::int64) kLeastExchangeMs, (juce::int64) kMostExchangeMs, ms);
}

int claimLengthFromRow (const juce::String& stored)
{
    const auto ms = wholeNumber (stored);
    return ms >= kLeastExchangeMs && ms <= kMostExchangeMs ? (int) ms : kMostExchangeMs;
}

juce::int64 monotonicMs()
{
    return (juce::int64) std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

InvoiceSending readSending (SqlitetoXml& db, int racunId)
{
    // The newest row is the one the list of waiting invoices offers: the newest with a message.
    // Its claimant's length is read as it was written, whatever its type; a claim journaled before
    // rows kept their exchange's length has none (its message time is a wall clock of an unknown
    // zone, never read against its claim end).
    const auto tree = db.sqlFetch (
        "SELECT r.status AS status, IFNULL(f.id,0) AS row, IFNULL(m.uuid,'') AS uuid, IFNULL(f.EOR,'') AS eor, "
        "IFNULL(m.opomba,'') AS note, IFNULL(m.sending_until,0) AS until, IFNULL(CAST(m.sending_ms AS TEXT),'') AS ms, "
        "IFNULL(m.sending_host,'') AS host FROM racun AS r "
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
        // Only whether it is there counts: a value of any size is never read as a number.
        const auto until = row->getStringAttribute ("until").trim();
        stored.sendingUntil = until.isEmpty() || until == "0" ? 0 : juce::jmax ((juce::int64) 1, wholeNumber (until));
        stored.sendingMs = claimLengthFromRow (row->getStringAttribute ("ms"));
        stored.sendingHost = row->getStringAttribute ("host").trim();
    }
    return stored;
}

juce::int64 claimEnd (juce::int64 now, int timeoutMs)
{
    return now + ((juce::int64) juce::jmax (0, timeoutMs) + 999) / 1000 + kClaimMarginSeconds;
}

namespace
{
std::atomic<int> clockSkew { 0 };
}

juce::int64 secondsNow() { return (juce::int64) std::time (nullptr) + clockSkew.load(); }

void setClockSkew (int seconds) { clockSkew = seconds; }

ClaimTaken::ClaimTaken() : myexceptions::FursException (kTaken) {}
} // namespace vindoro::fiscal
