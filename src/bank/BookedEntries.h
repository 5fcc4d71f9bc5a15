#pragma once
// What a statement import finds booked before, and what it decides from it: the stored statement
// that is the one read again (or may be, for the person to say), the rows of that statement each
// entry is taken for, and the entries on the own account's other statements alike to one read.
// The reads (recall) run before the import takes the write lock; the decision (decide) is a pure
// function of what was read, so the booking in BankaBooking.cpp only checks inside the lock that
// nothing it read was written meanwhile (writtenStamp) before it writes what was decided.
#include "bank/Banka.h"
#include "db/BoundValue.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace booked
{
/** Runs one look-up and gives its rows (null or no child for none). A look-up that fails throws,
    the booking's own way of stopping, and the functions here pass it on. */
using LookUp = std::function<juce::XmlElement* (const juce::String& sql, const std::vector<BoundValue>& values)>;

/** Hands `keys` on in batches, as the "?" marks of an IN list and the values they bind (after
    `first`), so that a statement binds at most a few hundred values. */
void forEachBatch (const juce::StringArray& keys, const std::function<void (const juce::String&, std::vector<BoundValue>)>& lookUp,
                   const std::vector<BoundValue>& first = {});

/** The counterparty's name as the statement wrote it, from a booked row's key of the bank's facts;
    empty for a row that kept none (booked by hand, or by a version that kept no name). */
juce::String payerNamedBy (const juce::String& bankref);

/** Days between two "%Y-%m-%d" texts; a large number when either is missing. */
int daysBetween (const juce::String& a, const juce::String& b);

/** The local days a statement covers, "%Y-%m-%d" texts: those of its period (its ends kept on
    Greenwich's clock), or its own day without one. */
struct Span
{
    juce::String from, to;
};
Span spanOf (const juce::String& day, const juce::String& periodFrom, const juce::String& periodTo);
/** The days of the statement's period (FrToDt) as the file dates them, on its own clock whatever
    the workstation's; empty without a period. */
Span periodDaysOf (const Banka::Statement& statement);
/** The local days a statement covers: its period (FrToDt) where it gives one, else from its
    opening balance's day to its closing balance's day, else its own day; and always at least the
    days its entries are known by: their booking days, and the value days of those that give no
    booking day. Empty for a statement of no day. */
Span spanOf (const Banka::Statement& statement);
/** The days the stored statements a statement is compared with are read for: its span, its own
    day, and the day an earlier version dated it by (earlierDay). */
Span daysRead (const Banka::Statement& statement);

/** A name or text as another export of the same entry may write it: without case, diacritics and
    repeated blanks. */
juce::String plain (const juce::String& text);

/** A booked entry as the import compares it: the facts its key kept, or, for a row an earlier
    version booked, what its columns and its earlier key tell. */
struct StoredEntry
{
    int id = 0, statementId = 0;
    juce::String statement, statementDay, statementOpening;   // the label, day and opening balance (cents) of its statement
    bool debit = false;
    vindoro::Amount amount;
    juce::String day, ref, text, payer;
    // Known only for rows booked with their facts (and the days and counterparty of a row an
    // earlier version keyed by its entry number).
    bool knowsDays = false, knowsCounterparty = false;
    // statementBookingDay: the day the bank booked it, its booking day, else its value day, else
    // its statement's day.
    juce::String bookingDay, statementBookingDay, valueDay, account, name, acctSvcrRef, ntryRef;
    juce::String key;   // its row's key of the bank's facts as stored (bankref), empty for none
    /** For a row this import books (its row not written yet): the entry it is written from, whose
        facts find the row once it is written (`id` only stands for it until then). Lives as long
        as the read statement the decision is made for. */
    const Banka::Item* written = nullptr;
    /** For such a row: whether it is written with the entry's bank reference (not for a twin's
        whose place no fact tells: EntryDecision::withoutBankReference). */
    bool writtenWithBankReference = true;

    /** The key of the bank's facts its row holds (bankref): as stored, or as it will be written. */
    juce::String keyAsStored() const { return written != nullptr ? written->factsKey (writtenWithBankReference) : key; }

    /** The columns every look-up of booked entries reads, from transakcija t, bizpisek b and the
        counterparty's account and party. */
    static constexpr const char* kColumns =
        "SELECT t.id AS id,t.bizpisek AS bizpisek,t.bankref AS bankref,t.sklic AS sklic,t.oznaka AS oznaka,t.datum AS datum,"
        "t.breme AS breme,t.dobro AS dobro,b.oznaka AS izpisek,b.datum AS izpisekdatum,b.bankref AS izpisekref,i.iban AS racun,"
        "s.ime AS ime FROM transakcija AS t JOIN bizpisek AS b ON b.id=t.bizpisek LEFT JOIN iban AS i ON i.id=t.iban "
        "LEFT JOIN stranka AS s ON s.id=i.stranka ";

    static StoredEntry of (const juce::XmlElement& row);
    /** An entry this import books on a statement of the same file, as a later statement of the
        file compares with it (its row not written yet: `id` stands for it). */
    static StoredEntry of (const Banka::Item& item, const Banka::Statement& statement, int id);

    Banka::Resembled shown() const;
};

enum class Agreement
{
    none,
    part,   // the same payment or another alike: for the person to say
    full    // the entry booked before
};

/** How far a read entry agrees with one booked on another statement. The day the bank booked it
    on counts (its statement's when the file gives none); another booking day of the same value
    day is another entry, or in part where the bank's own reference on both names it. The bank's
    references count only where both carry them. In part: the same side, amount, days and
    reference, and the counterparty at least by its account or its name, with another text or
    another name or account beside the one that agrees, or with no fact to compare it by; or a
    row that kept no days (an earlier version's), which tell nothing either way. Where either
    gives a value day alone, the days agree by the value days. */
Agreement agreement (const Banka::Item& item, const StoredEntry& s);

/** Whether a read entry is the row of its own statement exported again: every fact agrees as
    another export may write it (names without case, diacritics and repeated blanks, a text cut
    short as the beginning of the other, references without blanks, the bank's references only
    where both carry them). A party without an account is known by its name as written. */
bool sameEntry (const Banka::Item& item, const StoredEntry& s);

/** A stored statement as the import compares a read one with it. */
struct StoredStatement
{
    int id = 0;
    juce::String oznaka, day;
    bool hasFacts = false;
    bool dayMayShift = true;    // its day came from a moment (or it is not known where from)
    juce::String electronicNumber, legalNumber, periodFrom, periodTo, opening, closing, page;
    Span span;   // the local days it covers, as its row keeps them (empty for a row that keeps none)
    std::vector<StoredEntry> rows;   // the entries booked on it, in the order they were written

    static StoredStatement of (const juce::XmlElement& row);
    /** A statement of the same file booked by this import, for the statements after it. */
    static StoredStatement of (const Banka::Statement& statement, int id, std::vector<StoredEntry> rows);
};

/** The entries booked on the other statements of an own account that share a side, amount and
    day with one of a statement's entries, and those an earlier version stored under the bank's
    reference of one. Only the file's own keys are looked up, a few hundred at a time, through the
    index of the stored keys, so the work does not grow with the years of entries an account
    holds. Read once for a file's statements of one account: its copies share what was read. */
class BookedAlike
{
public:
    /** Reads the entries alike to `items`; a row among `readAlready` (the rows of the stored
        statements read for the file, by id) is taken from there, not read again. */
    void read (const LookUp& lookUp, const std::vector<const Banka::Item*>& items, int account,
               const std::unordered_map<int, const StoredEntry*>& readAlready);
    void add (const StoredEntry& entry);

    /** The booked entries alike to `item`, but those on the statement `except`. */
    std::vector<const StoredEntry*> of (const Banka::Item& item, int except) const;

private:
    void add (juce::XmlElement* rows);
    /** Adds the rows `found` (ids, in the order the index gave them) of the account's statements,
        each taken from `readAlready` or read. */
    void addInOrder (const LookUp& lookUp, const std::vector<int>& found, const std::unordered_map<int, const StoredEntry*>& readAlready, int account);

    struct Kept
    {
        std::deque<StoredEntry> entries;   // each where it was put: decisions point at them
        std::unordered_set<int> ids;
        std::map<juce::String, std::vector<size_t>> byPrefix, byKey;
    };
    std::shared_ptr<Kept> kept = std::make_shared<Kept>();
};

/** What the import read for one statement before deciding: its own account, the stored statements
    of that account from a day before its day (or its period, FrToDt) to a day after it and those
    whose period meets its days wherever their own day lies, each with its rows, and the entries
    alike to its own. A week or month among them whose rows do not show all its movement brings
    the stored statements within its days too, whose rows date that movement; they are in
    `stored`, not among the candidates. The stored statements are read once for the file, for all its statements of
    the account, and shared by them (`stored`). */
struct Known
{
    int account = 0;
    std::vector<const StoredStatement*> candidates;
    BookedAlike alike;
    /** The stored statements the candidates are, read for the file's statements of the account. */
    std::shared_ptr<std::deque<StoredStatement>> stored;

    /** Keeps `statement` among the stored ones read and makes it a candidate. */
    const StoredStatement& add (StoredStatement statement);
};

/** The booked rows one statement's entries took: within a statement a row answers for one entry.
    Each statement of a file takes its own, so a row one of them recognised is there for the next
    as in the books. */
using Taken = std::set<int>;

/** Whether the import books the statement's entries: it is in the registered accounts' currency. */
bool inAccountCurrency (const Banka::Statement& statement);

/** Reads what `decide` needs of one statement on its own account. */
Known recall (const LookUp& lookUp, const Banka::Statement& statement, int account);

/** recall() for every statement of a file on its own account (0: not registered, nothing read),
    before anything of the file is decided. The stored statements that may meet the file's days
    are read once per account, with their rows, however many statements of it the file holds. */
std::vector<Known> recall (const LookUp& lookUp, const std::vector<Banka::Statement>& statements, const std::vector<int>& accounts);

/** The local days a stored statement covers: as its row keeps them, or from its period or day. */
Span spanOf (const StoredStatement& stored);

/** Whether the stored statement `stored` may already hold entries of `statement`: one of the same
    day, or the very same days, and opening balance (a fetch of the day, under any label), or one
    whose days (spanOf) meet the statement's days without being the very same days: a day's
    statement within a period, the period over the day, two periods that overlap, a statement
    whose entries were booked on the other's day. Not one that follows the other (opens where the
    other closed, and either begins after the other's days or the balances leave no entry to
    share), nor one whose days meet the other's only on the day it holds by its opening balance's
    day alone, the other of that day alone and opening where no choice of the one's movement leads
    from the one's opening, nor its own stored row. (The day's fetches whose balances lie on the
    statement's way from its opening to its closing, or chain on from a holder, hold its entries
    too: decide looks at them: holdersOf.) Untold where only the days say they may, the balances that would tell
    them apart too costly to search: never taken as holding, never as not. */
enum class Holds
{
    no,
    yes,
    untold
};
/** Where the balances prove a stored statement and a statement follow one another (one opens
    where the other closed, each one's entries counting its movement) but for entries the two
    could share that net as their balances allow: the movements (cents, credits up) some such
    choice takes, which it may hold (`may`), and those the search could not tell (`untold`), the
    person's. It holds no entry of another movement. Every movement, where the balances prove
    nothing of the two (`all`). */
struct MayShare
{
    bool all = true;
    std::set<juce::int64> may, untold;

    Holds of (juce::int64 movement) const { return all || may.count (movement) > 0 ? Holds::yes : untold.count (movement) > 0 ? Holds::untold : Holds::no; }
};
/** Whether the stored statement may hold the statement's entries; where it may, which of their
    movements (`share`, where given). */
Holds mayHold (const StoredStatement& stored, const Banka::Statement& statement, int ownRow, MayShare* share = nullptr);

/** Who may hold the statement's entries, among `candidates` (its own stored row `ownRow` not):
    those that mayHold; those of its day whose way from opening to closing lies on its own, or on
    whose way it lies (the entries of the one each among the other's, its balances reached from
    the other's opening by some of the other's entries, in whatever order either lists them); and
    the day's fetches whose balances chain on from one of those (one opening where that one
    closed). Two of the day opening apart, one where the other closed, follow one another and hold
    nothing of each other. Those that may hold them or not, the search of their balances too
    costly to tell, go to `untold`: an entry alike to one of theirs is the person's. A holder
    whose balances leave it only some of the entries' movements is in `shares` by its row. */
std::set<int> holdersOf (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates, int ownRow,
                         std::set<int>& untold, std::map<int, MayShare>& shares);

/** What was written when an import read what it decides from: the last rows of the tables a
    recall of its statements reads and the stored statements around their days with their facts,
    read in a few look-ups. Taken before the recall and again inside the write lock. */
struct Written
{
    juce::int64 entries = 0, statements = 0;   // the last rows of the entries and of the statements
    juce::String counterparties;               // the last accounts, parties and banks
    juce::String around;                       // the stored statements around the file's days, with their facts

    /** What of the file and of what was read a row written later is compared with. */
    struct Read
    {
        std::set<int> statements;   // the stored statements read (around, and those of no day)
        /** The digests (hashCode64) of the file's entries' sides, amounts and days (factsPrefix)
            and of the keys an earlier version would have stored them under (earlierKeys), in
            order: a file of hundreds of thousands of entries keeps a few MB, not its texts. Two
            texts of one digest only make the import read again. */
        std::vector<juce::int64> keys;
        std::set<juce::String> undatedLabels;   // the labels of the file's statements of no day
    };
    std::shared_ptr<const Read> read;

    /** Whether what was decided on what was read at this stamp still stands at `now`: no stored
        statement around the file's days changed or came, no entry came on a statement read or
        alike to one of the file's, and no statement of no day under the label of one of the
        file's of no day, on one of its own accounts (`accounts`). Another account's rows, a
        statement or entry of its own accounts the decision never read, or a new account, party
        or bank (the counterparties, read again on their own), leave it standing. */
    bool decisionStands (const Written& now, const LookUp& lookUp, const std::vector<int>& accounts) const;

private:
    /** Whether an entry written since (its statement's row "bizpisek" and key "bankref") is one
        the decision read, or would have. */
    bool changesDecision (const juce::XmlElement& entry) const;
};

/** What was written when an import of `statements` (on their own `accounts`) reads; the digests
    of the file's entries (Written::Read::keys) only `withDigests`: a stamp only compared with the
    one taken before needs none. */
Written writtenStamp (const LookUp& lookUp, const std::vector<Banka::Statement>& statements, const std::vector<int>& accounts, bool withDigests = true);

/** What the import does with one entry. */
struct EntryDecision
{
    enum class Way
    {
        book,
        recognised,     // booked before: `as`
        left            // for the person: `resembles`
    };
    Way way = Way::book;
    const StoredEntry* as = nullptr;
    std::vector<const StoredEntry*> resembles;
    /** Left, on a statement the bank corrected: the row of the stored one it replaces (also in
        `resembles`), for the person to say. */
    const StoredEntry* replaces = nullptr;
    /** Booked, a twin (alike in every fact but the bank's references) of an entry taken for a row
        that keeps no bank reference: which of the twins that row is, no fact tells, so the row
        booked for this one keeps none either, and a later entry naming either twin's reference
        agrees with whichever of the two rows is still free. */
    bool withoutBankReference = false;
};

/** What the import does with one statement and each of its entries. */
struct StatementDecision
{
    enum class Kind
    {
        fresh,          // a statement of its own
        knownAgain,     // `stored`, exported again or fetched again
        question,       // `stored` for all the person knows: one word for all of it
        corrected       // `stored` as the bank corrected it: each entry it changed is the person's, beside the row it replaces
    };
    Kind kind = Kind::fresh;
    const StoredStatement* stored = nullptr;
    /** The stored row takes its balances: fetched again at the day's end, or corrected where the
        stored rows add up to the bank's new balances once its new entries are booked. */
    bool takeFacts = false;
    int inEveryFact = 0, inPart = 0;   // for a question: its entries agreeing with the stored one's
    /** Known again, its left entries each alike to a row of the stored one but for the bank's
        references: one word for all of them. */
    bool oneWord = false;
    std::vector<const StoredEntry*> gone;   // corrected: the stored rows it no longer holds as they are
    std::vector<EntryDecision> entries;   // one per item

    int count (EntryDecision::Way way) const;
    /** A statement of its own gets its row unless all it would hold is left for the person. */
    bool writesRow() const;
};

/** The decision for one statement, from what was read alone. The statement is the stored one when
    its account, day (or period) and balances agree and its label, legal number or electronic
    number agrees, or when it is that statement fetched again (the same label, day and opening
    balance, all its entries and more); the same label (or legal number: also dated a day apart),
    day and opening with another closing otherwise is the stored one as the bank corrected it: its
    entries like a row the stored one no longer holds (the same side, a counterparty not another,
    and amount or reference, or neither carrying a reference) are those rows changed, each for the person to
    say beside the row it replaces, and the others are the day's later movement, decided as any
    entry; the stored statement takes the new balances where its rows then add up to them, and
    where they would not, its new movement is the person's too. Where only the account, day and balances agree and some entries do, the person says. On
    its own statement an entry is recognised when it is the row exported again (each row taken
    once). Then an entry the same in every fact as one booked on a statement that may hold it
    (holdersOf) is recognised there, each row for one entry, and one alike in
    part to such a one (also booked on the same day with another value day) is the person's. On its own statement
    an entry is left for the person when another row of its side and amount is there (all of them
    in one word where they differ from those rows in the bank's references alone). An entry that is
    a row in every fact but a counterparty the two name by no fact in common (the account on one,
    the name on the other) is recognised there only where the balances leave it no other row (the
    row's statement this one known again with the same balances, or one whose way lies on this
    one's or this one's on it, and no other entry or row of the two kinds alike): else the person
    says, whatever the bank's reference on both. An entry alike
    to one on another statement is booked where the statement's balances count it (its entries add
    up to its closing less its opening), unless the bank's own reference names the booked one: the
    two proofs disagree and the person says; where the balances do not count it, it is recognised
    where the bank's own reference on both names one row that agrees with it in every fact, and
    otherwise it is the person's (beside that one row where the reference names one). An entry
    to be booked that a statement that may hold it writes in another amount (the same side,
    booking day and payment reference, or none on either, and a payer not another) is the
    person's beside that row, unless that statement lies on this one's way, whose balances count
    its whole movement: then its row is another of these entries. An entry booked beside its
    twin (alike in every fact but the bank's references) taken for a row that keeps no bank
    reference is booked without its own. `taken`: rows of other statements this import took for
    entries already. */
StatementDecision decide (const Banka::Statement& statement, const Known& known, Taken& taken);

/** The stand-in row id of the file's statement at `place` until its row is written. */
int placeholderOf (size_t place);

/** Rows by side, amount (cents) and the day the bank booked them (statementBookingDay). */
using BookingDayKey = std::tuple<bool, juce::int64, juce::String>;
using ByBookingDay = std::map<BookingDayKey, std::vector<const StoredEntry*>>;
BookingDayKey bookingDayKeyOf (const Banka::Item& item);
/** The rows of `stored` that tell the day the bank booked them, by that key. */
ByBookingDay byBookingDay (const StoredStatement& stored);
/** Rows by side, the day the bank booked them (statementBookingDay) and payment reference (none
    is one key too), whatever their amount: the one payment as a statement that holds another may
    write it in another amount. */
using PaymentKey = std::tuple<bool, juce::String, juce::String>;
using ByPayment = std::map<PaymentKey, std::vector<const StoredEntry*>>;
PaymentKey paymentKeyOf (const Banka::Item& item);
/** The rows of `stored` that tell the day the bank booked them, by that key. */
ByPayment byPayment (const StoredStatement& stored);

/** What a file's earlier statements of one own account leave booked, as each later statement of
    that account compares with it beside what was read for it: every statement once (a stored one
    the file books on as the file leaves it) and one index of the rows the file books. A statement
    the file changes is kept anew, its earlier form kept for the decisions that point at it. */
class FileBooked
{
public:
    /** The stored statements `read` for a statement, each as the file leaves it, then the file's
        own earlier statements whose days lie within a day of its days (the only ones that may be
        it or hold its entries), in file order. */
    std::vector<const StoredStatement*> around (const Banka::Statement& statement, const std::vector<const StoredStatement*>& read) const;
    /** The rows the file books alike to `item` (side, amount and day), but those on `except`. */
    std::vector<const StoredEntry*> alike (const Banka::Item& item, int except) const;
    /** Keeps what `d` books of `statement`, the rows `booked`: a statement of its own under its
        placeholder row `rowId`, the rows it adds to a stored one (d.stored) on that one. */
    void add (const Banka::Statement& statement, const StatementDecision& d, int rowId, std::vector<StoredEntry> booked);
    /** byBookingDay of a statement one around() gave (stored, or as the file keeps it), made once
        and kept for every later statement it may hold. */
    const ByBookingDay& byBookingDay (const StoredStatement& kept) const;
    /** byPayment of a statement one around() gave, made once when first asked and kept. */
    const ByPayment& byPayment (const StoredStatement& kept) const;

private:
    std::deque<StoredStatement> versions;
    mutable std::unordered_map<const StoredStatement*, ByBookingDay> indexed;
    mutable std::unordered_map<const StoredStatement*, ByPayment> indexedByPayment;
    std::map<int, size_t> latest;                   // a statement's row -> its latest version
    struct Days
    {
        int last = 0, row = 0;
    };
    std::multimap<int, Days> ownByFirstDay;         // the file's own statements by the first of their days (numbered)
    std::vector<int> ownUndated;                    // and those of no day
    int longest = 0;                                // the most days any of them covers
    std::map<juce::String, std::vector<const StoredEntry*>> rowsByPrefix;
};

/** Per statement of a file, whether a later statement of the file is of its own account (and in
    the account's currency): only for those is what it books kept, the later ones compare with it. */
std::vector<bool> followedInFile (const std::vector<Banka::Statement>& statements, const std::vector<Known>& known);

/** What the import does with a whole file, and what it compared each statement with. */
struct FileDecision
{
    std::vector<Known> known;                   // per statement: what was read for it
    std::map<int, FileBooked> booked;           // per own account: what the file's statements book
    std::vector<StatementDecision> statements;  // per statement (an empty one for a statement not booked)
};

/** The decision for a whole file from what was read for it alone: each statement in file order,
    compared with the stored ones and with the file's earlier statements of its own account as
    this import books them (a statement of its own under its placeholder row, the rows it adds to
    a stored one on that one). */
FileDecision decide (const std::vector<Banka::Statement>& statements, std::vector<Known> known);
} // namespace booked
