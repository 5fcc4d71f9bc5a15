// The article manager under a real X server: its tabs by the article's kind, Insert and Print on
// tabs that have no such action, the bill-of-materials tab refusing an invoiced product, lines
// added through the line editor (the slider's maximum, one bill for every line of one browser),
// printing the storage tab through the print dialog onto the test's PDF queue, and the whole walk
// from a double click on the plan to a component picked on the read-only plan.
#include "operations/OperationsFixture.h"
#include "widgets/PrintDialog.h"
#include "vat/DDV.h"
#include "support/CupsTestQueue.h"
#include "support/GhostscriptRender.h"
#include "support/ScriptedAnswerer.h"
#include "support/WindowTestParts.h"
#include "widgets/ExactSliderPropertyComponent.h"
#include "warehouse/KosovnicaAdd.h"
#include "warehouse/gui/Artikel.h"
#include "warehouse/gui/ArtikelButtonPropertyComponent.h"
#include "warehouse/gui/ArtikelManager.h"
#include "warehouse/gui/KosovnicaEdit.h"
#include "warehouse/gui/ManagerTabbedComponent.h"
#include "warehouse/gui/PlanFixture.h"
#include "warehouse/gui/PregledBazeKosovnica.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladisceEditor.h"
#include "warehouse/gui/SkladisceViewer.h"

#include <gtest/gtest.h>

using namespace plantest;
using wtest::pump;

namespace
{
// Builds the expected side of a comparison. The order counts, because the arrays are compared
// element by element.
juce::StringArray lines (std::initializer_list<juce::String> texts)
{
    juce::StringArray out;
    for (const auto& t : texts)
        out.add (t);
    return out;
}

// Index of the bill-of-materials tab. It holds for both tab layouts, since the tab that only
// bottled wine has comes after it, at index 3.
constexpr int kBillTab = 2;

// Fixture with three stocked entries in one storage. Tests open a manager with open(), which fills
// window, and then drive it by captions through press(), clickTab() and addLine(). Bookings are
// checked in the database as well as on screen.
class ArtikelManagerDb : public PlanDb
{
protected:
    void SetUp() override
    {
        PlanDb::SetUp();
        Workstation::set (&workstation);
        // The third argument is the stock, and later numbers rest on it: the product has 3 pieces
        // and the component 7, so each component piece per product piece takes 3 from the
        // component's stock.
        product = addEntry (kGlavno, kKarton, 3, 0, 0);
        component = addEntry (kGlavno, kZamasek, 7, 110, 0);
        wine = addEntry (kGlavno, kFrankinja, 12, 220, 0);
        settings().setValue (SkladisceGUI::kIdKey, kGlavno);   // the plan the picker shows
    }

    void TearDown() override
    {
        // Windows go first, so none is still open when the rates, the clock and the workstation
        // are taken away below.
        wtest::closeOpenWindows();
        delete DDV::getInstanceWithoutCreating();   // the plan windows load the rates of this database
        // One test installs a fixed clock; replacing it here keeps that time from reaching the
        // next test.
        KosovnicaAdd::setClock ({});
        // The registered pointer leads to a member of this fixture, so it has to be withdrawn
        // before the fixture is destroyed.
        Workstation::set (nullptr);
    }

    // Reads the entry afresh from the database on each call, so a caller gets the stock as earlier
    // bookings left it. A failed reload marks the test as failed but still returns the object.
    static Hramba entry (int id)
    {
        Hramba h;
        h.id = id;
        EXPECT_TRUE (h.reload (nullptr)) << "entry " << id;
        return h;
    }

