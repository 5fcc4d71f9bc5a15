// The windows the document lists open from the main board, in the shipped Slovenian language on a
// real database, by clicks: the payment dialog over the chosen invoice, whose Save books the
// payment and refreshes the list; the bank statements, one side window at a time; the two
// cash-register closings, closed by the list once their printout is dealt with; and a received
// document opened by a double click.
#include "bank/gui/BankaManager.h"
#include "accounts/gui/InvoiceListFixture.h"
#include "accounts/gui/PRacun.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "frame/BringForward.h"
#include "fiscal/gui/CashFinalize.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/Racun.h"
#include "support/BoardWiring.h"
#include "support/FaultInjection.h"
#include "support/ScriptedAnswerer.h"
#include "support/StackingOrder.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/PrintDialog.h"

#include <gtest/gtest.h>

namespace
{
// The answer that lets a closing go ahead; the payment test scripts 2 where it wants No.
constexpr int kYes = 1;

// Opens the real main board over three stored invoices and reaches every list through it. A test
// calls openList, then press to run one of the list's commands, then sideWindow to get the window
// that the command opened. Messages are handled asynchronously, so the helpers and tests pump the
// message loop after an action before they look at its result.
class InvoiceListOpensItsWindows : public acctest::InvoiceListFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: the invoices below refer to premise 1 and cash register 1, which it
        // inserts, and it installs the texts that TRANS needs to find buttons by caption.
        InvoiceListFixture::SetUp();
        // 3: an issued cash invoice of 100 + 22 % VAT, 4: an issued transfer invoice, 11: a received
        // invoice.
        ASSERT_TRUE (vtest::execOn (
            database.file(),
            "INSERT INTO stranka(id,ime,drzava,tipstranke) VALUES (10,'Vinoteka Doma',185,8);"
            "INSERT INTO glavna(id,opravilo,datum,dt) VALUES (900,14,'2016:03:01 10:00:00','2016-03-01 10:00:00');"
            "INSERT INTO racun(id,tip,status,leto,zaporedna,blagajna,fubprem,kupecracun,oznaka,datum,datumopravila,datumvalute,"
            "nacinplacila,metoda,placanavrednost,glavna) VALUES"
            " (3,0,30,2016,3,1,1,10,'I-3','2016-03-03 10:00:00','2016-03-03 00:00:00','2099-03-09',2,1,0,900),"
            " (4,0,30,2016,4,1,1,10,'I-4','2016-03-04 10:00:00','2016-03-04 00:00:00','2099-03-09',5,1,0,900),"
            " (11,10,20,2016,1,1,1,10,'D-11','2016-03-05 10:00:00','2016-03-05 00:00:00','2099-03-09',5,1,0,NULL);"
            "INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES (3,1,1,100,0,7),(4,1,1,50,0,7),(11,1,1,80,0,7);"));
        settings().setValue ("uporabnik:id", 1);
        // Opened last, when the rows and settings that its windows work on are in place.
        board = wtest::openWiredBoard();
    }

    void TearDown() override
    {
        // The board goes before the base closes the remaining windows and drops the translations.
        wtest::closeWiredBoard (board);
        InvoiceListFixture::TearDown();
    }

    /** The board's list of that title, opened by its button, in a window wide enough to read. */
    PregledBazeRacun* openList (const char* boardLabel)
    {
        // boardLabel is a translation key, not the visible caption. The window is kept in
        // listWindow because Insert and Edit are pressed on the window, not through the list's
        // command codes.
        listWindow = wtest::openFromBoard (*board, TRANS (boardLabel));
        if (listWindow == nullptr)
            return nullptr;
        listWindow->setSize (1100, 800);
        wtest::pump (60);
        // The cast gives null when the button opened some other kind of window, so one null check
        // in the test covers both failures.
        return dynamic_cast<PregledBazeRacun*> (listWindow->getAction());
    }
    // Finds a row by the invoice's id, so the tests don't depend on the sort order. Gives -1 when
    // the list doesn't show the invoice. An index is good only until the list refreshes.
    static int rowIndexOf (PregledBazeRacun& list, int id)
    {
        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.rowAt (i)->getIntAttribute ("id") == id)
                return i;
        return -1;
    }
    static void press (PregledBazeRacun& list, int code)
    {
        // The buttons and codes are parallel arrays: the position of the code is the position of
        // its button. The code must be one the list offers. triggerClick only posts the click, so
        // without the pump that follows nothing would have happened yet.
        list.getCommandButtons()[list.getCommandCodes().indexOf (code)]->triggerClick();
        wtest::pump (60);
    }
    // Null when no side window is open under this code, and also when the open one is not a
    // VindorWindow.
    static VindorWindow* sideWindow (PregledBazeRacun& list, int code)
    {
        return dynamic_cast<VindorWindow*> (list.getSideWindow (code));
    }
    // Returns the keys whose button was not found, so an empty result means all are there. With
    // Close present and Save absent, the keys Close and Save give just Save.
    static juce::StringArray captions (VindorWindow& window, std::initializer_list<const char*> keys)
    {
        juce::StringArray missing;
        for (auto* key : keys)
            if (wtest::windowButton (window, TRANS (key)) == nullptr)
                missing.add (key);
        return missing;
    }
    // Reads the database file directly, so a check sees what was stored and not what a window
    // holds in memory.
    juce::String value (const juce::String& sql) const { return vtest::valueOf (database.file(), sql); }

    std::unique_ptr<MainContentComponent> board;
    // Not owned here; null until openList sets it, and replaced by each further call.
    VindorWindow* listWindow = nullptr;
};
} // namespace

