// What a statement import decides from what it found booked before (read in BookedRecall.cpp,
// compared as BookedRecords.cpp keeps it); see BookedEntries.h.
#include "bank/BookedEntriesInternals.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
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
/** The entries of a statement taken for the rows of a stored one: each row for one entry at
    most, first every entry that is its row exported again, then, for the rest, the rows of their
    side and amount not taken (those that agree most). */
struct OnRows
{
    std::vector<const StoredEntry*> same;
    std::vector<std::vector<const StoredEntry*>> alike;
    std::vector<bool> taken;   // per row: some entry is it exported again
    int inEveryFact = 0, inPart = 0;

    OnRows (const std::vector<Banka::Item>& items, const std::vector<StoredEntry>& rows)
        : same (items.size()), alike (items.size()), taken (rows.size(), false)
    {
        std::map<std::pair<bool, juce::int64>, std::vector<size_t>> bySideAndAmount;
        for (size_t r = 0; r < rows.size(); ++r)
            bySideAndAmount[{ rows[r].debit, rows[r].amount.hundredths() }].push_back (r);
        const auto candidates = [&] (const Banka::Item& item) -> const std::vector<size_t>& {
            static const std::vector<size_t> none;
            const auto hit = bySideAndAmount.find ({ item.debit, item.amount.hundredths() });
            return hit != bySideAndAmount.end() ? hit->second : none;
        };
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
};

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
        // in the day, or corrected by the bank; so is the same legal number of the same day under
        // another label.
        const bool sameStart = label ? agrees (opening, stored.opening)
                                     : agrees (statement.legalNumber, stored.legalNumber) && ! differs (opening, stored.opening);
        if (days == 0 && sameStart && differs (closing, stored.closing))
        {
            fetchedAgain = true;
            return &stored;
        }
    }
    return nullptr;
}

/** The stored statement this one may be, for the person to say: the same account, day and
    balances, but no label or number agreeing, and some entries of the one agree with the
    other's (or neither holds any). */
