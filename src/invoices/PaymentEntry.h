#pragma once
// What the payment dialog computes and books for one issued document: the amount still to pay,
// the change to give back, a typed amount turned to the document's direction, and Save as one
// booking (a change of the amount paid before, the new payment, or only the payment notes and
// date) in one transaction, so either all of it is stored or none. The recording itself is
// RacunPlacaj's; nothing here opens a box, the dialog shows what comes back.
#include "invoices/RacunRecord.h"

class PaymentEntry
{
public:
    /** total − paid (− the VAT when it is deducted at payment), 0 when that runs against the
        kind's direction (an overpaid invoice owes nothing, a corrective document is never owed). */
    static vindoro::Amount stillToPay (int tip, vindoro::Amount total, vindoro::Amount paid, vindoro::Amount vat, bool deductVat);
    /** What is given back when `paidNow` is more than `due`: negative for kinds 0 and 10, positive
        for the others, else 0; paidNow + change is never more than is due. */
    static vindoro::Amount change (int tip, vindoro::Amount paidNow, vindoro::Amount due);
    /** A typed amount with the kind's sign (positive for kinds 0 and 10, negative for the others). */
    static vindoro::Amount towardsDirection (int tip, vindoro::Amount typed);

    struct Request
    {
        RacunRecord record;            // as loaded with its stamps, with the dialog's date, notes and paid amount
        bool loaded = false;           // the stored row was read when the dialog opened
        vindoro::Amount paidBefore;    // the paid amount as loaded
        vindoro::Amount paidNow;       // the new payment (the typed amount plus the change)
        juce::String storedDate;       // the payment date as stored when loaded
        juce::String shownDate;        // the date the dialog showed for it
        juce::String loadedNotes;
    };
    struct Outcome
    {
        bool ok = false;
        juce::String error;              // translated; empty when ok
        juce::StringArray confirmations; // translated, to show after the commit
        bool wrote = false;              // anything was stored
        bool changedMeanwhile = false;   // refused: the document was written since the dialog loaded it
    };

    /** Books the dialog's Save; on any refusal or failure nothing of it stays. The amounts were
        measured against the document as the dialog loaded it, so a document whose header, lines
        or payments were written since (its stamps) is refused. A Save that would leave less paid
        than the linked bank entries paid is refused too: that payment moves with its entry, in the
        transaction editor. */
    static Outcome save (const Request& request);

    static constexpr const char* kPaidChangeFailed = "ERROR pri spremembi placane vrednosti";
};