    /** The manager of the entry in a window with the tile's buttons. */
    ArtikelManager* open (int id)
    {
        // A test may call open() more than once, so the buttons of the previous call are dropped
        // before the same three are added again.
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), 0);
        opener.addButton (TRANS ("Print"), 8);
        opener.addButton (TRANS ("Insert"), 6);
        auto* manager = new ArtikelManager (entry (id));
        // Replaces the window that press() and addLine() work on. A test that opens several
        // managers closes the current one before it calls open() again.
        window = VindorWindow::launchNormal (TRANS ("ArtikelManager"), manager, nullptr, &opener);
        pump (50);
        return manager;
    }

    static juce::StringArray tabNames (ArtikelManager& manager) { return manager.getTabs()->getTabNames(); }

    // Selects a tab as a user would and checks that it became current. The ASSERT macros need a
    // void function and leave only this helper, not the test that called it.
    static void clickTab (ArtikelManager& manager, int index)
    {
        auto* tab = manager.getTabs()->getTabbedButtonBar().getTabButton (index);
        ASSERT_NE (tab, nullptr);
        tab->triggerClick();
        pump (30);
        ASSERT_EQ (manager.getTabs()->getCurrentTabIndex(), index);
    }

    static void press (VindorWindow& w, const juce::String& caption)
    {
        auto* button = wtest::windowButton (w, caption);
        ASSERT_NE (button, nullptr) << caption;
        // triggerClick() only posts the click; the button's action runs while pump() lets the
        // message loop work. The button may close its own window, so w is not touched afterwards.
        button->triggerClick();
        pump (80);
    }

    // Gives null when the content at that index is not a bill browser, so callers check the result
    // or pass it on to code that does.
    static PregledBazeKosovnica* billBrowser (ArtikelManager& manager)
    {
        return dynamic_cast<PregledBazeKosovnica*> (manager.getTabs()->getTabContentComponent (kBillTab));
    }

    /** The line editor the bill browser has open, or null. */
    static VindorWindow* lineEditorWindow (ArtikelManager& manager)
    {
        auto* bill = billBrowser (manager);
        // Null covers two cases: no bill browser on the tab, or no child window open. Tests use it
        // both to find the editor and to prove that it closed.
        return bill != nullptr ? dynamic_cast<VindorWindow*> (bill->currentChild.get()) : nullptr;
    }

    // Each result row becomes one string with its columns joined by "|", for example "5|8|2" for
    // three columns.
    juce::StringArray rows (const juce::String& sql) { return vtest::rowsOf (database.file(), sql); }

    /** Picks the entry on the read-only plan the editor's picker row opens. */
    static void pickOnPlan (KosovnicaEdit& editor, int pickedId)
    {
        auto* row = wtest::findChild<ArtikelButtonPropertyComponent> (editor);
        ASSERT_NE (row, nullptr);
        auto* button = wtest::findChild<juce::TextButton> (*row);
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        pump (150);
        auto* viewerWindow = dynamic_cast<VindorWindow*> (row->currentChild.get());
        ASSERT_NE (viewerWindow, nullptr);
        auto* viewer = dynamic_cast<SkladisceViewer*> (viewerWindow->getAction());
        ASSERT_NE (viewer, nullptr);
        ASSERT_NE (viewer->getCanvas(), nullptr);
        // Stays null if the plan shows no tile for the entry, and the check after the loop then
        // stops the helper.
        Artikel* tile = nullptr;
        for (auto* t : viewer->getCanvas()->getArtikli())
            if (t->getHramba().id == pickedId)
                tile = t;
        ASSERT_NE (tile, nullptr);
        // Press and release at the same point count as a click on the tile and not as a drag.
        tile->mouseDown (wtest::mouseAt (*tile, 20, 20));
        tile->mouseUp (wtest::mouseAt (*tile, 20, 20));
        pump (150);
        EXPECT_EQ (row->currentChild.get(), nullptr) << "the viewer closes after the pick";
        EXPECT_EQ (editor.getHramba().id, pickedId);
    }

    /** Adds one line through the editor, as the Insert buttons do; the component is picked on
        the plan or handed to the editor as the picker would. */
    void addLine (ArtikelManager& manager, int pickedId, double pieces, bool onPlan = false)
    {
        // Relies on window being set and the bill tab being current, because Insert acts on the
        // tab that is showing.
        press (*window, TRANS ("Insert"));
        auto* editorWindow = lineEditorWindow (manager);
        ASSERT_NE (editorWindow, nullptr);
        EXPECT_EQ (editorWindow->getTitle(), TRANS ("KosovnicaEdit"));
        auto* editor = dynamic_cast<KosovnicaEdit*> (editorWindow->getAction());
        ASSERT_NE (editor, nullptr);
        if (onPlan)
            pickOnPlan (*editor, pickedId);
        else
            editor->setIDN (entry (pickedId), 1);
        // Checked before booking, so that a pick which never reached the editor fails here and not
        // later as a wrong stock figure.
        EXPECT_EQ (editor->getImeValue().toString(), entry (pickedId).artikel.ime);
        // The value is pieces per one product piece, and the slider holds it within its range.
        // Synchronous notification lets listeners hear of it before Insert is pressed.
        editor->getSlider()->getSlider().setValue (pieces, juce::sendNotificationSync);
        press (*editorWindow, TRANS ("Insert"));
        pump (80);
        EXPECT_EQ (lineEditorWindow (manager), nullptr) << "the editor closes after the line was booked";
    }

    optest::StandInWorkstation workstation;
    wtest::RecordingOpener opener;
    vtest::ScriptedAnswerer answers;
    // The manager window under test, not owned here. It is set by open(), or by the test itself
    // when the manager is reached from the plan.
    VindorWindow* window = nullptr;
    int product = 0, component = 0, wine = 0;
};

