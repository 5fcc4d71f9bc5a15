// A statement's transactions in their window, as a person uses them: Search asks in one list which
// payments their references name to record, books the ticked ones and reports the rest line by
// line; Edit opens a transaction in
// its editor, whose Save rewrites the row or moves the payment to the document picked for it in
// the invoice picker (narrowed to the account holder's documents while the lists' party filter is on).
// The questions are answered by the scripted answerer, in Slovenian as a user has the program.
#include "invoices/IssuingFixture.h"

#include "bank/Banka.h"
#include "bank/TransakcijaSave.h"
#include "bank/gui/BankWindowTestParts.h"
#include "bank/gui/PaymentQuestions.h"
#include "bank/gui/PregledBazeTransakcija.h"
#include "accounts/gui/SearchRacun.h"
#include "bank/gui/TransakcijaEditor.h"
#include "frame/ButtonRecord.h"
#include "frame/KWManager.h"
#include "frame/VindorWindow.h"
#include "invoices/RacunPlacajBanka.h"
#include "support/OwnScreen.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "support/XInput.h"
#include "widgets/CalendarButtonPropertyComponent.h"

using juce::String;
using juce::StringArray;

namespace
{
constexpr int kYes = 1, kNo = 2, kOk = 1;
constexpr int kStatement = 30;

class StatementTransactions : public invtest::IssuingFixture
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        IssuingFixture::SetUp();
        // 1: an issued invoice, 2: a received one, 3 and 4 sharing a reference; 100.00 each.
        const std::pair<int, const char*> documents[] = { { 0, "SI00 1" }, { 10, "SI00 2" }, { 0, "SI00 34" }, { 0, "SI00 34" } };
        int id = 0;
        for (auto [tip, sklic] : documents)
        {
            ++id;
            storeDraft (id, tip, 5, id, ",sklic", ",'" + String (sklic) + "'");
            storeLine (id, "1", "100", 5);
        }
        exec ("UPDATE racun SET status=30");
        exec ("INSERT INTO iban(id,stranka,banka,iban,active) VALUES (21,40,1,'SI56020100012344574',1),(22,1,1,'SI56020100000008211',1)");
        exec ("INSERT INTO bizpisek(id,oznaka,datum,datumuvoza,iban) VALUES (30,'IZP-7','2024-04-02 00:00:00','2024-04-03 09:00:00',1),"
              "(31,'IZP-8','2024-04-03 00:00:00','2024-04-04 09:00:00',1)");
        exec ("INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES "
              "(60,30,'Placilo racuna 1','2024-04-02 00:00:00','SI00 1',100,0,21),"
              "(61,30,'Placilo dobavitelju','2024-04-02 00:00:00','SI00 2',0,100,21),"
              "(62,30,'Dvojni sklic','2024-04-02 00:00:00','SI00 34',50,0,21),"
              "(63,30,'Neznan sklic','2024-04-02 00:00:00','REF',10,0,21),"
              "(64,30,'Brez sklica','2024-04-02 00:00:00','',5,0,21),"
              "(70,31,'Provizija','2024-04-03 00:00:00','',0,1.2,22)");
    }
    void TearDown() override
    {
        wtest::closeOpenWindows();
        IssuingFixture::TearDown();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** The Search button of a statement's transaction window, and the report it shows last. */
    String search (int statement = kStatement)
    {
        PregledBazeTransakcija transactions (statement, true);
        transactions.buttonAction (ButtonCode::ok);
        wtest::pump();
        return answers.asked.empty() ? String() : answers.asked.back().message;
    }
    static VindorWindow* questionsWindow() { return banktest::questionsWindow(); }
    static PaymentQuestions* questionsIn (VindorWindow* window)
    {
        return window != nullptr ? dynamic_cast<PaymentQuestions*> (window->getAction()) : nullptr;
    }
    /** Search pressed on the statement's window: the window of its list of questions, when one opened. */
    VindorWindow* searchToTheList()
    {
        answers.then (kOk);
        search();
        return questionsWindow();
    }
    /** The Search of the statement, its list answered with transaction 60's line alone ticked:
        60 pays document 1. */
    void bookTransaction60ByTheSearch()
    {
        if (auto* questions = questionsIn (searchToTheList()))
        {
            wtest::clickOn (*questions->getLine (1));
            wtest::clickOn (*wtest::windowButton (*questionsWindow(), TRANS ("OK")));
            wtest::pump();
        }
    }
    StringArray titlesAsked()
    {
        StringArray titles;
        for (const auto& q : answers.asked)
            titles.add (q.title);
        return titles;
    }
    String paid() { return value ("SELECT group_concat(id||':'||status||':'||printf('%.2f',placanavrednost),' ') FROM racun"); }
    String links() { return value ("SELECT group_concat(id||':'||ifnull(racun,'-'),' ') FROM transakcija WHERE bizpisek=30"); }

    vtest::ScriptedAnswerer answers;
};

