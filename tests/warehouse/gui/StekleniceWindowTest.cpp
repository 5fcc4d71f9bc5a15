// The bottling window under a real X server: the wine quantity, the number of bottles and the loss
// typed into their rows and followed by each other, the price looked up for a picked batch, and
// the whole bottling from the main board with the vessel picked on the cellar viewer, the batch in
// its register and the warehouse on its plan; its picture with every section open, for a look by eye.
#include "app/BoardWindows.h"
#include "app/MainContentComponent.h"
#include "cellar/SerijaStore.h"
#include "cellar/gui/CellarTestParts.h"
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "cellar/gui/PregledBazeSerija.h"
#include "cellar/gui/SerijaButtonPropertyComponent.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "partners/gui/PartnerWindows.h"
#include "support/BoardWiring.h"
#include "warehouse/gui/SkladisceButtonPropertyComponent.h"
#include "warehouse/gui/SkladisceViewer.h"
#include "warehouse/gui/Steklenice.h"
#include "widgets/VindorPropertyPanel.h"

#include <cmath>

using namespace celltest;

namespace
{
// The form's rows follow each other through asynchronous value changes.
constexpr int kRowsSettle = 120;
constexpr int kBottlingCode = 4;

// Base for the bottling tests: it adds batches, articles and 10 l in vessel 5 to the cellar
// fixture's data. Tests open the form through form(), type into its rows, then compare the form's
// values and the tables with what a booking should leave.
class StekleniceWindow : public CellarWindowFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, since the inserts below run against the database it prepares.
        CellarWindowFixture::SetUp();
        // Vessel 8 holds 1200 l of white 2016, vessel 6 red wine at 2.50 with VAT 7; vessel 5 gets 10 l of red 2016. Batch 2
        // of 0.75 l bottles has its article priced 8.40 with VAT 3; batch 3's model has no volume;
        // batch 1 is the placeholder with an article of its own that must never be read.
        ASSERT_TRUE (exec ("INSERT INTO model(id,oznaka,volumen,enota,active) VALUES (2,'Bordo',0.75,7,1),(3,'Prazen',0,7,1);"
                           "INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta,stevilo,active) VALUES "
                           "(1,'-',2016,2,2,2,0,1),(2,'A',2016,2,2,2,100,1),(3,'B',2017,2,3,2,0,1);"
                           "INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,link2,active) VALUES "
                           "(30,'Placeholder',2,99,4,32,1,1,0,1),(31,'Rdece 2016',2,8.4,3,32,1,2,0,1);"
                           "INSERT INTO zaloga(vino,posoda,volumen) VALUES (8,5,10);"));
    }

    void TearDown() override
    {
        // Windows go before the base's teardown, so none is still open while the fixture they work
        // on is taken down.
        wtest::closeOpenWindows();
        CellarWindowFixture::TearDown();
    }

    // Reads the batch fresh from the database by id alone. A failed read marks the test as failed
    // but does not stop it; the caller then gets a record in which only the id was set here.
    SerijaRecord batch (int id)
    {
        SerijaRecord b;
        b.id = id;
        EXPECT_TRUE (SerijaStore::reloadSerija (b, &db));
        return b;
    }

    // Filled by hand instead of read: the form receives a finished record, just as a picker would
    // hand it over.
    static SkladisceRecord warehouse()
    {
        SkladisceRecord w;
        w.id = 1;
        w.ime = "Skladisce";
        w.konsig.id = 1;
        return w;
    }

    /** A window of its own, with the vessel and the batch handed over as their pickers do. */
    std::unique_ptr<Steklenice> form (int vessel, int batchId)
    {
        // The caller owns the window; destroying the pointer closes the form, which one test uses
        // to open a second form after the first.
        auto w = std::make_unique<Steklenice>();
        w->setVisible (true);
        w->addToDesktop (0);
        // An id of 0 leaves the picker untouched, so form (6, 0) is a form with a vessel but no
        // batch. The vessel is set before the batch, so a price found for the batch comes after
        // the vessel's own price.
        if (vessel > 0)
            w->setPosodaIDN (read (vessel), 1);
        if (batchId > 0)
            w->setSerijaIDN (batch (batchId), 1);
        w->setSkladisceIDN (warehouse(), 1);
        // The handovers set off value changes that arrive later; without this wait a test could
        // read rows that have not followed yet.
        wtest::pump (120);
        return w;
    }

    // Answers the questions the form asks: then (1) agrees and then (2) refuses. The answer has to
    // be queued before okAction or the OK click, because the question comes up while that runs.
    vtest::ScriptedAnswerer answers;
};
} // namespace

