// A document's lines against stock: the check, the booking out of and into storage entries and
// vessels against one journal entry, and taking it back, all of it or nothing.
#include "invoices/DocumentStock.h"
#include "operations/OperationsFixture.h"

#include "db/DbTransaction.h"

using optest::OperationsFixture;
using vindoro::Litres;

namespace
{
struct Line
{
    int atip = 2;
    int artikel = 12;
    int link = 1;
    const char* kolicina = "1";
    int rtip = 0;
    double zaloga = 0;
    bool deleted = false;
    int skladisce = 1;
    int kosovnica = 0;
};

/** An item list's row tree with the lines, first to last. */
std::unique_ptr<SQLtoXml> listOf (std::initializer_list<Line> lines)
{
    auto root = std::make_unique<juce::XmlElement> ("RESULT");
    auto* data = root->createNewChildElement ("DATA");
    for (auto& l : lines)
    {
        auto* row = data->createNewChildElement ("ITEM");
        row->setAttribute ("atip", l.atip);
        row->setAttribute ("artikel", l.artikel);
        row->setAttribute ("link", l.link);
        row->setAttribute ("Kolicina", l.kolicina);
        row->setAttribute ("rtip", l.rtip);
        row->setAttribute ("zaloga", l.zaloga);
        row->setAttribute ("skladisce", l.skladisce);
        row->setAttribute ("kosovnica", l.kosovnica);
        row->setAttribute ("Naziv", "line");
        if (l.deleted)
            row->setAttribute ("deleted", 1);
    }
    return std::make_unique<SQLtoXml> (std::move (root));
}

juce::String marks (SQLtoXml& list)
{
    juce::String out;
    for (auto* row : list.getData()->getChildIterator())
        out << (row->hasAttribute ("nizaloge") ? "x" : ".");
    return out;
}
} // namespace

class DocumentStockTest : public OperationsFixture
{
protected:
    void SetUp() override
    {
        OperationsFixture::SetUp();
        ASSERT_TRUE (exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (1,1,12,0,20,1),(2,1,13,0,5,1);"
                           "INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,60),(5,8,30),(5,9,10),(6,10,50)"));
    }
    juce::StringArray stockTables() const { return vtest::dumpTables (file(), { "hramba", "zaloga", "prenos", "pretok", "artikel" }); }
};

TEST_F (DocumentStockTest, CheckComparesTheNeedOfEqualLinesWithTheLoadedStock)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Line> lines;
        bool claim;
        const char* marked;
        int failing;
    };
    const Case cases[] = {
        { "3 + 4 against 6 fail both", { { 2, 12, 1, "3", 0, 6 }, { 2, 12, 1, "4", 0, 6 } }, false, "xx", 2 },
        { "3 + 4 against 7 pass both", { { 2, 12, 1, "3", 0, 7 }, { 2, 12, 1, "4", 0, 7 } }, false, "..", 0 },
        { "an equal need passes", { { 2, 12, 1, "6.5", 0, 6.5 } }, false, ".", 0 },
        { "a need summed from tenths fits exactly", { { 2, 12, 1, "0.1", 0, 0.3 }, { 2, 12, 1, "0.2", 0, 0.3 } }, false, "..", 0 },
        { "kind 12 turns the signs: -2 and -3 against 5", { { 2, 12, 1, "-2", 12, 5 }, { 2, 12, 1, "-3", 12, 5 } }, false, "..", 0 },
        { "kind 12 against 4 fails both", { { 2, 12, 1, "-2", 12, 4 }, { 2, 12, 1, "-3", 12, 4 } }, false, "xx", 2 },
        { "a deleted line is neither checked nor counted",
          { { 2, 12, 1, "3", 0, 6 }, { 2, 12, 1, "4", 0, 6, true } }, false, "..", 0 },
        { "another link is another need", { { 2, 12, 1, "3", 0, 4 }, { 2, 12, 2, "4", 0, 4 } }, false, "..", 0 },
        { "kind 2 never fails for quantity", { { 2, 12, 1, "-50", 2, 1 } }, false, ".", 0 },
        { "kind 10 never fails for quantity", { { 2, 12, 1, "50", 10, 1 } }, false, ".", 0 },
        { "a line without a link never fails", { { 2, 12, 0, "50", 0, 0 } }, false, ".", 0 },
        { "a claim is never short", { { 2, 12, 1, "50", 0, 1 } }, true, ".", 0 },
        { "free lines carry no limit", { { 6, 1, 1, "50", 0, 1e30 } }, false, ".", 0 },
        { "bulk wine short in its vessel", { { 4, 14, 5, "120", 0, 100 } }, false, "x", 1 },
        { "a withdrawn bulk-wine article fails for kind 10", { { 4, 11, 5, "1", 10, 100 } }, false, "x", 1 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto list = listOf (c.lines);
        DocumentStock stock (*list, c.claim);
        EXPECT_EQ (stock.checkAll(), c.failing);
        EXPECT_EQ (marks (*list), juce::String (c.marked));
    }
    // A pass clears an earlier mark.
    auto list = listOf ({ { 2, 12, 1, "3", 0, 2 } });
    DocumentStock stock (*list, false);
    EXPECT_FALSE (stock.checkRow (list->getData()->getFirstChildElement()));
    list->getData()->getFirstChildElement()->setAttribute ("zaloga", 3);
    EXPECT_TRUE (stock.checkRow (list->getData()->getFirstChildElement()));
    EXPECT_EQ (marks (*list), ".");
    EXPECT_TRUE (stock.checkRow (nullptr));
}