// Search asks no question box per transaction: the payments it found come in one list, each
// ticked; the person unticks one by a click and records the rest with OK, and one report follows.
TEST_F (StatementTransactions, SearchAsksInOneListAndBooksTheTickedPayments)
{
    answers.then (kOk);
    search();
    EXPECT_EQ (titlesAsked(), StringArray()) << "no question before the list";
    auto* window = questionsWindow();
    auto* questions = questionsIn (window);
    ASSERT_NE (questions, nullptr) << "the payments found were not listed";
    EXPECT_EQ (window->getName(), TRANS ("okno_transakcija_placaj"));
    ASSERT_EQ (questions->getNumLines(), 2);
    // Each line names first the document and the amount it books, as the program shows amounts,
    // then the entry: its day, counterparty, reference, statement and text.
    EXPECT_EQ (questions->getLine (0)->getButtonText(), TRANS ("vprasanje_zabelezi_placan_racun st:") + "P1-B2-1"
                                                            + TRANS ("vprasanje_zabelezi_placan_racun znesek:")
                                                            + "100,00 - 02.04.2024 Doma d.o.o., SI00 1 (IZP-7: Placilo racuna 1)");
    EXPECT_TRUE (questions->getLine (1)->getButtonText().contains ("P1-B2-2")) << questions->getLine (1)->getButtonText();
    EXPECT_TRUE (questions->getLine (0)->getToggleState());
    EXPECT_TRUE (questions->getLine (1)->getToggleState());

    window->setSize (700, 200);
    wtest::pump();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), juce::File::getCurrentWorkingDirectory()
                                                                 .getChildFile ("screenshots/payment-questions.png").getFullPathName()));
    ASSERT_TRUE (wtest::clickOn (*questions->getLine (1)));
    EXPECT_FALSE (questions->getLine (1)->getToggleState());
    auto* ok = wtest::windowButton (*window, TRANS ("OK"));
    ASSERT_NE (ok, nullptr);
    ASSERT_TRUE (wtest::clickOn (*ok));
    wtest::pump();

    // One report, each line naming the entry (amount, counterparty, reference) and its document.
    const auto heading = TRANS ("Iskanje placil izpiska") + "IZP-7";
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, TRANS ("Iskanje placil izpiska"));
    EXPECT_EQ (answers.asked[0].message, heading + "\n100,00 Doma d.o.o., SI00 1: P1-B2-1 " + TRANS ("RacunStatus_paid")
                                             + "\n1. -100,00 Doma d.o.o., SI00 2, P1-B2-2: " + TRANS ("placilo ni potrjeno")
                                             + "\n2. 50,00 Doma d.o.o., SI00 34: " + TRANS ("placilu ustreza vec racunov")
                                             + "\n3. 10,00 Doma d.o.o., REF: " + TRANS ("ni racuna s tem sklicem") + " 'REF'");
    EXPECT_EQ (paid(), "1:60:100.00 2:30:0.00 3:30:0.00 4:30:0.00");
    EXPECT_EQ (links(), "60:1 61:- 62:- 63:- 64:-");
    EXPECT_EQ (questionsWindow(), nullptr) << "the list closed";

    // Searched again: the recorded payment is counted once at the top, not refused, the other
    // asked again; Cancel books nothing.
    answers.asked.clear();
    window = searchToTheList();
    questions = questionsIn (window);
    ASSERT_NE (questions, nullptr);
    ASSERT_EQ (questions->getNumLines(), 1);
    auto* cancel = wtest::windowButton (*window, TRANS ("Cancel"));
    ASSERT_NE (cancel, nullptr);
    ASSERT_TRUE (wtest::clickOn (*cancel));
    wtest::pump();
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS (PaymentSearch::kBookedBefore) + "1\n" + heading
                                             + "\n1. -100,00 Doma d.o.o., SI00 2, P1-B2-2: " + TRANS ("placilo ni potrjeno")
                                             + "\n2. 50,00 Doma d.o.o., SI00 34: " + TRANS ("placilu ustreza vec racunov")
                                             + "\n3. 10,00 Doma d.o.o., REF: " + TRANS ("ni racuna s tem sklicem") + " 'REF'");
    EXPECT_EQ (paid(), "1:60:100.00 2:30:0.00 3:30:0.00 4:30:0.00");
    EXPECT_EQ (questionsWindow(), nullptr);
}

TEST_F (StatementTransactions, AStatementWithoutReferencesReportsOnlyItsHeading)
{
    const auto before = tables();
    EXPECT_EQ (search (31), TRANS ("Iskanje placil izpiska") + "IZP-8");
    EXPECT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (tables(), before);
}

// A statement names who paid: here a person paying from an account the program keeps under
// another holder (an account that is found is used whatever its holder). The question and the
// report name the payer as the statement does, the stored holder beside as such; a row that
// never kept a payer's name (booked by hand) names its holder alone.
TEST_F (StatementTransactions, TheQuestionsNameThePayerTheStatementNames)
{
    // Transaction 60 was written without the bank's facts: its holder is all there is to name.
    answers.then (kOk);
    search();
    auto* questions = questionsIn (questionsWindow());
    ASSERT_NE (questions, nullptr);
    EXPECT_TRUE (questions->getLine (0)->getButtonText().contains ("02.04.2024 Doma d.o.o., SI00 1 (")) << questions->getLine (0)->getButtonText();
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*questionsWindow(), TRANS ("Cancel"))));
    wtest::pump();

    exec ("INSERT INTO iban(stranka,banka,iban,active) VALUES (1,1,'SI56191000000123438',1)");
    Banka statement (banktest::statementFile ("payer-04.xml"));
    int count = 0;
    statement.saveNakazila (&count, 0, nullptr);
    ASSERT_EQ (statement.getBooked(), 1);
    const int imported = statement.getIzpisekIds().getFirst();
    ASSERT_EQ (value ("SELECT i.iban||' '||s.ime FROM transakcija t JOIN iban i ON i.id=t.iban JOIN stranka s ON s.id=i.stranka "
                      "WHERE t.bizpisek=" + String (imported)),
               "SI56020100012344574 Doma d.o.o.");

    answers.then (kOk);
    search (imported);
    auto* window = questionsWindow();
    questions = questionsIn (window);
    ASSERT_NE (questions, nullptr);
    ASSERT_EQ (questions->getNumLines(), 1);
    const String payer ("Novak Marija (" + TRANS ("transakcija_nosilec") + ": Doma d.o.o.)");
    EXPECT_EQ (questions->getLine (0)->getButtonText(), TRANS ("vprasanje_zabelezi_placan_racun st:") + "P1-B2-1"
                                                            + TRANS ("vprasanje_zabelezi_placan_racun znesek:") + "100,00 - 04.12.2026 " + payer
                                                            + ", SI001 (IZP-PLACNIK: Placilo racuna 1)");
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*window, TRANS ("OK"))));
    wtest::pump();
    ASSERT_FALSE (answers.asked.empty());
    EXPECT_TRUE (answers.asked.back().message.contains ("100,00 " + payer + ", SI001")) << answers.asked.back().message;
}

