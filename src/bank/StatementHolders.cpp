// Which stored statements may hold a statement's entries, decided by their days and by the
// arithmetic of their balances; see BookedEntries.h.
#include "bank/BookedEntriesInternals.h"
#include "core/DateTime.h"

#include <boost/dynamic_bitset.hpp>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <numeric>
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

bool rowsShowAll (const StoredStatement& stored)
{
    const auto way = wayOf (stored);
    if (! way.opening || ! way.closing)
        return true;
    juce::int64 shown = 0;
    for (const auto move : way.moves)
        shown += move;
    return *way.opening + shown == *way.closing;
}


/** The days whose movement a statement's balances count: its period (FrToDt), else from the day
    it is stored under to its last day. A day's statement reaching back to an entry valued the day
    before, or opening with that day's closing, holds none of that day's movement. */
DatedWay datedWayOf (const Banka::Statement& statement)
{
    const auto plain = wayOf (statement);
    DatedWay way { plain.opening, plain.closing, {} };
    for (size_t i = 0; i < statement.items.size(); ++i)
        way.moves.push_back ({ bookedOn (statement.items[i]), plain.moves[i] });
    return way;
}

DatedWay datedWayOf (const StoredStatement& stored)
{
    const auto plain = wayOf (stored);
    DatedWay way { plain.opening, plain.closing, {} };
    juce::int64 shown = 0;
    for (size_t r = 0; r < stored.rows.size(); ++r)
    {
        const auto& row = stored.rows[r];
        way.dated = way.dated && row.knowsDays && row.statementBookingDay.isNotEmpty();
        way.moves.push_back ({ row.statementBookingDay, plain.moves[r] });
        shown += plain.moves[r];
    }
    if (way.opening && way.closing)
        way.unshown = *way.closing - *way.opening - shown;
    return way;
}

Span commonDaysProven (const DatedWay& part, const DatedWay& whole)
{
    if (! part.opening || ! whole.opening || ! part.dated || ! whole.dated || part.unshown != 0 || part.moves.empty() || whole.moves.empty())
        return {};
    const auto range = [] (const DatedWay& w) {
        Span s { w.moves.front().first, w.moves.front().first };
        for (const auto& [day, move] : w.moves)
        {
            s.from = juce::jmin (s.from, day);
            s.to = juce::jmax (s.to, day);
        }
        return s;
    };
    const auto mine = range (part), theirs = range (whole);
    const Span common { juce::jmax (mine.from, theirs.from), juce::jmin (mine.to, theirs.to) };
    if (common.from.isEmpty() || common.to < common.from)
        return {};
    detail::Way inPart, inWhole;
    juce::int64 start = *part.opening, matched = 0;
    for (const auto& [day, move] : part.moves)
        if (day < common.from)
            start += move;
        else if (day <= common.to)
        {
            inPart.moves.push_back (move);
            matched += move;
        }
    juce::int64 wholeStart = *whole.opening;
    std::unordered_map<juce::int64, int> shownOnThem;
    for (const auto& [day, move] : whole.moves)
        if (day < common.from)
            wholeStart += move;
        else if (day <= common.to)
        {
            inWhole.moves.push_back (move);
            ++shownOnThem[move];
        }
    if (whole.unshown != 0)
    {
        // The movements of those days on the part that the whole's rows do not show are, where
        // they add up to exactly what its rows do not show, that very movement: each one of the
        // whole's. Otherwise what its rows do not show is one movement more, of a day not known.
        std::vector<juce::int64> notShown;
        juce::int64 notShownSum = 0;
        for (const auto move : inPart.moves)
            if (auto at = shownOnThem.find (move); at != shownOnThem.end() && at->second > 0)
                --at->second;
            else
            {
                notShown.push_back (move);
                notShownSum += move;
            }
        if (! notShown.empty() && notShownSum == whole.unshown)
            inWhole.moves.insert (inWhole.moves.end(), notShown.begin(), notShown.end());
        else
            inWhole.moves.push_back (whole.unshown);
    }
    inPart.opening = start;
    inPart.closing = start + matched;
    inWhole.opening = wholeStart;
    return liesOnTheWay (inPart, inWhole) == Reach::yes ? common : Span();
}

