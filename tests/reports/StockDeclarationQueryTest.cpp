// The wine stock declaration's query over a real database: every kind of stock sorted into origin,
// class, vintage and colour, what is left out, words with apostrophes, and the declaration's
// tables filled from the form's grouping.
#include "reports/StockDeclarationFixture.h"

#include "db/SqlitetoXml.h"
#include "reports/PrijavaZalog.h"

#include <map>

using namespace stocktest;
using namespace stockdeclaration;

namespace
{
juce::String shown (const juce::XmlElement& r)
{
    return r.getStringAttribute ("trg") + "|" + r.getStringAttribute ("kakovost") + "|" + r.getStringAttribute ("leto") + "|"
           + r.getStringAttribute ("barva") + "|" + vindoro::Litres::fromColumn (r, "volumen").toSql() + "|"
           + r.getStringAttribute ("kakovostid");
}

std::unique_ptr<juce::XmlElement> fetch (const juce::String& sql)
{
    SqlitetoXml query;
    auto tree = query.sqlFetch (sql);
    EXPECT_NE (tree, nullptr) << sql;
    return tree;
}

juce::String conditions()
{
    return storageConditions().joinIntoString (" AND ");
}

using StockQuery = StockDatabase;
} // namespace

TEST_F (StockQuery, EveryKindOfStockBySortedPlace)
{
    auto tree = fetch (stockQuery (Words::fromLanguage(), conditions()) + " GROUP BY trg,kakovost,leto,barva,opis");
    ASSERT_NE (tree, nullptr);
    std::map<juce::String, juce::String> byPlace;
    for (auto* r : tree->getChildByName ("DATA")->getChildIterator())
        byPlace[r->getStringAttribute ("opis")] = shown (*r);

    const std::pair<juce::String, juce::String> cases[] = {
        // 12 bottles of 750 units of 1e-6 m3: 9 l, home origin whatever the grapes
        { juce::String::fromUTF8 ("Rebula v skladišču Glavno"), "SI|Kakovostno|2022|belo|9.00|2" },
        // the gift pack's bottle line, 2 packs of 2 bottles; its box is no wine
        { juce::String::fromUTF8 ("Merlot v skladišču Glavno"), juce::String::fromUTF8 ("SI|Deželno|2021|rdeče|3.00|4") },
        // a variety of neither kind has no colour
        { juce::String::fromUTF8 ("Zmes v skladišču Glavno"), "SI|Kakovostno|2020||3.00|2" },
        // home and declared: the grade's label and id, the declared vintage and variety
        { "A v kleti Klet", "SI|Kakovostno|2022|belo|100.00|2" },
        { "J v kleti Klet", "SI|Namizno|2022|belo|15.00|1" },
        { "K v kleti Klet", juce::String::fromUTF8 ("SI|Vrhunsko|2022|rdeče|60.00|3") },
        // home, declared table wine of a variety the settings name "without variety"
        { "B v kleti Klet", juce::String::fromUTF8 ("SI|Namizno brez oznake sorte|2023|rdeče|50.00|0") },
        // home and undeclared, without a declaration row or with the placeholder row 1
        { "C v kleti Klet", "SI|Kakovostno|2023|belo|30.00|2" },
        { "D v kleti Klet", "SI|Kakovostno|2023|belo|20.00|2" },
        // EU parcel; outside the EU; no parcel; a parcel without a country
        { "E v kleti Klet", juce::String::fromUTF8 ("EU|Brez oznak|0|rdeče|40.00|0") },
        { "F v kleti Klet", "izven EU|Ni oznake|0|belo|25.00|0" },
        { "G v kleti Klet", "izven EU|Ni oznake|0|belo|5.00|0" },
        { "H v kleti Klet", "izven EU|Ni oznake|0|belo|7.00|0" },
    };
    for (const auto& [place, expected] : cases)
        EXPECT_EQ (byPlace[place], expected) << place;
    // Inactive, empty and non-bottle entries, the inactive vessel and stock rows of 0 l or less.
    EXPECT_EQ (byPlace.size(), std::size (cases));
}

TEST_F (StockQuery, WordsWithApostrophesKeepTheQueryWhole)
{
    auto words = Words::fromLanguage();
    words.white = "bel'o";
    words.red = juce::String::fromUTF8 ("rde'če");
    words.inCellar = "v kleti'";
    words.inWarehouse = juce::String::fromUTF8 ("v skladišču'");
    auto tree = fetch (stockQuery (words, conditions()) + " GROUP BY trg,kakovost,leto,barva,opis ORDER BY opis");
    ASSERT_NE (tree, nullptr);
    juce::StringArray seen;
    for (auto* r : tree->getChildByName ("DATA")->getChildIterator())
        seen.add (r->getStringAttribute ("opis") + "|" + r->getStringAttribute ("barva"));
    EXPECT_TRUE (seen.contains ("A v kleti'Klet|bel'o")) << seen.joinIntoString (" / ");
    EXPECT_TRUE (seen.contains (juce::String::fromUTF8 ("Merlot v skladišču'Glavno|rde'če"))) << seen.joinIntoString (" / ");
}

TEST_F (StockQuery, TheFormsGroupingFillsItsTables)
{
    auto tree = fetch (stockQuery (Words::fromLanguage(), conditions())
                       + " GROUP BY trg,kakovost,leto,barva ORDER BY trg,kakovost,leto,barva");
    ASSERT_NE (tree, nullptr);
    std::vector<const juce::XmlElement*> rows;
    for (auto* r : tree->getChildByName ("DATA")->getChildIterator())
        rows.push_back (r);
    juce::StringArray logged;
    const auto t = buildTable (rows, "belo", juce::String::fromUTF8 ("rdeče"), [&logged] (const juce::String& l) { logged.add (l); });

    // Class 2 holds the bottles and vessels of 2022 and both undeclared vessels of 2023.
    EXPECT_EQ (t.home[0].vintages, (std::vector<int> { 2022, 2023 }));
    EXPECT_EQ (t.home[0].white[0].toSql(), "109.00");
    EXPECT_EQ (t.home[0].white[1].toSql(), "50.00");
    EXPECT_EQ (t.home[1].vintages, (std::vector<int> { 2021 }));
    EXPECT_EQ (t.home[1].red[0].toSql(), "3.00");
    EXPECT_EQ (t.home[2].white[0].toSql(), "15.00");
    EXPECT_EQ (t.home[3].red[0].toSql(), "50.00");
    EXPECT_EQ (t.rowCount, 2);
    EXPECT_EQ (t.euRed[3].toSql(), "40.00");
    EXPECT_EQ (t.outsideWhite.toSql(), "37.00");
    // The colourless 2020 bottles are logged and left out.
    EXPECT_TRUE (logged.joinIntoString ("\n").contains (" nepoznana barva:")) << logged.joinIntoString ("\n");
}
