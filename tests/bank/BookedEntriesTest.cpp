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

/** What was read: a stored statement of the same day, its entries also among those alike. */
booked::Known knownWith (const Banka::Statement& stored)
{
    booked::Known known;
    known.account = 2;
    known.candidates.push_back (booked (stored, 7));
    for (const auto& row : known.candidates.back().rows)
        known.alike.add (row);
    return known;
}

String describe (const booked::StatementDecision& d)
{
    String out (d.kind == Kind::fresh ? "fresh" : d.kind == Kind::knownAgain ? "known" : "question");
    if (d.takeFacts)
        out << "+facts";
    out << ":";
    for (const auto& e : d.entries)
        out << (e.way == Way::book ? "B" : e.way == Way::recognised ? "R" : "L");
    return out;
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
        { "another label, the same balances, no entry alike", statement ("IZP-B", 100000, { with (p, [] (auto& i) { i.amount = Amount::fromHundredths (12000); }),
                                                                                          with (q, [] (auto& i) { i.amount = Amount::fromHundredths (2500); }) }),
          "fresh:BB" },
        { "fetched again at the day's end", statement ("IZP-A", 100000, { p, q, with (q, [] (auto& i) { i.ref = "SI0032"; }) }), "known+facts:RRB" },
        { "the next page: its own balances", statement ("IZP-A", 114500, { p }), "fresh:B" },
        { "a value day corrected", statement ("IZP-A", 100000, { with (p, [] (auto& i) { i.valueDay = "2026-12-03"; }), q }), "known:LR" },
        { "names in capitals and diacritics, a text cut", statement ("IZP-A", 100000, { with (p, [] (auto& i) { i.trIme = "KUPEC  P"; i.opis = "Racun"; }), q }),
          "known:RR" },
        { "a party without an account in capitals", statement ("IZP-A", 100000, { p, with (q, [] (auto& i) { i.counterparty = {}; i.trIme = "KUPEC Q"; }) }),
          "known:RL" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A party without an account is stored without one too.
        auto kept = stored;
        if (String (c.what).contains ("without an account"))
            kept.items[1].counterparty = {};
        std::set<int> taken;
        EXPECT_EQ (describe (booked::decide (c.read, knownWith (kept), taken)), c.decided);
    }
    // The electronic number names the statement under another label; renumbered, it is the person's.
    std::set<int> taken;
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
        std::set<int> taken;
        EXPECT_EQ (describe (booked::decide (c.read, known, taken)), c.decided);
    }
    std::set<int> taken;
    EXPECT_EQ (describe (booked::decide (statement ("IZP-2", 107000, { named, named }, 107000), knownNamed, taken)), "fresh:RL");
    EXPECT_EQ (describe (booked::decide (statement ("IZP-3", 107000, { named }, 107000), knownNamed, taken)), "fresh:L")
        << "the booked entry was taken for the first statement's";
}