// The list opens wide enough for its lines as far as the screen goes, and a line wider still is
// reached by scrolling sideways: a long bank text never hides the document and the amount. The
// entry's day and amount are written as everywhere in the program.
TEST_F (StatementTransactions, TheQuestionListShowsEveryLineWhole)
{
    exec ("UPDATE transakcija SET oznaka='" + String::repeatedString ("Placilo po racunu za dobavljeno vino in storitve polnjenja, ", 4)
          + "' WHERE id=60");
    auto* window = searchToTheList();
    auto* questions = questionsIn (window);
    ASSERT_NE (questions, nullptr);
    ASSERT_EQ (questions->getNumLines(), 2);
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_LE (window->getWidth(), screen.getWidth());
    EXPECT_LE (window->getHeight(), screen.getHeight());
    auto* view = wtest::findChild<juce::Viewport> (*questions);
    ASSERT_NE (view, nullptr);
    for (int i = 0; i < questions->getNumLines(); ++i)
    {
        auto* line = questions->getLine (i);
        SCOPED_TRACE (line->getButtonText());
        // The tick, then the text in the toggle's font, all of it inside the line and the line
        // inside what the view scrolls over.
        const auto font = juce::Font (juce::jmin (15.0f, (float) line->getHeight() * 0.75f));
        EXPECT_GE ((float) line->getWidth(), font.getStringWidthFloat (line->getButtonText()) + (float) line->getHeight());
        EXPECT_GE (view->getViewedComponent()->getWidth(), line->getRight());
        EXPECT_TRUE (line->getButtonText().contains ("02.04.2024"));
    }
    EXPECT_TRUE (questions->getLine (0)->getButtonText().contains ("100,00"));
    EXPECT_TRUE (view->isHorizontalScrollBarShown() || view->getViewedComponent()->getWidth() <= view->getMaximumVisibleWidth());
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*window, TRANS ("Cancel"))));
    wtest::pump();
}

// A paid document is offered no tick: its line of the report says so and names it. An entry that
// pays more than its document still owes is asked unticked, with both amounts; left so, nothing is
// booked, and ticked by the person it is booked whole.
TEST_F (StatementTransactions, APaidDocumentIsNotOfferedAndAnEntryBeyondWhatIsOwedIsAskedUnticked)
{
    exec ("UPDATE racun SET status=50,placanavrednost=60 WHERE id=1");
    exec ("UPDATE racun SET status=60,placanavrednost=100 WHERE id=2");
    auto* window = searchToTheList();
    auto* questions = questionsIn (window);
    ASSERT_NE (questions, nullptr);
    ASSERT_EQ (questions->getNumLines(), 1) << "the paid document was offered";
    auto* line = questions->getLine (0);
    EXPECT_TRUE (line->getButtonText().contains ("P1-B2-1")) << line->getButtonText();
    EXPECT_TRUE (line->getButtonText().contains ("100,00")) << line->getButtonText();
    EXPECT_TRUE (line->getButtonText().contains ("40,00")) << line->getButtonText();
    EXPECT_FALSE (line->getToggleState());
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*window, TRANS ("OK"))));
    wtest::pump();
    EXPECT_EQ (paid(), "1:50:60.00 2:60:100.00 3:30:0.00 4:30:0.00");
    ASSERT_FALSE (answers.asked.empty());
    EXPECT_TRUE (answers.asked.back().message.contains ("P1-B2-2: " + TRANS ("Racun ze placan"))) << answers.asked.back().message;

    // Ticked, the person's word books the whole entry.
    answers.asked.clear();
    window = searchToTheList();
    questions = questionsIn (window);
    ASSERT_NE (questions, nullptr);
    ASSERT_TRUE (wtest::clickOn (*questions->getLine (0)));
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*window, TRANS ("OK"))));
    wtest::pump();
    EXPECT_EQ (paid(), "1:60:160.00 2:60:100.00 3:30:0.00 4:30:0.00");
    EXPECT_EQ (links(), "60:1 61:- 62:- 63:- 64:-");
}

// OK books the ticked payments on a worker, behind a progress window whose Cancel stops between
// payments: the payment booked when Cancel came stays, the rest are not booked, and the report says
// which.
TEST_F (StatementTransactions, TheTickedPaymentsAreBookedOnAWorkerWithCancel)
{
    auto* window = searchToTheList();
    ASSERT_NE (questionsIn (window), nullptr);
    banktest::PauseAtStatement pause ("UPDATE transakcija SET racun");
    answers.cancelProgressWhen ([&] { return pause.reached.load(); });
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*window, TRANS ("OK"))));
    wtest::pump (100);
    EXPECT_EQ (answers.progressTitles.size(), 1) << "no progress window";
    EXPECT_TRUE (pause.reached.load());
    EXPECT_FALSE (pause.onMessageThread.load()) << "the payments were booked on the message thread";
    EXPECT_EQ (paid(), "1:60:100.00 2:30:0.00 3:30:0.00 4:30:0.00");
    EXPECT_EQ (links(), "60:1 61:- 62:- 63:- 64:-");
    ASSERT_FALSE (answers.asked.empty());
    const auto report = answers.asked.back().message;
    EXPECT_TRUE (report.contains ("P1-B2-1 " + TRANS ("RacunStatus_paid"))) << report;
    EXPECT_TRUE (report.contains ("P1-B2-2: " + TRANS ("placila_prekinjeno"))) << report;
    // The report starts with what the booking did before it was stopped.
    EXPECT_EQ (StringArray::fromLines (report)[0], TRANS (PaymentSearch::kStoppedSummary) + " " + TRANS (PaymentSearch::kBookedCount) + "1, "
                                                      + TRANS (PaymentSearch::kNotBookedCount) + "1");
}

