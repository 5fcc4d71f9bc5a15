// The FADN wine walk on a real database, without a window: each kind of entry booked into its
// columns with the stock of its vessel or storage entry before and after, the rows numbered, the
// opening and closing totals, an entry stamped at the period's first second, and a stop request
// before and during the rows.
#include "reports/FadnVinoWalk.h"
#include "reports/WineJournalFixture.h"

#include <map>
#include <optional>

namespace
{
constexpr const char* kStart = "2024-03-01 00:00:00";
constexpr const char* kEnd = "2024-04-01 00:00:00";
constexpr const char* kEarlier = "2024-02-01 10:00:00";
constexpr const char* kInPeriod = "2024-03-05 10:00:00";
constexpr const char* kLaterInPeriod = "2024-03-06 10:00:00";

/** What the walk tells its progress window; asks to stop at the given check (counting from 1). */
class RecordingProgress : public PorociloPogoj::Progress
{
public:
    explicit RecordingProgress (int stopAtCheck = 0) : stopAt (stopAtCheck) {}
    void setProgress (double fraction) override { progress.push_back (fraction); }
    void setStatusMessage (const juce::String& text) override { statuses.add (text); }
    bool threadShouldExit() const override { return stopAt > 0 && ++checks >= stopAt; }
    bool wait (int) override { return true; }

    std::vector<double> progress;
    juce::StringArray statuses;
    int stopAt;
    mutable int checks = 0;
};

/** Each row as "n|oznaka|colour|zacetno|pridelano|prodano|predelava|kalo|koncno". */
juce::StringArray rowsOf (const juce::XmlElement& result)
{
    juce::StringArray out;
    if (auto* data = result.getChildByName ("DATA"))
        for (auto* row : data->getChildWithTagNameIterator ("ITEM"))
        {
            juce::String line = row->getStringAttribute ("_rownumber_") + "|" + row->getStringAttribute ("oznaka") + "|"
                                + row->getStringAttribute ("vrstavina");
            for (const char* column : { "zacetno", "pridelano", "prodano", "predelava", "kalo", "koncno" })
                line += "|" + vindoro::Litres::fromColumn (*row, column).toSql();
            out.add (line);
        }
    return out;
}
} // namespace

class FadnVinoWalkTest : public winetest::WineJournalFixture
{
public:
    /** The walk over the period's entries, as the report asks for them. */
    bool walk (RecordingProgress& progress, const juce::String& start = kStart, const juce::String& end = kEnd, int limit = -1)
    {
        walker.emplace (db);
        result = walker->run ({ {}, start, end, limit }, progress);
        return result != nullptr;
    }
    bool walk()
    {
        RecordingProgress progress;
        return walk (progress);
    }
    juce::StringArray rows() const { return result != nullptr ? rowsOf (*result) : juce::StringArray(); }
    juce::String totals() const
    {
        const auto& t = walker->getTotals();
        return t.wineBefore.toSql() + "+" + t.bottledBefore.toSql() + " -> " + t.wineAfter.toSql() + "+" + t.bottledAfter.toSql();
    }

    /** 1000 l of Rebula in vessel A before the period. */
    void aHoldsAThousand()
    {
        const int g = entry (1, kEarlier);
        EXPECT_TRUE (exec ("INSERT INTO trgatev(glavna,vino,volumen,active) VALUES (" + juce::String (g) + ",41,1300,1)"));
        pour (g, 5, 41, 1, "1000");
    }

    std::unique_ptr<juce::XmlElement> result;
    std::optional<FadnVinoWalk> walker;
};