TEST_F (ArtikelManagerDb, BottledWineHasFiveTabsOtherArticlesFour)
{
    const auto all = lines ({ TRANS ("ArtikelManager_zaloga"), TRANS ("ArtikelManager_details"), TRANS ("ArtikelManager_kosovnica"),
                                  TRANS ("ArtikelManager_kompozicija"), TRANS ("ArtikelManager_prodaja") });
    auto* bottled = open (wine);
    EXPECT_EQ (tabNames (*bottled), all);
    EXPECT_EQ (bottled->getName(), TRANS ("ArtikelManager"));
    window->closeKW();
    pump();

    auto withoutComposition = all;
    // Index 3 is the composition tab. With it gone the sales tab moves from 4 to 3, and the tabs
    // before it keep their places.
    withoutComposition.remove (3);
    EXPECT_EQ (tabNames (*open (product)), withoutComposition);
}

TEST_F (ArtikelManagerDb, InsertWhereTheTabHasNoSuchActionOnlySaysSo)
{
    auto* manager = open (product);
    // Counted after the manager is open, so an unchanged number means that Insert opened nothing.
    const int windows = wtest::openWindowCount();
    press (*window, TRANS ("Insert"));
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, TRANS ("Insert"));
    EXPECT_EQ (answers.asked[0].message,
               TRANS ("ArtikelManager_zaloga") + " " + TRANS ("gumb nima akcije") + " " + TRANS ("Insert"));
    EXPECT_EQ (wtest::openWindowCount(), windows);
    EXPECT_EQ (manager->currentChild.get(), nullptr);
    EXPECT_EQ (window->isVisible(), true) << "the manager stays open";
}

TEST_F (ArtikelManagerDb, TheBillTabRefusesProductsOnInvoicesAndArticlesOfOtherKinds)
{
    run ("INSERT INTO racun(id) VALUES (900)");
    // The link column ties the invoice line to the product's entry, which makes this product an
    // invoiced one. The wine stays off invoices and is refused for its kind.
    run ("INSERT INTO postavka(racun,tip,artikel,link,kolicina) VALUES (900,1," + juce::String (kKarton) + "," + juce::String (product) + ",1)");
    struct Case
    {
        int entryId;
        const char* message;
    } cases[] = { { product, "kosovnica_add_postavke_problem" }, { wine, "kosovnica_add_not_drugo" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        // Both cases share one answerer, so the list is emptied to let the count of 1 below stand
        // for this case alone.
        answers.asked.clear();
        auto* manager = open (c.entryId);
        clickTab (*manager, kBillTab);
        press (*window, TRANS ("Insert"));
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].title, TRANS ("ArtikelManager_kosovnica"));
        EXPECT_EQ (answers.asked[0].message, TRANS (c.message));
        EXPECT_EQ (lineEditorWindow (*manager), nullptr);
        window->closeKW();
        pump();
    }
    EXPECT_EQ (rows ("SELECT COUNT(*) FROM pkosovnica"), lines ({ "0" }));
}

