// The bank-statements window as the issued-invoice list opens it: its kind and period from the
// user settings, a reload that lists the period only while the period is in use, statement files
// chosen in the file chooser and imported behind the progress window (their payments searched in
// import order, the first one chosen after the reload), a cancel that keeps the files finished,
// and the printed list. In Slovenian, as a user has the program.
#include "bank/gui/BIzpisek.h"
#include <atomic>
#include "bank/Banka.h"
#include "bank/gui/BankaManager.h"
#include "bank/gui/BankaProgressThread.h"
#include "bank/gui/PregledBazeTransakcija.h"
#include "bank/gui/BankWindowTestParts.h"
#include "bank/gui/LeftEntriesWindow.h"
#include "bank/gui/PaymentQuestions.h"
#include "core/Globals.h"
#include "db/DbConnection.h"
#include "db/SQLtoXml.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "print/VindorPrintSettings.h"
#include "support/ChosenFile.h"
#include "support/FaultInjection.h"
#include "support/RecordingPrintTarget.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/CalendarButtonPropertyComponent.h"

#include <gtest/gtest.h>

using juce::String;
using juce::StringArray;

namespace
{
using banktest::screenshot;
using banktest::statementFile;

class BankStatementsWindow : public banktest::BankWindowTest
{
protected:
    juce::PropertiesFile& settings() { return database.settings().user(); }
    /** An issued invoice of one untaxed line worth `amount`, unpaid. */
    void addDocument (int id, const char* oznaka, const char* sklic, const char* amount)
    {
        ASSERT_TRUE (vtest::execOn (database.file(), "INSERT INTO racun(id,tip,status,leto,oznaka,sklic,metoda,popust) VALUES (" + String (id)
                                                         + ",0,30,2026,'" + oznaka + "','" + sklic + "',1,0)"));
        ASSERT_TRUE (vtest::execOn (database.file(), "INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES ("
                                                         + String (id) + ",5,1,0,'S','Vino',1,'kos'," + amount + ",0,5)"));
    }
    /** The first of the two statements the left-entries cases import after: left-1-04.xml, both of
        its entries booked by the reader alone. */
    void bookTheFirstLeftStatement()
    {
        Banka first (statementFile ("left-1-04.xml"));
        int count = 0;
        first.saveNakazila (&count, 0, nullptr);
        ASSERT_EQ (first.getBooked(), 2);
    }
    /** How many entries the closing window of left entries offers, once it opens (it is closed
        with nothing ticked). Shared with the window's look, which outlives the test when no
        window comes. */
    static std::shared_ptr<int> leftEntriesOffered()
    {
        auto offered = std::make_shared<int> (0);
        wtest::whenAlertOpens ([offered] (juce::AlertWindow& w) {
            auto* list = wtest::findChild<LeftEntriesWindow::List> (w);
            for (int i = 0; i < 4 && list != nullptr; ++i)
                *offered += list->lineOf (i) >= 0 ? 1 : 0;
            if (*offered > 0)
                w.exitModalState (0);
        });
        return offered;
    }
    BIzpisek* listOf (BankaManager& window) { return dynamic_cast<BIzpisek*> (window.getReport()); }
    StringArray statements() { return vtest::rowsOf (database.file(), "SELECT oznaka FROM bizpisek WHERE id>1 ORDER BY id"); }
};
} // namespace

TEST_F (BankStatementsWindow, TheKindAndThePeriodComeFromTheSettings)
{
    settings().setValue ("BankaManager:tip", 3);
    settings().setValue ("BankaManager:startdate", "2017-03-01 00:00:00");
    settings().setValue ("BankaManager:enddate", "2017-03-31 00:00:00");
    BankaManager window;
    EXPECT_EQ (window.getTip(), 0);
    auto* list = listOf (window);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getNumRows(), 0) << "nothing before the first reload";

    window.getButton (BankaManager::kPrepareButton)->triggerClick();
    wtest::pump();
    EXPECT_EQ (list->getStartDate(), "2017-03-01 00:00:00");
    // The last day of the period is in whole: the end is the next day's start.
    EXPECT_EQ (list->getEndDate(), "2017-04-01 00:00:00");

    window.prepareToClose();
    EXPECT_EQ (settings().getIntValue ("BankaManager:tip", -1), 0);
    EXPECT_EQ (settings().getValue ("BankaManager:enddate"), "2017-03-31 00:00:00");
    EXPECT_TRUE (settings().getBoolValue ("BankaManager:usecalendar", false));
}

