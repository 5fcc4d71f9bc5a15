#pragma once
// A bank transaction paying a document: by the payment reference it carries, by the document
// picked for it, and the payment taken back when its link changes. The booking on the document
// and the transaction's link to it are written in one transaction, or neither is, so a payment is
// never booked twice by a later search. Every look-up and the person's answer come before the
// first write. Each call is one transaction, a savepoint inside a caller's (the transaction
// editor books the reversal, the new payment and its own row together). A payment never takes a
// document beyond what it still owes, as stored under the write lock, unless the caller says the
// person agreed to that amount; every road that books an entry (the search, the editor) meets
// this guard. Nothing here opens a box: the question is handed in, texts come back translated.
#include "core/Amount.h"
#include "invoices/RacunPayment.h"

#include <functional>

class SqlitetoXml;

class RacunPlacajBanka
{
public:
    struct Outcome : RacunPlacaj::Outcome
    {
        Outcome() = default;
        Outcome (const RacunPlacaj::Outcome& payment) : RacunPlacaj::Outcome (payment) {}
        /** Refused because the entry pays more than the document still owes (both in `error`);
            booked once the person agrees (BeyondOwed::agreed). */
        bool beyondOwed = false;
    };

    /** Whether the person agreed that the entry pays more than its document still owes. */
    enum class BeyondOwed
    {
        refused,
        agreed
    };

    /** Asks the person whether to book the payment of `amount` (signed like the document) on the
        document of this label, which still owes `owed`; true for Yes. A Yes to an amount beyond
        what is owed is the person's word for it. */
    using Confirm = std::function<bool (const juce::String& oznaka, vindoro::Amount amount, vindoro::Amount owed)>;

    /** The refusal of a take-back by a caller whose picture of the entry (the document it pays,
        its amounts) is no longer what is stored. */
    static constexpr const char* kEntryChangedMeanwhile = "the bank entry was changed meanwhile; reloaded";
    /** The refusal of a road other than the transaction editor that would take back what a linked
        bank entry paid; the labels of the entries' statements follow it. */
    static constexpr const char* kPaidByEntries = "a bank entry paid this; move the entry in the transaction editor. Statement:";
    /** The refusal of an entry that pays more than its document still owes: the amounts follow. */
    static constexpr const char* kBeyondOwed = "placilo presega dolg";
    static constexpr const char* kStillOwes = "racun se dolguje";

    /** The amount a transaction pays on a document of kind `tip`: credit less debit on the
        documents the company issues (0, 2), debit less credit on every other kind. */
    static vindoro::Amount amountFor (int tip, vindoro::Amount dobro, vindoro::Amount breme);

    /** The look-up of the documents of one reference: their stored reference in the compared form
        (normaliseReference) equal to the one bound, at most two of them. */
    static const juce::String& referenceLookupSql();
    /** How many documents carry the reference `sklic` (compared as normaliseReference gives it):
        0, 1 or 2 for more than one; `found` is the one when there is one. Reads only, any thread. */
    static int findByReference (const juce::String& sklic, RacunRecord& found);
    /** The same through `db`, whose connection a search of many entries keeps open. */
    static int findByReference (SqlitetoXml& db, const juce::String& sklic, RacunRecord& found);

    /** Pays the one document whose stored reference is `sklic`, both compared without any white
        space and in capitals, after the person agreed. */
    static Outcome placajRacun (int transakcijaId, const juce::String& sklic, double dobro, double breme,
                                const juce::String& datum, const Confirm& confirm);
    /** Pays document `racunId`, which the person agreed to as the one of reference `sklic`:
        refused unless, under the write lock, it still is the one document of that reference and
        the transaction pays none. */
    static Outcome placajRacun (int transakcijaId, const juce::String& sklic, int racunId, double dobro, double breme,
                                const juce::String& datum, BeyondOwed beyond = BeyondOwed::refused);
    /** Pays the document `racun.id`, without a question; the document's refusal names it. */
    static Outcome placajRacun (int transakcijaId, const RacunRecord& racun, double dobro, double breme, const juce::String& datum,
                                BeyondOwed beyond = BeyondOwed::refused);
    /** Takes the transaction's payment back off `racun.id` and unlinks it, off a cancelled
        document too; nothing to do for an id below 1. Refused unless the transaction as stored
        pays that document with these amounts; the document's refusal names it. */
    static Outcome zbrisiPlacajRacun (int transakcijaId, const RacunRecord& racun, double dobro, double breme, const juce::String& datum);

    /** The refusal a payment of this transaction on document `racunId` would meet (no such single
        document, not issued, cancelled, paid, an amount of the wrong sign, more than it still owes
        unless agreed: `beyondOwed` then set), followed by the document's label; empty when it may
        be booked. Reads only. */
    static juce::String checkPayable (int racunId, double dobro, double breme, BeyondOwed beyond = BeyondOwed::refused,
                                      bool* beyondOwed = nullptr);

    /** The refusal, not yet naming the document, of any payment of `amount` (signed like a
        document of its kind) on the stored document `racun`, whatever it owes: an amount of the
        wrong sign, a document cancelled, not issued or paid; empty when it may pay. */
    static juce::String whyNeverPays (const RacunRecord& racun, vindoro::Amount amount);

    /** What the stored document `racun` (its id, kind and paid sum) still owes: its amount due
        less what is paid, signed like it, none once it is paid up. Read through `db`. */
    static vindoro::Amount stillOwed (SqlitetoXml& db, const RacunRecord& racun);
    /** Whether `amount` (signed like a document of kind `tip`) is more than `owed`. */
    static bool isBeyond (int tip, vindoro::Amount amount, vindoro::Amount owed);
    /** The refusal of a payment beyond what its document owes, with both amounts. */
    static juce::String beyondOwedText (vindoro::Amount amount, vindoro::Amount owed);

    /** The read of the bank entries linked to a document (by its id): their amounts and their
        statements' labels, through the index on the link. */
    static const juce::String& linkedEntriesSql();

    /** The refusal, translated with the entries' statements, of a change that would leave document
        `racunId` (of kind `tip`) paid `paidAfter`, less than the bank entries linked to it paid:
        those entries would stay linked to a payment no longer there, which nothing could move.
        Empty when it keeps them covered. Read through `db`, inside the caller's transaction. */
    static juce::String whyTakenBackFromEntries (SqlitetoXml& db, int racunId, int tip, vindoro::Amount paidAfter);
};
