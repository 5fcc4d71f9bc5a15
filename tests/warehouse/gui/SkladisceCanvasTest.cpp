// The warehouse plan's canvas and tiles over a real database, built but not shown: what is
// loaded, sizes and places at a zoom, the grid arrangement and the positions it writes (only in an
// editing canvas), a released tile's position, withdrawal, the arrow keys and a click making a
// tile current.
#include "frame/MessageBoxes.h"
#include "support/DiskFault.h"
#include "support/FaultInjection.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "warehouse/gui/Artikel.h"
#include "warehouse/gui/PlanFixture.h"
#include "warehouse/gui/Skladisce.h"

#include <gtest/gtest.h>

using namespace plantest;
using wtest::pump;

namespace
{
// Builds canvases straight from the test database without a window around them. Tests read a
// tile's place on screen from its bounds, its place in the plan from its record, and the saved
// place from the database.
class PlanCanvas : public PlanDb
{
protected:
    // The mode is set before the tiles are loaded, and the record carries only the id, so name and
    // entries come from the database. At the default zoom of 10 one plan unit is one pixel; at 5
    // it is half a pixel.
    static std::unique_ptr<Skladisce> canvasOf (int id, bool editable, float zoom = 10.0f)
    {
        SkladisceRecord record;
        record.id = id;
        auto canvas = std::make_unique<Skladisce> (record, nullptr, zoom);
        canvas->editable = editable;
        canvas->initArtikli();
        return canvas;
    }

    // Keeps the canvas's tile order, so a comparison checks the order as well as the names.
    static juce::StringArray names (const Skladisce& canvas)
    {
        juce::StringArray out;
        for (auto* tile : canvas.getArtikli())
            out.add (tile->getHramba().artikel.ime);
        return out;
    }
};

// Takes the place of the plan's window as listener. ChangeBroadcaster delivers its messages
// asynchronously, so the count is only valid after a pump.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST_F (PlanCanvas, LoadsTheActiveEntriesOfItsWarehouseOnly)
{
    addEntry (kGlavno, kFrankinja, 12, 0, 0);
    addEntry (kGlavno, kKarton, 4, 110, 0, 2);
    addEntry (kGlavno, kOdprto, 1, 220, 0);   // bulk wine: no tile
    addEntry (kDrugo, kZamasek, 50, 0, 0);    // another warehouse
    // Withdrawn directly in the table, so of the five entries added only the first two belong on
    // the canvas.
    const int gone = addEntry (kGlavno, kZamasek, 3, 330, 0);
    run ("UPDATE hramba SET active=0 WHERE id=" + juce::String (gone));

    auto canvas = canvasOf (kGlavno, true);
    EXPECT_EQ (names (*canvas), juce::StringArray ({ "Frankinja", "Karton" }));
    EXPECT_EQ (canvas->getSkladisce().ime, "Glavno");
    EXPECT_FALSE (canvas->isEmpty());
    ASSERT_NE (canvas->getCurrent(), nullptr);
    EXPECT_EQ (canvas->getCurrentHramba().artikel.id, kKarton);   // the last tile is current
    EXPECT_EQ (canvas->getNumChildComponents(), 2);
    EXPECT_EQ (canvas->getChildComponent (1), canvas->getArtikli()[1]);   // children in tile order

    // an empty warehouse: nothing current, every key answers false
    auto empty = canvasOf (kPrazno, true);
    EXPECT_TRUE (empty->isEmpty());
    EXPECT_EQ (empty->getCurrent(), nullptr);
    EXPECT_FALSE (empty->selectToUp());
    EXPECT_FALSE (empty->selectToDown());
    EXPECT_FALSE (empty->selectToLeft());
    EXPECT_FALSE (empty->selectToRight());
    EXPECT_FALSE (empty->returnPressed());

    // a warehouse that does not exist loads nothing and says nothing
    vtest::ScriptedAnswerer answers;
    EXPECT_TRUE (canvasOf (99, true)->isEmpty());
    EXPECT_TRUE (answers.asked.empty());
}

// Id 0 means that no warehouse was given and brings up a warning box, unlike an unknown id such as
// 99, which stays silent. The entry added first shows that no other warehouse is loaded in its
// place.
TEST_F (PlanCanvas, NoWarehouseIdIsReportedAndLoadsNothing)
{
    addEntry (kGlavno, kFrankinja, 12, 0, 0);
    vtest::ScriptedAnswerer answers;
    auto canvas = canvasOf (0, true);
    EXPECT_TRUE (canvas->isEmpty());
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].icon, vindoro::kIconWarning);
    EXPECT_EQ (answers.asked[0].title, TRANS ("Napaka"));
    EXPECT_EQ (answers.asked[0].message, TRANS ("Error occured: ") + "Error loading data from skladisce. ID of skladisce is 0");
}