TEST_F (BankStatementsWindow, WithoutSettingsThePeriodIsToday)
{
    BankaManager window;
    window.reload();
    const auto today = juce::Time::getCurrentTime();
    const juce::Time noon (today.getYear(), today.getMonth(), today.getDayOfMonth(), 12, 0);
    EXPECT_EQ (listOf (window)->getStartDate(), noon.formatted ("%Y-%m-%d 00:00:00"));
    EXPECT_EQ (listOf (window)->getEndDate(), (noon + juce::RelativeTime::days (1)).formatted ("%Y-%m-%d 00:00:00"));
}

TEST_F (BankStatementsWindow, WithThePeriodClosedAReloadListsNothingAnew)
{
    settings().setValue ("BankaManager:usecalendar", false);
    BankaManager window;
    const auto query = window.getReport()->getQuery();
    window.reload();
    EXPECT_EQ (window.getReport()->getQuery(), query);
    window.prepareToClose();
    EXPECT_FALSE (settings().getBoolValue ("BankaManager:usecalendar", true));

    // Opened, the section lists the period and is kept open.
    window.getPanel().setSectionOpen (0, true);
    window.reload();
    EXPECT_NE (window.getReport()->getQuery(), query);
    window.prepareToClose();
    EXPECT_TRUE (settings().getBoolValue ("BankaManager:usecalendar", false));
}

TEST_F (BankStatementsWindow, ACancelledFileChooserImportsNothing)
{
    dbtest::ChosenFile chooser ({});
    BankaManager window;
    window.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump();
    EXPECT_EQ (chooser.asked, StringArray ({ "load many|" + TRANS ("Choose a file ...") + "|*" }));
    EXPECT_TRUE (answers.progressTitles.isEmpty());
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_TRUE (statements().isEmpty());
}

TEST_F (BankStatementsWindow, TwoChosenFilesAreImportedSearchedAndTheFirstIsChosen)
{
    settings().setValue ("BankaManager:startdate", "2018-01-01 00:00:00");
    settings().setValue ("BankaManager:enddate", "2018-12-31 00:00:00");
    // The window as the issued-invoice list opens it.
    wtest::RecordingOpener list;
    list.addButton (TRANS ("Close"), ButtonCode::cancel);
    list.addButton (TRANS ("Print"), ButtonCode::print);
    list.addButton (TRANS ("OK"), ButtonCode::ok);
    auto* manager = new BankaManager();
    auto* window = VindorWindow::launchNormal (TRANS ("BankTransfer"), manager, nullptr, &list);
    ASSERT_NE (window, nullptr);
    for (const char* caption : { "Close", "Print", "OK" })
        EXPECT_NE (wtest::windowButton (*window, TRANS (caption)), nullptr) << caption;

    dbtest::ChosenFile chooser ({});
    chooser.files = { statementFile ("summary-total-02.xml"), statementFile ("summary-split-08.xml") };
    manager->getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);

    EXPECT_EQ (answers.progressTitles, StringArray ({ TRANS ("ImportBank") }));
    EXPECT_EQ (statements(), StringArray ({ "IZP-2018-02", "IZP-2018-02B" }));
    // The closing box says what each statement booked. Their entries carry no references: the
    // payment search has nothing to say, and no box of its own.
    ASSERT_EQ (answers.asked.size(), 1u);
    const auto booked = TRANS ("ImportBank_novih") + "3, " + TRANS ("ImportBank_zeobstaja") + "0";
    EXPECT_EQ (answers.asked[0].message, TRANS ("ImportBank_ok") + "\nIZP-2018-02 01.01.2018 SI56 1910 0000 0123 438: " + booked
                                             + "\nIZP-2018-02B 01.01.2018 SI56 1910 0000 0123 438: " + booked);

    auto* statementList = manager->getReport();
    ASSERT_EQ (statementList->getNumRows(), 2);
    ASSERT_NE (statementList->getSelectedRow(), nullptr);
    EXPECT_EQ (statementList->getSelectedRow()->getStringAttribute ("oznaka"), "IZP-2018-02");

    window->setSize (900, 500);
    wtest::pump();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), screenshot ("bank-statements-window.png").getFullPathName()));
}

