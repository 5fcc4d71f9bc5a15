#pragma once
// The payment search of bank statements, in two halves. Finding reads only: every transaction that
// carries a payment reference is matched with the one document of that reference through the
// documents' indexed compared form, on any thread (the import's worker, behind its progress
// window), and may be stopped between entries. Booking comes after the person chose, from one
// list, which payments to record: each is booked and linked in a transaction of its own that
// checks the document and the entry again as stored.
#include "bank/StatementImport.h"
#include "bank/TransakcijaRecord.h"
#include "core/Amount.h"

#include <vector>

class PaymentSearch
{
public:
    /** One transaction that carries a reference, with what finding made of it. */
    struct Entry
    {
        TransakcijaRecord transaction;
        int racunId = 0;                // the one document of the reference, when there is one
        juce::String racunOznaka;
        vindoro::Amount amount;         // what it would book, signed like the document
        juce::String refusal;           // why it is not offered (translated); empty for a question

        bool isQuestion() const { return refusal.isEmpty() && racunId > 0; }
    };

    /** What finding made of one statement's transactions, in their order. */
    struct Statement
    {
        juce::String oznaka;            // the statement's label
        std::vector<Entry> entries;     // those with a reference only
    };

    struct Findings
    {
        std::vector<Statement> statements;
        bool stopped = false;           // a stop was asked for before every statement was read

        int questions() const;
    };

    /** Reads the transactions of the statements (in the order given) and matches each reference;
        the progress runs over the entries, their statement's label in the status. Reads only. */
    static Findings find (const juce::Array<int>& statementIds, StatementImport::Worker& worker);
    /** The same over rows of the transaction browser's query (one statement's ITEM children). */
    static Findings find (const juce::XmlElement* rows);

    /** Books the entries whose questions were answered yes (`chosen`, one flag per question in
        the order of the findings) and gives the report: per statement the translation of
        "Iskanje placil izpiska" with its label, a line per payment booked (the document and its
        new state), and one numbered line per transaction not booked, with its reason. */
    static juce::String book (const Findings& findings, const std::vector<bool>& chosen);
};
