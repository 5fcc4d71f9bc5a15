// The recapitulative statement's rows over a real database: which invoices a period lists and
// with what value, the exact WHERE tail, and a period of one day.
#include "reports/InvoiceReportsFixture.h"

#include "core/Amount.h"
#include "db/SqlitetoXml.h"
#include "invoices/VatDateCondition.h"
#include "reports/RekapitQuery.h"

using namespace invoicetest;

namespace
{
const juce::String kGermanyName = juce::String::fromUTF8 ("DE - NEM\xc4\x8cIJA");

juce::StringArray periodConditions (const juce::String& start, const juce::String& end)
{
    return { getSqlDatumDDV (">=", start, "r"), getSqlDatumDDV ("<", end, "r") };
}

juce::StringArray rowsOf (const juce::StringArray& conditions)
{
    SqlitetoXml query;
    auto tree = query.sqlFetch (rekapit::query() + " WHERE " + rekapit::whereTail (conditions, {}));
    juce::StringArray out;
    if (auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr)
    {
        rekapit::fillValues (query, data, conditions);
        for (auto* row : data->getChildIterator())
            out.add (row->getStringAttribute ("dokument") + "|" + row->getStringAttribute ("datumddv").substring (0, 10) + "|"
                     + row->getStringAttribute ("a1") + "|" + row->getStringAttribute ("davcna") + "|"
                     + vindoro::Amount::fromColumn (*row, "a3").toSql() + "|"
                     + (vindoro::Amount::fromColumn (*row, "a4") + vindoro::Amount::fromColumn (*row, "a5")
                        + vindoro::Amount::fromColumn (*row, "a6")).toSql());
    }
    return out;
}

using RecapitulativeStatementRows = StatementDatabase;
} // namespace

TEST_F (RecapitulativeStatementRows, OneRowPerInvoiceToARegisteredCustomerElsewhereInTheEu)
{
    EXPECT_EQ (rowsOf (periodConditions ("2024-03-01 00:00:00", "2024-04-01 00:00:00")),
               (juce::StringArray {
                   // 10 bottles and a service at 20 % off; the item of kind 1 declares nothing
                   "1-501|2024-03-05|AT - AVSTRIJA|ATU11111111|14.00|0.00",
                   // a corrective invoice takes its value back
                   "1-503|2024-03-10|" + kGermanyName + "|DE222222222|-30.00|0.00",
                   // items of kinds 1, 7 and 101 on: listed, nothing declared
                   "1-504|2024-03-12|" + kGermanyName + "|DE222222222|0.00|0.00",
                   // a second invoice to the same customer is a row of its own
                   "1-502|2024-03-20|AT - AVSTRIJA|ATU11111111|20.00|0.00",
                   // waiting for verification on the last evening; 3 x 3.335 rounds up to the cent
                   "1-505|2024-03-31|AT - AVSTRIJA|ATU11111111|10.01|0.00" }));
}

TEST_F (RecapitulativeStatementRows, TheWhereTailOfAPeriodAndADayOfItsOwn)
{
    const auto conditions = periodConditions ("2024-03-10 00:00:00", "2024-03-11 00:00:00");
    EXPECT_EQ (rekapit::whereTail (conditions, " LIMIT 5"),
               conditions.joinIntoString (" AND ")
                   + " AND d.eu=1 AND d.kratica!='SI' AND s.tipdavka AND r.status>=30 AND r.tip IN (0,2)"
                     " GROUP BY +r.id ORDER BY datumddv ASC LIMIT 5");
    EXPECT_EQ (rowsOf (conditions), juce::StringArray { "1-503|2024-03-10|" + kGermanyName + "|DE222222222|-30.00|0.00" });
    // No period at all: every month's invoices, still only the declared ones.
    EXPECT_EQ (rowsOf ({}).size(), 7);
}

// The statement and the VAT return are filed side by side: each invoice's value is the one its
// own totals give, so a negative half cent rounds away from zero as the invoice and the books do.
TEST_F (RecapitulativeStatementRows, EachValueIsTheInvoicesOwnNetToTheCent)
{
    ASSERT_TRUE (invoice (540, 2, 30, kAustria, "2024-05-02 10:00:00", "1-540") && item (540, 2, kRebula, -1, 0.125));
    ASSERT_TRUE (invoice (541, 0, 30, kAustria, "2024-05-03 10:00:00", "1-541", 10) && item (541, 2, kRebula, 1, 0.125)
                 && item (541, 5, kGlass, 3, 0.335, kVat22, 5) && item (541, 1, kGlass, 1, 0.125));
    EXPECT_EQ (rowsOf (periodConditions ("2024-05-01 00:00:00", "2024-06-01 00:00:00")),
               (juce::StringArray {
                   // -0.125 is -0.13 on the corrective invoice, not the -0.12 of a half rounded upwards
                   "1-540|2024-05-02|AT - AVSTRIJA|ATU11111111|-0.13|0.00",
                   // 0.1125 and 0.859275 after the discounts: 0.11 + 0.86, each line rounded first
                   "1-541|2024-05-03|AT - AVSTRIJA|ATU11111111|0.97|0.00" }));
}
