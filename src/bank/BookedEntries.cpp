// What a statement import decides from what it found booked before (read in BookedRecall.cpp,
// compared as BookedRecords.cpp keeps it); see BookedEntries.h.
#include "bank/BookedEntriesInternals.h"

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
using detail::balancesCount;
using detail::commonDaysProven;
using detail::DatedWay;
using detail::datedWayOf;
using detail::daysApart;
using detail::differs;
using detail::liesOnTheWay;
using detail::OnRows;
using detail::Reach;
using detail::wayOf;
using detail::whatItIs;

/** The booked rows one statement takes for its entries: each row for one of them, and none taken
    before (by the caller's earlier statements, where it shares what was taken). */
class Taking
{
public:
    explicit Taking (Taken& taken) : taken (taken) {}

    bool free (int row) const { return taken.count (row) == 0; }
    bool take (int row) { return taken.insert (row).second; }

private:
    Taken& taken;
};

/** Whether the entry and the row differ in the bank's references alone. */
bool alikeButBankReferences (const Banka::Item& item, const StoredEntry& s)
{
    auto renamed = item;
    renamed.acctSvcrRef = s.acctSvcrRef;
    renamed.ntryRef = s.ntryRef;
    return sameEntry (renamed, s);
}

/** Whether the bank's own reference on the entry names the booked one. */
bool namedBy (const Banka::Item& item, const StoredEntry& s)
{
    return item.acctSvcrRef.isNotEmpty() && detail::sameReference (item.acctSvcrRef, s.acctSvcrRef);
}

/** Whether the entry may name the row's counterparty: it names it by its account or its name, or
    the two have no fact to compare (a row that keeps none, an account on one side and a name on
    the other), which tells nothing against it. */
bool sameCounterparty (const Banka::Item& item, const StoredEntry& row)
{
    return detail::counterpartyOf (item, row) != detail::Counterparty::other;
}

/** Whether the entry and the row may be one payment whatever their amounts and days: the same
    payment reference, or none on either, and a counterparty not another. A statement the bank
    wrote wrongly misstates a payment's amount or day, never these: beside the misstated one
    stand other payments of its days, which these facts tell from it. */
bool ofOnePayment (const Banka::Item& item, const StoredEntry& row)
{
    return detail::sameReference (item.ref, row.ref) && sameCounterparty (item, row);
}

/** Whether an entry of a statement the bank corrected may be the row `gone`, which it no longer
    holds, as the bank changed it: the same side and counterparty, and the same amount or
    reference, or neither carrying a reference (an amount changed on an entry that has none). */
