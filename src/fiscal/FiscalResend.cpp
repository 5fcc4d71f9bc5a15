#include "fiscal/FiscalResend.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "core/MyExceptions.h"
#include "db/SQLtoXml.h"
#include "fiscal/Invoice.h"
#include "fiscal/InvoiceClaim.h"

#include <atomic>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <pthread.h>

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

/** Whether anything has the name `file`: a reply kept there that may not be read (a pipe, a link)
    stops the re-send as one that may. */
bool isAnythingAt (const juce::File& file) { return file.exists() || file.isSymbolicLink(); }

class ProgramSender : public Sender
{
public:
    Sent send (const Waiting& invoice, SQLtoXml& db, std::function<bool()> onVerified) override
    {
        Invoice message (invoice.messageUuid, invoice.fuinvoiceId, &db, invoice.abandonedClaim);
        message.sendMessage (std::move (onVerified));
        return { message.getEOR(), message.getReplyNotKept() };
    }

    juce::String takeKeptReply (const Waiting& invoice, SQLtoXml& db, std::function<bool()> onVerified) override
    {
        // Most invoices have no reply kept: no message object is made for them.
        auto* settings = getUserSettings();
        const auto folder = settings != nullptr ? settings->getValue ("xml_reply_dir").trim() : juce::String();
        if (invoice.messageUuid.isEmpty() || invoice.messageUuid.containsAnyOf ("/\\") || ! juce::File::isAbsolutePath (folder)
            || ! isAnythingAt (juce::File (folder).getChildFile (invoice.messageUuid + "_reply.xml")))
        {
            // No reply kept: unless the service answered the message and the reply could not be.
            Invoice_base::refuseWhenAnsweredNotKept (db, (int) invoice.fuinvoiceId.getLargeIntValue());
            return {};
        }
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

/** The hook that writes the verified status of `invoice` in the transaction storing its EOR;
    `statusFailed` tells afterwards that it could not. */
std::function<bool()> verifiedStatusHook (SQLtoXml& db, const Waiting& invoice, bool& statusFailed)
{
    // The status changes in the exchange's own final transaction, with the EOR and the "OK",
    // from the one stored then: a payment recorded during the exchange (41 to 51 or 61) stays.
    return [&db, &invoice, &statusFailed]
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
}

/** One exchange of this workstation, or the read of a reply it kept, with its own query object,
    done on one of the exchange workers: the run waits for it, but a wait the person stopped leaves
    it to end by itself, the answer stored as it would have been. The thread that runs the
    re-send (the message thread, in the invoice list) never reads the network or the disk for it. */
class OwnExchange
{
public:
    /** `how` obtains the EOR; with none, this workstation's own exchange sends the invoice. */
    OwnExchange (const Waiting& toSend, Obtain how) : invoice (toSend), obtain (std::move (how)) {}

    /** Done on a worker, once; `ended` follows. */
    void work()
    {
        {
            SQLtoXml db;
            Invoice::addTables (db);
            try
            {
                auto onVerified = verifiedStatusHook (db, invoice, statusFailed);
                if (obtain)
                    eor = obtain (invoice, db, std::move (onVerified));
                else
                {
                    auto sent = getSender().send (invoice, db, std::move (onVerified));
                    eor = sent.eor;
                    replyNotKept = sent.replyNotKept;
                }
            }
            catch (...)
            {
                failure = std::current_exception();
            }
        }
        if (! waitedFor)
            log (invoice.label + ": izmenjava, ki je nihce ne caka vec, je koncana"
                 + (eor.isNotEmpty() ? juce::String (", EOR=" + eor) : juce::String (", brez EOR")));
    }

    /** Told once its query object has gone, and with it what that did to the shared connection,
        and once its worker is free for the next job. */
    void ended() { done.signal(); }

    /** Waits up to `ms` (-1: for good) for its work to end, asleep until it does: whether it
        has. A wait that woke every few milliseconds to look took the processor from the exchange
        it waited for. */
    bool endsWithin (int ms) const { return done.wait (ms); }

    /** Whether it reads a kept reply rather than sending the invoice. */
    bool readsKeptReply() const { return (bool) obtain; }

    /** Ended with an EOR or a failure to tell; false while it runs or when nothing was obtained. */
    bool obtainedAnything() const { return endsWithin (0) && (eor.isNotEmpty() || failure != nullptr); }

    const Waiting invoice;
    const Obtain obtain;
    juce::String eor;
    /** Why the reply that gave the EOR could not be kept; empty when it was. */
    juce::String replyNotKept;
    bool statusFailed = false;
    std::exception_ptr failure;
    std::atomic<bool> waitedFor { true };

private:
    juce::WaitableEvent done { true };
};

/** This workstation's exchanges and reads whose wait the person stopped, by invoice, until a run
    that comes to the invoice has waited for them again and told what they came to: the thread
    that runs the re-send alone uses it, and a process forked from
    this one has none of them (their workers are not its own). */
std::map<int, std::shared_ptr<OwnExchange>>& leftToThemselves()
{
    static std::map<int, std::shared_ptr<OwnExchange>> left;
    return left;
}

/** The threads the exchanges and reads are done on, kept for the next once their own has ended:
    a thread made for each and ended after it cost, in a build that checks memory, as much as a
    short exchange (each new thread's stacks and caches are thousands of new pages), and there are
    two for every invoice. An idle worker takes the next job; another is made only while every
    one is busy, as when a job whose wait the person stopped goes on. */
class ExchangeWorkers
{
public:
    ExchangeWorkers()
    {
        // A process forked from this one has the workers' objects but none of their threads: it
        // makes workers of its own. No worker holds the lock while the process forks.
        current = this;
        pthread_atfork ([] { if (current != nullptr) current->lock.lock(); },
                        [] { if (current != nullptr) current->lock.unlock(); },
                        [] { if (current != nullptr) current->forgetTheForkedWorkers(); });
    }
    ~ExchangeWorkers()
    {
        finish();
        current = nullptr;
    }

    /** Starts `job` on an idle worker, or on a new one when none is idle. */
    void start (std::shared_ptr<OwnExchange> job)
    {
        const std::lock_guard<std::mutex> held (lock);
        for (auto& worker : workers)
            if (worker->job == nullptr)
            {
                worker->job = std::move (job);
                worker->notify();
                return;
            }
        workers.push_back (std::make_unique<Worker> (*this));
        workers.back()->job = std::move (job);
        workers.back()->startThread();
    }

    /** Waits for every job to end and ends every worker. */
    void finish()
    {
        std::vector<std::unique_ptr<Worker>> ending;
        {
            const std::lock_guard<std::mutex> held (lock);
            ending.swap (workers);
        }
        // Each ends once its job has: it looks whether it should exit only between jobs.
        ending.clear();
    }

private:
    /** In the forked copy, with the lock its forking thread took before the fork. */
    void forgetTheForkedWorkers()
    {
        for (auto& worker : workers)
            [[maybe_unused]] auto* withoutItsThread = worker.release();
        workers.clear();
        leftToThemselves().clear();
        lock.unlock();
    }

    static inline ExchangeWorkers* current = nullptr;

    class Worker : public juce::Thread
    {
    public:
        explicit Worker (ExchangeWorkers& pool) : juce::Thread ("FiscalResend exchange"), workers (pool) {}
        ~Worker() override { stopThread (-1); }

        void run() override
        {
            while (! threadShouldExit())
            {
                std::shared_ptr<OwnExchange> next;
                {
                    const std::lock_guard<std::mutex> held (workers.lock);
                    next = job;
                }
                if (next == nullptr)
                {
                    wait (-1);
                    continue;
                }
                next->work();
                {
                    const std::lock_guard<std::mutex> held (workers.lock);
                    job.reset();
                }
                next->ended();
            }
        }

        /** The job it does; empty while it is idle. Guarded by the pool's lock. */
        std::shared_ptr<OwnExchange> job;

    private:
        ExchangeWorkers& workers;
    };

    std::mutex lock;
    std::vector<std::unique_ptr<Worker>> workers;
};

ExchangeWorkers& exchangeWorkers()
{
    static ExchangeWorkers workers;
    return workers;
}

/** Starts `job` on a worker and hands it back for the run to wait on. */
std::shared_ptr<OwnExchange> started (std::shared_ptr<OwnExchange> job)
{
    exchangeWorkers().start (job);
    return job;
}

/** What obtaining an EOR came to. */
enum class Obtained
{
    told,          // the EOR, or the failure, was told
    none,          // nothing obtained (no kept reply, or another workstation took the invoice first)
    waitCancelled  // the person stopped waiting for this workstation's own exchange or read
};

/** Tells what an ended exchange or read obtained: its EOR, or its failure. */
Obtained tell (const OwnExchange& ended, Notices& notices)
{
    const auto& invoice = ended.invoice;
    try
    {
        if (ended.failure != nullptr)
            std::rethrow_exception (ended.failure);
        if (ended.eor.isEmpty())
            return Obtained::none;
        log ("EOR=" + ended.eor);
        notices.information (TRANS ("Message"), TRANS ("Fiscalisation successful:") + " EOR = " + ended.eor + ".");
        if (ended.replyNotKept.isNotEmpty())
        {
            log (invoice.label + ": " + ended.replyNotKept);
            notices.warning (TRANS ("Error"), myexceptions::myException::translateMessage (ended.replyNotKept).trim());
        }
    }
    catch (const fiscal::ClaimTaken&)
    {
        log (invoice.label + ": another workstation took it first");
        return Obtained::none;
    }
    catch (const std::exception& e)
    {
        // Any failure of one invoice, whatever its kind, is shown and the next invoice goes on.
        const juce::String text (e.what());
        log (text);
        if (ended.statusFailed)
            notices.warning (TRANS ("Error"), invoice.label + ": " + TRANS ("SignRacun_status_ni_zapisan"));
        else
            notices.warning (TRANS ("Error"), myexceptions::myException::translateMessage (text).trim());
    }
    return Obtained::told;
}

/** The reply `invoice`'s newest message got but never stored, read and stored on a worker. */
std::shared_ptr<OwnExchange> startKeptReplyRead (const Waiting& invoice)
{
    return started (std::make_shared<OwnExchange> (invoice, [] (const Waiting& w, SQLtoXml& d, std::function<bool()> hook) {
        return getSender().takeKeptReply (w, d, std::move (hook));
    }));
}

/** Waits for this workstation's own exchange or read `job` while `notices` shows it (`again`: one
    an earlier run began and stopped waiting for), and tells what it obtained. A wait the person
    stops leaves it to its worker, kept for the next run that comes to its invoice. */
Obtained awaitOwn (const std::shared_ptr<OwnExchange>& job, Notices& notices, bool again)
{
    const auto& invoice = job->invoice;
    const bool keptReply = job->readsKeptReply();
    if (! job->endsWithin (0))
    {
        job->waitedFor = true;
        const auto endsWithin = [job] (int ms) { return job->endsWithin (ms); };
        const bool waited = keptReply ? notices.waitWhileKeptReplyRead (invoice.label, endsWithin)
                            : again   ? notices.waitWhileOwnSendingGoesOn (invoice.label, endsWithin)
                                      : notices.waitWhileSentHere (invoice.label, endsWithin);
        if (! waited)
        {
            log (invoice.label + (keptReply ? ": cakanje na branje shranjenega odgovora preklicano, branje tece naprej"
                                            : ": cakanje na odgovor preklicano, izmenjava tece naprej"));
            // Its worker does it to the end and stores what it gets; the next run that comes to
            // the invoice waits for it again instead of taking its claim for another workstation's.
            job->waitedFor = false;
            leftToThemselves()[invoice.racunId] = job;
            notices.warning (TRANS ("Error"), filledIn (keptReply ? TRANS ("SignRacun_branje_preklicano") : TRANS ("SignRacun_odgovor_pozneje"),
                                                        { invoice.label }));
            return Obtained::waitCancelled;
        }
    }
    job->endsWithin (-1);
    return tell (*job, notices);
}

/** This workstation's own exchange of `invoice` (or, with `keptReply`, the read of the reply it
    kept) on its worker while `notices` waits, and what it obtained told. */
Obtained obtainEor (const Waiting& invoice, Notices& notices, bool keptReply)
{
    return awaitOwn (keptReply ? startKeptReplyRead (invoice) : started (std::make_shared<OwnExchange> (invoice, Obtain())), notices, false);
}

/** Who holds the invoice whose claim `watch` watches, as `stored` says, for its wait. */
HeldElsewhere heldElsewhere (const fiscal::InvoiceSending& stored, const fiscal::ClaimWatch& watch)
{
    // The watcher's own clocks alone: its monotonic end of the claim, told by its wall clock.
    const auto leftMs = juce::jmax ((juce::int64) 0, watch.givesUpAtMs() - fiscal::monotonicMs());
    return { stored.sendingHost, juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (leftMs),
             stored.sendingHost.isNotEmpty() && stored.sendingHost == fiscal::claimantName() };
}

/** One invoice after its box: what is stored now decides whether this workstation sends it,
    waits for another one's exchange, or tells what another one got. False when the person
    cancelled the wait. */
bool resendOne (const Waiting& listed, SQLtoXml& db, Notices& notices)
{
    // Another workstation's claim is judged by its claimant's own limit, as its row keeps it, and
    // this workstation's own monotonic clock alone.
    fiscal::ClaimWatch watch;
    auto look = [&db, &listed, &watch] (fiscal::InvoiceSending& stored) {
        stored = fiscal::readSending (db, listed.racunId);
        return fiscal::decideClaim (stored, watch.abandoned (stored, fiscal::monotonicMs()));
    };
    /** The invoice as stored now, to be sent or its kept reply read. */
    auto asStored = [&listed] (const fiscal::InvoiceSending& stored) {
        auto current = listed;
        current.fuinvoiceId = juce::String (stored.newestRow);
        current.messageUuid = stored.messageId;
        current.status = stored.status;
        return current;
    };
    // An exchange or read of this workstation's that an earlier run stopped waiting for holds
    // the invoice here: waited for, and told, before anything else is decided.
    if (auto left = leftToThemselves().extract (listed.racunId); ! left.empty())
        if (const auto obtained = awaitOwn (left.mapped(), notices, true); obtained != Obtained::none)
            return obtained == Obtained::told;
    bool keptLookedAt = false;
    for (int attempt = 0; attempt < kMostClaims;)
    {
        fiscal::InvoiceSending stored;
        const auto verdict = look (stored);
        // The service may have answered a message whose answer was never stored: its EOR is the
        // invoice's, and asking again would register the invoice twice. Looked for before every
        // sending (a claim found abandoned may have kept its reply while this one waited), and
        // once during a wait, which it may spare.
        if (verdict == fiscal::ClaimVerdict::send)
        {
            keptLookedAt = true;
            if (const auto kept = obtainEor (asStored (stored), notices, true); kept != Obtained::none)
                return kept == Obtained::told;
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
                // The kept reply is read on its worker behind the wait for the other workstation,
                // which is what the person waits for; an EOR it finds ends the wait.
                std::shared_ptr<OwnExchange> keptRead;
                if (! keptLookedAt)
                    keptRead = startKeptReplyRead (asStored (stored));
                keptLookedAt = true;
                // Who holds the invoice and until when, as last read: a look that reads nothing
                // new (the kept reply still being read) tells the same.
                auto lastHeld = heldElsewhere (stored, watch);
                auto stillSending = [&look, &keptRead, &watch, &lastHeld] (HeldElsewhere& held) {
                    held = lastHeld;
                    if (keptRead != nullptr)
                    {
                        if (! keptRead->endsWithin (kLookAgainMs))
                            return true;
                        if (keptRead->obtainedAnything())
                            return false;
                    }
                    fiscal::InvoiceSending now;
                    const bool still = look (now) == fiscal::ClaimVerdict::sendingElsewhere;
                    if (still)
                        held = lastHeld = heldElsewhere (now, watch);
                    return still;
                };
                const bool waited = notices.waitWhileSentElsewhere (listed.label, lastHeld, stillSending);
                if (! waited)
                {
                    if (keptRead != nullptr && ! keptRead->endsWithin (0))
                    {
                        // Left to its worker, which stores what it finds, until a run comes to
                        // the invoice again.
                        keptRead->waitedFor = false;
                        leftToThemselves()[listed.racunId] = keptRead;
                    }
                    log (listed.label + ": cakanje preklicano");
                    notices.warning (TRANS ("Error"), filledIn (TRANS ("SignRacun_cakanje_preklicano"), { listed.label }));
                    return false;
                }
                // Read to its end before anything else is decided: a second read of the same
                // reply would only race it.
                if (keptRead != nullptr)
                    if (const auto obtained = awaitOwn (keptRead, notices, false); obtained != Obtained::none)
                        return obtained == Obtained::told;
                continue;
            }
            case fiscal::ClaimVerdict::send:
                break;
        }
        ++attempt;
        auto current = asStored (stored);
        current.abandonedClaim = fiscal::isClaimed (stored) ? watch.abandonedMessage() : juce::String();
        // The exchange itself, on its worker: the run waits for it as it waits for another's.
        if (const auto obtained = obtainEor (current, notices, false); obtained != Obtained::none)
            return obtained == Obtained::told;
    }
    notices.warning (TRANS ("Error"), filledIn (TRANS ("SignRacun_posilja_drugje"), { listed.label }));
    return true;
}
} // namespace