TEST_F (InvoiceListOpensItsWindows, PayOpensThePaymentDialogOnTheChosenInvoiceAndItsSaveRefreshesTheList)
{
    auto* list = openList ("PregledIzdRacunov");
    ASSERT_NE (list, nullptr);
    // Pay works on the selected row, so the selection has to come before the press.
    list->getTable().selectRow (rowIndexOf (*list, 3));
    press (*list, PregledBazeRacun::payRacun);

    auto* window = sideWindow (*list, PregledBazeRacun::payRacun);
    ASSERT_NE (window, nullptr);
    auto* dialog = dynamic_cast<Racun::Placaj*> (window->getAction());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->racun.id, 3);
    EXPECT_TRUE (dialog->loaded);
    EXPECT_EQ (captions (*window, { "Close", "Save" }), juce::StringArray());
    EXPECT_TRUE (answers.asked.empty()) << "an issued invoice not paid yet asks nothing";
    EXPECT_TRUE (list->isBusy());

    // 122 is the whole sum of invoice 3: 100 plus 22 % VAT.
    wtest::typeIntoRow (*dialog, TRANS ("Placana vrednost"), "122", 60);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/list-payment-dialog.png"));
    auto* save = wtest::windowButton (*window, TRANS ("Save"));
    ASSERT_NE (save, nullptr);
    save->triggerClick();
    wtest::pump (100);

    // Status and paid amount are read as one text: the row began as 30 and 0, and the full payment
    // makes it 60 and 122.0.
    EXPECT_EQ (value ("SELECT status||' '||placanavrednost FROM racun WHERE id=3"), "60 122.0");
    EXPECT_EQ (list->getSideWindow (PregledBazeRacun::payRacun), nullptr);
    EXPECT_FALSE (list->isBusy());
    // The refresh may have moved the row, so its index is looked up again, and checked before
    // rowAt uses it.
    ASSERT_GE (rowIndexOf (*list, 3), 0);
    EXPECT_EQ (list->rowAt (rowIndexOf (*list, 3))->getIntAttribute ("status"), 60) << "the list shows the payment";

    // Paid now: Pay asks first, and No opens nothing.
    list->getTable().selectRow (rowIndexOf (*list, 3));
    answers.asked.clear();
    // The answer must be queued before the press, because the question comes up while the press is
    // handled.
    answers.then (2);
    press (*list, PregledBazeRacun::payRacun);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Racun ze placan?"));
    EXPECT_EQ (list->getSideWindow (PregledBazeRacun::payRacun), nullptr);
}