Span movementDays (const Banka::Statement& statement)
{
    const auto day = statement.datum.substring (0, 10);
    if (statement.periodFrom.isNotEmpty() && statement.periodTo.isNotEmpty())
        return periodOf (statement);
    return { day, juce::jmax (day, periodOf (statement).to) };
}

Span movementDays (const StoredStatement& stored)
{
    if (stored.periodFrom.isNotEmpty() && stored.periodTo.isNotEmpty())
        return spanOf (stored.day, stored.periodFrom, stored.periodTo);
    return { stored.day, juce::jmax (stored.day, spanOf (stored).to) };
}

static const StoredStatement& statementOf (const StoredStatement& s) { return s; }
static const StoredStatement& statementOf (const StoredStatement* s) { return *s; }

/** rowsHoldingUnshown over the stored statements read, or over those a statement compares with. */
template <typename Statements>
static std::vector<const StoredEntry*> holdingUnshown (const StoredStatement& stored, const Statements& others)
{
    const auto way = datedWayOf (stored);
    const auto days = movementDays (stored);
    if (way.unshown == 0 || days.from.isEmpty())
        return {};
    // Each payment is booked once, and the account's movement on the stored one's days is all its
    // own: a row of those days on another statement is one of its entries its rows do not show.
    // Where such rows add up to exactly what its rows do not show, they are that movement, each
    // on its own day; otherwise some stay unread, and its day stays unknown. The days of one that
    // gives no period come from its balances, and an opening dated the day before its movement
    // (that day's closing) leaves that day out: both readings are tried, the rows decide.
    std::vector<Span> readings { days };
    if (stored.periodFrom.isEmpty() && days.from < days.to)
    {
        DateTime first;
        first = days.from;
        readings.push_back ({ first.toSqlNextDayStart().substring (0, 10), days.to });
    }
    for (const auto& reading : readings)
    {
        std::vector<const StoredEntry*> heldElsewhere;
        juce::int64 sum = 0;
        for (const auto& each : others)
            if (const auto& other = statementOf (each); other.id != stored.id)
                for (const auto& row : other.rows)
                    if (row.knowsDays && reading.from <= row.statementBookingDay && row.statementBookingDay <= reading.to)
                    {
                        heldElsewhere.push_back (&row);
                        sum += movementOf (row.debit, row.amount);
                    }
        if (! heldElsewhere.empty() && sum == way.unshown)
            return heldElsewhere;
    }
    return {};
}

std::vector<const StoredEntry*> rowsHoldingUnshown (const StoredStatement& stored, const std::deque<StoredStatement>* others)
{
    return others != nullptr ? holdingUnshown (stored, *others) : std::vector<const StoredEntry*>();
}

std::vector<const StoredEntry*> rowsHoldingUnshown (const StoredStatement& stored, const std::vector<const StoredStatement*>& others)
{
    return holdingUnshown (stored, others);
}

DatedWay datedWayOf (const StoredStatement& stored, const std::deque<StoredStatement>* others)
{
    auto way = datedWayOf (stored);
    if (! way.dated)
        return way;
    if (const auto held = rowsHoldingUnshown (stored, others); ! held.empty())
    {
        for (const auto* row : held)
            way.moves.push_back ({ row->statementBookingDay, movementOf (row->debit, row->amount) });
        way.unshown = 0;
    }
    return way;
}