const StoredStatement* maybeKnown (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates)
{
    const auto opening = detail::cents (statement.opening), closing = detail::cents (statement.closing);
    for (const auto* candidate : candidates)
    {
        const auto& stored = *candidate;
        const int days = daysApart (stored, statement);
        if (stored.hasFacts)
        {
            if (! (days == 0 || (days == 1 && (statement.dayMayShift || stored.dayMayShift))) || ! agrees (opening, stored.opening)
                || ! agrees (closing, stored.closing) || differs (statement.legalNumber, stored.legalNumber) || differs (statement.page, stored.page)
                || differs (statement.periodFrom, stored.periodFrom) || differs (statement.periodTo, stored.periodTo))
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

/** Whether the statement's balances count all of its entries: they are its own movement. */
bool balancesCount (const Banka::Statement& statement)
{
    return statement.opening && statement.closing && *statement.opening + statement.movement == *statement.closing;
}

/** Takes the booked row `row` for an entry of the statement `by`: false where another statement
    took it already. */
bool take (Taken& taken, int row, int by)
{
    const auto [at, fresh] = taken.emplace (row, by);
    return fresh || (by != 0 && at->second == by);
}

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

/** Whether an entry of a statement the bank corrected may be the row `gone`, which it no longer
    holds, as the bank changed it: the same side, and the same amount or reference. */
bool changedFrom (const Banka::Item& item, const StoredEntry& gone)
{
    return item.debit == gone.debit && (item.amount == gone.amount || (item.ref.isNotEmpty() && detail::sameReference (item.ref, gone.ref)));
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

    void holding (const std::set<int>& holders)
    {
        for (const auto* candidate : candidates)
            if (holders.count (candidate->id) > 0)
            {
                const auto* kept = file != nullptr ? file->byBookingDay (*candidate) : nullptr;
                held.push_back (kept != nullptr ? kept : &readHeld.emplace_back (byBookingDay (*candidate)));
            }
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

/** The booked entry on a stored statement that may hold the statement's entries (`holders`) that
    the entry is in every fact, not taken for another entry yet (the one the bank's reference
    names first); null for none. */
const StoredEntry* heldAlready (const Banka::Item& item, const Compared& known, int ownRow, const std::set<int>& holders, Taken& taken, int self)
{
    const StoredEntry* found = nullptr;
    for (const auto* a : known.alike (item, ownRow))
        if (holders.count (a->statementId) > 0 && agreement (item, *a) == Agreement::full)
            if (const auto by = taken.find (a->id); by == taken.end() || (self != 0 && by->second == self))
                if (found == nullptr || (namedBy (item, *a) && ! namedBy (item, *found)))
                    found = a;
    if (found != nullptr)
        take (taken, found->id, self);
    return found;
}

/** An entry that is not on its own statement's row nor in every fact on a statement that may hold
    it, against the entries alike on the others. */
EntryDecision againstOthers (const Banka::Item& item, const Banka::Statement& statement, const Compared& known, int ownRow,
                             const std::set<int>& holders, Taken& taken, int self)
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
        // Where the statement's entries may be already, an entry alike in part is the person's.
        if (how == Agreement::part && holders.count (a->statementId) > 0)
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
    for (const auto* list : { &full, &part })
        for (const auto* a : *list)
            if (namedBy (item, *a))
                named.push_back (a);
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
    if (named.size() == 1 && take (taken, named.front()->id, self))
    {
        d.way = EntryDecision::Way::recognised;
        d.as = named.front();
        return d;
    }
    d.way = EntryDecision::Way::left;
    d.resembles = full;
    d.resembles.insert (d.resembles.end(), part.begin(), part.end());
    return d;
}
} // namespace

bool mayHold (const StoredStatement& stored, const Banka::Statement& statement, int ownRow)
{
    if (stored.id == ownRow)
        return false;
    const auto day = statement.datum.substring (0, 10);
    const auto opening = detail::cents (statement.opening), closing = detail::cents (statement.closing);
    if (stored.hasFacts && daysApart (stored, statement) == 0 && agrees (opening, stored.opening) && ! differs (statement.page, stored.page))
        return true;
    // Where the days of the two meet, an entry of those days may be on either, whichever was
    // imported first. The very same days are one statement's (known again, or the person's), or
    // two statements of one day one after the other, which hold each other's entries no more than
    // any two other statements do.
    const auto mine = spanOf (statement);
    const auto theirs = spanOf (stored);
    if (mine.from.isEmpty() || theirs.from.isEmpty() || (mine.from == theirs.from && mine.to == theirs.to))
        return false;
    if (theirs.from > mine.to || mine.from > theirs.to)
        return false;
    // One after the other: the later begins after the earlier's days end and opens where the
    // earlier closed. Their movements follow one another, however far back the later's entries
    // were booked (its days reach back to them): neither holds the other's entries, and an entry
    // on both is for the balances and the bank's reference to decide.
    return ! ((theirs.to < day && agrees (opening, stored.closing)) || (mine.to < stored.day && agrees (closing, stored.opening)));
}

namespace
{
StatementDecision decideAgainst (const Banka::Statement& statement, Compared& known, Taken& taken)
{
    StatementDecision d;
    d.entries.resize (statement.items.size());
    bool fetchedAgain = false;
    d.stored = knownAgain (statement, known.candidates, fetchedAgain);
    if (d.stored != nullptr)
    {
        d.kind = StatementDecision::Kind::knownAgain;
        if (fetchedAgain)
        {
            const OnRows on (statement.items, d.stored->rows);
            // The fetch with more entries, holding all the earlier one's, is the later one: the
            // row keeps its final balances. Otherwise the bank corrected the statement.
            if (on.inEveryFact == (int) d.stored->rows.size() && statement.items.size() > d.stored->rows.size())
                d.takeFacts = true;
            else
            {
                d.kind = StatementDecision::Kind::corrected;
                for (size_t r = 0; r < d.stored->rows.size(); ++r)
                    if (! on.taken[r])
                        d.gone.push_back (&d.stored->rows[r]);
            }
        }
    }
    else if ((d.stored = maybeKnown (statement, known.candidates)) != nullptr)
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
        return d;
    }

    const int ownRow = d.stored != nullptr ? d.stored->id : 0;
    const int self = ownRow != 0 ? ownRow : known.known.self;
    std::set<int> holders;
    for (const auto* candidate : known.candidates)
        if (mayHold (*candidate, statement, ownRow))
            holders.insert (candidate->id);
    const auto day = statement.datum.substring (0, 10);
    // A fetch of the day whose opening and closing both lie on the statement's way from its
    // opening to its closing, entry by entry, the one before the other, holds the entries between
    // them, whatever its label.
    if (balancesCount (statement))
    {
        std::unordered_map<juce::int64, size_t> firstAt, lastAt;
        auto balance = *statement.opening;
        const auto pass = [&] (size_t at) {
            firstAt.emplace (balance.hundredths(), at);
            lastAt[balance.hundredths()] = at;
        };
        pass (0);
        for (size_t i = 0; i < statement.items.size(); ++i)
        {
            const auto& item = statement.items[i];
            balance = item.debit ? balance - item.amount : balance + item.amount;
            pass (i + 1);
        }
        for (const auto* candidate : known.candidates)
        {
            if (holders.count (candidate->id) > 0 || candidate->id == ownRow || ! candidate->hasFacts || candidate->day != day
                || candidate->opening.isEmpty() || candidate->closing.isEmpty() || differs (statement.page, candidate->page))
                continue;
            const auto from = firstAt.find (candidate->opening.getLargeIntValue()), to = lastAt.find (candidate->closing.getLargeIntValue());
            if (from != firstAt.end() && to != lastAt.end() && from->second < to->second)
                holders.insert (candidate->id);
        }
    }
    // The day's fetches under other labels whose balances chain on from one that may hold its
    // entries (one opening where that one closed) may hold them too.
    for (bool grew = true; grew;)
    {
        grew = false;
        for (const auto* candidate : known.candidates)
            if (holders.count (candidate->id) == 0 && candidate->id != ownRow && candidate->hasFacts && candidate->day == day
                && candidate->opening.isNotEmpty() && ! differs (statement.page, candidate->page)
                && std::any_of (known.candidates.begin(), known.candidates.end(), [&] (const StoredStatement* h) {
                       return holders.count (h->id) > 0 && h->day == day && h->closing == candidate->opening;
                   }))
            {
                holders.insert (candidate->id);
                grew = true;
            }
    }
    known.holding (holders);
    static const std::vector<StoredEntry> noRows;
    const OnRows on (statement.items, d.stored != nullptr ? d.stored->rows : noRows);
    const bool corrected = d.kind == StatementDecision::Kind::corrected;
    bool newReferencesAlone = true;
    for (size_t i = 0; i < statement.items.size(); ++i)
    {
        const auto& item = statement.items[i];
        auto& e = d.entries[i];
        if (on.same[i] != nullptr)
        {
            e.way = EntryDecision::Way::recognised;
            e.as = on.same[i];
        }
        else if (const auto* held = heldAlready (item, known, ownRow, holders, taken, self))
        {
            e.way = EntryDecision::Way::recognised;
            e.as = held;
        }
        else if (corrected)
        {
            // The bank's correction stands for what it changed: an entry like a row it no longer
            // holds is that row changed, for the person's word; any other is the day's later
            // movement, decided as every entry is.
            for (const auto* gone : d.gone)
                if (changedFrom (item, *gone))
                    e.resembles.push_back (gone);
            if (! e.resembles.empty())
                e.way = EntryDecision::Way::left;
            else
                e = againstOthers (item, statement, known, ownRow, holders, taken, self);
        }
        else if (! on.alike[i].empty())
        {
            e.way = EntryDecision::Way::left;
            e.resembles = on.alike[i];
            newReferencesAlone = newReferencesAlone
                                 && std::any_of (on.alike[i].begin(), on.alike[i].end(), [&] (const StoredEntry* r) { return alikeButBankReferences (item, *r); });
        }
        else
        {
            e = againstOthers (item, statement, known, ownRow, holders, taken, self);
            newReferencesAlone = newReferencesAlone && e.way != EntryDecision::Way::left;
        }
    }
    d.oneWord = d.kind == StatementDecision::Kind::knownAgain && newReferencesAlone && d.count (EntryDecision::Way::left) > 1;
    return d;
}
} // namespace

StatementDecision decide (const Banka::Statement& statement, const Known& known, Taken& taken)
{
    Compared compared { known, nullptr, {}, {}, {} };
    for (const auto& candidate : known.candidates)
        compared.candidates.push_back (&candidate);
    return decideAgainst (statement, compared, taken);
}

int placeholderOf (size_t place) { return -1 - (int) place; }

FileDecision decide (const std::vector<Banka::Statement>& statements, std::vector<Known> known)
{
    FileDecision out;
    out.known = std::move (known);
    out.known.resize (statements.size());
    out.statements.reserve (statements.size());
    Taken taken;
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
        known.self = placeholderOf (n);
        // What the file's earlier statements of the account book is consulted where it is kept,
        // beside what was read for this one: never copied into each later statement.
        auto& file = out.booked[known.account];
        Compared compared { known, &file, file.around (statement, known.candidates), {}, {} };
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
            }
        file.add (statement, d, rowId, std::move (rows));
    }
    return out;
}
} // namespace booked