TEST_F (DocumentStockTest, BulkWineSplitsInHundredthsAndTheLargestWineTakesTheRest)
{
    using S = std::vector<std::pair<int, Litres>>;
    auto l = [] (double v) { return *Litres::fromStoredDouble (v); };
    auto text = [] (const std::vector<DocumentStock::WineShare>& shares) {
        juce::StringArray out;
        for (auto& s : shares)
            out.add (juce::String (s.vino) + ":" + s.volumen.toSql());
        return out.joinIntoString (" ");
    };
    Litres rounded;
    EXPECT_EQ (text (DocumentStock::splitBulkWine (l (100), l (100), S { { 7, l (60) }, { 8, l (30) }, { 9, l (10) } }, &rounded)),
               "9:10.00 8:30.00 7:60.00");
    EXPECT_TRUE (rounded.isZero());
    EXPECT_EQ (text (DocumentStock::splitBulkWine (l (10), l (30), S { { 7, l (10) }, { 8, l (10) }, { 9, l (10) } }, &rounded)),
               "9:3.33 8:3.33 7:3.34");
    EXPECT_EQ (rounded, l (0.01));
    EXPECT_EQ (text (DocumentStock::splitBulkWine (l (-10), l (30), S { { 7, l (10) }, { 8, l (10) }, { 9, l (10) } })),
               "9:-3.33 8:-3.33 7:-3.34");   // halves and shares away from zero either way
    EXPECT_TRUE (DocumentStock::splitBulkWine (l (10), l (30), {}).empty());
    EXPECT_TRUE (DocumentStock::splitBulkWine (l (10), l (0), S { { 7, l (10) } }).empty());

    // Booked from the vessel in that order, the rounding logged.
    vtest::LogCapture log;
    ASSERT_TRUE (exec ("DELETE FROM zaloga WHERE posoda=5; INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,10),(5,8,10),(5,9,10)"));
    const int entry = post();
    auto list = listOf ({ { 4, 14, 5, "10", 0, 30 } });
    ASSERT_TRUE (DocumentStock (*list, false).bookOut (entry));
    EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM pretok WHERE glavna=" + juce::String (entry) + " ORDER BY id"),
               juce::StringArray ({ "9|3.33", "8|3.33", "7|3.34" }));
    EXPECT_TRUE (log.contains ("Zaokrozil odtok vino za 1.0"));
}

