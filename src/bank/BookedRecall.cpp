// What a statement import reads of what was booked before, before it takes the write lock; what
// it decides from it is in BookedEntries.cpp. See BookedEntries.h.
#include "bank/BookedEntries.h"

#include <algorithm>
#include <map>

using juce::String;

namespace booked
{
namespace
{
/** The stored statements of `account` that may be the statement of `span` or hold its entries:
    those whose day lies within a day of it (a balance's moment may fall on another day on another
    clock), those whose period (FrToDt, kept on Greenwich's clock as the third and fourth of its
    row's facts) meets it, and those whose local days (the last of its facts, "first last") meet
    it, wherever their day lies. A period is read a day wider than the local days it may cover;
    mayHold decides on those. */
juce::XmlElement* storedStatementsAround (const LookUp& lookUp, const String& columns, int account, const Span& span)
{
    return lookUp (
        "SELECT " + columns + " FROM (SELECT *,substr(k,instr(k,char(31))+1) AS p FROM "
        "(SELECT *,substr(bankref,instr(substr(bankref,3),char(31))+3) AS k FROM bizpisek WHERE iban=?)) "
        "WHERE substr(datum,1,10) BETWEEN date(?,'-1 day') AND date(?,'+1 day') "
        "OR (substr(bankref,1,2)='S'||char(31) AND substr(p,20,1)=char(31) AND substr(p,40,1)=char(31) "
        "AND substr(p,1,10)<=date(?,'+1 day') AND substr(p,21,10)>=date(?,'-2 day')) "
        "OR (substr(bankref,1,2)='S'||char(31) AND substr(bankref,-22,1)=char(31) AND substr(bankref,-11,1)=' ' "
        "AND substr(bankref,-21,10)<=date(?,'+1 day') AND substr(bankref,-10)>=date(?,'-1 day'))",
        { account, span.from, span.to, span.to, span.from, span.to, span.from });
}
} // namespace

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

void BookedAlike::read (const LookUp& lookUp, const std::vector<Banka::Item>& items, int account, const std::vector<StoredStatement>& readBefore)
{
    // Each once, in order: sorted lists, not trees, for a file of many entries.
    std::vector<String> prefixes, earlierKeys;
    prefixes.reserve (items.size());
    for (const auto& item : items)
    {
        prefixes.push_back (item.factsPrefix());
        for (const auto& key : item.earlierKeys())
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
    std::unordered_map<int, const StoredEntry*> readAlready;
    for (const auto& statement : readBefore)
        for (const auto& row : statement.rows)
            readAlready.emplace (row.id, &row);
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
    juce::StringArray keys;
    keys.ensureStorageAllocated ((int) earlierKeys.size());
    for (const auto& key : earlierKeys)
        keys.add (key);
    forEachBatch (
        keys,
        [&] (const String& marks, std::vector<BoundValue> values) {
            add (lookUp (String (StoredEntry::kColumns) + "WHERE b.iban=? AND t.bankref IN (" + marks + ")", values));
        },
        { account });
}

void BookedAlike::addInOrder (const LookUp& lookUp, const std::vector<int>& found, const std::unordered_map<int, const StoredEntry*>& readAlready,
                              int account)
{
    std::vector<int> missing;
    for (int id : found)
        if (readAlready.count (id) == 0 && ids.count (id) == 0)
            missing.push_back (id);
    // Those of another account's statements are not fetched: they are not alike.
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
        if (auto* rows = lookUp (String (StoredEntry::kColumns) + "WHERE b.iban=? AND t.id IN (" + marks + ")", values))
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
    for (auto* row : rows->getChildIterator())
        if (ids.insert (row->getIntAttribute ("id")).second)
        {
            entries.push_back (StoredEntry::of (*row));
            const auto key = row->getStringAttribute ("bankref");
            if (key.startsWith ("E\x1f"))
                byPrefix[Banka::Item::prefixOf (entries.back().debit, entries.back().amount, entries.back().day)].push_back (entries.size() - 1);
            else
                byKey[key].push_back (entries.size() - 1);
        }
}

Known recall (const LookUp& lookUp, const Banka::Statement& statement, int account)
{
    constexpr int kRowsAtOnce = 4000;
    Known known;
    known.account = account;
    if (account < 1)
        return known;
    const auto day = statement.datum.substring (0, 10);
    const auto span = daysRead (statement);
    const auto add = [&] (juce::XmlElement* rows) {
        if (rows != nullptr)
            for (auto* row : rows->getChildIterator())
                known.candidates.push_back (StoredStatement::of (*row));
    };
    add (storedStatementsAround (lookUp, "id,oznaka,datum,bankref", account, span));
    if (day.isEmpty())
        add (lookUp ("SELECT id,oznaka,datum,bankref FROM bizpisek WHERE iban=? AND oznaka=? AND IFNULL(datum,'')=''", { account, statement.oznaka }));
    // The row an earlier version would have found (same label and day) first, then the nearest.
    std::stable_sort (known.candidates.begin(), known.candidates.end(), [&] (const StoredStatement& a, const StoredStatement& b) {
        const auto rank = [&] (const StoredStatement& s) { return (s.oznaka == statement.oznaka && s.day == day ? 0 : 1) * 10 + daysBetween (s.day, day); };
        return rank (a) != rank (b) ? rank (a) < rank (b) : a.id < b.id;
    });
    // Only a statement within a day of this one may be it, which its rows tell; one further off
    // is read for its period, and the entries it holds are compared among those alike.
    const auto near = [&] (const StoredStatement& s) {
        return (span.from <= s.day && s.day <= span.to) || daysBetween (s.day, span.from) <= 1 || daysBetween (s.day, span.to) <= 1;
    };
    for (auto& candidate : known.candidates)
    {
        if (! near (candidate))
            continue;
        // A few thousand rows at a time, each after the last one read: a large statement's rows
        // read at once would stand as one tree of hundreds of MB.
        for (int after = 0;;)
        {
            auto* rows = lookUp (String (StoredEntry::kColumns) + "WHERE t.bizpisek=? AND t.id>? ORDER BY t.id LIMIT " + String (kRowsAtOnce),
                                 { candidate.id, after });
            int read = 0;
            if (rows != nullptr)
                for (auto* row : rows->getChildIterator())
                {
                    candidate.rows.push_back (StoredEntry::of (*row));
                    ++read;
                }
            if (read < kRowsAtOnce)
                break;
            after = candidate.rows.back().id;
        }
    }
    known.alike.read (lookUp, statement.items, account, known.candidates);
    return known;
}

std::vector<Known> recall (const LookUp& lookUp, const std::vector<Banka::Statement>& statements, const std::vector<int>& accounts)
{
    std::vector<Known> out (statements.size());
    for (size_t n = 0; n < statements.size(); ++n)
    {
        const int account = n < accounts.size() ? accounts[n] : 0;
        if (inAccountCurrency (statements[n]))
            out[n] = recall (lookUp, statements[n], account);
        out[n].account = account;
    }
    return out;
}

String writtenStamp (const LookUp& lookUp, const std::vector<Banka::Statement>& statements, const std::vector<int>& accounts)
{
    String stamp;
    // Rows are added by every writer and taken away by none (a statement's entries and the
    // parties, accounts and banks stay, switched off at most, which the recognition does not
    // look at): the tables' last ids tell whether anything was added.
    if (auto* ends = lookUp ("SELECT (SELECT IFNULL(MAX(id),0) FROM transakcija) AS t,(SELECT IFNULL(MAX(id),0) FROM bizpisek) AS b,"
                             "(SELECT IFNULL(MAX(id),0) FROM iban) AS i,(SELECT IFNULL(MAX(id),0) FROM stranka) AS s,"
                             "(SELECT IFNULL(MAX(id),0) FROM banka) AS k",
                             {}))
        if (auto* row = ends->getFirstChildElement())
            for (const auto* column : { "t", "b", "i", "s", "k" })
                stamp << row->getStringAttribute (column) << "/";
    // A stored statement's facts change when it is fetched again at the day's end. The days of an
    // account's statements that meet or lie a day or two apart are read at once: a file of a
    // statement a day reads its account's statements once, not once a statement, and what a
    // recall reads for each lies within.
    std::map<int, std::vector<Span>> daysOfAccount;
    for (size_t n = 0; n < statements.size() && n < accounts.size(); ++n)
        daysOfAccount[accounts[n]].push_back (daysRead (statements[n]));
    for (auto& [account, spans] : daysOfAccount)
    {
        std::sort (spans.begin(), spans.end(), [] (const Span& a, const Span& b) { return a.from != b.from ? a.from < b.from : a.to < b.to; });
        std::vector<Span> read;
        for (const auto& span : spans)
        {
            auto* last = read.empty() ? nullptr : &read.back();
            if (last != nullptr && span.from.isNotEmpty() && last->from.isNotEmpty() && (span.from <= last->to || daysBetween (last->to, span.from) <= 2))
                last->to = juce::jmax (last->to, span.to);
            else
                read.push_back (span);
        }
        for (const auto& span : read)
            if (auto* rows = storedStatementsAround (lookUp, "id,bankref", account, span))
                for (auto* row : rows->getChildIterator())
                    stamp << row->getStringAttribute ("id") << ":" << row->getStringAttribute ("bankref") << ";";
    }
    return stamp;
}
} // namespace booked