// Every import lists the statements anew and lays the window out again at the size the person
// gave it: the window keeps its width, and the list fills its part of it.
TEST_F (BankStatementsWindow, AnImportKeepsTheWindowsSize)
{
    settings().setValue ("BankaManager:startdate", "2018-01-01 00:00:00");
    settings().setValue ("BankaManager:enddate", "2018-12-31 00:00:00");
    wtest::RecordingOpener list;
    list.addButton (TRANS ("Close"), ButtonCode::cancel);
    auto* manager = new BankaManager();
    auto* window = VindorWindow::launchNormal (TRANS ("BankTransfer"), manager, nullptr, &list);
    ASSERT_NE (window, nullptr);
    window->setSize (806, 600);
    wtest::pump();
    const auto size = window->getBounds().getWidth();
    dbtest::ChosenFile chooser ({});
    for (const char* file : { "summary-total-02.xml", "summary-split-08.xml", "summary-total-02.xml" })
    {
        SCOPED_TRACE (file);
        chooser.files = { statementFile (file) };
        manager->getButton (BankaManager::kImportButton)->triggerClick();
        wtest::pump (100);
        EXPECT_EQ (window->getWidth(), size);
        // Its margin of 8 on the right.
        EXPECT_EQ (manager->getReport()->getRight(), manager->getWidth() - 8) << manager->getReport()->getBounds().toString();
    }
    EXPECT_EQ (statements(), StringArray ({ "IZP-2018-02", "IZP-2018-02B" }));
}

// An entry the person books in the closing window goes on to the payment search of the same
// import: its document is asked about in the same one list as the payments of the entries the
// import booked itself, and OK records both.
TEST_F (BankStatementsWindow, ALeftEntryThePersonBooksIsAskedToPayItsDocumentInTheSameList)
{
    settings().setValue ("BankaManager:startdate", "2026-12-01 00:00:00");
    settings().setValue ("BankaManager:enddate", "2026-12-31 00:00:00");
    addDocument (31, "R-31", "SI00 31-1-20261", "125");
    addDocument (33, "R-33", "SI00 33-1-20261", "20");
    bookTheFirstLeftStatement();
    dbtest::ChosenFile chooser (statementFile ("left-2-04.xml"));
    BankaManager manager;
    manager.setSize (900, 500);
    // The person books the first left entry (Vino, 125.00 for R-31) and leaves the other.
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        if (auto* list = wtest::findChild<LeftEntriesWindow::List> (w))
            if (const auto tick = list->showTick (list->lineOf (0)); ! tick.isEmpty())
                wtest::clickAt (*list, tick.getCentre());
        auto* ok = wtest::findChild<juce::TextButton> (w, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("OK"); });
        if (ok == nullptr || ! wtest::clickOn (*ok))
            w.exitModalState (0);
    });
    manager.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);

    auto* window = banktest::questionsWindow();
    auto* questions = window != nullptr ? dynamic_cast<PaymentQuestions*> (window->getAction()) : nullptr;
    ASSERT_NE (questions, nullptr) << "no payment was asked about";
    StringArray asked;
    for (int i = 0; i < questions->getNumLines(); ++i)
        asked.add (questions->getLine (i)->getButtonText());
    ASSERT_EQ (asked.size(), 2) << asked.joinIntoString ("\n");
    EXPECT_TRUE (asked.joinIntoString ("\n").contains ("R-33")) << asked.joinIntoString ("\n");
    EXPECT_TRUE (asked.joinIntoString ("\n").contains ("R-31")) << "the entry booked in the closing window was not asked about";
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*window, TRANS ("OK"))));
    wtest::pump (100);
    EXPECT_EQ (vtest::rowsOf (database.file(), "SELECT id||':'||status||':'||printf('%.2f',placanavrednost) FROM racun WHERE id IN (31,33) ORDER BY id"),
               StringArray ({ "31:60:125.00", "33:60:20.00" }));
    EXPECT_EQ (vtest::valueOf (database.file(), "SELECT racun FROM transakcija WHERE oznaka='Vino'"), "31");
}