// Checks both directions of the link between litres and bottles for a 0.75 l bottle, and how a
// loss narrows the limits of both rows.
TEST_F (StekleniceWindow, QuantityAndBottlesFollowEachOtherByTheBottle)
{
    auto w = form (8, 2);
    EXPECT_EQ (w->stanje.toString(), PosodaOps::getStanjePosode (read (8)));
    EXPECT_DOUBLE_EQ (w->getQuantityRow().getSlider().getMaximum(), 1200);
    EXPECT_DOUBLE_EQ (w->getLossRow().getSlider().getMaximum(), 1200);
    // 1200 l in bottles of 0.75 l: 1200 / 0.75 = 1600.
    EXPECT_DOUBLE_EQ (w->getBottlesRow().getSlider().getMaximum(), 1600);
    EXPECT_EQ (w->getBatchRow().getSerijaLetnik(), 2016);

    wtest::typeIntoRow (*w, "Wine Quantity", "10", kRowsSettle);
    // 10 / 0.75 = 13.33, and only whole bottles count: 13 of them book 13 * 0.75 = 9.75 l, while
    // the row still shows the typed 10.
    EXPECT_EQ (w->getBookedBottles(), 13);
    EXPECT_DOUBLE_EQ (w->getBookedQuantity(), 9.75);
    EXPECT_NEAR ((double) w->stevilo.getValue(), 13, 1e-3);
    EXPECT_NEAR ((double) w->kolicina.getValue(), 10, 1e-3) << "the quantity row keeps what was typed";
    EXPECT_NEAR (w->getQuantityRow().getSlider().getValue(), 10, 1e-3);

    wtest::typeIntoRow (*w, "Number of bottles", "20", kRowsSettle);
    // The other direction: 20 * 0.75 = 15 l.
    EXPECT_NEAR ((double) w->kolicina.getValue(), 15, 1e-3);
    EXPECT_EQ (w->getBookedBottles(), 20);

    // A loss that leaves less room than the bottles need takes bottles off; back to 0 changes nothing.
    wtest::typeIntoRow (*w, "Kalo", "1190", kRowsSettle);
    // 1200 - 1190 leaves 10 l, less than the 15 l that 20 bottles need, so the number drops to the
    // 13 that fit.
    EXPECT_NEAR ((double) w->stevilo.getValue(), 13, 1e-3);
    EXPECT_DOUBLE_EQ (w->getQuantityRow().getSlider().getMaximum(), 10);
    EXPECT_DOUBLE_EQ (w->getBottlesRow().getSlider().getMaximum(), 13);
    // Kept as it stands, so the check after the loss returns to 0 compares with the form's own
    // value and not with a fixed number.
    const auto quantity = (double) w->kolicina.getValue();
    wtest::typeIntoRow (*w, "Kalo", "0", kRowsSettle);
    EXPECT_NEAR ((double) w->stevilo.getValue(), 13, 1e-3);
    EXPECT_NEAR ((double) w->kolicina.getValue(), quantity, 1e-3);
    // Taking the loss back does not widen the rows again: the limits stay at the 10 l and 13
    // bottles the loss had set.
    EXPECT_DOUBLE_EQ (w->getQuantityRow().getSlider().getMaximum(), 10);
    EXPECT_DOUBLE_EQ (w->getBottlesRow().getSlider().getMaximum(), 13);
}

