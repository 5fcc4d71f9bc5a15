#include "fiscal/FiscalResend.h"

#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/SQLtoXml.h"
#include "fiscal/Invoice.h"

#include <iostream>

namespace vindoro::FiscalResend
{
namespace
{
constexpr int kIssuedWaiting = 41, kPartlyPaidWaiting = 51, kPaidWaiting = 61;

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
    const auto waiting = waitingInvoices (db);
    if (waiting.empty())
    {
        std::cout << "ni nepotrjenih!" << std::endl;
        notices.information (TRANS ("Message"), TRANS ("No non-fiscalised invoicess!"));
        return Outcome::noneWaiting;
    }

    for (const auto& invoice : waiting)
    {
        notices.information (TRANS ("Message"), TRANS ("trying to resend ") + invoice.label + ".");
        bool statusFailed = false;
        // The status changes in the exchange's own final transaction, with the EOR and the "OK",
        // from the one stored then: a payment recorded during the exchange (41 to 51 or 61) stays.
        auto onVerified = [&db, &invoice, &statusFailed]
        {
            if (invoice.racunId < 1)
                return true;
            // Each waiting state's verified one is the state below it (verifiedStatus).
            const auto waiting = juce::String (kIssuedWaiting) + "," + juce::String (kPartlyPaidWaiting) + ","
                                 + juce::String (kPaidWaiting);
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
    }
    return Outcome::ran;
}
} // namespace vindoro::FiscalResend
