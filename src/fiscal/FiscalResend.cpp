#include "fiscal/FiscalResend.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/SQLtoXml.h"
#include "fiscal/Invoice.h"
#include "fiscal/InvoiceClaim.h"

#include <iostream>
#include <optional>
#include <set>

namespace vindoro::FiscalResend
{
namespace
{
constexpr int kIssuedWaiting = 41, kPartlyPaidWaiting = 51, kPaidWaiting = 61;
/** How often the stored rows are read while another workstation's exchange is under way. */
constexpr int kLookAgainMs = 200;
/** Claims tried for one invoice that others keep taking first before the run gives it up. */
constexpr int kMostClaims = 5;

void log (const juce::String& message) { vlog ("FiscalResend::resendWaiting", message); }

class ProgramSender : public Sender
{
public:
    juce::String send (const Waiting& invoice, SQLtoXml& db, std::function<bool()> onVerified) override
    {
        Invoice message (invoice.messageUuid, invoice.fuinvoiceId, &db);
        message.sendMessage (std::move (onVerified));
        return message.getEOR();
    }
};

Sender* registered = nullptr;

namespace fiscal = vindoro::fiscal;

/** A translated text with its "%s" filled in order. */
juce::String filledIn (juce::String text, const juce::StringArray& values)
{
    for (const auto& value : values)
        text = text.replaceFirstOccurrenceOf ("%s", value);
    return text;
}

/** How long this workstation's own exchange may take, as its message reads the setting. */
int exchangeLimitMs()
{
    auto* settings = getUserSettings();
    const int value = settings != nullptr ? settings->getIntValue ("furs_timeout_ms", Furs::kDefaultTimeoutMs) : 0;
    return value > 0 ? value : Furs::kDefaultTimeoutMs;
}

/** The first waiting invoice this run has not handled yet, from the stored rows as they are now. */
std::optional<Waiting> nextWaiting (SQLtoXml& db, const std::set<int>& handled)
{
    for (auto& invoice : waitingInvoices (db))
        if (handled.count (invoice.racunId) == 0)
            return invoice;
    return std::nullopt;
}

/** Sends the invoice this workstation may claim; false when another workstation took it first
    (nothing sent). Its success or failure is told. */
bool sendClaimed (const Waiting& invoice, SQLtoXml& db, Notices& notices)
{
    bool statusFailed = false;
    // The status changes in the exchange's own final transaction, with the EOR and the "OK",
    // from the one stored then: a payment recorded during the exchange (41 to 51 or 61) stays.
    auto onVerified = [&db, &invoice, &statusFailed]
    {
        if (invoice.racunId < 1)
            return true;
        // Each waiting state's verified one is the state below it (verifiedStatus).
        const auto waiting = juce::String (kIssuedWaiting) + "," + juce::String (kPartlyPaidWaiting) + "," + juce::String (kPaidWaiting);
        if (! db.sqlQueryNA ("UPDATE racun SET status=status-1 WHERE id=? AND status IN (" + waiting + ")", { invoice.racunId }))
        {
            statusFailed = true;
            log (juce::String::formatted ("potrjevanje racuna %d, status %d ni uspelo zaradi problemov z bazo", invoice.racunId,
                                          invoice.status));
            return false;
        }
        if (db.sqlQueryInt ("SELECT changes()") != 1)
            log (juce::String::formatted ("potrjevanje racuna %d, status %d ni postiman", invoice.racunId, invoice.status));
        return true;
    };
    try
    {
        const auto eor = getSender().send (invoice, db, onVerified);
        log ("EOR=" + eor);
        notices.information (TRANS ("Message"), TRANS ("Fiscalisation successful:") + " EOR = " + eor + ".");
    }
    catch (const fiscal::ClaimTaken&)
    {
        log (invoice.label + ": another workstation took it first");
        return false;
    }
    catch (const std::exception& e)
    {
        // Any failure of one invoice, whatever its kind, is shown and the next invoice goes on.
        const juce::String text (e.what());
        log (text);
        if (statusFailed)
            notices.warning (TRANS ("Error"), invoice.label + ": " + TRANS ("SignRacun_status_ni_zapisan"));
        else
            notices.warning (TRANS ("Error"), myexceptions::myException::translateMessage (text).trim());
    }
    return true;
}

/** One invoice after its box: what is stored now decides whether this workstation sends it,
    waits for another one's exchange, or tells what another one got. */
void resendOne (const Waiting& listed, SQLtoXml& db, Notices& notices)
{
    // Another workstation's exchange ends within its own limit; this one waits no longer than
    // its own would take.
    const auto giveUpAt = fiscal::claimEnd (fiscal::secondsNow(), exchangeLimitMs());
    for (int attempt = 0; attempt < kMostClaims;)
    {
        const auto stored = fiscal::readSending (db, listed.racunId);
        switch (fiscal::decideClaim (stored, fiscal::secondsNow()))
        {
            case fiscal::ClaimVerdict::verifiedElsewhere:
                log (listed.label + ": poslano z druge delovne postaje, EOR=" + stored.eor);
                notices.information (TRANS ("Message"), filledIn (TRANS ("SignRacun_poslano_drugje"), { listed.label, stored.eor }));
                return;
            case fiscal::ClaimVerdict::notWaiting:
                log (listed.label + ": ne caka vec, status " + juce::String (stored.status));
                notices.information (TRANS ("Message"), filledIn (TRANS ("SignRacun_ne_caka"), { listed.label }));
                return;
            case fiscal::ClaimVerdict::sendingElsewhere:
                if (fiscal::secondsNow() >= giveUpAt)
                {
                    notices.warning (TRANS ("Error"), filledIn (TRANS ("SignRacun_posilja_drugje"), { listed.label }));
                    return;
                }
                juce::Thread::sleep (kLookAgainMs);
                continue;
            case fiscal::ClaimVerdict::send:
                break;
        }
        ++attempt;
        auto current = listed;
        current.fuinvoiceId = juce::String (stored.newestRow);
        current.messageUuid = stored.messageId;
        current.status = stored.status;
        if (sendClaimed (current, db, notices))
            return;
    }
    notices.warning (TRANS ("Error"), filledIn (TRANS ("SignRacun_posilja_drugje"), { listed.label }));
}
} // namespace

const juce::String& submissionQuery()
{
    static const juce::String text = "SELECT racun.id AS rrid, racun.oznaka AS rozn, MAX(fuinvoice.id) AS fuid, fumessage.uuid AS "
                                     "mesuuid, racun.status AS rstatus FROM racun INNER JOIN fuinvoice ON rrid = fuinvoice.racunid "
                                     "INNER JOIN fumessage ON fumessage.id = fuinvoice.mesid WHERE racun.status = '"
                                     + juce::String (kIssuedWaiting) + "' OR racun.status = '" + juce::String (kPaidWaiting)
                                     + "' OR racun.status = '" + juce::String (kPartlyPaidWaiting) + "' GROUP BY rrid;";
    return text;
}

int verifiedStatus (int waiting)
{
    switch (waiting)
    {
        case kIssuedWaiting:
        case kPartlyPaidWaiting:
        case kPaidWaiting:
            return waiting - 1;
        default:
            return 0;
    }
}

std::vector<Waiting> waitingInvoices (SQLtoXml& db)
{
    std::vector<Waiting> found;
    const auto rows = db.sqlFetch (submissionQuery());
    if (rows == nullptr)
        return found;
    if (auto* data = rows->getChildByName ("DATA"))
        for (auto* row : data->getChildIterator())
            found.push_back ({ row->getIntAttribute ("rrid"), row->getStringAttribute ("rozn"), row->getStringAttribute ("fuid"),
                               row->getStringAttribute ("mesuuid"), row->getIntAttribute ("rstatus") });
    return found;
}

Sender& getSender()
{
    static ProgramSender program;
    return registered != nullptr ? *registered : program;
}

void setSender (Sender* sender) { registered = sender; }

Outcome resendWaiting (bool companyVatRegistered, Notices& notices)
{
    if (! companyVatRegistered)
    {
        notices.information (TRANS ("Message"), TRANS ("firma ni ddv zavezanec ne posilja furs"));
        return Outcome::notVatRegistered;
    }
    SQLtoXml db;
    Invoice::addTables (db);
    std::set<int> handled;
    // Read afresh before each invoice: a box may have stood open while another workstation sent.
    for (auto next = nextWaiting (db, handled); next.has_value(); next = nextWaiting (db, handled))
    {
        handled.insert (next->racunId);
        notices.information (TRANS ("Message"), TRANS ("trying to resend ") + next->label + ".");
        resendOne (*next, db, notices);
    }
    if (handled.empty())
    {
        std::cout << "ni nepotrjenih!" << std::endl;
        notices.information (TRANS ("Message"), TRANS ("No non-fiscalised invoicess!"));
        return Outcome::noneWaiting;
    }
    return Outcome::ran;
}
} // namespace vindoro::FiscalResend
