#pragma once
// Storing a document, header and lines, all or nothing, from the record and the item list's row
// tree: what the document window's Save does and what issuing does first inside its own
// transaction. Works on the list's query object, so the tests drive it without a window.
#include "invoices/RacunRecord.h"

class SQLtoXml;

/** The item query of a document's lines with the stock loaded beside them, without the document
    id, which is appended as decimal digits. */
const juce::String& documentItemQuery();

/** Gives every row of the list the document id and marks the live ones modified. */
void setLinesRacunId (SQLtoXml& list, int racunId);

/** The translation keys that name what another window or workstation did to a stored document
    since this window loaded it; the window shows one and loads the document again. */
namespace changedMeanwhile
{
constexpr const char* kIssued = "issued in another window meanwhile; reloaded";
constexpr const char* kCancelled = "cancelled in another window meanwhile; reloaded";
constexpr const char* kPaid = "a payment was recorded in another window meanwhile; reloaded";
constexpr const char* kPaymentTakenBack = "a payment was taken back in another window meanwhile; reloaded";
constexpr const char* kChanged = "changed in another window meanwhile; reloaded";
constexpr const char* kGone = "deleted in another window meanwhile";

/** Whether `key` is one of the above, so that the window reloads what it shows. */
bool isChangeKey (const juce::String& key);

/** What happened to the payments of a document whose paid amount was `loaded` and is `stored` now:
    less paid (by size, whatever the document's sign) is a payment taken back, else one recorded. */
const char* paymentChange (vindoro::Amount loaded, vindoro::Amount stored);
} // namespace changedMeanwhile

class SqlitetoXml;

/** Gives the record the stamps of document `record.id` as stored now (racunStampSql,
    racunPaymentStampSql); false, the record as it was, when there is no such row. */
bool takeStoredStamps (RacunRecord& record, SqlitetoXml& q);

/** What a booking compares with what its window loaded: everything, or all but the status and
    the payments, which the payment operations and the fiscal confirmation move on an issued
    document without touching what correcting or cancelling it books from (a correction's end
    takes them as stored; a cancellation keeps them; whether it is cancelled or in a correction
    the bookings check on their own). */
enum class StampScope
{
    whole,
    besidesPayments
};

/** The failure of a booking that could not read the stored document: no change is known, nor
    that there was none. */
constexpr const char* kDocumentNotRead = "Napaka pri vnosu racuna";

/** Empty when document `shown.id` is stored as the window loaded it (its stamps, header and lines),
    else the key of changedMeanwhile that names the change, or kDocumentNotRead when the stored row
    could not be read. Run inside the booking's transaction, before its first write. A record
    loaded without a stamp counts as changed: nothing tells what it was. */
juce::String whyChangedSinceLoaded (const RacunRecord& shown, SqlitetoXml& q, StampScope scope = StampScope::whole);

/** Stores the header and the marked lines in one transaction (a savepoint inside a caller's). A
    new document (id 0), or a stored one when `renumberStored`, takes the next free number of its
    group under the write lock, with its label and delivery note following; the record takes the
    id, number and new stamp. A stored document is written only when its row is still as the
    record was loaded (else `refusal`, when given, takes the changedMeanwhile key), and never its
    status, payments or copy count: those move only through issuing, the payment operations and
    printing. False with nothing kept when any statement fails or the row changed. */
bool saveDocument (RacunRecord& record, SQLtoXml& list, bool claim, bool renumberStored = false, juce::String* refusal = nullptr);

/** The text shown when printed copies could not be counted: their numbers will be printed again. */
constexpr const char* kCopiesNotCounted = "the copies were printed, but their number could not be stored: the next print repeats their copy numbers";

/** Adds `copies` printed copies to the stored copy count of document `racunId`, in a booking of
    its own, counting on from what is stored (another window may have printed it meanwhile); the
    new count goes to `counted`. False with nothing kept and the failure's text in `error` when
    the count could not be stored. */
bool countPrintedCopies (int racunId, int copies, int& counted, juce::String& error);

/** The record's number, label and delivery note for `zaporedna`, the delivery note's number part
    replaced where it held the old one. */
void renumberRecord (RacunRecord& record, int zaporedna);
