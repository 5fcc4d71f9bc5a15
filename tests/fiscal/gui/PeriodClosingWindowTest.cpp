// The cash-register closing window in the shipped Slovenian language, opened as the issued-invoice
// list opens it: the period since the last closing in its tabs, OK storing one closing only after
// Yes and opening the print dialog, an end date in the future set back, a failing INSERT keeping
// the window open with nothing stored, and its printed pages on a recording target and through
// Ghostscript.
#include "fiscal/gui/CashFinalize.h"

#include "core/DateTime.h"
#include "fiscal/gui/CashReport.h"
#include "frame/VindorWindow.h"
#include "frame/myPS.h"
#include "print/PorociloPogoj.h"
#include "print/myPrint.h"
#include "support/FaultInjection.h"
#include "support/GhostscriptRender.h"
#include "support/RecordingPrintTarget.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/PregledBaze.h"
#include "widgets/PrintDialog.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
/** Opens the closing as the invoice list does: its title, Cancel 0, Print 8, OK 1, for the premise
    and register the settings of the fixture name. */
class Opener : public juce::Component,
               public VindorWindowSetup
{
public:
    // Builds a fresh window on each call for premise 3 and register 2, the ids SetUp inserts. Kind
    // 1 takes the title CashReport, any other kind AllReport. Gives null when no window came up or
    // its content is not a CashFinalize.
    CashFinalize* open (int kind)
    {
        // One opener serves several openings in a test, so the buttons of the one before are
        // dropped first.
        clearButtons();
        addButton (TRANS ("Cancel"), 0);
        addButton (TRANS ("Print"), 8);
        addButton (TRANS ("OK"), 1);
        currentChild = VindorWindow::launchNormal (TRANS (kind == 1 ? "CashReport" : "AllReport"), new CashFinalize (kind, 3, 2), this, this);
        // Pending messages are handled before the window is looked up and handed to the test.
        wtest::pump();
        auto* w = window();
        return w != nullptr ? dynamic_cast<CashFinalize*> (w->getAction()) : nullptr;
    }
    VindorWindow* window() { return dynamic_cast<VindorWindow*> (currentChild.get()); }
    // The opener is also the window's listener; tests compare this count before and after a step
    // rather than rely on its absolute value.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++answers; }
    int answers = 0;
};

// Gives each test its own database with one premise and one register, plus scripted answers to the
// message boxes. Tests write invoices by SQL, open the window through the opener and read the
// stored closings back from the file.
class ClosingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // JUCE takes ownership of the mappings object, so nothing here deletes it. Expected texts
        // go through TRANS as well and therefore follow the same language file.
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        exec ("INSERT INTO fubprem(id,oznakapp,active) VALUES (3,'PP3',1)");
        exec ("INSERT INTO blagajna(id,oznaka,prostor,active) VALUES (2,'B2',3,1)");
        settings().setValue ("uporabnik:id", 1);
        settings().setValue ("uporabnik", "Ana Novak");
        settings().setValue ("oznakapp.id", 3);
        settings().setValue ("blagajnaid", 2);
    }

    void TearDown() override
    {
        // Windows go first, while the translation and the database they were opened with still
        // exist.
        wtest::closeOpenWindows();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    // A failing ASSERT returns only from this helper; the calling test runs on with the failure
    // recorded.
    void exec (const juce::String& sql) { ASSERT_TRUE (vtest::execOn (database.file(), sql)) << sql; }
    juce::PropertiesFile& settings() { return database.settings().user(); }
    // Reads the file itself, not the window. Columns are joined with "|", so an empty opomba at
    // the end leaves a trailing bar in the expected strings.
    juce::StringArray closings() { return vtest::rowsOf (database.file(), "SELECT tip,avtor,poslovni,blagajna,znesek,placano,datum,opomba FROM zakljucek ORDER BY id"); }

    /** A cash-register invoice of one line at VAT id `vat`. */
    void invoice (int id, int method, const char* date, const char* price, const char* paid = "0", const char* vat = "5")
    {
        // The id also serves as running number, and with an R in front as label: id 2 gives R2. In
        // these tests method 2 lands in the first tab and 3 in the second, while 5 stays out of
        // the kind 1 window.
        exec ("INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,datum,nacinplacila,metoda,placanavrednost,oznaka,kupecracun) VALUES ("
              + juce::String (id) + ",0,2018," + juce::String (id) + ",2,3,30,'" + date + "'," + juce::String (method) + ",1," + paid + ",'R"
              + juce::String (id) + "',1)");
        // Quantity 1 and discount 0 make the line's price the whole value of the invoice, so
        // expected sums are plain sums of the prices passed in.
        exec ("INSERT INTO postavka(racun,tip,artikel,kolicina,cena,popust,ddv) VALUES (" + juce::String (id) + ",1,1,1," + price + ",0," + vat + ")");
    }

    static int rowsOf (CashFinalize& w, int tab) { return w.getPages()[tab]->getNumRows(); }

    // Declared first, so it is built before the answerer and the opener and destroyed after them.
    vtest::FreshDatabase database;
    vtest::ScriptedAnswerer answers;
    Opener opener;
};
} // namespace

