// What a statement import reads of what was booked before, before it takes the write lock; what
// it decides from it is in BookedEntries.cpp. See BookedEntries.h.
#include "bank/BookedEntriesInternals.h"

#include <algorithm>
#include <map>
#include <unordered_set>

using juce::String;

namespace booked
{
namespace
{
/** The days of an account's statements in a file, those that meet or lie a day or two apart
    joined: a file of a statement a day reads its account's statements once, not once a
    statement, and what each of them may meet lies within. */
std::vector<Span> joinedDays (std::vector<Span> spans)
{
    std::sort (spans.begin(), spans.end(), [] (const Span& a, const Span& b) { return a.from != b.from ? a.from < b.from : a.to < b.to; });
    std::vector<Span> joined;
    for (const auto& span : spans)
    {
        auto* last = joined.empty() ? nullptr : &joined.back();
        if (last != nullptr && span.from.isNotEmpty() && last->from.isNotEmpty() && (span.from <= last->to || daysBetween (last->to, span.from) <= 2))
            last->to = juce::jmax (last->to, span.to);
        else
            joined.push_back (span);
    }
    return joined;
}

/** The days (numbered) a statement's own days must meet for the stored one to be among those
    forEachStoredAround selects for it: within a day of its day, its period read a day wider
    before and two after (the period is kept on Greenwich's clock), its local days. */
std::vector<std::pair<int, int>> reachOf (const StoredStatement& s)
{
    std::vector<std::pair<int, int>> out;
    if (const auto day = detail::dayNumber (s.day))
        out.emplace_back (*day - 1, *day + 1);
    if (s.periodFrom.length() == 19 && s.periodTo.length() == 19)
        if (const auto from = detail::dayNumber (s.periodFrom), to = detail::dayNumber (s.periodTo); from && to)
            out.emplace_back (*from - 1, *to + 2);
    if (const auto from = detail::dayNumber (s.span.from), to = detail::dayNumber (s.span.to); from && to)
        out.emplace_back (*from - 1, *to + 1);
    return out;
}

/** The stored statements of `account` that may be the statement of one of `days` (joinedDays) or
    hold its entries, each handed to `take` with its row: those whose day lies within a day of one
    of them, whose period (kept on Greenwich's clock, read a day wider) meets one, or whose local
    days meet one (reachOf). One look-up for all the days, through the index of the account's
    statements by the first and last day each names, from the first of the days to the last; a
    statement between them that reaches none of the days is passed over. */
void forEachStoredAround (const LookUp& lookUp, int account, const std::vector<Span>& days,
                          const std::function<void (const juce::XmlElement&, StoredStatement)>& take)
{
    std::vector<std::pair<int, int>> numbered;
    String first, last;
    for (const auto& span : days)
        if (const auto from = detail::dayNumber (span.from), to = detail::dayNumber (span.to); from && to && *from <= *to)
        {
            numbered.emplace_back (*from, *to);
            first = first.isEmpty() ? span.from : juce::jmin (first, span.from);
            last = juce::jmax (last, span.to);
        }
    if (numbered.empty())
        return;
    // In order and apart, so that the first whose end is not before a day is the only one to ask.
    std::sort (numbered.begin(), numbered.end());
    std::vector<std::pair<int, int>> apart;
    for (const auto& span : numbered)
        if (! apart.empty() && span.first <= apart.back().second)
            apart.back().second = std::max (apart.back().second, span.second);
        else
            apart.push_back (span);
    const auto reachesOne = [&apart] (const std::pair<int, int>& reach) {
        const auto at = std::lower_bound (apart.begin(), apart.end(), reach.first, [] (const auto& span, int day) { return span.second < day; });
        return at != apart.end() && at->first <= reach.second;
    };
    // The days a row names are read a day wider before the first day and two after the last: the
    // widest any of its reaches is.
    auto* rows = lookUp ("SELECT id,oznaka,datum,bankref FROM bizpisek WHERE iban=? AND zadnjidan>=date(?,'-2 day') AND prvidan<=date(?,'+1 day')",
                         { account, first, last });
    if (rows == nullptr)
        return;
    for (auto* row : rows->getChildIterator())
    {
        auto s = StoredStatement::of (*row);
        const auto reaches = reachOf (s);
        if (std::any_of (reaches.begin(), reaches.end(), reachesOne))
            take (*row, std::move (s));
    }
}

/** Whether a stored statement of more than one day (a week, a month) reaches past the days read
    for a file (joinedDays): what a day's statement holds lies within the days read already. */
bool reachesPast (const Span& span, const std::vector<Span>& days)
{
    if (span.from.isEmpty() || span.from >= span.to)
        return false;
    return std::none_of (days.begin(), days.end(), [&span] (const Span& d) { return d.from <= span.from && span.to <= d.to; });
}

/** The stored statements of `account` of no day under one of the labels of `statements` that have
    none, each handed to `take` with its row. */
void forEachStoredUndated (const LookUp& lookUp, int account, const std::vector<Banka::Statement>& statements, const std::vector<size_t>& members,
                           const std::function<void (const juce::XmlElement&, StoredStatement)>& take)
{
    juce::StringArray labels;
    for (auto n : members)
        if (statements[n].datum.isEmpty())
            labels.addIfNotAlreadyThere (statements[n].oznaka);
    // By the label's index: the account's index of days holds no statement of no day.
    forEachBatch (
        labels,
        [&] (const String& marks, std::vector<BoundValue> values) {
            if (auto* rows = lookUp ("SELECT id,oznaka,datum,bankref FROM bizpisek WHERE +iban=? AND oznaka IN (" + marks + ") AND IFNULL(datum,'')=''", values))
                for (auto* row : rows->getChildIterator())
                    take (*row, StoredStatement::of (*row));
        },
        { account });
}

/** The stored statements of one account that may meet the days of any statement of a file, by
    the days they reach (reachOf), for each statement to find its own among them without looking
    at the others. */
class Reaches
{
public:
    explicit Reaches (const std::deque<StoredStatement>& stored)
    {
        for (const auto& s : stored)
            for (const auto& [from, to] : reachOf (s))
            {
                byFirst.emplace (from, std::make_pair (to, &s));
                longest = std::max (longest, to - from);
            }
    }

