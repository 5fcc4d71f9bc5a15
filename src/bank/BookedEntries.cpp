// What a statement import finds booked before; see BookedEntries.h.
#include "bank/BookedEntries.h"
#include "partners/PaymentReferences.h"

#include <algorithm>
#include <cstdlib>

using juce::String;
using vindoro::Amount;

namespace booked
{
namespace
{
String valueKey (bool debit, Amount amount, const String& day) { return String (debit ? "D" : "C") + String (amount.hundredths()) + "/" + day; }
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

StoredEntry StoredEntry::of (const juce::XmlElement& row)
{
    StoredEntry s;
    s.id = row.getIntAttribute ("id");
    s.statementId = row.getIntAttribute ("bizpisek");
    s.statement = row.getStringAttribute ("izpisek");
    s.statementDay = row.getStringAttribute ("izpisekdatum").substring (0, 10);
    const auto breme = Amount::fromColumn (row, "breme"), dobro = Amount::fromColumn (row, "dobro");
    s.debit = breme != Amount();
    s.amount = s.debit ? breme : dobro;
    s.day = row.getStringAttribute ("datum").substring (0, 10);
    s.ref = normaliseReference (row.getStringAttribute ("sklic"));
    s.text = row.getStringAttribute ("oznaka");
    s.payer = row.getStringAttribute ("ime");
    const auto key = juce::StringArray::fromTokens (row.getStringAttribute ("bankref"), "\x1f", {});
    const auto& kind = key[0];
    if (kind == "E" && key.size() == 14)
    {
        s.day = key[3];
        s.bookingDay = key[4];
        s.statementBookingDay = key[4].isNotEmpty() ? key[4] : key[5];
        s.valueDay = key[6];
        s.account = key[7];
        s.name = key[8];
        s.ref = key[9];
        s.acctSvcrRef = key[10];
        s.ntryRef = key[11];
        s.text = key[13];
        s.knowsDays = s.knowsCounterparty = true;
        if (s.name.isNotEmpty())
            s.payer = s.name;
    }
    else if (kind == "F" && key.size() == 6)
    {
        // The values as the file wrote them, whatever a window did to the columns since.
        s.ref = normaliseReference (key[1]);
        s.text = key[4];
        s.day = key[5].substring (0, 10);
    }
    else if (kind == "N" && key.size() == 9)
    {
        s.ntryRef = key[1];
        s.bookingDay = key[2];
        s.valueDay = key[3];
        s.account = key[4];
        s.name = key[5];
        s.knowsCounterparty = true;
    }
    else if (kind == "A" && key.size() == 5)
        s.acctSvcrRef = Banka::bankReference (key[1]);
    else if (kind == "B" && key.size() == 6)
    {
        s.acctSvcrRef = Banka::bankReference (key[1]);
        s.ntryRef = key[2];
    }
    return s;
}

Banka::Resembled StoredEntry::shown() const
{
    Banka::Resembled r;
    r.transactionId = id;
    r.statement = statement;
    r.statementDay = statementDay;
    r.day = day;
    r.payer = payer;
    r.ref = ref;
    r.text = text;
    r.debit = debit;
    r.amount = amount;
    return r;
}

Agreement agreement (const Banka::Item& item, const StoredEntry& s, bool sameStatement)
{
    if (s.debit != item.debit || s.amount != item.amount || s.day != item.day || s.ref != item.ref)
        return Agreement::none;
    const auto conflicting = [] (const String& a, const String& b) { return a.isNotEmpty() && b.isNotEmpty() && a != b; };
    const bool namedAlike = item.acctSvcrRef.isNotEmpty() && item.acctSvcrRef == s.acctSvcrRef;
    bool daysAgree = true;
    if (s.knowsDays || s.bookingDay.isNotEmpty() || s.valueDay.isNotEmpty())
    {
        daysAgree = s.valueDay == item.valueDay;
        if (sameStatement)
            daysAgree = daysAgree && s.bookingDay == item.bookingDay;
        else if (! namedAlike)
            daysAgree = daysAgree && s.knowsDays
                        && s.statementBookingDay == (item.bookingDay.isNotEmpty() ? item.bookingDay : item.statementDay);
    }
    else if (! sameStatement && ! namedAlike)
        // A row an earlier version booked without its days, met on another statement: only the
        // bank's own reference tells it is the same entry.
        daysAgree = false;
    if (! daysAgree)
        return Agreement::none;

    // References the bank gave both, and gave otherwise, tell two entries apart.
    if (conflicting (item.acctSvcrRef, s.acctSvcrRef) || (sameStatement && conflicting (item.ntryRef, s.ntryRef)))
        return Agreement::none;
    const bool accountAgrees = ! s.knowsCounterparty || s.account == item.counterparty;
    const bool nameAgrees = ! s.knowsCounterparty || s.name == item.trIme;
    if (accountAgrees && nameAgrees && s.text == item.opis)
        return Agreement::full;
    const bool counterpartyInPart = (accountAgrees && item.counterparty.isNotEmpty()) || (nameAgrees && item.trIme.isNotEmpty())
                                    || (item.counterparty.isEmpty() && item.trIme.isEmpty() && accountAgrees && nameAgrees);
    return counterpartyInPart ? Agreement::part : Agreement::none;
}

std::vector<StoredEntry> entriesOn (const LookUp& lookUp, int statementId)
{
    std::vector<StoredEntry> entries;
    if (auto* rows = lookUp (String (StoredEntry::kColumns) + "WHERE t.bizpisek=? ORDER BY t.id", { statementId }))
        for (auto* row : rows->getChildIterator())
            entries.push_back (StoredEntry::of (*row));
    return entries;
}

StatementRows::StatementRows (std::vector<StoredEntry> stored) : rows (std::move (stored)), taken (rows.size(), false)
{
    for (size_t i = 0; i < rows.size(); ++i)
        index[valueKey (rows[i].debit, rows[i].amount, rows[i].day)].push_back (i);
}

const StoredEntry* StatementRows::take (const Banka::Item& item)
{
    for (auto i : candidates (item))
        if (! taken[i] && agreement (item, rows[i], true) == Agreement::full)
        {
            taken[i] = true;
            return &rows[i];
        }
    return nullptr;
}

std::vector<const StoredEntry*> StatementRows::inPart (const Banka::Item& item) const
{
    std::vector<const StoredEntry*> out;
    for (auto i : candidates (item))
        if (! taken[i] && agreement (item, rows[i], true) == Agreement::part)
            out.push_back (&rows[i]);
    return out;
}

bool StatementRows::allTaken() const { return std::all_of (taken.begin(), taken.end(), [] (bool t) { return t; }); }

std::vector<size_t> StatementRows::candidates (const Banka::Item& item) const
{
    const auto found = index.find (valueKey (item.debit, item.amount, item.day));
    return found != index.end() ? found->second : std::vector<size_t>();
}

void BookedAlike::read (const LookUp& lookUp, const std::vector<Banka::Item>& items, int account, int statementId)
{
    std::set<String> prefixSet, keySet;
    for (const auto& item : items)
    {
        prefixSet.insert (item.factsPrefix());
        for (const auto& key : item.earlierKeys())
            keySet.insert (key);
    }
    const std::vector<String> prefixes (prefixSet.begin(), prefixSet.end());
    constexpr size_t kRangesPerLookUp = 200;
    for (size_t from = 0; from < prefixes.size(); from += kRangesPerLookUp)
    {
        std::vector<BoundValue> values { account, statementId };
        String ranges;
        for (size_t i = from; i < std::min (prefixes.size(), from + kRangesPerLookUp); ++i)
        {
            ranges << (i == from ? "" : " OR ") << "(t.bankref>=? AND t.bankref<?)";
            values.push_back (prefixes[i]);
            // Every key of the prefix sorts below it with the separator raised by one.
            values.push_back (prefixes[i].dropLastCharacters (1) + "\x20");
        }
        add (lookUp (String (StoredEntry::kColumns) + "WHERE b.iban=? AND t.bizpisek<>? AND (" + ranges + ")", values));
    }
    juce::StringArray keys;
    for (const auto& key : keySet)
        keys.add (key);
    forEachBatch (
        keys,
        [&] (const String& marks, std::vector<BoundValue> values) {
            add (lookUp (String (StoredEntry::kColumns) + "WHERE b.iban=? AND t.bizpisek<>? AND t.bankref IN (" + marks + ")", values));
        },
        { account, statementId });
}

std::vector<const StoredEntry*> BookedAlike::of (const Banka::Item& item) const
{
    std::set<size_t> found;
    const auto collect = [&] (const std::map<String, std::vector<size_t>>& index, const String& key) {
        if (const auto hit = index.find (key); hit != index.end())
            found.insert (hit->second.begin(), hit->second.end());
    };
    collect (byPrefix, item.factsPrefix());
    for (const auto& key : item.earlierKeys())
        collect (byKey, key);
    std::vector<const StoredEntry*> out;
    for (auto i : found)
        out.push_back (&entries[i]);
    return out;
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
            const auto fields = juce::StringArray::fromTokens (key, "\x1f", {});
            if (fields[0] == "E")
                byPrefix["E\x1f" + fields[1] + "\x1f" + fields[2] + "\x1f" + fields[3] + "\x1f"].push_back (entries.size() - 1);
            else
                byKey[key].push_back (entries.size() - 1);
        }
}

namespace
{
struct StoredStatement
{
    int id = 0;
    String oznaka, day;
    bool hasFacts = false;
    String electronicNumber, legalNumber, periodFrom, periodTo, opening, closing;

