#pragma once
// One bank statement file (ISO 20022 camt.053, versions .001.02, .001.04 and .001.08) and its
// booking. A file may hold several statements (days, accounts): the constructor reads and checks
// every one of them without touching the database; setNakazila then reads what was booked before
// and decides, still without the write lock, what each statement and entry is; saveNakazila takes
// the write lock once, checks that nothing was written meanwhile (else it reads and decides
// again) and writes each statement row (when new) and its entries with the counterparty
// accounts, banks and parties not known yet, all in one transaction, or nothing. What it did and
// did not book, and why, it keeps for the import's closing message; an entry (or a whole
// statement) whose facts cannot tell it from a booked one it leaves for the person to book or
// not. Owned by the bank subsystem; it runs on the import's worker thread, reports progress
// through its own interface and relies on the start-up having set libxml2 up (it never sets it up
// or tears it down itself).
#include "core/Amount.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace banka_xml
{
class Stream;
}

namespace booked
{
struct FileDecision;
}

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
    static constexpr const char* kNoAccount = "IBAN ne obstaja!";
    /** The cause when the person's word on a statement the bank corrected would leave its rows
        adding up to neither the closing it keeps nor the bank's new one; the statement's label
        and day follow. */
    static constexpr const char* kCorrectionWhole = "ImportBank_popravekCel";
    /** The cause when an entry of a statement the bank corrected, held on another statement's
        row, is no longer there as the import read it (another workstation deleted or changed
        it): the person's word on the correction books nothing; the statement's label and day
        follow. */
    static constexpr const char* kHeldGone = "ImportBank_drzanaNiVec";
    /** The cause when the person's word would give a statement the bank corrected its new
        balances, but a row the bank's statement no longer holds pays a document: that payment is
        moved in the transaction editor first, and the word books nothing; the row and the
        statement follow. */
    static constexpr const char* kDroppedPays = "ImportBank_odpadlaPlacuje";
    /** The line said when the person's word on a statement the bank corrected changes or drops
        an entry held on another statement's row (the day's fetch), whose own balances count that
        row: the word leaves the row as it is; that statement's label and day follow, then
        kCorrectedOne and the corrected statement's. */
    static constexpr const char* kHeldCounted = "ImportBank_drugiJoSteje";
    /** Put before the corrected statement's label and day in that line. */
    static constexpr const char* kCorrectedOne = "ImportBank_popravljeni";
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
    /** steviloNakazil of the file as the constructor read it, without reading it again. */
    int getAnnounced() const { return announced; }

    /** Reads what was booked before and decides what to book, without the write lock: call it
        on the worker before the booking takes the lock (saveNakazila does when it was not).
        Throws myexceptions::BankaException (kContext*kNotWritten) when a look-up fails. */
    void setNakazila();

    /** Books every statement in one transaction: its row when new, then each entry not booked
        before. Inside the write lock it only checks that nothing was written since setNakazila
        read (else it reads and decides again). `count` is the import's running count of entries
        handled (raised per entry), `total` the count of all files; progress may be null. A
        statement whose own account is not registered refuses the file (kContext*kNoAccount) and a
        failed write rolls everything back and throws myexceptions::BankaException
        (kContext*kNotWritten*the file's path). */
    void saveNakazila (int* count, int total, Progress* progress);
    /** saveNakazila in two steps, for a caller that holds the write lock around the booking:
        writeNakazila writes (and refuses) as saveNakazila does, and keepBooked, called once the
        caller has committed, keeps what it did for the report and the person's questions and lets
        go of what was read, so that neither holds the lock the other workstations wait for. */
    void writeNakazila (int* count, int total, Progress* progress);
    void keepBooked();

    /** Id of the first statement's row: set by saveNakazila, 0 until then. */
    int izpisekId = 0;

    /** The rows of every statement booked or found booked before, in file order. */
    const juce::Array<int>& getIzpisekIds() const { return izpisekIds; }

    /** Transactions written by the last saveNakazila, and those recognised as booked before (on a
        statement exported again, or repeated on another statement of the same own account), over
        all statements. */
    int getBooked() const;
    int getSkipped() const;
    /** Whether the first statement was found booked before this import (under its label or
        another: see Statement). */
    bool wasBookedBefore() const;
    const juce::String& getLabel() const;
    const juce::String& getDate() const;

    /** One transaction as read: the values written, and the facts a later import knows it by. */
    struct Item
    {
        int ntry = 0;              // the entry's number within its statement, from 1
        int part = 0;              // its place among the parts of a batch
        bool debit = false;
        vindoro::Amount amount;
        juce::String ref, opis, day, trIban, trOther, trIme, trDrzava, trUlica, trBic;
        // The facts every export of the entry keeps, as the file wrote them: its days (empty when
        // not given; its statement's day stands for a booking day not given), its counterparty's
        // account as named, and the bank's references (a placeholder such as NOTPROVIDED is none).
        juce::String bookingDay, valueDay, statementDay, counterparty, acctSvcrRef, ntryRef;

        /** The facts as the entry's row keeps them (column bankref of transakcija). Entries of the
            same side, amount and day share its beginning, factsPrefix(), so that a later import
            finds them through the column's index. Without the bank's reference (AcctSvcrRef) for
            an entry whose row may as well be a twin's of another reference. */
        juce::String factsKey (bool withBankReference = true) const;
        juce::String factsPrefix() const;
        /** The keys an earlier version stored for an entry the bank named (its AcctSvcrRef). */
        juce::StringArray earlierKeys() const;
        /** factsPrefix() of an entry of that side, amount and day. */
        static juce::String prefixOf (bool debit, vindoro::Amount amount, const juce::String& day);
    };

    /** A booked entry as the closing window shows it beside one it resembles, with the facts that
        may tell them apart (known only for rows booked with their facts). */
    struct Resembled
    {
        int transactionId = 0;
        juce::String statement, statementDay;      // the label and day of the statement it is on
        juce::String day, payer, ref, text;
        bool debit = false;
        vindoro::Amount amount;
        bool knowsDays = false, knowsCounterparty = false;
        juce::String account, bookingDay, valueDay, acctSvcrRef, ntryRef;
    };

    /** An entry whose facts agree only in part with a booked one, or fit more than one, or an
        entry of a statement that may be a stored one: it is not booked until the person says so
        (bookLeft). */
    struct Suspect
    {
        int outcome = 0;                            // its statement's place among the outcomes
        int statementId = 0, ownAccount = 0;        // statementId 0: the statement has no row yet
        int sameInStatement = 1;                    // entries of its statement whose rows it keeps under the same key (rowKey)
        juce::String statement, statementDay;
        juce::String statementDate, statementFacts; // what its statement's row is written with
        Item item;
        /** A twin of an entry its statement took for a row that keeps no bank reference: which of
            the twins that row is, no fact tells, so the row the person's word books keeps none
            either, as the import's own rows of such twins. */
        bool withoutBankReference = false;
        /** The key of the bank's facts the entry's row is written with (Item::factsKey). */
        juce::String rowKey() const { return item.factsKey (! withoutBankReference); }
        std::vector<Resembled> resembles;
        /** An entry of a statement put to the person whole: the entries of one outcome marked so
            take one word together (booked, the statement is one of its own; not booked, it is
            taken as the stored one). */
        bool wholeStatement = false;
        /** For such a statement: the stored one it may be (its row, which the person's word says
            it is not), and how many of its entries agree with that one's in every fact, in part,
            and of how many. */
        int storedStatementId = 0;
        juce::String storedStatement, storedDay;
        int inEveryFact = 0, inPart = 0, entries = 0;
        /** What the one line of a statement put to the person whole says after its label and day,
            translated, where it is not a statement that may be the stored one: its entries alike
            to the stored one's but for the bank's references. For a row a correction dropped
            (`dropped`): the correction's balances and the row no longer on it. */
        juce::String wholeText;
        /** An entry of a statement the bank corrected (the stored one, closing otherwise), booked
            on the stored row on the person's word, which also gives that row the bank's balances
            (`statementFacts`) where its rows then add up to them. */
        bool correction = false;
        /** Such an entry that is a booked row of the stored statement as the bank changed it (in
            `resembles`): that row, its id (below 0 for a row this file booked) and its key as
            stored, which the person's word writes over with the entry's facts. */
        int replaces = 0;
        juce::String replacesKey;
        /** For an entry of a corrected statement: its statement's entries held on another
            statement's rows (the day's fetch), which the stored statement's balances count beside
            its own rows: each row's id (below 0 for a row this file booked) and its key as stored.
            One list, shared by the statement's entries left to the person. */
        struct HeldElsewhere
        {
            int row = 0;
            juce::String key;
        };
        std::shared_ptr<const std::vector<HeldElsewhere>> heldElsewhere;
        /** The question on a row of the stored statement that the bank's corrected one no longer
            holds and no entry of it replaces (in `resembles`; `wholeText` says the correction and
            the row): that row as the import read it (its id, below 0 for a row this file booked,
            and its key as stored). The word books no entry for it: it takes the row off with the
            rest of the correction, and gives the stored statement the bank's balances; unticked,
            the stored statement keeps the row. */
        std::optional<HeldElsewhere> dropped;
    };

    /** What the import did with one statement, for its closing message. */
    struct Outcome
    {
        juce::String name;                          // label, day and own account
        bool counted = true;                        // false for a statement in another currency
        int booked = 0, recognised = 0, left = 0;
        bool asked = false;                         // some of its entries were left for the person
        juce::StringArray recognisedAt;             // per recognised entry: what it is, where booked before
        juce::StringArray notes;                    // not booked, undated, balances not adding up
        juce::String takenAs;                       // a statement put to the person: the stored one it is taken for while not booked
        /** Translated: the counts, each recognised entry, each note. */
        juce::StringArray lines() const;
    };

    /** What the import did, statement by statement (Outcome::lines); filled by saveNakazila. */
    juce::StringArray getReport() const;
    const std::vector<Outcome>& getOutcomes() const { return outcomes; }
    /** The entries left for the person, in file order; filled by saveNakazila. */
    const std::vector<Suspect>& getSuspects() const { return suspects; }

    /** Books the left entries the person chose, in one transaction, each on its statement (its
        row written first where it has none: found where another word wrote it meanwhile) unless
        that statement holds as many entries of its facts as it has already (booked meanwhile).
        Gives for each the id of the transaction it booked, 0 where it booked none; `notBooked`,
        when given, gets a line for each of those saying where the entry stands booked already
        (another workstation's word, or a second one). A statement no longer there or a failed
        write rolls all of them back and throws myexceptions::BankaException
        (kContext*kNotWritten); so does a word on some of the changes of a statement the bank
        corrected that would leave its rows adding up to neither the closing it keeps nor the
        bank's new one (kContext*kCorrectionWhole*its label and day), or that ticks a row the bank's
        statement no longer holds without reaching the bank's balances. A change or a drop of an
        entry held on another statement's row (the day's fetch, whose own balances count it) leaves
        that row as it is, with a line in `notBooked` (kHeldCounted, that statement's label and
        day). A word whose rows add up
        to the bank's new balances once the dropped rows it ticked are gone takes those balances
        and removes those rows, unless one of them pays a document (kContext*kDroppedPays*the row
        and the statement); such a row books no entry (0). */
    static std::vector<int> bookLeft (const std::vector<Suspect>& chosen, juce::StringArray* notBooked = nullptr);

    /** One statement as read. It is known again, whatever its label, its electronic number or
        its entries' bank references, by what stays the same on every export of it: its own
        account, its legal number, its period and its balances (`identity`, stored with its row),
        within a day of its date (the balances' moment may be written on another clock), and the
        entries it holds. */
    struct Statement
    {
        juce::String oznaka, datum, ownIban, currency;
        juce::String electronicNumber, legalNumber;     // as the bank numbers its statements, empty when not given
        juce::String periodFrom, periodTo;              // the period's ends in Greenwich time, empty when not given
        juce::String periodFromDay, periodToDay;        // the period's first and last day on the file's own clock
        bool dayMayShift = false;                       // its day came from a moment: another clock may give the next one
        juce::String page;                              // its page of a statement in pages (the message's page number), empty for none
        std::vector<Item> items;
        int entries = 0;                                // its Ntry elements
        std::map<juce::String, int> foreignEntries;     // entries in another currency, by currency
        int undated = 0;                                // entries that took the statement's date
        std::optional<vindoro::Amount> opening, closing;
        juce::String openingDay, closingDay;            // the local days the balances are given on, empty when not given
        juce::String firstBooked, lastBooked;           // the first and last booking day its entries give, empty for none
        juce::String firstValued, lastValued;           // the first and last value day of its entries that give no booking day
        juce::String earlierDay;                        // its first balance's day, where an earlier version stored it under that day
        vindoro::Amount movement;                       // credits less debits of its entries
        /** The facts above as the statement's row keeps them (column bankref of bizpisek). */
        juce::String identity() const;
        // Set while booking.
        int id = 0;
        bool bookedBefore = false;
        int booked = 0, skipped = 0, left = 0;
        juce::StringArray recognisedAt;
        juce::String correction;                        // the bank's correction of the stored statement, as the person is asked
        juce::String takenAs;                           // the stored statement it was put to the person beside
        bool takenWhole = false;                        // holding nothing, taken for that one
    };

    const std::vector<Statement>& getStatements() const { return statements; }

    /** The bank's reference as the import counts it: none for a placeholder a bank writes there. */
    static juce::String bankReference (const juce::String& written);

    /** An entry as the closing message names it: its amount (a debit with a minus), its
        counterparty and its reference. */
    static juce::String entryText (bool debit, vindoro::Amount amount, const juce::String& payer, const juce::String& ref);
    /** entryText with the language's decimal separator given: for the many texts of one booking,
        which looks the separator up once. */
    static juce::String entryText (bool debit, vindoro::Amount amount, const juce::String& payer, const juce::String& ref,
                                   const juce::String& separator);

private:
    juce::File izpisekFile;
    std::vector<Statement> statements;
    int announced = 0;
    juce::Array<int> izpisekIds;
    std::vector<Outcome> outcomes;
    std::vector<Suspect> suspects;

    struct Reading;
    struct Prepared;
    std::unique_ptr<Prepared> prepared;

    void read();
    /** The statements of the file as it streams past, each entry read and let go in turn. */
    void readStatements (banka_xml::Stream& in);
    void makeReport();
    /** What saveNakazila writes, decided from the rows read now. */
    std::unique_ptr<Prepared> prepare() const;
    /** Writes what was decided (under the write lock); the statements' rows, per statement. */
    std::vector<int> book (Prepared& decided, int* count, int total, Progress* progress);
    /** Keeps what the booking did, for the report and the person's questions. */
    void record (const booked::FileDecision& decided, const std::vector<int>& ownAccounts, const std::vector<int>& rowIds);
    /** The rows of the statements' own accounts, 0 for one not registered. */
    static std::vector<int> ownAccountsOf (const std::vector<Statement>& statements);
};