bool changedFrom (const Banka::Item& item, const StoredEntry& gone)
{
    if (item.debit != gone.debit || ! sameCounterparty (item, gone))
        return false;
    const bool reference = item.ref.isNotEmpty() && detail::sameReference (item.ref, gone.ref);
    return item.amount == gone.amount || reference || (item.ref.isEmpty() && gone.ref.isEmpty());
}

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
    Holds room (const Banka::Item& item, const StoredEntry& row) const
    {
        const auto at = shares.find (row.statementId);
        return at == shares.end() ? Holds::yes : at->second.of (detail::movementOf (item.debit, item.amount));
    }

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
    bool apartFrom (int statementId, const Banka::Statement& statement) const
    {
        const auto [at, fresh] = apart.try_emplace (statementId, false);
        if (fresh)
            for (const auto* held : heldStatements)
                if (held->id == statementId)
                    at->second = detail::apartByBalances (*held, statement);
        return at->second;
    }

    void holding (const std::set<int>& holders)
    {
        for (const auto* candidate : candidates)
            if (holders.count (candidate->id) > 0 || untold.count (candidate->id) > 0)
            {
                held.push_back (file != nullptr ? &file->byBookingDay (*candidate) : &readHeld.emplace_back (byBookingDay (*candidate)));
                heldStatements.push_back (candidate);
            }
    }

    /** Per statement behind `held` (by its row), whether the balances put it on the way of the
        statement compared (`onWay`), found when an entry first asks. */
    std::map<int, bool> onWay;
    std::optional<detail::Way> way;

    /** Whether the statement's entries count its whole movement and the stored statement lies on
        its way: each row of the stored one is then one of these entries in its own amount. */
    bool liesOnWay (const StoredStatement& stored, const Banka::Statement& statement)
    {
        const auto [at, fresh] = onWay.try_emplace (stored.id, false);
        if (fresh && balancesCount (statement))
        {
            if (! way)
                way = wayOf (statement);
            at->second = liesOnTheWay (wayOf (stored), *way) == Reach::yes;
        }
        return at->second;
    }

    /** The rows, not taken, of the statements that may hold the entry that are it in every fact
        but the amount, or in part but the amount: the one payment written in another amount. A
        payment reference on neither is no fact against it: a payer's two amounts of a day without
        one may be one payment as well as two. A row of a statement that lies on this one's way
        is not: its amount is among this one's entries, and the entry is another payment. */
    std::vector<const StoredEntry*> inAnotherAmount (const Banka::Item& item, const Banka::Statement& statement, int except, const Taking& taking)
    {
        std::vector<const StoredEntry*> out;
        if (heldByPayment.size() < heldStatements.size())
            for (const auto* held : heldStatements)
                heldByPayment.push_back (file != nullptr ? &file->byPayment (*held) : &readByPayment.emplace_back (byPayment (*held)));
        // A row a statement gives by its value day alone is kept under that day: an entry booked
        // on another day looks there too, for such rows alone.
        const auto key = paymentKeyOf (item);
        auto byValueDay = key;
        std::get<1> (byValueDay) = item.valueDay;
        const bool valuedApart = item.valueDay.isNotEmpty() && byValueDay != key;
        for (size_t n = 0; n < heldByPayment.size(); ++n)
            for (const auto& [looked, valueDayAlone] : { std::pair (key, false), std::pair (byValueDay, true) })
                if (const auto hit = (valueDayAlone && ! valuedApart) ? heldByPayment[n]->end() : heldByPayment[n]->find (looked); hit != heldByPayment[n]->end())
                    for (const auto* row : hit->second)
                        if ((! valueDayAlone || row->bookingDay.isEmpty()) && row->statementId != except && row->amount != item.amount && taking.free (row->id)
                            && ! liesOnWay (*heldStatements[n], statement) && ! apartFrom (row->statementId, statement)
                            && std::none_of (out.begin(), out.end(), [row] (const StoredEntry* r) { return r->id == row->id; }))
                        {
                            auto written = item;
                            written.amount = row->amount;
                            if (agreement (written, *row) != Agreement::none)
                                out.push_back (row);
                        }
        return out;
    }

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
    std::vector<const StoredEntry*> nestedRows (const Banka::Item& item, const Banka::Statement& statement, const std::set<int>& holders, const Taking& taking)
    {
        if (! nested)
            nested = detail::nestedHolders (statement, candidates, holders);
        std::vector<const StoredEntry*> out;
        const auto day = detail::bookedOn (item);
        const auto daysApart = [] (const String& a, const String& b) {
            const auto x = detail::dayNumber (a), y = detail::dayNumber (b);
            return x && y ? std::abs (*x - *y) : 2;
        };
        // A value day that stands alone leaves the booking day a day either way of it.
        const auto valuedWithin = [] (const String& valued, const Span& days) {
            const auto n = detail::dayNumber (valued), from = detail::dayNumber (days.from), to = detail::dayNumber (days.to);
            return n && from && to && *from - 1 <= *n && *n <= *to + 1;
        };
        for (const auto& [other, onTheWay, shared, sameDays] : *nested)
        {
            // Balances count booking days: a day either way only where a value day stands alone.
            const auto near = [&] (const String& bookedOn, const String& valued) {
                return bookedOn.isNotEmpty() ? shared.from <= bookedOn && bookedOn <= shared.to : valuedWithin (valued, shared);
            };
            if (onTheWay)
            {
                const auto span = spanOf (*other);
                // An entry the bank booked on a day is one of the other's rows only where that day
                // is one the other's balances count or booked a row on: a value day a row gives
                // beside its booking day (the day before) is no day of its movement.
                auto booked = detail::movementDays (*other);
                for (const auto& row : other->rows)
                    if (row.statementBookingDay.isNotEmpty())
                    {
                        booked.from = juce::jmin (booked.from, row.statementBookingDay);
                        booked.to = juce::jmax (booked.to, row.statementBookingDay);
                    }
                if (item.bookingDay.isEmpty() && item.valueDay.isNotEmpty() ? valuedWithin (item.valueDay, span) : booked.from <= day && day <= booked.to)
                    for (const auto& row : other->rows)
                        if (row.debit == item.debit && row.amount == item.amount && taking.free (row.id) && ofOnePayment (item, row))
                            out.push_back (&row);
            }
            else if (near (item.bookingDay, item.valueDay))
                for (const auto& row : other->rows)
                    if (row.debit == item.debit && near (row.bookingDay, row.valueDay) && taking.free (row.id)
                        && (item.bookingDay.isEmpty() || row.bookingDay.isEmpty() ? daysApart (item.valueDay, row.valueDay) <= 1 : row.statementBookingDay == day)
                        && ofOnePayment (item, row))
                        out.push_back (&row);
        }
        std::stable_partition (out.begin(), out.end(), [&item] (const StoredEntry* row) { return namedBy (item, *row); });
        return out;
    }

    std::vector<const StoredEntry*> alike (const Banka::Item& item, int except) const
    {
        auto out = known.alike.of (item, except);
        if (file != nullptr)
            for (const auto* row : file->alike (item, except))
                out.push_back (row);
        const auto key = bookingDayKeyOf (item);
        for (const auto* index : held)
            if (const auto hit = index->find (key); hit != index->end())
                for (const auto* row : hit->second)
                    if (row->statementId != except && std::none_of (out.begin(), out.end(), [row] (const StoredEntry* r) { return r->id == row->id; }))
                        out.push_back (row);
        return out;
    }
};

