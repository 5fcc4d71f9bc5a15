// What a statement is beside the stored statements of its account: one of them exported or fetched
// again, one the bank corrected, one the person may say it is, or one of its own; see
// BookedEntries.h.
#include "bank/BookedEntriesInternals.h"

#include <vector>

using juce::String;

namespace booked::detail
{
OnRows::OnRows (const std::vector<Banka::Item>& items, const std::vector<StoredEntry>& storedRows)
    : rows (storedRows), same (items.size()), alike (items.size()), taken (rows.size(), false)
{
    for (size_t r = 0; r < rows.size(); ++r)
        bySideAndAmount[{ rows[r].debit, rows[r].amount.hundredths() }].push_back (r);
    for (size_t i = 0; i < items.size(); ++i)
        for (auto r : candidates (items[i]))
            if (! taken[r] && sameEntry (items[i], rows[r]))
            {
                taken[r] = true;
                same[i] = &rows[r];
                ++inEveryFact;
                break;
            }
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (same[i] != nullptr)
            continue;
        int best = -1;
        for (auto r : candidates (items[i]))
            if (! taken[r])
            {
                const int how = detail::likeness (items[i], rows[r]);
                if (how > best)
                    alike[i].clear();
                if (how >= best)
                {
                    best = how;
                    alike[i].push_back (&rows[r]);
                }
            }
        if (! alike[i].empty())
            ++inPart;
    }
}


namespace
{
/** The stored statement this one is, exported or fetched again; null for none. `fetchedAgain` is
    set for the same label, day and opening balance with another closing one. */
const StoredStatement* knownAgain (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates, bool& fetchedAgain)
{
    const auto opening = detail::cents (statement.opening), closing = detail::cents (statement.closing);
    for (const auto* candidate : candidates)
    {
        const auto& stored = *candidate;
        const int days = daysApart (stored, statement);
        const bool label = stored.oznaka == statement.oznaka;
        // A balance written as a moment on another clock may fall on the next local day.
        const bool dayAgrees = days == 0 || (days == 1 && (statement.dayMayShift || stored.dayMayShift));
        if (! stored.hasFacts)
        {
            // A row of an earlier version keeps its label and day alone.
            if (label && dayAgrees)
                return &stored;
            continue;
        }
        if (differs (statement.legalNumber, stored.legalNumber) || differs (statement.periodFrom, stored.periodFrom)
            || differs (statement.periodTo, stored.periodTo) || differs (statement.page, stored.page))
            continue;
        const bool number = agrees (statement.legalNumber, stored.legalNumber) || agrees (statement.electronicNumber, stored.electronicNumber);
        if (dayAgrees && (label || number) && ! differs (opening, stored.opening) && ! differs (closing, stored.closing))
            return &stored;
        // The same label, day and opening balance with another closing one: fetched again later
        // in the day, or corrected by the bank; so is the same legal number under another label,
        // of the same day or dated a day later or earlier.
        const bool sameStart = label ? agrees (opening, stored.opening)
                                     : agrees (statement.legalNumber, stored.legalNumber) && ! differs (opening, stored.opening);
        const bool dayApart = ! label && days == 1;
        if ((days == 0 || dayApart) && sameStart && differs (closing, stored.closing))
        {
            fetchedAgain = true;
            return &stored;
        }
    }
    return nullptr;
}

/** Whether the statement's movement holds the stored one's whole movement (its balances'), not
    only the rows it shows: where its rows show all of it, finding them again is enough; where
    they do not, its way must lie on the statement's, what the rows do not show reached by the
    statement's other entries. Unproven (the search too costly) is not held. */
bool holdsAllOf (const StoredStatement& stored, const Banka::Statement& statement)
{
    return rowsShowAll (stored) || liesOnTheWay (wayOf (stored), wayOf (statement)) == Reach::yes;
}

/** The stored statement this one may be, for the person to say: the same account, day and
    balances, but no label or number agreeing, and some entries of the one agree with the
    other's (or neither holds any). */
const StoredStatement* maybeKnown (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates)
{
    const auto opening = detail::cents (statement.opening), closing = detail::cents (statement.closing);
    const auto mine = spanOf (statement);
    // A statement over more days or fewer than the stored one is another, whatever balances
    // they share: a week whose only movement was one day's opens and closes as that day does. A
    // day read on another clock (`days` apart) moves the statement's own day, not the days its
    // entries give, which its days then reach one further.
    const auto coversOtherDays = [&mine] (const StoredStatement& stored, int days) {
        const auto theirs = spanOf (stored);
        return mine.from.isNotEmpty() && theirs.from.isNotEmpty()
               && std::abs (daysBetween (mine.from, mine.to) - daysBetween (theirs.from, theirs.to)) > (days == 1 ? 1 : 0);
    };
    for (const auto* candidate : candidates)
    {
        const auto& stored = *candidate;
        const int days = daysApart (stored, statement);
        if (stored.hasFacts)
        {
            if (! (days == 0 || (days == 1 && (statement.dayMayShift || stored.dayMayShift))) || ! agrees (opening, stored.opening)
                || ! agrees (closing, stored.closing) || differs (statement.legalNumber, stored.legalNumber) || differs (statement.page, stored.page)
                || differs (statement.periodFrom, stored.periodFrom) || differs (statement.periodTo, stored.periodTo) || coversOtherDays (stored, days))
                continue;
            const OnRows on (statement.items, stored.rows);
            if (on.inEveryFact + on.inPart > 0 || (statement.items.empty() && stored.rows.empty() && days == 0))
                return &stored;
        }
        else if (days == 0)
        {
            // A row of an earlier version, without balances: only the very same entries tell.
            const OnRows on (statement.items, stored.rows);
            if (! statement.items.empty() && on.inEveryFact == (int) statement.items.size() && on.inEveryFact == (int) stored.rows.size())
                return &stored;
        }
    }
    return nullptr;
}
} // namespace

