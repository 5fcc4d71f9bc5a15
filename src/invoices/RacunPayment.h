#pragma once
// The payments of a document, booked on its own row: the paid amount, the date of the last
// payment, the payment notes, the growing list of payments and the payment part of its status.
// Every operation reads the row, checks, and writes it in one transaction (a savepoint inside a
// caller's), every check before the write. The amount due is the document's "Final" as its pages
// print it (RacunTotals over the stored lines), never a second computation in SQL that could miss
// it by a cent. Texts the caller is to show come back already translated; nothing here opens a box.
#include "invoices/RacunRecord.h"

class SqlitetoXml;

class RacunPlacaj
{
public:
    /** What a recording or reversal tells its caller. */
    struct Outcome
    {
        bool ok = false;
        juce::String error;         // the refusal or failure, translated; empty when ok
        juce::String confirmation;  // label and the new payment state, translated; set when ok
        juce::String refusal;       // why a silent refusal (see placajRacun by id) was refused, translated
    };

    /** One line of a document's payment list (`seznamplacil`): the translation of `key`
        ("Placaj_znesek", "Storniraj_znesek"), the amount and the payment's day, written as the
        program shows amounts and days (the language's decimal separator and date layout). Every
        line a payment or a reversal adds is written by it; a date text that is no date stays as it is. */
    static juce::String paymentListLine (const char* key, vindoro::Amount amount, const juce::String& datumplacila);

    /** The refusal of a reversal that would take back more than the document holds paid. */
    static constexpr const char* kReversalMoreThanPaid = "Storno presega placano";

    /** +1 for kinds 0 and 10, -1 for every other kind: amounts and the paid sum carry it. */
    static int direction (int tip) { return tip == 0 || tip == 10 ? 1 : -1; }
    /** Whether `amount` is a payment of a document of kind `tip`: not zero, and signed as its kind. */
    static bool signedAsKind (int tip, vindoro::Amount amount) { return ! amount.isZero() && (amount.isNegative() ? -1 : 1) == direction (tip); }

    /** Records a payment of `znesek` (signed like the document) on an issued document that is not
        cancelled. The record gives the id, kind, date and notes; it is refreshed from the stored
        row and takes the new status and list. */
    static Outcome placajRacun (RacunRecord& racun, double znesek);
    /** Takes `znesek` (signed like the document) back off the paid sum, a cancelled document's too
        (it stays cancelled); refused when that is more than the document holds paid, so the paid
        sum never runs against the document's direction. */
    static Outcome zbrisiPlacajRacun (RacunRecord& racun, double znesek);
    /** Pays a just-issued document in full, silently: the outcome's error is set only when the
        document cannot be read; refusals of the recording itself come back without an error, their
        reason in `refusal` for the caller that must say why the document stays unpaid. */
    static Outcome placajRacun (int racunId);
    /** Sets the payment part of the status from the stored paid sum, on `db` when given (the
        caller's transaction) else on a query object of its own; a transfer note's stays as it is.
        False for no such single row. */
    static bool updateRacunStatus (int racunId, SqlitetoXml* db = nullptr);

    /** The amount due: the net after the document discount when VAT is deducted at payment, else
        with its VAT; the record's `skupaj` without a query object, 0 for no id or no row. */
    static vindoro::Amount getZaPlacat (const RacunRecord& racun, SqlitetoXml* db);
    /** VAT is deducted at payment for a received document (kinds 10, 12) of a VAT-registered
        party in another EU state, when the own company is VAT-registered itself. */
    static bool getOdbijDDV (int racunId, SqlitetoXml* db);

    /** The status a document is given back once nothing stays paid: 40 when it was confirmed by
        the tax authority (a fuinvoice row with an EOR), else 30. */
    static int unpaidIssuedStatus (int racunId, SqlitetoXml& db);

    // The statuses of the transition table, pure: `paid` whether the new paid sum covers the
    // amount due, `any` whether something stays paid; `unpaid` what an issued document returns to.
    static int statusAfterPayment (int status, bool completes);
    static int statusAfterReversal (int status, bool any, bool paid, int unpaid);
    static int statusAfterRecompute (int status, bool any, bool paid, int unpaid);
};
