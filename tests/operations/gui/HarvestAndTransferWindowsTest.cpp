// The harvest and transfer windows from the main board under a real X server: vessels picked
// through the cellar viewer, amounts typed, OK; a refused save keeps the window open with its
// reason and writes nothing. Also the three wine windows drawn with every section open: each
// section's title and rows must be in the picture.
#include "app/BoardWindows.h"
#include "app/MainContentComponent.h"
#include "cellar/gui/CellarTestParts.h"
#include "cellar/gui/ParcelaButtonPropertyComponent.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "operations/WineBookingFixture.h"
#include "operations/gui/PanelPicture.h"
#include "operations/gui/Pretok.h"
#include "operations/gui/Trgatev.h"
#include "operations/gui/VinskoOpravilo.h"
#include "widgets/VindorPropertyPanel.h"
#include "support/BoardWiring.h"

using namespace celltest;

namespace
{
constexpr int kHarvestCode = 1, kTransferCode = 2, kWineCareCode = 3;

// Drives the wine windows from outside: a test opens one with openFromBoard, fills its rows,
// confirms with pressOk and then reads the result back by SQL. The window and index members belong
// to the latest openFromBoard call, so pressOk, screenshot and windowIsOpen speak of that window.
// Questions the program asks on the way are answered by the scripted answerer.
class WineWindowsFromTheBoard : public CellarWindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the board and torn down after it, so the board lives
        // entirely inside the fixture's lifetime.
        CellarWindowFixture::SetUp();
        board = wtest::openWiredBoard();
    }

    void TearDown() override
    {
        wtest::closeWiredBoard (board);
        CellarWindowFixture::TearDown();
    }

    /** Clicks the board's button and returns the window's content; index is the button's place. */
    template <typename Content>
    Content* openFromBoard (const juce::String& label)
    {
        index = wtest::boardButtonIndex (*board, label);
        window = wtest::openFromBoard (*board, label);
        // Null means either that no window opened or that its content is of another type, so
        // callers check the result before using it.
        return window != nullptr ? dynamic_cast<Content*> (window->getAction()) : nullptr;
    }

    // Asks the board by index instead of going through the window pointer, which may no longer be
    // valid once a successful OK has closed the window.
    bool windowIsOpen() { return board->getOpenWindow (index) != nullptr; }

    /** Moves the slider of that row to the litres, as a drag does. */
    static void slide (LitresSliderPropertyComponent& row, double litres)
    {
        // The synchronous notification runs the slider's listeners inside this call, so the row
        // has taken the value before the messages are pumped.
        row.getSlider().setValue (litres, juce::sendNotificationSync);
        wtest::pump (30);
    }

    // Returns void because ASSERT_NE needs it. A reply the save will ask for must be queued with
    // answers.then before this call, since the question comes up while the messages are pumped
    // here.
    void pressOk()
    {
        auto* ok = wtest::windowButton (*window, "OK");
        ASSERT_NE (ok, nullptr);
        // triggerClick posts the click instead of running it, so nothing has been saved until the
        // pump below delivers it.
        ok->triggerClick();
        wtest::pump (150);
    }

    /** Opens every section, makes the window tall enough for all of them and writes its picture. */
    void screenshot (VindorPropertyPanel& panel, int sections, const juce::String& name)
    {
        // Opens indices 0 to sections - 1, so callers pass the last section's constant plus one,
        // as in Trgatev::analysisSection + 1.
        for (int s = 0; s < sections; ++s)
            panel.setSectionOpen (s, true);
        // Gives the window its starting size; the pump lets the panel lay itself out before
        // growToShowPanel works with the result.
        window->setSize (820, 1000);
        wtest::pump (100);
        panelpicture::growToShowPanel (*window, panel);
        wtest::pump (150);
        const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name).getFullPathName();
        const auto picture = wtest::snapshot (*window);
        EXPECT_TRUE (wtest::writePng (picture, path)) << path;
        // Checks the same image that was written to disk, so after a failure the PNG shows exactly
        // what was judged.
        panelpicture::expectOpenSectionsIn (picture, *window, panel, sections);
    }

    std::unique_ptr<MainContentComponent> board;
    // Plain pointer set by openFromBoard; not to be used after the window has closed.
    VindorWindow* window = nullptr;
    int index = -1;
    // then (n) queues the reply to a coming question, 1 for Yes and 2 for No; asked collects the
    // questions. The list is not cleared within a test, so the expected sizes are running totals.
    vtest::ScriptedAnswerer answers;
};