TEST_F (ClosingWindow, OpensOnThePeriodSinceTheLastClosingWithItsTabs)
{
    exec ("INSERT INTO zakljucek(tip,avtor,poslovni,blagajna,datum) VALUES (1,1,3,2,'2018-02-04 10:00:00')");
    invoice (1, 2, "2018-02-04 09:59:59", "10");   // in the closed period
    invoice (2, 2, "2018-02-04 10:00:00", "20");   // at the closing moment: this period's
    invoice (3, 3, "2018-02-06 10:00:00", "30");
    invoice (4, 5, "2018-02-06 10:00:00", "40");   // transfer: the other closings
    auto* w = opener.open (1);
    ASSERT_NE (opener.window(), nullptr);
    EXPECT_EQ (opener.window()->getTitle(), TRANS ("CashReport"));
    EXPECT_EQ (w->getName(), "CashFinalize");
    EXPECT_EQ (w->getStart(), "2018-02-04 10:00:00");
    const auto end = w->getEnd();
    // Dates in this format sort as text in time order, so string comparison is enough. The end may
    // lie up to a minute back, which leaves room for a slow opening.
    EXPECT_LE (end, juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S"));
    EXPECT_GE (end, (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1)).formatted ("%Y-%m-%d %H:%M:%S"));
    ASSERT_NE (w->getTabs(), nullptr);
    EXPECT_EQ (w->getTabs()->getTabNames(),
               juce::StringArray (TRANS ("NP_Gotovina"), TRANS ("NP_Kartica"), TRANS ("NP_Cek"), TRANS ("DDVPregledRacuni")));
    ASSERT_EQ (w->getPages().size(), 4);
    EXPECT_EQ (rowsOf (*w, 0), 1);
    EXPECT_EQ (w->getPages()[0]->getData()->getFirstChildElement()->getStringAttribute ("oznakaracuna"), "R2");
    EXPECT_EQ (rowsOf (*w, 1), 1);
    EXPECT_EQ (rowsOf (*w, 2), 0);
    EXPECT_GT (rowsOf (*w, 3), 0) << "the VAT overview of the period";
    // Every tab names the same last day: the closing's end is later in the day it names.
    DateTime endMoment;
    endMoment = end;
    for (auto* page : w->getPages())
        EXPECT_TRUE (dynamic_cast<PorociloPogoj*> (page)->getNaslov().endsWith (
            TRANS ("Porocilo_do") + endMoment.time.formatted (TRANS ("%Y-%m-%d"))))
            << dynamic_cast<PorociloPogoj*> (page)->getNaslov();
    // The start follows from the last closing, so neither the row nor its popup may let a person
    // move it.
    EXPECT_FALSE (w->getStartRow()->isEnabled());
    EXPECT_FALSE (w->getStartRow()->popupEnabled);

    // Laid out: the tabs on the right four fifths, the dates on the left.
    const auto inner = w->getLocalBounds().reduced (8);
    // The tabs' width is cut to a whole number before it is subtracted, and the test must round
    // the same way: an inner width of 801 gives 640 for the tabs and 161 taken off the left.
    EXPECT_EQ (w->getTabs()->getBounds(), inner.withTrimmedLeft (inner.getWidth() - (int) (0.8 * inner.getWidth())));
    EXPECT_LT (w->getStartRow()->getScreenX(), w->getTabs()->getScreenX());
    auto* cash = w->getPages()[0];
    juce::Justification justification (0);
    EXPECT_EQ (cash->getTextForCell (cash->getData()->getFirstChildElement(), "Skupaj", justification), "20,00");
    // Clears any row selection so that the picture shows the rows unmarked.
    cash->deselectAllRows();
    const juce::File shots ("/tmp/vindoro-shots");
    shots.createDirectory();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*opener.window()), "/tmp/vindoro-shots/cash-closing-window.png"));

    // Closing stores the two dates the window shows.
    w->prepareToClose();
    EXPECT_EQ (settings().getValue ("CashFinalize:startdate"), "2018-02-04 10:00:00");
    // Only the first ten characters, the date without the time, are compared for the end.
    EXPECT_EQ (settings().getValue ("CashFinalize:enddate").substring (0, 10), end.substring (0, 10));
}

