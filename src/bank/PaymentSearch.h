#pragma once
// The payment search of bank statements, in two halves. Finding reads only: every transaction that
// carries a payment reference is matched with the one document of that reference through the
// documents' indexed compared form, on any thread (the import's worker, behind its progress
// window), and may be stopped between entries. A paid document is not offered, and an entry that
// pays more than its document still owes (after the entries asked before it) is asked unticked.
// Booking comes after the person chose, from one list, which payments to record: each is booked
// and linked in a savepoint of its own that checks the document and the entry again as stored,
// about a hundred of them to a transaction, on the thread the caller gives it (a worker behind a
// progress window), stopped between payments.
#include "bank/StatementImport.h"
#include "bank/TransakcijaRecord.h"
#include "core/Amount.h"

#include <map>
#include <set>
#include <vector>

class PaymentSearch
{
public:
    /** One transaction that carries a reference, with what finding made of it. */
    struct Entry
    {
        TransakcijaRecord transaction;
        juce::String payer;             // who paid as the statement names them, when the row kept it
        int racunId = 0;                // the one document of the reference, when there is one
        juce::String racunOznaka;       // its label, also when it is not offered
        vindoro::Amount amount;         // what it would book, signed like the document
        vindoro::Amount owed;           // what the document still owes, less what the questions before it book
        bool beyondOwed = false;        // it pays more than `owed`: asked unticked, booked only ticked
        juce::String refusal;           // why it is not offered (translated); empty for a question
        bool alreadyBooked = false;     // the transaction pays a document already

        bool isQuestion() const { return refusal.isEmpty() && racunId > 0; }
        /** Whether its question starts ticked. */
        bool ticked() const { return isQuestion() && ! beyondOwed; }
        /** The entry as the report names it: its amount, its counterparty and its reference. */
        juce::String describe() const;
        /** Who the entry is from (or to): the payer the statement names, the account's holder
            beside where the program keeps the account under another name; the holder alone when
            the row kept no payer. Empty when neither is known. */
        juce::String counterparty() const;
    };

    /** What finding made of one statement's transactions, in their order. */
    struct Statement
    {
        juce::String oznaka;            // the statement's label
        std::vector<Entry> entries;     // those with a reference only
    };

    /** A document a question pays, as finding read it: its kind and what it still owed. */
    struct Owing
    {
        int tip = 0;
        vindoro::Amount owes;
    };

    struct Findings
    {
        std::vector<Statement> statements;
        bool stopped = false;           // a stop was asked for before every statement was read
        std::map<int, Owing> documents; // by id, the documents the questions pay

        int questions() const;
        /** Adds `more` to these findings, an entry of a statement already here under it: one list
            of questions. What a document owes is counted over both. */
        void add (Findings more);
    };

    /** Reads the transactions of the statements (in the order given) and matches each reference;
        the progress runs over the entries, their statement's label in the status. Reads only. */
    static Findings find (const juce::Array<int>& statementIds, StatementImport::Worker& worker);
    /** The same over the transactions of those statements named in `transactionIds` alone (the
        entries an import booked now: what it did not book was asked about when it was booked,
        and the person's answer then stands). */
    static Findings findBooked (const juce::Array<int>& statementIds, const std::vector<int>& transactionIds,
                                StatementImport::Worker& worker);
    /** The same over rows of the transaction browser's query (one statement's ITEM children). */
    static Findings find (const juce::XmlElement* rows);
    /** The same over single transactions (the entries the person booked after the import), by
        statement in the order given. Reads only. */
    static Findings findTransactions (const std::vector<int>& transactionIds);

    /** Books the entries whose questions were answered yes (`chosen`, one flag per question in
        the order of the findings; a ticked question beyond what its document owes is the person's
        word for it), in transactions of about a hundred payments, each payment in a savepoint of
        its own, and gives the report, a line each: per statement with something to say the
        translation of "Iskanje placil izpiska" with its label, a line per payment booked (the
        entry, the document and its new state), and one numbered line per transaction not booked
        (the entry, its document when known, the reason). Transactions that paid a document before
        are one line at the top, their count. With a worker, the progress runs over the chosen
        payments and a stop ends the booking between payments: those not reached are reported as
        not booked, and the report starts with how many were booked and how many not. Before all,
        once, the disk or another workstation's lock where one was why a payment was not booked.
        No statement with something to say: no line. */
    static juce::StringArray book (const Findings& findings, const std::vector<bool>& chosen, StatementImport::Worker* worker = nullptr);

private:
    static Findings findIn (const juce::Array<int>& statementIds, const std::set<int>* only, StatementImport::Worker& worker);

public:
    /** The refusal of a chosen payment the booking did not reach because it was stopped. */
    static constexpr const char* kStopped = "placila_prekinjeno";
    /** The first line of a stopped booking: these, then the counts of booked and not booked. */
    static constexpr const char* kStoppedSummary = "placila_prekinjeno_povzetek";
    static constexpr const char* kBookedCount = "placila_zabelezenih";
    static constexpr const char* kNotBookedCount = "placila_nezabelezenih";
    /** Before the count of the transactions that paid a document before the search. */
    static constexpr const char* kBookedBefore = "placila_ze_prej";
};
