// The sales and delivery reports' SQL over a real database: the amounts of one invoice, which
// invoices and items each report lists for a period and a pick, the order of the conditions,
// and the item rows' two columns called ddv.
#include "reports/InvoiceReportsFixture.h"

#include "core/Amount.h"
#include "db/SqlitetoXml.h"
#include "reports/SalesReportQueries.h"

using namespace invoicetest;
using salesreports::Report;

namespace
{
const juce::String kMarchStart = "2024-03-01 00:00:00", kAprilStart = "2024-04-01 00:00:00";

std::unique_ptr<juce::XmlElement> fetch (Report report, const juce::String& start, const juce::String& end, salesreports::Picks picks)
{
    SqlitetoXml query;
    auto tree = query.sqlFetch (salesreports::query (report) + " WHERE "
                                + salesreports::conditions (report, start, end, picks).joinIntoString (" AND ")
                                + salesreports::tail (report, {}));
    if (tree != nullptr)
        salesreports::fillAmounts (query, report, tree->getChildByName ("DATA"));
    return tree;
}

/** The labels of the listed rows, in the query's order. */
juce::StringArray labels (Report report, salesreports::Picks picks = {}, const juce::String& start = kMarchStart,
                          const juce::String& end = kAprilStart)
{
    auto tree = fetch (report, start, end, picks);
    juce::StringArray out;
    if (auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr)
        for (auto* row : data->getChildIterator())
            out.add (row->getStringAttribute ("oznaka"));
    return out;
}

using SalesReportQueries = SalesDatabase;
} // namespace

TEST_F (SalesReportQueries, AnInvoiceOfTwoItemsIsOneRowOfItsCustomerWithTheirSums)
{
    auto tree = fetch (Report::byCustomer, kMarchStart, kAprilStart, { kHome, -1, -1 });
    ASSERT_NE (tree, nullptr);
    auto* row = tree->getChildByName ("DATA")->getChildByAttribute ("oznaka", "1-601");
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (vindoro::Amount::fromColumn (*row, "znesek").toSql(), "30.00");
    EXPECT_EQ (vindoro::Amount::fromColumn (*row, "ddv").toSql(), "6.60");
    EXPECT_EQ (vindoro::Amount::fromColumn (*row, "skupaj").toSql(), "36.60");
    EXPECT_EQ (vindoro::Amount::fromColumn (*row, "placano").toSql(), "36.60");
    EXPECT_EQ (row->getStringAttribute ("leto"), " 2024 ");
    EXPECT_EQ (row->getStringAttribute ("kupec"), "Doma");

    // The supplier's invoice: its party and its date of receipt.
    auto received = fetch (Report::bySupplier, kMarchStart, kAprilStart, {});
    ASSERT_NE (received, nullptr);
    auto* bought = received->getChildByName ("DATA")->getChildByAttribute ("oznaka", "P-701");
    ASSERT_NE (bought, nullptr);
    EXPECT_EQ (bought->getStringAttribute ("kupec"), "Dobavitelj");
    EXPECT_EQ (bought->getStringAttribute ("datum"), "2024-03-10 09:00:00");
    EXPECT_EQ (vindoro::Amount::fromColumn (*bought, "skupaj").toSql(), "12.20");
}

