#pragma once
// What one statement's entries are compared with, and the rows they are in every fact, for the
// decision over a file (BookedEntries.cpp). Only the bank folder's own booked-entry files include it.
#include "bank/BookedEntriesInternals.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace booked::detail
{
/** The booked rows one statement takes for its entries: each row for one of them, and none taken
    before (by the caller's earlier statements, where it shares what was taken). */
class Taking
{
public:
    explicit Taking (Taken& taken) : taken (taken) {}

    bool free (int row) const { return taken.count (row) == 0 && before.count (row) == 0; }
    bool take (int row) { return before.count (row) == 0 && taken.insert (row).second; }
    /** Rows the balances put before the statement (Compared::rowsBefore): no entry of it takes one. */
    void keepOut (std::set<int> rows) { before = std::move (rows); }

private:
    Taken& taken;
    std::set<int> before;
};

/** Whether the entry and the row differ in the bank's references alone. */
bool alikeButBankReferences (const Banka::Item& item, const StoredEntry& s);
/** Whether the bank's own reference on the entry names the booked one. */
bool namedBy (const Banka::Item& item, const StoredEntry& s);
/** Whether the entry may name the row's counterparty: it names it by its account or its name, or
    the two have no fact to compare (a row that keeps none, an account on one side and a name on
    the other), which tells nothing against it. */
bool sameCounterparty (const Banka::Item& item, const StoredEntry& row);
/** Whether the entry and the row may be one payment whatever their amounts and days: the same
    payment reference, or none on either, and a counterparty not another. A statement the bank
    wrote wrongly misstates a payment's amount or day, never these: beside the misstated one
    stand other payments of its days, which these facts tell from it. */
bool ofOnePayment (const Banka::Item& item, const StoredEntry& row);
/** Whether an entry of a statement the bank corrected may be the row `gone`, which it no longer
    holds, as the bank changed it: the same side and counterparty, and the same amount or
    reference, or neither carrying a reference (an amount changed on an entry that has none). */
bool changedFrom (const Banka::Item& item, const StoredEntry& gone);

/** What one statement is compared with: the stored statements that may be it or hold its entries
    (as the file's earlier statements leave them, and those statements themselves), and the entries
    alike to its own, read and booked by the file's earlier statements. */
struct Compared
{
    const Known& known;
    const FileBooked* file = nullptr;
    std::vector<const StoredStatement*> candidates;
    /** The rows of the statements that may hold its entries, by side, amount and the day the bank
        booked them, one index a statement in the candidates' order: an entry there with another
        value day is found by its booking day. A statement the file keeps is indexed once for all
        the file's statements it may hold; one read for this statement alone, here. */
    std::vector<const ByBookingDay*> held;
    std::deque<ByBookingDay> readHeld;
    /** Statements of its day that may hold its entries or not, the search too costly to tell:
        an entry alike to one of theirs is the person's. */
    std::set<int> untold;
    /** The holders whose balances leave them only some of its entries' movements, by row. */
    std::map<int, MayShare> shares;

    /** Whether the row's statement may hold the entry by the balances of both: see MayShare. */
    Holds room (const Banka::Item& item, const StoredEntry& row) const;

    /** The statements behind `held`, in its order; their rows by payment whatever the amount
        (`byPayment`) are indexed only when an entry first asks, once for the file where it keeps them. */
    std::vector<const StoredStatement*> heldStatements;
    std::vector<const ByPayment*> heldByPayment;
    std::deque<ByPayment> readByPayment;
    /** The statements that may hold its entries nested with it (detail::nestedHolders), found
        when an entry first asks. */
    std::optional<std::vector<detail::Nested>> nested;

    /** Whether the holder `statementId`'s balances meet the statement's nowhere
        (detail::apartByBalances): an entry the same in every fact is still known there, whatever
        the balances say, but one alike to a row of theirs in part or in another amount is no
        payment they hold. Searched when an entry first asks, once per holder: a month's way
        searched for each of its days would cost more than the whole decision. */
    mutable std::map<int, bool> apart;
    bool apartFrom (int statementId, const Banka::Statement& statement) const;

    void holding (const std::set<int>& holders);

    /** Per statement behind `held` (by its row), whether the balances put it on the way of the
        statement compared (`onWay`), found when an entry first asks. */
    std::map<int, bool> onWay;
    std::optional<detail::Way> way;

    /** Whether the statement's entries count its whole movement and the stored statement lies on
        its way: each row of the stored one is then one of these entries in its own amount. */
    bool liesOnWay (const StoredStatement& stored, const Banka::Statement& statement);

    /** The rows, not taken, of the statements that may hold the entry that are it in every fact
        but the amount, or in part but the amount: the one payment written in another amount. A
        payment reference on neither is no fact against it: a payer's two amounts of a day without
        one may be one payment as well as two. A row of a statement that lies on this one's way
        is not: its amount is among this one's entries, and the entry is another payment. */
    std::vector<const StoredEntry*> inAnotherAmount (const Banka::Item& item, const Banka::Statement& statement, int except, const Taking& taking);

    /** The rows of the statements nested with this one that their balances put before it
        (detail::Nested::before), found with them. */
    std::set<int> rowsBefore (const Banka::Statement& statement, const std::set<int>& holders);

    /** The rows, no entry took, of the statements nested with this one that the entry may be,
        which the balances leave no room to book beside them: on one that tells the days both hold
        otherwise by the balances of both, those of its side within those days, a day either way
        where a value day stands alone (the bank misstated the one payment on one of them, its
        amount and value day alike), of one payment with it (ofOnePayment): a misstated amount or
        day leaves the payment's other facts as they were, and another payer's payment under
        another reference is no row the balances owe; on one whose way this one lies on or that
        lies on this one's and holds the entry's day (a day either way of its value day where that
        stands alone), those of its side and amount of one payment with it (the balances count the
        one movement once, and which of two of that amount it is, the payer and the payment
        reference tell). A row the entry's bank
        reference names is shown first: the reference alone proves nothing. */
    std::vector<const StoredEntry*> nestedRows (const Banka::Item& item, const Banka::Statement& statement, const std::set<int>& holders, const Taking& taking);

    std::vector<const StoredEntry*> alike (const Banka::Item& item, int except) const;
};

/** The booked rows a statement's entries are in every fact: per entry the row (null for none),
    and per row of the stored statement (`on`) whether an entry is it. */
struct Paired
{
    std::vector<const StoredEntry*> rows;
    std::vector<bool> own;
};

/** Per entry of the statement, the booked row it is in every fact: one of the stored statement's
    own rows (`on`) or a row, not taken yet, on a stored statement that may hold its entries
    (`holders`). Each row answers for one entry, paired over the whole statement before any entry
    is decided, whatever order the bank lists its entries in: first the rows the entry's bank
    reference names (its own statement's, then another's), then its own statement's, then
    another's; another's before its own statement's (`heldFirst`) where the bank corrected a stored
    statement whose rows do not show all it holds: an entry alike to one of its rows and to a row
    it holds on another statement then leaves its own row to the entry the bank changed. Twin
    charges of a month exported again with the bank's references then take the day's row its
    reference names and the month's own row, not the month's row and a third. Each
    entry looks at the rows of its side and amount, those of other statements only where its own
    do not answer for it: a statement read again costs what it did. */
Paired pairedInEveryFact (const Banka::Statement& statement, const OnRows& on, const Compared& known, int ownRow,
                          const std::set<int>& holders, Taking& taking, bool heldFirst);
} // namespace booked::detail
