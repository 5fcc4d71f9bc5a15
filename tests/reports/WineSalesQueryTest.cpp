// The wine sales by market over a real database: markets, the gift pack's split, corrective
// invoices, customers without a country, what never counts, and the price per litre; words with
// apostrophes.
#include "reports/WineSalesFixture.h"

#include "db/SqlitetoXml.h"
#include "reports/ProdajaVinaTrgi.h"

using namespace salestest;
using namespace winesales;

namespace
{
const juce::String kMarch = "g.datum>='2024-03-01 00:00:00' AND g.datum<'2024-04-01 00:00:00'";

juce::StringArray groupsOf (const juce::String& white, const juce::String& red, const juce::String& period)
{
    const auto conditions = period + " AND " + invoiceConditions().joinIntoString (" AND ");
    SqlitetoXml query;
    auto items = query.sqlFetch (itemSql (white, red, conditions));
    auto packs = query.sqlFetch (packItemSql (white, red, conditions));
    // A query that finds nothing gives no tree; the expected groups tell a failed one.
    juce::StringArray out;
    for (const auto& g : summarise (items != nullptr ? items->getChildByName ("DATA") : nullptr,
                                    packs != nullptr ? packs->getChildByName ("DATA") : nullptr))
        out.add (g.kakovost + "|" + g.barva + "|" + g.trg + "|" + g.countries.joinIntoString (",") + "|" + g.litres.toSql() + "|"
                 + g.amount.toSql() + "|" + g.pricePerLitre().value_or ("-"));
    return out;
}

using WineSales = SalesDatabase;
} // namespace

TEST_F (WineSales, BottlesAndPacksByQualityColourAndMarket)
{
    EXPECT_EQ (groupsOf ("belo", juce::String::fromUTF8 ("rdeče"), kMarch),
               (juce::StringArray {
                   // the pack's two bottles: 18 of its 20 list value, so 22.50 of its 25.00
                   juce::String::fromUTF8 ("Deželno|rdeče|SLOVENIJA|SI|1.50|22.50|15.0000"),
                   // a customer without a country is a market of its own
                   "Kakovostno|belo|||1.50|20.00|13.3333",
                   // both EU countries together, their codes listed
                   "Kakovostno|belo|EU|AT,DE|9.00|126.00|14.0000",
                   "Kakovostno|belo|Izvoz (GB)|GB|9.00|144.00|16.0000",
                   // 12 bottles (120.00), the corrective invoice's 4 back (-40.00), one bottle at
                   // 10 % and 50 % off (4.50), and a pack whose lines cost nothing split by
                   // quantity (half of 7.00)
                   "Kakovostno|belo|SLOVENIJA|SI|8.25|88.00|10.6667",
                   // bottles of no volume: revenue but no price per litre
                   "Namizno|belo|SLOVENIJA|SI|0.00|15.00|-" }));
}

TEST_F (WineSales, OneDayAndWordsWithApostrophes)
{
    // The last day alone: the EU sale and the corrective invoice.
    EXPECT_EQ (groupsOf ("bel'o", juce::String::fromUTF8 ("rde'če"), "g.datum>='2024-03-31 00:00:00' AND g.datum<'2024-04-01 00:00:00'"),
               (juce::StringArray { "Kakovostno|bel'o|EU|DE|4.50|66.00|14.6667",
                                    "Kakovostno|bel'o|SLOVENIJA|SI|-3.00|-40.00|13.3333" }));
}

TEST (WineSalesPack, TheSplitAddsUpToTheItemsAmount)
{
    // 10.00 over three lines of equal value: the cent left over goes to the first line, and only
    // the bottle lines count.
    auto data = juce::parseXML ("<DATA>"
                                "<ITEM pid='1' kakovost='K' barva='b' trg='T' kratica='SI' pvolumen='1.5' pznesek='10.0' kstevilo='1' acena='3' atip='2'/>"
                                "<ITEM pid='1' kakovost='K' barva='b' trg='T' kratica='SI' pvolumen='1.5' pznesek='10.0' kstevilo='1' acena='3' atip='2'/>"
                                "<ITEM pid='1' kakovost='K' barva='b' trg='T' kratica='SI' pvolumen='0' pznesek='10.0' kstevilo='1' acena='3' atip='3'/>"
                                "<ITEM pid='2' kakovost='K' barva='b' trg='T' kratica='SI' pvolumen='-0.75' pznesek='-5.0' kstevilo='1' acena='0' atip='2'/>"
                                "<ITEM pid='2' kakovost='K' barva='b' trg='T' kratica='SI' pvolumen='0' pznesek='-5.0' kstevilo='3' acena='0' atip='3'/>"
                                "</DATA>");
    const auto groups = summarise (nullptr, data.get());
    ASSERT_EQ (groups.size(), 1u);
    // 3.34 + 3.33 from the first pack, a quarter of -5.00 back from the second
    EXPECT_EQ (groups[0].amount.toSql(), "5.42");
    EXPECT_EQ (groups[0].litres.toSql(), "2.25");
}
