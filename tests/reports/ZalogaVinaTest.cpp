// The wine in the vessels at a past moment, undone from the present stock on a real database:
// movements after the moment, vessels emptied or filled since, several wines in one vessel, the
// declaration then in force, a chosen cellar, the row limit on the finished rows, a failing query
// and colour words that carry an apostrophe.
#include "reports/WineJournalFixture.h"
#include "reports/ZalogaVina.h"

#include <tuple>

namespace
{
constexpr const char* kMoment = "2024-03-10 23:59:59";
constexpr const char* kBefore = "2024-03-01 10:00:00";
constexpr const char* kAfter = "2024-03-11 08:00:00";
constexpr const char* kLater = "2024-03-12 08:00:00";

/** The rows as "vessel|cellar|declaration|colour|vintage|varieties|litres". */
juce::StringArray rowsOf (const SQLtoXml* stock)
{
    juce::StringArray out;
    if (stock != nullptr && stock->getData() != nullptr)
        for (auto* row : stock->getData()->getChildWithTagNameIterator ("ITEM"))
            out.add (row->getStringAttribute ("posodaoznaka") + "|" + row->getStringAttribute ("kletime") + "|"
                     + row->getStringAttribute ("tipizacija") + "|" + row->getStringAttribute ("tip") + "|"
                     + row->getStringAttribute ("letnik") + "|" + row->getStringAttribute ("count") + "|"
                     + row->getStringAttribute ("volumen"));
    return out;
}
/** The lines as UTF-8 texts (the colour words carry letters beyond ASCII). */
juce::StringArray utf8 (const std::vector<const char*>& lines)
{
    juce::StringArray out;
    for (const auto* line : lines)
        out.add (juce::String (juce::CharPointer_UTF8 (line)));
    return out;
}
} // namespace

class ZalogaVinaTest : public winetest::WineJournalFixture
{
public:
    /** Reloads as the reports window does: conditions cleared, the moment, the cellar. */
    bool reloadAt (ZalogaVina& stock, int cellar = -1, int limit = -1)
    {
        stock.clearConditions();
        stock.setLimit (limit);
        stock.setStartDate (kMoment);
        KletRecord k;
        k.id = cellar;
        k.ime = cellar == 2 ? "Vinoteka" : "";
        stock.setKletIDN (k, 1);
        return stock.reloadPregled();
    }
};