// A report of many lines is a list that scrolls, within the screen, its button below it.
TEST_F (StatementTransactions, ALongReportIsAListThatScrollsWithinTheScreen)
{
    PaymentSearch::Findings findings;
    findings.statements.emplace_back();
    auto& statement = findings.statements.back();
    statement.oznaka = "IZP-7";
    for (int i = 0; i < 20000; ++i)
    {
        PaymentSearch::Entry e;
        e.transaction.id = 1000 + i;
        e.transaction.sklic = "SI00 " + String (i);
        e.transaction.dobro = 10;
        e.refusal = TRANS ("ni racuna s tem sklicem") + " '" + e.transaction.sklic + "'";
        statement.entries.push_back (e);
    }
    vindoro::setModalAnswerer (nullptr);
    bool listed = false, below = false, onScreen = false;
    int rows = 0;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        onScreen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true).contains (w.getScreenBounds());
        if (auto* list = wtest::findChild<juce::ListBox> (w))
        {
            listed = true;
            rows = list->getModel()->getNumRows();
            auto* button = wtest::findChild<juce::TextButton> (w);
            below = button != nullptr && button->getY() >= list->getBottom() && list->getBottom() <= w.getHeight();
        }
        w.exitModalState (0);
    });
    PaymentQuestions::ask (std::move (findings), nullptr);
    wtest::pump();
    vindoro::setModalAnswerer (&answers);
    EXPECT_TRUE (listed) << "the report is no list";
    EXPECT_EQ (rows, 20001);
    EXPECT_TRUE (below);
    EXPECT_TRUE (onScreen);
}

// A report line that fits the screen's width is shown whole, without scrolling sideways: the
// report takes the screen's width where its lines need it, not a share of a message box.
TEST_F (StatementTransactions, AReportLineThatFitsTheScreenIsShownWithoutScrolling)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto font = juce::LookAndFeel::getDefaultLookAndFeel().getAlertWindowMessageFont();
    PaymentSearch::Findings findings;
    findings.statements.emplace_back();
    auto& statement = findings.statements.back();
    statement.oznaka = "IZP-7";
    // Its line some two thirds of the screen wide.
    const auto widest = [&]
    {
        float width = 0;
        for (const auto& line : PaymentSearch::book (findings, {}))
            width = juce::jmax (width, font.getStringWidthFloat (line));
        return width;
    };
    for (int i = 0; statement.entries.empty() || widest() < (float) screen.getWidth() * 0.6f; ++i)
    {
        PaymentSearch::Entry e;
        e.transaction.id = 1000;
        e.transaction.dobro = 10;
        e.transaction.sklic = statement.entries.empty() ? String() : statement.entries.back().transaction.sklic + "SI00 " + String (1000 + i) + " ";
        e.refusal = TRANS ("ni racuna s tem sklicem") + " '" + e.transaction.sklic + "'";
        statement.entries.assign (1, e);
    }
    vindoro::setModalAnswerer (nullptr);
    bool listed = false, whole = false, onScreen = false;
    String sizes;
    wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
        wtest::pump (60);
        onScreen = screen.contains (w.getScreenBounds());
        if (auto* list = wtest::findChild<juce::ListBox> (w))
        {
            listed = true;
            auto* view = list->getViewport();
            whole = view->getViewedComponent()->getWidth() <= view->getMaximumVisibleWidth() && ! view->getHorizontalScrollBar().isVisible();
            sizes << "lines " << view->getViewedComponent()->getWidth() << " wide in a view of " << view->getMaximumVisibleWidth() << ", window "
                  << w.getBounds().toString() << " on " << screen.toString();
        }
        w.exitModalState (0);
    });
    PaymentQuestions::ask (std::move (findings), nullptr);
    wtest::pump();
    vindoro::setModalAnswerer (&answers);
    EXPECT_TRUE (listed) << "the report is no list";
    EXPECT_TRUE (whole) << sizes;
    EXPECT_TRUE (onScreen) << sizes;
}

// A list of many questions opens tall enough for its lines as far as the screen goes, whatever
// size a list of a few lines left its window at.
TEST_F (StatementTransactions, AListOfManyQuestionsOpensAsTallAsTheScreenAfterAShortOne)
{
    const auto questionsOf = [] (int n)
    {
        PaymentSearch::Findings findings;
        findings.statements.emplace_back();
        auto& statement = findings.statements.back();
        statement.oznaka = "IZP-7";
        for (int i = 0; i < n; ++i)
        {
            PaymentSearch::Entry e;
            e.transaction.id = 1000 + i;
            e.transaction.sklic = "SI00 " + String (i);
            e.transaction.dobro = 10;
            e.racunId = 1;
            e.racunOznaka = "R-" + String (i);
            e.amount = vindoro::Amount::fromStoredDoubleOrZero (10.0);
            statement.entries.push_back (e);
        }
        return findings;
    };
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    for (const int lines : { 5, 2000 })
    {
        SCOPED_TRACE (String (lines) + " questions");
        PaymentQuestions::ask (questionsOf (lines), nullptr);
        auto* window = questionsWindow();
        auto* questions = questionsIn (window);
        ASSERT_NE (questions, nullptr);
        auto* view = wtest::findChild<juce::Viewport> (*questions);
        ASSERT_NE (view, nullptr);
        EXPECT_TRUE (screen.contains (window->getScreenBounds())) << window->getScreenBounds().toString();
        const int shown = view->getMaximumVisibleHeight() / questions->getLine (0)->getHeight();
        if (lines == 5)
            EXPECT_GE (shown, 5);
        else
            EXPECT_GE (view->getHeight(), screen.getHeight() * 3 / 4) << shown << " of " << lines << " lines shown";
        ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*window, TRANS ("Cancel"))));
        wtest::pump();
        EXPECT_EQ (questionsWindow(), nullptr);
    }
}