/** How many days `day` lies before or after `days`: none within them, many where either is not
    known. */
int daysOutside (const String& day, const Span& days)
{
    constexpr int kUnknown = 1 << 20;
    const auto n = detail::dayNumber (day), from = detail::dayNumber (days.from), to = detail::dayNumber (days.to);
    if (! n || ! from || ! to)
        return kUnknown;
    return *n < *from ? *from - *n : *n > *to ? *n - *to : 0;
}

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
                          const std::set<int>& holders, Taking& taking, bool heldFirst)
{
    const auto& items = statement.items;
    Paired out { std::vector<const StoredEntry*> (items.size()), std::vector<bool> (on.rows.size(), false) };
    const auto ownRowOf = [&] (size_t i, bool named) {
        for (const auto r : on.candidates (items[i]))
            if (! out.own[r] && (! named || namedBy (items[i], on.rows[r])) && sameEntry (items[i], on.rows[r]))
            {
                out.own[r] = true;
                out.rows[i] = &on.rows[r];
                return;
            }
    };
    // The rows of other statements that may hold it that the entry is in every fact, found once
    // per entry; another statement's row is taken for the file's later statements too.
    std::vector<std::optional<std::vector<const StoredEntry*>>> held (items.size());
    const auto findHeld = [&] (size_t i) {
        if (held[i])
            return;
        held[i].emplace();
        for (const auto* a : known.alike (items[i], ownRow))
            if (holders.count (a->statementId) > 0 && known.room (items[i], *a) == Holds::yes && agreement (items[i], *a) == Agreement::full)
                held[i]->push_back (a);
    };
    // The days whose movement each statement's balances count, of this one and of those whose
    // rows an entry looks at, found once.
    std::map<int, Span> countedDays;
    const auto daysOf = [&] (int statementId) -> const Span& {
        if (const auto at = countedDays.find (statementId); at != countedDays.end())
            return at->second;
        Span days;
        for (const auto* candidate : known.candidates)
            if (candidate->id == statementId)
                days = detail::movementDays (*candidate);
        return countedDays[statementId] = days;
    };
    const auto mine = detail::movementDays (statement);
    // How many days the day the bank booked the entry or the row on lies outside the days the
    // other's statement counts; where both give it, the days between.
    const auto daysOff = [&] (const Banka::Item& item, const StoredEntry& row) {
        if (item.bookingDay.isNotEmpty() && row.bookingDay.isNotEmpty())
            return daysOutside (item.bookingDay, { row.bookingDay, row.bookingDay });
        if (item.bookingDay.isNotEmpty())
            return daysOutside (item.bookingDay, daysOf (row.statementId));
        return row.bookingDay.isNotEmpty() ? daysOutside (row.bookingDay, mine) : 0;
    };
    const auto heldRowOnItsBookingDay = [&] (size_t i, bool named) {
        findHeld (i);
        for (const auto* a : *held[i])
            if ((! named || namedBy (items[i], *a)) && a->bookingDay.isNotEmpty() && taking.take (a->id))
            {
                out.rows[i] = a;
                return;
            }
    };
    const auto unpaired = [&] (size_t i, bool named) { return out.rows[i] == nullptr && (! named || items[i].acctSvcrRef.isNotEmpty()); };
    const auto givesBookingDay = [&] (size_t i) { return items[i].bookingDay.isNotEmpty(); };
    const auto ownRows = [&] (bool named) {
        for (size_t i = 0; i < items.size(); ++i)
            if (unpaired (i, named))
                ownRowOf (i, named);
    };
    for (const bool named : { true, false })
    {
        if (! heldFirst)
            ownRows (named);
        // A row agrees with an entry by the value days alone where either gives no booking day,
        // so one row may answer for entries of several booking days. Each takes first the rows
        // that agree with it on the day the bank booked it too, then the entries that give a
        // booking day take the rows that give none, and only then the entries that give none
        // take what is left, which agrees with them whatever its booking day: listed in any
        // order, a day's charge and the next day's of the same value day each find their row,
        // each the one of the statement whose days hold it.
        for (size_t i = 0; i < items.size(); ++i)
            if (unpaired (i, named) && givesBookingDay (i))
                heldRowOnItsBookingDay (i, named);
        for (const bool withBookingDay : { true, false })
        {
            // Entries alike but for their booking days agree with one row by the value days: the
            // row goes first to the entry booked within the days its own statement's balances
            // count (the other's), then the nearest. A day's statement giving value days alone
            // holds its own day's payment, not the day before's it opens after.
            struct Choice
            {
                int apart;
                size_t item;
                const StoredEntry* row;
            };
            std::vector<Choice> choices;
            for (size_t i = 0; i < items.size(); ++i)
                if (unpaired (i, named) && givesBookingDay (i) == withBookingDay)
                {
                    findHeld (i);
                    for (const auto* a : *held[i])
                        if ((! named || namedBy (items[i], *a)) && taking.free (a->id))
                            choices.push_back ({ daysOff (items[i], *a), i, a });
                }
            std::stable_sort (choices.begin(), choices.end(), [] (const Choice& x, const Choice& y) { return x.apart < y.apart; });
            for (const auto& [apart, i, a] : choices)
                if (out.rows[i] == nullptr && taking.take (a->id))
                    out.rows[i] = a;
        }
        if (heldFirst)
            ownRows (named);
    }
    return out;
}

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