TEST_F (ArtikelManagerDb, TheSliderAllowsWhatTheComponentsStockGivesPerProductPiece)
{
    // A product entry with no stock, to cover the case where the component's stock cannot be
    // divided by the product's pieces.
    const int empty = addEntry (kDrugo, kKarton, 0, 0, 0);
    struct Case
    {
        int productEntry;
        double maximum;
    } cases[] = { { product, 2.0 }, { empty, 7.0 } };
    for (const auto& c : cases)
    {
        auto* bill = createKosovnicaBrowser (entry (c.productEntry));
        KosovnicaEdit editor (bill);
        editor.setIDN (entry (component), 1);
        EXPECT_DOUBLE_EQ (editor.getSlider()->getSlider().getMaximum(), c.maximum);
        EXPECT_EQ (editor.getImeValue().toString(), "Zamasek");
        EXPECT_EQ (editor.getSkladisceValue().toString(), "Glavno");
        delete bill;
    }
}

TEST_F (ArtikelManagerDb, LinesAddedFromOneBrowserGoIntoOneBillThatTheTabShows)
{
    KosovnicaAdd::setClock ([] {
        DateTime t;
        t = "2026-12-11 09:30:00";
        return t;
    });
    auto* manager = open (product);
    clickTab (*manager, kBillTab);
    // The same browser is kept for both lines, which is the condition for them to share one bill.
    auto* bill = billBrowser (*manager);
    ASSERT_NE (bill, nullptr);
    EXPECT_EQ (bill->getNumRows(), 0);

    addLine (*manager, component, 1);
    ASSERT_EQ (bill->getNumRows(), 1) << "the tab shows the bill its first line made";
    // The first line took 3 of the 7 pieces. The 4 left still give one piece for each of the 3
    // products, so a second line of 1 fits.
    addLine (*manager, component, 1);

    const int made = storedInt ("SELECT kosovnica FROM hramba WHERE id=" + juce::String (product));
    EXPECT_GE (made, 2);
    EXPECT_EQ (rows ("SELECT COUNT(*) FROM kosovnica WHERE id>=2"), lines ({ "1" }));
    // Two lines of the same component end as one row with 1 + 1 = 2. The cast gives "2" whether
    // the number is stored as an integer or a real.
    EXPECT_EQ (rows ("SELECT kosovnica,artikel,CAST(stevilo AS INTEGER) FROM pkosovnica"),
               lines ({ juce::String (made) + "|" + juce::String (kZamasek) + "|2" }));
    // Two bookings of 1 piece for 3 products leave 7 - 3 - 3 = 1.
    EXPECT_EQ (storedInt ("SELECT stevilo FROM hramba WHERE id=" + juce::String (component)), 1);
    ASSERT_EQ (bill->getNumRows(), 1);
    EXPECT_EQ (bill->rowAt (0)->getStringAttribute ("stevilo").getDoubleValue(), 2.0);
}

TEST_F (ArtikelManagerDb, PrintOpensTheDialogForTheStorageTabAndTheTabReloadsAfterIt)
{
    auto* manager = open (product);
    press (*window, TRANS ("Print"));
    auto* dialog = getPrintDialog (*manager);
    ASSERT_NE (dialog, nullptr);
    auto& settings = dialog->getSettings();
    EXPECT_EQ (settings.getString ("title"), "report");
    EXPECT_EQ (settings.getString ("printname"), "report");

    press (*window, TRANS ("Print"));   // a second dialog does not open
    EXPECT_EQ (getPrintDialog (*manager), dialog);

    auto* storage = manager->currentBrowser();
    ASSERT_NE (storage, nullptr);
    // Changed directly in the database while the dialog is open. The tab was loaded with 3, so it
    // can show 5 only after a reload.
    run ("UPDATE hramba SET stevilo=5 WHERE id=" + juce::String (product));
    auto* dialogWindow = dynamic_cast<VindorWindow*> (manager->currentChild.get());
    ASSERT_NE (dialogWindow, nullptr);
    // Cancel is enough to trigger the reload; nothing has to be printed. The dialog pointer is not
    // used after this.
    press (*dialogWindow, TRANS ("Cancel"));
    pump (80);
    EXPECT_EQ (getPrintDialog (*manager), nullptr);
    ASSERT_GE (storage->getNumRows(), 1);
    EXPECT_EQ (storage->rowAt (0)->getStringAttribute ("stevilo").getIntValue(), 5) << "the tab shows fresh data";
}