TEST_F (ClosingWindow, OkStoresOneClosingOnlyAfterYes)
{
    // With no invoices there is nothing to ask: the one box is a notice, and the window counts as
    // done with no row written.
    auto* empty = opener.open (1);
    EXPECT_TRUE (empty->okAction());
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, TRANS ("Finalizing"));
    EXPECT_EQ (answers.asked[0].message, TRANS ("Zakljucek je prazen"));
    EXPECT_TRUE (empty->doneFlag);
    EXPECT_TRUE (closings().isEmpty());
    wtest::closeOpenWindows();

    invoice (1, 2, "2018-02-03 10:00:00", "1000", "5");
    invoice (2, 3, "2018-02-03 11:00:00", "234.5", "2");
    // 2 is No and 0 is no Yes either; both must end the window without storing anything.
    for (int answer : { 2, 0 })
    {
        SCOPED_TRACE (answer);
        // The list of asked boxes grows over the whole test, so it is emptied to count this
        // round's alone.
        answers.asked.clear();
        auto* w = opener.open (1);
        // The answer has to be queued before okAction, which asks its question and uses the reply
        // within the call.
        answers.then (answer);
        EXPECT_TRUE (w->okAction());
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].message, TRANS ("Zelis zakljuciti Zakljucek?"));
        EXPECT_TRUE (w->doneFlag);
        EXPECT_TRUE (closings().isEmpty());
        wtest::closeOpenWindows();
    }

    auto* w = opener.open (1);
    // Read before OK, so the stored end is checked against what the window showed when the person
    // confirmed.
    const auto end = w->getEnd();
    answers.then (1);
    vtest::LogCapture log;
    EXPECT_TRUE (w->okAction());
    EXPECT_FALSE (w->doneFlag) << "the window stays open for the printout";
    // The sum is 1000 + 234.5 = 1234.5 and the paid part 5 + 2 = 7; the last field is the empty
    // note.
    EXPECT_EQ (closings(), juce::StringArray ("1|1|3|2|1234.5|7.0|" + end + "|"));
    // The row read back says 1234.5 and 7.0, so the two decimals can only be seen in the logged
    // statement.
    EXPECT_TRUE (log.contains ("1234.50,7.00,'" + end + "'")) << "two decimals and a point";
    EXPECT_NE (getPrintDialog (*w), nullptr) << "the print dialog opens";
    if (auto* dialog = getPrintDialog (*w))
        EXPECT_EQ (dialog->getSettings().getValue ("printname").toString(), "blagajna");

    // The next window starts where this closing ended and holds nothing yet.
    wtest::closeOpenWindows();
    auto* next = opener.open (1);
    // The new start equals the old end exactly, so no moment falls between two closings.
    EXPECT_EQ (next->getStart(), end);
    EXPECT_EQ (rowsOf (*next, 0) + rowsOf (*next, 1), 0);
}

