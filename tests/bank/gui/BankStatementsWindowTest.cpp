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
#include <sqlite3.h>

using juce::String;
using juce::StringArray;

namespace
{
juce::File statementFile (const String& name)
{
    return juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/bank/statements").getChildFile (name);
}

juce::File screenshot (const String& name)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots").getChildFile (name);
}

class BankStatementsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        ASSERT_TRUE (vtest::execOn (database.file(), "INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'SI56191000000123438',1)"));
    }
    void TearDown() override
    {
        wtest::closeOpenWindows();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    juce::PropertiesFile& settings() { return database.settings().user(); }
    BIzpisek* listOf (BankaManager& window) { return dynamic_cast<BIzpisek*> (window.getReport()); }
    StringArray statements() { return vtest::rowsOf (database.file(), "SELECT oznaka FROM bizpisek WHERE id>1 ORDER BY id"); }

    vtest::FreshDatabase database;
    vtest::ScriptedAnswerer answers;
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
    ASSERT_EQ (answers.asked.size(), 2u);
    // The closing box says what each statement booked.
    const auto booked = TRANS ("ImportBank_novih") + "3, " + TRANS ("ImportBank_zeobstaja") + "0";
    EXPECT_EQ (answers.asked[0].message, TRANS ("ImportBank_ok") + "\nIZP-2018-02 2018-02-28 SI56 1910 0000 0123 438: " + booked
                                             + "\nIZP-2018-02B 2018-02-28 SI56 1910 0000 0123 438: " + booked);
    // Both statements' payment search in one report, in the order of import (no document here
    // carries their references: nothing to ask).
    const auto searched = StringArray::fromLines (answers.asked[1].message);
    EXPECT_EQ (searched[0], TRANS ("Iskanje placil izpiska") + "IZP-2018-02");
    EXPECT_TRUE (searched.contains (TRANS ("Iskanje placil izpiska") + "IZP-2018-02B")) << answers.asked[1].message;

    auto* statementList = manager->getReport();
    ASSERT_EQ (statementList->getNumRows(), 2);
    ASSERT_NE (statementList->getSelectedRow(), nullptr);
    EXPECT_EQ (statementList->getSelectedRow()->getStringAttribute ("oznaka"), "IZP-2018-02");

    window->setSize (900, 500);
    wtest::pump();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), screenshot ("bank-statements-window.png").getFullPathName()));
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
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("ImportBank_canceled"));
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

/** Holds the program's look-up of a reference's documents until the thread running it is asked to
    stop (at most a few seconds), and tells whether it ran on the message thread. */
class PauseAtLookUp
{
public:
    PauseAtLookUp()
    {
        current = this;
        sqlite3_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        if (DbConnection::handle() != nullptr)
            watch (DbConnection::handle());
    }
    ~PauseAtLookUp()
    {
        sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        if (DbConnection::handle() != nullptr)
            sqlite3_trace_v2 (DbConnection::handle(), 0, nullptr, nullptr);
        current = nullptr;
    }
    std::atomic<bool> reached { false }, onMessageThread { false };

private:
    static int onOpen (sqlite3* db, char**, const void*)
    {
        watch (db);
        return SQLITE_OK;
    }
    static void watch (sqlite3* db) { sqlite3_trace_v2 (db, SQLITE_TRACE_STMT, onStatement, nullptr); }
    static int onStatement (unsigned, void*, void* statement, void*)
    {
        auto* self = current;
        if (self == nullptr || ! juce::String (sqlite3_sql (static_cast<sqlite3_stmt*> (statement))).contains ("sklicnorm=?"))
            return 0;
        self->onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        self->reached = true;
        const auto until = juce::Time::getMillisecondCounter() + 3000;
        while (! juce::Thread::currentThreadShouldExit() && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep (2);
        return 0;
    }
    static inline PauseAtLookUp* current = nullptr;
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
    PauseAtLookUp pause;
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