namespace
{
/** Nested::before of a stored statement whose days lie within the statement's: `mine` the
    statement's way, `theirs` the stored one's, `whole` whether all of it lies on the statement's
    way. */
std::set<int> rowsBefore (const Banka::Statement& statement, const StoredStatement& stored, const Way& mine, const Way& theirs, Reach whole)
{
    const auto& begun = statement.openingDay;
    if (begun.isEmpty() || ! mine.opening || ! theirs.opening || ! theirs.closing)
        return {};
    // Only rows whose booking days are all known, and that show all the stored one's movement,
    // are laid out by their days: the balance runs in the order the bank booked them.
    std::map<String, std::vector<size_t>> byDay;
    juce::int64 shown = 0;
    for (size_t r = 0; r < stored.rows.size(); ++r)
    {
        if (stored.rows[r].bookingDay.isEmpty())
            return {};
        byDay[stored.rows[r].bookingDay].push_back (r);
        shown += theirs.moves[r];
    }
    if (*theirs.opening + shown != *theirs.closing)
        return {};
    std::set<int> before;
    juce::int64 reached = *theirs.opening;
    for (const auto& [day, rows] : byDay)
    {
        if (begun < day)
            break;
        for (const auto r : rows)
        {
            before.insert (stored.rows[r].id);
            reached += theirs.moves[r];
        }
        // Rows that net to nothing move no balance: the balances cannot put them on either side.
        if (reached != *mine.opening || reached == *theirs.opening)
            continue;
        // Rows booked on the very day the statement's opening is given on may as well lie within
        // it where the whole of the stored one may lie on its way; rows of an earlier day are
        // behind a balance of a later one.
        if (day == begun && whole != Reach::no)
            return {};
        // From here both run from one balance: the rest lies on the statement's way exactly where
        // each of its movements is one of the statement's, its closing then reached by them.
        std::unordered_map<juce::int64, int> unmatched;
        for (const auto move : mine.moves)
            ++unmatched[move];
        for (const auto& [later, laterRows] : byDay)
            if (day < later)
                for (const auto r : laterRows)
                    if (auto at = unmatched.find (theirs.moves[r]); at == unmatched.end() || at->second-- == 0)
                        return {};
        return before;
    }
    return {};
}
} // namespace

