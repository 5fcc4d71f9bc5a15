// The browser against what could go wrong around it: a long query cancelled behind its progress
// window, yes/no and colour cells given text that names neither value, the in-cell editor moved
// onto a column scrolled out of sight, and a row tree replaced from outside the browser.
#include "support/BrowserTestParts.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"

#include <functional>

using namespace btest;

namespace
{
// Rows made up by a recursive query, with the browser's own columns; the progress window counts
// them one by one, so many rows keep it open long enough to be cancelled.
juce::String madeUpRows (int count)
{
    // The seed row is 1 and each step adds one while i is below the count, so 40 ends at "N40".
    // The seed has no condition: a count of 0 would still give one row.
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + juce::String (count)
           + ") SELECT i AS id, 'N' || i AS ime, i AS znesek, i AS kolicina, '' AS datum FROM n";
}

const TableColumnSpec& choiceSpec()
{
    static const TableColumnSpec spec ("pbtest_",
                                       { { "ime", CellType::text, 10 }, { "placano", CellType::yesNo, 4 },
                                         { "barva", CellType::wineColour, 4 } },
                                       { "id" });
    return spec;
}

// Unlike choiceSpec, this one asks for a sum of "znesek", which gives the tree replacement test a
// statistics value to compare with its own total.
const TableColumnSpec& sumSpec()
{
    static const TableColumnSpec spec ("pbtest_",
                                       { { "ime", CellType::text, 10 }, { "znesek", CellType::amount, 10 },
                                         { "kolicina", CellType::wholeRight, 5 }, { "datum", CellType::date, 10 } },
                                       { "id" }, { { "ime", StatKind::title }, { "znesek", StatKind::sum } });
    return spec;
}

// Whether the cell's component lies inside the part of the table the user sees.
bool cellIsInView (PregledBaze& b, int columnId, int row)
{
    // The table has no component for a row that is scrolled away, so null here means out of view
    // and not an error.
    auto* cell = b.getTable().getCellComponent (columnId, row);
    auto* viewport = b.getTable().getViewport();
    if (cell == nullptr || viewport == nullptr)
        return false;
    // The cell's bounds are moved into the coordinates of the scrolled content, the same ones
    // getViewArea uses. The whole cell must lie inside: one that is partly cut off counts as out
    // of view.
    const auto inContent = viewport->getViewedComponent()->getLocalArea (cell, cell->getLocalBounds());
    return viewport->getViewArea().contains (inContent);
}
} // namespace

TEST_F (BrowserDatabase, ThreadedQueryShowsProgressAndCancelKeepsTheRows)
{
    addRows (3);
    TestBrowser b (kQuery, false);
    pump();
    b.getTable().selectRow (1);
    // The row's address is kept besides the tree's text, so the check after the cancel tells the
    // same element from an equal copy.
    auto* selected = b.rowAt (1);
    const auto tree = b.getResult()->toString();

    vtest::ScriptedAnswerer answers;
    b.setThreadedQuery (true);
    answers.cancelProgressAfter (50);
    // The cancelled query would have brought 5000 rows; the three old ones must still be there
    // afterwards.
    b.sqlQuery (madeUpRows (5000));
    b.updateTableContent();
    ASSERT_EQ (answers.progressTitles.size(), 1);
    EXPECT_EQ (answers.progressTitles[0], TRANS ("Loading"));
    EXPECT_EQ (b.getNumRows(), 3);
    EXPECT_EQ (b.getResult()->toString(), tree);
    EXPECT_EQ (b.rowAt (1), selected);
    EXPECT_TRUE (b.getTable().isRowSelected (1)); // the rows stayed, and so did their selection

    answers.cancelProgressAfter (-1);
    b.sqlQuery (madeUpRows (40));
    b.updateTableContent();
    EXPECT_EQ (answers.progressTitles.size(), 2);
    EXPECT_EQ (b.getNumRows(), 40);
    EXPECT_EQ (b.rowAt (39)->getStringAttribute ("ime"), "N40");
    // A query that ran to its end replaces the rows, and the selection of row 1 that outlived the
    // cancel goes with them.
    EXPECT_EQ (b.getTable().getNumSelectedRows(), 0);

    // The setting lasts from one query to the next: both queries above opened a window after a
    // single call, so it has to be switched off here.
    b.setThreadedQuery (false); // every other query runs without a window
    b.sqlQuery (kQuery);
    EXPECT_EQ (answers.progressTitles.size(), 2);
    EXPECT_EQ (b.getNumRows(), 3);
}

