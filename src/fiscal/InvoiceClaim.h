#pragma once
// Who sends a waiting invoice: one workstation at a time. The claim is the invoice's newest fiscal
// row and its journal row: while that message is "NI ok" (and was journaled by a workstation that
// claims), the workstation that journaled it is sending it, and every other one waits for the
// answer it stores. How long a claim lasts is its claimant's: its row keeps the exchange limit of
// the workstation that journaled it, whatever limit the watcher has, and the name of that
// workstation's computer. Only one clock judges a claim: the watcher's own. A watcher takes a
// claim as abandoned (its workstation killed mid-send) once it has seen that very claim stand
// unchanged for its claimant's limit and a margin, measured by its own monotonic clock; the time
// the claimant wrote with its wall clock is never read against another workstation's. A length
// the row does not say within the bounds of an exchange (a row journaled before lengths were
// kept, a value no workstation can have written) is read as the longest an exchange may take:
// never as "for ever", never as "at once". The decision is a pure step on stored facts and the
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
    /** How long that message's exchange may take by its claimant's own limit, in milliseconds,
        within kLeastExchangeMs and kMostExchangeMs: the longest when its row does not say it
        within them. */
    int sendingMs = 0;
    juce::String sendingHost;         // the computer of the workstation that claimed it; empty when not kept
};

/** This computer's name as a claim taken here keeps it (InvoiceSending::sendingHost): as much of
    it as tells the office's computers apart. */
juce::String claimantName();

/** Whether the newest message is a claim under way: "NI ok", journaled by a workstation that
    claims (a message journaled before claims were kept holds nothing). */
bool isClaimed (const InvoiceSending& stored);

/** Longer than the exchange may take beyond its time limit: signing, storing the answer. */
constexpr int kClaimMarginMs = 15000;

/** The least and the most a workstation's exchange with the service may be given, in
    milliseconds (furs_timeout_ms, furs_connecttimeout_ms). The service answers within seconds;
    a limit of minutes more only holds the invoice from every other workstation as long, and one
    shorter than a connection's handshake ends every exchange before it could answer. */
constexpr int kLeastExchangeMs = 250;
constexpr int kMostExchangeMs = 180000;

/** A workstation's exchange limit from its setting's text: `fallback` when the setting is not a
    positive whole number of milliseconds; else within kLeastExchangeMs and kMostExchangeMs. */
int exchangeLimitFromSetting (const juce::String& text, int fallback);

/** How long a claim's exchange may take, from the claimant's limit as its journal row keeps it
    (its text): within the bounds it is that; anything else (missing, not a whole number, 0, 1 ms,
    negative, beyond the bounds, the largest numbers a column holds) is the longest an exchange
    may take. */
int claimLengthFromRow (const juce::String& stored);

/** One watcher's view of a claim: the claim it has seen (its row and message) and since when by
    this process's monotonic clock. A new claim starts the watch again. */
class ClaimWatch
{
public:
    /** Whether the claim in `stored` has stood unchanged, as this watcher saw it, for its
        claimant's exchange limit and the margin at `nowMs` (milliseconds of monotonicMs); false
        for no claim. */
    bool abandoned (const InvoiceSending& stored, juce::int64 nowMs);
    /** The message whose claim this watcher found abandoned; empty for none. */
    const juce::String& abandonedMessage() const { return given; }
    /** When, in milliseconds of monotonicMs, this watcher takes the claim it watches as
        abandoned; 0 while it watches none. */
    juce::int64 givesUpAtMs() const { return message.isNotEmpty() ? since + standsForMs : 0; }

private:
    juce::int64 standsForMs = 0;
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