TEST_F (PlanCanvas, ZoomSizesAndPlacesEveryTile)
{
    addEntry (kGlavno, kFrankinja, 12, 220, 110);
    addEntry (kGlavno, kKarton, 4, 0, 330);
    auto canvas = canvasOf (kGlavno, true);
    auto* tile = canvas->getArtikli()[0];
    EXPECT_EQ (tile->getBounds(), juce::Rectangle<int> (220, 110, 100, 100));
    // Each edge comes from a different tile: the right one from 220 + 100, the bottom one from 330
    // + 100, each with 20 added as margin.
    EXPECT_EQ (canvas->getBounds().getBottomRight(), juce::Point<int> (320 + 20, 430 + 20));   // fitted to the tiles

    canvas->setZoom (5.0f);
    // Half the zoom halves both place and size: 220,110 becomes 110,55 and 100 becomes 50. The
    // plan position itself is not changed by zooming.
    EXPECT_EQ (tile->getBounds(), juce::Rectangle<int> (110, 55, 50, 50));
    EXPECT_FLOAT_EQ (tile->getZoom(), 5.0f);

    vtest::LogCapture log;
    // A zoom of zero is logged and dropped, so the canvas and its tiles stay at 5.
    canvas->setZoom (0.0f);
    EXPECT_TRUE (log.contains ("ERROR zoom je 0.000000e+00"));
    EXPECT_FLOAT_EQ (canvas->getZoom(), 5.0f);
    EXPECT_EQ (tile->getBounds(), juce::Rectangle<int> (110, 55, 50, 50));
}

TEST_F (PlanCanvas, ArrangementFillsTheGridAndWritesThePositions)
{
    // The delivery area takes the first cell, so it adds one to the logged count and moves each
    // tile one cell on; firstCell holds that shift.
    struct Case { int tiles; bool delivery; int columns; int firstCell; const char* logLine; };
    // Seven tiles fit the 8 cells of 4 x 2. With the delivery area there are 8 to place, and the
    // grid becomes 5 x 2. A single tile still gets two columns.
    const Case cases[] = {
        { 7, false, 4, 0, "razporedili bomo 7 artiklov v 4 x 2" },
        { 7, true, 5, 1, "razporedili bomo 8 artiklov v 5 x 2" },
        { 1, false, 2, 0, "razporedili bomo 1 artiklov v 2 x 1" },
    };
    for (const auto& c : cases)
    {
        // The cases share one database, so the entries of the case before must go first.
        run ("DELETE FROM hramba");
        settings().setValue ("dostavniplac", c.delivery);
        std::vector<int> ids;
        // The tiles start far outside the grid, at x from 1000 and y 900, so none is in its final
        // cell by chance.
        for (int k = 0; k < c.tiles; ++k)
            ids.push_back (addEntry (kGlavno, kKarton, k + 1, 1000 + 37 * k, 900));

        auto canvas = canvasOf (kGlavno, true);
        vtest::LogCapture log;
        canvas->arrangeAll();
        EXPECT_TRUE (log.contains (c.logLine)) << c.logLine;
        for (int k = 0; k < c.tiles; ++k)
        {
            const int cell = c.firstCell + k;
            // A cell is 110 wide and high, a tile of 100 and a gap of 10. With the delivery area,
            // tile 4 is in cell 5: column 5 % 5 = 0, row 5 / 5 = 1, so it belongs at 0,110.
            const int x = 110 * (cell % c.columns), y = 110 * (cell / c.columns);
            auto* tile = canvas->getArtikli()[k];
            EXPECT_EQ (tile->getPosition(), juce::Point<int> (x, y)) << c.logLine << " tile " << k;
            EXPECT_FALSE (tile->isMoved());
            // The third number is the depth, which the arrangement sets to the tile's index.
            EXPECT_EQ (storedPosition (ids[(size_t) k]), juce::String (x) + "," + juce::String (y) + "," + juce::String (k))
                << c.logLine << " tile " << k;
        }
    }
}

