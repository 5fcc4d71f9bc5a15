// What one statement's entries are compared with and which booked rows they are in every fact;
// see Compared.h.
#include "bank/Compared.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

using juce::String;

namespace booked::detail
{
bool alikeButBankReferences (const Banka::Item& item, const StoredEntry& s)
{
    auto renamed = item;
    renamed.acctSvcrRef = s.acctSvcrRef;
    renamed.ntryRef = s.ntryRef;
    return sameEntry (renamed, s);
}

bool namedBy (const Banka::Item& item, const StoredEntry& s)
{
    return item.acctSvcrRef.isNotEmpty() && detail::sameReference (item.acctSvcrRef, s.acctSvcrRef);
}

bool sameCounterparty (const Banka::Item& item, const StoredEntry& row)
{
    return detail::counterpartyOf (item, row) != detail::Counterparty::other;
}

bool ofOnePayment (const Banka::Item& item, const StoredEntry& row)
{
    return detail::sameReference (item.ref, row.ref) && sameCounterparty (item, row);
}

bool changedFrom (const Banka::Item& item, const StoredEntry& gone)
{
    if (item.debit != gone.debit || ! sameCounterparty (item, gone))
        return false;
    const bool reference = item.ref.isNotEmpty() && detail::sameReference (item.ref, gone.ref);
    return item.amount == gone.amount || reference || (item.ref.isEmpty() && gone.ref.isEmpty());
}

Holds Compared::room (const Banka::Item& item, const StoredEntry& row) const
{
    const auto at = shares.find (row.statementId);
    return at == shares.end() ? Holds::yes : at->second.of (detail::movementOf (item.debit, item.amount));
}

bool Compared::apartFrom (int statementId, const Banka::Statement& statement) const
{
    const auto [at, fresh] = apart.try_emplace (statementId, false);
    if (fresh)
        for (const auto* held : heldStatements)
            if (held->id == statementId)
                at->second = detail::apartByBalances (*held, statement);
    return at->second;
}

void Compared::holding (const std::set<int>& holders)
{
    for (const auto* candidate : candidates)
        if (holders.count (candidate->id) > 0 || untold.count (candidate->id) > 0)
        {
            held.push_back (file != nullptr ? &file->byBookingDay (*candidate) : &readHeld.emplace_back (byBookingDay (*candidate)));
            heldStatements.push_back (candidate);
        }
}

bool Compared::liesOnWay (const StoredStatement& stored, const Banka::Statement& statement)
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

std::vector<const StoredEntry*> Compared::inAnotherAmount (const Banka::Item& item, const Banka::Statement& statement, int except, const Taking& taking)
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

std::set<int> Compared::rowsBefore (const Banka::Statement& statement, const std::set<int>& holders)
{
    if (! nested)
        nested = detail::nestedHolders (statement, candidates, holders);
    std::set<int> out;
    for (const auto& each : *nested)
        out.insert (each.before.begin(), each.before.end());
    return out;
}

std::vector<const StoredEntry*> Compared::nestedRows (const Banka::Item& item, const Banka::Statement& statement, const std::set<int>& holders, const Taking& taking)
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
    for (const auto& [other, onTheWay, shared, sameDays, booked, before] : *nested)
    {
        // Balances count booking days: a day either way only where a value day stands alone.
        const auto near = [&] (const String& bookedOn, const String& valued) {
            return bookedOn.isNotEmpty() ? shared.from <= bookedOn && bookedOn <= shared.to : valuedWithin (valued, shared);
        };
        if (onTheWay)
        {
            const auto span = spanOf (*other);
            // An entry the bank booked on a day is one of the other's rows only where that day
            // is one the other's balances count or booked a row on.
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

std::vector<const StoredEntry*> Compared::alike (const Banka::Item& item, int except) const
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

namespace
{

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
} // namespace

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
} // namespace booked::detail