// Fills in the id, name and active flag and leaves the other fields at their defaults. The id is
// what the booked wine is later looked up by.
SortaRecord variety (int id, const juce::String& name)
{
    SortaRecord s;
    s.id = id;
    s.sorta = name;
    s.active = true;
    return s;
}
} // namespace

TEST_F (WineWindowsFromTheBoard, HarvestBooksTheTypedMustIntoThePickedVessel)
{
    const int entriesBefore = entries();
    auto* harvest = openFromBoard<Trgatev> ("Trgatev");
    ASSERT_NE (harvest, nullptr);
    EXPECT_EQ (window->getTitle(), "Trgatev");
    EXPECT_NE (wtest::windowButton (*window, "Cancel"), nullptr);

    answers.then (1);
    // No variety or parcel has been chosen yet either, so this also pins down that the missing
    // vessel is reported ahead of them.
    pressOk();
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_TRUE (answers.asked[0].message.startsWith ("Error occured: Posoda ni izbrana")) << answers.asked[0].message;
    EXPECT_TRUE (windowIsOpen());

    celltest::pickVessel (*harvest, 5, "Cistern label in");
    EXPECT_EQ (harvest->getPosoda (1).id, 5);
    EXPECT_FALSE (harvest->getPanel().isSectionOpen (Trgatev::declarationSection)) << "vessel 5 is empty and undeclared";
    harvest->getVarietyRow().setIDN (variety (3, "Sauvignon"));
    ParcelaRecord parcel;
    parcel.id = 2;
    parcel.ime = "Pod hribom";
    harvest->getParcelRow().setIDN (parcel);
    wtest::typeIntoRow (*harvest, "Letnik", "2025");
    wtest::typeIntoRow (*harvest, "Quantity grapes", "1200");
    slide (harvest->getMustRow(), 800.5);

    // No grapes: refused, the window stays and nothing is written.
    wtest::typeIntoRow (*harvest, "Quantity grapes", "0");
    // The 0 replaces the 1200 typed a moment ago, so a refusal shows that the save goes by the
    // row's latest value. Vessel, variety, parcel, vintage and must are already filled in.
    answers.then (1);
    pressOk();
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_TRUE (answers.asked[1].message.startsWith ("Error occured: Masa grozdja ni dolocena")) << answers.asked[1].message;
    EXPECT_TRUE (windowIsOpen());
    EXPECT_EQ (entries(), entriesBefore);

    wtest::typeIntoRow (*harvest, "Quantity grapes", "1200");
    wtest::typeIntoRow (*harvest, "Opombe", "prva trgatev");
    // No reply is queued here: the count staying at 2 shows that the save went through without a
    // question.
    pressOk();
    EXPECT_EQ (answers.asked.size(), 2u);
    EXPECT_FALSE (windowIsOpen());
    EXPECT_EQ (rows ("SELECT opravilo || '|' || opomba FROM glavna ORDER BY id DESC LIMIT 1").joinIntoString ("\n"), "1|prva trgatev");
    // The wine's id is not known beforehand, so it is found by the parcel, variety and vintage
    // entered above and then expected in both the stock and the harvest row.
    const auto wine = value ("SELECT id FROM vino WHERE parcela=2 AND sorta=3 AND letnik=2025");
    ASSERT_TRUE (wine.isNotEmpty());
    // The stock gets the must, 800.50 l, while the harvest row below gets the grapes, 1200.00.
    // Formatting to two decimals in SQL lets the numbers be compared as text.
    EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM zaloga WHERE posoda=5"), juce::StringArray ({ wine + "|800.50" }));
    EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen),active FROM trgatev"), juce::StringArray ({ wine + "|1200.00|1" }));
}

