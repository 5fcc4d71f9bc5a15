#pragma once
// Who sends a waiting invoice: one workstation at a time. The claim is the invoice's newest fiscal
// row and its journal row: while that message is "NI ok" and its sending_until lies ahead, the
// workstation that journaled it is sending it, and every other one waits for the answer it
// stores. A workstation killed mid-send leaves a claim that ends at sending_until; the next
// re-send then copies that newest row and goes out once. The decision is a pure step on stored
// facts; the claim itself is taken inside the transaction that writes the new message.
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
    juce::int64 sendingUntil = 0;     // that message's claim end, seconds since 1970 (UTC); 0 none
};

enum class ClaimVerdict
{
    send,               // waiting, and nobody is sending it: this workstation may claim it
    verifiedElsewhere,  // its newest row holds an EOR
    sendingElsewhere,   // another workstation's claim stands
    notWaiting          // neither verified nor waiting (another status, or no message to send)
};

/** Statuses of an issued, partly paid and paid invoice that waits for verification. */
bool isWaitingStatus (int status);

/** What this workstation may do with the invoice at `now` (seconds since 1970, UTC). */
ClaimVerdict decideClaim (const InvoiceSending& stored, juce::int64 now);

/** The stored facts of invoice `racunId`, as a claim is decided from them. */
InvoiceSending readSending (SqlitetoXml& db, int racunId);

/** Longer than the exchange may take beyond its time limit: signing, storing the answer, and
    the clocks of two workstations a little apart. */
constexpr int kClaimMarginSeconds = 30;

/** When a claim taken at `now` by a workstation whose exchange may last `timeoutMs` ends. */
juce::int64 claimEnd (juce::int64 now, int timeoutMs);

/** Seconds since 1970 now, UTC. */
juce::int64 secondsNow();

/** The invoice was claimed, verified or changed between the look and the claim: nothing was
    written, and the caller decides again from what is stored now. */
class ClaimTaken : public myexceptions::FursException
{
public:
    ClaimTaken();
};
} // namespace vindoro::fiscal
