#pragma once
// Taking an issued document back, without a window: the stock undo that opens a correction, the
// cancellation of a document that was not verified with the tax authority (stock undone and
// status 26 together), and the rows of the counter document that cancels a verified one. Each
// booking is one transaction that first checks the stored row is still the one the window shows;
// a refusal leaves stock and status as they were. Errors are translation keys.
#include "invoices/RacunRecord.h"

class SQLtoXml;

class DocumentCorrection
{
public:
    struct Outcome
    {
        bool ok = false;
        juce::String error;   // translation key; empty when ok
    };

    /** Opens a correction of `shown` (the window's record): the stock movements taken back
        by the document's kind (DocumentStock::undoIssue) on the item list's query object and rows;
        a claim or liability moves nothing. */
    static Outcome beginCorrection (const RacunRecord& shown, SQLtoXml& list, bool claim);
    /** Cancels `shown`: stock taken back as for a correction and the status set to 26; the journal
        entry and the number stay. `shown` takes the new status when it was stored. */
    static Outcome cancel (RacunRecord& shown, SQLtoXml& list);
    /** Turns the list's rows into the rows of a new counter document: each one a new row of no
        document yet, of kind 2, its quantity negated. Deleted rows stay deleted. */
    static void makeCounterRows (SQLtoXml& list);

    static constexpr int kCancelled = 26;
    static constexpr const char* kStockRefused = "ne morem vrniti zalog";
    static constexpr const char* kChanged = "changed by another window meanwhile; reload";
};
