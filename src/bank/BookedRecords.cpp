// The booked entries and stored statements as a statement import compares a read one with them,
// built from their rows (read in BookedRecall.cpp) or from what the same file books, and the facts
// they are compared by; what the import decides from them is in BookedEntries.cpp.
#include "bank/BookedEntriesInternals.h"
#include "bank/StatementValues.h"
#include "partners/PaymentReferences.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using juce::String;
using vindoro::Amount;

namespace booked
{
namespace detail
{
String cents (const std::optional<Amount>& a) { return a ? String (a->hundredths()) : String(); }
bool sameReference (const String& a, const String& b) { return normaliseReference (a) == normaliseReference (b); }

String bookedOn (const Banka::Item& item)
{
    return item.bookingDay.isNotEmpty() ? item.bookingDay : item.valueDay.isNotEmpty() ? item.valueDay : item.statementDay;
}

/** Whether two texts agree as another export may write them (plain): the very same text at once,
    without folding either, as the many comparisons of a file's entries mostly find. */
static bool samePlain (const String& a, const String& b) { return a == b || plain (a) == plain (b); }

Counterparty counterpartyOf (const Banka::Item& item, const StoredEntry& row, Names names)
{
    if (! row.knowsCounterparty)
        return Counterparty::unknown;
    const bool bothAccounts = item.counterparty.isNotEmpty() && row.account.isNotEmpty();
    const bool bothNames = item.trIme.isNotEmpty() && row.name.isNotEmpty();
    if (! bothAccounts && ! bothNames)
    {
        // Neither naming any party is the same (a bank's own charge may name none); one naming it
        // by its account and the other by its name alone leaves nothing to compare.
        const bool none = item.counterparty.isEmpty() && row.account.isEmpty() && item.trIme.isEmpty() && row.name.isEmpty();
        return none ? Counterparty::same : Counterparty::unknown;
    }
    const bool accountAgrees = bothAccounts && item.counterparty == row.account;
    // A party with no account on either side is known by its name alone: asked as written, another
    // form of it is the person's to judge.
    const bool asWritten = names == Names::asWritten && item.counterparty.isEmpty() && row.account.isEmpty();
    const bool nameAgrees = bothNames && (asWritten ? item.trIme == row.name : samePlain (item.trIme, row.name));
    if ((! bothAccounts || accountAgrees) && (! bothNames || nameAgrees))
        return Counterparty::same;
    return accountAgrees || nameAgrees ? Counterparty::alike : Counterparty::other;
}

std::optional<int> dayNumber (const String& day)
{
    if (day.length() < 10 || day[4] != '-' || day[7] != '-')
        return std::nullopt;
    int y = day.substring (0, 4).getIntValue();
    const int m = day.substring (5, 7).getIntValue(), d = day.substring (8, 10).getIntValue();
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    y -= m <= 2 ? 1 : 0;
    const int era = y / 400, yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
}
} // namespace detail

namespace
{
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

bool conflicting (const String& a, const String& b) { return a.isNotEmpty() && b.isNotEmpty() && ! detail::sameReference (a, b); }

/** One text the other cut short: the beginning of the other, as written without case,
    diacritics and repeated blanks. */
bool sameOrCutText (const String& a, const String& b)
{
    if (a == b)
        return true;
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

Span periodDaysOf (const Banka::Statement& statement)
{
    const auto& from = statement.periodFromDay;
    const auto& to = statement.periodToDay;
    if (from.isNotEmpty() && to.isNotEmpty())
        return to < from ? Span() : Span { from, to };
    // A statement that kept its period's moments alone: their days on this workstation's clock.
    return spanOf ({}, statement.periodFrom, statement.periodTo);
}

namespace detail
{
Span periodOf (const Banka::Statement& statement)
{
    const auto day = statement.datum.substring (0, 10);
    Span span { day, day };
    const bool hasPeriod = statement.periodFrom.isNotEmpty() && statement.periodTo.isNotEmpty();
    // A period that ends before it begins leaves the statement its own day.
    if (const auto period = periodDaysOf (statement); hasPeriod && period.from.isNotEmpty())
        span = period;
    else if (! hasPeriod && statement.openingDay.isNotEmpty() && statement.closingDay.isNotEmpty() && statement.openingDay <= statement.closingDay)
        span = { statement.openingDay, statement.closingDay };
    return span;
}
} // namespace detail

namespace
{
Span widened (Span span, const juce::String& first, const juce::String& last)
{
    if (span.from.isNotEmpty() && first.isNotEmpty())
    {
        span.from = juce::jmin (span.from, first);
        span.to = juce::jmax (span.to, last);
    }
    return span;
}
} // namespace

namespace detail
{
Span bookedSpanOf (const Banka::Statement& statement) { return widened (periodOf (statement), statement.firstBooked, statement.lastBooked); }
} // namespace detail

Span spanOf (const Banka::Statement& statement) { return widened (detail::bookedSpanOf (statement), statement.firstValued, statement.lastValued); }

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
        out += juce::CharacterFunctions::toLowerCase (withoutDiacritic (c));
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
    s.key = row.getStringAttribute ("bankref");
    const auto key = juce::StringArray::fromTokens (s.key, "\x1f", {});
    const auto& kind = key[0];
    if (kind == "E" && key.size() == 14)
    {
        // The facts as the file wrote them, whatever a window did to the columns since.
        s.debit = key[1] == "D";
        s.amount = Amount::fromHundredths (key[2].getLargeIntValue());
        s.day = key[3];
        s.bookingDay = key[4];
        s.statementBookingDay = key[4].isNotEmpty() ? key[4] : key[6].isNotEmpty() ? key[6] : key[5];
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
    // thousands of entries, each compared by the statements after its own. The entry is kept
    // too: until the row is written, `id` only stands for it, and its facts find it then.
    StoredEntry s;
    s.id = id;
    s.written = &item;
    s.statementId = statement.id;
    s.statement = statement.oznaka;
    s.statementDay = statement.datum.substring (0, 10);
    s.statementOpening = detail::cents (statement.opening);
    s.debit = item.debit;
    s.amount = item.amount;
    s.day = item.day;
    s.bookingDay = item.bookingDay;
    s.statementBookingDay = detail::bookedOn (item);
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

namespace
{
using detail::Counterparty;

/** agreement() with what the counterparties tell of each other given (`party`). */
Agreement agreementWith (const Banka::Item& item, const StoredEntry& s, Counterparty party)
{
    if (s.debit != item.debit || s.amount != item.amount || s.ref != item.ref)
        return Agreement::none;
    if (s.day != item.day)
    {
        // Booked on the same day for the same counterparty and reference, with another value
        // day: the bank may have moved the value day of the one payment. The person says, both
        // value days shown.
        const bool sameBookingDay = s.knowsDays && s.statementBookingDay == detail::bookedOn (item);
        const bool samePayer = s.knowsCounterparty && party != Counterparty::other;
        return sameBookingDay && samePayer && ! conflicting (item.acctSvcrRef, s.acctSvcrRef) ? Agreement::part : Agreement::none;
    }
    const bool namedAlike = item.acctSvcrRef.isNotEmpty() && detail::sameReference (item.acctSvcrRef, s.acctSvcrRef);
    // Where either gives a value day alone, the value days are all the two have to agree on: the
    // other's booking day may lie on either side of it.
    const bool valueDaysAlone = (item.bookingDay.isEmpty() || s.bookingDay.isEmpty()) && item.valueDay.isNotEmpty();
    // The days decide by what both kept. Where the row kept none (an earlier version's) or not
    // the day its statement booked it on, they tell nothing either way: at most in part, for the
    // balances or the person. Another booking day of the same value day is another entry, unless
    // the bank's own reference names this row: then the person says, never the reference alone.
    enum class Days
    {
        agree,
        untold,
        differ
    };
    auto days = Days::untold;
    if (s.knowsDays || s.bookingDay.isNotEmpty() || s.valueDay.isNotEmpty())
    {
        const bool bookingDaysKnown = s.knowsDays || (s.bookingDay.isNotEmpty() && item.bookingDay.isNotEmpty());
        const bool bookingDaysAgree = s.knowsDays ? valueDaysAlone || s.statementBookingDay == detail::bookedOn (item) : s.bookingDay == item.bookingDay;
        if (s.valueDay != item.valueDay)
            days = Days::differ;
        else if (bookingDaysKnown)
            days = bookingDaysAgree ? Days::agree : namedAlike ? Days::untold : Days::differ;
    }
    // References the bank gave both, and gave otherwise, tell two entries apart.
    if (days == Days::differ || conflicting (item.acctSvcrRef, s.acctSvcrRef) || party == Counterparty::other)
        return Agreement::none;
    // A row that kept no counterparty is known by the rest, as an earlier version booked it. A
    // counterparty named otherwise beside the fact that agrees, or by no fact in common, tells
    // nothing against the rest: the person says.
    if (days == Days::agree && (! s.knowsCounterparty || party == Counterparty::same) && sameOrCutText (ownText (s.text, s.name), ownText (item.opis, item.trIme)))
        return Agreement::full;
    return Agreement::part;
}

/** sameEntry() with what the counterparties tell of each other given (`party`). */
bool sameEntryWith (const Banka::Item& item, const StoredEntry& s, Counterparty party)
{
    if (s.debit != item.debit || s.amount != item.amount || ! detail::sameReference (s.ref, item.ref))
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
    // The facts of the counterparty both give agree, and they give one in common (or none at
    // all): an export that names the payer by its account alone, or its name alone, leaves the
    // other fact out, it does not say another. A row that kept none is known by the rest.
    if (s.knowsCounterparty && party != Counterparty::same)
        return false;
    return sameOrCutText (ownText (s.text, s.name), ownText (item.opis, item.trIme));
}
} // namespace

Agreement agreement (const Banka::Item& item, const StoredEntry& s)
{
    return agreementWith (item, s, detail::counterpartyOf (item, s));
}

bool sameEntry (const Banka::Item& item, const StoredEntry& s)
{
    return sameEntryWith (item, s, detail::counterpartyOf (item, s, detail::Names::asWritten));
}

namespace detail
{
bool sameButUncompared (const Banka::Item& item, const StoredEntry& s, bool onItsStatement)
{
    if (! s.knowsCounterparty || counterpartyOf (item, s) != Counterparty::unknown)
        return false;
    return onItsStatement ? sameEntryWith (item, s, Counterparty::same) : agreementWith (item, s, Counterparty::same) == Agreement::full;
}
} // namespace detail

namespace detail
{
int likeness (const Banka::Item& item, const StoredEntry& s)
{
    return (s.day == item.day ? 1 : 0) + (s.valueDay == item.valueDay ? 1 : 0) + (s.bookingDay == item.bookingDay ? 1 : 0)
           + (sameReference (s.ref, item.ref) ? 1 : 0) + (s.account == item.counterparty ? 1 : 0) + (samePlain (s.name, item.trIme) ? 1 : 0)
           + (sameOrCutText (s.text, item.opis) ? 1 : 0) + (conflicting (s.acctSvcrRef, item.acctSvcrRef) ? 0 : 1);
}
} // namespace detail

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
    collect (kept->byPrefix, item.factsPrefix());
    for (const auto& key : item.earlierKeys())
        collect (kept->byKey, key);
    std::vector<const StoredEntry*> out;
    for (auto i : found)
        if (kept->entries[i].statementId != except)
            out.push_back (&kept->entries[i]);
    return out;
}

void BookedAlike::add (const StoredEntry& entry)
{
    if (! kept->ids.insert (entry.id).second)
        return;
    kept->entries.push_back (entry);
    kept->byPrefix[Banka::Item::prefixOf (entry.debit, entry.amount, entry.day)].push_back (kept->entries.size() - 1);
}
} // namespace booked
