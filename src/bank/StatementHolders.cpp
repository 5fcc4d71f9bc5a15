// Which stored statements may hold a statement's entries, decided by their days and by the
// arithmetic of their balances; see BookedEntries.h.
#include "bank/BookedEntriesInternals.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using juce::String;

namespace booked
{
namespace detail
{
juce::int64 movementOf (bool debit, vindoro::Amount amount) { return debit ? -amount.hundredths() : amount.hundredths(); }

bool differs (const String& mine, const String& kept) { return mine.isNotEmpty() && kept.isNotEmpty() && mine != kept; }
bool agrees (const String& mine, const String& kept) { return mine.isNotEmpty() && mine == kept; }

/** Days between the stored statement's day and the statement's. A row stored while a statement
    was dated by its first balance keeps that day (earlierDay), and the days it covered then (its
    period, or its span since its facts were kept anew): that row is of the statement's day. */
int daysApart (const StoredStatement& stored, const Banka::Statement& statement)
{
    const int days = daysBetween (stored.day, statement.datum.substring (0, 10));
    if (days == 0 || statement.earlierDay.isEmpty() || stored.day != statement.earlierDay)
        return days;
    const auto covers = [&stored] (const Span& span) { return stored.span.from == span.from && stored.span.to == span.to; };
    return stored.span.from.isEmpty() || covers (detail::periodOf (statement)) || covers (spanOf (statement)) ? 0 : days;
}

/** Whether the statement's balances count all of its entries: they are its own movement. */
bool balancesCount (const Banka::Statement& statement)
{
    return statement.opening && statement.closing && *statement.opening + statement.movement == *statement.closing;
}

Way wayOf (const Banka::Statement& statement)
{
    Way way;
    if (statement.opening)
        way.opening = statement.opening->hundredths();
    if (statement.closing)
        way.closing = statement.closing->hundredths();
    way.moves.reserve (statement.items.size());
    for (const auto& item : statement.items)
        way.moves.push_back (movementOf (item.debit, item.amount));
    return way;
}

Way wayOf (const StoredStatement& stored)
{
    Way way;
    if (stored.opening.isNotEmpty())
        way.opening = stored.opening.getLargeIntValue();
    if (stored.closing.isNotEmpty())
        way.closing = stored.closing.getLargeIntValue();
    way.rowsAlone = true;
    way.moves.reserve (stored.rows.size());
    for (const auto& row : stored.rows)
        way.moves.push_back (movementOf (row.debit, row.amount));
    return way;
}


/** Whether some of `values` add up to each of `targets` (each on its own). */
static Reach reached (const std::vector<juce::int64>& values, const std::vector<juce::int64>& targets)
{
    // What no choice of the values can add up to is out of reach whatever their number.
    juce::int64 lowest = 0, highest = 0;
    for (const auto value : values)
        (value < 0 ? lowest : highest) += value;
    if (std::any_of (targets.begin(), targets.end(), [&] (juce::int64 t) { return t < lowest || t > highest; }))
        return Reach::no;
    constexpr size_t kMostSums = 1 << 14;
    std::unordered_set<juce::int64> sums { 0 };
    const auto all = [&] { return std::all_of (targets.begin(), targets.end(), [&] (juce::int64 t) { return sums.count (t) > 0; }); };
    std::vector<juce::int64> before;
    for (const auto value : values)
    {
        if (all())
            return Reach::yes;
        before.assign (sums.begin(), sums.end());
        for (const auto sum : before)
            sums.insert (sum + value);
        if (sums.size() > kMostSums)
            return all() ? Reach::yes : Reach::untold;
    }
    return all() ? Reach::yes : Reach::no;
}

/** Whether `part` lies on `whole`'s way: each of its movements one of the whole's, its opening
    reached from the whole's opening by some of the whole's other movements and its closing by
    those and its own, in whatever order either lists them. The movement a stored whole's rows do
    not show (entries booked on another statement) counts as one movement more. */
Reach liesOnTheWay (const Way& part, const Way& whole)
{
    if (! part.opening || ! part.closing || ! whole.opening)
        return Reach::no;
    std::unordered_map<juce::int64, int> unmatched;
    juce::int64 shown = 0;
    for (const auto move : whole.moves)
    {
        ++unmatched[move];
        shown += move;
    }
    juce::int64 matched = 0;
    for (const auto move : part.moves)
    {
        const auto at = unmatched.find (move);
        if (at == unmatched.end() || at->second == 0)
            return Reach::no;
        --at->second;
        matched += move;
    }
    std::vector<juce::int64> others;
    for (const auto& [move, times] : unmatched)
        others.insert (others.end(), (size_t) times, move);
    if (whole.rowsAlone && whole.closing && *whole.closing - *whole.opening != shown)
        others.push_back (*whole.closing - *whole.opening - shown);
    return reached (others, { *part.opening - *whole.opening, *part.closing - *whole.opening - matched });
}

/** The days whose movement a statement's balances count: its period (FrToDt), else from the day
    it is stored under to its last day. A day's statement reaching back to an entry valued the day
    before, or opening with that day's closing, holds none of that day's movement. */
static Span movementDays (const Banka::Statement& statement)
{
    const auto day = statement.datum.substring (0, 10);
    if (statement.periodFrom.isNotEmpty() && statement.periodTo.isNotEmpty())
        return periodOf (statement);
    return { day, juce::jmax (day, periodOf (statement).to) };
}

static Span movementDays (const StoredStatement& stored)
{
    if (stored.periodFrom.isNotEmpty() && stored.periodTo.isNotEmpty())
        return spanOf (stored.day, stored.periodFrom, stored.periodTo);
    return { stored.day, juce::jmax (stored.day, spanOf (stored).to) };
}

std::vector<Nested> nestedHolders (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates, const std::set<int>& holders)
{
    std::vector<Nested> out;
    const auto mine = movementDays (statement);
    if (! balancesCount (statement) || mine.from.isEmpty())
        return out;
    std::optional<Way> myWay;
    for (const auto* candidate : candidates)
    {
        if (holders.count (candidate->id) == 0 || ! candidate->hasFacts || candidate->opening.isEmpty() || candidate->closing.isEmpty())
            continue;
        const auto theirs = movementDays (*candidate);
        const bool withinTheirs = theirs.from.isNotEmpty() && theirs.from <= mine.from && mine.to <= theirs.to;
        const bool withinMine = theirs.from.isNotEmpty() && mine.from <= theirs.from && theirs.to <= mine.to;
        // Two that share some days only each hold movement of days the other has not; two of the
        // very same days are a fetch and its final, or two runs, which holdersOf tells apart.
        if (withinTheirs == withinMine)
            continue;
        if (! myWay)
            myWay = wayOf (statement);
        const auto way = wayOf (*candidate);
        if (const auto reach = withinTheirs ? liesOnTheWay (*myWay, way) : liesOnTheWay (way, *myWay); reach != Reach::untold)
            out.push_back ({ candidate, reach == Reach::yes });
    }
    return out;
}
} // namespace detail

namespace
{
using detail::agrees;
using detail::balancesCount;
using detail::daysApart;
using detail::differs;
using detail::movementOf;

/** Whether no choice of one or more of `moves` nets to nothing: told for certain, or false where
    there are too many sums to try. */
bool noneNetsToNothing (const std::vector<juce::int64>& moves)
{
    std::vector<juce::int64> in, out;
    for (const auto move : moves)
    {
        if (move == 0)
            return false;
        (move > 0 ? in : out).push_back (std::abs (move));
    }
    if (in.empty() || out.empty())
        return true;
    // The sums one side's choices reach; nothing when they grow past what is worth trying.
    const auto sumsOf = [] (const std::vector<juce::int64>& values) {
        constexpr size_t kMostSums = 1 << 14;
        std::unordered_set<juce::int64> sums;
        std::vector<juce::int64> before;
        for (const auto value : values)
        {
            before.assign (sums.begin(), sums.end());
            sums.insert (value);
            for (const auto sum : before)
                sums.insert (sum + value);
            if (sums.size() > kMostSums)
                return std::optional<std::unordered_set<juce::int64>>();
        }
        return std::optional<std::unordered_set<juce::int64>> (std::move (sums));
    };
    const auto credits = sumsOf (in), debits = sumsOf (out);
    return credits && debits && std::none_of (credits->begin(), credits->end(), [&] (juce::int64 sum) { return debits->count (sum) > 0; });
}

/** Whether the balances prove that the stored statement and this one follow one another, so
    that neither holds the other's entries whatever their days: one opens where the other closed,
    each one's entries (the stored one's rows) count its whole movement, and no entries the two
    could share net to nothing. Entries on both would lie between the one's opening and the
    other's closing, the very same balance, so they would. */
bool followByBalances (const StoredStatement& stored, const Banka::Statement& statement)
{
    const auto opening = detail::cents (statement.opening), closing = detail::cents (statement.closing);
    if (! balancesCount (statement) || stored.opening.isEmpty() || stored.closing.isEmpty()
        || ! (agrees (opening, stored.closing) || agrees (closing, stored.opening)))
        return false;
    std::map<juce::int64, int> theirs;
    juce::int64 shown = 0;
    for (const auto& row : stored.rows)
    {
        const auto move = movementOf (row.debit, row.amount);
        ++theirs[move];
        shown += move;
    }
    // Rows booked on another statement are not on it: what it holds is then not all in view.
    if (stored.opening.getLargeIntValue() + shown != stored.closing.getLargeIntValue())
        return false;
    std::vector<juce::int64> onBoth;
    for (const auto& item : statement.items)
        if (const auto at = theirs.find (movementOf (item.debit, item.amount)); at != theirs.end() && at->second > 0)
        {
            --at->second;
            onBoth.push_back (at->first);
        }
    return noneNetsToNothing (onBoth);
}
} // namespace

using detail::liesOnTheWay;
using detail::Reach;
using detail::Way;
using detail::wayOf;


bool mayHold (const StoredStatement& stored, const Banka::Statement& statement, int ownRow)
{
    if (stored.id == ownRow)
        return false;
    const auto day = statement.datum.substring (0, 10);
    const auto opening = detail::cents (statement.opening), closing = detail::cents (statement.closing);
    // The value day an entry gives alone reaches back only where both give their balances: an
    // earlier version's row keeps none, and nothing would tell a statement that follows it (the
    // day after, an entry valued back) from one that may hold its entries.
    const bool balancesOnBoth = statement.opening && statement.closing && stored.opening.isNotEmpty() && stored.closing.isNotEmpty();
    const auto mine = balancesOnBoth ? spanOf (statement) : detail::bookedSpanOf (statement);
    const auto theirs = spanOf (stored);
    const bool sameDays = mine.from.isNotEmpty() && mine.from == theirs.from && mine.to == theirs.to;
    // One of the same opening over the same days is a fetch of the other, under any label, and
    // whatever day each is stored under (a day's final opening with the day before's closing is
    // stored under that day, its fetch under its own).
    if (stored.hasFacts && (daysApart (stored, statement) == 0 || sameDays) && agrees (opening, stored.opening) && ! differs (statement.page, stored.page))
        return true;
    if (followByBalances (stored, statement))
        return false;
    // Where the days of the two meet, an entry of those days may be on either, whichever was
    // imported first. Other statements of the very same days are one statement's (known again, or
    // the person's), or two statements of one day one after the other, which hold each other's
    // entries no more than any two other statements do.
    if (mine.from.isEmpty() || theirs.from.isEmpty() || sameDays)
        return false;
    if (theirs.from > mine.to || mine.from > theirs.to)
        return false;
    // One after the other: the later begins after the earlier's days end and opens where the
    // earlier closed. Their movements follow one another, however far back the later's entries
    // were booked (its days reach back to them): neither holds the other's entries, and an entry
    // on both is for the balances and the bank's reference to decide.
    return ! ((theirs.to < day && agrees (opening, stored.closing)) || (mine.to < stored.day && agrees (closing, stored.opening)));
}



std::set<int> holdersOf (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates, int ownRow, std::set<int>* untold)
{
    std::set<int> holders;
    for (const auto* candidate : candidates)
        if (mayHold (*candidate, statement, ownRow))
            holders.insert (candidate->id);
    // The day's statements with balances, under any label: a fetch of the day on the final
    // statement's way holds the final's entries of that stretch, whichever came first.
    const auto day = statement.datum.substring (0, 10);
    const auto ofTheDay = [&] (const StoredStatement& c) {
        return c.id != ownRow && c.hasFacts && c.day == day && c.opening.isNotEmpty() && c.closing.isNotEmpty() && ! differs (statement.page, c.page);
    };
    // Two of the day that open apart, one where the other closed, follow one another: neither
    // holds the other's entries, whatever their movements would allow.
    const auto opening = detail::cents (statement.opening), closing = detail::cents (statement.closing);
    const auto follows = [&] (const StoredStatement& c) {
        return c.opening != opening && (agrees (opening, c.closing) || agrees (closing, c.opening));
    };
    std::optional<Way> mine;
    for (const auto* candidate : candidates)
        if (holders.count (candidate->id) == 0 && ofTheDay (*candidate) && ! follows (*candidate))
        {
            if (! mine)
                mine = wayOf (statement);
            const auto theirs = wayOf (*candidate);
            const auto within = liesOnTheWay (theirs, *mine), over = liesOnTheWay (*mine, theirs);
            if (within == Reach::yes || over == Reach::yes)
                holders.insert (candidate->id);
            // Where the search cannot tell, the entries alike on it are the person's, never taken
            // as held nor booked unasked.
            else if (untold != nullptr && (within == Reach::untold || over == Reach::untold))
                untold->insert (candidate->id);
        }
    // The day's fetches whose balances chain on from one that may hold its entries (one opening
    // where that one closed) may hold them too.
    for (bool grew = true; grew;)
    {
        grew = false;
        for (const auto* candidate : candidates)
            if (holders.count (candidate->id) == 0 && ofTheDay (*candidate)
                && std::any_of (candidates.begin(), candidates.end(), [&] (const StoredStatement* h) {
                       return holders.count (h->id) > 0 && h->day == day && h->closing == candidate->opening;
                   }))
            {
                holders.insert (candidate->id);
                grew = true;
            }
    }
    return holders;
}
} // namespace booked