TEST_F (ArtikelManagerDb, PrintOnTheStorageTabReachesTheCupsQueue)
{
    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    // A default File means there is no folder to watch. A skip raised inside the helper would
    // leave only the helper, so the test has to return by itself.
    if (pdfFolder == juce::File())
        return;
    auto* manager = open (product);
    press (*window, TRANS ("Print"));
    auto* dialog = getPrintDialog (*manager);
    ASSERT_NE (dialog, nullptr);
    auto& settings = dialog->getSettings();
    settings.getValue ("printer") = vtest::cupsTestQueue();
    // A unique title lets the wait below find this job's PDF and not one left by another run.
    const juce::String title = "manager-" + juce::Uuid().toString();
    settings.getValue ("title") = title;
    ASSERT_TRUE (dialog->printAction()) << dialog->errorMessage;
    const juce::File pdf = vtest::waitForCupsPdf (pdfFolder, title);
    ASSERT_TRUE (pdf.existsAsFile()) << "the queue wrote no PDF of the storage table";
    vtest::TempFolder temp;
    // Rendering at least one page shows that the file is a readable PDF and not just a file that
    // exists.
    EXPECT_GE (vtest::renderPages (pdf, temp.get(), "p", 20).size(), 1);
}

TEST_F (ArtikelManagerDb, FromATileOnThePlanToABillLine)
{
    wtest::RecordingOpener board;
    auto* plan = dynamic_cast<VindorWindow*> (launchSkladisceEditor ("Zaloge", nullptr, &board));
    ASSERT_NE (plan, nullptr);
    auto* editor = dynamic_cast<SkladisceEditor*> (plan->getAction());
    ASSERT_NE (editor, nullptr);
    auto* combo = wtest::findChild<juce::ComboBox> (*editor);
    ASSERT_NE (combo, nullptr);
    // Item ids are the storage id plus one, because a JUCE combo box keeps id 0 for "nothing
    // selected".
    combo->setSelectedId (kGlavno + 1, juce::sendNotificationSync);
    pump (100);
    ASSERT_NE (editor->getCanvas(), nullptr);
    Artikel* tile = nullptr;
    for (auto* t : editor->getCanvas()->getArtikli())
        if (t->getHramba().id == product)
            tile = t;
    ASSERT_NE (tile, nullptr);

    tile->mouseDoubleClick (wtest::mouseAt (*tile, 20, 20, 2));
    pump (100);
    // Here the tile opened the manager, not open(), so window must be set by hand before addLine()
    // presses Insert on it.
    window = dynamic_cast<VindorWindow*> (tile->currentChild.get());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getTitle(), TRANS ("ArtikelManager") + " Karton");
    auto* manager = dynamic_cast<ArtikelManager*> (window->getAction());
    ASSERT_NE (manager, nullptr);

    clickTab (*manager, 1);
    // For a carton, index 3 is the sales tab, as it has no composition tab.
    clickTab (*manager, 3);
    clickTab (*manager, kBillTab);
    addLine (*manager, component, 2, true);
    auto* bill = billBrowser (*manager);
    ASSERT_EQ (bill->getNumRows(), 1);
    EXPECT_EQ (bill->rowAt (0)->getStringAttribute ("ime"), "Zamasek");
    // 2 pieces for each of 3 products take 6 of the 7.
    EXPECT_EQ (storedInt ("SELECT stevilo FROM hramba WHERE id=" + juce::String (component)), 1);
}
} // namespace