// The question waits for a person: an invoice issued elsewhere meanwhile falls into the period the
// closing closes, so the closing must count it.
TEST_F (ClosingWindow, AnInvoiceIssuedWhileTheQuestionIsOpenIsCountedInTheClosing)
{
    struct ActingAnswerer : vtest::ScriptedAnswerer
    {
        int answer (const vindoro::ModalQuestion& question) override
        {
            // The action is emptied before it runs, so it happens at the first question only, even
            // if it led to another question itself.
            if (during)
                std::exchange (during, {}) ();
            // The scripted reply is given after the action, so the new invoice is in the database
            // before the window learns of the Yes.
            return ScriptedAnswerer::answer (question);
        }
        std::function<void()> during;
    };
    invoice (1, 2, "2018-02-03 10:00:00", "1000", "5");
    // The window opens with invoice 1 alone; the second one is dated before the period's end and
    // so belongs to it.
    auto* w = opener.open (1);
    ActingAnswerer acting;
    acting.during = [this] { invoice (2, 3, "2018-02-03 11:00:00", "234.5", "2"); };
    acting.then (1);
    EXPECT_TRUE (w->okAction());
    // Totals taken from what was loaded at opening would give 1000 and 5 here instead of 1234.5
    // and 7.
    EXPECT_EQ (closings(), juce::StringArray ("1|1|3|2|1234.5|7.0|" + w->getEnd() + "|"));
    // What is printed is what was stored.
    EXPECT_EQ (rowsOf (*w, 0) + rowsOf (*w, 1), 2);
}

TEST_F (ClosingWindow, ClickingOkClosesThePeriodAndTheOpenerHearsWhenThePrintDialogCloses)
{
    invoice (1, 2, "2018-02-03 10:00:00", "10", "10");
    auto* w = opener.open (1);
    ASSERT_NE (w, nullptr);
    answers.then (1);
    auto* ok = wtest::windowButton (*opener.window(), TRANS ("OK"));
    ASSERT_NE (ok, nullptr);
    // triggerClick only posts the click, so the pump after it is what carries out the closing.
    ok->triggerClick();
    wtest::pump();
    EXPECT_EQ (closings().size(), 1);
    auto* dialog = getPrintDialog (*w);
    ASSERT_NE (dialog, nullptr);
    EXPECT_NE (opener.window(), nullptr) << "open while the print dialog is";
    // Taken after the closing is stored, so only a message sent once the print dialog closes can
    // raise the count.
    const int before = opener.answers;
    EXPECT_TRUE (dialog->buttonAction (0));
    wtest::pump();
    EXPECT_GT (opener.answers, before) << "the closing confirmed with OK tells its opener";
    EXPECT_EQ (getPrintDialog (*w), nullptr);
}

TEST_F (ClosingWindow, AnEndInTheFutureIsSetBackToNow)
{
    invoice (1, 2, "2018-02-03 10:00:00", "10");
    auto* w = opener.open (1);
    w->setEnd (juce::Time::getCurrentTime() + juce::RelativeTime::days (2));
    wtest::pump();
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, TRANS ("Opozorilo"));
    EXPECT_EQ (answers.asked[0].message, TRANS ("Obdobje ne sme biti daljse od sedaj"));
    EXPECT_LE (w->getEnd(), juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S"));

    // A past end narrows the period: the invoice after it leaves the tab.
    w->setEnd (juce::Time (2018, 1, 3, 9, 0));
    wtest::pump();
    // The count still includes the box from the first setEnd; a second one would mean that a past
    // end is refused too.
    EXPECT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (w->getEnd(), "2018-02-03 09:00:00");
    EXPECT_EQ (rowsOf (*w, 0), 0);
}