TEST_F (WineWindowsFromTheBoard, TransferRacksThePickedSourceIntoThePickedTarget)
{
    const int entriesBefore = entries();
    auto* transfer = openFromBoard<Pretok> ("Pretok");
    ASSERT_NE (transfer, nullptr);
    EXPECT_EQ (window->getTitle(), "Pretok vina");

    // Vessel 8 holds 1200 l of white wine; vessel 5 is empty.
    celltest::pickVessel (*transfer, 8, "Cistern label out");
    EXPECT_FALSE (transfer->getVolumeRow().isEnabled()) << "no target yet";
    celltest::pickVessel (*transfer, 5, "Cistern label in");
    // Slot 1 is the source and slot 2 the target here, whereas in the harvest window slot 1 is the
    // vessel that receives the must.
    EXPECT_EQ (transfer->getPosoda (1).id, 8);
    EXPECT_EQ (transfer->getPosoda (2).id, 5);
    EXPECT_TRUE (transfer->getVolumeRow().isEnabled());
    EXPECT_TRUE (transfer->getKaloRow().isEnabled());

    // Nothing to transfer: refused, nothing written.
    answers.then (1);
    pressOk();
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_TRUE (answers.asked[0].message.startsWith ("Error occured: Volumen pretoka ni dolocen")) << answers.asked[0].message;
    EXPECT_TRUE (windowIsOpen());
    EXPECT_EQ (entries(), entriesBefore);

    slide (transfer->getKaloRow(), 2.5);
    slide (transfer->getVolumeRow(), 500);
    transfer->ddv = 7;   // the empty target has no VAT of its own to offer
    wtest::typeIntoRow (*transfer, "Cena izdelka", "3.20");
    pressOk();
    EXPECT_EQ (answers.asked.size(), 1u) << answers.asked.back().message;
    EXPECT_FALSE (windowIsOpen());
    EXPECT_EQ (value ("SELECT opravilo FROM glavna ORDER BY id DESC LIMIT 1"), "6");
    // The loss is taken from the source on top of the transfer: 1200 - 500 - 2.5 = 697.50, while
    // the target receives the full 500. Wine 7 keeps its id in the vessel that was empty.
    EXPECT_EQ (rows ("SELECT posoda,vino,printf('%.2f',volumen) FROM zaloga WHERE posoda IN (5,8) ORDER BY posoda"),
               juce::StringArray ({ "5|7|500.00", "8|7|697.50" }));
    EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM kalo"), juce::StringArray ({ "7|2.50" }));
    // The price typed in the window ends up on the target vessel.
    EXPECT_EQ (value ("SELECT printf('%.2f',cena) FROM posoda WHERE id=5"), "3.20");
}

TEST_F (WineWindowsFromTheBoard, TransferIntoTheSameVesselIsRefusedAndTheWindowStays)
{
    auto* transfer = openFromBoard<Pretok> ("Pretok");
    ASSERT_NE (transfer, nullptr);
    // Taken before the vessels are picked, so the comparison at the end covers the picking as well
    // as the refused save.
    const auto before = cellarDump();
    celltest::pickVessel (*transfer, 8, "Cistern label out");
    celltest::pickVessel (*transfer, 8, "Cistern label in");
    // A full vessel has no free space for itself, so the slider offers nothing: the volume is set.
    transfer->volumen = 10.0;
    answers.then (1);
    pressOk();
    ASSERT_EQ (answers.asked.size(), 1u);
    // With 10 l set, a missing volume cannot be the reason, so the message has to come from
    // comparing the two vessels.
    EXPECT_TRUE (answers.asked[0].message.startsWith ("Error occured: Izvorna in ciljna posoda sta ista")) << answers.asked[0].message;
    EXPECT_TRUE (windowIsOpen());
    EXPECT_EQ (cellarDump(), before);
}