std::vector<Nested> nestedHolders (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates, const std::set<int>& holders)
{
    std::vector<Nested> out;
    const auto days = movementDays (statement);
    if (! balancesCount (statement) || days.from.isEmpty())
        return out;
    // The days two share take in the days their entries were booked on, which their balances
    // count too: a day's final sent and dated the morning after holds the day before's payments,
    // and a fetch the bank wrote otherwise may give its payment another day. Which of the two lies
    // within the other is told by their own days.
    const auto widened = [] (Span span, const String& first, const String& last) {
        if (first.isNotEmpty())
        {
            span.from = juce::jmin (span.from, first);
            span.to = juce::jmax (span.to, last);
        }
        return span;
    };
    const auto withBookingDays = [&widened] (Span span, const StoredStatement& stored) {
        for (const auto& row : stored.rows)
            span = widened (span, row.bookingDay, row.bookingDay);
        return span;
    };
    // A value day a row gives beside its booking day (the day before) is no day of its movement.
    const auto bookedDays = [&widened] (const StoredStatement& stored) {
        auto span = movementDays (stored);
        for (const auto& row : stored.rows)
            span = widened (span, row.statementBookingDay, row.statementBookingDay);
        return span;
    };
    const auto mine = widened (days, statement.firstBooked, statement.lastBooked);
    std::optional<Way> myWay;
    for (const auto* candidate : candidates)
    {
        if (holders.count (candidate->id) == 0 || ! candidate->hasFacts || candidate->opening.isEmpty() || candidate->closing.isEmpty())
            continue;
        const auto theirs = movementDays (*candidate);
        const bool withinTheirs = theirs.from.isNotEmpty() && theirs.from <= days.from && days.to <= theirs.to;
        const bool withinMine = theirs.from.isNotEmpty() && days.from <= theirs.from && theirs.to <= days.to;
        // Two that share some days only each hold movement of days the other has not.
        if (! withinTheirs && ! withinMine)
            continue;
        if (! myWay)
            myWay = wayOf (statement);
        const auto way = wayOf (*candidate);
        if (withinTheirs && withinMine)
        {
            // Two of the very same days that hold each other's entries open alike: a fetch and its
            // final, the one's movement the first of the other's, whichever lists more. Where
            // neither lies on the other's way, the bank wrote one of them otherwise.
            if (! agrees (detail::cents (statement.opening), candidate->opening))
                continue;
            const auto both = withBookingDays (mine, *candidate);
            const auto within = liesOnTheWay (*myWay, way), over = liesOnTheWay (way, *myWay);
            if (within == Reach::yes || over == Reach::yes)
                out.push_back ({ candidate, true, both, true, bookedDays (*candidate), {} });
            else if (within == Reach::no && over == Reach::no)
                out.push_back ({ candidate, false, both, true, {}, {} });
            continue;
        }
        if (const auto reach = withinTheirs ? liesOnTheWay (*myWay, way) : liesOnTheWay (way, *myWay); reach != Reach::untold)
        {
            const bool onTheWay = reach == Reach::yes;
            out.push_back ({ candidate, onTheWay, withinTheirs ? mine : withBookingDays (theirs, *candidate), false,
                             onTheWay ? bookedDays (*candidate) : Span {}, withinMine ? rowsBefore (statement, *candidate, *myWay, way, reach) : std::set<int>() });
        }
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
using detail::Reach;
using detail::choicesTaking;
using detail::reached;

/** Whether the days of `earlier` end by the first of `later`'s: one that reaches past the
    other's days is no run before it (a week over a day), whatever the balances. Unknown days
    leave it open. */
bool endsBy (const Span& earlier, const Span& later)
{
    return earlier.to.isEmpty() || later.from.isEmpty() || earlier.to <= later.from;
}

/** Where a statement's movement begins, as a run that follows another is told by: its balances'
    days or its first booked entry, whichever is earlier. An entry giving a value day alone that
    reaches back before it is one booked later, valued back, and begins nothing. */
Span begunOn (const Banka::Statement& statement)
{
    auto from = detail::movementDays (statement).from;
    if (statement.firstBooked.isNotEmpty() && (from.isEmpty() || statement.firstBooked < from))
        from = statement.firstBooked;
    return { from, from };
}

Span begunOn (const StoredStatement& stored)
{
    auto from = detail::movementDays (stored).from;
    for (const auto& row : stored.rows)
        if (row.bookingDay.isNotEmpty() && (from.isEmpty() || row.bookingDay < from))
            from = row.bookingDay;
    return { from, from };
}


/** What the balances tell of the entries the stored statement and this one could share where
    one opens where the other closed, this one's entries counting its whole movement. Entries on
    both would lie between the earlier one's closing and the later one's opening, the very same
    balance: some of those they share net to nothing (the later reaching on past the earlier's
    end), or add up to the later one's closing less the earlier one's opening (the later
    beginning before the earlier and ending within it); or all of one lies within the other, the
    rest of that one netting against it. What the two could share is this one's entries alike to
    the stored one's rows, or, where those rows do not show all it holds (entries of it booked on
    another statement's rows), any of this one's entries. Where they chain, the later may as well
    follow the earlier, each entry its own: a movement only a choice that nets takes, or only the
    one within the other, is the person's (MayShare::asked), never taken as held. `share` then tells which movements may be
    shared: yes where none may (the two follow one another, neither holds the other's entries),
    untold where the search could tell none, no otherwise. */
Reach followByBalances (const StoredStatement& stored, const Banka::Statement& statement, MayShare& share)
{
    const auto opening = detail::cents (statement.opening), closing = detail::cents (statement.closing);
    if (! balancesCount (statement) || stored.opening.isEmpty() || stored.closing.isEmpty()
        || ! (agrees (opening, stored.closing) || agrees (closing, stored.opening)))
        return Reach::no;
    std::map<juce::int64, int> theirs;
    juce::int64 shown = 0;
    for (const auto& row : stored.rows)
    {
        const auto move = movementOf (row.debit, row.amount);
        ++theirs[move];
        shown += move;
    }
    // Rows booked on another statement are not on it: any entry of this one may then be one of
    // those it holds out of view.
    const bool allInView = stored.opening.getLargeIntValue() + shown == stored.closing.getLargeIntValue();
    std::vector<juce::int64> onBoth, mineAlone;
    for (const auto& item : statement.items)
        if (const auto move = movementOf (item.debit, item.amount); ! allInView)
            onBoth.push_back (move);
        else if (const auto at = theirs.find (move); at != theirs.end() && at->second > 0)
        {
            --at->second;
            onBoth.push_back (at->first);
        }
        else
            mineAlone.push_back (movementOf (item.debit, item.amount));
    std::vector<juce::int64> theirsAlone;
    for (const auto& [move, times] : theirs)
        theirsAlone.insert (theirsAlone.end(), (size_t) times, move);
    // Per movement, what a choice of those that net leaves open (chained) and what all of one
    // within the other takes (within).
    std::map<juce::int64, Reach> chained, within;
    const auto mayTake = [] (std::map<juce::int64, Reach>& taken, juce::int64 move, Reach reach) {
        auto& was = taken.try_emplace (move, Reach::no).first->second;
        if (reach == Reach::yes || (reach == Reach::untold && was == Reach::no))
            was = reach;
    };
    const juce::int64 mine = statement.closing->hundredths() - statement.opening->hundredths(),
                      kept = stored.closing.getLargeIntValue() - stored.opening.getLargeIntValue();
    bool mayFollowAtAll = false;
    for (const bool storedFirst : { true, false })
    {
        if (! agrees (storedFirst ? opening : closing, storedFirst ? stored.closing : stored.opening))
            continue;
        const auto laterClosing = storedFirst ? statement.closing->hundredths() : stored.closing.getLargeIntValue();
        const auto earlierOpening = storedFirst ? stored.opening.getLargeIntValue() : statement.opening->hundredths();
        // Only runs whose days allow one to follow the other may be told as following: a week
        // opening where a day of it closes shares what a choice takes, as any holder does.
        const bool mayFollow = storedFirst ? endsBy (spanOf (stored), begunOn (statement)) : endsBy (spanOf (statement), begunOn (stored));
        mayFollowAtAll = mayFollowAtAll || mayFollow;
        for (const auto& [move, reach] : choicesTaking (onBoth, { 0, laterClosing - earlierOpening }))
            mayTake (mayFollow ? chained : within, move, reach);
    }
    // All of one within the other: the other's movements besides it net against it. Told only
    // where the stored one's rows show all it holds: its movement out of view is no choice. Where
    // their days let the one follow the other, each entry its own, the balances fit that too: what
    // the one within the other would take is then the person's, as what a choice that nets takes.
    for (const auto& [alone, rest, whole] : { std::tuple (&mineAlone, &theirsAlone, mine), std::tuple (&theirsAlone, &mineAlone, kept) })
        if (allInView && alone->empty() && ! onBoth.empty())
            if (const auto reach = reached (*rest, { -whole }); reach != Reach::no)
                for (const auto move : onBoth)
                    mayTake (mayFollowAtAll ? chained : within, move, reach);
    share.all = false;
    for (const auto& [move, reach] : within)
        if (reach != Reach::no)
            (reach == Reach::yes ? share.may : share.untold).insert (move);
    for (const auto& [move, reach] : chained)
        if (reach != Reach::no && share.may.count (move) == 0)
            (reach == Reach::yes ? share.asked : share.untold).insert (move);
    if (share.may.empty() && share.asked.empty())
        return share.untold.empty() ? Reach::yes : Reach::untold;
    return Reach::no;
}
} // namespace

using detail::liesOnTheWay;
using detail::Way;
using detail::wayOf;

namespace
{
/** The day a statement without a period holds by its opening balance's day alone, empty for any
    other: its opening dated before its closing's day and stored under that day (not one opening
    with the day before's closing, PRCD, stored under the day after), no entry booked on it, and
    its entries counting its whole movement. A balance so dated may open that day or close it (a
    month's or a week's often closes the day before): only the balances of a statement of that day
    tell which. */
String openingDayAlone (const Banka::Statement& statement)
{
    const auto& day = statement.openingDay;
    if (statement.periodFrom.isNotEmpty() || statement.periodTo.isNotEmpty() || ! balancesCount (statement) || day.isEmpty()
        || statement.closingDay <= day || statement.datum.substring (0, 10) != day)
        return {};
    return statement.firstBooked.isEmpty() || day < statement.firstBooked ? day : String();
}

String openingDayAlone (const StoredStatement& stored)
{
    const auto& day = stored.day;
    if (! stored.hasFacts || stored.periodFrom.isNotEmpty() || stored.periodTo.isNotEmpty() || stored.opening.isEmpty() || stored.closing.isEmpty()
        || stored.span.from != day || stored.span.to <= day)
        return {};
    juce::int64 shown = 0;
    for (const auto& row : stored.rows)
    {
        if (row.bookingDay == day)
            return {};
        shown += movementOf (row.debit, row.amount);
    }
    return stored.opening.getLargeIntValue() + shown == stored.closing.getLargeIntValue() ? day : String();
}

/** Whether every entry of the statement gives the day the bank booked it: its movement of a day
    is then the entries it books on that day, and a day it books none on moved nothing of its own. */
bool everyEntryBooked (const Banka::Statement& statement)
{
    return std::all_of (statement.items.begin(), statement.items.end(), [] (const Banka::Item& item) { return item.bookingDay.isNotEmpty(); });
}

bool everyEntryBooked (const StoredStatement& stored)
{
    return std::all_of (stored.rows.begin(), stored.rows.end(), [] (const StoredEntry& row) { return row.knowsDays && row.bookingDay.isNotEmpty(); });
}

/** Whether no choice of the movements on `whole`'s way leads from its opening to `opening`. */
bool offTheWay (juce::int64 opening, const Way& whole) { return liesOnTheWay (Way { opening, opening, {}, false }, whole) == Reach::no; }

/** Whether the two hold nothing of each other though their days meet: the one holds the day the
    other is of by its opening balance's day alone (openingDayAlone), and the other, whose
    movement is of that day alone, opens where no choice of the one's movement leads from the
    one's opening. Had the one's balance opened that day, every balance of the day would lie on its
    way: it closed the day, and the day's movement is not among its own. So where every entry of
    the one gives the day the bank booked it: none booked on that day, it holds none of the day's
    movement, whichever way its balance is dated, and the other's is all that day's. */
bool apartOnOpeningDay (const StoredStatement& stored, const Banka::Statement& statement)
{
    const auto ofDayAlone = [] (const Span& days, const String& day) { return days.from == day && days.to == day; };
    if (const auto day = openingDayAlone (stored); day.isNotEmpty() && statement.opening && ofDayAlone (detail::movementDays (statement), day))
        return everyEntryBooked (stored) || offTheWay (statement.opening->hundredths(), wayOf (stored));
    if (const auto day = openingDayAlone (statement); day.isNotEmpty() && stored.opening.isNotEmpty() && ofDayAlone (detail::movementDays (stored), day))
        return everyEntryBooked (statement) || offTheWay (stored.opening.getLargeIntValue(), wayOf (statement));
    return false;
}

/** Where the days of the one (`mine`, `theirs`: all it covers) end before the other's movement
    begins, their days meeting only by value days the later one's entries give alone: which of the
    earlier one's movements the later one may hold (`share`). Its opening balance is where its
    movement begins, so it holds an entry of the earlier one only where that balance is reached
    from the earlier one's opening by some of the earlier one's other movements (a bank that cuts
    its statements within a day); off that way, the later one began after the earlier one ended,
    and an entry of it valued back is one booked later. False where the days do not put one after
    the other, a balance is missing or the earlier one's entries do not show all its movement. */
bool reachedBack (const StoredStatement& stored, const Banka::Statement& statement, const Span& mine, const Span& theirs, MayShare& share)
{
    // Each begins by its balances' days or by the first day it books an entry on, whichever comes
    // first: a day's run may book a payment of two days before. The stored one's rows are looked
    // at only where its days put it after the other's.
    const bool storedEarlier = theirs.to < detail::movementDays (statement).from && (statement.firstBooked.isEmpty() || theirs.to < statement.firstBooked);
    const bool mineEarlier = ! storedEarlier && mine.to < detail::movementDays (stored).from
                             && std::none_of (stored.rows.begin(), stored.rows.end(), [&mine] (const StoredEntry& row) {
                                    return row.bookingDay.isNotEmpty() && ! (mine.to < row.bookingDay);
                                });
    const auto laterOpening = storedEarlier ? detail::cents (statement.opening) : stored.opening;
    const auto earlier = storedEarlier ? wayOf (stored) : wayOf (statement);
    if ((! storedEarlier && ! mineEarlier) || laterOpening.isEmpty() || ! earlier.opening || ! earlier.closing)
        return false;
    const auto whole = *earlier.closing - *earlier.opening;
    // Where its entries (or rows) do not show all its movement (some held on another statement's
    // rows), the movement out of view may lie anywhere on its way, in parts not known: the way
    // tells nothing here.
    if (std::accumulate (earlier.moves.begin(), earlier.moves.end(), juce::int64 (0)) != whole)
        return false;
    // The movements after the later one's opening: a choice that takes an entry leaves it out of
    // those before.
    share.all = false;
    for (const auto& [move, reach] : choicesTaking (earlier.moves, { whole - (laterOpening.getLargeIntValue() - *earlier.opening) }))
        if (reach != Reach::no)
            (reach == Reach::yes ? share.may : share.untold).insert (move);
    return true;
}
} // namespace


bool detail::apartByBalances (const StoredStatement& stored, const Banka::Statement& statement)
{
    if (! balancesCount (statement) || stored.opening.isEmpty() || stored.closing.isEmpty())
        return false;
    const auto theirs = wayOf (stored);
    juce::int64 shown = 0;
    for (const auto move : theirs.moves)
        shown += move;
    if (*theirs.opening + shown != *theirs.closing)
        return false;
    const auto mine = wayOf (statement);
    return offTheWay (*mine.opening, theirs) && offTheWay (*theirs.opening, mine);
}

Holds mayHold (const StoredStatement& stored, const Banka::Statement& statement, int ownRow, MayShare* share)
{
    if (stored.id == ownRow)
        return Holds::no;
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
    {
        // Where one of the two nets to nothing, the other also opens where it closed: it may as
        // well be the run before or after it, each entry its own. The balances fit both, so an
        // entry alike to one of its rows is the person's; any other is the statement's own.
        if (share != nullptr && balancesCount (statement)
            && ((agrees (opening, stored.closing) && endsBy (theirs, mine)) || (agrees (closing, stored.opening) && endsBy (mine, theirs))))
        {
            share->all = false;
            for (const auto& item : statement.items)
                share->asked.insert (movementOf (item.debit, item.amount));
        }
        return Holds::yes;
    }
    // Where the days of the two meet, an entry of those days may be on either, whichever was
    // imported first. Other statements of the very same days are one statement's (known again, or
    // the person's), or two statements of one day one after the other, which hold each other's
    // entries no more than any two other statements do.
    if (mine.from.isEmpty() || theirs.from.isEmpty() || sameDays)
        return Holds::no;
    if (theirs.from > mine.to || mine.from > theirs.to)
        return Holds::no;
    if (apartOnOpeningDay (stored, statement))
        return Holds::no;
    // One after the other: the later begins after the earlier's days end and opens where the
    // earlier closed. Their movements follow one another, however far back the later's entries
    // were booked (its days reach back to them): neither holds the other's entries, and an entry
    // on both is for the balances and the bank's reference to decide.
    const bool oneAfterTheOther = (theirs.to < day && agrees (opening, stored.closing)) || (mine.to < stored.day && agrees (closing, stored.opening));
    if (oneAfterTheOther)
        return Holds::no;
    // The balances are searched last, only for two whose days leave it open: the search over a
    // month's entries costs more than all the rest, and two months one after the other, whose
    // days do not meet, are told apart by their days alone.
    MayShare shared;
    const auto follow = followByBalances (stored, statement, shared);
    if (follow == Reach::yes)
        return Holds::no;
    if (MayShare back; reachedBack (stored, statement, mine, theirs, back))
    {
        if (back.may.empty() && back.untold.empty())
            return Holds::no;
        if (shared.all)
            shared = std::move (back);
    }
    if (share != nullptr)
        *share = shared;
    // Where the balances were too costly to search, the days can only say the two may meet,
    // never that they do: the entries they would take as held are the person's.
    return follow == Reach::untold ? Holds::untold : Holds::yes;
}



std::set<int> holdersOf (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates, int ownRow, std::set<int>& untold,
                         std::map<int, MayShare>& shares)
{
    std::set<int> holders;
    for (const auto* candidate : candidates)
        switch (MayShare share; mayHold (*candidate, statement, ownRow, &share))
        {
            case Holds::yes:
                holders.insert (candidate->id);
                if (! share.all)
                    shares[candidate->id] = std::move (share);
                break;
            case Holds::untold: untold.insert (candidate->id); break;
            case Holds::no: break;
        }
    // The day's statements with balances, under any label: a fetch of the day on the final
    // statement's way holds the final's entries of that stretch, whichever came first. Not a
    // week's or month's stored under the day its opening balance is dated, which holds none of
    // that day's movement (apartOnOpeningDay).
    const auto day = statement.datum.substring (0, 10);
    std::map<int, bool> apart;   // searched once per candidate
    const auto ofTheDay = [&] (const StoredStatement& c) {
        if (c.id == ownRow || ! c.hasFacts || c.day != day || c.opening.isEmpty() || c.closing.isEmpty() || differs (statement.page, c.page))
            return false;
        auto known = apart.find (c.id);
        if (known == apart.end())
            known = apart.emplace (c.id, apartOnOpeningDay (c, statement)).first;
        return ! known->second;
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
            else if (within == Reach::untold || over == Reach::untold)
                untold.insert (candidate->id);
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