// A payment the person left unticked stays declined: importing the same statement again books
// nothing and asks nothing again, twice over; the document stays unpaid.
TEST_F (BankStatementsWindow, ADeclinedPaymentIsNotOfferedAgainByALaterImport)
{
    addDocument (31, "R-31", "SI00 18-0001", "100");
    dbtest::ChosenFile chooser (statementFile ("statement-02.xml"));
    BankaManager manager;
    manager.setSize (900, 500);
    manager.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);
    auto* window = banktest::questionsWindow();
    auto* questions = window != nullptr ? dynamic_cast<PaymentQuestions*> (window->getAction()) : nullptr;
    ASSERT_NE (questions, nullptr) << "the payment was not asked about";
    ASSERT_EQ (questions->getNumLines(), 1);
    EXPECT_TRUE (questions->getLine (0)->getButtonText().contains ("R-31")) << questions->getLine (0)->getButtonText();
    EXPECT_TRUE (questions->getLine (0)->getToggleState());
    ASSERT_TRUE (wtest::clickOn (*questions->getLine (0)));
    EXPECT_FALSE (questions->getLine (0)->getToggleState());
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*window, TRANS ("OK"))));
    wtest::pump (100);
    const auto unpaid = vtest::valueOf (database.file(), "SELECT status||':'||placanavrednost FROM racun WHERE id=31");
    EXPECT_EQ (unpaid, "30:0.0");

    for (int again = 1; again <= 2; ++again)
    {
        SCOPED_TRACE ("imported again, " + String (again) + ". time");
        answers.asked.clear();
        manager.getButton (BankaManager::kImportButton)->triggerClick();
        wtest::pump (100);
        EXPECT_EQ (banktest::questionsWindow(), nullptr) << "the declined payment was offered again";
        wtest::closeOpenWindows();
        ASSERT_EQ (answers.asked.size(), 1u) << "the closing box alone";
        EXPECT_TRUE (answers.asked[0].message.contains (TRANS ("ImportBank_novih") + "0")) << answers.asked[0].message;
        EXPECT_EQ (vtest::valueOf (database.file(), "SELECT status||':'||placanavrednost FROM racun WHERE id=31"), unpaid);
    }
}

// The closing message as the person sees it, in the program's own box: each of its lines is one
// row of a list, whole, so an account number is never broken over two rows; the box fits the
// screen and its button lies below the list.
TEST_F (BankStatementsWindow, TheClosingMessageShowsEachLineWholeOnOneRow)
{
    dbtest::ChosenFile chooser (statementFile ("summary-total-02.xml"));
    BankaManager manager;
    manager.setSize (900, 500);
    vindoro::setModalAnswerer (nullptr);
    StringArray rows;
    bool listed = false, whole = true, below = true, onScreen = true;
    juce::Image picture;
    std::function<void (juce::AlertWindow&)> look = [&] (juce::AlertWindow& w) {
        // The progress window, when the import lasted long enough to show it, is not the one.
        if (wtest::findChild<juce::ProgressBar> (w) != nullptr)
            return wtest::whenAlertOpens (look);
        picture = wtest::snapshot (w);
        onScreen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true).contains (w.getScreenBounds());
        if (auto* list = wtest::findChild<juce::ListBox> (w))
        {
            listed = true;
            for (int i = 0; i < list->getModel()->getNumRows(); ++i)
                rows.add (list->getModel()->getNameForRow (i));
            // Written in the font of the boxes' messages, every row's text within the list's reach.
            const auto font = w.getLookAndFeel().getAlertWindowMessageFont();
            auto* content = list->getViewport()->getViewedComponent();
            for (const auto& row : rows)
                whole = whole && content != nullptr && (float) content->getWidth() >= font.getStringWidthFloat (row);
            for (auto* button : { wtest::findChild<juce::TextButton> (w) })
                below = button != nullptr && button->getY() >= list->getBottom();
        }
        w.exitModalState (0);
    };
    wtest::whenAlertOpens (look);
    manager.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);
    vindoro::setModalAnswerer (&answers);

    ASSERT_TRUE (picture.isValid());
    EXPECT_TRUE (wtest::writePng (picture, screenshot ("bank-import-closing.png").getFullPathName()));
    EXPECT_TRUE (listed) << "the lines are not a list";
    StringArray expected (TRANS ("ImportBank_ok"));
    expected.add ("IZP-2018-02 01.01.2018 SI56 1910 0000 0123 438: " + TRANS ("ImportBank_novih") + "3, " + TRANS ("ImportBank_zeobstaja") + "0");
    EXPECT_EQ (rows, expected);
    EXPECT_TRUE (whole);
    EXPECT_TRUE (below);
    EXPECT_TRUE (onScreen);
}