TEST_F (InvoiceListOpensItsWindows, TheBankStatementsOpenOnceAndKeepTheOtherSideWindowsWaiting)
{
    auto* list = openList ("PregledIzdRacunov");
    ASSERT_NE (list, nullptr);
    press (*list, PregledBazeRacun::bankTransfer);
    auto* bank = sideWindow (*list, PregledBazeRacun::bankTransfer);
    ASSERT_NE (bank, nullptr);
    EXPECT_NE (dynamic_cast<BankaManager*> (bank->getAction()), nullptr);
    EXPECT_EQ (bank->getTitle(), TRANS ("BankTransfer"));
    EXPECT_EQ (captions (*bank, { "Close", "Print", "OK" }), juce::StringArray());
    bank->setSize (900, 600);
    wtest::pump (60);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*bank), "/tmp/vindoro-shots/list-bank-statements.png"));

    // The closing waits while the statements are open: the list names the open one and raises it.
    const int windows = wtest::openWindowCount();
    {
        // The capture lives only in this block, so the message found must come from this one
        // press.
        vtest::LogCapture log;
        press (*list, PregledBazeRacun::cashReport);
        EXPECT_TRUE (log.contains ("okno " + TRANS ("BankTransfer") + " je se odprto"));
    }
    EXPECT_EQ (list->getSideWindow (PregledBazeRacun::cashReport), nullptr);
    // The count also catches a window opened outside the code asked for above.
    EXPECT_EQ (wtest::openWindowCount(), windows);
    press (*list, PregledBazeRacun::bankTransfer);
    EXPECT_EQ (sideWindow (*list, PregledBazeRacun::bankTransfer), bank) << "a second press opens no second one";

    // Its Close frees the place; the list opens the next side window again.
    wtest::windowButton (*bank, TRANS ("Close"))->triggerClick();
    wtest::pump (60);
    EXPECT_EQ (list->getSideWindow (PregledBazeRacun::bankTransfer), nullptr);
    EXPECT_FALSE (list->isBusy());
    press (*list, PregledBazeRacun::cashReport);
    EXPECT_NE (list->getSideWindow (PregledBazeRacun::cashReport), nullptr);
}

TEST_F (InvoiceListOpensItsWindows, EachClosingClosesItsKindAndTheListClosesItOnceThePrintoutIsDealtWith)
{
    struct Case
    {
        int code;
        const char* title;
        // The value expected in zakljucek.tip for this closing.
        int kind;
    };
    auto* list = openList ("PregledIzdRacunov");
    ASSERT_NE (list, nullptr);
    // Both run on the same list, so the second closing also proves that the first one left the
    // list free.
    for (const auto& c : { Case { PregledBazeRacun::cashReport, "CashReport", 1 }, Case { PregledBazeRacun::allReport, "AllReport", 2 } })
    {
        SCOPED_TRACE (c.title);
        press (*list, c.code);
        auto* window = sideWindow (*list, c.code);
        ASSERT_NE (window, nullptr);
        auto* closing = dynamic_cast<CashFinalize*> (window->getAction());
        ASSERT_NE (closing, nullptr);
        EXPECT_EQ (window->getTitle(), TRANS (c.title));
        EXPECT_EQ (captions (*window, { "Cancel", "Print", "OK" }), juce::StringArray());
        ASSERT_FALSE (closing->getPages().isEmpty());
        EXPECT_EQ (closing->getPages()[0]->getNumRows(), 1) << "its own invoice: cash for one, transfer for the other";

        // Drops the question of the previous pass; otherwise the count below would be 2 the second
        // time.
        answers.asked.clear();
        answers.then (kYes);
        wtest::windowButton (*window, TRANS ("OK"))->triggerClick();
        wtest::pump (60);
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].message, TRANS ("Zelis zakljuciti Zakljucek?"));
        EXPECT_EQ (value ("SELECT count(*) FROM zakljucek WHERE tip=" + juce::String (c.kind) + " AND poslovni=1 AND blagajna=1"), "1");
        // The print dialog comes after the closing is stored, and the closing's window stays until
        // it is answered.
        auto* printDialog = getPrintDialog (*closing);
        ASSERT_NE (printDialog, nullptr);
        EXPECT_EQ (list->getSideWindow (c.code), window) << "open while the print dialog is";

        printDialog->buttonAction (0);
        wtest::pump (100);
        EXPECT_EQ (list->getSideWindow (c.code), nullptr);
        EXPECT_FALSE (list->isBusy());
    }
    // Without the filter on kind, premise and register, this catches an extra closing written
    // under other values.
    EXPECT_EQ (value ("SELECT count(*) FROM zakljucek"), "2");
}