TEST_F (ZalogaVinaTest, StockAtTheMomentAsTheJournalExplainsIt)
{
    struct Case
    {
        const char* name;
        std::function<void (ZalogaVinaTest&)> book;
        int cellar, limit;
        bool explained;
        std::vector<const char*> expected;
        const char* logged;
    };
    const Case cases[] = {
        { "no movement after the moment: today's stock, one row per vessel",
          [] (ZalogaVinaTest& t) {
              const int g = t.entry (1, kBefore);
              t.pour (g, 5, 41, 1, "500");
              t.holds (5, 41, "500");
              t.holds (6, 42, "300.5");
          },
          -1, -1, true, { "A|Klet|Rebula|belo|2015|1|500.00", "B|Klet|Merlot|rdeče|2016|1|300.50" }, "" },
        { "poured in and moved on after the moment: the vessel was empty then",
          [] (ZalogaVinaTest& t) {
              t.holds (5, 41, "500");
              t.pour (t.entry (6, kAfter), 7, 42, 1, "100.1");
              t.pour (t.entry (6, kLater), 7, 42, 2, "100.1");
          },
          -1, -1, true, { "A|Klet|Rebula|belo|2015|1|500.00" }, "" },
        { "emptied after the moment: listed with what it held",
          [] (ZalogaVinaTest& t) { t.pour (t.entry (6, kAfter), 7, 42, 2, "250.25"); },
          -1, -1, true, { "C|Klet|Merlot|rdeče|2016|1|250.25" }, "" },
        { "an inflow no stock row explains: below zero, logged",
          [] (ZalogaVinaTest& t) { t.pour (t.entry (6, kAfter), 7, 42, 1, "80"); },
          -1, -1, false, { "C|Klet|Merlot|rdeče|2016|1|-80.00" },
          "ERROR: smer prenosa je ven, vendar v zalogi ni ustreznega vnosa. volumen:-80.00" },
        { "two wines in one vessel without a declaration: varieties, colours and the oldest vintage",
          [] (ZalogaVinaTest& t) {
              t.holds (5, 41, "100");
              t.holds (5, 42, "200");
          },
          -1, -1, true, { "A|Klet|Rebula,Merlot|belo,rdeče|2015|2|300.00" }, "" },
        { "the declaration in force at the moment wins over a later one",
          [] (ZalogaVinaTest& t) {
              t.holds (5, 41, "100");
              t.declare (5, 32, 2020, kBefore);
              t.declare (5, 31, 2021, kAfter);
          },
          -1, -1, true, { "A|Klet|Merlot|rdeče|2020|1|100.00" }, "" },
        { "a movement stamped exactly at the moment stays in the stock",
          [] (ZalogaVinaTest& t) {
              t.pour (t.entry (6, kMoment), 5, 41, 1, "100");
              t.holds (5, 41, "600");
          },
          -1, -1, true, { "A|Klet|Rebula|belo|2015|1|600.00" }, "" },
        { "a vessel emptied and filled again in hundredths reads 0,00 and is left out",
          [] (ZalogaVinaTest& t) {
              t.holds (5, 41, "0.3");
              t.pour (t.entry (6, kAfter), 5, 41, 1, "0.1");
              t.pour (t.entry (6, kLater), 5, 41, 1, "0.2");
          },
          -1, -1, true, {}, "" },
        { "a chosen cellar: its vessels, also one empty today",
          [] (ZalogaVinaTest& t) {
              t.holds (5, 41, "500");
              t.pour (t.entry (6, kAfter), 8, 41, 2, "150");
          },
          2, -1, true, { "D|Vinoteka|Rebula|belo|2015|1|150.00" }, "" },
        { "a row limit cuts the rows shown, after every movement is undone",
          [] (ZalogaVinaTest& t) {
              const int after = t.entry (6, kAfter);
              t.pour (after, 7, 41, 2, "20");
              t.pour (after, 8, 41, 2, "5");
              t.pour (t.entry (6, kLater), 7, 41, 2, "10");
          },
          -1, 1, true, { "C|Klet|Rebula|belo|2015|1|30.00" }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (exec ("DELETE FROM pretok; DELETE FROM zaloga; UPDATE posoda SET tipizacija=NULL; DELETE FROM tipizacija;"
                           "DELETE FROM glavna WHERE id>1;"));
        c.book (*this);
        vtest::LogCapture log;
        ZalogaVina stock (&db);
        EXPECT_EQ (reloadAt (stock, c.cellar, c.limit), c.explained);
        EXPECT_EQ (rowsOf (stock.getStock()), utf8 (c.expected));
        if (juce::String (c.logged).isNotEmpty())
            EXPECT_TRUE (log.contains (c.logged)) << log.lines().joinIntoString ("\n");
    }
}

TEST_F (ZalogaVinaTest, TitleTotalAndTheRowsTheFadnWalkCarries)
{
    holds (5, 41, "500.25");
    holds (6, 42, "300.50");
    ZalogaVina stock (&db);
    EXPECT_TRUE (stock.usesKlet() && stock.usesStartDate());
    EXPECT_FALSE (stock.usesEndDate());
    ASSERT_TRUE (reloadAt (stock, 2));
    EXPECT_EQ (stock.getNaslov(), "Zaloga vina v kleti \"Vinoteka\" na dan 10.03.2024");
    EXPECT_EQ (stock.getTotalVolume(), vindoro::Litres());

    ASSERT_TRUE (reloadAt (stock));
    EXPECT_EQ (stock.getNaslov(), "Zaloga vina na dan 10.03.2024");
    EXPECT_EQ (stock.getTotalVolume().toSql(), "800.75");
    ASSERT_NE (stock.findPosoda (6), nullptr);
    EXPECT_EQ (stock.findPosoda (6)->getStringAttribute ("posodaoznaka"), "B");
    EXPECT_EQ (stock.findPosoda (7), nullptr);
    auto* added = stock.addPosoda (7, vindoro::Litres::fromHundredths (1050));
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (stock.findPosoda (7), added);
    EXPECT_EQ (stock.getStock()->getNumRows(), 3);
    EXPECT_EQ (stock.getTotalVolume().toSql(), "811.25");

    // The window's conditions stay as given: each load adds its own to a copy.
    stock.addCondition ("k.id=1");
    EXPECT_EQ (stock.getPogoj(), "k.id=1 AND p.active > 0");
    EXPECT_EQ (stock.getPogoj(), "k.id=1 AND p.active > 0");
}

TEST_F (ZalogaVinaTest, AFailingQueryIsAFailedReloadWithNoRows)
{
    holds (5, 41, "500");
    for (const char* table : { "pretok", "zaloga", "tipizacija" })
    {
        SCOPED_TRACE (table);
        ASSERT_TRUE (exec (juce::String ("ALTER TABLE ") + table + " RENAME TO stara"));
        vtest::LogCapture log;
        ZalogaVina stock (&db);
        EXPECT_FALSE (reloadAt (stock));
        EXPECT_EQ (stock.getStock(), nullptr);
        EXPECT_TRUE (log.contains (ZalogaVina::kQueryFailed)) << log.lines().joinIntoString ("\n");
        EXPECT_EQ (stock.getTotalVolume(), vindoro::Litres());
        EXPECT_EQ (stock.findPosoda (5), nullptr);
        EXPECT_EQ (stock.addPosoda (5, {}), nullptr);
        ASSERT_TRUE (exec (juce::String ("ALTER TABLE stara RENAME TO ") + table));
    }
    ZalogaVina none (nullptr);
    vtest::LogCapture log;
    EXPECT_FALSE (none.reloadPregled());
    EXPECT_TRUE (log.contains (ZalogaVina::kNoDatabase));
}

TEST_F (ZalogaVinaTest, ColourWordsWithAnApostropheStayInsideTheirQuotes)
{
    auto* words = new juce::LocalisedStrings (
        juce::String (juce::CharPointer_UTF8 ("language: Test\ncountries: si\n\"belovino\" = \"bel'o\"\n\"rdecevino\" = \"rde'če\"\n")), false);
    juce::LocalisedStrings::setCurrentMappings (words);
    holds (5, 41, "100");
    holds (5, 42, "50");
    declare (6, 32, 2019, kBefore);
    holds (6, 42, "70");
    ZalogaVina stock (&db);
    ASSERT_TRUE (reloadAt (stock));
    EXPECT_EQ (rowsOf (stock.getStock()), utf8 ({ "A|Klet|Rebula,Merlot|bel'o,rde'če|2015|2|150.00", "B|Klet|Merlot|rde'če|2019|1|70.00" }));
}

// One cellar's spring worked out by hand: a harvest into A, part of it moved on to B, a second
// wine into B, a loss from A, B's first wine moved on to C, A emptied into D of the other cellar,
// a loss from C. The stock at the end of each day is the sum of what came in and went out by then.
TEST_F (ZalogaVinaTest, StockOfSeveralDaysAsWorkedOutByHand)
{
    const auto pourAt = [this] (const char* when, std::initializer_list<std::tuple<int, int, int, const char*>> movements) {
        const int g = entry (6, when);
        for (const auto& [vessel, wine, smer, litres] : movements)
            pour (g, vessel, wine, smer, litres);
    };
    pourAt ("2024-01-10 08:00:00", { { 5, 41, 1, "1000" } });
    pourAt ("2024-02-01 08:00:00", { { 5, 41, 2, "400" }, { 6, 41, 1, "400" } });
    pourAt ("2024-02-15 08:00:00", { { 6, 42, 1, "300" } });
    pourAt ("2024-03-01 08:00:00", { { 5, 41, 2, "2.5" } });
    pourAt ("2024-03-20 08:00:00", { { 6, 41, 2, "400" }, { 7, 41, 1, "400" } });
    pourAt ("2024-04-05 08:00:00", { { 5, 41, 2, "597.5" }, { 8, 41, 1, "597.5" } });
    pourAt ("2024-04-10 08:00:00", { { 7, 41, 2, "0.75" } });
    holds (6, 42, "300");
    holds (7, 41, "399.25");
    holds (8, 41, "597.5");

    struct Case
    {
        const char* moment;
        int cellar;
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        { "2024-01-09 23:59:59", -1, {} },
        { "2024-01-10 23:59:59", -1, { "A|Klet|Rebula|belo|2015|1|1000.00" } },
        { "2024-02-15 23:59:59", -1, { "B|Klet|Merlot,Rebula|rdeče,belo|2015|2|700.00", "A|Klet|Rebula|belo|2015|1|600.00" } },
        { "2024-03-01 23:59:59", -1, { "B|Klet|Merlot,Rebula|rdeče,belo|2015|2|700.00", "A|Klet|Rebula|belo|2015|1|597.50" } },
        { "2024-03-31 23:59:59", -1,
          { "B|Klet|Merlot|rdeče|2016|1|300.00", "C|Klet|Rebula|belo|2015|1|400.00", "A|Klet|Rebula|belo|2015|1|597.50" } },
        { "2024-03-31 23:59:59", 2, {} },
        { "2024-04-30 23:59:59", -1,
          { "B|Klet|Merlot|rdeče|2016|1|300.00", "C|Klet|Rebula|belo|2015|1|399.25", "D|Vinoteka|Rebula|belo|2015|1|597.50" } },
        { "2024-04-30 23:59:59", 2, { "D|Vinoteka|Rebula|belo|2015|1|597.50" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.moment) + " cellar " + juce::String (c.cellar));
        ZalogaVina stock (&db);
        stock.setStartDate (c.moment);
        KletRecord k;
        k.id = c.cellar;
        k.ime = c.cellar == 2 ? "Vinoteka" : "";
        stock.setKletIDN (k, 1);
        EXPECT_TRUE (stock.reloadPregled());
        EXPECT_EQ (rowsOf (stock.getStock()), utf8 (c.expected));
    }
}

// Wines with no row now come back in the order of their newest movement, newest first; two last
// moved at one date come by vessel, then by wine, whatever order they were booked in, so the
// rows and the varieties a vessel lists read the same on every run.
TEST_F (ZalogaVinaTest, PairsLastMovedAtOneDateComeBackByVesselAndWine)
{
    const int first = entry (6, kAfter);
    pour (first, 8, 41, 2, "5");
    pour (first, 7, 42, 2, "20");
    const int second = entry (6, kAfter);
    pour (second, 7, 41, 2, "10");
    pour (entry (6, kLater), 6, 42, 2, "30");
    ZalogaVina stock (&db);
    ASSERT_TRUE (reloadAt (stock));
    EXPECT_EQ (rowsOf (stock.getStock()), utf8 ({ "B|Klet|Merlot|rdeče|2016|1|30.00", "C|Klet|Rebula,Merlot|belo,rdeče|2015|2|30.00",
                                                  "D|Vinoteka|Rebula|belo|2015|1|5.00" }));
}

// A movement of no known direction keeps its wine in the undo even when the litres cancel out,
// and is logged with the entry of the wine's newest movement: the first booked at its latest date.
TEST_F (ZalogaVinaTest, AnUnknownDirectionIsLoggedWithTheNewestEntry)
{
    holds (5, 41, "100");
    pour (entry (6, kAfter), 5, 41, 3, "10");
    const int newest = entry (6, kLater);
    pour (newest, 5, 41, 1, "5");
    pour (entry (6, kLater), 5, 41, 2, "5");
    vtest::LogCapture log;
    ZalogaVina stock (&db);
    ASSERT_TRUE (reloadAt (stock));
    EXPECT_EQ (rowsOf (stock.getStock()), utf8 ({ "A|Klet|Rebula|belo|2015|1|100.00" }));
    EXPECT_TRUE (log.contains ("ERROR: nepoznana smer prenosa (pretokov:1) posoda:5 vino:41 glavna:" + juce::String (newest)))
        << log.lines().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("dodali smo pretoke(vnosov:1)")) << log.lines().joinIntoString ("\n");
}