TEST_F (StekleniceWindow, ABatchWithoutABottleSizeActsAsNoBatch)
{
    // Without a batch: bottles bring no wine.
    auto none = form (6, 0);
    // Set directly on the shared value, not typed into the row; the quantity has to react to a
    // change from either side.
    none->stevilo = 5;
    wtest::pump (120);
    EXPECT_NEAR ((double) none->kolicina.getValue(), 0, 1e-3);
    none.reset();

    // Starts with the 0.75 l batch and then swaps it for batch 3, so a bottle size left over from
    // the first batch would show up in the numbers below.
    auto w = form (6, 2);
    w->setSerijaIDN (batch (3), 1);   // a model of volume 0: nothing is divided by it
    wtest::pump (120);
    wtest::typeIntoRow (*w, "Wine Quantity", "10", kRowsSettle);
    EXPECT_NEAR ((double) w->stevilo.getValue(), 0, 1e-3);
    EXPECT_EQ (w->getBookedBottles(), 0);
    // The bottle count is kept as typed, but with no bottle size it brings no litres.
    wtest::typeIntoRow (*w, "Number of bottles", "5", kRowsSettle);
    EXPECT_EQ (w->getBookedBottles(), 5);
    EXPECT_NEAR ((double) w->kolicina.getValue(), 0, 1e-3);
    // Dividing the vessel's litres by a volume of 0 would make this limit infinite.
    EXPECT_TRUE (std::isfinite (w->getBottlesRow().getSlider().getMaximum()));

    // The tables are dumped before and after the refused OK; equal dumps show that the refusal
    // came without a trace of a booking.
    const auto before = vtest::dumpTables (file(), { "glavna", "artikel", "zaloga", "serija", "hramba" });
    EXPECT_FALSE (w->okAction());
    EXPECT_EQ (w->errorMessage, TRANS ("Volumen pretoka ni dolocen"));
    EXPECT_EQ (vtest::dumpTables (file(), { "glavna", "artikel", "zaloga", "serija", "hramba" }), before);
}

// Follows the price through its sources: the vessel's own first, then the article linked to the
// picked batch, then what the user types.
TEST_F (StekleniceWindow, APickedBatchBringsItsArticlesPriceExceptThePlaceholder)
{
    auto w = form (6, 0);
    // With no batch picked, price and VAT are those of the wine in vessel 6.
    EXPECT_EQ (w->cena.toString(), "2.50");
    EXPECT_EQ ((int) w->ddv.getValue(), 7);
    w->setSerijaIDN (batch (1), 1);
    wtest::pump (120);
    // Article 30 is linked to batch 1 and costs 99 with VAT 4; had it been read, those numbers
    // would stand here instead of the vessel's.
    EXPECT_EQ (w->cena.toString(), "2.50");
    EXPECT_EQ ((int) w->ddv.getValue(), 7);
    w->setSerijaIDN (batch (2), 1);
    wtest::pump (120);
    // Batch 2 is linked to article 31, whose 8.40 and VAT 3 replace the vessel's values.
    EXPECT_EQ (w->cena.toString(), "8.40");
    EXPECT_EQ ((int) w->ddv.getValue(), 3);

    // A typed price is cut after its second decimal; a negative one becomes 0.
    wtest::typeIntoRow (*w, "Cena izdelka", "3.456", kRowsSettle);
    // Cut, not rounded: rounding 3.456 would give 3.46.
    EXPECT_EQ (w->cena.toString(), "3.45");
    wtest::typeIntoRow (*w, "Cena izdelka", "-2", kRowsSettle);
    EXPECT_EQ (w->cena.toString(), "0.00");
}

TEST_F (StekleniceWindow, ALossLeavingLessThanAHundredthEmptiesTheVessel)
{
    // left lists the stock rows expected in the vessel afterwards as wine|litres; an empty list
    // means no row at all.
    struct Case { const char* loss; juce::StringArray left; };
    for (auto& c : { Case { "0.25", {} }, Case { "0.24", { "8|0.01" } } })
    {
        // Each round books wine out of vessel 5, so it is put back to 10 l first; deleting the old
        // row keeps a leftover from adding to the new one.
        ASSERT_TRUE (exec ("DELETE FROM zaloga WHERE posoda=5; INSERT INTO zaloga(vino,posoda,volumen) VALUES (8,5,10)"));
        auto w = form (5, 2);
        wtest::typeIntoRow (*w, "Number of bottles", "13", kRowsSettle);
        wtest::typeIntoRow (*w, "Kalo", c.loss, kRowsSettle);
        answers.then (1);   // the batch's article: add the bottles to it
        ASSERT_TRUE (w->okAction()) << c.loss << ": " << w->errorMessage;
        EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM zaloga WHERE posoda=5"), c.left) << c.loss;
        // The newest entry in glavna is the booking just made, so only its own loss is summed, not
        // that of the round before.
        EXPECT_EQ (rows ("SELECT printf('%.2f',SUM(volumen)) FROM kalo WHERE glavna=(SELECT MAX(id) FROM glavna)"),
                   juce::StringArray ({ juce::String (c.loss) })) << c.loss;
    }
}