TEST_F (ClosingWindow, AFailingInsertStoresNothingAndKeepsTheWindowOpen)
{
    invoice (1, 2, "2018-02-03 10:00:00", "10");
    auto* w = opener.open (1);
    // Set up after the window has opened and limited to the closings table, so the fault meets the
    // INSERT and not the reading of the invoices.
    vtest::FaultInjection faults (database.file(), { "zakljucek" });
    faults.failWrite (1);
    answers.then (1);
    EXPECT_FALSE (w->okAction());
    EXPECT_FALSE (w->doneFlag);
    EXPECT_TRUE (closings().isEmpty());
    EXPECT_EQ (getPrintDialog (*w), nullptr) << "no printout is offered";
    EXPECT_NE (opener.window(), nullptr);
}

TEST_F (ClosingWindow, OtherButtonCodesDoNothing)
{
    auto* w = opener.open (2);
    EXPECT_EQ (opener.window()->getTitle(), TRANS ("AllReport"));
    EXPECT_EQ (w->getTabs()->getTabNames()[0], TRANS ("NP_TRR"));
    // 5 is none of the codes the opener gives its buttons (0, 1 and 8), so it is reported as not
    // handled.
    EXPECT_FALSE (w->buttonAction (5));
    EXPECT_TRUE (w->buttonAction (8));
    EXPECT_NE (getPrintDialog (*w), nullptr);
    // Cancel marks the window done even after its print dialog was opened.
    EXPECT_TRUE (w->buttonAction (0));
    EXPECT_TRUE (w->doneFlag);
}

namespace
{
// Adds a recording print target to the closing window's fixture, so that tests can ask which page
// each text landed on.
class ClosingPrintout : public ClosingWindow
{
protected:
    /** Counts, then draws on a recording target of that page size; the pages both passes gave. */
    int pages (CashFinalize& w, int height = 842)
    {
        target = std::make_unique<vtest::RecordingPrintTarget> (595, height);
        const auto area = target->getPageArea (true);
        // A null target and -1 pages make this the counting pass. Its result goes into the drawing
        // pass, since the footers name the total.
        const int counted = w.printReport (area, *target, printSettings, nullptr, -1);
        const int drawn = w.printReport (area, *target, printSettings, target.get(), counted);
        EXPECT_EQ (counted, drawn) << "the counting and the drawing pass agree";
        // The first page is there from the start, so three drawn pages mean two page changes.
        EXPECT_EQ (target->newPages, drawn - 1);
        return drawn;
    }
    /** The pages a text containing `part` was placed on. */
    juce::Array<int> pagesOf (const juce::String& part) const
    {
        juce::Array<int> found;
        // Pages count from 0, and a page is listed once per matching text, so the size of the
        // result is the number of texts, not of pages.
        for (const auto& t : target->texts)
            if (t.text.contains (part))
                found.add (t.page);
        return found;
    }

    // Replaced at each pages() call; what tests read from it belongs to the latest printout.
    std::unique_ptr<vtest::RecordingPrintTarget> target;
    VindorPrintSettings printSettings;
};
} // namespace

TEST_F (ClosingPrintout, TitleOnceFooterEverywhereEmptyTabsLeftOut)
{
    invoice (1, 2, "2018-02-03 10:00:00", "10");
    // Ids 2 to 121 make 120 card invoices, enough rows to spill over several pages, beside the one
    // cash invoice.
    for (int i = 2; i <= 121; ++i)
        invoice (i, 3, "2018-02-03 11:00:00", "1.5", "1.5");
    auto* w = opener.open (1);
    ASSERT_EQ (rowsOf (*w, 1), 120);
    const int n = pages (*w);
    EXPECT_GE (n, 3);
    EXPECT_EQ (pagesOf (TRANS ("PregledCashReport_Blagajna") + TRANS ("Porocilo_od")).size(), 0) << "no caption of that form";
    EXPECT_EQ (pagesOf (TRANS ("PregledCashReport_Blagajna")).getFirst(), 0);
    EXPECT_EQ (pagesOf (TRANS ("PregledCashReport_Blagajna") + " (" + TRANS ("NP_Gotovina")).size(), 1);
    EXPECT_EQ (pagesOf (TRANS ("PregledCashReport_Blagajna") + " (" + TRANS ("NP_Kartica")).size(), 1);
    EXPECT_TRUE (pagesOf (TRANS ("NP_Cek")).isEmpty()) << "the cheque tab has no rows";
    juce::Array<int> titled;
    // Compares the whole text, because the tab captions begin with the same words and pagesOf
    // would count them as titles.
    for (const auto& t : target->texts)
        if (t.text == TRANS ("PregledCashReport_Blagajna"))
            titled.add (t.page);
    EXPECT_EQ (titled, juce::Array<int> ({ 0 })) << "the title on page 1 only";
    // The footer numbers pages from 1 while the target records them from 0; each footer must
    // appear once, on its own page.
    for (int p = 0; p < n; ++p)
        EXPECT_EQ (pagesOf (myPrint::getFooterText (p + 1, n, true)), juce::Array<int> ({ p })) << p;
    // The 120 rows run over the pages, and the closing block follows their last rows.
    EXPECT_EQ (pagesOf (TRANS ("Porocilo pripravil")), juce::Array<int> ({ n - 1 }));
    EXPECT_EQ (pagesOf ("Ana Novak"), juce::Array<int> ({ n - 1 }));
    EXPECT_EQ (pagesOf (TRANS ("Print_Racun_Kraj_manjka")).size(), 1) << "no settlement of the own company";
    EXPECT_GT (target->pathPages.getLast(), 0);
}