// A caller that needs the movements after the moment gets each from the reload's own read, in
// booking order, the inactive ones included.
TEST_F (ZalogaVinaTest, TheObserverSeesEveryMovementAfterTheMomentInBookingOrder)
{
    const int before = entry (6, kBefore);
    pour (before, 5, 41, 1, "100");
    const int later = entry (6, kLater);
    pour (later, 6, 42, 2, "30");
    const int after = entry (6, kAfter);
    pour (after, 5, 41, 2, "10");
    ASSERT_TRUE (exec ("INSERT INTO pretok(glavna,posoda,vino,smer,volumen,active) VALUES (" + juce::String (after) + ",7,41,2,0.25,0)"));
    holds (5, 41, "90");
    juce::StringArray seen;
    ZalogaVina stock (&db);
    stock.observeMovementsAfter ([&seen] (const ZalogaVina::MovementAfter& m) {
        seen.add (juce::String (m.gid) + ":" + juce::String (m.posoda) + "/" + juce::String (m.vino) + "/" + juce::String (m.smer) + "/"
                  + juce::String (m.volumen) + (m.active ? "" : " inactive"));
    });
    ASSERT_TRUE (reloadAt (stock));
    const juce::String a (after), l (later);
    const juce::String expected[] = { a + ":5/41/2/10", a + ":7/41/2/0.25 inactive", l + ":6/42/2/30" };
    EXPECT_EQ (seen, juce::StringArray (expected, 3));
}