// OK on the questions as a person presses it, through the screen: the payments are booked behind
// the progress window. While the work runs before that window comes, another window of the
// program is brought forward (the program does so when a window closes, a window manager when the
// person clicks it): the questions stay on top, nothing is held modal on no screen above them, the
// progress window shows, and the report follows. Run on screens of their own, without a window
// manager and under openbox.
TEST_F (StatementTransactions, DISABLED_OkOnTheQuestionsWithTheProgressWindowShowing)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    auto* other = VindorWindow::launchNormal ("Drugo okno", new wtest::RecordingContent(), &opener, &opener);
    ASSERT_NE (other, nullptr);
    auto* window = searchToTheList();
    ASSERT_NE (questionsIn (window), nullptr);
    ASSERT_TRUE (wtest::waitFor ([&] { return window->isShowing(); }));

    // The real windows from here on: the progress window and the report as the person sees them.
    vindoro::setModalAnswerer (nullptr);
    // The worker holds where its booking begins until a window was brought forward and the
    // progress window shows, and again at the link of the second payment (the first booked) until
    // the progress window shows how far it came.
    std::atomic<bool> atBegin { false }, atSecond { false }, goOn { false }, goOnAgain { false };
    int links = 0;
    const auto holdUntil = [] (const std::atomic<bool>& go)
    {
        const auto until = juce::Time::getMillisecondCounter() + 15000;
        while (! go && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep (2);
    };
    banktest::StatementTrace trace (SQLITE_TRACE_STMT, [&] (sqlite3_stmt* st) {
        const String sql (sqlite3_sql (st));
        if (! atBegin && sql.startsWith ("BEGIN"))
        {
            atBegin = true;
            holdUntil (goOn);
        }
        else if (! atSecond && sql.contains ("UPDATE transakcija SET racun") && ++links == 2)
        {
            atSecond = true;
            holdUntil (goOnAgain);
        }
    });
    struct Watch : juce::Timer
    {
        Watch (std::atomic<bool>& a, std::atomic<bool>& s, std::atomic<bool>& g, std::atomic<bool>& g2)
            : atBegin (a), atSecond (s), goOn (g), goOnAgain (g2)
        {
        }
        void timerCallback() override
        {
            auto& modal = *juce::ModalComponentManager::getInstance();
            // A modal part on no screen above a modal window.
            for (int i = 0; i < modal.getNumModalComponents(); ++i)
                if (auto* part = modal.getModalComponent (i); part != nullptr && part->getPeer() == nullptr)
                    for (int below = i + 1; below < modal.getNumModalComponents(); ++below)
                        if (auto* under = modal.getModalComponent (below); under != nullptr && under->getPeer() != nullptr)
                            heldOffScreen = true;
            auto* top = juce::Component::getCurrentlyModalComponent();
            auto* alert = dynamic_cast<juce::AlertWindow*> (top);
            if (! broughtForward && atBegin && top != nullptr && alert == nullptr && top != questions)
            {
                broughtForward = true;
                if (KWManager::getInstanceWithoutCreating() != nullptr)
                    KWManager::getInstanceWithoutCreating()->bringKWindowToFront();
                other->toFront (true);
                questionsOnTop = top->getPeer() != nullptr && &top->getPeer()->getComponent() == questions;
            }
            if (alert != nullptr && alert->getName() == TRANS ("okno_transakcija_placaj") && alert->isShowing())
            {
                progressShown = true;
                goOn = goOn || broughtForward;
                if (atSecond && ! goOnAgain)
                {
                    if (auto* bar = wtest::findChild<juce::ProgressBar> (*alert))
                        if (auto* handler = bar->getAccessibilityHandler(); handler != nullptr && handler->getValueInterface() != nullptr)
                            fraction = handler->getValueInterface()->getCurrentValue();
                    goOnAgain = true;
                }
            }
            if (alert != nullptr && alert->getName() == TRANS ("Iskanje placil izpiska"))
            {
                reported = true;
                alert->exitModalState (1);
            }
        }
        juce::Component* questions = nullptr;
        juce::Component* other = nullptr;
        std::atomic<bool>& atBegin;
        std::atomic<bool>& atSecond;
        std::atomic<bool>& goOn;
        std::atomic<bool>& goOnAgain;
        bool broughtForward = false, questionsOnTop = false, heldOffScreen = false, progressShown = false, reported = false;
        double fraction = -1;
    } watch (atBegin, atSecond, goOn, goOnAgain);
    watch.questions = window;
    watch.other = other;
    watch.startTimer (5);

    auto* ok = wtest::windowButton (*window, TRANS ("OK"));
    ASSERT_NE (ok, nullptr);
    ASSERT_TRUE (wtest::xClickAt (*ok, ok->getLocalBounds().getCentre())) << wtest::xClickFault();
    EXPECT_TRUE (wtest::waitFor ([&] { return watch.reported && questionsWindow() == nullptr; }, 30000));
    watch.stopTimer();
    goOn = true;
    goOnAgain = true;
    vindoro::setModalAnswerer (&answers);

    EXPECT_TRUE (atSecond.load()) << "the second payment was not booked";
    EXPECT_TRUE (watch.broughtForward) << "no window was brought forward while the work began";
    EXPECT_TRUE (watch.questionsOnTop) << "the hold was not on the questions";
    EXPECT_FALSE (watch.heldOffScreen) << "a hold on no screen was modal above the questions";
    EXPECT_TRUE (watch.progressShown) << "the progress window did not show";
    EXPECT_EQ (watch.fraction, 0.5) << "the progress window showed no fraction of the payments booked";
    EXPECT_TRUE (watch.reported) << "no report";
    EXPECT_EQ (paid(), "1:60:100.00 2:60:100.00 3:30:0.00 4:30:0.00");
    other->closeKW();
    wtest::pump();
}

TEST (PaymentQuestionsOnAScreen, OkOnTheQuestionsWithTheProgressWindowShowingWithAndWithoutAWindowManager)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runWithAndWithoutAManager ("StatementTransactions.DISABLED_OkOnTheQuestionsWithTheProgressWindowShowing",
                                                              1366, 768, failed))
        << failed;
}

//==============================================================================
class TransactionEditing : public StatementTransactions
{
protected:
    void SetUp() override
    {
        StatementTransactions::SetUp();
        // The picker starts from the invoice list's stored filters: the documents' year.
        db.settings().user().setValue ("PregledBazeRacun:leto", "2024");
        host = std::make_unique<juce::Component>();
        host->setSize (900, 300);
        transactions = std::make_unique<PregledBazeTransakcija> (kStatement, true);
        host->addAndMakeVisible (*transactions);
        transactions->setBounds (host->getLocalBounds());
    }
    void TearDown() override
    {
        wtest::closeOpenWindows();
        transactions.reset();
        host.reset();
        StatementTransactions::TearDown();
    }

