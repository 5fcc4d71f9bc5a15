// The wine-care window from the main board under a real X server: the vessel picked through the
// cellar viewer, a loss typed, OK; a refused save keeps the window open with its reason.
#include "app/BoardWindows.h"
#include "app/MainContentComponent.h"
#include "cellar/gui/CellarTestParts.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "operations/gui/VinskoOpravilo.h"
#include "operations/gui/PanelPicture.h"
#include "widgets/VindorPropertyPanel.h"
#include "support/BoardWiring.h"

using namespace celltest;

namespace
{
// Runs the wine-care form the way the board opens it and checks the rows and settings a booking
// leaves. openFromBoard() opens the window, stores it in the shared window pointer and returns the
// form inside; pickVessel() goes through the nested cellar viewer, and pressOk() clicks OK in the
// window opened last. Message boxes are answered from answers, so a reply must be queued before
// the OK that raises one. What was asked piles up over a test, so the expected counts are running
// totals.
constexpr int kWineCareCode = 3;

class WineCareFromTheBoard : public CellarWindowFixture
{
protected:
    void SetUp() override
    {
        CellarWindowFixture::SetUp();
        board = wtest::openWiredBoard();
    }

    void TearDown() override
    {
        wtest::closeWiredBoard (board);
        CellarWindowFixture::TearDown();
    }

    // Sets window as a side effect, which pressOk() relies on. Null when the board opens nothing
    // or the window holds another kind of form.
    VinskoOpravilo* openFromBoard()
    {
        window = wtest::openFromBoard (*board, "Opravilo");
        return window != nullptr ? dynamic_cast<VinskoOpravilo*> (window->getAction()) : nullptr;
    }

    /** Picks the vessel through the cellar viewer the vessel row opens. */
    void pickVessel (VinskoOpravilo& care, int id)
    {
        // The ASSERT macros return from this helper alone, so the calling test goes on after a
        // failed pick and its own checks have to notice.
        auto* row = wtest::findChild<PosodaButtonPropertyComponent> (care);
        ASSERT_NE (row, nullptr);
        auto* button = wtest::findChild<juce::TextButton> (*row);
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        wtest::pump (150);
        auto* picker = row->currentChild.get();
        ASSERT_NE (picker, nullptr);
        auto* viewer = dynamic_cast<KletGUI*> (picker->getAction());
        ASSERT_NE (viewer, nullptr);
        auto* vessel = vesselOf (*viewer, id);
        ASSERT_NE (vessel, nullptr);
        clickVessel (*vessel);
        wtest::pump (100);
    }

    void pressOk()
    {
        auto* ok = wtest::windowButton (*window, "OK");
        ASSERT_NE (ok, nullptr);
        ok->triggerClick();
        wtest::pump (150);
    }

    std::unique_ptr<MainContentComponent> board;
    // Not owned: it is stale once the window closes, after Cancel or an accepted OK, until
    // openFromBoard() sets it anew.
    VindorWindow* window = nullptr;
    vtest::ScriptedAnswerer answers;
};
} // namespace

TEST_F (WineCareFromTheBoard, PickedVesselLosesTheTypedLitresAndTheWindowCloses)
{
    const int entriesBefore = entries();
    auto* care = openFromBoard();
    ASSERT_NE (care, nullptr);
    EXPECT_EQ (window->getTitle(), "Opravilo");
    EXPECT_NE (wtest::windowButton (*window, "Cancel"), nullptr);

    // OK without a vessel: the window stays with the reason
    answers.then (1);
    pressOk();
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_TRUE (answers.asked[0].message.startsWith ("Error occured: Posoda ni izbrana")) << answers.asked[0].message;
    EXPECT_EQ (entries(), entriesBefore);

    pickVessel (*care, 6);
    EXPECT_EQ (care->getPosoda (1).id, 6);
    EXPECT_TRUE (care->getPanel().isSectionOpen (VinskoOpravilo::declarationSection)) << "vessel 6 is declared";
    EXPECT_EQ (care->cena.toString(), "2.50");
    EXPECT_EQ ((int) care->ddv.getValue(), 7);

    // a negative price is refused and nothing is written
    care->kalo = "1.25";
    care->cena = "-1";
    answers.then (1);
    pressOk();
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_TRUE (answers.asked[1].message.startsWith ("Error occured: Cena artikla ni podana!")) << answers.asked[1].message;
    EXPECT_EQ (entries(), entriesBefore);
    ASSERT_NE (board->getOpenWindow (2), nullptr);

    care->cena = "2.50";
    care->opombe = "bentonit";
    pressOk();
    EXPECT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (board->getOpenWindow (2), nullptr);
    EXPECT_EQ (rows ("SELECT opravilo || '|' || opomba FROM glavna ORDER BY id DESC LIMIT 1").joinIntoString ("\n"), "30|bentonit");
    EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM kalo"), juce::StringArray ({ "8|1.25" }));
    // vinopravilo records the 300 l as they were before the loss, while the stock keeps 300 - 1.25
    // = 298.75.
    EXPECT_EQ (rows ("SELECT posoda,vino,printf('%.2f',volumen) FROM vinopravilo"), juce::StringArray ({ "6|8|300.00" }));
    EXPECT_EQ (value ("SELECT printf('%.2f',volumen) FROM zaloga WHERE posoda=6"), "298.75");
    // the declaration section was left as the vessel had it: no new declaration row
    EXPECT_EQ (value ("SELECT tipizacija FROM posoda WHERE id=6"), "20");
}