TEST_F (DocumentStockTest, BulkWineWithoutLoadedStockIsRefusedBeforeAnythingMoves)
{
    const auto before = stockTables();
    const int entry = post();
    for (double zaloga : { 0.0, -5.0 })
    {
        auto goodsFirst = listOf ({ { 4, 14, 5, "10", 0, zaloga }, { 2, 12, 1, "2", 0, 20 } });
        EXPECT_FALSE (DocumentStock (*goodsFirst, false).bookOut (entry));
        EXPECT_EQ (stockTables(), before);
        auto in = listOf ({ { 4, 14, 5, "10", 10, zaloga } });
        EXPECT_FALSE (DocumentStock (*in, false).bookIn (entry));
        EXPECT_EQ (stockTables(), before);
    }
}

TEST_F (DocumentStockTest, GoodsLinesWithoutAnEntryAreLinkedBeforeSaving)
{
    auto list = listOf ({ { 2, 12, 0, "1", 0, 0, false, 1, 0 }, { 2, 12, 0, "1", 0, 0, false, 2, 0 }, { 4, 14, 0, "1" }, { 2, 13, 2, "1" } });
    ASSERT_TRUE (DocumentStock (*list, false).prepareForSaving());
    auto* rowsOut = list->getData();
    EXPECT_EQ (rowsOut->getChildElement (0)->getIntAttribute ("link"), 1);   // the existing entry
    const int made = rowsOut->getChildElement (1)->getIntAttribute ("link");
    EXPECT_GT (made, 2);
    EXPECT_EQ (rows ("SELECT skladisce,artikel,stevilo,active FROM hramba WHERE id=" + juce::String (made)), juce::StringArray ({ "2|12|0.0|0" }));
    EXPECT_TRUE (SQLtoXml::isModified (rowsOut->getChildElement (0)));
    EXPECT_EQ (rowsOut->getChildElement (2)->getIntAttribute ("link"), 0);  // bulk wine is not goods
    EXPECT_FALSE (SQLtoXml::isModified (rowsOut->getChildElement (3)));
}

TEST_F (DocumentStockTest, BookingAndTakingBackLeaveEveryCountAsAtTheStart)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Line> lines;
        bool out;
        juce::StringArray booked;   // hramba and zaloga after booking
    };
    const Case cases[] = {
        { "kind 0 books out", { { 2, 12, 1, "3", 0, 20 }, { 4, 14, 5, "10", 0, 100 } }, true,
          { "1|17.0", "2|5.0", "5|7|54.00", "5|8|27.00", "5|9|9.00", "6|10|50.00" } },
        { "kind 12 books out with the signs turned", { { 2, 13, 2, "-5", 12, 5 }, { 4, 15, 6, "-20", 12, 50 } }, true,
          { "1|20.0", "2|0.0", "5|7|60.00", "5|8|30.00", "5|9|10.00", "6|10|30.00" } },
        { "kind 10 books in", { { 2, 12, 1, "4", 10, 20 }, { 4, 14, 5, "50", 10, 100 } }, false,
          { "1|24.0", "2|5.0", "5|7|90.00", "5|8|45.00", "5|9|15.00", "6|10|50.00" } },
        { "kind 2 books in with the signs turned", { { 2, 12, 1, "-4", 2, 20 }, { 4, 15, 6, "-5", 2, 50 } }, false,
          { "1|24.0", "2|5.0", "5|7|60.00", "5|8|30.00", "5|9|10.00", "6|10|55.00" } },
        { "two lines on one entry are taken back once", { { 2, 12, 1, "3", 0, 20 }, { 2, 12, 1, "4", 0, 20 }, { 4, 14, 5, "1", 0, 100 }, { 4, 14, 5, "2", 0, 100 } }, true,
          // each line's shares are of the vessel's wines as they are when it is booked
          { "1|13.0", "2|5.0", "5|7|58.19", "5|8|29.11", "5|9|9.70", "6|10|50.00" } },
        { "two lines into one entry are taken back once", { { 2, 12, 1, "3", 10, 20 }, { 2, 12, 1, "4", 10, 20 } }, false,
          { "1|27.0", "2|5.0", "5|7|60.00", "5|8|30.00", "5|9|10.00", "6|10|50.00" } },
    };
    auto counts = [this] {
        auto out = rows ("SELECT id,stevilo FROM hramba ORDER BY id");
        out.addArray (stock());
        return out;
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = stockTables();
        const int entry = post();
        auto list = listOf (c.lines);
        DocumentStock stock (*list, false);
        ASSERT_TRUE (c.out ? stock.bookOut (entry) : stock.bookIn (entry));
        EXPECT_EQ (counts(), c.booked);
        ASSERT_TRUE (c.out ? stock.putBack (entry) : stock.takeBack (entry));
        EXPECT_EQ (stockTables(), before);
    }
}