    /** Chooses the transaction's row and presses Edit; the editor's window. */
    VindorWindow* edit (int transakcijaId)
    {
        for (int i = 0; i < transactions->getNumRows(); ++i)
            if (transactions->rowAt (i)->getIntAttribute ("id") == transakcijaId)
                transactions->getTable().selectRow (i);
        transactions->buttonAction (ButtonCode::edit);
        wtest::pump();
        return dynamic_cast<VindorWindow*> (transactions->currentChild.get());
    }
    static TransakcijaEditor* editorOf (VindorWindow* window) { return dynamic_cast<TransakcijaEditor*> (window->getAction()); }

    /** Presses the editor's invoice button; the picker it opened, or null. */
    static SearchRacun* openPicker (TransakcijaEditor::TVB& tvb)
    {
        tvb.getButton().triggerClick();
        wtest::pump();
        auto* child = tvb.currentChild.get();
        return child != nullptr ? dynamic_cast<SearchRacun*> (child->getAction()) : nullptr;
    }
    /** A click on the document's row in the picker. */
    static void pick (SearchRacun& picker, int racunId)
    {
        for (int i = 0; i < picker.getNumRows(); ++i)
            if (picker.rowAt (i)->getIntAttribute ("id") == racunId)
            {
                picker.cellClicked (i, 15, wtest::mouseAt (picker.getTable(), 5, 5, 1));
                wtest::pump (60);
                return;
            }
        ADD_FAILURE() << "document " << racunId << " is not listed";
    }
    /** The editor of the transaction with document `racunId` picked for it; null when a step failed. */
    VindorWindow* editWithPicked (int transakcijaId, int racunId)
    {
        auto* window = edit (transakcijaId);
        if (window == nullptr)
            return nullptr;
        auto* tvb = editorOf (window)->getInvoiceButton();
        auto* picker = openPicker (*tvb);
        if (picker == nullptr)
            return nullptr;
        pick (*picker, racunId);
        return tvb->getRacun().id == racunId ? window : nullptr;
    }
    static StringArray listedIds (PregledBaze& list)
    {
        StringArray ids;
        for (int i = 0; i < list.getNumRows(); ++i)
            ids.add (list.rowAt (i)->getStringAttribute ("id"));
        ids.sort (false);
        return ids;
    }

    void save (VindorWindow* window)
    {
        auto* button = wtest::windowButton (*window, TRANS ("Save"));
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        wtest::pump (60);
    }

    std::unique_ptr<juce::Component> host;
    std::unique_ptr<PregledBazeTransakcija> transactions;
};

TEST_F (TransactionEditing, SavingWithoutAnotherDocumentRewritesOnlyTheRow)
{
    auto* window = edit (60);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), TRANS ("Uredi Transakcijo"));
    auto* editor = editorOf (window);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getDobroText().toString(), "100,00");
    EXPECT_EQ (editor->getBremeText().toString(), "0,00");
    EXPECT_EQ (editor->getSklicValue().toString(), "SI00 1");
    // Only the document can be chosen; the rest is the bank's.
    EXPECT_FALSE (editor->getDateCalendar()->isEnabled());
    EXPECT_TRUE (editor->getInvoiceButton()->isEnabled());

    // A second Edit while the editor is open opens nothing.
    const int windows = wtest::openWindowCount();
    transactions->buttonAction (ButtonCode::edit);
    EXPECT_EQ (wtest::openWindowCount(), windows);

    editor->setSize (400, 300);
    wtest::pump();
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*editor),
                                  juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots/transaction-editor.png").getFullPathName()));

    const auto before = paid();
    editor->getDateCalendar()->setDateTime (juce::Time (2024, 3, 5, 0, 0));
    editor->getDobroText() = "12,50";
    save (window);
    EXPECT_EQ (transactions->currentChild.get(), nullptr) << "the window closed after the save";
    EXPECT_EQ (value ("SELECT datum||' '||dobro||' '||breme||' '||ifnull(racun,'-') FROM transakcija WHERE id=60"), "2024-04-05 00:00:00 12.5 0.0 -");
    EXPECT_EQ (paid(), before);
    // The window shows the row as saved.
    EXPECT_EQ (transactions->rowAt (0)->getStringAttribute ("datum"), "2024-04-05 00:00:00");
}

TEST_F (TransactionEditing, APickedDocumentTakesThePaymentOver)
{
    // Transaction 60 pays document 1 after the search: its line alone ticked in the list.
    auto* questions = questionsIn (searchToTheList());
    ASSERT_NE (questions, nullptr);
    ASSERT_TRUE (wtest::clickOn (*questions->getLine (1)));
    ASSERT_TRUE (wtest::clickOn (*wtest::windowButton (*questionsWindow(), TRANS ("OK"))));
    wtest::pump();
    ASSERT_EQ (value ("SELECT racun FROM transakcija WHERE id=60"), "1");
    transactions->reloadData();
    answers.asked.clear();

    auto* window = edit (60);
    ASSERT_NE (window, nullptr);
    auto* tvb = editorOf (window)->getInvoiceButton();
    EXPECT_EQ (tvb->getText(), "P1-B2-1");
    auto* picker = openPicker (*tvb);
    ASSERT_NE (picker, nullptr);
    auto* searchWindow = dynamic_cast<VindorWindow*> (tvb->currentChild.get());
    EXPECT_EQ (searchWindow->getTitle(), TRANS ("SearchRacun"));
    EXPECT_NE (wtest::windowButton (*searchWindow, TRANS ("Close")), nullptr);
    EXPECT_TRUE (searchWindow->hasButton (ButtonCode::select));
    EXPECT_EQ (listedIds (*picker), StringArray ({ "1", "3", "4" })) << "the issued documents of the stored year";

    // A Select that finds no row keeps the search open and the document unchanged.
    searchWindow->setExitValue (ButtonCode::select);
    picker->notifyKWindowListener();
    wtest::pump();
    EXPECT_EQ (tvb->currentChild.get(), searchWindow);
    EXPECT_EQ (tvb->getRacun().id, 1);

    // A click on document 3's row picks it and closes the search.
    pick (*picker, 3);
    EXPECT_EQ (tvb->currentChild.get(), nullptr);
    EXPECT_EQ (tvb->getRacun().id, 3);
    EXPECT_EQ (tvb->getText(), "P1-B2-3");

    // Save takes the payment back from 1, books it on 3 and links the transaction to 3.
    save (window);
    EXPECT_EQ (paid(), "1:30:0.00 2:30:0.00 3:60:100.00 4:30:0.00");
    EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=60"), "3");
    EXPECT_TRUE (answers.asked.empty()) << "a picked document is paid without a question";
}

