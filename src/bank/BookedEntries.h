#pragma once
// What a statement import finds booked before: the stored statement that is the one read again,
// the rows of a statement as the entries read are taken for them, and the entries on the own
// account's other statements alike to one read, with how far each agrees. Reads only; the booking
// in BankaBooking.cpp decides what to write and runs every look-up inside its transaction.
#include "bank/Banka.h"
#include "db/BoundValue.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <set>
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

/** A booked entry as the import compares it: the facts its key kept, or, for a row an earlier
    version booked, what its columns and its earlier key tell. */
struct StoredEntry
{
    int id = 0, statementId = 0;
    juce::String statement, statementDay;
    bool debit = false;
    vindoro::Amount amount;
    juce::String day, ref, text, payer;
    // Known only for rows booked with their facts (and the days and counterparty of a row an
    // earlier version keyed by its entry number).
    bool knowsDays = false, knowsCounterparty = false;
    juce::String bookingDay, statementBookingDay, valueDay, account, name, acctSvcrRef, ntryRef;

    /** The columns every look-up of booked entries reads, from transakcija t, bizpisek b and the
        counterparty's account and party. */
    static constexpr const char* kColumns =
        "SELECT t.id AS id,t.bizpisek AS bizpisek,t.bankref AS bankref,t.sklic AS sklic,t.oznaka AS oznaka,t.datum AS datum,"
        "t.breme AS breme,t.dobro AS dobro,b.oznaka AS izpisek,b.datum AS izpisekdatum,i.iban AS racun,s.ime AS ime "
        "FROM transakcija AS t JOIN bizpisek AS b ON b.id=t.bizpisek LEFT JOIN iban AS i ON i.id=t.iban "
        "LEFT JOIN stranka AS s ON s.id=i.stranka ";

    static StoredEntry of (const juce::XmlElement& row);

    Banka::Resembled shown() const;
};

enum class Agreement
{
    none,
    part,   // the same payment or another alike: for the person to say
    full    // the entry booked before
};

/** How far a read entry agrees with a booked one. On its own statement (exported again) the
    entry's number counts too, and the booking day as written, since the statement's day is the
    statement's to agree on; on another statement the day the bank booked it on, which is its
    statement's when the file gives none, unless the bank's own reference on both names it. The
    bank's references count only where both carry them. In part: the same side, amount, days and
    reference, and the counterparty at least by its account or its name, with another text or
    another name or account beside the one that agrees. */
Agreement agreement (const Banka::Item& item, const StoredEntry& s, bool sameStatement);

/** The entries booked on one statement row, in the order they were written. */
std::vector<StoredEntry> entriesOn (const LookUp& lookUp, int statementId);

/** The rows of one statement, found by side, amount and day (no other row can agree with an
    entry), each taken for one entry at most: of two equal payments the second is one of its own
    when only one row is there. */
class StatementRows
{
public:
    explicit StatementRows (std::vector<StoredEntry> stored);

    /** The first row not taken yet that is the entry exported again, now taken; null for none. */
    const StoredEntry* take (const Banka::Item& item);

    /** The rows not taken that agree with the entry in part. */
    std::vector<const StoredEntry*> inPart (const Banka::Item& item) const;

    bool allTaken() const;
    bool empty() const { return rows.empty(); }

private:
    std::vector<size_t> candidates (const Banka::Item& item) const;

    std::vector<StoredEntry> rows;
    std::vector<bool> taken;
    std::map<juce::String, std::vector<size_t>> index;
};

/** The entries booked on the other statements of an own account that share a side, amount and
    day with one of a statement's entries, and those an earlier version stored under the bank's
    reference of one. Only the file's own keys are looked up, a few hundred at a time, through the
    index of the stored keys, so the work does not grow with the years of entries an account
    holds. */
class BookedAlike
{
public:
    void read (const LookUp& lookUp, const std::vector<Banka::Item>& items, int account, int statementId);

    /** The booked entries alike to `item`. */
    std::vector<const StoredEntry*> of (const Banka::Item& item) const;

private:
    void add (juce::XmlElement* rows);

    std::vector<StoredEntry> entries;
    std::set<int> ids;
    std::map<juce::String, std::vector<size_t>> byPrefix, byKey;
};

/** The stored statement that is this one, exported before under its label or another, or 0. It
    must be on the same own account, dated within a day (a balance's moment written on Greenwich's
    clock can fall on the next local day), and no fact both keep may differ (the legal number, the
    period, the balances; an electronic number is renumbered by some exports). Then it is the same
    statement when it holds the very same entries, whatever references the bank gave them this
    time; or, holding none, when it is of the same day and either the same balances or the same
    label; or when it is of the same label and day and each of its rows is one of the entries (an
    import of an earlier version stopped part-way). Balances alone never decide: two statements of
    one day can move the same money. */
int bookedStatement (const LookUp& lookUp, const Banka::Statement& statement, int account);
} // namespace booked