TEST_F (SalesReportQueries, WhatEachReportListsForAPeriodAndAPick)
{
    struct Case
    {
        const char* what;
        Report report;
        salesreports::Picks picks;
        juce::StringArray expected;
    };
    const Case cases[] = {
        // issued or later, of the issued kinds, on the date of service up to the 31st's evening;
        // cancelled (26), locked (20), the quotation, the transfer note and April's stay out
        { "customers", Report::byCustomer, {}, { "1-601", "1-602", "1-603", "1-604" } },
        { "one customer", Report::byCustomer, { kHome, -1, -1 }, { "1-601", "1-603" } },
        { "party 1 is none", Report::byCustomer, { 1, -1, -1 }, { "1-601", "1-602", "1-603", "1-604" } },
        { "suppliers", Report::bySupplier, {}, { "P-701", "P-702" } },
        // item reports: bottled wine only, in date order; the glasses never
        { "items sold", Report::itemSales, {}, { "1-603", "1-604", "1-601", "1-601" } },
        { "items of a customer", Report::itemSales, { kOtherCustomer, -1, -1 }, { "1-604" } },
        { "an article", Report::itemSales, { -1, -1, kMerlot }, { "1-604", "1-601" } },
        // a batch and an article together: the batch alone counts
        { "batch over article", Report::itemSales, { -1, kRebulaBatch, kMerlot }, { "1-603", "1-601" } },
        { "items received", Report::itemDeliveries, {}, { "P-701", "P-702" } },
        { "a batch received", Report::itemDeliveries, { -1, kMerlotBatch, -1 }, { "P-702" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (labels (c.report, c.picks), c.expected) << c.what;

    // The glasses' invoice alone: a row of the customer report, nothing of the item report.
    EXPECT_EQ (labels (Report::byCustomer, {}, "2024-03-02 00:00:00", "2024-03-03 00:00:00"), juce::StringArray { "1-602" });
    EXPECT_TRUE (labels (Report::itemSales, {}, "2024-03-02 00:00:00", "2024-03-03 00:00:00").isEmpty());
}

TEST_F (SalesReportQueries, ConditionsInOrderAndThePeriodOnTheVatDate)
{
    const auto issued = salesreports::conditions (Report::itemSales, kMarchStart, kAprilStart, { 1, 1, kRebula });
    ASSERT_EQ (issued.size(), 6);
    EXPECT_EQ (issued[0], "r.status>=30");
    EXPECT_EQ (issued[1], "r.tip IN (0,2)");
    EXPECT_EQ (issued[2], "a.tip IN (2)");
    EXPECT_TRUE (issued[3].contains ("r.datumopravila WHEN") && issued[3].endsWith (">='2024-03-01 00:00:00'"));
    EXPECT_TRUE (issued[4].contains ("r.datumprejeto WHEN") && issued[4].endsWith ("<'2024-04-01 00:00:00'"));
    EXPECT_EQ (issued[5], "a.id=" + juce::String (kRebula));   // batch 1 and party 1 are no picks

    const auto received = salesreports::conditions (Report::bySupplier, {}, {}, { kSupplier, kRebulaBatch, kRebula });
    EXPECT_EQ (received, (juce::StringArray { "r.status>=30", "r.tip IN (10,12)", "r.kupecracun=308" }));
    EXPECT_EQ (salesreports::tail (Report::itemDeliveries, " LIMIT 0"), " ORDER BY datum LIMIT 0");
    EXPECT_EQ (salesreports::tail (Report::bySupplier, " LIMIT 0"), " GROUP BY r.id  LIMIT 0");
}

TEST_F (SalesReportQueries, AnItemRowKeepsTheArticlesVatRateUnderDdv)
{
    auto tree = fetch (Report::itemSales, kMarchStart, kAprilStart, { kHome, -1, kMerlot });
    ASSERT_NE (tree, nullptr);
    auto* row = tree->getChildByName ("DATA")->getFirstChildElement();
    ASSERT_NE (row, nullptr);
    // The item is charged 22 %; the row's ddv is the article's own rate id (9.5 %), the later column.
    EXPECT_EQ (row->getStringAttribute ("ddv"), "3");
    EXPECT_EQ (vindoro::Amount::fromColumn (*row, "znesek").toSql(), "20.00");
    EXPECT_EQ (vindoro::Amount::fromColumn (*row, "skupaj").toSql(), "24.40");
    EXPECT_EQ (row->getStringAttribute ("lot"), "Merlot, 750.0ml, 2021-M21, Kakovostno");
    EXPECT_EQ (vindoro::Litres::fromColumn (*row, "volumen").toSql(), "1.50");
    EXPECT_EQ (row->getStringAttribute ("rstatus"), "RacunStatus_izdan");
}

// An invoice's VAT is its own: under method 1 three lines of 0.125 at 22 % are charged 0.08 once,
// not three rounded 0.03. The customer's row names the invoice's figures; its item rows split them.
TEST_F (SalesReportQueries, EveryRowNamesTheInvoicesOwnFigures)
{
    ASSERT_TRUE (invoice (620, 0, 30, kHome, "2024-05-10 10:00:00", "1-620") && item (620, 2, kRebula, 1, 0.125)
                 && item (620, 2, kRebula, 1, 0.125) && item (620, 2, kRebula, 1, 0.125));
    ASSERT_TRUE (exec ("UPDATE racun SET metoda=1 WHERE id=620"));
    const juce::String may = "2024-05-01 00:00:00", june = "2024-06-01 00:00:00";
    auto money = [] (const juce::XmlElement& row)
    {
        return vindoro::Amount::fromColumn (row, "znesek").toSql() + "|" + vindoro::Amount::fromColumn (row, "skupaj").toSql();
    };

    auto invoices = fetch (Report::byCustomer, may, june, {});
    ASSERT_NE (invoices, nullptr);
    auto* row = invoices->getChildByName ("DATA")->getChildByAttribute ("oznaka", "1-620");
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (money (*row) + "|" + vindoro::Amount::fromColumn (*row, "ddv").toSql(), "0.39|0.47|0.08");

    auto items = fetch (Report::itemSales, may, june, {});
    ASSERT_NE (items, nullptr);
    juce::StringArray lines;
    for (auto* line : items->getChildByName ("DATA")->getChildIterator())
        lines.add (money (*line));
    EXPECT_EQ (lines, (juce::StringArray { "0.13|0.16", "0.13|0.16", "0.13|0.15" }));
}