TEST_F (TransactionEditing, APaidDocumentIsRefusedAndTheEditorStaysOpen)
{
    bookTransaction60ByTheSearch();
    exec ("UPDATE racun SET status=60,placanavrednost=100 WHERE id=3");
    transactions->reloadData();
    const auto before = tables();

    auto* window = editWithPicked (60, 3);
    ASSERT_NE (window, nullptr);
    answers.asked.clear();
    EXPECT_FALSE (editorOf (window)->okAction());
    // The refusal names the document it is about.
    EXPECT_EQ (editorOf (window)->errorMessage, TRANS ("Racun ze placan") + ": P1-B2-3");
    EXPECT_EQ (tables(), before);
    EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=60"), "1");
}

// The editor's move of an entry to a document that owes less than the entry pays asks first,
// showing both amounts: No books nothing and keeps the editor, Yes books the whole entry.
TEST_F (TransactionEditing, AMoveBeyondWhatTheDocumentOwesIsAskedFirst)
{
    exec ("UPDATE racun SET status=50,placanavrednost=60 WHERE id=3");
    const auto before = tables();
    auto* window = editWithPicked (60, 3);
    ASSERT_NE (window, nullptr);
    answers.asked.clear();
    answers.then (kNo);
    save (window);
    ASSERT_EQ (answers.asked.size(), 1u) << "the person was not asked";
    EXPECT_TRUE (answers.asked[0].message.contains ("P1-B2-3")) << answers.asked[0].message;
    EXPECT_TRUE (answers.asked[0].message.contains ("100,00")) << answers.asked[0].message;
    EXPECT_TRUE (answers.asked[0].message.contains ("40,00")) << answers.asked[0].message;
    EXPECT_EQ (tables(), before);
    EXPECT_EQ (transactions->currentChild.get(), window) << "the editor stays open";

    answers.then (kYes);
    save (window);
    EXPECT_EQ (paid(), "1:30:0.00 2:30:0.00 3:60:160.00 4:30:0.00");
    EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=60"), "3");
    EXPECT_EQ (transactions->currentChild.get(), nullptr);
}

// Invoice 1, paid by transaction 60, is cancelled and document 3 issued in its place. In the
// editor the entry is moved to 3 with the picker and Save: 1 stays cancelled with nothing paid,
// 3 is paid, and the entry pays 3.
TEST_F (TransactionEditing, AnEntryOnACancelledInvoiceMovesToTheOneIssuedInstead)
{
    bookTransaction60ByTheSearch();
    exec ("UPDATE racun SET status=26 WHERE id=1");
    ASSERT_EQ (paid(), "1:26:100.00 2:30:0.00 3:30:0.00 4:30:0.00");
    transactions->reloadData();
    answers.asked.clear();

    auto* window = edit (60);
    ASSERT_NE (window, nullptr);
    auto* tvb = editorOf (window)->getInvoiceButton();
    EXPECT_EQ (tvb->getText(), "P1-B2-1");
    auto* picker = openPicker (*tvb);
    ASSERT_NE (picker, nullptr);
    pick (*picker, 3);
    ASSERT_EQ (tvb->getText(), "P1-B2-3");
    save (window);
    EXPECT_EQ (paid(), "1:26:0.00 2:30:0.00 3:60:100.00 4:30:0.00");
    EXPECT_EQ (links(), "60:3 61:- 62:- 63:- 64:-");
    if (transactions->currentChild.get() != nullptr)
        FAIL() << "the editor stayed open: " << editorOf (window)->errorMessage;
    EXPECT_TRUE (answers.asked.empty());
    // The list shows the entry paying the replacement.
    EXPECT_EQ (transactions->rowAt (0)->getStringAttribute ("racun"), "P1-B2-3");
}

// Two workstations have transaction 60 open in the editor; the other one moves its payment to
// document 3 first. This editor's Save of document 4 would take back from 1 a payment no longer
// there and pay 4 as well: it is refused with a message, and the editor shows the entry as stored
// (paying 3), from where a new pick moves it.
TEST_F (TransactionEditing, AnEditorOpenedBeforeAnotherMovedTheEntryShowsItAsStored)
{
    bookTransaction60ByTheSearch();
    transactions->reloadData();
    answers.asked.clear();

    auto* window = edit (60);
    ASSERT_NE (window, nullptr);
    auto* editor = editorOf (window);
    ASSERT_TRUE (TransakcijaSave::save (editor->getOpened(), editor->getOpened(), 3).ok);

    auto* tvb = editor->getInvoiceButton();
    auto* picker = openPicker (*tvb);
    ASSERT_NE (picker, nullptr);
    pick (*picker, 4);
    ASSERT_EQ (tvb->getText(), "P1-B2-4");
    save (window);
    EXPECT_EQ (paid(), "1:30:0.00 2:30:0.00 3:60:100.00 4:30:0.00");
    EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=60"), "3");
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS (RacunPlacajBanka::kEntryChangedMeanwhile));
    EXPECT_EQ (transactions->currentChild.get(), window) << "the editor stays open";
    EXPECT_EQ (tvb->getText(), "P1-B2-3");
    EXPECT_EQ (editor->getOpened().racun.id, 3);

    // Picked again on what it now shows, the payment moves from 3 to 4.
    picker = openPicker (*tvb);
    ASSERT_NE (picker, nullptr);
    pick (*picker, 4);
    save (window);
    EXPECT_EQ (paid(), "1:30:0.00 2:30:0.00 3:30:0.00 4:60:100.00");
    EXPECT_EQ (value ("SELECT racun FROM transakcija WHERE id=60"), "4");
    EXPECT_EQ (transactions->currentChild.get(), nullptr);
}