// From the imported list to a statement's transactions by clicks: Search there reports and closes
// the window, which the list answers with a reload.
TEST_F (BankStatementsWindow, AStatementsTransactionsAreSearchedFromTheirWindow)
{
    settings().setValue ("BankaManager:startdate", "2018-01-01 00:00:00");
    settings().setValue ("BankaManager:enddate", "2018-12-31 00:00:00");
    dbtest::ChosenFile chooser (statementFile ("summary-total-02.xml"));
    BankaManager manager;
    manager.setSize (900, 500);
    manager.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);
    auto* list = listOf (manager);
    ASSERT_EQ (list->getNumRows(), 1);

    auto& table = list->getTable();
    list->cellClicked (0, 2, wtest::mouseAt (table, 5, 5, 1));
    list->cellClicked (0, 2, wtest::mouseAt (table, 5, 5, 2));
    wtest::pump();
    auto* window = dynamic_cast<VindorWindow*> (list->currentChild.get());
    ASSERT_NE (window, nullptr);
    auto* transactions = dynamic_cast<PregledBazeTransakcija*> (window->getAction());
    ASSERT_NE (transactions, nullptr);
    EXPECT_EQ (transactions->getNumRows(), 3);

    answers.asked.clear();
    auto* searchButton = wtest::windowButton (*window, TRANS ("Search"));
    ASSERT_NE (searchButton, nullptr);
    searchButton->triggerClick();
    wtest::pump (100);
    ASSERT_FALSE (answers.asked.empty());
    EXPECT_EQ (answers.asked.back().title, TRANS ("Iskanje placil izpiska"));
    EXPECT_EQ (list->currentChild.get(), nullptr) << "the transactions' window closed after the search";
}

TEST_F (BankStatementsWindow, AFileThatIsNoStatementImportsNeitherFile)
{
    vtest::TempFolder folder;
    auto notAStatement = folder.file ("racun.xml");
    notAStatement.replaceWithText ("<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><Racun/></Document>\n");
    dbtest::ChosenFile chooser ({});
    chooser.files = { statementFile ("summary-total-02.xml"), notAStatement };
    BankaManager window;
    window.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].icon, vindoro::kIconWarning);
    EXPECT_TRUE (answers.asked[0].message.contains (TRANS ("Error in Xml file BankStatement")));
    EXPECT_TRUE (answers.asked[0].message.contains (TRANS ("Missing BkToCstmrStmt or Stmt")));
    EXPECT_TRUE (statements().isEmpty());
}

//==============================================================================
namespace
{
/** Statement files of the test's own: each books one statement with one entry; the one named
    "slow" goes on until the person cancels. */
class WaitingReader : public StatementImport::Reader
{
public:
    int steviloNakazil (const juce::File&) override { return 1; }
    std::unique_ptr<StatementImport::Statement> open (const juce::File& file) override
    {
        opened.add (file.getFileName());
        return std::make_unique<Statement> (file.getFileName(), inSlow);
    }
    StringArray opened;
    std::atomic<bool> inSlow { false };  // the slow file is being booked: the moment to press Cancel

private:
    class Statement : public StatementImport::Statement
    {
    public:
        Statement (String fileName, std::atomic<bool>& slowStarted) : name (std::move (fileName)), inSlow (slowStarted) {}
        void setNakazila() override {}
        void saveNakazila (int* count, int, Banka::Progress*) override
        {
            SQLtoXml db;
            db.sqlQueryNA ("INSERT INTO bizpisek(oznaka,datum,iban) VALUES (?,'2018-02-28 00:00:00',1)", { name });
            id = (int) db.lastInsertedID();
            ++*count;
            if (name.startsWith ("slow"))
                inSlow = true;
            while (name.startsWith ("slow") && ! juce::Thread::currentThreadShouldExit())
                juce::Thread::yield();
        }
        int getIzpisekId() const override { return id; }

    private:
        String name;
        std::atomic<bool>& inSlow;
        int id = 0;
    };
};
} // namespace

TEST_F (BankStatementsWindow, ACancelKeepsTheFilesFinishedAndSearchesNothing)
{
    WaitingReader reader;
    BankaManager window;
    answers.cancelProgressWhen ([&] { return reader.inSlow.load(); });
    auto thread = std::make_unique<BankaProgressThread> (StringArray { "/x/first.xml", "/x/slow.xml", "/x/third.xml" }, &window, reader);
    EXPECT_FALSE (vindoro::runProgressWindow (*thread));
    thread.reset();
    EXPECT_EQ (reader.opened, StringArray ({ "first.xml", "slow.xml" }));
    EXPECT_EQ (statements(), StringArray ({ "first.xml", "slow.xml" }));
    // The file being booked when Cancel came was booked whole: the message says which files were
    // booked and which not, and that no payment search ran.
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("ImportBank_prekinjen_knjizeno") + "first.xml, slow.xml\n" + TRANS ("ImportBank_neuvozeno")
                                             + "third.xml\n" + TRANS ("ImportBank_search_not_run"));

    // A Cancel before any file's booking began books nothing and says so.
    WaitingReader counting;
    answers.asked.clear();
    answers.cancelProgressWhen ([] { return true; });
    auto early = std::make_unique<BankaProgressThread> (StringArray { "/x/fourth.xml" }, &window, counting);
    EXPECT_FALSE (vindoro::runProgressWindow (*early));
    early.reset();
    EXPECT_EQ (counting.opened, StringArray());
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("ImportBank_canceled"));
}

