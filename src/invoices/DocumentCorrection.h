#pragma once
// Taking an issued document back, without a window: the stock undo that opens a correction, the
// correction abandoned (its stock booked again), the cancellation of a document that was not
// verified with the tax authority (stock undone and status 26 together), and the rows of the
// counter document that cancels a verified one. Each booking is one transaction that first checks
// the stored document: still the one the window shows, header and lines (its stamp; payments
// recorded meanwhile change nothing these bookings rely on), not cancelled or answered by a
// counter document, its cash-register period open. A correction begun is stored with the document (the
// token of the window that began it), so a program stopped in the middle leaves a document whose
// correction can be taken over, finished or abandoned. A refusal leaves stock and status as they
// were. Errors are translation keys.
#include "invoices/DocumentState.h"
#include "invoices/RacunRecord.h"

class SqlitetoXml;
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
        a claim or liability moves nothing. The stored row takes a new correction token, which
        `shown` takes with the row's new stamp. */
    static Outcome beginCorrection (RacunRecord& shown, SQLtoXml& list, bool claim);
    /** Takes over a correction that was begun and not finished (the program stopped, or another
        window left it): the stored token must still be the one `shown` loaded; a new one makes
        the window that began it unable to finish or abandon it. Moves no stock. */
    static Outcome resumeCorrection (RacunRecord& shown, SQLtoXml& list);
    /** Abandons the correction `shown` holds: the stock booked again from the stored lines on the
        list (the caller loads them), the token cleared. Refused when the header or lines were
        written since the correction began. */
    static Outcome abandonCorrection (RacunRecord& shown, SQLtoXml& list, bool claim);
    /** Cancels `shown`: stock taken back as for a correction and the status set to 26; the journal
        entry and the number stay. `shown` takes the new status when it was stored. `correcting`
        when the caller holds the correction of `shown` (began or took it over): the document is
        cancelled instead of corrected, its stock already back, and the correction ends. */
    static Outcome cancel (RacunRecord& shown, SQLtoXml& list, bool correcting = false);
    /** Turns the list's rows into the rows of a new counter document: each one a new row of no
        document yet, of kind 2, its quantity negated. Deleted rows stay deleted. */
    static void makeCounterRows (SQLtoXml& list);

    /** Why document `id` may not be cancelled or answered by a counter document now: empty, or
        the key (cancelled, a counter document issued for it, a correction begun on it). Checked
        inside the caller's transaction against the stored rows. */
    static juce::String whyNotCancellable (int id, SqlitetoXml& q);
    /** A correction token for a window's load: positive, never 0. */
    static juce::int64 newToken();

    static constexpr int kCancelled = DocumentState::kCancelledStatus;
    static constexpr const char* kStockRefused = "ne morem vrniti zalog";
    static constexpr const char* kAlreadyCancelled = "the document is already cancelled";
    static constexpr const char* kCountered = "the document is already cancelled by a counter document";
    static constexpr const char* kInCorrection = "a correction of the document was begun and not finished";
    static constexpr const char* kNotInCorrection = "the correction was finished or taken over elsewhere; reloaded";
    static constexpr const char* kPeriodClosed = "CashFinalize correct";
};
