// What a statement import decides from what it found booked before (read in BookedRecall.cpp,
// compared as BookedRecords.cpp keeps it); see BookedEntries.h.
#include "bank/Compared.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using juce::String;

namespace booked
{
bool inAccountCurrency (const Banka::Statement& statement)
{
    return statement.currency.isEmpty() || statement.currency == Banka::kAccountCurrency;
}

//==============================================================================
int StatementDecision::count (EntryDecision::Way way) const
{
    return (int) std::count_if (entries.begin(), entries.end(), [way] (const EntryDecision& e) { return e.way == way; });
}

bool StatementDecision::writesRow() const
{
    return kind == Kind::fresh && (count (EntryDecision::Way::book) > 0 || count (EntryDecision::Way::left) == 0);
}

namespace
{

using detail::agrees;
using detail::alikeButBankReferences;
using detail::balancesCount;
using detail::changedFrom;
using detail::commonDaysProven;
using detail::Compared;
using detail::DatedWay;
using detail::datedWayOf;
using detail::liesOnTheWay;
using detail::namedBy;
using detail::OnRows;
using detail::pairedInEveryFact;
using detail::Reach;
using detail::Taking;
using detail::wayOf;
using detail::whatItIs;

/** An entry that is not on its own statement's row nor in every fact on a statement that may hold
    it, against the entries alike on the others. */
EntryDecision againstOthers (const Banka::Item& item, const Banka::Statement& statement, const Compared& known, int ownRow,
                             const std::set<int>& holders, Taking& taking)
{
    EntryDecision d;
    std::vector<const StoredEntry*> full, part, held;
    for (const auto* a : known.alike (item, ownRow))
    {
        const auto how = agreement (item, *a);
        if (how == Agreement::full)
            full.push_back (a);
        else if (how == Agreement::part)
            part.push_back (a);
        // Where the statement's entries may be already, an entry alike in part is the person's;
        // where nothing told whether they may be, any alike. A row another entry of the statement
        // is in every fact answers for that one.
        const auto room = holders.count (a->statementId) > 0 ? known.room (item, *a) : Holds::no;
        if (((how == Agreement::part && room == Holds::yes) || (how != Agreement::none && (known.untold.count (a->statementId) > 0 || room == Holds::untold)))
            && taking.free (a->id) && ! known.apartFrom (a->statementId, statement))
            held.push_back (a);
    }
    if (! held.empty())
    {
        d.way = EntryDecision::Way::left;
        d.resembles = held;
        return d;
    }
    if (full.empty() && part.empty())
        return d;

    std::vector<const StoredEntry*> named;
    bool namedInFull = false;
    for (const auto* list : { &full, &part })
        for (const auto* a : *list)
            if (namedBy (item, *a) && taking.free (a->id))
            {
                named.push_back (a);
                namedInFull = list == &full;
            }
    if (balancesCount (statement))
    {
        // The balances count it as this statement's movement, the bank's own reference names a
        // booked entry: the two proofs disagree, and the person decides with both shown.
        if (named.empty())
            return d;
        d.way = EntryDecision::Way::left;
        d.resembles = named;
        return d;
    }
    // The bank's reference picks the one row; that it is the entry, its facts must say. A row it
    // agrees with in part (a payer named by no fact in common or written otherwise, another
    // booking day) is shown beside it for the person to judge.
    if (named.size() == 1 && namedInFull && taking.take (named.front()->id))
    {
        d.way = EntryDecision::Way::recognised;
        d.as = named.front();
        return d;
    }
    d.way = EntryDecision::Way::left;
    if (named.size() == 1)
        d.resembles = named;
    else
    {
        d.resembles = full;
        d.resembles.insert (d.resembles.end(), part.begin(), part.end());
    }
    return d;
}

/** Per entry of a corrected statement, the row of `gone` it is as the bank changed it (null for
    none): each row paired with the entry that agrees with it most over the whole statement, the
    pairs that agree most first, whatever order the bank lists its entries in. The amount weighs
    more than the value day, which likeness counts twice (the entry's day and its value day): a
    payment is known by its amount before its days or its texts. Entries
    that are a row of the statement exported again (`same`) are none. */
std::vector<const StoredEntry*> changedRows (const std::vector<Banka::Item>& items, const std::vector<const StoredEntry*>& same,
                                             const std::vector<const StoredEntry*>& gone)
{
    constexpr int kAmountWeight = 3;
    struct Pairing
    {
        int how;
        size_t item, row;
    };
    std::vector<Pairing> pairings;
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t r = 0; same[i] == nullptr && r < gone.size(); ++r)
            if (changedFrom (items[i], *gone[r]))
                pairings.push_back ({ detail::likeness (items[i], *gone[r]) + (items[i].amount == gone[r]->amount ? kAmountWeight : 0), i, r });
    std::stable_sort (pairings.begin(), pairings.end(), [] (const Pairing& a, const Pairing& b) { return a.how > b.how; });
    std::vector<const StoredEntry*> out (items.size());
    std::vector<bool> paired (gone.size(), false);
    for (const auto& p : pairings)
        if (out[p.item] == nullptr && ! paired[p.row])
        {
            out[p.item] = gone[p.row];
            paired[p.row] = true;
        }
    return out;
}

/** Whether what holds the statement's entries as the books will hold them adds up to the bank's
    balances of `statement`: the stored statement's rows, the entries booked on it now, and its
    entries held on another statement's rows (the day's fetch), which the books count once, there.
    What the stored one held on another statement's rows (`heldUnshown`, those that add up to what
    its rows do not show) stays in the books whether or not an entry of this one is it: one no
    entry is counted too, as a row it no longer holds. */
bool rowsAddUp (const Banka::Statement& statement, const StatementDecision& d, const std::vector<const StoredEntry*>& heldUnshown)
{
    if (! statement.opening || ! statement.closing)
        return false;
    auto balance = *statement.opening;
    for (const auto& row : d.stored->rows)
        balance = row.debit ? balance - row.amount : balance + row.amount;
    for (size_t i = 0; i < statement.items.size(); ++i)
        if (const auto& item = statement.items[i]; d.entries[i].way == EntryDecision::Way::book
                                                    || (d.entries[i].way == EntryDecision::Way::recognised && d.entries[i].as->statementId != d.stored->id))
            balance = item.debit ? balance - item.amount : balance + item.amount;
    for (const auto* row : heldUnshown)
        if (std::none_of (d.entries.begin(), d.entries.end(), [row] (const EntryDecision& e) {
                return e.way == EntryDecision::Way::recognised && e.as->id == row->id;
            }))
            balance = row->debit ? balance - row->amount : balance + row->amount;
    return balance == *statement.closing;
}

/** What tells entries of one payment made twice apart, none of it: alike in every fact but the
    bank's references, two of one kind are interchangeable. */
String kindOf (const Banka::Item& e)
{
    return String (e.debit ? "D" : "C") + "|" + String (e.amount.hundredths()) + "|" + e.day + "|" + e.bookingDay + "|" + e.valueDay + "|" + e.counterparty
           + "|" + plain (e.trIme) + "|" + e.ref + "|" + plain (e.opis);
}

String kindOf (const StoredEntry& r)
{
    return String (r.debit ? "D" : "C") + "|" + String (r.amount.hundredths()) + "|" + r.day + "|" + r.bookingDay + "|" + r.valueDay + "|" + r.account + "|"
           + plain (r.name) + "|" + r.ref + "|" + plain (r.text);
}

/** Each entry not decided yet that is a row in every fact but a counterparty the two give no fact
    in common of (the account on one, the name on the other), recognised as that row where the
    balances leave it no other: the row's statement is this one known again with the same
    balances, or one that may hold its entries whose way lies on this one's or on whose way this
    one lies (each entry of the one among the other's), and entries of that kind pair with rows of
    that kind alone and the rows with them alone (twins alike in every fact each taking one). The
    bank's own reference on both proves nothing: where the balances leave a choice, the person
    says. */
void provenByBalances (const Banka::Statement& statement, const Compared& known, int ownRow, const std::set<int>& holders, const std::vector<bool>& ownTaken,
                       Taking& taking, StatementDecision& d)
{
    if (! balancesCount (statement))
        return;
    const bool ownTied = d.kind == StatementDecision::Kind::knownAgain && ! d.takeFacts && d.stored->hasFacts
                         && agrees (detail::cents (statement.opening), d.stored->opening) && agrees (detail::cents (statement.closing), d.stored->closing);
    std::map<std::pair<bool, juce::int64>, std::vector<const StoredEntry*>> ownFree;
    if (ownTied)
        for (size_t r = 0; r < d.stored->rows.size(); ++r)
            if (! ownTaken[r])
                ownFree[{ d.stored->rows[r].debit, d.stored->rows[r].amount.hundredths() }].push_back (&d.stored->rows[r]);
    std::vector<std::pair<size_t, const StoredEntry*>> pairs;
    std::set<int> met;
    for (size_t i = 0; i < statement.items.size(); ++i)
    {
        if (d.entries[i].way != EntryDecision::Way::book)
            continue;
        const auto& item = statement.items[i];
        if (const auto own = ownFree.find ({ item.debit, item.amount.hundredths() }); own != ownFree.end())
            for (const auto* row : own->second)
                if (detail::sameButUncompared (item, *row, true))
                    pairs.push_back ({ i, row });
        // Only the statements that may hold its entries may tie: with none, nothing is searched.
        for (const auto* row : holders.empty() ? std::vector<const StoredEntry*>() : known.alike (item, ownRow))
            if (holders.count (row->statementId) > 0 && known.room (item, *row) == Holds::yes && taking.free (row->id)
                && detail::sameButUncompared (item, *row, false))
            {
                pairs.push_back ({ i, row });
                met.insert (row->statementId);
            }
    }
    if (pairs.empty())
        return;
    // The holders the balances tie to this statement, each searched once: the whole of one on
    // the other's way (an empty span: every day), or the days both hold (only their rows).
    std::map<int, Span> tiedOn;
    if (ownTied)
        tiedOn[ownRow] = {};
    const auto mine = wayOf (statement);
    std::optional<DatedWay> mineDated;
    for (const auto* candidate : known.candidates)
        if (met.count (candidate->id) > 0 && tiedOn.count (candidate->id) == 0)
        {
            if (const auto theirs = wayOf (*candidate); liesOnTheWay (theirs, mine) == Reach::yes || liesOnTheWay (mine, theirs) == Reach::yes)
            {
                tiedOn[candidate->id] = {};
                continue;
            }
            if (! mineDated)
                mineDated = datedWayOf (statement);
            const auto theirs = datedWayOf (*candidate, known.known.stored.get());
            if (auto days = commonDaysProven (theirs, *mineDated); days.from.isNotEmpty())
                tiedOn[candidate->id] = days;
            else if (days = commonDaysProven (*mineDated, theirs); days.from.isNotEmpty())
                tiedOn[candidate->id] = days;
        }
    const auto tied = [&tiedOn] (const StoredEntry& row) {
        const auto at = tiedOn.find (row.statementId);
        return at != tiedOn.end()
               && (at->second.from.isEmpty() || (row.statementBookingDay >= at->second.from && row.statementBookingDay <= at->second.to));
    };
    std::map<String, std::set<String>> rowKinds, entryKinds;
    for (const auto& [i, row] : pairs)
        if (tied (*row))
        {
            rowKinds[kindOf (statement.items[i])].insert (kindOf (*row));
            entryKinds[kindOf (*row)].insert (kindOf (statement.items[i]));
        }
    std::set<const StoredEntry*> takenHere;
    for (const auto& [i, row] : pairs)
        if (auto& e = d.entries[i]; e.way == EntryDecision::Way::book && tied (*row) && takenHere.count (row) == 0
            && rowKinds[kindOf (statement.items[i])].size() == 1 && entryKinds[kindOf (*row)].size() == 1
            && (row->statementId == ownRow || taking.take (row->id)))
        {
            takenHere.insert (row);
            e.way = EntryDecision::Way::recognised;
            e.as = row;
        }
}

/** The rows of other statements (the day's fetch) holding what the stored statement's rows do
    not show, each one of its entries booked there. Where the file itself booked them (the fetch
    and its final in the file), they are among the statements it is compared with. */
std::vector<const StoredEntry*> heldUnshownOf (const StoredStatement& stored, const Compared& known)
{
    auto out = detail::rowsHoldingUnshown (stored, known.known.stored.get());
    return out.empty() ? detail::rowsHoldingUnshown (stored, known.candidates) : out;
}

/** Each entry not decided yet of a statement known again with the same balances, taken for a row
    of another statement that holds what the stored one's rows do not show (its entries held
    there, rowsHoldingUnshown): the same balances count the same movement, so the entries not on
    its own rows are those rows. Decided only where, per side and amount, the entries left and
    those rows are as many and each entry is of one payment with each row (its reference, a payer
    not another, its value day): whichever is paired with which, the books hold the same, and the
    bank's references, renumbered on another export, tell nothing against it. Else each is
    decided as any entry. */
void heldAgain (const Banka::Statement& statement, const Compared& known, const OnRows& on, Taking& taking, StatementDecision& d)
{
    if (d.kind != StatementDecision::Kind::knownAgain || d.takeFacts || ! d.stored->hasFacts || ! balancesCount (statement)
        || ! agrees (detail::cents (statement.opening), d.stored->opening) || ! agrees (detail::cents (statement.closing), d.stored->closing))
        return;
    // Read only where an entry is left: a statement known again whose entries are all its rows,
    // as every statement of a file imported again is, looks at no other statement.
    const auto left = [&] (size_t i) { return d.entries[i].way == EntryDecision::Way::book && on.alike[i].empty(); };
    std::vector<size_t> leftEntries;
    for (size_t i = 0; i < statement.items.size(); ++i)
        if (left (i))
            leftEntries.push_back (i);
    if (leftEntries.empty())
        return;
    using Group = std::pair<bool, juce::int64>;
    std::map<Group, std::pair<std::vector<size_t>, std::vector<const StoredEntry*>>> groups;
    for (const auto* row : heldUnshownOf (*d.stored, known))
        if (taking.free (row->id))
            groups[{ row->debit, row->amount.hundredths() }].second.push_back (row);
    for (const auto i : leftEntries)
        if (const auto at = groups.find ({ statement.items[i].debit, statement.items[i].amount.hundredths() }); at != groups.end())
            at->second.first.push_back (i);
    for (const auto& [group, both] : groups)
    {
        const auto& [entries, rows] = both;
        const bool interchangeable = entries.size() == rows.size() && std::all_of (entries.begin(), entries.end(), [&] (size_t i) {
            return std::all_of (rows.begin(), rows.end(), [&] (const StoredEntry* row) {
                const auto& item = statement.items[i];
                return item.debit == row->debit && item.amount == row->amount && detail::ofOnePayment (item, *row)
                       && (item.valueDay.isEmpty() || row->valueDay.isEmpty() || item.valueDay == row->valueDay);
            });
        });
        for (size_t n = 0; interchangeable && n < entries.size(); ++n)
            if (taking.take (rows[n]->id))
            {
                d.entries[entries[n]].way = EntryDecision::Way::recognised;
                d.entries[entries[n]].as = rows[n];
            }
    }
}

/** Marks the entries booked or left to the person beside a twin taken for a row that keeps no
    bank reference (the twins alike in every fact but the bank's references): the pairing gave that
    row to one of them for no fact of its own, so the rows the twins book, now or on the person's
    word, keep no bank reference either (EntryDecision::withoutBankReference). So do twins left to
    the person together: which of them the person books no fact tells, and a reference kept from
    the one ticked may name an entry of another statement. An entry left beside the row it replaces
    takes that row's place, its reference with it. */
void unnamedTwins (const Banka::Statement& statement, StatementDecision& d)
{
    std::set<String> unnamed;
    std::map<String, int> leftTogether;
    for (size_t i = 0; i < statement.items.size(); ++i)
        if (const auto& e = d.entries[i];
            e.way == EntryDecision::Way::recognised && statement.items[i].acctSvcrRef.isNotEmpty() && e.as->acctSvcrRef.isEmpty())
            unnamed.insert (kindOf (statement.items[i]));
        else if (e.way == EntryDecision::Way::left && e.replaces == nullptr && statement.items[i].acctSvcrRef.isNotEmpty()
                 && ++leftTogether[kindOf (statement.items[i])] == 2)
            unnamed.insert (kindOf (statement.items[i]));
    if (unnamed.empty())
        return;
    for (size_t i = 0; i < statement.items.size(); ++i)
        if (auto& e = d.entries[i]; (e.way == EntryDecision::Way::book || (e.way == EntryDecision::Way::left && e.replaces == nullptr))
                                    && statement.items[i].acctSvcrRef.isNotEmpty())
            e.withoutBankReference = unnamed.count (kindOf (statement.items[i])) > 0;
}

/** Each entry of a statement that is not the person's whole: its own row exported again, held
    already on a statement that may hold it, a row of a statement the bank corrected as the bank
    changed it, or decided against the entries alike on the others. */
void decideEntries (const Banka::Statement& statement, Compared& known, Taken& taken, StatementDecision& d)
{
    const int ownRow = d.stored != nullptr ? d.stored->id : 0;
    Taking taking (taken);
    const auto holders = holdersOf (statement, known.candidates, ownRow, known.untold, known.shares);
    known.holding (holders);
    static const std::vector<StoredEntry> noRows;
    const OnRows on (statement.items, d.stored != nullptr ? d.stored->rows : noRows);
    const bool corrected = d.kind == StatementDecision::Kind::corrected;
    // Rows the balances put before the statement are none of its entries (Compared::rowsBefore),
    // read from the statements nested with it, which an entry not paired in every fact looks at
    // anyway. An entry giving its booking day pairs with rows of that day alone; one giving a
    // value day alone agrees with rows of any booking day, so for it they are kept out before any
    // entry is paired. A statement whose entries give their booking days and all are rows already
    // (a day's within a year's) reads no other statement's way.
    bool keptOut = false;
    const auto keepOutRowsBefore = [&] {
        if (! std::exchange (keptOut, true))
            taking.keepOut (known.rowsBefore (statement, holders));
    };
    if (std::any_of (statement.items.begin(), statement.items.end(), [] (const Banka::Item& item) { return item.bookingDay.isEmpty(); }))
        keepOutRowsBefore();
    // A corrected statement no longer holds, as they are, the rows none of its entries is: also
    // one whose entry its bank reference names on another statement's row instead. So does a row
    // of another statement (the day's fetch) holding what the stored one's rows do not show, which
    // none of its entries is: it stands in the books for a payment the bank no longer lists there,
    // or lists as it changed it.
    const auto heldUnshown = corrected ? heldUnshownOf (*d.stored, known) : std::vector<const StoredEntry*>();
    // Every entry that is a row in every fact takes it first, over the whole statement: an entry
    // listed before it and alike to that row only in part is then not asked about a row that
    // answers for another entry.
    const auto paired = pairedInEveryFact (statement, on, known, ownRow, holders, taking, corrected && ! detail::rowsShowAll (*d.stored));
    const auto& same = paired.rows;
    for (size_t i = 0; i < statement.items.size(); ++i)
        if (same[i] != nullptr)
        {
            d.entries[i].way = EntryDecision::Way::recognised;
            d.entries[i].as = same[i];
        }
    if (std::find (same.begin(), same.end(), nullptr) != same.end())
        keepOutRowsBefore();
    const auto isEntry = [&d] (const StoredEntry* row) {
        return std::any_of (d.entries.begin(), d.entries.end(),
                            [row] (const EntryDecision& e) { return e.way == EntryDecision::Way::recognised && e.as->id == row->id; });
    };
    if (corrected)
    {
        d.gone.clear();
        for (size_t r = 0; r < on.rows.size(); ++r)
            if (! paired.own[r])
                d.gone.push_back (&on.rows[r]);
        for (const auto* row : heldUnshown)
            if (! isEntry (row))
                d.gone.push_back (row);
    }
    const auto changed = corrected ? changedRows (statement.items, same, d.gone) : std::vector<const StoredEntry*> (statement.items.size());
    provenByBalances (statement, known, ownRow, holders, paired.own, taking, d);
    heldAgain (statement, known, on, taking, d);
    bool newReferencesAlone = true;
    for (size_t i = 0; i < statement.items.size(); ++i)
    {
        const auto& item = statement.items[i];
        auto& e = d.entries[i];
        if (e.way == EntryDecision::Way::recognised)
            continue;
        if (const auto* row = changed[i])
        {
            // The bank's correction stands for what it changed: the row it replaces is the
            // person's to say; any other entry is the day's later movement, decided as every
            // entry is.
            e.way = EntryDecision::Way::left;
            e.resembles = { row };
            e.replaces = row;
        }
        else if (! corrected && ! on.alike[i].empty())
        {
            e.way = EntryDecision::Way::left;
            e.resembles = on.alike[i];
            newReferencesAlone = newReferencesAlone
                                 && std::any_of (on.alike[i].begin(), on.alike[i].end(), [&] (const StoredEntry* r) { return alikeButBankReferences (item, *r); });
        }
        else
        {
            e = againstOthers (item, statement, known, ownRow, holders, taking);
            // A statement that may hold it writing the same payment in another amount: whichever
            // is right, booking it beside that row would count the payment twice.
            if (e.way == EntryDecision::Way::book)
                if (auto other = known.inAnotherAmount (item, statement, ownRow, taking); ! other.empty())
                {
                    e.way = EntryDecision::Way::left;
                    e.resembles = std::move (other);
                }
            // A statement that holds its days, or whose days it holds, leaving by the balances of
            // both no room for the entry beside a row of theirs: not proved a payment of its own.
            if (e.way == EntryDecision::Way::book)
                if (auto other = known.nestedRows (item, statement, holders, taking); ! other.empty())
                {
                    e.way = EntryDecision::Way::left;
                    e.resembles = std::move (other);
                }
            newReferencesAlone = newReferencesAlone && e.way != EntryDecision::Way::left;
        }
    }
    d.oneWord = d.kind == StatementDecision::Kind::knownAgain && newReferencesAlone && d.count (EntryDecision::Way::left) > 1;
    // A row of another statement an entry proves to be after all is none it no longer holds.
    std::erase_if (d.gone, [&] (const StoredEntry* row) { return row->statementId != ownRow && isEntry (row); });
    // The bank's balances are the stored statement's wherever its rows add up to them. Where its
    // new movement does not bring them there (a change or a row it no longer holds stands
    // between), booked alone it would leave the stored closing with rows of another movement:
    // that movement is the person's with the changes, and the rows keep the closing kept.
    if (corrected && ! (d.takeFacts = rowsAddUp (statement, d, heldUnshown)))
        for (auto& e : d.entries)
            if (e.way == EntryDecision::Way::book)
                e.way = EntryDecision::Way::left;
    unnamedTwins (statement, d);
}

StatementDecision decideAgainst (const Banka::Statement& statement, Compared& known, Taken& taken)
{
    auto d = whatItIs (statement, known.candidates);
    if (d.kind != StatementDecision::Kind::question)
        decideEntries (statement, known, taken, d);
    return d;
}
} // namespace

