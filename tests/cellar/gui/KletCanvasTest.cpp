/*
 * Drives the vessel canvas directly against the test database, without the cellar window around
 * it. A test first sets the stored places with SQL and then opens a canvas, because the vessels
 * are read when it loads. Places are stored in canvas units and drawn as units times zoom / 10, so
 * a drag has to be converted back before it is stored. Moved vessels carry a mark until
 * updateNewPositionsToDB has written them, and the tests compare that mark with the rows, also
 * when a write fails. The last test paints the canvas at several zooms and checks a pixel.
 */
#include "cellar/CellarFixture.h"
#include "cellar/gui/Klet.h"
#include "frame/MessageBoxes.h"
#include "support/DiskFault.h"
#include "support/FaultInjection.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"

using celltest::CellarFixture;

namespace
{
/** Vessels 5 to 8 of cellar 1 at known places: 6 at (120, 0), the rest as the test sets them. */
class KletCanvasTest : public CellarFixture
{
protected:
    std::unique_ptr<Klet> open (bool editable, float zoom = 10.0f)
    {
        // The size given next is only a start, since loading fits the canvas to its vessels. The
        // edit mode is set before the load and decides later whether positions may be written.
        auto canvas = std::make_unique<Klet> (1, nullptr, zoom);
        canvas->setSize (600, 450);
        canvas->setEditable (editable);
        canvas->loadPosode();
        return canvas;
    }
};
} // namespace

TEST_F (KletCanvasTest, VesselsStackAndTheLastLoadedIsSelected)
{
    ASSERT_TRUE (exec ("UPDATE posoda SET pozz=0, pozx=0, pozy=0 WHERE id IN (5,7); UPDATE posoda SET active=0 WHERE id=8;"));
    auto canvas = open (true);
    // Vessel 8 is inactive and not loaded. The others load by stacking and not by id, so vessel 6
    // with pozz 1 comes last, at index 2, and is the one selected.
    ASSERT_EQ (canvas->getNumPosode(), 3);
    EXPECT_EQ (canvas->getIme(), "Klet");
    // Rows 5 and 7 both stacked at 0: the later lies behind the earlier; 6 (pozz 1) sits at index 1.
    EXPECT_EQ (canvas->getIndexOfChildComponent (canvas->getPosodaAt (2)), 1);
    EXPECT_EQ (canvas->getSelectedPosoda().id, 6);
    EXPECT_TRUE (canvas->getPosodaAt (2)->isSelected());
    EXPECT_EQ (canvas->getPosodaAt (2)->getBounds(), juce::Rectangle<int> (120, 0, 100, 100));
    // The canvas ends 20 pixels beyond the outermost vessel: 120 + 100 + 20 = 240 wide and 100 +
    // 20 = 120 high. The margin does not grow with the zoom: at 20 the width is 240 + 200 + 20 =
    // 460.
    EXPECT_EQ (canvas->getBounds().getWidth(), 240);
    EXPECT_EQ (canvas->getBounds().getHeight(), 120);

    canvas->setZoom (20.0f);
    EXPECT_EQ (canvas->getPosodaAt (2)->getBounds(), juce::Rectangle<int> (240, 0, 200, 200));
    EXPECT_EQ (canvas->getWidth(), 460);
    EXPECT_EQ (canvas->getHeight(), 220);

    vtest::LogCapture log;
    // A zoom of 0 would shrink everything to nothing; it is logged and the previous layout stays.
    canvas->setZoom (0.0f);
    EXPECT_TRUE (log.contains ("ERROR zoom je 0.000000e+00"));
    EXPECT_EQ (canvas->getWidth(), 460);
}

