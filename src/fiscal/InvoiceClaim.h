#pragma once
// Who sends a waiting invoice: one workstation at a time. The claim is the invoice's newest fiscal
// row and its journal row: while that message is "NI ok" (and was journaled by a workstation that
// claims), the workstation that journaled it is sending it, and every other one waits for the
// answer it stores. How long a claim lasts is its claimant's: its row keeps the exchange limit of
// the workstation that journaled it, whatever limit the watcher has. Only one clock judges a
// claim: the watcher's own. A watcher takes a claim as abandoned (its workstation killed
// mid-send) once it has seen that very claim stand unchanged for its claimant's limit and a
// margin, measured by its own monotonic clock; the time the claimant wrote with its wall clock is
// never read against another workstation's. The decision is a pure step on stored facts and the
// watch; the claim itself is taken inside the transaction that writes the new message.
#include "fiscal/FiscalExceptions.h"

#include <juce_core/juce_core.h>

class SqlitetoXml;

namespace vindoro::fiscal
{
/** The stored facts a claim is decided from. */
struct InvoiceSending
{
    int status = 0;                   // racun.status
    int newestRow = 0;                // the newest fuinvoice row that has a journal row; 0 none
    juce::String messageId;           // that row's message
    juce::String eor;                 // that row's EOR, empty for none
    juce::String note;                // that message's fumessage.opomba
    juce::int64 sendingUntil = 0;     // that message's claim end by its claimant's clock; 0 none
    /** How long that message's exchange may take by its claimant's own limit, in milliseconds;
        -1 when its row does not say. */
    juce::int64 sendingMs = -1;
};

/** Whether the newest message is a claim under way: "NI ok", journaled by a workstation that
    claims (a message journaled before claims were kept holds nothing). */
bool isClaimed (const InvoiceSending& stored);

/** Longer than the exchange may take beyond its time limit: signing, storing the answer. */
constexpr int kClaimMarginMs = 15000;

/** One watcher's view of a claim: the claim it has seen (its row and message) and since when by
    this process's monotonic clock. A new claim starts the watch again. */
class ClaimWatch
{
public:
    /** Whether the claim in `stored` has stood unchanged, as this watcher saw it, for its
        claimant's exchange limit and the margin at `nowMs` (milliseconds of monotonicMs); false
        for no claim, and for a claim whose row does not say how long its exchange may take. */
    bool abandoned (const InvoiceSending& stored, juce::int64 nowMs);
    /** The message whose claim this watcher found abandoned; empty for none. */
    const juce::String& abandonedMessage() const { return given; }

private:
    juce::int64 standsForMs = -1;
    int row = 0;
    juce::String message;
    juce::int64 since = 0;
    juce::String given;
};

/** This process's monotonic clock in milliseconds: never set, never moved by another machine. */
juce::int64 monotonicMs();

enum class ClaimVerdict
{
    send,               // waiting, and nobody is sending it: this workstation may claim it
    verifiedElsewhere,  // its newest row holds an EOR
    sendingElsewhere,   // another workstation's claim stands
    notWaiting          // neither verified nor waiting (another status, or no message to send)
};

/** Statuses of an issued, partly paid and paid invoice that waits for verification. */
bool isWaitingStatus (int status);

/** What this workstation may do with the invoice: a claim stands unless its watcher found it
    abandoned. */
ClaimVerdict decideClaim (const InvoiceSending& stored, bool claimAbandoned);

/** The stored facts of invoice `racunId`, as a claim is decided from them. */
InvoiceSending readSending (SqlitetoXml& db, int racunId);

/** Longer than the exchange may take beyond its time limit, in seconds. */
constexpr int kClaimMarginSeconds = 30;

/** When a claim taken at `now` by a workstation whose exchange may last `timeoutMs` ends, by the
    claimant's own clock: kept with the claim, it marks a message journaled by a workstation that
    claims, and is never compared with another workstation's clock. */
juce::int64 claimEnd (juce::int64 now, int timeoutMs);

/** Seconds since 1970 now, UTC, as this workstation's clock tells it. */
juce::int64 secondsNow();

/** How far this workstation's clock stands from the true time, in seconds (a workstation whose
    clock is wrong; 0 unless set). */
void setClockSkew (int seconds);

/** The invoice was claimed, verified or changed between the look and the claim: nothing was
    written, and the caller decides again from what is stored now. */
class ClaimTaken : public myexceptions::FursException
{
public:
    ClaimTaken();
};
} // namespace vindoro::fiscal
