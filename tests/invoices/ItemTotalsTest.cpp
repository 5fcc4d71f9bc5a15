// A document's amounts under the three calculation methods: each line's value, the four totals
// and the VAT per rate, exact to the cent where binary floating point would miss it, and the
// per-rate lines always adding up to the document's discounted total and VAT.
#include "invoices/RacunTotals.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using vindoro::Amount;
using vindoro::Percent;
using vindoro::Quantity;
using vindoro::RacunTotals;

namespace
{
RacunTotals::Line line (double k, double c, double r, double d, int ddvId = 1)
{
    RacunTotals::Line l;
    l.kolicina = *Quantity::fromStoredDouble (k);
    l.cena = *Quantity::fromStoredDouble (c);
    l.rabat = *Percent::fromStoredDouble (r);
    l.stopnja = *Percent::fromStoredDouble (d);
    l.ddvId = ddvId;
    l.ddvTip = 1;
    return l;
}

Amount money (double x)
{
    return *Amount::fromStoredDouble (x);
}

struct Case
{
    const char* name;
    std::vector<RacunTotals::Line> lines;
    double popust;
    std::vector<double> vrednost;
    double vsota, vsotaPopust;
    double ddv[3];
    double ddvPopust[3];
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        { "three halves", { line (1, 0.125, 0, 22), line (1, 0.125, 0, 22), line (1, 0.125, 0, 22) }, 0,
          { 0.13, 0.13, 0.13 }, 0.39, 0.39, { 0.09, 0.08, 0.09 }, { 0.09, 0.08, 0.09 } },
        { "three halves, 10 % off", { line (1, 0.125, 0, 22), line (1, 0.125, 0, 22), line (1, 0.125, 0, 22) }, 10,
          { 0.13, 0.13, 0.13 }, 0.39, 0.33, { 0.09, 0.08, 0.09 }, { 0.06, 0.07, 0.07 } },
        { "two rates, 10 % off", { line (3, 19.99, 15, 22, 1), line (1, 4.99, 0, 9.5, 2) }, 10,
          { 50.97, 4.99 }, 55.96, 50.37, { 11.68, 11.69, 11.68 }, { 10.52, 10.52, 10.52 } },
        { "a corrective line", { line (-1, 0.125, 0, 22) }, 0,
          { -0.13 }, -0.13, -0.13, { -0.03, -0.03, -0.03 }, { -0.03, -0.03, -0.03 } },
        // 1.005 is stored as 1.00499999...; the double road rounds it to 1.00.
        { "a price a double holds below the half", { line (1, 1.005, 0, 0) }, 0,
          { 1.01 }, 1.01, 1.01, { 0, 0, 0 }, { 0, 0, 0 } },
        // SQL's ROUND(x+1e-12,2) would give -0.12 here.
        { "a negative half", { line (-1, 0.125, 0, 0) }, 0,
          { -0.13 }, -0.13, -0.13, { 0, 0, 0 }, { 0, 0, 0 } },
    };
    return all;
}
} // namespace

TEST (ItemTotals, EveryMethodGivesTheCentsOfTheTable)
{
    for (const auto& c : cases())
        for (int metoda = 0; metoda < 3; ++metoda)
        {
            const auto t = RacunTotals::compute (c.lines, *Percent::fromStoredDouble (c.popust), metoda);
            const auto where = std::string (c.name) + ", method " + std::to_string (metoda);
            ASSERT_TRUE (t.known) << where;
            ASSERT_EQ (t.vrednost.size(), c.vrednost.size()) << where;
            for (size_t i = 0; i < c.vrednost.size(); ++i)
                EXPECT_EQ (t.vrednost[i], money (c.vrednost[i])) << where << " line " << i;
            EXPECT_EQ (t.vsota, money (c.vsota)) << where;
            EXPECT_EQ (t.vsotaPopust, money (c.vsotaPopust)) << where;
            EXPECT_EQ (t.ddv, money (c.ddv[metoda])) << where;
            EXPECT_EQ (t.ddvPopust, money (c.ddvPopust[metoda])) << where;
        }
}

