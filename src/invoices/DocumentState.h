#pragma once
// What a document window holds and may do, without the window: the document (its stamps are the
// stored header and lines as the window loaded them, which every booking must still find), how the window
// was opened, whether it edits or corrects, and what each button may do in that state. The window
// owns one, asks it before every action and shows its refusals, which are language keys.
#include "invoices/RacunRecord.h"

class SqlitetoXml;

class DocumentState
{
public:
    static constexpr int kStoredDocument = 14; // the window kind that shows a stored document as it is
    static constexpr int kNewStatus = 10;
    static constexpr int kIssuedStatus = 20;   // from here on a document is locked
    static constexpr int kCancelledStatus = 26; // cancelled (storno): paid sums may only be taken back
    static constexpr int kFinalStatus = 30;    // issued for good: only a correction or a cancellation takes it back
    static constexpr int kCounterKind = 2;     // the corrective document that cancels a verified invoice
    static constexpr int kEInvoicePayment = 6; // the payment method that sends an e-invoice
    static constexpr int kTransferNoteKind = 6;
    static constexpr int kClaimOperation = 33; // the journal operation of a claim or liability
    static constexpr const char* kLockedKey = "Racuna ni mogoce urejati";

    // What claimKind says of the window: decided on first need for a stored document.
    static constexpr int kClaimUndecided = 0, kNoClaim = 1, kClaim = 2;

    /** A window of kind `windowKind`: 14 shows a stored document, any other makes one of that kind. */
    explicit DocumentState (int windowKind);

    RacunRecord record;
    int windowKind = 0;
    bool editable = true;     // the fields, the item list and the item buttons take input
    bool correctMode = false; // an issued document is taken back and edited, to be issued again
    int izvorniId = 0;        // the stored document loaded, or the one a new document copies
    int cancelsId = 0;        // while a counter document is issued: the document it cancels
    int claimKind = kNoClaim;

    /** Sales (invoice, quotation, corrective document) take their lines' VAT from the buyer. */
    static bool isSale (int tip) { return tip == 0 || tip == 1 || tip == 2; }

    bool showsStored() const { return windowKind == kStoredDocument; }
    bool isIssued() const { return record.status >= kIssuedStatus; }
    /** The stored header and lines as the window loaded them; empty for a document not stored yet. */
    const juce::String& loadedStamp() const { return record.stamp; }

    //==============================================================================
    /** After loading: a new document is edited; a stored one only while it is not issued and the
        window was not made read-only before. */
    bool editsAfterLoad() const { return ! showsStored() || (editable && ! isIssued()); }
    /** Only a new document being edited may change its kind. */
    bool kindChoosable (bool edit) const { return ! showsStored() && edit; }
    /** CorrectInvoice is offered on a document that is not being edited. */
    bool correctionOffered (bool edit) const { return ! edit; }
    /** CancelInvoice likewise, on an invoice or a window opened for a corrective document; and
        during a correction, whose lines may no longer be bookable as they were (their wine racked
        away meanwhile), so the invoice can be cancelled instead of corrected. */
    bool cancellationOffered (bool edit) const { return (! edit || correctMode) && (record.tip == 0 || windowKind == 2); }
    /** Issuing and saving are offered only while the document is edited: an issued one is
        written again only through a correction. */
    bool writingOffered (bool edit) const { return edit; }

    //==============================================================================
    // The refusals: empty when the action may go on, else the key of the text shown.

    /** Save and OK write nothing in a read-only window. */
    juce::String writeRefusal() const;
    /** Print and the save button wait until a correction is issued or left. */
    juce::String printRefusal() const;
    juce::String saveButtonRefusal() const;
    /** What the header lacks for issuing: a payment method (but on a transfer note) and both parties. */
    juce::String headerRefusal() const;
    /** An issued document is issued again only through a correction. */
    juce::String reissueRefusal() const;
    /** A sale reported to the tax authority, or one not yet issued for good, is never corrected. */
    juce::String correctionRefusal (bool claim) const;
    /** A cancellation needs an invoice booked and issued for good; of the fiscal ones only invoices. */
    juce::String cancellationRefusal() const;

    //==============================================================================
    /** Issuing asks whether a document paid through a reported payment method was paid. */
    bool asksWhetherPaid() const;
    /** A correction begun and not finished is taken over, not begun again. */
    bool resumesCorrection() const { return record.popravek != 0 && ! correctMode; }
    /** A verified invoice is cancelled by a counter document; any other by taking its stock back. */
    bool cancelsByCounterDocument() const { return record.nacinplacilafurs && record.tip == 0; }
    /** After issuing a document of kind `tip`: an e-invoice is made for an invoice paid that way,
        and the print dialog opens for all but received documents. */
    bool makesEInvoice (int tip) const { return tip == 0 && record.nacinplacila == kEInvoicePayment; }
    static bool printsAfterIssue (int tip) { return tip != 10 && tip != 12; }

    /** Whether the window shows a claim or liability; undecided, a stored document decides it by
        its journal operation (33), asked through `db`. */
    bool isClaimOrLiability (int racunId, SqlitetoXml* db);

    //==============================================================================
    // The modes the buttons switch between.
    void beginCorrection() { correctMode = true; }
    void leaveCorrection() { correctMode = false; }
    /** From now on the window shows its document as stored, whatever kind it was opened with: a
        window of another kind would copy it into a new one. */
    void showAsStored() { windowKind = kStoredDocument; }

    /** The loaded record becomes a new document of the window's kind: numbered, dated now, from
        the user's cash register and premise, nothing of the stored state kept. `blank` also drops
        the payment, the discount and the notes. */
    void makeNewDocument (bool blank, int metoda, SqlitetoXml* db);
    /** The next free number, and with `withLabel` the label and delivery note that follow it. */
    void renumber (bool withLabel, int metoda, SqlitetoXml* db);
    /** The verified invoice shown becomes its counter document, not stored yet; the notes are the
        window's to set. */
    void makeCounterDocument();
};