TEST_F (FadnVinoWalkTest, EachKindOfEntryInItsColumns)
{
    struct Case
    {
        const char* name;
        std::function<void (FadnVinoWalkTest&)> book;
        juce::StringArray expected;
        const char* totals;
    };
    const Case cases[] = {
        { "a harvest of 1000 l into an empty vessel",
          [] (FadnVinoWalkTest& t) {
              const int g = t.entry (1, kInPeriod);
              ASSERT_TRUE (t.exec ("INSERT INTO trgatev(glavna,vino,volumen,active) VALUES (" + juce::String (g) + ",41,1300,1)"));
              t.pour (g, 5, 41, 1, "1000");
              t.holds (5, 41, "1000");
          },
          { "1|Rebula 2015|1|0.00|1000.00|0.00|0.00|0.00|1000.00" }, "0.00+0.00 -> 1000.00+0.00" },
        { "a transfer of 500 l, 5 l lost, from A holding 1000 l into an empty B: one row",
          [] (FadnVinoWalkTest& t) {
              t.aHoldsAThousand();
              const int g = t.entry (6, kInPeriod);
              t.pour (g, 5, 41, 2, "500");
              t.pour (g, 6, 41, 1, "495");
              ASSERT_TRUE (t.exec ("INSERT INTO kalo(glavna,vino,volumen) VALUES (" + juce::String (g) + ",41,5)"));
              t.holds (5, 41, "500");
              t.holds (6, 41, "495");
          },
          { "1|Rebula 2015|1|1000.00|0.00|0.00|0.00|5.00|995.00" }, "1000.00+0.00 -> 995.00+0.00" },
        { "a transfer without a loss is listed all the same",
          [] (FadnVinoWalkTest& t) {
              t.aHoldsAThousand();
              const int g = t.entry (6, kInPeriod);
              t.pour (g, 5, 41, 2, "300");
              t.pour (g, 6, 41, 1, "300");
              t.holds (5, 41, "700");
              t.holds (6, 41, "300");
          },
          { "1|Rebula 2015|1|1000.00|0.00|0.00|0.00|0.00|1000.00" }, "1000.00+0.00 -> 1000.00+0.00" },
        { "120 bottles of 0.75 l sold, then 12 returned on a corrective invoice",
          [] (FadnVinoWalkTest& t) {
              const int in = t.entry (27, kEarlier);
              t.carry (in, 70, 1, 120);
              const int sale = t.entry (14, kInPeriod);
              t.document (sale, 0);
              t.carry (sale, 70, 2, 120);
              const int back = t.entry (14, kLaterInPeriod);
              t.document (back, 2);
              t.carry (back, 70, 1, 12);
              t.stores (70, 12);
          },
          { "1|Rebula, 0.75l, 2021| |90.00|0.00|90.00|0.00|0.00|0.00", "2|Rebula, 0.75l, 2021| |0.00|0.00|-9.00|0.00|0.00|9.00" },
          "0.00+90.00 -> 0.00+9.00" },
        { "bulk wine bought into a vessel is produced or acquired",
          [] (FadnVinoWalkTest& t) {
              const int g = t.entry (21, kInPeriod);
              t.document (g, 10);
              t.pour (g, 7, 42, 1, "300");
              t.holds (7, 42, "300");
          },
          { "1|Merlot 2016|0|0.00|300.00|0.00|0.00|0.00|300.00" }, "0.00+0.00 -> 300.00+0.00" },
        { "750 l bottled into 1000 bottles of 0.75 l: a wine row and a bottle row",
          [] (FadnVinoWalkTest& t) {
              t.aHoldsAThousand();
              const int g = t.entry (11, kInPeriod);
              ASSERT_TRUE (t.exec ("INSERT INTO steklenicenje(glavna,serija,skladisce,stevilo,artikel) VALUES (" + juce::String (g)
                                   + ",5,1,1000,20)"));
              t.pour (g, 5, 41, 2, "750");
              t.carry (g, 70, 1, 1000);
              t.holds (5, 41, "250");
              t.stores (70, 1000);
          },
          { "1|Rebula, 0.75l, 2021|1|1000.00|0.00|0.00|750.00|0.00|250.00",
            "2|Rebula, 0.75l, 2021| |0.00|750.00|0.00|0.00|0.00|750.00" },
          "1000.00+0.00 -> 250.00+750.00" },
        { "a bottling whose bottles were never booked keeps the wine row only",
          [] (FadnVinoWalkTest& t) {
              t.aHoldsAThousand();
              const int g = t.entry (11, kInPeriod);
              ASSERT_TRUE (t.exec ("INSERT INTO steklenicenje(glavna,serija,skladisce,stevilo,artikel) VALUES (" + juce::String (g)
                                   + ",5,1,1000,20)"));
              t.pour (g, 5, 41, 2, "750");
              t.holds (5, 41, "250");
          },
          { "1|Rebula, 0.75l, 2021|1|1000.00|0.00|0.00|750.00|0.00|250.00" }, "1000.00+0.00 -> 250.00+0.00" },
        { "a consignment move changes the bottled stock and leaves no row",
          [] (FadnVinoWalkTest& t) {
              const int in = t.entry (27, kEarlier);
              t.carry (in, 70, 1, 40);
              const int g = t.entry (17, kInPeriod);
              t.carry (g, 70, 2, 10);
              t.stores (70, 30);
          },
          {}, "0.00+30.00 -> 0.00+22.50" },
        { "an operation the report does not know is left out",
          [] (FadnVinoWalkTest& t) {
              t.aHoldsAThousand();
              const int g = t.entry (13, kInPeriod);
              t.pour (g, 5, 41, 2, "100");
              t.holds (5, 41, "900");
          },
          {}, "1000.00+0.00 -> 1000.00+0.00" },   // its movement is never applied
        { "a blend's text is the best of each text's first appearance, its colour the best candidate's",
          [] (FadnVinoWalkTest& t) {
              t.aHoldsAThousand();
              const int b = t.entry (1, kEarlier);
              ASSERT_TRUE (t.exec ("INSERT INTO trgatev(glavna,vino,volumen,active) VALUES (" + juce::String (b) + ",42,400,1)"));
              t.pour (b, 6, 42, 1, "300");
              // Rebula appears first flowing into C, so its later outflow from A does not count for
              // the text: the Merlot flowing out of B names the entry, while Rebula's outflow gives the colour.
              const int g = t.entry (6, kInPeriod);
              t.pour (g, 7, 41, 1, "100");
              t.pour (g, 5, 41, 2, "100");
              t.pour (g, 6, 42, 2, "50");
              t.pour (g, 7, 42, 1, "50");
              t.holds (5, 41, "900");
              t.holds (6, 42, "250");
              t.holds (7, 41, "100");
              t.holds (7, 42, "50");
          },
          { "1|Merlot 2016|1|1300.00|0.00|0.00|0.00|0.00|1150.00", "2|Merlot 2016|1|0.00|0.00|0.00|0.00|0.00|150.00" },
          "1300.00+0.00 -> 1300.00+0.00" },
        { "bottles kept in decilitres count in litres, in the rows and the totals alike",
          [] (FadnVinoWalkTest& t) {
              ASSERT_TRUE (t.exec ("UPDATE model SET volumen=7.5,enota=6 WHERE id=5"));
              const int in = t.entry (27, kEarlier);
              t.carry (in, 70, 1, 120);
              const int sale = t.entry (14, kInPeriod);
              t.document (sale, 0);
              t.carry (sale, 70, 2, 120);
          },
          { "1|Rebula, 7.5dl, 2021| |90.00|0.00|90.00|0.00|0.00|0.00" }, "0.00+90.00 -> 0.00+0.00" },
        { "other goods on a sale of bottles, before and after it, give no row and no litres",
          [] (FadnVinoWalkTest& t) {
              ASSERT_TRUE (t.exec ("INSERT OR REPLACE INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) VALUES (21,'Kozarec',3,2,7,32,1,0,1);"
                                   "INSERT OR REPLACE INTO hramba(id,skladisce,artikel,stevilo) VALUES (72,1,21,0);"));
              const int in = t.entry (27, kEarlier);
              t.carry (in, 70, 1, 40);
              t.carry (in, 72, 1, 500);
              const int sale = t.entry (14, kInPeriod);
              t.document (sale, 0);
              t.carry (sale, 72, 2, 100);
              t.carry (sale, 70, 2, 12);
              const int later = t.entry (14, kEnd);
              t.document (later, 0);
              t.carry (later, 72, 2, 50);
              t.carry (later, 70, 2, 8);
              t.stores (70, 20);
              t.stores (72, 350);
          },
          { "1|Rebula, 0.75l, 2021| |30.00|0.00|9.00|0.00|0.00|21.00" }, "0.00+30.00 -> 0.00+21.00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (exec ("DELETE FROM pretok; DELETE FROM zaloga; DELETE FROM prenos; DELETE FROM kalo; DELETE FROM trgatev;"
                           "DELETE FROM steklenicenje; DELETE FROM racun; DELETE FROM glavna WHERE id>1;"
                           "UPDATE hramba SET stevilo=0; UPDATE model SET volumen=0.75,enota=7;"));
        c.book (*this);
        vtest::LogCapture log;
        ASSERT_TRUE (walk());
        EXPECT_EQ (rows(), c.expected);
        EXPECT_EQ (totals(), c.totals);
        EXPECT_FALSE (walker->holdsStockModels());
    }
}