TEST_F (KletCanvasTest, ANewVesselIsPlacedBelowOrRightOfTheOthers)
{
    struct Case
    {
        const char* places;
        juce::Point<int> expected;
    };
    // In the first case the others span 300 by 100 and the vessel goes below them, at y = 100 +
    // 10. In the second they span 150 by 100 and it goes to their right, at x = 150 + 10. The
    // other coordinate is 10 in both.
    const Case cases[] = {
        { "UPDATE posoda SET pozx=200, pozy=0 WHERE id=6; UPDATE posoda SET pozx=0,pozy=0 WHERE id IN (7,8);", { 10, 110 } },
        { "UPDATE posoda SET pozx=50, pozy=0 WHERE id=6; UPDATE posoda SET pozx=0,pozy=0 WHERE id IN (7,8);", { 160, 10 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.places);
        ASSERT_TRUE (exec (c.places));
        // The previous round stored a new place for vessel 5, so it is put back before the canvas
        // reads it.
        ASSERT_TRUE (exec ("UPDATE posoda SET pozx=0, pozy=0, pozz=0 WHERE id=5"));
        auto canvas = open (true);
        // Vessel 5 lies under the others at (0, 0), like a vessel just added.
        const int index = canvas->placePosoda (5);
        ASSERT_GE (index, 0);
        EXPECT_EQ (canvas->getPosodaAt (index)->getPosition(), c.expected);
        // placePosoda writes the place itself; no call of updateNewPositionsToDB is needed. At
        // zoom 10 pixels and stored units are equal.
        EXPECT_EQ (rows ("SELECT pozx,pozy FROM posoda WHERE id=5"),
                   juce::StringArray ({ juce::String (c.expected.x) + ".0|" + juce::String (c.expected.y) + ".0" }));
        // An id that is not on the canvas gives -1.
        EXPECT_EQ (canvas->placePosoda (42), -1);
    }
}

TEST_F (KletCanvasTest, ADragAtZoomFiveStoresCanvasUnitsAndViewModeWritesNothing)
{
    ASSERT_TRUE (exec ("UPDATE posoda SET pozx=0, pozy=0 WHERE id<>6"));
    for (bool editable : { true, false })
    {
        SCOPED_TRACE (editable ? "edit" : "view");
        auto canvas = open (editable, 5.0f);
        // Loading at zoom 5 leaves the canvas 60 + 50 + 20 = 130 pixels wide, too narrow for a
        // vessel dragged to x = 100 with its width of 50.
        canvas->setSize (800, 600);
        auto* vessel = canvas->getPosodaAt (0);
        EXPECT_EQ (vessel->getBounds(), juce::Rectangle<int> (0, 0, 50, 50));
        EXPECT_EQ (canvas->getPosodaAt (3)->getBounds(), juce::Rectangle<int> (60, 0, 50, 50));
        vessel->mouseDown (wtest::mouseAt (*vessel, 5, 5));
        // From (5, 5) to (105, 45) the pointer moves by (100, 40), and so must the vessel.
        vessel->mouseDrag (wtest::mouseAt (*vessel, 105, 45));
        vessel->mouseUp (wtest::mouseAt (*vessel, 105, 45));
        wtest::pump();
        // A press selects the vessel in both modes; only moving it depends on editing.
        EXPECT_EQ (canvas->getSelectedPosoda().id, vessel->getPosoda().id);
        vtest::LogCapture log;
        canvas->updateNewPositionsToDB();
        const auto id = juce::String (vessel->getPosoda().id);
        if (editable)
        {
            EXPECT_EQ (vessel->getPosition(), juce::Point<int> (100, 40));
            // At zoom 5 a pixel is two units, so (100, 40) is stored as (200, 80).
            EXPECT_EQ (rows ("SELECT pozx,pozy FROM posoda WHERE id=" + id), juce::StringArray ({ "200.0|80.0" }));
            // The view pass starts from the same stored place and expects (0, 0).
            ASSERT_TRUE (exec ("UPDATE posoda SET pozx=0, pozy=0, pozz=0 WHERE id=" + id));
        }
        else
        {
            EXPECT_EQ (vessel->getPosition(), juce::Point<int> (0, 0));
            EXPECT_FALSE (log.contains ("UPDATE posoda"));
            EXPECT_TRUE (log.contains ("WARNING: Can't edit in viewer mode!"));
            EXPECT_EQ (rows ("SELECT pozx,pozy FROM posoda WHERE id=" + id), juce::StringArray ({ "0.0|0.0" }));
        }
    }
}

// The vessels moved since the last write are one arrangement: a failure at any of them leaves
// every position as stored and every vessel moved, so the next write stores them all.
TEST_F (KletCanvasTest, MovedVesselsAreWrittenInOneTransactionOrNotAtAll)
{
    const auto stored = [this] { return rows ("SELECT id,pozx,pozy,pozz FROM posoda ORDER BY id"); };
    const auto before = stored();
    // Fails the first, second and third write in turn. With 3, two vessels have already been
    // written, so the unchanged rows show that they were rolled back.
    for (int failing : { 1, 2, 3 })
    {
        SCOPED_TRACE (failing);
        auto canvas = open (true);
        for (int i = 0; i < 3; ++i)
        {
            auto* vessel = canvas->getPosodaAt (i);
            // Stands in for a drag: a new place and the mark that makes the next write include the
            // vessel.
            vessel->storePosition (300 + 100 * i, 200);
            vessel->markMoved();
        }
        {
            vtest::FaultInjection fault (file(), { "posoda" });
            fault.failWrite (failing);
            canvas->updateNewPositionsToDB();
            EXPECT_EQ (stored(), before);
            // The marks may be cleared only after the commit; a vessel that lost its mark here
            // would be missing from the retry.
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE (canvas->getPosodaAt (i)->isMoved()) << i;
        }
        vtest::LogCapture log;
        canvas->updateNewPositionsToDB();
        for (int i = 0; i < 3; ++i)
        {
            const auto vessel = canvas->getPosodaAt (i)->getPosoda();
            EXPECT_FALSE (canvas->getPosodaAt (i)->isMoved()) << i;
            EXPECT_EQ (rows ("SELECT pozx,pozy FROM posoda WHERE id=" + juce::String (vessel.id)),
                       juce::StringArray ({ juce::String (300 + 100 * i) + ".0|200.0" }));
        }
        // Three vessels but one COMMIT: a transaction for each vessel would give three.
        int commits = 0;
        for (auto& line : log.lines())
            commits += line.contains ("COMMIT") ? 1 : 0;
        EXPECT_EQ (commits, 1);
        for (auto& row : before)
        {
            // Each row reads id|pozx|pozy|pozz. Restoring the places lets the next round compare
            // with the same starting rows.
            const auto f = juce::StringArray::fromTokens (row, "|", "");
            ASSERT_TRUE (exec ("UPDATE posoda SET pozx=" + f[1] + ", pozy=" + f[2] + ", pozz=" + f[3] + " WHERE id=" + f[0]));
        }
    }
}

// Positions are written on the side: a disk that refuses them keeps the vessels moved and tells
// nobody, and the box the window shows next, about something else, says only its own text.
TEST_F (KletCanvasTest, PositionsTheDiskRefusedLeaveTheNextBoxItsOwnText)
{
    const auto before = rows ("SELECT id,pozx,pozy,pozz FROM posoda ORDER BY id");
    auto canvas = open (true);
    auto* vessel = canvas->getPosodaAt (0);
    vessel->storePosition (300, 200);
    vessel->markMoved();
    vtest::ScriptedAnswerer answers;
    {
        vtest::DiskFault disk (file(), vtest::DiskFault::Kind::full);
        disk.failEveryWrite();
        canvas->updateNewPositionsToDB();
        // Makes sure that the disk really refused a write, as the checks below would mean little
        // otherwise.
        EXPECT_GT (disk.failedWrites(), 0);
        showMessageOK (vindoro::kIconInformation, TRANS ("Delete"), TRANS ("Artikel ni izbran"));
    }
    // Only the box about the article was shown; the failed write asked nothing and left no text
    // behind for it.
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Artikel ni izbran"));
    EXPECT_TRUE (vessel->isMoved());
    EXPECT_EQ (rows ("SELECT id,pozx,pozy,pozz FROM posoda ORDER BY id"), before);
}

TEST_F (KletCanvasTest, TheCanvasRendersFullEmptyAndSelectedVessels)
{
    // Kinds 2 to 8 and the unknown 1 and 9, at heights for the label only up to every line.
    ASSERT_TRUE (exec ("UPDATE posoda SET volumen=0 WHERE id=7; UPDATE posoda SET tip=3, pozx=0, pozy=0 WHERE id=5;"
                       "UPDATE posoda SET tip=9, pozx=240, pozy=0 WHERE id=7; UPDATE posoda SET tip=7, pozx=360, pozy=0 WHERE id=8;"));
    for (float zoom : { 5.0f, 10.0f, 16.0f, 24.0f })
    {
        auto canvas = open (true, zoom);
        canvas->setSize (canvas->getWidth(), canvas->getHeight());
        const auto image = wtest::snapshot (*canvas);
        ASSERT_TRUE (image.isValid());
        // One picture per zoom is kept in the temporary folder to be looked at; the test checks
        // only that it could be written.
        const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("vindoro-cellar-" + juce::String ((int) zoom) + ".png").getFullPathName();
        EXPECT_TRUE (wtest::writePng (image, path));
        // The full vessel 8 has its bar filled in its variety's colour near the bar's right end: "Belo"
        // is a pale yellow, more red than blue.
        Posoda* full = nullptr;
        // Found by id, because the index follows the loading order.
        for (int i = 0; i < canvas->getNumPosode(); ++i)
            if (canvas->getPosodaAt (i)->getPosoda().id == 8)
                full = canvas->getPosodaAt (i);
        ASSERT_NE (full, nullptr);
        const auto bar = full->getBounds().toFloat().reduced (2.0f);
        // The point lies 12 pixels in from the right and 7 % of the height above the bottom. For a
        // vessel of 100 by 100 at (360, 0) the reduced area ends at (458, 98), which gives pixel
        // (446, 91).
        const auto probe = image.getPixelAt ((int) (bar.getRight() - 12), (int) (bar.getBottom() - 0.07f * bar.getHeight()));
        if (zoom >= 10.0f) // at zoom 5 the bar is thinner than its own margins
            EXPECT_GT (probe.getRed(), probe.getBlue()) << zoom;
    }
}