juce::String Sender::takeKeptReply (const Waiting&, SQLtoXml&, std::function<bool()>) { return {}; }

bool Notices::waitWhileSentElsewhere (const juce::String&, const HeldElsewhere&, const std::function<bool (HeldElsewhere&)>& stillSending)
{
    HeldElsewhere held;
    while (stillSending (held))
        juce::Thread::sleep (kLookAgainMs);
    return true;
}

bool Notices::waitWhileSentHere (const juce::String&, const std::function<bool (int)>& endsWithin)
{
    return endsWithin (-1);
}

bool Notices::waitWhileKeptReplyRead (const juce::String&, const std::function<bool (int)>& endsWithin)
{
    return endsWithin (-1);
}

bool Notices::waitWhileOwnSendingGoesOn (const juce::String&, const std::function<bool (int)>& endsWithin)
{
    return endsWithin (-1);
}

void finishExchanges()
{
    leftToThemselves().clear();
    exchangeWorkers().finish();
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
    // What a stopped wait left to its worker and ended with an EOR needs no telling: the invoice
    // it verified shows as verified and is no longer offered.
    std::erase_if (leftToThemselves(), [] (const auto& left) {
        return left.second->endsWithin (0) && left.second->eor.isNotEmpty() && left.second->failure == nullptr;
    });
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