TEST_F (BrowserDatabase, ChoiceCellsRefuseTextThatNamesNeitherValue)
{
    add ("prva", 1, 1);
    TestBrowser b ("SELECT id, ime, kolicina AS placano, kolicina AS barva FROM pbtest", true, choiceSpec());
    vtest::ScriptedAnswerer answers;
    struct Case { int column; const char* typed; };
    // Column 3 is "placano" and column 4 "barva", counted from "id" as 1. "da ne" holds both names
    // and is still refused, as are an empty text and the number 2.
    const Case refused[] = { { 3, "morda" }, { 3, "" }, { 3, "da ne" }, { 4, "roza" }, { 4, "" }, { 4, "2" } };
    for (const auto& c : refused)
    {
        EXPECT_FALSE (b.commitCellEdit (0, c.column, juce::CharPointer_UTF8 (c.typed))) << c.typed;
        EXPECT_FALSE (b.rowAt (0)->getBoolAttribute ("modified")) << c.typed;
    }
    EXPECT_EQ (b.rowAt (0)->getStringAttribute ("placano"), "1");
    EXPECT_EQ (b.rowAt (0)->getStringAttribute ("barva"), "1");
    // One message for each refused text: six cases, six entries.
    ASSERT_EQ (answers.asked.size(), std::size (refused));
    EXPECT_EQ (answers.asked.back().title, TRANS ("Napaka pri urejanju"));

    struct Named { int column; const char* typed; const char* stored; };
    // Both cells start at 1 and each text changes the stored value (1 to 0, then back to 1), so a
    // commit that stored nothing would show. Blanks and capitals around "da" do not matter. The
    // literal is split after \x8d because the following "e" would otherwise be read as another hex
    // digit.
    const Named named[] = { { 3, "ne", "0" }, { 3, " DA ", "1" }, { 4, "rde\xc4\x8d" "e", "0" }, { 4, "belo vino", "1" } };
    for (const auto& c : named)
    {
        EXPECT_TRUE (b.commitCellEdit (0, c.column, juce::CharPointer_UTF8 (c.typed))) << c.typed;
        EXPECT_EQ (b.rowAt (0)->getStringAttribute (c.column == 3 ? "placano" : "barva"), c.stored) << c.typed;
    }
    // The mark stays although both cells hold their first values again.
    EXPECT_TRUE (b.rowAt (0)->getBoolAttribute ("modified"));

    // The public decode tells a value it cannot read from one that reads as empty.
    TestBrowser numbers (kQuery, false);
    // Starts with a text of its own, so that the emptying done by a failed decode can be seen.
    juce::String stored = "before";
    EXPECT_FALSE (numbers.decodeTextForCell ("abc", "znesek", stored));
    EXPECT_EQ (stored, "");
    EXPECT_TRUE (numbers.decodeTextForCell ("1,5", "znesek", stored));
    EXPECT_EQ (stored, "1.50");
    // The text comes out empty here just as it did for "abc"; only the returned true tells the two
    // apart.
    EXPECT_TRUE (numbers.decodeTextForCell ("", "datum", stored)); // clearing a date is a value
    EXPECT_EQ (stored, "");
}

TEST_F (BrowserDatabase, KeyboardMovesBringTheEditorsColumnIntoView)
{
    addRows (40);
    TestBrowser b (kQuery, true);
    b.setSize (260, 200);
    BrowserWindow shown (b);
    auto& header = b.getTable().getHeader();
    // Stretching must be off before the widths are set, or the header would fit the columns to the
    // table again. Four columns of 200 in a browser 260 wide leave room for one whole column at a
    // time, so each move has to scroll.
    header.setStretchToFitActive (false);
    for (int id = 2; id <= 5; ++id)
        header.setColumnWidth (id, 200);
    pump (100);

    b.getTable().selectRow (30);
    ASSERT_TRUE (b.showEditor (30, 2));
    EXPECT_TRUE (cellIsInView (b, 2, 30));
    for (int id = 3; id <= 5; ++id)
    {
        ASSERT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::rightKey))) << id;
        pump();
        EXPECT_TRUE (cellIsInView (b, id, 30)) << "column " << id;
    }
    // The editor now stands in column 5, so the first step to the left lands in 4.
    for (int id = 4; id >= 2; --id)
    {
        ASSERT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::leftKey))) << id;
        pump();
        EXPECT_TRUE (cellIsInView (b, id, 30)) << "column " << id;
    }
    // The view is at row 30 and column 2, so this jump scrolls both ways. Mind the order:
    // showEditor takes row then column, cellIsInView column then row.
    ASSERT_TRUE (b.showEditor (2, 5)); // straight to a far cell, as a register does on a new line
    pump();
    EXPECT_TRUE (cellIsInView (b, 5, 2));
}

