// The output and input VAT books and the VAT return over documents written into a fresh database:
// which documents enter, which field each amount lands in by the kind of party, item and VAT, and
// that every VAT figure is the document's own per-rate VAT, split over the columns of its kinds.
#include "VatBooksFixture.h"

#include "invoices/RacunTotals.h"

#include <gtest/gtest.h>

using namespace vbtest;

namespace
{
// Adds nothing to the fixture. It only gives the cases below a suite name of their own, while the
// parties, the journal row 900 and the readers of the books come from VatBooksFixture.
class VatBooksTest : public VatBooksFixture
{
};

// One document to write and the fields its row must then show. `expected` names just the fields
// under test and pick drops the others from the comparison, so a field that is not listed is not
// checked. An empty text and "0.00" are different expectations: the first is a field left blank
// for that kind of party, the second a field that applies but has no amount. `metoda` comes last
// so that a case can omit it and get method 2.
struct Case
{
    const char* what;
    int tip, party;
    std::vector<Item> items;
    Row expected;
    int metoda = 2;
};

// A case does not hold its document's id: the first is looked up under firstId, the second under
// firstId + 1 and so on. The caller must therefore have written the documents in the same order
// from the same first id.
void expectRows (const std::map<int, Row>& got, const std::vector<Case>& cases, int firstId)
{
    int id = firstId;
    for (const auto& c : cases)
    {
        const auto row = got.find (id++);
        // The assertion leaves just this helper, so the remaining cases are skipped but the
        // calling test goes on.
        ASSERT_NE (row, got.end()) << c.what;
        // Both sides are turned into "name=value" texts, so a failure shows all the listed fields
        // together, and a misspelt column appears as "<no column>" instead of passing as an empty
        // one.
        EXPECT_EQ (pick (row->second, c.expected), pick (c.expected)) << c.what;
    }
}

TEST_F (VatBooksTest, OutputBookColumnsByPartyAndKind)
{
    // The last three cases hold the same lines and differ in the method. Per line, 0.25 at 22 % is
    // 0.055, rounded to 0.06 twice, so p14 is 0.12. Per document or per rate, 0.50 at 22 % gives
    // 0.11. The corrective invoice keeps its minus in each column: -100 and -2 x 5 make p7
    // -110.00, and -10 at 9.5 % makes p15 -0.95.
    const std::vector<Case> cases {
        { "home customer, goods at 22 % and a service at 9.5 %", 0, kHomePayer,
          { { 2, 1, 100, 7 }, { 5, 1, 50, 3 } },
          { { "p7", "150.00" }, { "p8", "0.00" }, { "p10", "" }, { "p14", "22.00" }, { "p15", "4.75" }, { "p6", "SI12345678" } } },
        { "VAT payer in another EU country", 0, kEuPayer, { { 2, 2, 50, 6 } },
          { { "p7", "" }, { "p8", "" }, { "p10", "100.00" }, { "p14", "" }, { "p15", "" } } },
        { "home non-payer with a supply the customer is taxed on", 0, kHomePrivate, { { 7, 1, 40, 5 } },
          { { "p7", "0.00" }, { "p8", "40.00" }, { "p10", "" }, { "p14", "0.00" } } },
        { "a line of kind 1 counts in no column", 0, kHomePayer, { { 1, 1, 30, 7 }, { 2, 1, 10, 7 } },
          { { "p7", "10.00" }, { "p14", "2.20" }, { "p15", "0.00" } } },
        { "corrective invoice", 2, kHomePayer, { { 2, -1, 100, 7 }, { 4, -2, 5, 3 } },
          { { "p7", "-110.00" }, { "p14", "-22.00" }, { "p15", "-0.95" } } },
        { "customer outside the EU", 0, kOutsideEu, { { 2, 1, 100, 5 } },
          { { "p7", "100.00" }, { "p8", "" }, { "p10", "" }, { "p14", "0.00" } } },
        { "fixture by line", 0, kHomePayer, { { 2, 1, 0.25, 7 }, { 2, 1, 0.25, 7 }, { 2, 1, 0.30, 3 } },
          { { "p7", "0.80" }, { "p14", "0.12" }, { "p15", "0.03" } }, 0 },
        { "fixture by document", 0, kHomePayer, { { 2, 1, 0.25, 7 }, { 2, 1, 0.25, 7 }, { 2, 1, 0.30, 3 } },
          { { "p7", "0.80" }, { "p14", "0.11" }, { "p15", "0.03" } }, 1 },
        { "fixture by rate", 0, kHomePayer, { { 2, 1, 0.25, 7 }, { 2, 1, 0.25, 7 }, { 2, 1, 0.30, 3 } },
          { { "p7", "0.80" }, { "p14", "0.11" }, { "p15", "0.03" } }, 2 },
    };
    // Must start at the id given to expectRows below.
    int id = 10;
    for (const auto& c : cases)
        document (id++, c.tip, c.party, c.items, c.metoda);
    // Left out: cancelled, no date of supply, a quotation, a received invoice, another month.
    document (40, 0, kHomePayer, { { 2, 1, 10, 7 } }, 2, 26);
    // The empty day makes document() store NULL as the date of supply.
    document (41, 0, kHomePayer, { { 2, 1, 10, 7 } }, 2, 30, {});
    document (42, 1, kHomePayer, { { 2, 1, 10, 7 } });
    document (43, 10, kHomePayer, { { 101, 1, 10, 7 } });
    // Its supply is at 10:00 on 1 April, past the period's end at 2024-04-01 00:00:00.
    document (44, 0, kHomePayer, { { 2, 1, 10, 7 } }, 2, 30, "2024-04-01");

    const auto got = outputBook();
    expectRows (got, cases, 10);
    // expectRows looks up just the ids it expects, so a surplus row would pass it unnoticed. The
    // count catches that.
    EXPECT_EQ (got.size(), cases.size());
    for (int out : { 40, 41, 42, 43, 44 })
        EXPECT_EQ (got.count (out), 0u) << out;

    // The two dates have different sources: p2 matches the dt of journal row 900 (2 March, not its
    // datum of 1 March), and p4 the document's own datum of 9 March, not the supply on the 10th.
    // p5 is built from the short name and the place.
    const auto& first = got.at (10);
    EXPECT_EQ (first.at ("p1"), "0303");
    EXPECT_EQ (first.at ("p2"), "02032024");
    EXPECT_EQ (first.at ("p3"), "R-10");
    EXPECT_EQ (first.at ("p4"), "09032024");
    EXPECT_EQ (first.at ("p5"), "Dom Maribor");
}

// Party 505 has NULL as its place, and in SQL joining a text with NULL gives NULL, which would
// lose the name too. The expected text keeps the separating space after the name.
TEST_F (VatBooksTest, APartyWithoutPlaceKeepsItsName)
{
    document (1, 0, kNoPlace, { { 2, 1, 10, 7 } });
    document (2, 10, kNoPlace, { { 101, 1, 10, 7 } });
    EXPECT_EQ (outputBook().at (1).at ("p5"), "Banka ");
    EXPECT_EQ (inputBook().at (2).at ("p6"), "Banka ");
}

TEST_F (VatBooksTest, InputBookColumnsByPartyAndKind)
{
    // One amount can stand in several fields: the real estate's 200.00 is in p8 and again in p12,
    // the equipment's -100.00 in p8 and p13. Kinds 105 and 117 do the opposite and leave p8 at
    // zero, while their VAT of 2.20 and 0.95 adds up to 3.15 in p17. Goods and services from an EU
    // payer have separate bases but share p18, 22.00 + 11.00 = 33.00.
    const std::vector<Case> cases {
        { "home payer's costs at 22 %", 10, kHomePayer, { { 101, 1, 100, 7 } },
          { { "p8", "100.00" }, { "p10", "" }, { "p12", "0.00" }, { "p18", "22.00" }, { "p19", "0.00" } } },
        { "real estate", 10, kHomePayer, { { 115, 1, 200, 7 } },
          { { "p8", "200.00" }, { "p12", "200.00" }, { "p18", "44.00" } } },
        { "entertainment and kind 105: only their VAT, in p17", 10, kHomePayer, { { 105, 1, 10, 7 }, { 117, 1, 10, 3 } },
          { { "p8", "0.00" }, { "p13", "0.00" }, { "p14", "0.00" }, { "p17", "3.15" }, { "p18", "0.00" }, { "p19", "0.00" } } },
        { "home non-payer at a rate not liable for VAT", 10, kHomePrivate, { { 101, 1, 12.3, 11 } },
          { { "p8", "" }, { "p20a", "12.30" }, { "p18", "0.00" } } },
        { "EU payer: goods in p10, services in p11", 10, kEuPayer, { { 101, 1, 100, 7 }, { 102, 1, 50, 7 } },
          { { "p8", "" }, { "p10", "100.00" }, { "p11", "50.00" }, { "p18", "33.00" }, { "p20a", "" } } },
        { "equipment and exempt goods", 12, kHomePayer, { { 107, -1, 100, 7 }, { 113, -1, 20, 12 } },
          { { "p8", "-100.00" }, { "p13", "-100.00" }, { "p14", "-20.00" }, { "p16", "-20.00" }, { "p18", "-22.00" } } },
        { "no listed kind: listed all the same", 10, kHomePayer, { { 108, 1, 5, 7 } },
          { { "p8", "0.00" }, { "p17", "0.00" }, { "p18", "0.00" }, { "p20", "0.00" } }, 1 },
        { "flat-rate compensation", 10, kHomePrivate, { { 101, 1, 100, 4 } }, { { "p20", "8.00" }, { "p20a", "0.00" } } },
    };
    int id = 10;
    for (const auto& c : cases)
        document (id++, c.tip, c.party, c.items, c.metoda);
    // Left out: a received invoice at status 20, and an issued one.
    document (40, 10, kHomePayer, { { 101, 1, 10, 7 } }, 2, 20);
    document (41, 0, kHomePayer, { { 2, 1, 10, 7 } });

    const auto got = inputBook();
    expectRows (got, cases, 10);
    EXPECT_EQ (got.size(), cases.size());
    // p3 is the date of receipt, which document() fills from its `day` for received kinds, and p5
    // is the date on the document.
    EXPECT_EQ (got.at (10).at ("p1"), "0303");
    EXPECT_EQ (got.at (10).at ("p3"), "10032024");
    EXPECT_EQ (got.at (10).at ("p5"), "09032024");
}

TEST_F (VatBooksTest, ReturnFieldsByPartyAndKind)
{
    // Services from an EU payer show the same 22.00 twice, in p23a and in p41. Kind 118 does so in
    // p25 and p41 when a home payer sent it. Without a party the fields that depend on one stay
    // empty, and the 2.20 of kind 118 is missing from p41 as well, which holds just the 22.00 of
    // kind 101.
    const std::vector<Case> cases {
        { "received from an EU payer: services", 10, kEuPayer, { { 102, 1, 100, 7 } },
          { { "p23", "0.00" }, { "p23a", "22.00" }, { "p32a", "100.00" }, { "p41", "22.00" }, { "p31", "" }, { "p26", "" } } },
        { "issued outside the EU", 0, kOutsideEu, { { 2, 1, 100, 7 }, { 3, 1, 50, 3 }, { 2, 1, 40, 5 } },
          { { "p11", "190.00" }, { "p21", "22.00" }, { "p22", "4.75" }, { "p12", "" }, { "p41", "" } } },
        { "issued to an EU payer", 0, kEuPayer, { { 2, 1, 100, 6 } },
          { { "p11", "" }, { "p11a", "" }, { "p12", "100.00" }, { "p21", "" }, { "p22", "" } } },
        { "received without a party", 10, 0, { { 101, 1, 100, 7 }, { 118, 1, 10, 7 }, { 106, 1, 5, 12 }, { 104, 1, 20, 3 } },
          { { "p23", "" }, { "p25", "" }, { "p26", "" }, { "p31", "" }, { "p31a", "" }, { "p33", "5.00" }, { "p34", "0.00" },
            { "p35", "20.00" }, { "p41", "22.00" }, { "p42", "1.90" }, { "p43", "0.00" } } },
        { "received from a home payer, taxed on the buyer", 10, kHomePayer, { { 118, 1, 100, 7 }, { 101, 1, 10, 4 } },
          { { "p25", "22.00" }, { "p31", "10.00" }, { "p31a", "100.00" }, { "p41", "22.00" }, { "p43", "0.80" } } },
        { "received from outside the EU", 10, kOutsideEu, { { 101, 1, 100, 7 }, { 102, 1, 100, 3 } },
          { { "p26", "31.50" }, { "p41", "22.00" }, { "p42", "9.50" }, { "p23", "" } } },
        { "issued at home", 0, kHomePrivate, { { 2, 1, 10, 7 }, { 7, 1, 10, 5 } },
          { { "p11", "10.00" }, { "p11a", "10.00" }, { "p21", "2.20" } } },
    };
    int id = 10;
    for (const auto& c : cases)
        document (id++, c.tip, c.party, c.items, c.metoda);
    // Left out: a received invoice at status 20, then documents of kinds 1 and 6.
    document (40, 10, kHomePayer, { { 101, 1, 10, 7 } }, 2, 20);
    document (41, 1, kHomePayer, { { 2, 1, 10, 7 } });
    document (42, 6, kHomePayer, { { 2, 1, 10, 7 } });

    // The return is fetched in order of its VAT date, but the rows are keyed by document id, so
    // the sorting has no effect on the checks.
    const auto got = vatReturn();
    expectRows (got, cases, 10);
    EXPECT_EQ (got.size(), cases.size());
}

// The document's VAT at one rate is split over the columns of its item kinds so that they add up
// to the rate's line: per document the whole VAT is rounded once and split over the rates.
TEST_F (VatBooksTest, ARatesVatSplitOverColumnsAddsUpToItsLine)
{
    // Three 0.125 lines at 22 % in the columns of three kinds: unrounded 0.0825 on the document
    // (0.08), 0.09 by rate on the rounded bases of 0.13, 0.09 by line.
    document (1, 10, kHomePayer, { { 101, 1, 0.125, 7 }, { 102, 1, 0.125, 7 }, { 105, 1, 0.125, 7 } }, 1);
    document (2, 10, kHomePayer, { { 101, 1, 0.125, 7 }, { 102, 1, 0.125, 7 }, { 105, 1, 0.125, 7 } }, 2);
    document (3, 10, kHomePayer, { { 101, 1, 0.125, 7 }, { 102, 1, 0.125, 7 }, { 105, 1, 0.125, 7 } }, 0);
    const auto got = inputBook();
    struct Expected { int id; const char* p17; const char* p18; const char* total; };
    // Kinds 101 and 102 share p18 and kind 105 goes to p17. Each line's VAT is 0.0275, so three
    // parts rounded on their own would make 0.09. Under method 1 the document has just 0.08, and
    // the missing cent is taken from p18, giving 0.05 instead of 0.06.
    for (const auto& e : { Expected { 1, "0.03", "0.05", "0.08" }, Expected { 2, "0.03", "0.06", "0.09" },
                           Expected { 3, "0.03", "0.06", "0.09" } })
    {
        const auto& row = got.at (e.id);
        EXPECT_EQ (row.at ("p17"), e.p17) << e.id;
        EXPECT_EQ (row.at ("p18"), e.p18) << e.id;
        const auto sum = *vindoro::Amount::fromColumn (row.at ("p17")) + *vindoro::Amount::fromColumn (row.at ("p18"));
        EXPECT_EQ (sum.toSql(), e.total) << e.id;
    }
}

// Calls the calculation directly, without a database. `part` marks the column a line belongs to,
// and within a rate the parts must add up to both its base and its VAT.
TEST (RacunTotalsParts, PartsOfARateAddUpToItUnderEveryMethod)
{
    using vindoro::Percent;
    using vindoro::Quantity;
    // All the lines share one rate id and percentage, so compute has to return a single rate, with
    // the parts inside it.
    auto line = [] (double k, double c, int part)
    {
        vindoro::RacunTotals::Line l;
        l.kolicina = *Quantity::fromStoredDouble (k);
        l.cena = *Quantity::fromStoredDouble (c);
        l.stopnja = *Percent::fromStoredDouble (22);
        l.ddvId = 7;
        l.ddvTip = 1;
        l.part = part;
        return l;
    };
    for (int metoda : { 0, 1, 2 })
    {
        // The lines nearly cancel out: 3 x 0.125 - 0.335 = 0.04 before the 3 % discount. With so
        // small a total, a cent lost or gained in the split would be as large as the result
        // itself.
        const auto t = vindoro::RacunTotals::compute ({ line (1, 0.125, 1), line (1, 0.125, 2), line (1, 0.125, 2),
                                                        line (-1, 0.335, 3) },
                                                      *Percent::fromStoredDouble (3), metoda);
        ASSERT_EQ (t.rates.size(), 1u);
        vindoro::Amount sum, base;
        for (const auto& p : t.rates[0].parts)
        {
            sum += p.ddv;
            base += p.osnova;
        }
        EXPECT_EQ (sum, t.rates[0].ddv) << metoda;
        EXPECT_EQ (base, t.rates[0].osnova) << metoda;
        // The returned line keeps its own sign.
        ASSERT_EQ (t.rates[0].parts.front().part, 3);
        // Part 3 is the returned line alone, about -0.07 of VAT. It has to stay negative although
        // the rate's lines together come to a small positive amount.
        EXPECT_TRUE (t.rates[0].parts.front().ddv.isNegative()) << metoda;
    }
}
} // namespace