// A batch that already has an article may only be added to after a question. Refusing keeps the
// form open with an error and the tables unchanged; agreeing on the same form then books.
TEST_F (StekleniceWindow, TheBatchsArticleNeedsAYes)
{
    auto w = form (6, 2);
    wtest::typeIntoRow (*w, "Number of bottles", "8", kRowsSettle);
    const auto before = vtest::dumpTables (file(), { "glavna", "artikel", "zaloga", "serija", "hramba", "steklenicenje" });
    answers.then (2);
    EXPECT_FALSE (w->okAction());
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, TRANS ("Dodaj steklenice"));
    // The message names the batch by its vintage and label: 2016 and A give L 2016-A.
    EXPECT_EQ (w->errorMessage, TRANS ("Podobna serija ") + "L 2016-A" + TRANS (" ze obstaja!\nSpremeni serijo"));
    EXPECT_EQ (vtest::dumpTables (file(), { "glavna", "artikel", "zaloga", "serija", "hramba", "steklenicenje" }), before);

    answers.then (1);
    ASSERT_TRUE (w->okAction()) << w->errorMessage;
    // The bottles join article 31 at its existing price and VAT, and its stock rises from no row
    // to 8.
    EXPECT_EQ (rows ("SELECT printf('%.2f',cena),ddv FROM artikel WHERE id=31"), juce::StringArray ({ "8.40|3" }));
    EXPECT_EQ (value ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE artikel=31"), "8");
}

// Adds the wired main board, so that the form is opened and closed by the framework instead of
// being created by the test.
class StekleniceFromTheBoard : public StekleniceWindow
{
protected:
    void SetUp() override
    {
        StekleniceWindow::SetUp();
        // Opened last, once all the rows are in the database, so the board and its windows start
        // from the complete data.
        board = wtest::openWiredBoard();
    }

    void TearDown() override
    {
        // Closed before the inherited teardown, which takes away the open windows and the
        // fixture's data.
        wtest::closeWiredBoard (board);
        StekleniceWindow::TearDown();
    }

    std::unique_ptr<MainContentComponent> board;
};