    /** Those whose reach meets the days from `first` to `last`, each once. */
    std::vector<const StoredStatement*> meeting (int first, int last) const
    {
        std::vector<const StoredStatement*> out;
        for (auto at = byFirst.lower_bound (first - longest); at != byFirst.end() && at->first <= last; ++at)
            if (at->second.first >= first && std::find (out.begin(), out.end(), at->second.second) == out.end())
                out.push_back (at->second.second);
        return out;
    }

private:
    std::multimap<int, std::pair<int, const StoredStatement*>> byFirst;
    int longest = 0;
};

/** Texts that repeat over many rows, each kept once: a row's days and its statement's label, day
    and opening are made anew for every row read, and a statement of 200,000 entries would hold
    each of them 200,000 times. */
class SharedTexts
{
public:
    void share (StoredEntry& entry, const StoredStatement& statement)
    {
        shareWith (entry.statement, statement.oznaka);
        shareWith (entry.statementDay, statement.day);
        shareWith (entry.statementOpening, statement.opening);
        for (auto* day : { &entry.day, &entry.bookingDay, &entry.statementBookingDay, &entry.valueDay })
            if (day->isNotEmpty())
                *day = *days.insert (*day).first;
    }

private:
    static void shareWith (String& text, const String& same)
    {
        if (text == same)
            text = same;
    }