TEST (ItemTotals, ADeletedLineAddsNothingAndGetsNoValue)
{
    auto deleted = line (5, 10, 0, 22);
    deleted.deleted = true;
    for (int metoda = 0; metoda < 3; ++metoda)
    {
        const auto t = RacunTotals::compute ({ line (1, 2, 0, 22), deleted }, {}, metoda);
        EXPECT_EQ (t.vsota, money (2)) << metoda;
        EXPECT_EQ (t.ddv, money (0.44)) << metoda;
        EXPECT_FALSE (t.vrednost[1].has_value()) << metoda;
        ASSERT_EQ (t.rates.size(), 1u);
    }
}

TEST (ItemTotals, AnUnknownMethodLogsAndComputesNothing)
{
    vtest::LogCapture log;
    const auto t = RacunTotals::compute ({ line (1, 2, 0, 22) }, {}, 3);
    EXPECT_FALSE (t.known);
    EXPECT_TRUE (t.vrednost.empty());
    EXPECT_TRUE (log.contains ("ERROR: nepoznana metoda obracuna:3"));
}

TEST (ItemTotals, OneVatIdAtTwoRatesLogsOnceAndTaxesAtTheLaterRowsRate)
{
    vtest::LogCapture log;
    // Visited last row first, so 9.5 is the rate met first: (10 + 10) * 9.5 % = 1.90.
    const auto t = RacunTotals::compute ({ line (1, 10, 0, 22, 4), line (1, 10, 0, 9.5, 4) }, {}, 2);
    EXPECT_EQ (t.ddv, money (1.90));
    int logged = 0;
    for (const auto& l : log.lines())
        logged += l.contains ("ERROR: ddv is different of ddvid:4") ? 1 : 0;
    EXPECT_EQ (logged, 1);
    ASSERT_EQ (t.rates.size(), 1u);
    EXPECT_EQ (t.rates[0].stopnja, *Percent::fromStoredDouble (9.5));
    EXPECT_EQ (t.rates[0].osnova, money (20));
}

TEST (ItemTotals, PerRateLinesOfTheTwoRateDocument)
{
    const auto& twoRates = cases()[2];
    const auto t = RacunTotals::compute (twoRates.lines, *Percent::fromStoredDouble (10), 1);
    ASSERT_EQ (t.rates.size(), 2u);
    EXPECT_EQ (t.rates[0].stopnja, *Percent::fromStoredDouble (22));
    EXPECT_EQ (t.rates[0].ddvId, 1);
    EXPECT_EQ (t.rates[0].osnova, money (45.88));
    EXPECT_EQ (t.rates[0].ddv, money (10.09));
    EXPECT_EQ (t.rates[1].stopnja, *Percent::fromStoredDouble (9.5));
    EXPECT_EQ (t.rates[1].osnova, money (4.49));
    EXPECT_EQ (t.rates[1].ddv, money (0.43));
}

