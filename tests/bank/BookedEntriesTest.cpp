// The import's decision as a pure step, without a database or a lock: what a read statement is
// beside the stored ones (known again, fetched again, for the person, or its own), and what each
// of its entries is (recognised, left for the person, or booked), from what was read alone.
#include "bank/BookedEntries.h"

#include <gtest/gtest.h>

using juce::String;
using vindoro::Amount;
using Kind = booked::StatementDecision::Kind;
using Way = booked::EntryDecision::Way;

namespace
{
Banka::Item entry (const String& amount, const String& name, const String& account = "SI56020100000001033")
{
    Banka::Item item;
    item.ntry = 1;
    item.amount = Amount::fromHundredths ((juce::int64) (amount.getDoubleValue() * 100 + 0.5));
    item.day = item.valueDay = item.bookingDay = item.statementDay = "2026-12-04";
    item.trIme = name;
    item.counterparty = item.trIban = account;
    item.ref = "SI0031";
    item.opis = "Racun 31";
    return item;
}

Banka::Statement statement (const String& label, long long opening, std::vector<Banka::Item> items, std::optional<long long> closing = {})
{
    Banka::Statement s;
    s.oznaka = label;
    s.datum = "2026-12-04 00:00:00";
    s.opening = Amount::fromHundredths (opening);
    for (auto& item : items)
    {
        item.statementDay = "2026-12-04";
        s.movement += item.debit ? Amount() - item.amount : item.amount;
    }
    s.closing = closing ? Amount::fromHundredths (*closing) : *s.opening + s.movement;
    s.items = std::move (items);
    return s;
}

/** `stored` as booked before, with its entries, on the statement row `id`. */
booked::StoredStatement booked (const Banka::Statement& stored, int id)
{
    std::vector<booked::StoredEntry> rows;
    for (const auto& item : stored.items)
    {
        auto copy = stored;
        copy.id = id;
        rows.push_back (booked::StoredEntry::of (item, copy, id * 100 + (int) rows.size()));
    }
    return booked::StoredStatement::of (stored, id, rows);
}

/** `stored` as booked before on the row `id`, for a test outside this namespace. */
booked::StoredStatement storedAs (const Banka::Statement& stored, int id) { return booked (stored, id); }

/** What was read: a stored statement of the same day, its entries also among those alike. */
booked::Known knownWith (const Banka::Statement& stored)
{
    booked::Known known;
    known.account = 2;
    for (const auto& row : known.add (booked (stored, 7)).rows)
        known.alike.add (row);
    return known;
}

String describe (const booked::StatementDecision& d)
{
    String out (d.kind == Kind::fresh ? "fresh" : d.kind == Kind::knownAgain ? "known" : d.kind == Kind::corrected ? "corrected" : "question");
    if (d.takeFacts)
        out << "+facts";
    if (d.oneWord)
        out << "+word";
    out << ":";
    for (const auto& e : d.entries)
        out << (e.way == Way::book ? "B" : e.way == Way::recognised ? "R" : "L");
    return out;
}

/** The entry booked, valued and of a statement on `day`. */
Banka::Item onDay (Banka::Item item, const String& day)
{
    item.day = item.valueDay = item.bookingDay = day;
    return item;
}

/** The statement of `day`, its entries too. */
Banka::Statement ofDay (Banka::Statement s, const String& day)
{
    s.datum = day + " 00:00:00";
    for (auto& item : s.items)
        item.statementDay = day;
    return s;
}
} // namespace

