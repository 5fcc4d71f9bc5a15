#pragma once
// Sending again every issued invoice still waiting for the tax authority's verification (status
// 41, 51 or 61): each from its newest fuinvoice row and that row's message, as a subsequent
// submission, by one workstation at a time. The list is read afresh before each invoice, and
// after its box the invoice's stored rows decide: verified meanwhile (its EOR is told as sent
// from another workstation), being sent by another workstation (its answer is awaited), or
// claimed here with the new message's rows in one committed transaction. The exchange, and the
// read of a reply kept but never stored, run outside any transaction, on a worker kept for them,
// while the run waits for it; the verified status (40, 50, 60) is written by the hook that
// sendMessage runs in its final transaction, so EOR, "OK" and status are kept together or not at
// all. A failed invoice keeps its waiting status and is offered again at the next run.
#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class SQLtoXml;

namespace vindoro::FiscalResend
{
/** The query of the waiting invoices: rrid, rozn, fuid, mesuuid, rstatus. */
const juce::String& submissionQuery();

/** 40, 50 or 60 for a waiting 41, 51 or 61; 0 for any other status. */
int verifiedStatus (int waiting);

/** One row of the submission query. */
struct Waiting
{
    int racunId = 0;
    juce::String label;
    juce::String fuinvoiceId;
    juce::String messageUuid;
    int status = 0;
    /** The message whose claim this workstation watched stand past its time: its row may be
        copied although it is still under way. Empty for none. */
    juce::String abandonedClaim;
};

/** The waiting invoices in the query's order. */
std::vector<Waiting> waitingInvoices (SQLtoXml& db);

/** What one sending obtained: the EOR, and why the reply it came in could not be kept (translated
    by parts, the file named), which the person is told beside it; empty when it was kept. */
struct Sent
{
    juce::String eor;
    juce::String replyNotKept;
};

/** Builds the subsequent submission of one waiting invoice and sends it once; returns the EOR.
    `onVerified` runs inside the exchange's final transaction. Throws when anything fails;
    vindoro::fiscal::ClaimTaken when another workstation took the invoice first (nothing sent). */
class Sender
{
public:
    virtual ~Sender() = default;
    virtual Sent send (const Waiting& invoice, SQLtoXml& db, std::function<bool()> onVerified) = 0;
    /** Before anything is sent: the EOR of a reply the invoice's newest message got but never
        stored, stored with `onVerified` in its transaction; empty when there is none (nothing
        written). Throws when storing it failed. This one finds none. */
    virtual juce::String takeKeptReply (const Waiting& invoice, SQLtoXml& db, std::function<bool()> onVerified);
};

/** The registered sender, else the program's (the fiscal layer's subsequent submission). */
Sender& getSender();
/** Registers the sender (not owned); nullptr brings back the program's. Main thread only. */
void setSender (Sender* sender);

/** Another workstation's claim on an invoice as its wait tells it: the computer that sends it
    (empty when its journal row does not say) and when, by this workstation's own clock, this
    workstation takes the claim as abandoned at the latest, should its answer not come. */
struct HeldElsewhere
{
    juce::String workstation;
    juce::Time givenUpAt;
    /** The claim was taken from this very computer (by the program here before it was started
        again): its wait names it as this workstation's own, not another's. */
    bool thisComputer = false;
};

/** What the user is told while the run goes on; texts arrive translated. */
class Notices
{
public:
    virtual ~Notices() = default;
    virtual void information (const juce::String& title, const juce::String& text) = 0;
    virtual void warning (const juce::String& title, const juce::String& text) = 0;
    /** Waits while another workstation sends the invoice `label`, held as `heldNow` says:
        `stillSending` reads the stored rows, answers whether it still does and fills in who
        holds the invoice now and until when it is waited for (what it was, while nothing new
        was read). False when the person cancelled
        the wait. This one waits on the calling thread; a window runs it on a worker behind a
        progress window. */
    virtual bool waitWhileSentElsewhere (const juce::String& label, const HeldElsewhere& heldNow,
                                         const std::function<bool (HeldElsewhere&)>& stillSending);
    /** Waits while this workstation's own exchange of the invoice `label` runs on its worker:
        `endsWithin` waits up to the given milliseconds for its end and answers whether it has
        ended. False when the person stopped waiting: the exchange goes on by itself, and its
        answer, if it comes, is stored as it would have been. This one waits on the calling
        thread; a window waits behind a progress window. */
    virtual bool waitWhileSentHere (const juce::String& label, const std::function<bool (int)>& endsWithin);
    /** Waits while a reply the invoice `label`'s newest message got but never stored is read on
        its worker, before this workstation would send the invoice: `endsWithin` as above. False
        when the person stopped waiting: the read goes on by itself and stores the EOR it finds.
        This one waits on the calling thread; a window waits behind a progress window. */
    virtual bool waitWhileKeptReplyRead (const juce::String& label, const std::function<bool (int)>& endsWithin);
    /** Waits while the exchange of the invoice `label` that this workstation began in an earlier
        run, whose wait the person stopped, still goes on: `endsWithin` as above. False when the
        person stopped waiting again. This one waits on the calling thread; a window waits behind
        a progress window that says the sending is this workstation's own. */
    virtual bool waitWhileOwnSendingGoesOn (const juce::String& label, const std::function<bool (int)>& endsWithin);
};

enum class Outcome
{
    notVatRegistered, // nothing is sent for a company outside the VAT system
    noneWaiting,
    ran
};

/** The whole run: each waiting invoice announced, then sent here or told as another
    workstation's, and its success or failure told. A wait the person cancels ends the run; an
    exchange or read of this workstation's whose wait was cancelled is waited for again, and told,
    when a later run comes to its invoice. */
Outcome resendWaiting (bool companyVatRegistered, Notices& notices);

/** Waits until every exchange whose wait the person stopped has ended (each ends within its own
    limit and stores what it got), and ends the workers kept for them: before the fiscal
    libraries are shut down. */
void finishExchanges();
} // namespace vindoro::FiscalResend