TEST_F (PlanCanvas, ReadOnlyArrangementMovesOnScreenAndWritesNothing)
{
    const int a = addEntry (kGlavno, kKarton, 1, 500, 500);
    const int b = addEntry (kGlavno, kZamasek, 2, 700, 500);
    auto canvas = canvasOf (kGlavno, false);
    vtest::LogCapture log;
    canvas->arrangeAll();
    // The second tile belongs in cell 1 of the first row, so the screen did change although the
    // file below did not.
    EXPECT_EQ (canvas->getArtikli()[1]->getPosition(), juce::Point<int> (110, 0));
    EXPECT_TRUE (log.contains ("WARNING: Can't edit in viewer mode!"));
    EXPECT_EQ (storedPosition (a), "500,500,0");
    EXPECT_EQ (storedPosition (b), "700,500,0");
}

TEST_F (PlanCanvas, EmptyPlanWithoutDeliveryAreaArrangesNothing)
{
    auto canvas = canvasOf (kPrazno, false);
    vtest::LogCapture log;
    canvas->arrangeAll();
    // The arrangement logs its grid before placing tiles, so a missing line shows that it stopped
    // before that.
    EXPECT_FALSE (log.contains ("razporedili bomo"));
    EXPECT_FALSE (log.contains ("viewer mode"));   // it never got as far as writing
}

TEST_F (PlanCanvas, ReleasedTileGetsItsPlanPositionWrittenAtTheNextWrite)
{
    const int id = addEntry (kGlavno, kKarton, 1, 0, 0);
    addEntry (kGlavno, kZamasek, 1, 110, 0);
    auto canvas = canvasOf (kGlavno, true, 3.0f);
    auto* tile = canvas->getArtikli()[0];
    // Stands for the drag: only the component is moved, and the plan position is worked out from
    // it when the button is released.
    tile->setTopLeftPosition (333, 77);
    tile->mouseUp (wtest::mouseAt (*tile, 5, 5));
    EXPECT_TRUE (tile->isMoved());
    // Pixels go back to plan units by 10 / zoom: 333 * 10 / 3 = 1110, and 77 * 10 / 3 = 256.67,
    // rounded to 257.
    EXPECT_EQ (tile->getHramba().pozx, 1110);
    EXPECT_EQ (tile->getHramba().pozy, 257);
    EXPECT_EQ (storedPosition (id), "0,0,0");   // nothing written on release

    canvas->updateNewPositionsToDB();
    EXPECT_FALSE (tile->isMoved());
    EXPECT_EQ (storedPosition (id), "1110,257,0");

    // a read-only tile keeps its place in the plan
    auto viewer = canvasOf (kGlavno, false, 3.0f);
    auto* seen = viewer->getArtikli()[0];
    seen->setTopLeftPosition (10, 10);
    seen->mouseUp (wtest::mouseAt (*seen, 5, 5));
    EXPECT_FALSE (seen->isMoved());
    // Had the release counted, 10 pixels at zoom 3 would have given 33 here.
    EXPECT_EQ (seen->getHramba().pozx, 1110);
}