/** Marks the entries booked or left to the person beside a twin taken for a row that keeps no
    bank reference (the twins alike in every fact but the bank's references): the pairing gave that
    row to one of them for no fact of its own, so the rows the twins book, now or on the person's
    word, keep no bank reference either (EntryDecision::withoutBankReference). An entry left beside
    the row it replaces takes that row's place, its reference with it. */
void unnamedTwins (const Banka::Statement& statement, StatementDecision& d)
{
    std::set<String> unnamed;
    for (size_t i = 0; i < statement.items.size(); ++i)
        if (const auto& e = d.entries[i];
            e.way == EntryDecision::Way::recognised && statement.items[i].acctSvcrRef.isNotEmpty() && e.as->acctSvcrRef.isEmpty())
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
    // A corrected statement no longer holds, as they are, the rows none of its entries is: also
    // one whose entry its bank reference names on another statement's row instead.
    // So does a row of another statement (the day's fetch) holding what the stored one's rows do
    // not show, which none of its entries is: it stands in the books for a payment the bank no
    // longer lists there, or lists as it changed it.
    // Where the file itself booked them (the fetch and its final in the correction's file), they
    // are among the statements it is compared with.
    auto heldUnshown = corrected ? detail::rowsHoldingUnshown (*d.stored, known.known.stored.get()) : std::vector<const StoredEntry*>();
    if (corrected && heldUnshown.empty())
        heldUnshown = detail::rowsHoldingUnshown (*d.stored, known.candidates);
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