TEST_F (WineWindowsFromTheBoard, ScreenshotsWithTheirSectionsOpen)
{
    // A window that does not open is recorded with ADD_FAILURE instead of ending the test, so the
    // remaining windows still get their pictures.
    if (auto* harvest = openFromBoard<Trgatev> ("Trgatev"))
    {
        // Vessel 6 holds declared wine, unlike the empty vessel 5, so the sections have something
        // to show.
        celltest::pickVessel (*harvest, 6, "Cistern label in");
        screenshot (harvest->getPanel(), Trgatev::analysisSection + 1, "vindoro-harvest-window.png");
        // Closed and pumped before the next window opens, because the window member is about to be
        // overwritten. The third window is left to TearDown.
        window->closeKW();
        wtest::pump (100);
    }
    else
        ADD_FAILURE() << "no harvest window";

    if (auto* transfer = openFromBoard<Pretok> ("Pretok"))
    {
        celltest::pickVessel (*transfer, 8, "Cistern label out");
        celltest::pickVessel (*transfer, 6, "Cistern label in");
        screenshot (transfer->getPanel(), Pretok::analysisSection + 1, "vindoro-transfer-window.png");
        window->closeKW();
        wtest::pump (100);
    }
    else
        ADD_FAILURE() << "no transfer window";

    if (auto* care = openFromBoard<VinskoOpravilo> ("Opravilo"))
    {
        celltest::pickVessel (*care, 6, "Cistern label inout");
        screenshot (care->getPanel(), VinskoOpravilo::analysisSection + 1, "vindoro-wine-care-window.png");
    }
    else
        ADD_FAILURE() << "no wine-care window";
}

TEST_F (WineWindowsFromTheBoard, HarvestVintageOutsideItsRangeIsWarnedAndTakenBack)
{
    auto* harvest = openFromBoard<Trgatev> ("Trgatev");
    ASSERT_NE (harvest, nullptr);
    const auto thisYear = juce::String (juce::Time::getCurrentTime().getYear());
    EXPECT_EQ (harvest->letnik.toString(), thisYear);

    struct Case { const char* typed; bool accepted; };
    // Both ends of the range are excluded: 0 and 2500 are refused, 1 and 2499 accepted. The
    // refused inputs come first, so they must all fall back to the current year; "1" is the first
    // to replace it.
    const Case cases[] = { { "0", false }, { "2500", false }, { "-3", false }, { "leto", false },
                           { "1", true }, { "2499", true }, { "2024", true } };
    juce::String last = thisYear;
    size_t warnings = 0;
    for (const auto& c : cases)
    {
        // A reply is queued even for accepted input, which asks nothing; whether a warning
        // appeared is judged by the size of asked.
        answers.then (1);
        wtest::typeIntoRow (*harvest, "Letnik", c.typed);
        wtest::pump (60);
        if (c.accepted)
            last = c.typed;
        else
            ++warnings;
        EXPECT_EQ (harvest->letnik.toString(), last) << c.typed;
        // Fatal on purpose: the next check reads asked.back(), which needs a question to be there.
        ASSERT_EQ (answers.asked.size(), warnings) << c.typed;
        if (! c.accepted)
            EXPECT_EQ (answers.asked.back().message, "Vrednost za letnik naj bo med 0 in 2500") << c.typed;
    }
}