TEST_F (BrowserDatabase, RowIndexFollowsATreeReplacedFromOutside)
{
    addRows (5);
    TestBrowser b (kQuery, false, sumSpec());
    b.setSize (500, 300);
    const juce::String q (kQuery);
    struct Case
    {
        const char* how;
        std::function<void (TestBrowser&)> replace;
    };
    // Each case changes the tree by another route. The first keeps the number of rows, so a
    // changed count cannot give the replacement away. An ASSERT that fails inside a lambda leaves
    // only that lambda; the loop below goes on.
    const Case cases[] = {
        { "attached, as many rows",
          [&] (TestBrowser& t)
          {
              SQLtoXml other;
              ASSERT_NE (other.sqlQuery ("SELECT id, ime, znesek * 10 AS znesek, kolicina, datum FROM pbtest"), nullptr);
              // The tree has to leave its query object, which is destroyed when the lambda ends.
              // The next case passes a tree that is still owned there, and so needs a copy.
              t.attach (other.forgetResult());
          } },
        { "copied, fewer rows",
          [&] (TestBrowser& t)
          {
              SQLtoXml other;
              ASSERT_NE (other.sqlQuery (q + " WHERE id <= 2"), nullptr);
              t.setResultCopy (other.getResult());
          } },
        { "taken over", [&] (TestBrowser& t)
          {
              auto other = std::make_unique<SQLtoXml>();
              ASSERT_NE (other->sqlQuery (q + " WHERE id > 1"), nullptr);
              t.stealAllData (other);
          } },
        { "queried past the browser", [&] (TestBrowser& t) { static_cast<SqlitetoXml&> (t).sqlQuery (q + " WHERE id = 4"); } },
        { "a row dropped", [&] (TestBrowser& t) { SQLtoXml::setDeleted (t.rowAt (0), true); t.removeDeleted(); } },
        { "emptied", [&] (TestBrowser& t) { t.attach (nullptr); } },
    };
    for (const auto& c : cases)
    {
        // Brings back all five rows, whatever the case before left behind.
        b.reloadData();
        ASSERT_EQ (b.rowAt (4)->getStringAttribute ("ime"), "R005") << c.how; // the index is built
        c.replace (b);

        // Painted before updateTableContent on purpose: an index still pointing into the old tree
        // would be followed here.
        wtest::snapshot (b); // paints every visible row through the index
        b.updateTableContent();
        std::vector<juce::XmlElement*> rows;
        double sum = 0;
        // After "emptied" there may be no data element; the expected list then stays empty and the
        // sum 0.
        if (auto* d = b.getData())
            for (auto* row : d->getChildIterator())
            {
                rows.push_back (row);
                sum += row->getDoubleAttribute ("znesek");
            }
        ASSERT_EQ ((int) rows.size(), b.getNumRows()) << c.how;
        // Compares addresses, not contents: the index must point at the elements of the present
        // tree, in their order.
        for (int i = 0; i < (int) rows.size(); ++i)
            EXPECT_EQ (b.rowAt (i), rows[(size_t) i]) << c.how << " row " << i;
        // One past the last row gives null, which for an emptied tree is already row 0.
        EXPECT_EQ (b.rowAt ((int) rows.size()), nullptr) << c.how;
        // The statistics must follow the new tree as well; in the first case the sum is ten times
        // what it was.
        EXPECT_DOUBLE_EQ (b.getStatistika()->getStatsRow()->getDoubleAttribute ("znesek"), sum) << c.how;
    }
}