TEST_F (WineCareFromTheBoard, ScreenshotWithItsSectionsOpen)
{
    auto* care = openFromBoard();
    ASSERT_NE (care, nullptr);
    pickVessel (*care, 6);
    for (int s = 0; s <= VinskoOpravilo::analysisSection; ++s)
        care->getPanel().setSectionOpen (s, true);
    window->setSize (520, 1000);
    wtest::pump (100);
    // The hidden height is measured from the panel's laid-out size, hence the pump before. A panel
    // showing 900 of 1300 pixels would make the window 400 taller.
    panelpicture::growToShowPanel (*window, care->getPanel());
    wtest::pump (100);
    const auto image = window->createComponentSnapshot (window->getLocalBounds());
    const auto out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vindoro-wine-care-window.png");
    // A FileOutputStream appends to a file that exists, so a picture from an earlier run has to go
    // first.
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    // The check takes a count while analysisSection is an index from 0, hence the + 1.
    panelpicture::expectOpenSectionsIn (image, *window, care->getPanel(), VinskoOpravilo::analysisSection + 1);
}

// The unit a treatment or analysis row was switched to is the next window's only once a booking
// used it: Cancel, or OK refused, leaves the units as they were.
TEST_F (WineCareFromTheBoard, AChosenUnitIsRememberedOnlyByABooking)
{
    const juce::String key = "analiza:e_alkohol";
    const auto chooseAnotherUnit = [] (VinskoOpravilo& care) {
        auto* row = wtest::findChild<juce::PropertyComponent> (
            care, [] (juce::PropertyComponent& p) { return p.getName() == juce::translate ("analiza_alkohol"); });
        ASSERT_NE (row, nullptr);
        auto* units = wtest::findChild<juce::ComboBox> (*row);
        ASSERT_NE (units, nullptr);
        ASSERT_GT (units->getNumItems(), 1);
        // Moves one item on and wraps round: with 2 units, index 1 gives (1 + 1) % 2 = 0, and no
        // selection, -1, counts as 0 and gives 1. A single unit would yield itself again, which
        // the assertion above rules out. The sync notification runs the box's listeners inside the
        // call.
        units->setSelectedItemIndex ((juce::jmax (0, units->getSelectedItemIndex()) + 1) % units->getNumItems(), juce::sendNotificationSync);
        wtest::pump (60);
    };

    const int index = wtest::boardButtonIndex (*board, "Opravilo");
    auto* care = openFromBoard();
    ASSERT_NE (care, nullptr);
    chooseAnotherUnit (*care);
    auto* cancel = wtest::windowButton (*window, "Cancel");
    ASSERT_NE (cancel, nullptr);
    cancel->triggerClick();
    wtest::pump (150);
    EXPECT_EQ (board->getOpenWindow (index), nullptr);
    EXPECT_FALSE (settings().containsKey (key)) << "remembered after Cancel";

    care = openFromBoard();
    ASSERT_NE (care, nullptr);
    chooseAnotherUnit (*care);
    answers.then (1);   // no vessel: go back and fix it
    pressOk();
    EXPECT_FALSE (settings().containsKey (key)) << "remembered after a refused booking";

    // This goes on in the window whose OK was refused, so the unit chosen there is the one booked.
    pickVessel (*care, 6);
    care->kalo = "1.25";
    pressOk();
    EXPECT_EQ (board->getOpenWindow (index), nullptr);
    // A missing key reads as 0, so this also fails when nothing was stored.
    EXPECT_NE (settings().getIntValue (key, 0), 0) << "the booking's unit";
}
