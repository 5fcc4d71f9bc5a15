// What the statements of one file book, kept once per account as the file is decided: each later
// statement consults it beside the stored statements read for it, so a file of many statements
// costs what its entries cost, not the square of its statements.
#include "bank/BookedEntriesInternals.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

using juce::String;

namespace booked
{
namespace
{
using detail::dayNumber;

/** The first and last of the days a statement is and covers, numbered (dayNumber). */
std::optional<std::pair<int, int>> daysOf (const Banka::Statement& statement)
{
    const auto span = daysRead (statement);
    const auto first = dayNumber (span.from), last = dayNumber (span.to);
    if (! first || ! last)
        return std::nullopt;
    return std::make_pair (*first, *last);
}
} // namespace

std::vector<const StoredStatement*> FileBooked::around (const Banka::Statement& statement, const std::vector<const StoredStatement*>& read) const
{
    std::vector<const StoredStatement*> out;
    out.reserve (read.size());
    for (const auto* stored : read)
    {
        const auto now = latest.find (stored->id);
        out.push_back (now != latest.end() ? &versions[now->second] : stored);
    }
    // Within a day of its days: a statement further off is neither it nor a holder of its entries.
    std::vector<int> own;
    if (const auto days = daysOf (statement))
    {
        const auto [first, last] = *days;
        for (auto at = ownByFirstDay.lower_bound (first - longest - 1); at != ownByFirstDay.end() && at->first <= last + 1; ++at)
            if (at->second.last >= first - 1)
                own.push_back (at->second.row);
    }
    else
        own = ownUndated;
    // In file order: the placeholder rows count down from -1.
    std::sort (own.begin(), own.end(), std::greater<int>());
    own.erase (std::unique (own.begin(), own.end()), own.end());
    for (int row : own)
        out.push_back (&versions[latest.at (row)]);
    return out;
}

std::vector<bool> followedInFile (const std::vector<Banka::Statement>& statements, const std::vector<Known>& known)
{
    std::vector<bool> followed (statements.size(), false);
    std::set<int> later;
    for (size_t n = statements.size(); n-- > 0;)
    {
        const int account = n < known.size() ? known[n].account : 0;
        followed[n] = later.count (account) > 0;
        if (inAccountCurrency (statements[n]))
            later.insert (account);
    }
    return followed;
}

BookingDayKey bookingDayKeyOf (const Banka::Item& item)
{
    return { item.debit, item.amount.hundredths(), detail::bookedOn (item) };
}

ByBookingDay byBookingDay (const StoredStatement& stored)
{
    ByBookingDay out;
    for (const auto& row : stored.rows)
        if (row.knowsDays)
            out[{ row.debit, row.amount.hundredths(), row.statementBookingDay }].push_back (&row);
    return out;
}

namespace
{
/** The index `make` gives of `kept`, made the first time it is asked for and kept in `made`. */
template <typename Index>
const Index& madeOnce (std::unordered_map<const StoredStatement*, Index>& made, const StoredStatement& kept, Index (*make) (const StoredStatement&))
{
    auto [at, fresh] = made.try_emplace (&kept);
    if (fresh)
        at->second = make (kept);
    return at->second;
}
} // namespace

const ByBookingDay& FileBooked::byBookingDay (const StoredStatement& kept) const { return madeOnce (indexed, kept, &booked::byBookingDay); }

PaymentKey paymentKeyOf (const Banka::Item& item)
{
    return { item.debit, detail::bookedOn (item), item.ref };
}

ByPayment byPayment (const StoredStatement& stored)
{
    ByPayment out;
    for (const auto& row : stored.rows)
        if (row.knowsDays)
            out[{ row.debit, row.statementBookingDay, row.ref }].push_back (&row);
    return out;
}

const ByPayment& FileBooked::byPayment (const StoredStatement& kept) const { return madeOnce (indexedByPayment, kept, &booked::byPayment); }

std::vector<const StoredEntry*> FileBooked::alike (const Banka::Item& item, int except) const
{
    std::vector<const StoredEntry*> out;
    if (const auto hit = rowsByPrefix.find (item.factsPrefix()); hit != rowsByPrefix.end())
        for (const auto* row : hit->second)
            if (row->statementId != except)
                out.push_back (row);
    return out;
}

void FileBooked::add (const Banka::Statement& statement, const StatementDecision& d, int rowId, std::vector<StoredEntry> booked)
{
    const bool own = d.kind == StatementDecision::Kind::fresh;
    if (! own && booked.empty() && ! d.takeFacts)
        return;
    const auto added = booked.size();
    if (own)
        versions.push_back (StoredStatement::of (statement, rowId, std::move (booked)));
    else
    {
        // The stored statement as this import leaves it, kept anew: the decisions made so far
        // point at it as it was.
        auto changed = d.takeFacts ? StoredStatement::of (statement, rowId, d.stored->rows) : *d.stored;
        changed.rows.insert (changed.rows.end(), std::make_move_iterator (booked.begin()), std::make_move_iterator (booked.end()));
        versions.push_back (std::move (changed));
    }
    latest[rowId] = versions.size() - 1;
    const auto& rows = versions.back().rows;
    for (size_t r = rows.size() - added; r < rows.size(); ++r)
        rowsByPrefix[Banka::Item::prefixOf (rows[r].debit, rows[r].amount, rows[r].day)].push_back (&rows[r]);
    if (rowId < 0)
    {
        if (const auto days = daysOf (statement))
        {
            ownByFirstDay.emplace (days->first, Days { days->second, rowId });
            longest = std::max (longest, days->second - days->first);
        }
        else
            ownUndated.push_back (rowId);
    }
}
} // namespace booked