TEST_F (ClosingPrintout, BlocksTooTallForAnyPageEndTheLoop)
{
    invoice (1, 2, "2018-02-03 10:00:00", "10");
    auto* w = opener.open (1);
    // The heights shrink until the blocks no longer fit. A layout that keeps moving such a block
    // to a new page would never finish, so the page count needs an upper limit.
    for (int height : { 200, 120, 90 })
    {
        SCOPED_TRACE (height);
        const int n = pages (*w, height);
        EXPECT_GE (n, 1);
        EXPECT_LT (n, 30);
        EXPECT_EQ (pagesOf (TRANS ("Porocilo pripravil")).size(), 1) << "the closing block is placed once";
    }
}

TEST_F (ClosingPrintout, OnePageThroughGhostscript)
{
    invoice (1, 2, "2018-02-03 10:00:00", "1000", "1000", "7");
    invoice (2, 3, "2018-02-03 11:00:00", "234.5", "234.5", "3");
    auto* w = opener.open (1);
    printSettings.setValue ("preview", false);
    printSettings.setValue ("title", "blagajna");
    // Declared before the print job, so the job is destroyed while the folder of its file still
    // exists.
    vtest::TempFolder folder;
    const auto file = folder.file ("blagajna.ps");
    std::unique_ptr<myPS> job (myPS::initFile (file, 0, "blagajna", false));
    ASSERT_NE (job, nullptr);
    job->setPrintSettings (printSettings);
    const auto area = job->getPageArea (true);
    const int n = w->printReport (area, *job, printSettings, nullptr, -1);
    EXPECT_EQ (n, 1);
    // The job is told the total between the counting pass and the drawing pass.
    job->setNumberOfPages (n);
    EXPECT_EQ (w->printReport (area, *job, printSettings, job.get(), n), n);
    EXPECT_TRUE (job->save ({}));
    const juce::File shots ("/tmp/vindoro-shots");
    shots.createDirectory();
    // Pictures of earlier runs are removed, so those left in the folder come from this run.
    for (const auto& old : shots.findChildFiles (juce::File::findFiles, false, "cash-closing-print-*.png"))
        old.deleteFile();
    const auto rendered = vtest::renderPages (file, shots, "cash-closing-print", 60);
    ASSERT_EQ (rendered.size(), 1);
    auto image = juce::ImageFileFormat::loadFrom (rendered[0]);
    ASSERT_TRUE (image.isValid());
    int ink = 0;
    // Samples every second pixel both ways in the upper half, one in four, and counts the dark
    // ones. More than 50 hits show that the page is not blank there, without fixing its exact
    // look.
    for (int y = 0; y < image.getHeight() / 2; y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (image.getPixelAt (x, y).getBrightness() < 0.5f)
                ++ink;
    EXPECT_GT (ink, 50);
}