    std::unordered_set<String> days;
};

/** Reads the rows of every statement of `stored`, of a few hundred statements at a time and a few
    thousand rows at a time, each after the last one read: a large statement's rows read at once
    would stand as one tree of hundreds of MB. */
void readRows (const LookUp& lookUp, std::deque<StoredStatement>& stored)
{
    SharedTexts shared;
    constexpr int kRowsAtOnce = 4000;
    constexpr size_t kStatementsAtOnce = 200;
    std::unordered_map<int, StoredStatement*> byId;
    for (auto& statement : stored)
        byId.emplace (statement.id, &statement);
    for (size_t from = 0; from < stored.size(); from += kStatementsAtOnce)
    {
        std::vector<BoundValue> ids;
        String marks;
        for (size_t i = from; i < std::min (stored.size(), from + kStatementsAtOnce); ++i)
        {
            marks << (i == from ? "?" : ",?");
            ids.push_back (stored[i].id);
        }
        for (int afterStatement = 0, afterRow = 0;;)
        {
            auto values = ids;
            values.insert (values.end(), { afterStatement, afterStatement, afterRow });
            auto* rows = lookUp (String (StoredEntry::kColumns) + "WHERE t.bizpisek IN (" + marks + ") AND (t.bizpisek>? OR (t.bizpisek=? AND t.id>?)) "
                                 "ORDER BY t.bizpisek,t.id LIMIT " + String (kRowsAtOnce),
                                 values);
            int read = 0;
            if (rows != nullptr)
                for (auto* row : rows->getChildIterator())
                {
                    auto entry = StoredEntry::of (*row);
                    afterStatement = entry.statementId;
                    afterRow = entry.id;
                    auto& statement = *byId.at (entry.statementId);
                    shared.share (entry, statement);
                    statement.rows.push_back (std::move (entry));
                    ++read;
                }
            if (read < kRowsAtOnce)
                break;
        }
    }
}

/** What recall reads for the statements `members` of a file on the own account `account`: the
    stored statements that may meet any of their days, once, with their rows, then for each
    statement those that may meet its own days and the entries alike to its own. */
void recallAccount (const LookUp& lookUp, const std::vector<Banka::Statement>& statements, const std::vector<size_t>& members, int account,
                    std::vector<Known>& out)
{
    auto stored = std::make_shared<std::deque<StoredStatement>>();
    std::unordered_set<int> ids;
    const auto keep = [&] (const juce::XmlElement&, StoredStatement s) {
        if (ids.insert (s.id).second)
            stored->push_back (std::move (s));
    };
    std::vector<Span> spans;
    for (auto n : members)
        spans.push_back (daysRead (statements[n]));
    const auto days = joinedDays (spans);
    forEachStoredAround (lookUp, account, days, keep);
    forEachStoredUndated (lookUp, account, statements, members, keep);
    readRows (lookUp, *stored);
    // A week or a month around the file's days whose rows do not show all its movement holds
    // the rest on the statements within its days: those are read too, once, for the days of
    // that movement.
    std::vector<Span> unshownOn;
    for (const auto& s : *stored)
        if (const auto span = spanOf (s); reachesPast (span, days) && detail::datedWayOf (s).unshown != 0)
            unshownOn.push_back (span);
    if (! unshownOn.empty())
    {
        std::deque<StoredStatement> within;
        forEachStoredAround (lookUp, account, joinedDays (unshownOn), [&] (const juce::XmlElement&, StoredStatement s) {
            if (ids.insert (s.id).second)
                within.push_back (std::move (s));
        });
        readRows (lookUp, within);
        for (auto& s : within)
            stored->push_back (std::move (s));
    }
    std::unordered_map<int, const StoredEntry*> readAlready;
    for (const auto& statement : *stored)
        for (const auto& row : statement.rows)
            readAlready.emplace (row.id, &row);

    // The entries alike to any of theirs, read once for all of them.
    BookedAlike alike;
    std::vector<const Banka::Item*> items;
    for (auto n : members)
        for (const auto& item : statements[n].items)
            items.push_back (&item);
    alike.read (lookUp, items, account, readAlready);

    const Reaches reaches (*stored);
    for (auto n : members)
    {
        const auto& statement = statements[n];
        auto& known = out[n];
        known.stored = stored;
        const auto span = daysRead (statement);
        if (const auto first = detail::dayNumber (span.from), last = detail::dayNumber (span.to); first && last)
            known.candidates = reaches.meeting (*first, *last);
        else if (statement.datum.isEmpty())
            for (const auto& s : *stored)
                if (s.oznaka == statement.oznaka && s.day.isEmpty())
                    known.candidates.push_back (&s);
        // The row an earlier version would have found (same label and day) first, then the nearest.
        const auto day = statement.datum.substring (0, 10);
        const auto rank = [&] (const StoredStatement* s) { return (s->oznaka == statement.oznaka && s->day == day ? 0 : 1) * 10 + daysBetween (s->day, day); };
        std::stable_sort (known.candidates.begin(), known.candidates.end(), [&] (const StoredStatement* a, const StoredStatement* b) {
            return rank (a) != rank (b) ? rank (a) < rank (b) : a->id < b->id;
        });
        known.alike = alike;
    }
}
} // namespace

const StoredStatement& Known::add (StoredStatement statement)
{
    if (stored == nullptr)
        stored = std::make_shared<std::deque<StoredStatement>>();
    stored->push_back (std::move (statement));
    candidates.push_back (&stored->back());
    return stored->back();
}

void forEachBatch (const juce::StringArray& keys, const std::function<void (const String&, std::vector<BoundValue>)>& lookUp,
                   const std::vector<BoundValue>& first)
{
    constexpr int kKeysPerLookUp = 400;
    for (int from = 0; from < keys.size(); from += kKeysPerLookUp)
    {
        auto values = first;
        String marks;
        for (int i = from; i < juce::jmin (from + kKeysPerLookUp, keys.size()); ++i)
        {
            values.push_back (keys[i]);
            marks << (i == from ? "?" : ",?");
        }
        lookUp (marks, std::move (values));
    }
}

void BookedAlike::read (const LookUp& lookUp, const std::vector<const Banka::Item*>& items, int account,
                        const std::unordered_map<int, const StoredEntry*>& readAlready)
{
    // Each once, in order: sorted lists, not trees, for a file of many entries.
    std::vector<String> prefixes, earlierKeys;
    prefixes.reserve (items.size());
    for (const auto* item : items)
    {
        prefixes.push_back (item->factsPrefix());
        for (const auto& key : item->earlierKeys())
            earlierKeys.push_back (key);
    }
    const auto eachOnce = [] (std::vector<String>& texts) {
        std::sort (texts.begin(), texts.end());
        texts.erase (std::unique (texts.begin(), texts.end()), texts.end());
    };
    eachOnce (prefixes);
    eachOnce (earlierKeys);
    // A statement known again finds its own rows among those alike: they were read with their
    // statement already, so only the ids are looked up and the rows not read yet are fetched.
    // The prefixes as a table of ranges, each looked up through the index of the stored keys in
    // turn (the order forced: the planner would rather read every entry of the account for each
    // range). Ranges joined by OR cost their compiling the square of their number. The index
    // answers the ids alone, in its own order, without a row of the table.
    constexpr size_t kRangesPerLookUp = 500;
    for (size_t from = 0; from < prefixes.size(); from += kRangesPerLookUp)
    {
        std::vector<BoundValue> values;
        String ranges;
        for (size_t i = from; i < std::min (prefixes.size(), from + kRangesPerLookUp); ++i)
        {
            ranges << (i == from ? "(?,?)" : ",(?,?)");
            values.push_back (prefixes[i]);
            // Every key of the prefix sorts below it with the separator raised by one.
            values.push_back (prefixes[i].dropLastCharacters (1) + "\x20");
        }
        std::vector<int> found;
        if (auto* rows = lookUp ("WITH w(lo,hi) AS (VALUES " + ranges + ") SELECT t.id AS id FROM w "
                                 "CROSS JOIN transakcija AS t ON t.bankref>=w.lo AND t.bankref<w.hi", values))
            for (auto* row : rows->getChildIterator())
                found.push_back (row->getIntAttribute ("id"));
        addInOrder (lookUp, found, readAlready, account);
    }
    // By the keys' index, not the account's ("+"): see addInOrder.
    juce::StringArray keys;
    keys.ensureStorageAllocated ((int) earlierKeys.size());
    for (const auto& key : earlierKeys)
        keys.add (key);
    forEachBatch (
        keys,
        [&] (const String& marks, std::vector<BoundValue> values) {
            add (lookUp (String (StoredEntry::kColumns) + "WHERE +b.iban=? AND t.bankref IN (" + marks + ")", values));
        },
        { account });
}

void BookedAlike::addInOrder (const LookUp& lookUp, const std::vector<int>& found, const std::unordered_map<int, const StoredEntry*>& readAlready,
                              int account)
{
    std::vector<int> missing;
    for (int id : found)
        if (readAlready.count (id) == 0 && kept->ids.count (id) == 0)
            missing.push_back (id);
    // Those of another account's statements are not fetched: they are not alike. By the ids, not
    // through the account's index of days ("+"), which would walk every entry the account holds.
    std::unordered_map<int, StoredEntry> fetched;
    constexpr size_t kIdsPerLookUp = 400;
    for (size_t from = 0; from < missing.size(); from += kIdsPerLookUp)
    {
        std::vector<BoundValue> values { account };
        String marks;
        for (size_t i = from; i < std::min (missing.size(), from + kIdsPerLookUp); ++i)
        {
            marks << (i == from ? "?" : ",?");
            values.push_back (missing[i]);
        }
        if (auto* rows = lookUp (String (StoredEntry::kColumns) + "WHERE +b.iban=? AND t.id IN (" + marks + ")", values))
            for (auto* row : rows->getChildIterator())
            {
                auto entry = StoredEntry::of (*row);
                const auto id = entry.id;
                fetched.emplace (id, std::move (entry));
            }
    }
    for (int id : found)
        if (const auto known = readAlready.find (id); known != readAlready.end())
            add (*known->second);
        else if (const auto read = fetched.find (id); read != fetched.end())
            add (read->second);
}

void BookedAlike::add (juce::XmlElement* rows)
{
    if (rows == nullptr)
        return;
    auto& k = *kept;
    for (auto* row : rows->getChildIterator())
        if (k.ids.insert (row->getIntAttribute ("id")).second)
        {
            const auto& entry = k.entries.emplace_back (StoredEntry::of (*row));
            if (entry.key.startsWith ("E\x1f"))
                k.byPrefix[Banka::Item::prefixOf (entry.debit, entry.amount, entry.day)].push_back (k.entries.size() - 1);
            else
                k.byKey[entry.key].push_back (k.entries.size() - 1);
        }
}

Known recall (const LookUp& lookUp, const Banka::Statement& statement, int account)
{
    auto known = recall (lookUp, std::vector<Banka::Statement> { statement }, { account });
    return std::move (known.front());
}

std::vector<Known> recall (const LookUp& lookUp, const std::vector<Banka::Statement>& statements, const std::vector<int>& accounts)
{
    std::vector<Known> out (statements.size());
    std::map<int, std::vector<size_t>> ofAccount;
    for (size_t n = 0; n < statements.size(); ++n)
    {
        out[n].account = n < accounts.size() ? accounts[n] : 0;
        if (out[n].account > 0 && inAccountCurrency (statements[n]))
            ofAccount[out[n].account].push_back (n);
    }
    for (const auto& [account, members] : ofAccount)
        recallAccount (lookUp, statements, members, account, out);
    return out;
}

Written writtenStamp (const LookUp& lookUp, const std::vector<Banka::Statement>& statements, const std::vector<int>& accounts, bool withDigests)
{
    Written stamp;
    // Rows are added by every writer and taken away by none (a statement's entries and the
    // parties, accounts and banks stay, switched off at most, which the recognition does not
    // look at): the tables' last ids tell whether anything was added, and what.
    if (auto* ends = lookUp ("SELECT (SELECT IFNULL(MAX(id),0) FROM transakcija) AS t,(SELECT IFNULL(MAX(id),0) FROM bizpisek) AS b,"
                             "(SELECT IFNULL(MAX(id),0) FROM iban) AS i,(SELECT IFNULL(MAX(id),0) FROM stranka) AS s,"
                             "(SELECT IFNULL(MAX(id),0) FROM banka) AS k",
                             {}))
        if (auto* row = ends->getFirstChildElement())
        {
            stamp.entries = row->getStringAttribute ("t").getLargeIntValue();
            stamp.statements = row->getStringAttribute ("b").getLargeIntValue();
            for (const auto* column : { "i", "s", "k" })
                stamp.counterparties << row->getStringAttribute (column) << "/";
        }
    // A stored statement's facts change when it is fetched again at the day's end: those the
    // recall reads are read as it reads them. What a row written later is compared with is kept.
    auto read = std::make_shared<Written::Read>();
    std::map<int, std::vector<size_t>> ofAccount;
    for (size_t n = 0; n < statements.size() && n < accounts.size(); ++n)
    {
        ofAccount[accounts[n]].push_back (n);
        for (size_t i = 0; withDigests && i < statements[n].items.size(); ++i)
        {
            read->keys.push_back (statements[n].items[i].factsPrefix().hashCode64());
            for (const auto& key : statements[n].items[i].earlierKeys())
                read->keys.push_back (key.hashCode64());
        }
        if (statements[n].datum.isEmpty())
            read->undatedLabels.insert (statements[n].oznaka);
    }
    std::sort (read->keys.begin(), read->keys.end());
    read->keys.erase (std::unique (read->keys.begin(), read->keys.end()), read->keys.end());
    const auto keep = [&] (const juce::XmlElement& row, const StoredStatement& s) {
        if (read->statements.insert (s.id).second)
            stamp.around << s.id << ":" << row.getStringAttribute ("bankref") << ";";
    };
    for (const auto& [account, members] : ofAccount)
    {
        std::vector<Span> spans;
        for (auto n : members)
            spans.push_back (daysRead (statements[n]));
        const auto days = joinedDays (spans);
        std::vector<Span> past;
        forEachStoredAround (lookUp, account, days, [&] (const juce::XmlElement& row, const StoredStatement& s) {
            keep (row, s);
            if (const auto span = spanOf (s); reachesPast (span, days))
                past.push_back (span);
        });
        forEachStoredUndated (lookUp, account, statements, members, keep);
        // Those within a week or month around the days, which the recall reads where its rows
        // do not show all its movement: a superset of what it read.
        if (! past.empty())
            forEachStoredAround (lookUp, account, joinedDays (past), keep);
    }
    stamp.read = std::move (read);
    return stamp;
}

namespace
{
/** The side, amount and day a booked row's key of the bank's facts begins with (factsPrefix), or
    empty for a key of another form. */
String prefixOfKey (const String& key)
{
    if (! key.startsWith ("E\x1f"))
        return {};
    int at = 0;
    for (int field = 0; field < 4 && at >= 0; ++field)
        at = key.indexOfChar (at + (field == 0 ? 0 : 1), '\x1f');
    return at < 0 ? String() : key.substring (0, at + 1);
}
} // namespace

bool Written::changesDecision (const juce::XmlElement& entry) const
{
    if (read == nullptr || read->statements.count (entry.getIntAttribute ("bizpisek")) > 0)
        return true;
    const auto key = entry.getStringAttribute ("bankref");
    const auto prefix = prefixOfKey (key);
    const auto isKey = [this] (const String& k) { return std::binary_search (read->keys.begin(), read->keys.end(), k.hashCode64()); };
    return isKey (prefix.isNotEmpty() ? prefix : key);
}

bool Written::decisionStands (const Written& now, const LookUp& lookUp, const std::vector<int>& accounts) const
{
    if (now.around != around)
        return false;
    // What came since on the own accounts matters only where the decision read it: an entry on
    // a statement it read, or alike to one of the file's (the same side, amount and day, or the
    // bank's reference an earlier version keyed it by); a statement of no day under the label of
    // one of the file's that has none. The stored statements around its days are in `around`.
    std::vector<BoundValue> own;
    String marks;
    for (int account : std::set<int> (accounts.begin(), accounts.end()))
    {
        marks << (own.empty() ? "?" : ",?");
        own.push_back (account);
    }
    // Looked up from the last rows read on, not through the accounts' index of days, which would
    // walk every statement an account ever stored ("+" keeps the planner off it).
    const auto cameOn = [&] (const String& sql, juce::int64 after) {
        auto values = own;
        values.insert (values.begin(), after);
        return lookUp (sql + marks + ")", values);
    };
    if (now.entries != entries)
        if (auto* came = cameOn ("SELECT t.bizpisek AS bizpisek,t.bankref AS bankref FROM transakcija AS t CROSS JOIN bizpisek AS b ON b.id=t.bizpisek "
                                 "WHERE t.id>? AND +b.iban IN (",
                                 entries))
            for (auto* entry : came->getChildIterator())
                if (changesDecision (*entry))
                    return false;
    if (now.statements != statements)
        if (auto* came = cameOn ("SELECT oznaka,datum FROM bizpisek WHERE id>? AND +iban IN (", statements))
            for (auto* statement : came->getChildIterator())
                if (read == nullptr
                    || (statement->getStringAttribute ("datum").isEmpty() && read->undatedLabels.count (statement->getStringAttribute ("oznaka")) > 0))
                    return false;
    return true;
}
} // namespace booked