// An arrangement is one write: a failure at any tile leaves every tile where the file has it and
// every tile marked moved, so the next write stores the whole arrangement.
TEST_F (PlanCanvas, AnArrangementIsWrittenInOneTransactionOrNotAtAll)
{
    const int ids[] = { addEntry (kGlavno, kKarton, 1, 500, 500), addEntry (kGlavno, kZamasek, 2, 700, 500),
                        addEntry (kGlavno, kFrankinja, 3, 900, 500) };
    const auto stored = [&] { return storedPosition (ids[0]) + " " + storedPosition (ids[1]) + " " + storedPosition (ids[2]); };
    // What the tiles hold, in the order of `ids`.
    const auto held = [&] (const Skladisce& canvas)
    {
        // The outer loop goes by id, so the text lines up with stored() whatever order the canvas
        // loaded its tiles in.
        juce::StringArray out;
        for (int id : ids)
            for (auto* tile : canvas.getArtikli())
                if (tile->getHramba().id == id)
                {
                    const auto h = tile->getHramba();
                    out.add (juce::String (h.pozx) + "," + juce::String (h.pozy) + "," + juce::String (h.pozz));
                }
        return out.joinIntoString (" ");
    };
    const auto before = stored();
    // Failing at the second or third write matters most: the writes that had already succeeded
    // must be undone with it.
    for (int failing : { 1, 2, 3 })
    {
        SCOPED_TRACE (failing);
        auto canvas = canvasOf (kGlavno, true);
        // Set up after the canvas has loaded, and only for the hramba table, so the fault meets
        // the position writes.
        vtest::FaultInjection faults (database.file(), { "hramba" });
        faults.failWrite (failing);
        {
            vtest::LogCapture log;
            canvas->arrangeAll();
            EXPECT_TRUE (log.contains ("ERROR: position of hramba ")) << log.lines().joinIntoString ("\n");
        }
        EXPECT_EQ (stored(), before);
        for (auto* tile : canvas->getArtikli())
            EXPECT_TRUE (tile->isMoved());

        // Zero ends the fault. The same canvas then writes again without a new arrangement,
        // relying only on the tiles still being marked as moved.
        faults.failWrite (0);
        canvas->updateNewPositionsToDB();
        for (auto* tile : canvas->getArtikli())
            EXPECT_FALSE (tile->isMoved());
        EXPECT_NE (stored(), before);
        EXPECT_EQ (stored(), held (*canvas));
        // Puts the starting places 500, 700 and 900 back, so that the comparison with the first
        // snapshot holds in the next round.
        for (int k = 0; k < 3; ++k)
            run ("UPDATE hramba SET pozx=" + juce::String (500 + 200 * k) + ", pozy=500, pozz=0 WHERE id=" + juce::String (ids[k]));
    }

    // The arrangement opens the file and commits once, not once per tile.
    auto canvas = canvasOf (kGlavno, true);
    vtest::LogCapture log;
    canvas->arrangeAll();
    int commits = 0, connections = 0;
    for (auto& line : log.lines())
    {
        commits += line.contains ("COMMIT") ? 1 : 0;
        connections += line.contains ("NEW CONNECTION") ? 1 : 0;
    }
    EXPECT_EQ (commits, 1);
    // None is allowed as well, since the write may use a connection that is already open.
    EXPECT_LE (connections, 1);
    EXPECT_EQ (stored(), held (*canvas));
}

// Positions are written on the side, whenever the plan's window does something else: a disk that
// refuses them keeps the tiles moved and tells nobody, and the box the window shows next, in the
// same breath and about something else, says only its own text.
TEST_F (PlanCanvas, PositionsTheDiskRefusedLeaveTheNextBoxItsOwnText)
{
    const int id = addEntry (kGlavno, kKarton, 1, 500, 500);
    auto canvas = canvasOf (kGlavno, true);
    // Declared outside the block, so it records boxes from the arrangement as well as the one
    // shown on purpose.
    vtest::ScriptedAnswerer answers;
    {
        vtest::DiskFault disk (database.file(), vtest::DiskFault::Kind::full);
        disk.failEveryWrite();
        canvas->arrangeAll();
        // Proves that the arrangement did run into the full disk; otherwise the checks below could
        // pass without any refused write.
        EXPECT_GT (disk.failedWrites(), 0);
        // Called while the disk still refuses, right after the failed write, when a leftover error
        // text would be most likely to show up.
        showMessageOK (vindoro::kIconInformation, TRANS ("Delete"), TRANS ("Artikel ni izbran"));
    }
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Artikel ni izbran"));
    EXPECT_TRUE (canvas->getArtikli()[0]->isMoved());
    EXPECT_EQ (storedPosition (id), "500,500,0");
}

TEST_F (PlanCanvas, WithdrawalWritesOnlyInAnEditingTile)
{
    const int first = addEntry (kGlavno, kFrankinja, 0, 0, 0);   // only an empty entry leaves the plan
    // The same article still lies in the second warehouse, which is why withdrawing the first
    // entry must leave the article itself active.
    addEntry (kDrugo, kFrankinja, 6, 0, 0);
    SQLtoXml db;

    auto viewer = canvasOf (kGlavno, false);
    vtest::LogCapture log;
    // The canvas's mode decides here: a database is passed in, yet the read-only tile refuses and
    // the row stays active.
    EXPECT_FALSE (viewer->getArtikli()[0]->setActive (&db));
    EXPECT_TRUE (log.contains ("Can't edit in viewer mode!"));
    EXPECT_EQ (storedInt ("SELECT active FROM hramba WHERE id=" + juce::String (first)), 1);

    auto editor = canvasOf (kGlavno, true);
    auto* tile = editor->getArtikli()[0];
    // Without a database the tile refuses too, and the next call shows that it can still be
    // withdrawn afterwards.
    EXPECT_FALSE (tile->setActive (nullptr));
    EXPECT_TRUE (tile->setActive (&db));
    EXPECT_FALSE (tile->getHramba().active);
    EXPECT_EQ (storedInt ("SELECT active FROM hramba WHERE id=" + juce::String (first)), 0);
    EXPECT_EQ (storedInt ("SELECT active FROM artikel WHERE id=" + juce::String (kFrankinja)), 1);   // still in the other warehouse
}

