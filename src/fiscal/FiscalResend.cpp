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
        Invoice message (invoice.messageUuid, invoice.fuinvoiceId, &db, invoice.abandonedClaim);
        message.sendMessage (std::move (onVerified));
        return message.getEOR();
    }

    juce::String takeKeptReply (const Waiting& invoice, SQLtoXml& db, std::function<bool()> onVerified) override
    {
        // Most invoices have no reply kept: no message object is made for them.
        auto* settings = getUserSettings();
        const auto folder = settings != nullptr ? settings->getValue ("xml_reply_dir").trim() : juce::String();
        if (invoice.messageUuid.isEmpty() || invoice.messageUuid.containsAnyOf ("/\\") || ! juce::File::isAbsolutePath (folder)
            || ! juce::File (folder).getChildFile (invoice.messageUuid + "_reply.xml").existsAsFile())
            return {};
        Invoice_base kept (&db);
        return kept.storeKeptReply ((int) invoice.fuinvoiceId.getLargeIntValue(), onVerified) ? kept.getEOR() : juce::String();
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

/** How the EOR is obtained: sent, or taken from a kept reply; the hook runs in the transaction
    that stores it. An empty EOR: none obtained, nothing written. */
using Obtain = std::function<juce::String (const Waiting&, SQLtoXml&, std::function<bool()>)>;

/** Obtains the EOR of the invoice this workstation may claim and tells its success or failure;
    false when another workstation took it first (nothing sent), or when nothing was obtained. */
bool obtainEor (const Waiting& invoice, SQLtoXml& db, Notices& notices, const Obtain& obtain)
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
        const auto eor = obtain (invoice, db, onVerified);
        if (eor.isEmpty())
            return false;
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
    waits for another one's exchange, or tells what another one got. False when the person
    cancelled the wait. */
bool resendOne (const Waiting& listed, SQLtoXml& db, Notices& notices)
{
    // Another workstation's claim is judged by this workstation's own monotonic clock alone.
    fiscal::ClaimWatch watch (exchangeLimitMs());
    auto look = [&db, &listed, &watch] (fiscal::InvoiceSending& stored) {
        stored = fiscal::readSending (db, listed.racunId);
        return fiscal::decideClaim (stored, watch.abandoned (stored, fiscal::monotonicMs()));
    };
    const Obtain send = [] (const Waiting& w, SQLtoXml& d, std::function<bool()> hook) { return getSender().send (w, d, std::move (hook)); };
    const Obtain kept = [] (const Waiting& w, SQLtoXml& d, std::function<bool()> hook) {
        return getSender().takeKeptReply (w, d, std::move (hook));
    };
    bool keptLookedAt = false;
    for (int attempt = 0; attempt < kMostClaims;)
    {
        fiscal::InvoiceSending stored;
        const auto verdict = look (stored);
        // The service may have answered a message whose answer was never stored: its EOR is the
        // invoice's, and asking again would register the invoice twice.
        if (! keptLookedAt && (verdict == fiscal::ClaimVerdict::send || verdict == fiscal::ClaimVerdict::sendingElsewhere))
        {
            keptLookedAt = true;
            auto current = listed;
            current.fuinvoiceId = juce::String (stored.newestRow);
            current.messageUuid = stored.messageId;
            current.status = stored.status;
            if (obtainEor (current, db, notices, kept))
                return true;
        }
        switch (verdict)
        {
            case fiscal::ClaimVerdict::verifiedElsewhere:
                log (listed.label + ": poslano z druge delovne postaje, EOR=" + stored.eor);
                notices.information (TRANS ("Message"), filledIn (TRANS ("SignRacun_poslano_drugje"), { listed.label, stored.eor }));
                return true;
            case fiscal::ClaimVerdict::notWaiting:
                log (listed.label + ": ne caka vec, status " + juce::String (stored.status));
                notices.information (TRANS ("Message"), filledIn (TRANS ("SignRacun_ne_caka"), { listed.label }));
                return true;
            case fiscal::ClaimVerdict::sendingElsewhere:
            {
                log (listed.label + ": posilja ga druga delovna postaja, cakam");
                auto stillSending = [&look] {
                    fiscal::InvoiceSending now;
                    return look (now) == fiscal::ClaimVerdict::sendingElsewhere;
                };
                if (! notices.waitWhileSentElsewhere (listed.label, stillSending))
                {
                    log (listed.label + ": cakanje preklicano");
                    notices.warning (TRANS ("Error"), filledIn (TRANS ("SignRacun_cakanje_preklicano"), { listed.label }));
                    return false;
                }
                continue;
            }
            case fiscal::ClaimVerdict::send:
                break;
        }
        ++attempt;
        auto current = listed;
        current.fuinvoiceId = juce::String (stored.newestRow);
        current.messageUuid = stored.messageId;
        current.status = stored.status;
        current.abandonedClaim = fiscal::isClaimed (stored) ? watch.abandonedMessage() : juce::String();
        if (obtainEor (current, db, notices, send))
            return true;
    }
    notices.warning (TRANS ("Error"), filledIn (TRANS ("SignRacun_posilja_drugje"), { listed.label }));
    return true;
}
} // namespace

juce::String Sender::takeKeptReply (const Waiting&, SQLtoXml&, std::function<bool()>) { return {}; }

bool Notices::waitWhileSentElsewhere (const juce::String&, const std::function<bool()>& stillSending)
{
    while (stillSending())
        juce::Thread::sleep (kLookAgainMs);
    return true;
}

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
                               row->getStringAttribute ("mesuuid"), row->getIntAttribute ("rstatus"), {} });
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
        if (! resendOne (*next, db, notices))
            break;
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