TEST (ItemTotals, PerRateLinesAlwaysAddUpToTheDiscountedTotals)
{
    std::mt19937 random (4602);
    const double rates[] = { 22, 9.5, 5, 0, 22, 9.5 };
    for (int round = 0; round < 400; ++round)
    {
        std::vector<RacunTotals::Line> lines;
        const int count = 1 + (int) (random() % 8);
        for (int i = 0; i < count; ++i)
        {
            const int id = 1 + (int) (random() % 4);
            auto l = line (0, 0, 0, rates[id]);
            l.kolicina = Quantity::fromCount (((int) (random() % 200001) - 50000));
            l.cena = Quantity::fromCount ((int) (random() % 2000000));
            l.rabat = Percent::fromCount ((int) (random() % 5001));
            l.ddvId = id;
            l.deleted = random() % 7 == 0;
            lines.push_back (l);
        }
        const auto popust = Percent::fromCount ((int) (random() % 3001));
        for (int metoda = 0; metoda < 3; ++metoda)
        {
            const auto t = RacunTotals::compute (lines, popust, metoda);
            Amount bases, vat;
            for (size_t i = 0; i < t.rates.size(); ++i)
            {
                bases += t.rates[i].osnova;
                vat += t.rates[i].ddv;
                if (i > 0)
                    EXPECT_GE (t.rates[i - 1].stopnja, t.rates[i].stopnja);
            }
            EXPECT_EQ (bases, t.vsotaPopust) << "round " << round << " method " << metoda;
            EXPECT_EQ (vat, t.ddvPopust) << "round " << round << " method " << metoda;

            // The totals alone, as a list computes them, are the same figures.
            const auto alone = RacunTotals::computeUnlogged (lines, popust, metoda, RacunTotals::Detail::totals);
            EXPECT_EQ (alone.vsota, t.vsota) << "round " << round << " method " << metoda;
            EXPECT_EQ (alone.ddv, t.ddv) << "round " << round << " method " << metoda;
            EXPECT_EQ (alone.vsotaPopust, t.vsotaPopust) << "round " << round << " method " << metoda;
            EXPECT_EQ (alone.ddvPopust, t.ddvPopust) << "round " << round << " method " << metoda;
            EXPECT_EQ (alone.vrednost, t.vrednost) << "round " << round << " method " << metoda;
            ASSERT_EQ (alone.rates.size(), t.rates.size()) << "round " << round << " method " << metoda;
            for (size_t i = 0; i < t.rates.size(); ++i)
            {
                EXPECT_EQ (alone.rates[i].ddvId, t.rates[i].ddvId) << "round " << round << " method " << metoda;
                EXPECT_EQ (alone.rates[i].osnova, t.rates[i].osnova) << "round " << round << " method " << metoda;
                EXPECT_EQ (alone.rates[i].ddv, t.rates[i].ddv) << "round " << round << " method " << metoda;
            }
        }
    }
}

