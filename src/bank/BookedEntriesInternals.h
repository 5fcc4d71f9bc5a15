#pragma once
// What the booked entries' records (BookedRecords.cpp) and the decision over a file
// (BookedEntries.cpp) both compare by. Only the bank folder's own booked-entry files include it.
#include "bank/BookedEntries.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace booked::detail
{
/** An amount as a statement's key keeps it, in cents; empty for none. */
juce::String cents (const std::optional<vindoro::Amount>& a);

/** References as banks write them, with or without blanks. */
bool sameReference (const juce::String& a, const juce::String& b);

/** The local days a statement's period covers: its FrToDt where it gives one, else from its
    opening balance's day to its closing balance's day, else its own day. */
Span periodOf (const Banka::Statement& statement);
/** The statement's period (periodOf) and the booking days of its entries: its days without the
    value days of entries that give no booking day (spanOf). */
Span bookedSpanOf (const Banka::Statement& statement);

/** How many facts of a row of the entry's own side and amount agree with the entry: the rows
    that agree most are the ones shown beside it. */
int likeness (const Banka::Item& item, const StoredEntry& s);

/** What the counterparties of an entry and a row tell of each other, by the facts both give (an
    account, a name): the same party (every fact both give agrees, or neither names any), alike
    (one fact agrees, the other is written otherwise), another (facts in common, none agrees), or
    nothing where they have no fact in common (an account on one side, a name on the other; a row
    that kept none). The one comparison every decision on a booked row makes of its counterparty. */
enum class Counterparty
{
    same,
    alike,
    other,
    unknown
};
/** How names are compared: as another export may write them (plain), or, for a party with no
    account on either side, as written. */
enum class Names
{
    plain,
    asWritten
};
Counterparty counterpartyOf (const Banka::Item& item, const StoredEntry& row, Names names = Names::plain);

/** Whether the entry is the row in every fact but a counterparty the two give no fact in common
    of: as sameEntry has it on its own statement (`onItsStatement`), as agreement has it in full on
    another. What tells nothing for the pairing nor against it, which only the balances decide. */
bool sameButUncompared (const Banka::Item& item, const StoredEntry& s, bool onItsStatement);

/** The day the bank booked the entry on: its booking day, else its own value day, else its
    statement's day (a statement over several days has no one day for its entries). */
juce::String bookedOn (const Banka::Item& item);

/** The day's number, counted from 1 March of year 0 (whole days between two are their
    difference); nothing for a text that is no "%Y-%m-%d" day. */
std::optional<int> dayNumber (const juce::String& day);

/** Of two strings a statement and a stored one give: both given and unlike; given and alike. */
bool differs (const juce::String& mine, const juce::String& kept);
bool agrees (const juce::String& mine, const juce::String& kept);

/** Days between the stored statement's day and the statement's, the day an earlier version
    stored it under read as the statement's own. */
int daysApart (const StoredStatement& stored, const Banka::Statement& statement);

/** Whether the statement's balances count all of its entries: they are its own movement. */
bool balancesCount (const Banka::Statement& statement);

/** A movement in cents: credits up, debits down. */
juce::int64 movementOf (bool debit, vindoro::Amount amount);

/** A statement's way from its opening to its closing, in cents: its balances where it gives them
    and the movement of each entry, credits up and debits down. A stored statement's rows may not
    show all its entries: those booked on another statement are not on it (`rowsAlone`). */
struct Way
{
    std::optional<juce::int64> opening, closing;
    std::vector<juce::int64> moves;
    bool rowsAlone = false;
};
Way wayOf (const Banka::Statement& statement);
Way wayOf (const StoredStatement& stored);
/** Whether a stored statement's rows show all its movement (its balances'); also where it keeps
    no balances, which tell nothing held elsewhere. */
bool rowsShowAll (const StoredStatement& stored);

/** Whether some of a statement's movements lead from one balance to another: found, surely not,
    or not told apart cheaply (too many sums to try), which decides nothing. */
enum class Reach
{
    no,
    yes,
    untold
};

/** Whether `part` lies on `whole`'s way (its movements among the whole's, its balances reached
    from the whole's opening). */
Reach liesOnTheWay (const Way& part, const Way& whole);
/** Whether some of `values` add up to each of `targets` (each on its own). */
Reach reached (const std::vector<juce::int64>& values, const std::vector<juce::int64>& targets);
/** Per movement among `moves`, whether some choice of them that takes it adds up to one of
    `targets`: surely, surely not, or untold where the search would cost too much. */
std::map<juce::int64, Reach> choicesTaking (const std::vector<juce::int64>& moves, const std::vector<juce::int64>& targets);

/** The days whose movement a statement's balances count: its period (FrToDt), else from the day
    it is stored under to its last day. */
Span movementDays (const Banka::Statement& statement);
Span movementDays (const StoredStatement& stored);

/** A statement's movements with the day the bank booked each on, and its balances; empty moves
    where a row kept no days, which then prove nothing. */
struct DatedWay
{
    std::optional<juce::int64> opening, closing;
    std::vector<std::pair<juce::String, juce::int64>> moves;
    bool dated = true;
    /** The movement a stored statement's rows do not show (entries held on another statement's
        rows), on a day not known: nothing for one whose rows add up to its closing. */
    juce::int64 unshown = 0;
};

/** The dated way of a statement read, and of a stored one from its rows. */
DatedWay datedWayOf (const Banka::Statement& statement);
DatedWay datedWayOf (const StoredStatement& stored);
/** The dated way of a stored statement whose rows do not show all its movement, that movement
    dated by the rows of those days on `others` (the account's stored statements read) where they
    add up to it exactly. */
DatedWay datedWayOf (const StoredStatement& stored, const std::deque<StoredStatement>* others);
/** The rows of `others` (the account's stored statements read) that hold the movement a stored
    statement's rows do not show: the rows of its days on them, where they add up to it exactly;
    none where its rows show all, or where they do not add up to it (then a closing the bank
    wrote otherwise cannot be told from movement held elsewhere). */
std::vector<const StoredEntry*> rowsHoldingUnshown (const StoredStatement& stored, const std::deque<StoredStatement>* others);
/** The same among `others` as a statement of the file compares with them (the stored ones as the
    file leaves them, and the file's own earlier statements). */
std::vector<const StoredEntry*> rowsHoldingUnshown (const StoredStatement& stored, const std::vector<const StoredStatement*>& others);

/** The days both statements hold bookings of, where the balances prove the two run through them
    as one account's movement: `part`'s balance at the start of those days (its opening and its
    movements booked before them) is reached from `whole`'s opening by `whole`'s movements booked
    before them and some of its others of those days, and each of `part`'s movements of those days
    is one of `whole`'s of the same day. A balance runs in the order of the days entries are
    booked on, so what a statement holds of days the other does not cover sets where the common
    days begin, and the search is over those days' movements alone, however long either
    statement is. What `whole`'s rows do not show may lie before those days or within them;
    where `part`'s rows do not show all of it, where its days begin is not known. Empty where
    nothing is proven. */
Span commonDaysProven (const DatedWay& part, const DatedWay& whole);

/** A statement that may hold a statement's entries whose days lie within the other's, or the
    other's within its own (the days whose movement each one's balances count, fewer on the one),
    or one of the very same days opening alike (a fetch and its final): whether the shorter lies
    on the longer one's way (its movements among the longer one's, its balances reached by them),
    or the balances of both prove it does not, as where the bank misstated a day beside the week
    or month that holds it as it was, or a fetch beside its final. */
struct Nested
{
    const StoredStatement* stored = nullptr;
    bool onTheWay = false;
    /** The days whose movement the shorter one's balances count: those the two both hold. */
    Span shared;
    /** Of the very same days, opening alike: the one's movement the first of the other's. */
    bool sameDays = false;
    /** The days the other's balances count or it booked a row on (a row's booking day, else its
        value day): the days an entry on its way may be one of its rows. */
    Span booked;
    /** Of one whose days lie within the statement's, the rows its balances put before the
        statement (rowsBefore): no entry of the statement is one of them. */
    std::set<int> before;
};
/** The statements among `holders` (of `candidates`) nested with the statement, both giving their
    balances; one whose search is too costly to tell is not among them. A statement of days within
    the statement's may open before it, its rows of the days before the statement's opening among
    them (a Monday's final holding Saturday's charge, a week opening with Sunday's balance): where
    those rows lead from its opening exactly to the statement's and each of its other rows is one
    of the statement's movements, its way from there on is the statement's, and those rows are
    before the statement (`before`). Rows of the very day the statement's opening is given on count
    only where the whole of the other surely does not lie on the statement's way (a run opening
    where another of its day closed may hold all of it by a movement that nets back). Found from
    the two ways alone, with no search of sums: the openings meet, so the other's rest is on the
    statement's way exactly where its movements are among the statement's. */
std::vector<Nested> nestedHolders (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates, const std::set<int>& holders);
/** The entries of a statement taken for the rows of a stored one: each row for one entry at
    most, first every entry that is its row exported again, then, for the rest, the rows of their
    side and amount not taken (those that agree most). */
struct OnRows
{
    const std::vector<StoredEntry>& rows;
    std::vector<const StoredEntry*> same;
    std::vector<std::vector<const StoredEntry*>> alike;
    std::vector<bool> taken;   // per row: some entry is it exported again
    int inEveryFact = 0, inPart = 0;

    /** The rows of the entry's side and amount, by their place. */
    const std::vector<size_t>& candidates (const Banka::Item& item) const
    {
        static const std::vector<size_t> none;
        const auto hit = bySideAndAmount.find ({ item.debit, item.amount.hundredths() });
        return hit != bySideAndAmount.end() ? hit->second : none;
    }

    OnRows (const std::vector<Banka::Item>& items, const std::vector<StoredEntry>& storedRows);

private:
    std::map<std::pair<bool, juce::int64>, std::vector<size_t>> bySideAndAmount;
};

/** Whether the balances of both prove the two hold nothing of each other: each counts its whole
    movement, and neither opens where some of the other's movements lead from the other's opening.
    Two statements of one account that shared an entry would both run through the moment before
    it, so the later of their openings would lie on the earlier one's way. A stored one whose rows
    do not show all its movement tells its movements only as one sum, which proves nothing. */
bool apartByBalances (const StoredStatement& stored, const Banka::Statement& statement);

/** What the statement is beside the stored ones: one of them known again (fetched again later in
    the day, or corrected by the bank: the rows it no longer holds are `gone` once its entries
    are decided), one the
    person says it may be (its entries then all left, decided here), or one of its own. */
StatementDecision whatItIs (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates);
} // namespace booked::detail