TEST_F (WineWindowsFromTheBoard, DeclaredSourceIntoAnUndeclaredTargetAsksWhetherToTakeItsDeclaration)
{
    auto* transfer = openFromBoard<Pretok> ("Pretok");
    ASSERT_NE (transfer, nullptr);
    // Vessel 6 holds 300 l declared Sauvignon 2019; vessel 5 is empty and undeclared.
    celltest::pickVessel (*transfer, 6, "Cistern label out");
    celltest::pickVessel (*transfer, 5, "Cistern label in");
    EXPECT_FALSE (transfer->getPanel().isSectionOpen (Pretok::declarationSection));
    slide (transfer->getVolumeRow(), 100);
    transfer->ddv = 7;

    const auto before = cellarDump();
    // One press of OK brings both questions, and the replies are used in this order: declining the
    // source's declaration leaves the target without one, which the save then refuses.
    answers.then (2);   // No
    answers.then (1);   // and fix the error
    pressOk();
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[0].message, "Posoda v katero gre nima tipizacije, poberi od prve posode");
    EXPECT_TRUE (answers.asked[1].message.startsWith ("Error occured: Tipizacija ni izbrana")) << answers.asked[1].message;
    EXPECT_TRUE (windowIsOpen());
    EXPECT_EQ (cellarDump(), before);

    answers.then (1);   // Yes
    pressOk();
    ASSERT_EQ (answers.asked.size(), 3u);
    EXPECT_FALSE (windowIsOpen());
    // Vessel 5 now carries the source's declaration: variety 3, vintage 2019, quality 3.
    EXPECT_EQ (rows ("SELECT t.sorta,t.letnik,t.kvaliteta FROM posoda p JOIN tipizacija t ON t.id=p.tipizacija WHERE p.id=5"),
               juce::StringArray ({ "3|2019|3" }));
    // No loss was entered, so the source goes from 300 to 200 l and the target holds the 100.
    EXPECT_EQ (rows ("SELECT posoda,vino,printf('%.2f',volumen) FROM zaloga WHERE posoda IN (5,6) ORDER BY posoda"),
               juce::StringArray ({ "5|8|100.00", "6|8|200.00" }));
}

TEST_F (WineWindowsFromTheBoard, AWriteFailingInTheMiddleOfATransferKeepsTheWindowWithItsMessage)
{
    auto* transfer = openFromBoard<Pretok> ("Pretok");
    ASSERT_NE (transfer, nullptr);
    celltest::pickVessel (*transfer, 7, "Cistern label out");   // two red wines
    celltest::pickVessel (*transfer, 5, "Cistern label in");
    slide (transfer->getKaloRow(), 1);
    slide (transfer->getVolumeRow(), 60);
    transfer->ddv = 7;

    // Uses the same table list as the fault injection, so the tables whose writes can fail are the
    // ones compared.
    const auto before = vtest::dumpTables (file(), optest::wineBookingTables());
    vtest::FaultInjection faults (file(), optest::wineBookingTables());
    // A source with two wines is needed for this: the fourth write belongs to the second wine,
    // when the first one's flows are already written.
    faults.failWrite (4);   // the entry, a wine's inflow and outflow, then the next wine
    answers.then (1);
    pressOk();
    // Switches the fault off so that the second OK below can write.
    faults.failWrite (0);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_TRUE (answers.asked[0].message.startsWith ("Error occured: belezenje pretok ni uspela")) << answers.asked[0].message;
    EXPECT_TRUE (windowIsOpen());
    // Three writes had succeeded before the fault, so equality means they were undone.
    EXPECT_EQ (vtest::dumpTables (file(), optest::wineBookingTables()), before);

    // Nothing is entered again: the window has kept its vessels, loss, volume and VAT through the
    // failure.
    pressOk();
    EXPECT_EQ (answers.asked.size(), 1u);
    EXPECT_FALSE (windowIsOpen());
    // The 60 l are made up of two wines, hence the sum over the vessel's stock rows.
    EXPECT_EQ (value ("SELECT printf('%.2f',SUM(volumen)) FROM zaloga WHERE posoda=5"), "60.00");
}