// Rounded once over the document, the VAT is then the document's split over its rates: where the
// rates' own cents (base times rate, to the cent) already add up to it each rate keeps its own, and
// only a true difference is spread, a cent to the rate whose own rounding lost the most to it. A
// returned good of another rate keeps its sign.
TEST (ItemTotals, OnceOverTheDocumentEachRateKeepsItsOwnCentUnlessTheyMissTheDocuments)
{
    struct Case
    {
        const char* name;
        std::vector<RacunTotals::Line> lines;
        std::vector<double> vat; // per rate, highest rate first
        double total;
    };
    const Case cases[] = {
        // 218.0068 + 46.6849 + 31.8232 = 296.5149: the own cents 218.01, 46.68 and 31.82 add up.
        { "three kinds whose own cents add up", { line (1, 990.94, 0, 22, 7), line (1, 491.42, 0, 9.5, 3), line (1, 397.79, 0, 8, 4) },
          { 218.01, 46.68, 31.82 }, 296.51 },
        // 159.1568 + 0.95285 + 5.924: the small line's rate must not draw a cent from the others.
        { "a small line at a third rate", { line (1, 723.44, 0, 22, 7), line (1, 10.03, 0, 9.5, 3), line (1, 118.48, 0, 5, 2) },
          { 159.16, 0.95, 5.92 }, 166.03 },
        // 0.451 + 0.38 + 0.32 cents: each rounds to nothing, the document to a cent, the largest fraction's.
        { "a cent more than the rates' own", { line (1, 0.0205, 0, 22, 7), line (1, 0.04, 0, 9.5, 3), line (1, 0.04, 0, 8, 4) },
          { 0.01, 0, 0 }, 0.01 },
        // 0.605 + 0.55005 + 0.64 cents: each rounds up, the document to two cents; the rate whose
        // rounding gained the most gives one back.
        { "a cent less than the rates' own", { line (1, 0.0275, 0, 22, 7), line (1, 0.0579, 0, 9.5, 3), line (1, 0.08, 0, 8, 4) },
          { 0.01, 0, 0.01 }, 0.02 },
        // 218.0068 - 46.6849 = 171.3219: the own cents make 171.33, and the returned good, rounded
        // up the most, gives the cent.
        { "a returned good at another rate", { line (1, 990.94, 0, 22, 7), line (-1, 491.42, 0, 9.5, 3) }, { 218.01, -46.69 }, 171.32 },
    };
    for (const auto& c : cases)
    {
        const auto t = RacunTotals::compute (c.lines, {}, 1);
        EXPECT_EQ (t.ddvPopust, money (c.total)) << c.name;
        ASSERT_EQ (t.rates.size(), c.vat.size()) << c.name;
        for (size_t i = 0; i < c.vat.size(); ++i)
        {
            EXPECT_EQ (t.rates[i].ddv.toSql(), money (c.vat[i]).toSql()) << c.name << ", rate " << t.rates[i].stopnja.toSql();
            ASSERT_EQ (t.rates[i].parts.size(), 1u) << c.name;
            EXPECT_EQ (t.rates[i].parts[0].ddv, t.rates[i].ddv) << c.name;
        }
        // Each line is its rate's only one: its share is the rate's VAT.
        for (size_t i = 0; i < c.lines.size(); ++i)
        {
            const auto rate = std::find_if (t.rates.begin(), t.rates.end(), [&] (const auto& r) { return r.ddvId == c.lines[i].ddvId; });
            ASSERT_NE (rate, t.rates.end()) << c.name;
            EXPECT_EQ (t.lineShares[i]->ddv, rate->ddv) << c.name << ", line " << i;
        }
    }
}

// A stored price counts to its tenth decimal, read from the cell's text digit by digit: the
// digits SQLite writes for a REAL (an exponent included) decide, never a double's binary value.
TEST (ItemTotals, AStoredPriceCountsToItsTenthDecimal)
{
    struct Case
    {
        const char* stored;
        std::optional<std::int64_t> count; // in 10^-10
    };
    const Case cases[] = {
        { "0.8196721311", 8196721311 },
        { "0.81967213114754", 8196721311 },   // the eleventh digit below a half
        { "0.00000000005", 1 },                // a half at the eleventh decimal rounds away from zero
        { "-0.00000000005", -1 },
        { "12.5", 125000000000 },
        { "10", 100000000000 },
        { "8.196721311e-05", 819672 },
        { "1.5E+2", 1500000000000 },
        { "-3.335", -33350000000 },
        { "", std::nullopt },
        { "abc", std::nullopt },
        { "1.2.3", std::nullopt },
        { "99999999999", std::nullopt },       // beyond what the count holds
    };
    for (const auto& c : cases)
    {
        const auto price = vindoro::UnitPrice::fromColumn (juce::String (c.stored));
        ASSERT_EQ (price.has_value(), c.count.has_value()) << c.stored;
        if (price.has_value())
            EXPECT_EQ (price->count(), *c.count) << c.stored;
    }

    // 1000 x 0.8196721311 at 22 %: 819.67 and 180.33, where a four-decimal price gave 819.70.
    RacunTotals::Line l = line (1000, 0, 0, 22);
    l.cena = *vindoro::UnitPrice::fromColumn (juce::String ("0.8196721311"));
    for (int metoda : { 0, 1, 2 })
    {
        const auto t = RacunTotals::compute ({ l }, {}, metoda);
        EXPECT_EQ (t.vsotaPopust.toSql(), "819.67") << metoda;
        EXPECT_EQ (t.ddvPopust.toSql(), "180.33") << metoda;
    }
}