TEST_F (PlanCanvas, ArrowKeysWalkTheTiles)
{
    // a 2 x 2 block; the last tile (bottom right) is current after loading
    addEntry (kGlavno, kKarton, 1, 0, 0);
    addEntry (kGlavno, kZamasek, 2, 110, 0);
    addEntry (kGlavno, kFrankinja, 3, 0, 110);
    addEntry (kGlavno, kKarton, 4, 110, 110);
    auto canvas = canvasOf (kGlavno, true);
    // Reads the current tile anew at each call, so it follows the selection.
    auto at = [&canvas] { return canvas->getCurrent()->getPosition(); };

    // At the edge of the block a key answers false and the current tile stays where it was. The
    // walk then goes up, left, down and right, back to its starting tile.
    EXPECT_FALSE (canvas->selectToRight());
    EXPECT_FALSE (canvas->selectToDown());
    EXPECT_EQ (at(), juce::Point<int> (110, 110));
    EXPECT_TRUE (canvas->selectToUp());
    EXPECT_EQ (at(), juce::Point<int> (110, 0));
    EXPECT_TRUE (canvas->selectToLeft());
    EXPECT_EQ (at(), juce::Point<int> (0, 0));
    EXPECT_FALSE (canvas->selectToUp());
    EXPECT_TRUE (canvas->selectToDown());
    EXPECT_EQ (at(), juce::Point<int> (0, 110));
    EXPECT_TRUE (canvas->selectToRight());
    EXPECT_EQ (at(), juce::Point<int> (110, 110));
}

TEST_F (PlanCanvas, ClickOrReturnMakesATileCurrentAndTellsTheWindow)
{
    addEntry (kGlavno, kKarton, 1, 0, 0);
    addEntry (kGlavno, kZamasek, 2, 110, 0);
    // A read-only canvas is enough: choosing a tile is not editing.
    auto canvas = canvasOf (kGlavno, false);
    ChangeCounter window;
    canvas->addChangeListener (&window);

    auto* first = canvas->getArtikli()[0];
    // After loading, the last tile is current, so a click on the first one is a real change.
    first->mouseDown (wtest::mouseAt (*first, 10, 10));
    pump (50);
    EXPECT_EQ (canvas->getCurrent(), first);
    EXPECT_EQ (window.count, 1);

    // a right click does nothing
    auto* second = canvas->getArtikli()[1];
    second->mouseDown (wtest::mouseAt (*second, 10, 10, 1, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    pump (50);
    EXPECT_EQ (canvas->getCurrent(), first);

    EXPECT_TRUE (canvas->returnPressed());
    pump (50);
    // Two in all: one from the click and one from Return. The right click in between added none,
    // or this would be three.
    EXPECT_EQ (window.count, 2);
    // The counter is declared after the canvas and so destroyed before it; left registered, the
    // canvas would keep a pointer to a dead listener.
    canvas->removeChangeListener (&window);
}

TEST_F (PlanCanvas, TileLinesFollowTheArticleKind)
{
    addEntry (kGlavno, kFrankinja, 12, 0, 0);
    addEntry (kGlavno, kKarton, 4, 110, 0, 2);
    addEntry (kGlavno, kZamasek, 30, 220, 0, 1);
    auto canvas = canvasOf (kGlavno, true);
    const auto& tiles = canvas->getArtikli();
    // Only the wine has a second line, with lot and batch; the other two kinds go straight from
    // the name to quantity and unit.
    EXPECT_EQ (tiles[0]->tileText().getText(), "Frankinja\nLOT: 2021-A1 Bordo\n12 steklenica\n");
    // The name gets "(+)" for the entry added with a last argument of 2; the one added with 1
    // below has no mark.
    EXPECT_EQ (tiles[1]->tileText().getText(), "Karton(+)\n4 karton\n");
    EXPECT_EQ (tiles[2]->tileText().getText(), "Zamasek\n30 kos\n");
}