// Nothing keeps a journal entry to one document: the bottles it moved are counted once however
// many documents share it, in its row, in the stock it leaves and in the footer's totals.
TEST_F (FadnVinoWalkTest, BottlesOfAnEntryWithTwoDocumentsAreCountedOnce)
{
    struct Case
    {
        const char* name;
        int operation, documentKind, smer, bottles;
        int heldBefore, heldAfter;
        const char* expectedRow;
        const char* totals;
        const char* footer;
    };
    const Case cases[] = {
        { "40 bottles sold on an entry with two issued invoices", 14, 0, 2, 40, 120, 80,
          "1|Rebula, 0.75l, 2021| |90.00|0.00|30.00|0.00|0.00|60.00", "0.00+90.00 -> 0.00+60.00",
          "\nZaloga na začetku obdobja [l]: 90,00\nZaloga na koncu obdobja [l]: 60,00\nRazlika [l]: 30,00" },
        { "40 bottles bought on an entry with two received invoices", 21, 10, 1, 40, 0, 40,
          "1|Rebula, 0.75l, 2021| |0.00|30.00|0.00|0.00|0.00|30.00", "0.00+0.00 -> 0.00+30.00",
          "\nZaloga na začetku obdobja [l]: 0,00\nZaloga na koncu obdobja [l]: 30,00\nRazlika [l]: -30,00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (exec ("DELETE FROM prenos; DELETE FROM racun; DELETE FROM glavna WHERE id>1; UPDATE hramba SET stevilo=0;"));
        if (c.heldBefore > 0)
            carry (entry (27, kEarlier), 70, 1, c.heldBefore);
        const int g = entry (c.operation, kInPeriod);
        document (g, c.documentKind);
        document (g, c.documentKind);
        carry (g, 70, c.smer, c.bottles);
        stores (70, c.heldAfter);

        ASSERT_TRUE (walk());
        EXPECT_EQ (rows(), juce::StringArray ({ c.expectedRow }));
        EXPECT_EQ (totals(), c.totals);
        EXPECT_EQ (FadnVinoWalk::footerText (walker->getTotals()), c.footer);
    }
}

// The same for wine sold from a vessel: 100 l sold on an entry that two issued invoices share
// leave 900 l of the thousand, not 800.
TEST_F (FadnVinoWalkTest, WineOfAnEntryWithTwoDocumentsIsCountedOnce)
{
    aHoldsAThousand();
    const int g = entry (14, kInPeriod);
    document (g, 0);
    document (g, 0);
    pour (g, 5, 41, 2, "100");
    holds (5, 41, "900");

    ASSERT_TRUE (walk());
    EXPECT_EQ (rows(), juce::StringArray ({ "1|Rebula 2015|1|1000.00|0.00|100.00|0.00|0.00|900.00" }));
    EXPECT_EQ (totals(), "1000.00+0.00 -> 900.00+0.00");
}

TEST_F (FadnVinoWalkTest, RowsAreNumberedWithoutGapsAndTheUnknownIsLogged)
{
    const int harvest = entry (1, kInPeriod);
    ASSERT_TRUE (exec ("INSERT INTO trgatev(glavna,vino,volumen,active) VALUES (" + juce::String (harvest) + ",41,1300,1)"));
    pour (harvest, 5, 41, 1, "1000");
    const int other = entry (13, "2024-03-05 11:00:00");
    pour (other, 5, 41, 2, "10");
    const int sale = entry (14, "2024-03-05 12:00:00");
    document (sale, 0);
    pour (sale, 5, 41, 2, "90");   // bulk wine sold from the vessel
    pour (sale, 6, 42, 2, "50");   // and a second wine from another vessel: a row of its own
    const int outside = entry (6, kEnd);   // the period's end is not in it
    pour (outside, 5, 41, 2, "1");
    holds (5, 41, "899");
    holds (6, 42, "50");
    declare (6, 32, 2016, kEarlier);

    vtest::LogCapture log;
    RecordingProgress progress;
    ASSERT_TRUE (walk (progress));
    // The unknown entry's movement is not applied: the sale finds the vessel as the harvest left it.
    // The sale's description is the declaration of a vessel it took wine from.
    EXPECT_EQ (rows(), juce::StringArray ({ "1|Rebula 2015|1|0.00|1000.00|0.00|0.00|0.00|1000.00",
                                            "2|Merlot 2016|0|1000.00|0.00|90.00|0.00|0.00|910.00",
                                            "3|Merlot 2016|0|100.00|0.00|50.00|0.00|0.00|50.00" }));
    EXPECT_TRUE (log.contains ("ERROR: ne poznam opravila ali pa opravilo nima veze z porocilom. ID opravila:13 ime opravila:Ostalo glavna:"
                               + juce::String (other)))
        << log.lines().joinIntoString ("\n");
    // Each booked movement is logged with what was booked.
    EXPECT_TRUE (log.contains ("<PorociloFADNVino::dodajPretok> gid:" + juce::String (sale) + " oid:14 posoda:6 smer:2 kolicina:50.00 kalo:0.00"))
        << log.lines().joinIntoString ("\n");
    EXPECT_EQ (totals(), "100.00+0.00 -> 960.00+0.00");

    EXPECT_TRUE (progress.statuses.contains ("Nalagam Zaloga vina"));
    EXPECT_TRUE (progress.statuses.contains ("Nalagam Zaloga artiklov"));
    EXPECT_TRUE (progress.statuses.contains ("Pripravljam 1/3"));
    EXPECT_TRUE (progress.statuses.contains ("Pripravljam 3/3"));
    EXPECT_FALSE (progress.statuses.contains ("Pripravljam 4/4"));   // the sale's second row came in behind the walk
    EXPECT_TRUE (progress.statuses.contains ("Zaključujem 3/4"));
    EXPECT_EQ (progress.statuses[progress.statuses.size() - 1], "Zaključujem");
    EXPECT_EQ (progress.progress.back(), -1.0);
}

// A year of a cellar in the order it was booked, every figure worked out by hand: each row carries
// its vessel's or storage entry's stock from the row before it, a vessel's description follows its
// declaration once it is declared, and the entries before and after the year only move the stock.
TEST_F (FadnVinoWalkTest, AYearOfSeveralVesselsBlendsLossesAndSales)
{
    const auto kalo = [this] (int gid, int wine, const char* litres) {
        EXPECT_TRUE (exec ("INSERT INTO kalo(glavna,vino,volumen) VALUES (" + juce::String (gid) + "," + juce::String (wine) + "," + litres + ")"));
    };
    const auto harvest = [this] (const char* when, int vessel, int wine, const char* litres) {
        const int g = entry (1, when);
        EXPECT_TRUE (exec ("INSERT INTO trgatev(glavna,vino,volumen,active) VALUES (" + juce::String (g) + "," + juce::String (wine) + ","
                           + litres + ",1)"));
        pour (g, vessel, wine, 1, litres);
    };
    // Before the year: A holds 1000 l of Rebula, B 600 l of Merlot, both declared.
    harvest ("2023-10-01 10:00:00", 5, 41, "1000");
    harvest ("2023-10-01 11:00:00", 6, 42, "600");
    declare (5, 31, 2015, "2023-10-02 10:00:00");
    declare (6, 32, 2016, "2023-10-05 10:00:00");

    int g = entry (6, "2024-02-10 10:00:00");   // A to C, 4 l lost
    pour (g, 5, 41, 2, "400");
    pour (g, 7, 41, 1, "396");
    kalo (g, 41, "4");
    g = entry (6, "2024-03-15 10:00:00");   // a blend: A and B into C
    pour (g, 5, 41, 2, "100");
    pour (g, 6, 42, 2, "200");
    pour (g, 7, 41, 1, "100");
    pour (g, 7, 42, 1, "200");
    declare (7, 31, 2024, "2024-03-16 10:00:00");   // C declared after the blend
    g = entry (12, "2024-04-20 10:00:00");   // 6 l of the blend lost, split over its two wines
    pour (g, 7, 41, 2, "4");
    pour (g, 7, 42, 2, "2");
    kalo (g, 41, "4");
    kalo (g, 42, "2");
    g = entry (11, "2024-06-01 10:00:00");   // 300 l of A into 400 bottles
    ASSERT_TRUE (exec ("INSERT INTO steklenicenje(glavna,serija,skladisce,stevilo,artikel) VALUES (" + juce::String (g) + ",5,1,400,20)"));
    pour (g, 5, 41, 2, "300");
    carry (g, 70, 1, 400);
    g = entry (14, "2024-07-10 10:00:00");   // 100 l of the blend and 120 bottles sold
    document (g, 0);
    pour (g, 7, 41, 2, "66");
    pour (g, 7, 42, 2, "34");
    carry (g, 70, 2, 120);
    g = entry (21, "2024-08-05 10:00:00");   // 250 l of Merlot bought into D
    document (g, 10);
    pour (g, 8, 42, 1, "250");
    harvest ("2024-09-20 10:00:00", 5, 41, "500");
    g = entry (22, "2024-10-01 10:00:00");   // 12 bottles come back
    document (g, 2);
    carry (g, 70, 1, 12);
    g = entry (23, "2024-11-11 10:00:00");   // 8 bottles broken
    carry (g, 70, 2, 8);
    g = entry (17, "2024-12-01 10:00:00");   // 40 bottles to the shop
    carry (g, 70, 2, 40);
    carry (g, 71, 1, 40);
    g = entry (31, "2024-12-20 10:00:00");   // 50 l of D written off
    pour (g, 8, 42, 2, "50");
    g = entry (6, "2025-01-01 00:00:00");   // after the year: B to D
    pour (g, 6, 42, 2, "100");
    pour (g, 8, 42, 1, "100");

    holds (5, 41, "700");
    holds (6, 42, "300");
    holds (7, 41, "426");
    holds (7, 42, "164");
    holds (8, 42, "300");
    stores (70, 244);
    stores (71, 40);

    RecordingProgress progress;
    ASSERT_TRUE (walk (progress, "2024-01-01 00:00:00", "2025-01-01 00:00:00"));
    EXPECT_EQ (rows(), juce::StringArray ({
                           "1|Rebula 2015|1|1000.00|0.00|0.00|0.00|4.00|996.00",           // A 1000 -> 600, C 0 -> 396
                           "2|Merlot 2016|0|1200.00|0.00|0.00|0.00|0.00|900.00",           // A and B: B's is the latest declaration
                           "3|Merlot 2016|0|396.00|0.00|0.00|0.00|0.00|696.00",            // C: a row pairs with one later row only
                           "4|Rebula 2024|1|696.00|0.00|0.00|0.00|6.00|690.00",            // C now declared
                           "5|Rebula, 0.75l, 2021|1|500.00|0.00|0.00|300.00|0.00|200.00",  // A
                           "6|Rebula, 0.75l, 2021| |0.00|300.00|0.00|0.00|0.00|300.00",    // 400 bottles
                           "7|Rebula 2024|1|690.00|0.00|100.00|0.00|0.00|590.00",          // C
                           "8|Rebula, 0.75l, 2021| |300.00|0.00|90.00|0.00|0.00|210.00",   // 120 bottles
                           "9|Merlot 2016|0|0.00|250.00|0.00|0.00|0.00|250.00",            // D
                           "10|Rebula 2015|1|200.00|500.00|0.00|0.00|0.00|700.00",         // A
                           "11|Rebula, 0.75l, 2021| |210.00|0.00|-9.00|0.00|0.00|219.00",
                           "12|Rebula, 0.75l, 2021| |219.00|0.00|0.00|0.00|6.00|213.00",
                           "13|Merlot 2016|0|250.00|0.00|0.00|0.00|50.00|200.00" }));   // D
    EXPECT_EQ (totals(), "1600.00+0.00 -> 1890.00+213.00");
}

// Three years of two vessels that change wines, each change declared, walked a year at a time:
// a past year starts from the stock its start had (however much moved after it), and each entry is
// described by the declaration in force at it. Vessel A holds Rebula, then Merlot, then Rebula
// again: its sale in the last year is Rebula, by its latest declaration, and not the Merlot of the
// declaration before it, which no longer names what A holds.
TEST_F (FadnVinoWalkTest, EachYearStartsFromItsOwnStockAndIsDescribedByTheDeclarationsInForce)
{
    const auto harvest = [this] (const char* when, int vessel, int wine, const char* litres) {
        const int g = entry (1, when);
        EXPECT_TRUE (exec ("INSERT INTO trgatev(glavna,vino,volumen,active) VALUES (" + juce::String (g) + "," + juce::String (wine) + ","
                           + litres + ",1)"));
        pour (g, vessel, wine, 1, litres);
    };
    const auto rack = [this] (const char* when, int from, int to, int wine, const char* litres) {
        const int g = entry (6, when);
        pour (g, from, wine, 2, litres);
        pour (g, to, wine, 1, litres);
    };
    harvest ("2021-10-01 10:00:00", 5, 41, "1000");
    declare (5, 31, 2015, "2021-10-02 10:00:00");
    harvest ("2021-10-05 10:00:00", 6, 42, "600");
    declare (6, 32, 2016, "2021-10-06 10:00:00");
    // 2022: A's Rebula to C, B's Merlot to A, a bottling and a sale out of A.
    rack ("2022-02-01 10:00:00", 5, 7, 41, "1000");
    declare (7, 31, 2015, "2022-02-01 11:00:00");
    rack ("2022-05-01 10:00:00", 6, 5, 42, "600");
    declare (5, 32, 2016, "2022-05-01 11:00:00");
    int g = entry (11, "2022-06-01 10:00:00");   // 150 l of A into 200 bottles
    ASSERT_TRUE (exec ("INSERT INTO steklenicenje(glavna,serija,skladisce,stevilo,artikel) VALUES (" + juce::String (g) + ",5,1,200,20)"));
    pour (g, 5, 42, 2, "150");
    carry (g, 70, 1, 200);
    g = entry (14, "2022-09-01 10:00:00");
    document (g, 0);
    pour (g, 5, 42, 2, "100");
    // 2023: A's Merlot to B, C's Rebula back into A, declared Rebula again.
    rack ("2023-03-01 10:00:00", 5, 6, 42, "350");
    rack ("2023-04-01 10:00:00", 7, 5, 41, "1000");
    declare (5, 31, 2015, "2023-04-01 11:00:00");
    // 2024: a sale of wine out of A and of bottles.
    g = entry (14, "2024-03-05 10:00:00");
    document (g, 0);
    pour (g, 5, 41, 2, "100");
    carry (g, 70, 2, 50);
    holds (5, 41, "900");
    holds (6, 42, "350");
    stores (70, 150);

    struct Year
    {
        const char* start;
        const char* end;
        juce::StringArray rows;
        const char* totals;
    };
    const Year years[] = {
        { "2022-01-01 00:00:00", "2023-01-01 00:00:00",
          { "1|Rebula 2015|1|1000.00|0.00|0.00|0.00|0.00|1000.00",          // A to C
            "2|Merlot 2016|0|600.00|0.00|0.00|0.00|0.00|600.00",            // B to A
            "3|Rebula, 0.75l, 2021|1|600.00|0.00|0.00|150.00|0.00|450.00",  // A
            "4|Rebula, 0.75l, 2021| |0.00|150.00|0.00|0.00|0.00|150.00",    // 200 bottles
            "5|Merlot 2016|0|450.00|0.00|100.00|0.00|0.00|350.00" },        // A, declared Merlot since May
          "1600.00+0.00 -> 1350.00+150.00" },
        { "2023-01-01 00:00:00", "2024-01-01 00:00:00",
          { "1|Merlot 2016|0|350.00|0.00|0.00|0.00|0.00|350.00",      // A to B
            "2|Rebula 2015|1|1000.00|0.00|0.00|0.00|0.00|1000.00" },  // C to A
          "1350.00+150.00 -> 1350.00+150.00" },
        { "2024-01-01 00:00:00", "2025-01-01 00:00:00",
          { "1|Rebula 2015|1|1000.00|0.00|100.00|0.00|0.00|900.00",       // A, declared Rebula again
            "2|Rebula, 0.75l, 2021| |150.00|0.00|37.50|0.00|0.00|112.50" },  // 50 bottles
          "1350.00+150.00 -> 1250.00+112.50" },
    };
    for (const auto& year : years)
    {
        SCOPED_TRACE (year.start);
        RecordingProgress progress;
        ASSERT_TRUE (walk (progress, year.start, year.end));
        EXPECT_EQ (rows(), year.rows);
        EXPECT_EQ (totals(), year.totals);
    }
}

// The result is the report's query's: its columns, and in every row the cells the walk writes
// none of, whichever way the entries were read. The first entry here moved bottles only and the
// next one wine only, so the look-up that found nothing reads by its column's type in the first
// row; an entry that moved nothing is not listed. The row limit counts the report's entries.
TEST_F (FadnVinoWalkTest, TheRowsHoldTheReportQuerysCellsWhereTheWalkWritesNone)
{
    aHoldsAThousand();
    const int bottles = entry (27, kInPeriod);
    carry (bottles, 70, 1, 8);
    stores (70, 8);
    const int wine = entry (6, kLaterInPeriod);
    pour (wine, 5, 41, 2, "100");
    pour (wine, 6, 41, 1, "100");
    holds (5, 41, "900");
    holds (6, 41, "100");
    entry (6, kLaterInPeriod);

    for (const char* start : { kStart, "" })
    {
        SCOPED_TRACE (start);
        const auto report = db.sqlFetch (FadnVinoWalk::baseQuery() + " WHERE " + FadnVinoWalk::periodConditions ({}, start, kEnd, {}));
        ASSERT_NE (report, nullptr);
        std::map<juce::String, const juce::XmlElement*> byEntry;
        for (auto* row : report->getChildByName ("DATA")->getChildIterator())
            byEntry[row->getStringAttribute ("gid")] = row;
        RecordingProgress progress;
        ASSERT_TRUE (walk (progress, start, kEnd));
        EXPECT_TRUE (result->getChildByName ("COLUMNS")->isEquivalentTo (report->getChildByName ("COLUMNS"), false));
        auto* data = result->getChildByName ("DATA");
        ASSERT_EQ (data->getNumChildElements(), (int) byEntry.size());
        for (auto* row : data->getChildIterator())
        {
            const auto* own = byEntry[row->getStringAttribute ("gid")];
            ASSERT_NE (own, nullptr);
            for (int a = 0; a < own->getNumAttributes(); ++a)
                EXPECT_EQ (row->getAttributeName (a), own->getAttributeName (a));
            for (const char* column : { "gid", "datum", "opravilo", "vindor", "oid", "em", "turisticna", "poraba", "pokrmljeno", "seme",
                                        "pvmax", "pamax" })
                EXPECT_EQ (row->getStringAttribute (column), own->getStringAttribute (column)) << column << " of " << row->getStringAttribute ("gid");
        }
        if (juce::String (start).isNotEmpty())
        {
            // The first row's goods look-up found a number, its wine look-up nothing.
            EXPECT_EQ (data->getChildElement (0)->getStringAttribute ("pvmax"), "");
            EXPECT_EQ (data->getChildElement (1)->getStringAttribute ("pamax"), "0");
        }
    }

    struct Limited
    {
        int limit;
        juce::StringArray shown;
        const char* totals;
    };
    for (const auto& [limit, shown, closing] : { Limited { 1, { "1|Rebula, 0.75l, 2021| |0.00|6.00|0.00|0.00|0.00|6.00" }, "1000.00+0.00 -> 1000.00+6.00" },
                                                 Limited { 0, {}, "1000.00+0.00 -> 1000.00+0.00" } })
    {
        SCOPED_TRACE (limit);
        RecordingProgress progress;
        ASSERT_TRUE (walk (progress, kStart, kEnd, limit));
        EXPECT_EQ (rows(), shown);
        EXPECT_EQ (totals(), closing);
    }
}

TEST_F (FadnVinoWalkTest, AnEntryAtThePeriodsFirstSecondIsBookedOnce)
{
    const int g = entry (1, kStart);
    ASSERT_TRUE (exec ("INSERT INTO trgatev(glavna,vino,volumen,active) VALUES (" + juce::String (g) + ",41,1300,1)"));
    pour (g, 5, 41, 1, "1000");
    holds (5, 41, "1000");
    const int in = entry (27, kStart);
    carry (in, 70, 1, 8);
    stores (70, 8);
    ASSERT_TRUE (walk());
    // Both entries share the moment: their order is the database's, their rows are not.
    auto shown = rows();
    for (auto& row : shown)
        row = row.fromFirstOccurrenceOf ("|", false, false);
    shown.sort (false);
    EXPECT_EQ (shown, juce::StringArray ({ "Rebula 2015|1|0.00|1000.00|0.00|0.00|0.00|1000.00",
                                           "Rebula, 0.75l, 2021| |0.00|6.00|0.00|0.00|0.00|6.00" }));
    EXPECT_EQ (totals(), "0.00+0.00 -> 1000.00+6.00");
    EXPECT_EQ (FadnVinoWalk::footerText (walker->getTotals()),
               "\nZaloga na začetku obdobja [l]: 0,00\nZaloga na koncu obdobja [l]: 1006,00\nRazlika [l]: -1006,00");
    EXPECT_EQ (FadnVinoWalk::openingMoment (kStart), "2024-02-29 23:59:59");
}

TEST_F (FadnVinoWalkTest, AStopRequestEndsTheWalkWithNothingClosed)
{
    aHoldsAThousand();
    for (int k = 0; k < 3; ++k)
    {
        const int g = entry (6, "2024-03-0" + juce::String (5 + k) + " 10:00:00");
        pour (g, 5, 41, 2, "10");
        pour (g, 6, 41, 1, "10");
    }
    holds (5, 41, "970");
    holds (6, 41, "30");
    // Check 1 comes before the entries are read, 2 before the opening stocks, 3 before the rows,
    // 4 to 6 one before each row, 7 after them.
    for (auto [stopAt, before] : { std::pair (1, "0.00"), std::pair (2, "0.00"), std::pair (3, "1000.00"), std::pair (5, "1000.00"),
                                   std::pair (7, "1000.00"), std::pair (8, "1000.00") })
    {
        SCOPED_TRACE (stopAt);
        RecordingProgress progress (stopAt);
        EXPECT_FALSE (walk (progress));
        EXPECT_EQ (result, nullptr);
        EXPECT_EQ (walker->getTotals().after(), vindoro::Litres());
        EXPECT_EQ (walker->getTotals().wineBefore.toSql(), before);
        EXPECT_FALSE (walker->holdsStockModels());
    }
    RecordingProgress runs (9);
    EXPECT_TRUE (walk (runs));
    EXPECT_EQ (rows().size(), 3);
}

TEST_F (FadnVinoWalkTest, AnOpeningStockOrMovementsThatCannotBeReadStartNoWalk)
{
    aHoldsAThousand();
    const int g = entry (6, kInPeriod);
    pour (g, 5, 41, 2, "10");
    for (auto [table, message] : { std::pair ("stranka", FadnVinoWalk::kEntriesFailed), std::pair ("zaloga", FadnVinoWalk::kModelFailed),
                                   std::pair ("hramba", FadnVinoWalk::kModelFailed), std::pair ("kalo", FadnVinoWalk::kFactsFailed) })
    {
        SCOPED_TRACE (table);
        ASSERT_TRUE (exec (juce::String ("ALTER TABLE ") + table + " RENAME TO stara"));
        vtest::LogCapture log;
        RecordingProgress progress;
        FadnVinoWalk w (db);
        EXPECT_EQ (w.run ({ {}, kStart, kEnd, -1 }, progress), nullptr);
        EXPECT_TRUE (log.contains (message));
        EXPECT_FALSE (w.holdsStockModels());
        EXPECT_EQ (w.getTotals().after(), vindoro::Litres());
        ASSERT_TRUE (exec (juce::String ("ALTER TABLE stara RENAME TO ") + table));
    }
}

// With a start the period's wine movements come from the opening stock's read of the movements
// after its moment, which also holds the entries after the period's end; without one the walk reads
// them itself. Either way an entry keeps its inactive movement among those that describe it (here
// the declared vessel D, which it names and does not fill) and books only the active ones, and an
// entry after the end moves only the stock the period closes from.
TEST_F (FadnVinoWalkTest, ThePeriodsMovementsFromTheOpeningReadAreThoseOfItsOwnRead)
{
    aHoldsAThousand();
    declare (8, 32, 2019, kEarlier);
    const int g = entry (6, kInPeriod);
    pour (g, 5, 41, 2, "100");
    pour (g, 6, 41, 1, "100");
    ASSERT_TRUE (exec ("INSERT INTO pretok(glavna,posoda,vino,smer,volumen,active) VALUES (" + juce::String (g) + ",8,42,2,0,0)"));
    const int outside = entry (6, kEnd);
    pour (outside, 6, 41, 2, "30");
    pour (outside, 7, 41, 1, "30");
    holds (5, 41, "900");
    holds (6, 41, "70");
    holds (7, 41, "30");
    const auto ownRead = FadnVinoWalk::movedWinesQuery ({}).upToFirstOccurrenceOf (" WHERE", false, false);

    for (const char* start : { kStart, "" })
    {
        SCOPED_TRACE (start);
        vtest::LogCapture log;
        RecordingProgress progress;
        ASSERT_TRUE (walk (progress, start, kEnd));
        const auto shown = rows();
        ASSERT_FALSE (shown.isEmpty());
        EXPECT_EQ (shown[shown.size() - 1], juce::String (shown.size()) + "|Merlot 2019|0|1000.00|0.00|0.00|0.00|0.00|1000.00");
        EXPECT_EQ (walker->getTotals().wineAfter.toSql(), "1000.00");
        // The period's movements are read once: by the opening stock when it has a moment.
        EXPECT_EQ (log.contains (ownRead), juce::String (start).isEmpty()) << log.lines().joinIntoString ("\n");
    }
}