StatementDecision decide (const Banka::Statement& statement, const Known& known, Taken& taken)
{
    Compared compared { known, nullptr, known.candidates, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {} };
    return decideAgainst (statement, compared, taken);
}

int placeholderOf (size_t place) { return -1 - (int) place; }

FileDecision decide (const std::vector<Banka::Statement>& statements, std::vector<Known> known)
{
    FileDecision out;
    out.known = std::move (known);
    out.known.resize (statements.size());
    out.statements.reserve (statements.size());
    int placeholderEntry = 0;
    const auto followed = followedInFile (statements, out.known);
    for (size_t n = 0; n < statements.size(); ++n)
    {
        const auto& statement = statements[n];
        if (! inAccountCurrency (statement))
        {
            out.statements.emplace_back();
            continue;
        }
        auto& known = out.known[n];
        // What the file's earlier statements of the account book is consulted where it is kept,
        // beside what was read for this one: never copied into each later statement.
        auto& file = out.booked[known.account];
        Compared compared { known, &file, file.around (statement, known.candidates), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {} };
        // Within a statement a row answers for one entry; a row another statement of the file
        // recognised stays where the books hold it, for every statement that may hold it too, as
        // when each statement comes in a file of its own.
        Taken taken;
        const auto& d = out.statements.emplace_back (decideAgainst (statement, compared, taken));

        // What a statement books is booked before the file's later statements of its account:
        // they are compared with it as with a stored one. None follows the last of them.
        if (! followed[n])
            continue;
        const int rowId = d.kind == StatementDecision::Kind::fresh ? placeholderOf (n) : d.stored->id;
        std::vector<StoredEntry> rows;
        for (size_t i = 0; i < statement.items.size(); ++i)
            if (d.entries[i].way == EntryDecision::Way::book)
            {
                rows.push_back (StoredEntry::of (statement.items[i], statement, --placeholderEntry));
                rows.back().statementId = rowId;
                if (d.entries[i].withoutBankReference)
                {
                    rows.back().acctSvcrRef = {};
                    rows.back().writtenWithBankReference = false;
                }
            }
        file.add (statement, d, rowId, std::move (rows));
    }
    return out;
}
} // namespace booked