// Cancel pressed while a real statement is being booked: the reader books the file whole all the
// same, so its entries left for the person are offered, the closing message names the file booked
// and the one not imported, and says the payment search did not run.
TEST_F (BankStatementsWindow, ACancelWhileAFileIsBookedOffersItsLeftEntriesAndSaysWhatWasBooked)
{
    settings().setValue ("BankaManager:startdate", "2026-12-01 00:00:00");
    settings().setValue ("BankaManager:enddate", "2026-12-31 00:00:00");
    bookTheFirstLeftStatement();
    dbtest::ChosenFile chooser ({});
    chooser.files = { statementFile ("left-2-04.xml"), statementFile ("summary-total-02.xml") };
    BankaManager manager;
    banktest::PauseAtStatement pause ("INSERT INTO transakcija");
    answers.cancelProgressWhen ([&] { return pause.reached.load(); });
    const auto offered = leftEntriesOffered();
    manager.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);

    EXPECT_TRUE (pause.reached.load());
    EXPECT_FALSE (pause.onMessageThread.load());
    EXPECT_EQ (*offered, 2) << "the booked file's left entries were not offered";
    EXPECT_EQ (statements(), StringArray ({ "IZP-2026-12-04", "IZP-2026-12-04-B" }));
    ASSERT_EQ (answers.asked.size(), 1u);
    const auto lines = StringArray::fromLines (answers.asked[0].message);
    ASSERT_GE (lines.size(), 4);
    EXPECT_EQ (lines[0], TRANS ("ImportBank_prekinjen_knjizeno") + "left-2-04.xml");
    EXPECT_EQ (lines[1], TRANS ("ImportBank_neuvozeno") + "summary-total-02.xml");
    EXPECT_TRUE (lines[2].startsWith ("IZP-2026-12-04-B ")) << lines[2];
    EXPECT_EQ (lines[lines.size() - 1], TRANS ("ImportBank_search_not_run"));
    EXPECT_EQ (wtest::openWindowCount(), 0) << "a list of questions opened";
    // The list shows what was booked.
    EXPECT_EQ (listOf (manager)->getNumRows(), 2);
}

// A later file refused while it is booked (its own account is not registered) leaves the file
// booked before it as it was booked, whole: that file's left entries are offered all the same, and
// the box says why the run stopped, which file was booked and which not, and that the payment
// search did not run.
TEST_F (BankStatementsWindow, AFileRefusedAfterAnotherWasBookedOffersThatOnesLeftEntries)
{
    bookTheFirstLeftStatement();
    dbtest::ChosenFile chooser ({});
    chooser.files = { statementFile ("left-2-04.xml"), statementFile ("next-day-other-account-04.xml") };
    BankaManager manager;
    const auto offered = leftEntriesOffered();
    manager.getButton (BankaManager::kImportButton)->triggerClick();
    wtest::pump (100);

    EXPECT_EQ (*offered, 2) << "the booked file's left entries were not offered";
    EXPECT_EQ (statements(), StringArray ({ "IZP-2026-12-04", "IZP-2026-12-04-B" }));
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].icon, vindoro::kIconWarning);
    const auto lines = StringArray::fromLines (answers.asked[0].message);
    ASSERT_GE (lines.size(), 5) << answers.asked[0].message;
    EXPECT_TRUE (lines[0].contains (TRANS ("IBAN ne obstaja!"))) << lines[0];
    EXPECT_EQ (lines[1], TRANS ("ImportBank_prekinjen_knjizeno") + "left-2-04.xml");
    EXPECT_EQ (lines[2], TRANS ("ImportBank_neuvozeno") + "next-day-other-account-04.xml");
    EXPECT_TRUE (lines[3].startsWith ("IZP-2026-12-04-B ")) << lines[3];
    EXPECT_EQ (lines[lines.size() - 1], TRANS ("ImportBank_search_not_run"));
    EXPECT_EQ (wtest::openWindowCount(), 0) << "a list of questions opened";
}