    static StoredStatement of (const juce::XmlElement& row)
    {
        StoredStatement s;
        s.id = row.getIntAttribute ("id");
        s.oznaka = row.getStringAttribute ("oznaka");
        s.day = row.getStringAttribute ("datum").substring (0, 10);
        const auto facts = juce::StringArray::fromTokens (row.getStringAttribute ("bankref"), "\x1f", {});
        if (facts.size() == 7 && facts[0] == "S")
        {
            s.hasFacts = true;
            s.electronicNumber = facts[1];
            s.legalNumber = facts[2];
            s.periodFrom = facts[3];
            s.periodTo = facts[4];
            s.opening = facts[5];
            s.closing = facts[6];
        }
        return s;
    }
};

String cents (const std::optional<Amount>& a) { return a ? String (a->hundredths()) : String(); }

/** Days between two "%Y-%m-%d" texts; a large number when either is missing. */
int daysBetween (const String& a, const String& b)
{
    if (a.length() < 10 || b.length() < 10)
        return a == b ? 0 : 1000;
    const auto dayOf = [] (const String& t) {
        return juce::Time (t.substring (0, 4).getIntValue(), t.substring (5, 7).getIntValue() - 1, t.substring (8, 10).getIntValue(), 12, 0, 0, 0, false);
    };
    return std::abs (juce::roundToInt ((dayOf (a) - dayOf (b)).inDays()));
}
} // namespace

int bookedStatement (const LookUp& lookUp, const Banka::Statement& statement, int account)
{
    const auto day = statement.datum.substring (0, 10);
    std::vector<StoredStatement> candidates;
    if (auto* rows = lookUp ("SELECT id,oznaka,datum,bankref FROM bizpisek WHERE iban=? AND substr(datum,1,10) BETWEEN date(?,'-1 day') AND date(?,'+1 day')",
                                 { account, day, day }))
        for (auto* row : rows->getChildIterator())
            candidates.push_back (StoredStatement::of (*row));
    if (day.isEmpty())
        if (auto* rows = lookUp ("SELECT id,oznaka,datum,bankref FROM bizpisek WHERE iban=? AND oznaka=? AND IFNULL(datum,'')=''",
                                     { account, statement.oznaka }))
            for (auto* row : rows->getChildIterator())
                candidates.push_back (StoredStatement::of (*row));
    // The row an earlier version would have found (same label and day) first, then the nearest.
    std::stable_sort (candidates.begin(), candidates.end(), [&] (const StoredStatement& a, const StoredStatement& b) {
        const auto rank = [&] (const StoredStatement& s) { return (s.oznaka == statement.oznaka && s.day == day ? 0 : 1) * 10 + daysBetween (s.day, day); };
        return rank (a) != rank (b) ? rank (a) < rank (b) : a.id < b.id;
    });

    const auto opening = cents (statement.opening), closing = cents (statement.closing);
    for (const auto& stored : candidates)
    {
        const auto differs = [] (const String& mine, const String& kept) { return mine.isNotEmpty() && kept.isNotEmpty() && mine != kept; };
        if (differs (statement.legalNumber, stored.legalNumber) || differs (statement.periodFrom, stored.periodFrom)
            || differs (statement.periodTo, stored.periodTo) || differs (opening, stored.opening) || differs (closing, stored.closing))
            continue;
        const auto same = [] (const String& mine, const String& kept) { return mine.isNotEmpty() && mine == kept; };
        const bool sameDay = daysBetween (stored.day, day) == 0;
        const bool sameLabel = stored.oznaka == statement.oznaka;
        StatementRows rows (entriesOn (lookUp, stored.id));
        if (statement.items.empty() && rows.empty())
        {
            if (sameDay && ((same (opening, stored.opening) && same (closing, stored.closing)) || sameLabel))
                return stored.id;
            continue;
        }
        bool allItems = true;
        for (const auto& item : statement.items)
            allItems = rows.take (item) != nullptr && allItems;
        if (rows.allTaken() && (allItems || (sameLabel && sameDay)))
            return stored.id;
    }
    return 0;
}
} // namespace booked
