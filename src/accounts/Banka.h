#pragma once
// One bank statement file (ISO 20022 camt.053, versions .001.02, .001.04 and .001.08) and its
// booking. A file may hold several statements (days, accounts): the constructor reads and checks
// every one of them without touching the database, so nothing waits for it; saveNakazila then
// takes the write lock once, checks each statement's own account and what was booked before
// against the stored rows, and writes each statement row (when new) and its entries with the
// counterparty accounts, banks and parties not known yet, all in one transaction, or nothing.
// What it did not book, and why, it keeps for the import's closing message. Owned by the
// accounts subsystem; it runs on the import's worker thread, reports progress through its own
// interface and relies on the start-up having set libxml2 up (it never sets it up or tears it
// down itself).
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

class Banka
{
public:
    /** What the import sees of the progress window it runs behind (called on the worker thread). */
    class Progress
    {
    public:
        virtual ~Progress() = default;
        /** A fraction between 0 and 1, or -1 while the total is not known. */
        virtual void setProgress (double fraction) = 0;
        virtual void setStatusMessage (const juce::String& text) = 0;
    };

    /** The context every refusal of a read file carries before its cause. */
    static constexpr const char* kContext = "Error in Xml file BankStatement";
    /** The cause when a write of the statement failed and all of it was rolled back. */
    static constexpr const char* kNotWritten = "Izpiska ni bilo mogoce zapisati";
    static constexpr const char* kBadAmount = "Napacen znesek: ";
    static constexpr const char* kNoAmount = "Manjka znesek";
    static constexpr const char* kBadDate = "Napacen datum: ";
    static constexpr const char* kBadDirection = "Napacna smer (CdtDbtInd): ";
    static constexpr const char* kNoStatement = "Missing BkToCstmrStmt or Stmt";
    static constexpr const char* kNoAccount = "IBAN ne obstaja!";
    /** Put before the statement's label and the entry's number that a refusal names. */
    static constexpr const char* kEntryOf = "ImportBank_postavka";
    /** The currency every booked amount is in: the registered accounts' own. */
    static constexpr const char* kAccountCurrency = "EUR";
    /** Descriptions are cut to the length of the transaction's column. */
    static constexpr int kDescriptionLength = 256;

    /** Reads and checks the whole file; throws myexceptions::BankaException (nothing is written,
        and the database is not read). */
    explicit Banka (juce::File file);
    ~Banka();

    Banka (const Banka&) = delete;
    Banka& operator= (const Banka&) = delete;

    /** The number of entries the statements' summaries announce, over every statement of the
        file (0 for a statement without a summary); throws myexceptions::BankaException for a
        file the constructor would refuse as unreadable. */
    static int steviloNakazil (const juce::File& file);

    /** The constructor has read the file already: nothing more to do. */
    void setNakazila();

    /** Books every statement in one transaction: its row when new, then each entry not booked
        before. `count` is the import's running count of entries handled (raised per entry), `total`
        the count of all files; progress may be null. A statement whose own account is not
        registered refuses the file (kContext*kNoAccount) and a failed write rolls everything
        back and throws myexceptions::BankaException (kContext*kNotWritten*the file's path). */
    void saveNakazila (int* count, int total, Progress* progress);

    /** Id of the first statement's row: set by saveNakazila, 0 until then. */
    int izpisekId = 0;

    /** The rows of every statement booked or found booked before, in file order. */
    const juce::Array<int>& getIzpisekIds() const { return izpisekIds; }

    /** Transactions written by the last saveNakazila, and those skipped as booked before (on this
        statement, or an entry the bank named for good on any statement of the same own account),
        over all statements. */
    int getBooked() const;
    int getSkipped() const;
    /** Whether the first statement was found booked before this import (under its label or
        another: see Statement). */
    bool wasBookedBefore() const;
    const juce::String& getLabel() const;
    const juce::String& getDate() const;

    /** What the import did, one translated line per statement and one per thing not booked or
        not right (another currency, a balance that does not add up, a date taken from the
        statement); filled by saveNakazila. */
    const juce::StringArray& getReport() const { return report; }

    /** One transaction as read: the values written, and the keys by which a later import knows it.
        `bankKey` is stored with the row: the bank's own reference (AcctSvcrRef) where given, which
        names the entry on any statement; else the entry's number on its statement (NtryRef)
        together with its days and counterparty; else its values as the file wrote them. The
        key rows of an earlier version kept (their references alone) is `earlierKey`. */
    struct Item
    {
        int ntry = 0;              // the entry's number within its statement, from 1
        bool debit = false;
        vindoro::Amount amount;
        juce::String ref, opis, day, trIban, trOther, trIme, trDrzava, trUlica, trBic;
        juce::String bankKey, earlierKey;
        /** The keys that name this entry on any statement of the own account: one booked under any
            of them on another statement is the same entry the bank reported again. */
        juce::StringArray acrossStatements;
    };

    /** One statement as read. It is known again, whatever its label, by what stays the same on
        every export of it: its own account, the bank's numbers (ElctrncSeqNb, LglSeqNb), its
        period and its balances (`identity`, stored with its row), within a day of its date (the
        balances' moment may be written on another clock), and what it holds. */
    struct Statement
    {
        juce::String oznaka, datum, ownIban, currency;
        juce::String electronicNumber, legalNumber;     // as the bank numbers its statements, empty when not given
        juce::String periodFrom, periodTo;              // the period's ends in Greenwich time, empty when not given
        std::vector<Item> items;
        int entries = 0;                                // its Ntry elements
        std::map<juce::String, int> foreignEntries;     // entries in another currency, by currency
        int undated = 0;                                // entries that took the statement's date
        std::optional<vindoro::Amount> opening, closing;
        vindoro::Amount movement;                       // credits less debits of its entries
        /** The facts above as the statement's row keeps them (column bankref of bizpisek). */
        juce::String identity() const;
        // Set while booking.
        int id = 0;
        bool bookedBefore = false;
        int booked = 0, skipped = 0;
    };

    const std::vector<Statement>& getStatements() const { return statements; }

    /** The key of a transaction by its values: how rows booked before the bank's key was kept
        are known again. */
    static juce::String rowKey (const juce::String& sklic, vindoro::Amount breme, vindoro::Amount dobro,
                                const juce::String& opis, const juce::String& datum);

private:
    juce::File izpisekFile;
    std::vector<Statement> statements;
    juce::Array<int> izpisekIds;
    juce::StringArray report;

    struct Reading;
    void read();
    void makeReport();
};
