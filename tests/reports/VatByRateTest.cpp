// VAT by rate over stored invoices: every invoice totalled by its own method exactly as the item
// list totals it, then summed per rate; the fiscal message's texts per VAT kind; the closing's
// conditions for one group of payment methods, one premise and one register over a half-open period.
#include "invoices/RacunTotals.h"
#include "reports/RacunDDV.h"
#include "../invoices/InvoiceFixture.h"

#include <gtest/gtest.h>

#include <random>

using vindoro::Amount;
using vindoro::ClosingVatConditions;
using vindoro::Percent;
using vindoro::Quantity;
using vindoro::RacunTotals;
using vindoro::VatByRate;

namespace
{
// One row of the VAT by rate as texts, so that the expected values can be written as they appear.
// An empty `stopnja` stands for lines without a rate. The defaulted comparison is what lets whole
// vectors of rows be compared in one check.
struct RateRow
{
    juce::String stopnja, osnova, znesek;
    bool operator== (const RateRow&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints the rows of a failed comparison
// with it. Without it the output would be raw bytes.
std::ostream& operator<< (std::ostream& os, const RateRow& r)
{
    return os << "(" << r.stopnja << ", " << r.osnova << ", " << r.znesek << ")";
}

class VatByRateTest : public invtest::InvoiceFixture
{
protected:
    /** A document with lines "kolicina:cena:ddv" (ddv 0: no rate). */
    void invoice (int id, int metoda, const juce::StringArray& lines, const juce::String& extra = {},
                  const juce::String& extraValues = {}, double popust = 0)
    {
        // `extra` and `extraValues` are spliced in as they are, so each must begin with a comma
        // and both must name the same number of columns.
        exec ("INSERT INTO racun(id,tip,status,metoda,popust,datum" + extra + ") VALUES (" + juce::String (id)
              + ",0,30," + juce::String (metoda) + "," + juce::String (popust) + ",'2024-03-10 10:00:00'"
              + extraValues + ")");
        for (const auto& l : lines)
        {
            // A fourth part, when present, is the line's discount in percent. Without it the
            // discount is 0. The rate "0" is stored as NULL, which is not the same as a rate of 0
            // %.
            auto parts = juce::StringArray::fromTokens (l, ":", {});
            const auto ddv = parts[2] == "0" ? juce::String ("NULL") : parts[2];
            exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (" + juce::String (id) + ",1,"
                  + parts[0] + "," + parts[1] + "," + (parts.size() > 3 ? parts[3] : juce::String ("0")) + "," + ddv + ")");
        }
    }

    // `where` is a complete clause including the word WHERE, and refers to the items by the alias
    // p. A failed fetch gives an empty vector, which then differs from the rows the caller
    // expects.
    std::vector<RateRow> rows (const juce::String& where)
    {
        SqlitetoXml q;
        std::vector<RateRow> out;
        auto tree = VatByRate::fetch (q, where);
        if (tree == nullptr)
            return out;
        for (auto* item : tree->getChildByName ("DATA")->getChildIterator())
        {
            // The rate is looked at as text first, so that a group without a rate stays empty and
            // is not mixed up with a real rate of 0 %.
            const auto rate = item->getStringAttribute ("Stopnja");
            out.push_back ({ rate.isEmpty() ? juce::String() : Percent::fromColumn (*item, "Stopnja").toSql(),
                             Amount::fromColumn (*item, "Osnova").toSql(), Amount::fromColumn (*item, "Znesek").toSql() });
        }
        return out;
    }
};

// The invoice list's fixture: two lines of 0.25 at 22 %, one of 0.30 at 9.5 %.
const juce::StringArray kFixtureLines { "1:0.25:7", "1:0.25:7", "1:0.30:3" };

// Methods 1 and 2 agree on these lines, since 0.50 at 22 % is exactly 0.11. The case that
// separates the two is DocumentVatIsRoundedOnceUnderMethodOne.
TEST_F (VatByRateTest, RowsPerRateFollowTheInvoicesMethod)
{
    struct Case { int metoda; std::vector<RateRow> expected; };
    const Case cases[] = {
        { 2, { { "22.00", "0.50", "0.11" }, { "9.50", "0.30", "0.03" } } },
        { 1, { { "22.00", "0.50", "0.11" }, { "9.50", "0.30", "0.03" } } },
        // 0.055 rounded per line twice
        { 0, { { "22.00", "0.50", "0.12" }, { "9.50", "0.30", "0.03" } } },
    };
    int id = 100;
    for (const auto& c : cases)
    {
        // Each method gets an invoice of its own with the same lines, and the next line reads back
        // that id alone.
        invoice (++id, c.metoda, kFixtureLines);
        EXPECT_EQ (rows ("WHERE p.racun=" + juce::String (id)), c.expected) << "method " << c.metoda;
    }
}

TEST_F (VatByRateTest, FiscalTextsPerKind)
{
    invoice (200, 2, kFixtureLines);
    SqlitetoXml q;
    RacunDDV ddv (&q, "WHERE p.racun=200");
    // The argument is the VAT kind, not the rate id: kind 1 finds the line stored with rate id 7,
    // and kind 2 the one with rate id 3.
    const auto general = ddv.getDDVVrstica (1);
    EXPECT_EQ (general.Stopnja, "22.00");
    EXPECT_EQ (general.Osnova, "0.50");
    EXPECT_EQ (general.Znesek, "0.11");
    EXPECT_EQ (ddv.getDDVVrstica (2).Znesek, "0.03");

    // Three ways to have nothing to report: a kind the invoice does not have, no database reader
    // at all, and a query that fails. Each must give the literal text "NULL" in all three fields,
    // not an empty text or "0.00".
    for (const auto& unused : { ddv.getDDVVrstica (3), RacunDDV (nullptr, "WHERE p.racun=200").getDDVVrstica (1),
                                RacunDDV (&q, "WHERE no such column").getDDVVrstica (1) })
    {
        EXPECT_EQ (unused.Stopnja, "NULL");
        EXPECT_EQ (unused.Osnova, "NULL");
        EXPECT_EQ (unused.Znesek, "NULL");
    }
}

TEST_F (VatByRateTest, TwoRatesOfOneKindGiveTheHigherRow)
{
    // A second rate of kind 2 beside the 9.5 % one. Its line is stored first below, so the
    // expected row cannot come from simply taking the first line.
    exec ("INSERT INTO ddv(id,stopnja,opis,tip,active) VALUES (40,5.0,'Nizka',2,1)");
    invoice (300, 2, { "1:10:40", "1:10:3" });
    SqlitetoXml q;
    const auto reduced = RacunDDV (&q, "WHERE p.racun=300").getDDVVrstica (2);
    // Just the 9.5 % row is returned: the 10.00 taxed at 5 % is neither added to the base nor its
    // 0.50 to the VAT.
    EXPECT_EQ (reduced.Stopnja, "9.50");
    EXPECT_EQ (reduced.Osnova, "10.00");
    EXPECT_EQ (reduced.Znesek, "0.95");
}

TEST_F (VatByRateTest, LinesWithoutRateFormOneGroupAndCorrectionsKeepTheMinus)
{
    // The two lines without a rate become one row, 1 x 2 + 2 x 1.5 = 5.00 with no VAT, and that
    // row comes last although its lines were stored first.
    invoice (400, 2, { "1:2:0", "2:1.5:0", "1:0.25:7" });
    EXPECT_EQ (rows ("WHERE p.racun=400"),
               (std::vector<RateRow> { { "22.00", "0.25", "0.06" }, { "", "5.00", "0.00" } }));

    invoice (401, 2, { "-1:0.25:7", "-1:0.25:7" });
    SqlitetoXml q;
    const auto corrective = RacunDDV (&q, "WHERE p.racun=401").getDDVVrstica (1);
    EXPECT_EQ (corrective.Osnova, "-0.50");
    EXPECT_EQ (corrective.Znesek, "-0.11");
}

TEST_F (VatByRateTest, DocumentVatIsRoundedOnceUnderMethodOne)
{
    // Per rate over rounded bases would give 0.39 * 22 % = 0.0858, so 0.09; the document's exact
    // VAT is 0.375 * 22 % = 0.0825.
    invoice (500, 1, { "1:0.125:7", "1:0.125:7", "1:0.125:7" });
    // The base is still the sum of the rounded line nets, 3 x 0.13 = 0.39, although the VAT comes
    // from the exact 0.375.
    EXPECT_EQ (rows ("WHERE p.racun=500"), (std::vector<RateRow> { { "22.00", "0.39", "0.08" } }));
}

// Each random invoice is built twice from the same values, as stored rows and as lines for
// RacunTotals. The rows read back must match the calculation rate by rate.
TEST_F (VatByRateTest, EveryInvoiceEqualsItsItemListTotals)
{
    // A fixed seed gives the same invoices on each run, so a failure can be repeated.
    std::mt19937 random (66);
    // The three arrays are read with the same index: rate id, its percentage and its VAT kind. The
    // last entry is a line without a rate. A new rate has to be added to all three, and the range
    // of `r` below widened.
    const int rates[] = { 7, 3, 4, 12, 0 };
    const double stopnje[] = { 22, 9.5, 8, 0, 0 };
    const int tipi[] = { 1, 2, 3, 7, 0 };
    for (int id = 1000; id < 1060; ++id)
    {
        const int metoda = (int) (random() % 3);
        const int popust = (int) (random() % 4) * 5;
        std::vector<RacunTotals::Line> lines;
        juce::StringArray stored;
        const int n = 1 + (int) (random() % 6);
        for (int i = 0; i < n; ++i)
        {
            const int k = (int) (random() % 5) + 1;
            // Prices run from -2.0000 to 17.9999, so an invoice can mix positive and negative
            // lines.
            const auto cenaCount = (std::int64_t) (random() % 200000) - 20000; // four decimals
            const int rabat = (int) (random() % 3) * 10;
            const int r = (int) (random() % 5);
            const auto cena = Quantity::fromCount (cenaCount);
            stored.add (juce::String (k) + ":" + cena.toSql() + ":" + juce::String (rates[r]) + ":" + juce::String (rabat));
            RacunTotals::Line line;
            line.kolicina = Quantity::fromUnits (k);
            line.cena = cena;
            line.rabat = Percent::fromUnits (rabat);
            line.stopnja = *Percent::fromStoredDouble (stopnje[r]);
            line.ddvId = rates[r];
            line.ddvTip = tipi[r];
            lines.push_back (line);
        }
        invoice (id, metoda, stored, {}, {}, popust);
        const auto totals = RacunTotals::compute (lines, Percent::fromUnits (popust), metoda);
        std::vector<RateRow> expected;
        for (const auto& rate : totals.rates)
            expected.push_back ({ rate.ddvId == 0 ? juce::String() : rate.stopnja.toSql(), rate.osnova.toSql(), rate.ddv.toSql() });
        // The query puts the rows without a rate last.
        std::stable_partition (expected.begin(), expected.end(), [] (const RateRow& r) { return r.stopnja.isNotEmpty(); });
        const auto got = rows ("WHERE p.racun=" + juce::String (id));
        // Has to stop the test here, because the loop below indexes `expected` by the size of
        // `got`.
        ASSERT_EQ (got.size(), expected.size()) << "invoice " << id;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ (got[i], expected[i]) << "invoice " << id << " method " << metoda;
    }
}

// ---- The cash-register closing's VAT tab

class ClosingVatTest : public VatByRateTest
{
protected:
    // Each invoice is written for register 2 and premise 3 and without a discount. The rate id
    // goes into the SQL as it stands, so unlike in invoice() a "0" would not become NULL.
    void closingInvoice (int id, int metoda, int nacin, const juce::String& datum, const juce::StringArray& lines)
    {
        exec ("INSERT INTO racun(id,tip,status,metoda,popust,datum,nacinplacila,blagajna,fubprem) VALUES ("
              + juce::String (id) + ",0,30," + juce::String (metoda) + ",0,'" + datum + "'," + juce::String (nacin) + ",2,3)");
        for (const auto& l : lines)
        {
            auto parts = juce::StringArray::fromTokens (l, ":", {});
            exec ("INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (" + juce::String (id) + ",1,"
                  + parts[0] + "," + parts[1] + ",0," + parts[2] + ")");
        }
    }

    static juce::String where (int group)
    {
        // The premise comes before the register in the constructor: 3 ends up in fubprem and 2 in
        // blagajna, matching what closingInvoice writes. Swapped, the conditions would find none
        // of its invoices.
        ClosingVatConditions c (group, 3, 2);
        c.setStartDate ("2024-03-01 00:00:00");
        c.setEndDate ("2024-04-01 00:00:00");
        return " WHERE " + c.getPogoj();
    }
};

TEST_F (ClosingVatTest, ConditionsOfAGroupPremiseAndRegister)
{
    EXPECT_EQ (where (1), " WHERE r.datum>='2024-03-01 00:00:00' AND r.datum<'2024-04-01 00:00:00' AND r.status>=30"
                          " AND r.tip IN (0,2) AND r.nacinplacila IN (2,3,1) AND r.blagajna=2 AND r.fubprem=3");
    EXPECT_TRUE (where (2).contains ("r.nacinplacila IN (5,6,7)"));
    // Zero for the group, premise and register leaves those conditions out, and so do dates that
    // are not set. The status and the document kinds remain in any case.
    ClosingVatConditions none (0, 0, 0);
    EXPECT_EQ (none.getPogoj(), "r.status>=30 AND r.tip IN (0,2)");
}

TEST_F (ClosingVatTest, EachInvoiceByItsOwnMethodAndTheHalfOpenPeriod)
{
    // 0.11 under method 1 and 0.12 under method 0: one method for both would give 0.22 or 0.24.
    closingInvoice (1, 1, 2, "2024-03-05 09:00:00", { "1:0.25:7", "1:0.25:7" });
    closingInvoice (2, 0, 3, "2024-03-06 09:00:00", { "1:0.25:7", "1:0.25:7" });
    // Exactly at the start counts; exactly at the end belongs to the next period.
    closingInvoice (3, 2, 1, "2024-03-01 00:00:00", { "1:10:3" });
    // Dated exactly at the end: its 100.00 would turn the 9.5 % base into 110.00 if the end were
    // included.
    closingInvoice (4, 2, 1, "2024-04-01 00:00:00", { "1:100:3" });
    // A transfer (4) is in neither group; a card payment in group 2's list is not.
    closingInvoice (5, 2, 4, "2024-03-07 09:00:00", { "1:1000:7" });
    closingInvoice (6, 2, 5, "2024-03-07 09:00:00", { "1:50:7" });

    // At 22 % four lines of 0.25 make 1.00, and the VAT is 0.11 + 0.12 = 0.23, each invoice by its
    // own method. At 9.5 % just invoice 3 counts, with 0.95 on 10.00.
    EXPECT_EQ (rows (where (1)),
               (std::vector<RateRow> { { "22.00", "1.00", "0.23" }, { "9.50", "10.00", "0.95" } }));
    // The card payment alone, 50.00 at 22 %.
    EXPECT_EQ (rows (where (2)), (std::vector<RateRow> { { "22.00", "50.00", "11.00" } }));
}
} // namespace