// One bottling from start to end: each picker is used through its own window, and the last checks
// follow the booking through every table it touches.
TEST_F (StekleniceFromTheBoard, BottlesThePickedVesselIntoThePickedBatchAndWarehouse)
{
    // Kept for the end, when the board is asked by this index whether the window is gone.
    const int index = wtest::boardButtonIndex (*board, "Steklenice");
    auto* window = wtest::openFromBoard (*board, "Steklenice");
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getTitle(), "Steklenice");
    auto* bottling = dynamic_cast<Steklenice*> (window->getAction());
    ASSERT_NE (bottling, nullptr);
    EXPECT_EQ (bottling->getName(), "Steklenice");
    EXPECT_NE (wtest::windowButton (*window, "Cancel"), nullptr);

    // The vessel by a click on the cellar viewer.
    auto* vesselPicker = wtest::findChild<PosodaButtonPropertyComponent> (
        *bottling, [] (PosodaButtonPropertyComponent& p) { return p.getName() == "Cistern label out"; });
    ASSERT_NE (vesselPicker, nullptr);
    auto* vesselButton = wtest::findChild<juce::TextButton> (*vesselPicker);
    ASSERT_NE (vesselButton, nullptr);
    // triggerClick only posts the click; the viewer opens while the messages are pumped.
    vesselButton->triggerClick();
    wtest::pump (150);
    ASSERT_NE (vesselPicker->currentChild.get(), nullptr);
    auto* viewer = dynamic_cast<KletGUI*> (vesselPicker->currentChild->getAction());
    ASSERT_NE (viewer, nullptr);
    auto* vessel = vesselOf (*viewer, 8);
    ASSERT_NE (vessel, nullptr);
    clickVessel (*vessel);
    wtest::pump (100);
    EXPECT_EQ (bottling->getPosoda (1).id, 8);

    // The batch in its register, which lists only the vessel's vintage and newer.
    ptest::clickButtonOf (bottling->getBatchRow());
    auto* batchWindow = ptest::childOf (bottling->getBatchRow());
    ASSERT_NE (batchWindow, nullptr);
    batchWindow->setSize (700, 500);
    wtest::pump (60);
    auto* batches = dynamic_cast<PregledBazeSerija*> (batchWindow->getAction());
    ASSERT_NE (batches, nullptr);
    EXPECT_EQ (batches->getLetnikFilter(), 2016);
    // The row is looked up by its label, as its place depends on the list's sorting and filter.
    const auto labels = ptest::columnOf (*batches, "oznaka");
    const int rowOfA = labels.indexOf ("A");
    ASSERT_GE (rowOfA, 0) << labels.joinIntoString ("|");
    ptest::clickRow (*batches, rowOfA);
    wtest::pump (120);
    EXPECT_EQ (bottling->getSerija().id, 2);
    EXPECT_EQ (bottling->cena.toString(), "8.40");

    // The warehouse on its plan: the one the plan shows when Select is pressed.
    settings().setValue (SkladisceGUI::kIdKey, 1);
    auto* warehouseButton = wtest::findChild<juce::TextButton> (bottling->getWarehouseRow());
    ASSERT_NE (warehouseButton, nullptr);
    warehouseButton->triggerClick();
    wtest::pump (150);
    auto* planWindow = dynamic_cast<VindorWindow*> (bottling->getWarehouseRow().currentChild.get());
    ASSERT_NE (planWindow, nullptr);
    auto* plan = dynamic_cast<SkladisceViewer*> (planWindow->getAction());
    ASSERT_NE (plan, nullptr);
    EXPECT_EQ (plan->getSkladisce().id, 1);
    auto* select = wtest::windowButton (*planWindow, "Select");
    ASSERT_NE (select, nullptr);
    select->triggerClick();
    wtest::pump (150);
    // Select both hands over the warehouse and closes the plan; the picker's pointer to its child
    // must then be empty.
    EXPECT_EQ (bottling->getWarehouseRow().currentChild.get(), nullptr);
    EXPECT_EQ (bottling->getSkladisce().id, 1);
    EXPECT_EQ (bottling->getWarehouseRow().getButtonText(), "Skladisce");

    wtest::typeIntoRow (*bottling, "Number of bottles", "40", kRowsSettle);
    // 40 * 0.75 = 30 l, the amount missing from vessel 8 after the booking.
    EXPECT_NEAR ((double) bottling->kolicina.getValue(), 30, 1e-3);
    wtest::typeIntoRow (*bottling, "Opombe", "polnjenje A", kRowsSettle);

    // The picture with every section open, before OK closes the window.
    for (int s = 0; s <= Steklenice::analysisSection; ++s)
        bottling->getPanel().setSectionOpen (s, true);
    // Tall enough for the open sections to be seen in one picture.
    window->setSize (820, 1500);
    wtest::pump (150);
    const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("steklenice.png").getFullPathName();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), path)) << path;

    // Queued before the click on OK, since the question appears while the click is handled.
    answers.then (1);   // add the bottles to the batch's article
    auto* ok = wtest::windowButton (*window, "OK");
    ASSERT_NE (ok, nullptr);
    ok->triggerClick();
    wtest::pump (150);
    EXPECT_EQ (board->getOpenWindow (index), nullptr) << "booked and closed";
    // The note typed into the form is stored with the booking's main entry.
    EXPECT_EQ (rows ("SELECT opravilo || '|' || opomba FROM glavna ORDER BY id DESC LIMIT 1"), juce::StringArray ({ "11|polnjenje A" }));
    // 1200 - 30 = 1170 l stay in the vessel.
    EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM zaloga WHERE posoda=8"), juce::StringArray ({ "7|1170.00" }));
    EXPECT_EQ (rows ("SELECT serija,skladisce,stevilo,artikel FROM steklenicenje"), juce::StringArray ({ "2|1|40|31" }));
    // The batch already counted 100 bottles; the new 40 are added to them.
    EXPECT_EQ (value ("SELECT stevilo FROM serija WHERE id=2"), "140");
    EXPECT_EQ (value ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE artikel=31 AND skladisce=1"), "40");
    // The price and VAT used are remembered in the settings as well as booked.
    EXPECT_EQ (settings().getValue ("SerijaAddArtikel:cenaizdelka").getDoubleValue(), 8.4);
    EXPECT_EQ (settings().getIntValue ("SerijaAddArtikel:ddvizdelka"), 3);
}