TEST_F (InvoiceListOpensItsWindows, ADoubleClickInTheReceivedListOpensTheReceivedDocument)
{
    auto* list = openList ("PregledRacunov");
    ASSERT_NE (list, nullptr);
    const int row = rowIndexOf (*list, 11);
    ASSERT_GE (row, 0);
    // The 2 makes it a double click. The document it opens is held in currentChild, apart from the
    // side windows found by command code.
    list->cellClicked (row, 15, wtest::mouseAt (*list, 5, 5, 2));
    wtest::pump (60);
    auto* window = dynamic_cast<VindorWindow*> (list->currentChild.get());
    ASSERT_NE (window, nullptr);
    auto* document = dynamic_cast<PRacun*> (window->getAction());
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getRacun().id, 11);
    EXPECT_EQ (document->getRacun().tip, 10);
    EXPECT_EQ (window->getTitle(), TRANS ("Racun"));
    EXPECT_EQ (captions (*window, { "Close", "Print", "SavePostavko", "ZakljuciRacun" }), juce::StringArray());

    // Insert writes a new received invoice.
    window->closeKW();
    // Lets the close finish first, since the list opens nothing new while its document is open.
    wtest::pump (60);
    // With no row selected, the new document can't stem from invoice 11.
    list->deselectAllRows();
    wtest::windowButton (*listWindow, TRANS ("Insert"))->triggerClick();
    wtest::pump (60);
    auto* created = list->currentChild.get() != nullptr ? dynamic_cast<PRacun*> (list->currentChild->getAction()) : nullptr;
    ASSERT_NE (created, nullptr);
    // An id below 1 belongs to none of the stored invoices; tip 10 still marks the document as a
    // received one, like row 11.
    EXPECT_LT (created->getRacun().id, 1);
    EXPECT_EQ (created->getRacun().tip, 10);
}

// While a document opened from the list is open the list waits for it: its buttons open nothing
// more, and a press of one (Vnos, Uredi) brings that document over the list, where the person sees
// why nothing else opened.
TEST_F (InvoiceListOpensItsWindows, AButtonPressedWhileTheListsDocumentIsOpenBringsThatDocumentForward)
{
    auto* list = openList ("PregledIzdRacunov");
    ASSERT_NE (list, nullptr);
    list->cellClicked (rowIndexOf (*list, 3), 15, wtest::mouseAt (*list, 5, 5, 2));
    wtest::pump (60);
    auto* document = dynamic_cast<VindorWindow*> (list->currentChild.get());
    ASSERT_NE (document, nullptr);

    for (const char* caption : { "Insert", "Edit" })
    {
        SCOPED_TRACE (caption);
        // Each pass starts with the list on top, and the assertion below confirms it, so only the
        // button press can account for the document being above at the end.
        vindoro::bringForward (*listWindow);
        wtest::pump (100);
        ASSERT_TRUE (wtest::isAbove (*listWindow, *document));
        const int windows = wtest::openWindowCount();
        wtest::windowButton (*listWindow, TRANS (caption))->triggerClick();
        wtest::pump (100);
        EXPECT_EQ (wtest::openWindowCount(), windows) << "nothing more opens";
        // The same object as before: the press neither closed the document nor put another in its
        // place.
        EXPECT_EQ (list->currentChild.get(), dynamic_cast<KWindow*> (document));
        EXPECT_TRUE (wtest::isAbove (*document, *listWindow)) << "the document stayed under the list";
    }
}
