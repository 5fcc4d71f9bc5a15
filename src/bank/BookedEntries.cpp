// What a statement import decides from what it found booked before (read in BookedRecall.cpp);
// see BookedEntries.h.
#include "bank/BookedEntries.h"
#include "bank/StatementValues.h"
#include "partners/PaymentReferences.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <tuple>

using juce::String;
using vindoro::Amount;

namespace booked
{
namespace
{
String cents (const std::optional<Amount>& a) { return a ? String (a->hundredths()) : String(); }

/** The letter a letter with a diacritic stands on, for the Latin letters banks write. */
juce::juce_wchar withoutDiacritic (juce::juce_wchar c)
{
    // Each run of letters, from its first code point, and the plain letters they fold to ("*":
    // no plain letter, kept as it is).
    struct Run
    {
        juce::juce_wchar first;
        const char* plainLetters;
    };
    static constexpr Run kRuns[] = {
        { 0xc0, "AAAAAA*CEEEEIIIIDNOOOOO*OUUUUY**aaaaaa*ceeeeiiiidnooooo*ouuuuy*y" },
        { 0x100, "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo**RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs" },
    };
    for (const auto& run : kRuns)
    {
        const auto count = (juce::juce_wchar) std::char_traits<char>::length (run.plainLetters);
        if (c >= run.first && c < run.first + count)
        {
            const auto folded = (juce::juce_wchar) run.plainLetters[c - run.first];
            return folded == '*' ? c : folded;
        }
    }
    return c;
}

/** References as banks write them, with or without blanks. */
bool sameReference (const String& a, const String& b) { return normaliseReference (a) == normaliseReference (b); }
bool conflicting (const String& a, const String& b) { return a.isNotEmpty() && b.isNotEmpty() && ! sameReference (a, b); }

/** One text the other cut short: the beginning of the other, as written without case,
    diacritics and repeated blanks. */
bool sameOrCutText (const String& a, const String& b)
{
    const auto x = plain (a), y = plain (b);
    if (x == y)
        return true;
    const auto& shorter = x.length() < y.length() ? x : y;
    const auto& longer = x.length() < y.length() ? y : x;
    return shorter.isNotEmpty() && longer.startsWith (shorter);
}

/** The entry's text without the name the import put after it for a party with no account, so a
    name written otherwise does not hide a text that agrees. */
String ownText (const String& text, const String& name)
{
    const auto suffix = " (" + name + ")";
    return name.isNotEmpty() && text.endsWith (suffix) ? text.dropLastCharacters (suffix.length()) : text;
}

/** The facts a statement's row keeps (its "S" key), split; empty for a row without them. Seven
    facts: kept by a version that did not say where the day came from; eight: nor its page; nine:
    nor the days it covers. */
juce::StringArray statementFacts (const String& key)
{
    auto facts = juce::StringArray::fromTokens (key, "\x1f", {});
    return facts.size() >= 7 && facts.size() <= 10 && facts[0] == "S" ? facts : juce::StringArray();
}

String openingOf (const String& key) { return statementFacts (key)[5]; }
} // namespace

int daysBetween (const String& a, const String& b)
{
    if (a.length() < 10 || b.length() < 10)
        return a == b ? 0 : 1000;
    const auto dayOf = [] (const String& t) {
        return juce::Time (t.substring (0, 4).getIntValue(), t.substring (5, 7).getIntValue() - 1, t.substring (8, 10).getIntValue(), 12, 0, 0, 0, false);
    };
    return std::abs (juce::roundToInt ((dayOf (a) - dayOf (b)).inDays()));
}

namespace
{
/** The local day of a moment of a statement's period, which is kept on Greenwich's clock. */
String localDayOf (const String& greenwich)
{
    if (greenwich.isEmpty())
        return {};
    const auto moment = vindoro::statement::Moment::read (greenwich.replaceCharacter (' ', 'T') + "Z", true);
    return moment ? moment->local (true).dayText() : String();
}
} // namespace

Span spanOf (const String& day, const String& periodFrom, const String& periodTo)
{
    const auto from = localDayOf (periodFrom), to = localDayOf (periodTo);
    if (from.isEmpty() || to.isEmpty() || to < from)
        return { day, day };
    return { from, to };
}

namespace
{
/** The local days a statement's period covers: its FrToDt where it gives one, else from its
    opening balance's day to its closing balance's day, else its own day. */
Span periodOf (const Banka::Statement& statement)
{
    const auto day = statement.datum.substring (0, 10);
    Span span { day, day };
    if (statement.periodFrom.isNotEmpty() && statement.periodTo.isNotEmpty())
        span = spanOf (day, statement.periodFrom, statement.periodTo);
    else if (statement.openingDay.isNotEmpty() && statement.closingDay.isNotEmpty() && statement.openingDay <= statement.closingDay)
        span = { statement.openingDay, statement.closingDay };
    return span;
}
} // namespace

Span spanOf (const Banka::Statement& statement)
{
    auto span = periodOf (statement);
    if (span.from.isNotEmpty() && statement.firstBooked.isNotEmpty())
    {
        span.from = juce::jmin (span.from, statement.firstBooked);
        span.to = juce::jmax (span.to, statement.lastBooked);
    }
    return span;
}

Span daysRead (const Banka::Statement& statement)
{
    const auto day = statement.datum.substring (0, 10);
    auto span = spanOf (statement);
    if (span.from.isEmpty())
        return span;
    span.from = juce::jmin (span.from, day);
    span.to = juce::jmax (span.to, day);
    // A row an earlier version stored keeps the day it was dated by then.
    if (statement.earlierDay.isNotEmpty())
    {
        span.from = juce::jmin (span.from, statement.earlierDay);
        span.to = juce::jmax (span.to, statement.earlierDay);
    }
    return span;
}

Span spanOf (const StoredStatement& stored)
{
    return stored.span.from.isNotEmpty() ? stored.span : spanOf (stored.day, stored.periodFrom, stored.periodTo);
}

String plain (const String& text)
{
    String out;
    out.preallocateBytes (text.getNumBytesAsUTF8());
    bool blank = false;
    for (auto c : text)
    {
        if (juce::CharacterFunctions::isWhitespace (c))
        {
            blank = true;
            continue;
        }
        if (blank && out.isNotEmpty())
            out << ' ';
        blank = false;
        out << juce::String::charToString (juce::CharacterFunctions::toLowerCase (withoutDiacritic (c)));
    }
    return out;
}

//==============================================================================
StoredEntry StoredEntry::of (const juce::XmlElement& row)
{
    StoredEntry s;
    s.id = row.getIntAttribute ("id");
    s.statementId = row.getIntAttribute ("bizpisek");
    s.statement = row.getStringAttribute ("izpisek");
    s.statementDay = row.getStringAttribute ("izpisekdatum").substring (0, 10);
    s.statementOpening = openingOf (row.getStringAttribute ("izpisekref"));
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
        // The facts as the file wrote them, whatever a window did to the columns since.
        s.debit = key[1] == "D";
        s.amount = Amount::fromHundredths (key[2].getLargeIntValue());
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

juce::String payerNamedBy (const juce::String& bankref)
{
    juce::XmlElement row ("ITEM");
    row.setAttribute ("bankref", bankref);
    return StoredEntry::of (row).name;
}

StoredEntry StoredEntry::of (const Banka::Item& item, const Banka::Statement& statement, int id)
{
    // What of (row) reads from the row this entry is written as: its key (factsKey) holds every
    // fact, and its statement's key the opening balance. Set here directly: a file books tens of
    // thousands of entries, each compared by the statements after its own.
    StoredEntry s;
    s.id = id;
    s.statementId = statement.id;
    s.statement = statement.oznaka;
    s.statementDay = statement.datum.substring (0, 10);
    s.statementOpening = cents (statement.opening);
    s.debit = item.debit;
    s.amount = item.amount;
    s.day = item.day;
    s.bookingDay = item.bookingDay;
    s.statementBookingDay = item.bookingDay.isNotEmpty() ? item.bookingDay : item.statementDay;
    s.valueDay = item.valueDay;
    s.account = item.counterparty;
    s.name = item.trIme;
    s.payer = item.trIme;
    s.ref = item.ref;
    s.acctSvcrRef = item.acctSvcrRef;
    s.ntryRef = item.ntryRef;
    s.text = item.opis;
    s.knowsDays = s.knowsCounterparty = true;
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
    r.account = account;
    r.bookingDay = bookingDay;
    r.valueDay = valueDay;
    r.acctSvcrRef = acctSvcrRef;
    r.ntryRef = ntryRef;
    r.knowsDays = knowsDays || bookingDay.isNotEmpty() || valueDay.isNotEmpty();
    r.knowsCounterparty = knowsCounterparty;
    return r;
}

Agreement agreement (const Banka::Item& item, const StoredEntry& s)
{
    if (s.debit != item.debit || s.amount != item.amount || s.ref != item.ref)
        return Agreement::none;
    if (s.day != item.day)
    {
        // Booked on the same day for the same counterparty and reference, with another value
        // day: the bank may have moved the value day of the one payment. The person says, both
        // value days shown.
        const bool sameBookingDay = s.knowsDays && s.statementBookingDay == (item.bookingDay.isNotEmpty() ? item.bookingDay : item.statementDay);
        const bool sameCounterparty = s.knowsCounterparty
                                      && (item.counterparty.isNotEmpty() ? s.account == item.counterparty
                                                                         : item.trIme.isNotEmpty() && plain (s.name) == plain (item.trIme));
        return sameBookingDay && sameCounterparty && ! conflicting (item.acctSvcrRef, s.acctSvcrRef) ? Agreement::part : Agreement::none;
    }
    const bool namedAlike = item.acctSvcrRef.isNotEmpty() && sameReference (item.acctSvcrRef, s.acctSvcrRef);
    bool daysAgree = true;
    if (s.knowsDays || s.bookingDay.isNotEmpty() || s.valueDay.isNotEmpty())
        daysAgree = s.valueDay == item.valueDay
                    && (namedAlike || (s.knowsDays && s.statementBookingDay == (item.bookingDay.isNotEmpty() ? item.bookingDay : item.statementDay)));
    else
        // A row an earlier version booked without its days: only the bank's own reference tells
        // it is the same entry.
        daysAgree = namedAlike;
    // References the bank gave both, and gave otherwise, tell two entries apart.
    if (! daysAgree || conflicting (item.acctSvcrRef, s.acctSvcrRef))
        return Agreement::none;
    const bool accountAgrees = ! s.knowsCounterparty || s.account == item.counterparty;
    const bool nameAgrees = ! s.knowsCounterparty || plain (s.name) == plain (item.trIme);
    if (accountAgrees && nameAgrees && sameOrCutText (ownText (s.text, s.name), ownText (item.opis, item.trIme)))
        return Agreement::full;
    const bool counterpartyInPart = (accountAgrees && item.counterparty.isNotEmpty()) || (nameAgrees && item.trIme.isNotEmpty())
                                    || (item.counterparty.isEmpty() && item.trIme.isEmpty() && accountAgrees && nameAgrees);
    return counterpartyInPart ? Agreement::part : Agreement::none;
}

bool sameEntry (const Banka::Item& item, const StoredEntry& s)
{
    if (s.debit != item.debit || s.amount != item.amount || ! sameReference (s.ref, item.ref))
        return false;
    if (s.knowsDays || s.bookingDay.isNotEmpty() || s.valueDay.isNotEmpty())
    {
        if (s.valueDay != item.valueDay || s.bookingDay != item.bookingDay)
            return false;
    }
    else if (s.day != item.day)
        return false;
    if (conflicting (item.acctSvcrRef, s.acctSvcrRef) || conflicting (item.ntryRef, s.ntryRef))
        return false;
    if (s.knowsCounterparty)
    {
        if (s.account != item.counterparty)
            return false;
        // A party with no account is known by its name alone: another form of it is the person's to judge.
        if (item.counterparty.isEmpty() ? s.name != item.trIme : plain (s.name) != plain (item.trIme))
            return false;
    }
    return sameOrCutText (ownText (s.text, s.name), ownText (item.opis, item.trIme));
}

namespace
{
/** How many facts of a row of the entry's own side and amount agree with the entry: the rows
    that agree most are the ones shown beside it. */
int likeness (const Banka::Item& item, const StoredEntry& s)
{
    return (s.day == item.day ? 1 : 0) + (s.valueDay == item.valueDay ? 1 : 0) + (s.bookingDay == item.bookingDay ? 1 : 0)
           + (sameReference (s.ref, item.ref) ? 1 : 0) + (s.account == item.counterparty ? 1 : 0) + (plain (s.name) == plain (item.trIme) ? 1 : 0)
           + (sameOrCutText (s.text, item.opis) ? 1 : 0) + (conflicting (s.acctSvcrRef, item.acctSvcrRef) ? 0 : 1);
}
} // namespace

//==============================================================================
StoredStatement StoredStatement::of (const juce::XmlElement& row)
{
    StoredStatement s;
    s.id = row.getIntAttribute ("id");
    s.oznaka = row.getStringAttribute ("oznaka");
    s.day = row.getStringAttribute ("datum").substring (0, 10);
    const auto facts = statementFacts (row.getStringAttribute ("bankref"));
    if (! facts.isEmpty())
    {
        s.hasFacts = true;
        s.electronicNumber = facts[1];
        s.legalNumber = facts[2];
        s.periodFrom = facts[3];
        s.periodTo = facts[4];
        s.opening = facts[5];
        s.closing = facts[6];
        s.dayMayShift = facts.size() == 7 || facts[7] == "M";
        s.page = facts[8];
        if (const auto days = facts[9]; days.length() == 21)
            s.span = { days.substring (0, 10), days.substring (11) };
    }
    return s;
}

StoredStatement StoredStatement::of (const Banka::Statement& statement, int id, std::vector<StoredEntry> rows)
{
    juce::XmlElement row ("ITEM");
    row.setAttribute ("id", id);
    row.setAttribute ("oznaka", statement.oznaka);
    row.setAttribute ("datum", statement.datum);
    row.setAttribute ("bankref", statement.identity());
    auto s = of (row);
    s.rows = std::move (rows);
    return s;
}

//==============================================================================
std::vector<const StoredEntry*> BookedAlike::of (const Banka::Item& item, int except) const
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
        if (entries[i].statementId != except)
            out.push_back (&entries[i]);
    return out;
}

void BookedAlike::add (const StoredEntry& entry)
{
    if (! ids.insert (entry.id).second)
        return;
    entries.push_back (entry);
    byPrefix[Banka::Item::prefixOf (entry.debit, entry.amount, entry.day)].push_back (entries.size() - 1);
}

//==============================================================================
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
                    const int how = likeness (items[i], rows[r]);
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
    return stored.span.from.isEmpty() || covers (periodOf (statement)) || covers (spanOf (statement)) ? 0 : days;
}

/** The stored statement this one is, exported or fetched again; null for none. `fetchedAgain` is
    set for the same label, day and opening balance with another closing one. */
const StoredStatement* knownAgain (const Banka::Statement& statement, const std::vector<const StoredStatement*>& candidates, bool& fetchedAgain)
{
    const auto opening = cents (statement.opening), closing = cents (statement.closing);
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
    const auto opening = cents (statement.opening), closing = cents (statement.closing);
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
    return item.acctSvcrRef.isNotEmpty() && sameReference (item.acctSvcrRef, s.acctSvcrRef);
}

/** Whether an entry of a statement the bank corrected may be the row `gone`, which it no longer
    holds, as the bank changed it: the same side, and the same amount or reference. */
bool changedFrom (const Banka::Item& item, const StoredEntry& gone)
{
    return item.debit == gone.debit && (item.amount == gone.amount || (item.ref.isNotEmpty() && sameReference (item.ref, gone.ref)));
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
    const auto opening = cents (statement.opening), closing = cents (statement.closing);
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

        // What a statement books is booked before the file's later statements: they are compared
        // with it as with a stored one.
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