// Stock and price of the vessel change in the database while the form is open. The first OK must
// notice, book nothing and reload the vessel; the second OK books against the fresh numbers.
TEST_F (StekleniceWindow, AVesselChangedMeanwhileIsShownFreshAndNothingIsBooked)
{
    auto w = form (5, 3);
    w->setSerijaIDN (batch (2), 1);
    wtest::pump (120);
    wtest::typeIntoRow (*w, "Number of bottles", "8", kRowsSettle);
    wtest::typeIntoRow (*w, "Cena izdelka", "9.99", kRowsSettle);
    // Written straight to the tables, as another window or user would; the form still shows 10 l
    // and the typed 9.99.
    ASSERT_TRUE (exec ("UPDATE zaloga SET volumen=12 WHERE posoda=5; UPDATE posoda SET cena=3.1, ddv=4 WHERE id=5"));
    // One list for both dumps, so the same tables are compared before and after.
    const auto tables = juce::StringArray { "glavna", "artikel", "zaloga", "serija", "hramba", "kompozicija", "steklenicenje" };
    const auto before = vtest::dumpTables (file(), tables);
    answers.then (1);
    EXPECT_FALSE (w->okAction());
    EXPECT_EQ (w->errorMessage, TRANS ("Vsebina posode se je med urejanjem spremenila. Preverite kolicine."));
    EXPECT_EQ (vtest::dumpTables (file(), tables), before);
    wtest::pump (120);
    EXPECT_DOUBLE_EQ (w->getPosoda (1).zaloga.toDouble(), 12);
    EXPECT_EQ (w->stanje.toString(), PosodaOps::getStanjePosode (read (5)));
    // The reload replaces the typed 9.99 with the vessel's new price, not with the 8.40 of the
    // batch's article, although the batch stays picked.
    EXPECT_EQ (w->cena.toString(), "3.10");
    EXPECT_EQ ((int) w->ddv.getValue(), 4);
    EXPECT_EQ (w->getSerija().id, 2);

    answers.then (1);
    ASSERT_TRUE (w->okAction()) << w->errorMessage;
    // 8 bottles take 6 l of the fresh 12, so 6 remain; counted from the old 10 l it would be 4.
    EXPECT_EQ (rows ("SELECT vino,printf('%.2f',volumen) FROM zaloga WHERE posoda=5"), juce::StringArray ({ "8|6.00" }));
}

TEST_F (StekleniceWindow, InSlovenianTheLitreRowsShowTheComma)
{
    // JUCE takes ownership of the mappings. They are set before the form is built, so its rows
    // already carry the translated names by which they are found below.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    auto w = form (8, 2);
    w->setSize (820, 700);
    wtest::typeIntoRow (*w, TRANS ("Kalo"), "2,5", kRowsSettle);
    wtest::typeIntoRow (*w, TRANS ("Wine Quantity"), "30,2", kRowsSettle);
    // Reads the text on screen, where the comma must appear; the number behind it is checked
    // separately.
    auto shown = [] (juce::Component& row) { return wtest::findChild<juce::Label> (row)->getText(); };
    // Litres are compared as whole hundredths, 2.5 l being 250, so no rounding of a double can
    // blur the result.
    EXPECT_EQ (w->getLossRow().getLitres(), vindoro::Litres::fromHundredths (250));
    EXPECT_EQ (shown (w->getLossRow()), "2,50");
    // 30.2 l fill 40 bottles of 0.75 l, which book 30 l; the row keeps what was typed.
    EXPECT_EQ (w->getBottlesRow().getNumber(), 40);
    EXPECT_EQ (shown (w->getBottlesRow()), "40");
    EXPECT_DOUBLE_EQ (w->getBookedQuantity(), 30.0);
    EXPECT_EQ (w->getQuantityRow().getLitres(), vindoro::Litres::fromHundredths (3020));
    EXPECT_EQ (shown (w->getQuantityRow()), "30,20");
    EXPECT_TRUE (w->getQuantityRow().isShowing());
    const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vindoro-bottling-litres.png").getFullPathName();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*w), path)) << path;
}