namespace
{
/** A statement of the test's own: three entries paying the document of reference SI00 5. */
class ReferencedReader : public StatementImport::Reader
{
public:
    int steviloNakazil (const juce::File&) override { return 3; }
    std::unique_ptr<StatementImport::Statement> open (const juce::File&) override { return std::make_unique<Statement>(); }

private:
    struct Statement : StatementImport::Statement
    {
        void setNakazila() override {}
        void saveNakazila (int* count, int, Banka::Progress*) override
        {
            SQLtoXml db;
            db.sqlQueryNA ("INSERT INTO bizpisek(oznaka,datum,iban) VALUES ('IZP-9','2018-02-28 00:00:00',1)");
            id = (int) db.lastInsertedID();
            for (int i = 0; i < 3; ++i)
                db.sqlQueryNA ("INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES (?,?,'2018-02-28','si00 5',10,0,1)",
                               { id, "Placilo " + String (i) });
            *count += 3;
        }
        int getIzpisekId() const override { return id; }
        int id = 0;
    };
};

} // namespace

// The payment search runs on the import's worker, behind the same progress window: Cancel while it
// looks up the references keeps what was imported, books nothing and asks nothing; the closing box
// says the search was stopped.
TEST_F (BankStatementsWindow, ACancelWhileSearchingKeepsTheImportAndAsksNothing)
{
    ASSERT_TRUE (vtest::execOn (database.file(), "INSERT INTO racun(id,tip,status,leto,oznaka,sklic) VALUES (5,0,30,2018,'R-5','SI00 5')"));
    ReferencedReader reader;
    BankaManager window;
    banktest::PauseAtStatement pause ("sklicnorm=?");
    answers.cancelProgressWhen ([&] { return pause.reached.load(); });
    auto thread = std::make_unique<BankaProgressThread> (StringArray { "/x/izp-9.xml" }, &window, reader);
    EXPECT_FALSE (vindoro::runProgressWindow (*thread)) << "the search was not behind the progress window";
    thread.reset();
    wtest::pump();
    EXPECT_FALSE (pause.onMessageThread.load()) << "the references were looked up on the message thread";
    EXPECT_EQ (statements(), StringArray ({ "IZP-9" }));
    EXPECT_EQ (vtest::valueOf (database.file(), "SELECT COUNT(*) FROM transakcija WHERE racun IS NULL AND sklic='si00 5'"), "3");
    EXPECT_EQ (vtest::valueOf (database.file(), "SELECT status||':'||placanavrednost FROM racun WHERE id=5"), "30:0.0");
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_TRUE (answers.asked[0].message.startsWith (TRANS ("ImportBank_ok"))) << answers.asked[0].message;
    EXPECT_TRUE (answers.asked[0].message.endsWith ("\n" + TRANS ("ImportBank_search_canceled"))) << answers.asked[0].message;
    EXPECT_EQ (wtest::openWindowCount(), 0) << "a list of questions opened";
}

// The framework's own modal run: Cancel on the progress window waits for the file being booked,
// however long it takes, and the run tells the window that the person cancelled.
TEST_F (BankStatementsWindow, TheProgressWindowsCancelWaitsForTheWorker)
{
    WaitingReader reader;
    BankaManager window;
    BankaProgressThread thread (StringArray { "/x/first.xml", "/x/slow.xml", "/x/third.xml" }, &window, reader);
    auto* progress = thread.getAlertWindow();
    ASSERT_NE (progress, nullptr);
    EXPECT_EQ (progress->getName(), TRANS ("ImportBank"));
    struct PressCancel : juce::Timer
    {
        PressCancel (juce::AlertWindow& w, const std::atomic<bool>& slowStarted) : alert (w), inSlow (slowStarted) { startTimer (5); }
        void timerCallback() override
        {
            if (! inSlow)
                return;
            stopTimer();
            // As the Cancel button does: the progress window leaves its modal state.
            alert.exitModalState (0);
        }
        juce::AlertWindow& alert;
        const std::atomic<bool>& inSlow;
    } cancel (*progress, reader.inSlow);
    EXPECT_FALSE (thread.runThread());
    EXPECT_FALSE (thread.isThreadRunning());
    EXPECT_EQ (statements(), StringArray ({ "first.xml", "slow.xml" }));
}

TEST_F (BankStatementsWindow, TheProgressWindowShowsTheImport)
{
    WaitingReader reader;
    BankaProgressThread thread (StringArray { "/x/first.xml" }, nullptr, reader);
    auto* progress = thread.getAlertWindow();
    ASSERT_NE (progress, nullptr);
    progress->setMessage (TRANS ("ImportBank_getting"));
    progress->setSize (400, 140);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*progress), screenshot ("bank-import-progress.png").getFullPathName()));
}