// The payment transaction 60 booked on document 1 was taken back in the payment dialog; moving
// the entry would take 100.00 back once more, leaving 1 paid -100.00. The Save is refused and
// nothing moves.
TEST_F (TransactionEditing, AnEntryWhosePaymentWasTakenBackElsewhereIsNotMoved)
{
    bookTransaction60ByTheSearch();
    RacunRecord dialog;
    dialog.id = 1;
    dialog.datumplacila = "2024-04-05 00:00:00";
    ASSERT_TRUE (RacunPlacaj::zbrisiPlacajRacun (dialog, 100).ok);
    transactions->reloadData();
    answers.asked.clear();
    const auto before = tables();

    auto* window = edit (60);
    ASSERT_NE (window, nullptr);
    auto* picker = openPicker (*editorOf (window)->getInvoiceButton());
    ASSERT_NE (picker, nullptr);
    pick (*picker, 3);
    answers.then (kYes);   // back to the editor to fix it
    save (window);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_TRUE (answers.asked[0].message.contains (TRANS (RacunPlacaj::kReversalMoreThanPaid))) << answers.asked[0].message;
    EXPECT_EQ (tables(), before);
    EXPECT_EQ (paid(), "1:30:0.00 2:30:0.00 3:30:0.00 4:30:0.00");
    EXPECT_EQ (transactions->currentChild.get(), window);
}

TEST_F (TransactionEditing, AnUnlinkedTransactionSearchesItsHoldersDocuments)
{
    // Another customer's invoice, and the party section of the lists' filters open.
    storeDraft (5, 0, 5, 5);
    exec ("UPDATE racun SET status=30, kupecracun=41 WHERE id=5");
    db.settings().user().setValue ("PregledBazeRacun:usestranka", 1);
    struct Case
    {
        int transakcija;
        int party;               // the picker's party filter
        const char* listed;
    };
    // 62's account is held by customer 40; 70's by nobody in particular (party 1): every document.
    for (const auto& c : { Case { 62, 40, "1 3 4" }, Case { 70, 1, "1 3 4 5" } })
    {
        SCOPED_TRACE (c.transakcija);
        // A closed picker keeps its filters as the lists' own: each case starts from none.
        db.settings().user().setValue ("PregledBazeRacun:strankaid", 1);
        if (c.transakcija == 70)
        {
            transactions = std::make_unique<PregledBazeTransakcija> (31, true);
            host->addAndMakeVisible (*transactions);
        }
        auto* window = edit (c.transakcija);
        ASSERT_NE (window, nullptr);
        auto* picker = openPicker (*editorOf (window)->getInvoiceButton());
        ASSERT_NE (picker, nullptr);
        EXPECT_EQ (picker->getFilter().partyId, c.party);
        EXPECT_EQ (listedIds (*picker).joinIntoString (" "), c.listed);
        wtest::closeOpenWindows();
    }
}

TEST_F (TransactionEditing, ThePickerOpensOnceAndItsCloseKeepsTheDocument)
{
    auto* window = edit (62);
    ASSERT_NE (window, nullptr);
    auto* tvb = editorOf (window)->getInvoiceButton();
    auto* picker = openPicker (*tvb);
    ASSERT_NE (picker, nullptr);
    auto* searchWindow = dynamic_cast<VindorWindow*> (tvb->currentChild.get());

    // A second press while it is open opens no second one.
    const int windows = wtest::openWindowCount();
    EXPECT_EQ (openPicker (*tvb), picker);
    EXPECT_EQ (wtest::openWindowCount(), windows);

    // Close: nothing picked, the button is free again and a press opens a fresh picker.
    auto* close = wtest::windowButton (*searchWindow, TRANS ("Close"));
    ASSERT_NE (close, nullptr);
    close->triggerClick();
    wtest::pump (60);
    EXPECT_EQ (tvb->currentChild.get(), nullptr);
    EXPECT_LT (tvb->getRacun().id, 1);
    EXPECT_EQ (tvb->getText(), "");
    EXPECT_NE (openPicker (*tvb), nullptr);
}

TEST_F (TransactionEditing, ClicksChooseKeepAndOpen)
{
    auto& table = transactions->getTable();
    transactions->cellClicked (1, 2, wtest::mouseAt (table, 5, 5, 1));
    ASSERT_NE (transactions->getSelectedRow(), nullptr);
    EXPECT_EQ (transactions->getSelectedRow()->getIntAttribute ("id"), 61);
    // A click on the chosen row keeps the choice.
    transactions->cellClicked (1, 2, wtest::mouseAt (table, 5, 5, 1));
    ASSERT_NE (transactions->getSelectedRow(), nullptr);
    EXPECT_EQ (transactions->getSelectedRow()->getIntAttribute ("id"), 61);
    // A double click opens the row's editor.
    transactions->cellClicked (2, 2, wtest::mouseAt (table, 5, 5, 1));
    transactions->cellClicked (2, 2, wtest::mouseAt (table, 5, 5, 2));
    wtest::pump();
    auto* window = dynamic_cast<VindorWindow*> (transactions->currentChild.get());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (editorOf (window)->getOpened().id, 62);

    // Cancel closes it without a reload.
    auto* cancel = wtest::windowButton (*window, TRANS ("Cancel"));
    ASSERT_NE (cancel, nullptr);
    cancel->triggerClick();
    wtest::pump (60);
    EXPECT_EQ (transactions->currentChild.get(), nullptr);
}
} // namespace