/** What the statement is beside the stored ones: one of them known again (fetched again later in
    the day, or corrected by the bank: the rows it no longer holds are `gone` once its entries
    are decided), one the
    person says it may be (its entries then all left, decided here), or one of its own. */
StatementDecision whatItIs (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates)
{
    StatementDecision d;
    d.entries.resize (statement.items.size());
    bool fetchedAgain = false;
    if ((d.stored = knownAgain (statement, candidates, fetchedAgain)) != nullptr)
    {
        d.kind = StatementDecision::Kind::knownAgain;
        if (! fetchedAgain)
            return d;
        const OnRows on (statement.items, d.stored->rows);
        // The fetch with more entries, holding all the earlier one's, is the later one: the row
        // keeps its final balances. Otherwise the bank corrected the statement. All the earlier
        // one holds is its whole movement, also what its rows do not show (entries it found on
        // another statement's rows): a later fetch opening alike holds that too, so its balances
        // must reach it.
        if (on.inEveryFact == (int) d.stored->rows.size() && statement.items.size() > d.stored->rows.size() && holdsAllOf (*d.stored, statement))
        {
            d.takeFacts = true;
            return d;
        }
        // The rows it no longer holds are known once its entries are paired with the rows.
        d.kind = StatementDecision::Kind::corrected;
    }
    else if ((d.stored = maybeKnown (statement, candidates)) != nullptr)
    {
        d.kind = StatementDecision::Kind::question;
        const OnRows on (statement.items, d.stored->rows);
        d.inEveryFact = on.inEveryFact;
        d.inPart = on.inPart;
        for (size_t i = 0; i < statement.items.size(); ++i)
        {
            auto& e = d.entries[i];
            e.way = EntryDecision::Way::left;
            if (on.same[i] != nullptr)
                e.resembles.push_back (on.same[i]);
            else
                e.resembles = on.alike[i];
        }
    }
    return d;
}
} // namespace booked::detail