TEST (ImportDecision, AStatementAndItsEntriesAreDecidedFromWhatWasReadAlone)
{
    const auto p = entry ("125.00", "Kupec P");
    const auto q = entry ("20.00", "Kupec Q", "SI56033000001232967");
    const auto stored = statement ("IZP-A", 100000, { p, q });
    const auto with = [] (Banka::Item item, std::function<void (Banka::Item&)> change) { change (item); return item; };
    struct Case
    {
        const char* what;
        Banka::Statement read;
        const char* decided;
    };
    auto numbered = [] (Banka::Statement s, const String& label, const String& number) {
        s.oznaka = label;
        s.electronicNumber = number;
        return s;
    };
    auto storedNumbered = stored;
    storedNumbered.electronicNumber = "7";
    const Case cases[] = {
        { "the same statement again", stored, "known:RR" },
        { "another label, no number", statement ("IZP-A2", 100000, { p, q }), "question:LL" },
        { "another label, one entry like the other's, one not", statement ("IZP-A2", 100000, { with (p, [] (auto& i) { i.opis = "Vino"; }), q }),
          "question:LL" },
        { "another label, the same balances, no entry alike", statement ("IZP-B", 100000, { with (p, [] (auto& i) { i.amount = Amount::fromHundredths (12000); i.ref = "SI0041"; }),
                                                                                          with (q, [] (auto& i) { i.amount = Amount::fromHundredths (2500); i.ref = "SI0042"; }) }),
          "fresh:BB" },
        // The one payment written in another amount by a statement that may hold it: nothing
        // tells which amount is right, booked beside it the payment would count twice.
        { "another label, the same balances, each entry a stored payment in another amount",
          statement ("IZP-B", 100000, { with (p, [] (auto& i) { i.amount = Amount::fromHundredths (12000); }),
                                        with (q, [] (auto& i) { i.amount = Amount::fromHundredths (2500); }) }),
          "fresh:LL" },
        // Neither giving a reference, a payer's two amounts of a day may be one payment or two:
        // nothing but the person tells which.
        { "another label, another amount, neither with a reference",
          statement ("IZP-B", 100000, { with (p, [] (auto& i) { i.amount = Amount::fromHundredths (12000); i.ref = {}; }), q }), "fresh:LR" },
        // A reference on one alone tells the two apart, as it does in the same amount.
        { "another label, another amount, a reference on the stored one alone",
          statement ("IZP-B", 100000, { with (p, [] (auto& i) { i.amount = Amount::fromHundredths (12000); i.ref = {}; }), q }), "fresh:BR" },
        // The stored statement lies on this one's way (its 125.00 among these entries, written
        // here with another text): the 120.00 of the same payment reference is another payment.
        { "another label, another amount, the stored statement on its way",
          statement ("IZP-B", 100000, { with (p, [] (auto& i) { i.opis = "Vino"; }), q, with (p, [] (auto& i) { i.amount = Amount::fromHundredths (12000); }) }),
          "fresh:LRB" },
        { "fetched again at the day's end", statement ("IZP-A", 100000, { p, q, with (q, [] (auto& i) { i.ref = "SI0032"; }) }), "known+facts:RRB" },
        { "the next page: its own balances", statement ("IZP-A", 114500, { p }), "fresh:B" },
        { "a value day corrected", statement ("IZP-A", 100000, { with (p, [] (auto& i) { i.valueDay = "2026-12-03"; }), q }), "known:LR" },
        { "names in capitals and diacritics, a text cut", statement ("IZP-A", 100000, { with (p, [] (auto& i) { i.trIme = "KUPEC  P"; i.opis = "Racun"; }), q }),
          "known:RR" },
        { "a party without an account in capitals", statement ("IZP-A", 100000, { p, with (q, [] (auto& i) { i.counterparty = {}; i.trIme = "KUPEC Q"; }) }),
          "known:RL" },
        { "an entry's amount corrected by the bank", statement ("IZP-A", 100000, { p, with (q, [] (auto& i) { i.amount = Amount::fromHundredths (2500); }) }),
          "corrected:RL" },
        { "the closing corrected by the bank", statement ("IZP-A", 100000, { p, q }, 100000 + 14500 + 1000), "corrected:RR" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A party without an account is stored without one too.
        auto kept = stored;
        if (String (c.what).contains ("without an account"))
            kept.items[1].counterparty = {};
        if (String (c.what).contains ("neither with a reference"))
            kept.items[0].ref = {};
        booked::Taken taken;
        EXPECT_EQ (describe (booked::decide (c.read, knownWith (kept), taken)), c.decided);
    }
    // Every entry given another bank reference: one word for all of them.
    const auto referenced = [] (Banka::Statement s, const String& prefix) {
        for (size_t n = 0; n < s.items.size(); ++n)
            s.items[n].acctSvcrRef = prefix + String ((int) n);
        return s;
    };
    {
        booked::Taken taken;
        EXPECT_EQ (describe (booked::decide (referenced (stored, "N"), knownWith (referenced (stored, "A")), taken)), "known+word:LL");
        const auto known = knownWith (stored);
        const auto corrected = booked::decide (statement ("IZP-A", 100000, { p, with (q, [] (auto& i) { i.amount = Amount::fromHundredths (2500); }) }),
                                               known, taken);
        ASSERT_EQ (corrected.gone.size(), 1u);
        EXPECT_EQ (corrected.gone[0]->amount, q.amount);
    }
    // The electronic number names the statement under another label; renumbered, it is the person's.
    booked::Taken taken;
    EXPECT_EQ (describe (booked::decide (numbered (stored, "IZP-A2", "7"), knownWith (storedNumbered), taken)), "known:RR");
    EXPECT_EQ (describe (booked::decide (numbered (stored, "IZP-A2", "8"), knownWith (storedNumbered), taken)), "question:LL");
}

// On a statement of its own, an entry alike to one booked on another statement: booked where the
// balances count it, recognised where the bank's own reference on both names it, else the person's;
// and a booked entry is taken for one entry at most.
TEST (ImportDecision, TheBanksArithmeticDecidesBeforeAnyLikeness)
{
    auto p = entry ("70.00", "Kupec P");
    const auto other = statement ("IZP-1", 100000, { p });
    auto known = knownWith (other);
    known.candidates.clear(); // another day's statement: only its entries are alike
    struct Case
    {
        const char* what;
        Banka::Statement read;
        const char* decided;
    };
    auto named = p;
    named.acctSvcrRef = "R1";
    auto knownNamed = knownWith (statement ("IZP-1", 100000, { named }));
    knownNamed.candidates.clear();
    const Case cases[] = {
        { "counted by the balances", statement ("IZP-2", 107000, { p }), "fresh:B" },
        { "not counted", statement ("IZP-2", 107000, { p }, 107000), "fresh:L" },
        { "not counted, twice", statement ("IZP-2", 107000, { p, p }, 107000), "fresh:LL" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        booked::Taken taken;
        EXPECT_EQ (describe (booked::decide (c.read, known, taken)), c.decided);
    }
    booked::Taken taken;
    EXPECT_EQ (describe (booked::decide (statement ("IZP-2", 107000, { named, named }, 107000), knownNamed, taken)), "fresh:RL");
    EXPECT_EQ (describe (booked::decide (statement ("IZP-3", 107000, { named }, 107000), knownNamed, taken)), "fresh:L")
        << "the booked entry was taken for the first statement's";
}

// A row an earlier version stored without its days or its payer's facts, the bank's reference
// the one fact of the bank's it kept: the reference on an entry of that value day picks the row,
// the days it lacks cannot say the entry is it. The balances decide, else the person.
TEST (ImportDecision, ARowStoredWithoutItsDaysIsNotTheEntryByTheBanksReferenceAlone)
{
    auto p = entry ("70.00", "Kupec P");
    p.acctSvcrRef = "R1";
    juce::XmlElement row ("ITEM");
    row.setAttribute ("id", 41);
    row.setAttribute ("bizpisek", 7);
    row.setAttribute ("izpisek", "IZP-1");
    row.setAttribute ("izpisekdatum", "2026-12-04 00:00:00");
    row.setAttribute ("bankref", juce::StringArray { "A", "R1", "1", "1", "1" }.joinIntoString ("\x1f"));
    row.setAttribute ("datum", p.day);
    row.setAttribute ("sklic", p.ref);
    row.setAttribute ("oznaka", p.opis);
    row.setAttribute ("dobro", p.amount.toSql());
    row.setAttribute ("ime", p.trIme);
    booked::Known known;
    known.account = 2;
    known.alike.add (booked::StoredEntry::of (row));
    struct Case
    {
        const char* what;
        Banka::Statement read;
        const char* decided;
    };
    auto unnamed = p;
    unnamed.acctSvcrRef = {};
    const Case cases[] = {
        { "not counted, named", statement ("IZP-2", 107000, { p }, 107000), "fresh:L" },
        { "not counted, unnamed", statement ("IZP-2", 107000, { unnamed }, 107000), "fresh:L" },
        { "counted, named", statement ("IZP-2", 107000, { p }), "fresh:L" },
        { "counted, unnamed", statement ("IZP-2", 107000, { unnamed }), "fresh:B" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        booked::Taken taken;
        const auto d = booked::decide (c.read, known, taken);
        EXPECT_EQ (describe (d), c.decided);
        if (d.entries[0].way == Way::left)
        {
            ASSERT_EQ (d.entries[0].resembles.size(), 1u);
            EXPECT_EQ (d.entries[0].resembles[0]->id, 41);
        }
    }
}

// A file is decided whole: its later statements are compared with its earlier ones as this import
// books them, as with stored ones; a statement of another own account is not.
TEST (ImportDecision, AFileIsDecidedAsOne)
{
    const auto p = entry ("125.00", "Kupec P");
    const auto q = entry ("20.00", "Kupec Q", "SI56033000001232967");
    const auto a = statement ("IZP-A", 100000, { p, q });
    auto relabelled = a;
    relabelled.oznaka = "IZP-A2";
    auto named = p;
    named.acctSvcrRef = "R1";
    struct Case
    {
        const char* what;
        std::vector<Banka::Statement> file;
        std::vector<int> accounts;
        const char* decided;
    };
    const Case cases[] = {
        { "the same statement twice", { a, a }, { 2, 2 }, "fresh:BB|known:RR" },
        { "a statement and its re-export", { a, relabelled }, { 2, 2 }, "fresh:BB|question:LL" },
        { "an instalment on each of two statements", { statement ("IZP-1", 100000, { p }), statement ("IZP-2", 112500, { p }) }, { 2, 2 }, "fresh:B|fresh:B" },
        { "named on the earlier statement, not counted", { statement ("IZP-A", 100000, { named }), statement ("IZP-B", 112500, { named }, 112500) }, { 2, 2 },
          "fresh:B|fresh:R" },
        { "the same statement of another own account", { a, a }, { 2, 3 }, "fresh:BB|fresh:BB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<booked::Known> known (c.file.size());
        for (size_t n = 0; n < known.size(); ++n)
            known[n].account = c.accounts[n];
        const auto decided = booked::decide (c.file, known);
        juce::StringArray out;
        for (const auto& d : decided.statements)
            out.add (describe (d));
        EXPECT_EQ (out.joinIntoString ("|"), c.decided);
    }
}

// A statement over a period (FrToDt) holds the entries of the stored statements within it, and the
// day's final statement those of a fetch of the day under any label: an entry the same in every
// fact is recognised there, whatever the balances say, one alike in part is the person's.
TEST (ImportDecision, APeriodHoldsTheEntriesOfTheStatementsWithinIt)
{
    const auto p = entry ("125.00", "Kupec P"), q = onDay (entry ("20.00", "Kupec Q", "SI56033000001232967"), "2026-12-05");
    const auto r = onDay (entry ("35.00", "Kupec R", "SI56020100000009999"), "2026-12-05");
    booked::Known known;
    known.account = 2;
    known.add (storedAs (statement ("IZP-D4", 100000, { p }), 7));
    known.add (storedAs (ofDay (statement ("IZP-D5", 112500, { q }), "2026-12-05"), 8));
    for (const auto* c : known.candidates)
        for (const auto& row : c->rows)
            known.alike.add (row);
    const auto period = [] (Banka::Statement s) {
        // 4 and 5 December on the local clock, kept on Greenwich's.
        s.periodFrom = "2026-12-03 23:00:00";
        s.periodTo = "2026-12-05 22:59:59";
        return s;
    };
    auto renamed = q;
    renamed.opis = "Racun 32 popravljen";
    struct Case
    {
        const char* what;
        Banka::Statement read;
        const char* decided;
    };
    const Case cases[] = {
        { "the period over both days", period (statement ("IZP-P", 100000, { p, q, r })), "fresh:RRB" },
        { "the period, an entry alike in part", period (statement ("IZP-P", 100000, { p, renamed, r })), "fresh:RLB" },
        { "the day's fetch under another label", statement ("IZP-X", 100000, { p, r }), "fresh:RB" },
        { "the day's other statement, counted", statement ("IZP-Y", 112500, { p }), "fresh:B" },
        { "a period ending on the stored one's day", period (ofDay (statement ("IZP-Z", 300000, { q }), "2026-12-05")), "fresh:R" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        booked::Taken taken;
        EXPECT_EQ (describe (booked::decide (c.read, known, taken)), c.decided);
    }
    // Within a day's statements alone, a statement without a period holds none of the others.
    booked::Taken taken;
    EXPECT_EQ (describe (booked::decide (ofDay (statement ("IZP-Y", 300000, { q }), "2026-12-05"), known, taken)), "fresh:B");
}

// The other way round: a stored statement over a period (FrToDt) holds the entries of a statement
// of a day within it, or of a period that overlaps it, imported after it; an entry the same in
// every fact is recognised there, one alike in part is the person's. A day outside it, or a
// stored statement of the same day alone, holds none.
TEST (ImportDecision, AStoredPeriodHoldsTheEntriesOfAStatementWithinIt)
{
    // Greenwich's clock keeps a local period from the hour before its first day's midnight.
    const auto period = [] (Banka::Statement s, const String& dayBeforeFirst, const String& last) {
        s.periodFrom = dayBeforeFirst + " 23:00:00";
        s.periodTo = last + " 22:59:59";
        return s;
    };
    const auto p = onDay (entry ("125.00", "Kupec P"), "2026-12-01"), q = onDay (entry ("20.00", "Kupec Q", "SI56033000001232967"), "2026-12-02");
    const auto r = onDay (entry ("35.00", "Kupec R", "SI56020100000009999"), "2026-12-20");
    const auto s = onDay (entry ("7.00", "Kupec S", "SI56020100000008888"), "2026-12-31");
    // The month, dated by its opening balance on its first day.
    const auto month = period (ofDay (statement ("IZP-M", 100000, { p, q, r, s }), "2026-12-01"), "2026-11-30", "2026-12-31");
    booked::Known known;
    known.account = 2;
    for (const auto& row : known.add (storedAs (month, 7)).rows)
        known.alike.add (row);
    auto renamed = q;
    renamed.opis = "Racun 32 popravljen";
    const auto t = onDay (entry ("9.00", "Kupec T", "SI56020100000007777"), "2027-01-01");
    struct Case
    {
        const char* what;
        Banka::Statement read;
        const char* decided;
    };
    const Case cases[] = {
        { "the daily of the month's first day", ofDay (statement ("IZP-D1", 100000, { p }), "2026-12-01"), "fresh:R" },
        { "the daily of a day inside the month", ofDay (statement ("IZP-D20", 150000, { r }), "2026-12-20"), "fresh:R" },
        { "a daily, an entry alike in part", ofDay (statement ("IZP-D2", 112500, { renamed }), "2026-12-02"), "fresh:L" },
        { "a daily with its own one-day period", period (ofDay (statement ("IZP-D20", 150000, { r }), "2026-12-20"), "2026-12-19", "2026-12-20"),
          "fresh:R" },
        { "a period overlapping the month's end", period (ofDay (statement ("IZP-P", 160000, { s, t }), "2026-12-31"), "2026-12-30", "2027-01-01"),
          "fresh:RB" },
        // An entry of the month's last day on the next day's statement: the balances count it there.
        { "the daily of the day after the month", ofDay (statement ("IZP-J1", 160700, { s }), "2027-01-01"), "fresh:B" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        booked::Taken taken;
        EXPECT_EQ (describe (booked::decide (c.read, known, taken)), c.decided);
    }

    // A stored daily holds nothing of another statement of its day alone.
    booked::Known daily;
    daily.account = 2;
    for (const auto& row : daily.add (storedAs (ofDay (statement ("IZP-D20", 150000, { r }), "2026-12-20"), 8)).rows)
        daily.alike.add (row);
    booked::Taken taken;
    EXPECT_EQ (describe (booked::decide (ofDay (statement ("IZP-D20B", 153500, { r }), "2026-12-20"), daily, taken)), "fresh:B");
}

// A later statement of the file compares with an entry the file books as a later import compares
// with its stored row: every fact the row's key and columns give back is the entry's own.
TEST (ImportDecision, AnEntryTheFileBooksComparesAsItsStoredRow)
{
    const auto facts = [] (const booked::StoredEntry& s) {
        return juce::StringArray { String (s.id), String (s.statementId), s.statement, s.statementDay, s.statementOpening, s.debit ? "D" : "C",
                                   s.amount.toSql(), s.day, s.ref, s.text, s.payer, s.knowsDays ? "days" : "-", s.knowsCounterparty ? "party" : "-",
                                   s.bookingDay, s.statementBookingDay, s.valueDay, s.account, s.name, s.acctSvcrRef, s.ntryRef }
            .joinIntoString ("|");
    };
    auto full = entry ("125.40", String (juce::CharPointer_UTF8 ("Kupec \xc4\x8c")));
    full.acctSvcrRef = "R1";
    full.ntryRef = "N1";
    full.valueDay = "2026-12-03";
    auto bare = entry ("0.07", "");
    bare.debit = true;
    bare.counterparty = bare.trIban = bare.ref = bare.opis = bare.bookingDay = "";
    bare.part = 2;
    for (const auto& item : { full, bare })
    {
        SCOPED_TRACE (item.factsKey().replaceCharacter ('\x1f', '|'));
        auto s = statement ("IZP-1", 100000, { item });
        s.id = -3;
        // The row as the booking writes it and a look-up of booked entries reads it back.
        juce::XmlElement row ("ITEM");
        row.setAttribute ("id", 41);
        row.setAttribute ("bizpisek", s.id);
        row.setAttribute ("izpisek", s.oznaka);
        row.setAttribute ("izpisekdatum", s.datum);
        row.setAttribute ("izpisekref", s.identity());
        row.setAttribute ("bankref", item.factsKey());
        row.setAttribute ("datum", item.day);
        row.setAttribute ("sklic", item.ref);
        row.setAttribute ("oznaka", item.opis);
        row.setAttribute (item.debit ? "breme" : "dobro", item.amount.toSql());
        row.setAttribute ("ime", item.trIme);
        EXPECT_EQ (facts (booked::StoredEntry::of (item, s, 41)), facts (booked::StoredEntry::of (row)));
    }
}