//==============================================================================
namespace
{
class PrintedList : public BankStatementsWindow
{
protected:
    void SetUp() override
    {
        BankStatementsWindow::SetUp();
        SQLtoXml db;
        for (int i = 1; i <= 120; ++i)
            ASSERT_TRUE (db.sqlQueryNA ("INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) VALUES (?,?,'2018-03-01 09:00:00',1)",
                                        { "IZP-" + String (i), juce::Time (2018, 1, 1 + i % 27, 0, 0).formatted ("%Y-%m-%d 00:00:00") }));
        settings().setValue ("BankaManager:startdate", "2018-02-01 00:00:00");
        settings().setValue ("BankaManager:enddate", "2018-02-28 00:00:00");
        window = std::make_unique<BankaManager>();
        window->reload();
        printSettings.setDefaults ("printdialog");
        printSettings.update (window->getReport()->getPrintLayout().layoutSettings);
    }
    void TearDown() override
    {
        window.reset();
        BankStatementsWindow::TearDown();
    }

    /** The blocks placed on each page of both passes: "0 footer", "0 header", … */
    struct Pages
    {
        int counted = 0, printed = 0, newPages = 0;
        StringArray counting, printing, log;
    };
    Pages print (int pageHeight)
    {
        vtest::RecordingPrintTarget target (595, pageHeight);
        const auto area = target.getPageArea (true);
        Pages pages;
        vtest::LogCapture log;
        pages.counted = window->printReport (area, target, printSettings, nullptr, -1);
        pages.printed = window->printReport (area, target, printSettings, &target, pages.counted);
        pages.newPages = target.newPages;
        pages.log = log.lines();
        for (auto& line : log.lines())
            if (line.contains ("BankaManager::printReport") && line.contains ("page:"))
            {
                const auto block = line.fromFirstOccurrenceOf ("page:", false, false).upToLastOccurrenceOf (" ", false, false).replace (" - ", " ");
                (line.endsWith ("PRINTING") ? pages.printing : pages.counting).add (block);
            }
        return pages;
    }
    static StringArray matching (const StringArray& blocks, const String& kind)
    {
        StringArray out;
        for (auto& b : blocks)
            if (b.endsWith (" " + kind))
                out.add (b);
        return out;
    }

    std::unique_ptr<BankaManager> window;
    VindorPrintSettings printSettings;
};
} // namespace

TEST_F (PrintedList, FooterOnEveryPageHeaderAndTitleOnceTheClosingAfterTheTable)
{
    ASSERT_GT (window->getReport()->getNumRows(), 60);
    const auto pages = print (842);
    EXPECT_GT (pages.counted, 1);
    EXPECT_EQ (pages.printed, pages.counted);
    EXPECT_EQ (pages.newPages, pages.counted - 1);
    EXPECT_EQ (pages.printing, pages.counting) << "the counting pass lays out what the drawing pass draws";

    StringArray footers;
    for (int p = 0; p < pages.counted; ++p)
        footers.add (String (p) + " footer");
    EXPECT_EQ (matching (pages.printing, "footer"), footers);
    EXPECT_EQ (matching (pages.printing, "header"), StringArray ({ "0 header" }));
    EXPECT_EQ (matching (pages.printing, "title"), StringArray ({ "0 title" }));
    EXPECT_EQ (matching (pages.printing, "closing"), StringArray ({ String (pages.counted - 1) + " closing" }));
    EXPECT_EQ (pages.printing.strings.getLast(), String (pages.counted - 1) + " closing");
    for (int p = 0; p + 1 < pages.counted; ++p)
        EXPECT_TRUE (pages.printing.contains (String (p) + " table")) << p;
}

TEST_F (PrintedList, ATitleTooTallForTheFirstPageIsSkipped)
{
    // The lowest page on which the header fits and the title does not.
    int height = 0;
    for (int h = 200; h < 400 && height == 0; h += 2)
    {
        const auto pages = print (h);
        if (pages.printing.contains ("0 header") && ! matching (pages.printing, "title").size() && pages.counted < 400)
            height = h;
    }
    ASSERT_GT (height, 0);
    const auto pages = print (height);
    EXPECT_TRUE (matching (pages.printing, "title").isEmpty());
    EXPECT_TRUE (pages.printing.contains ("1 table")) << "the table starts on page 2";
    EXPECT_EQ (matching (pages.printing, "closing").size(), 1);
}

TEST_F (PrintedList, APageTooSmallForTheHeaderStillEnds)
{
    const auto pages = print (205);
    EXPECT_LT (pages.counted, 300);
    EXPECT_EQ (pages.printed, pages.counted);
    EXPECT_TRUE (matching (pages.printing, "header").isEmpty());
    EXPECT_TRUE (pages.log.joinIntoString ("\n").contains ("preveliko za stran 1: header"));
    EXPECT_EQ (matching (pages.printing, "closing").size(), 1);
}