TEST_F (DocumentStockTest, PuttingBackRefusesAWithdrawnBulkWineArticleBeforeAnythingMoves)
{
    const int entry = post();
    auto list = listOf ({ { 2, 12, 1, "3", 0, 20 }, { 4, 14, 5, "10", 0, 100 } });
    DocumentStock stock (*list, false);
    ASSERT_TRUE (stock.bookOut (entry));
    ASSERT_TRUE (exec ("UPDATE artikel SET active=0 WHERE id=14"));
    const auto booked = stockTables();
    EXPECT_FALSE (stock.putBack (entry));
    EXPECT_EQ (stockTables(), booked);
}

TEST_F (DocumentStockTest, ARefusedLineUndoesTheWholeBooking)
{
    const auto before = stockTables();
    const int entry = post();
    // The second of three lines asks more than its entry holds.
    auto list = listOf ({ { 2, 12, 1, "1", 0, 20 }, { 2, 13, 2, "9", 0, 5 }, { 2, 12, 1, "2", 0, 20 } });
    vtest::LogCapture log;
    EXPECT_FALSE (DocumentStock (*list, false).bookOut (entry));
    EXPECT_EQ (stockTables(), before);
    EXPECT_TRUE (log.contains (DocumentStock::kGoodsFailed));
    // Taking back more than an entry still holds.
    auto in = listOf ({ { 2, 12, 1, "1", 10, 20 }, { 2, 13, 2, "9", 10, 5 } });
    DocumentStock inStock (*in, false);
    ASSERT_TRUE (inStock.bookIn (entry));
    const auto booked = stockTables();
    ASSERT_TRUE (exec ("UPDATE hramba SET stevilo=1 WHERE id=2"));
    const auto sold = stockTables();
    EXPECT_FALSE (inStock.takeBack (entry));
    EXPECT_EQ (stockTables(), sold);
    EXPECT_NE (sold, booked);
}

TEST_F (DocumentStockTest, AFailedWriteAtAnyPointLeavesNothingOfTheBooking)
{
    struct Case
    {
        const char* name;
        std::function<bool (DocumentStock&, int)> run;
        bool bookFirst;
        bool out;
    };
    const Case cases[] = {
        { "booking out", [] (DocumentStock& s, int g) { return s.bookOut (g); }, false, true },
        { "booking in", [] (DocumentStock& s, int g) { return s.bookIn (g); }, false, false },
        { "putting back", [] (DocumentStock& s, int g) { return s.putBack (g); }, true, true },
        { "taking back", [] (DocumentStock& s, int g) { return s.takeBack (g); }, true, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int entry = post();
        auto list = listOf ({ { 2, 12, 1, "1", c.out ? 0 : 10, 20 }, { 4, 14, 5, "10", c.out ? 0 : 10, 100 },
                              { 2, 13, 2, "2", c.out ? 0 : 10, 5 } });
        DocumentStock stock (*list, false);
        if (c.bookFirst)
            ASSERT_TRUE (c.out ? stock.bookOut (entry) : stock.bookIn (entry));
        const auto before = stockTables();
        for (int n = 1;; ++n)
        {
            SCOPED_TRACE (n);
            vtest::FaultInjection faults (file(), { "hramba", "zaloga", "prenos", "pretok" });
            faults.failWrite (n);
            bool done = false;
            {
                DbTransaction caller;
                done = c.run (stock, entry);
                if (! done)
                    caller.rollback();
            }
            if (done)
            {
                faults.failWrite (0);
                EXPECT_GT (n, 3);   // every line's writes were refused once
                if (! c.bookFirst)
                {
                    ASSERT_TRUE (c.out ? stock.putBack (entry) : stock.takeBack (entry));
                    EXPECT_EQ (stockTables(), before);
                }
                break;
            }
            EXPECT_EQ (stockTables(), before);
        }
    }
}
