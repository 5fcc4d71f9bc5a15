// The document windows the issued-invoice list opens from the main board, under Xvfb in Slovenian,
// verified against the fiscal service's stand-in: the refund a cancelled cash invoice answers with
// has its receipt printed before its window goes, and a document being corrected is settled as its
// own close box settles it when the list or the main window is closed over it.
#include "accounts/gui/PregledBazeRacun.h"
#include "app/MainContentComponent.h"
#include "app/MainWindowCallback.h"
#include "frame/KWManager.h"
#include "invoices/gui/DocumentFixture.h"
#include "support/BoardWiring.h"
#include "support/Conformance.h"
#include "support/CupsTestQueue.h"
#include "support/FiscalStandIn.h"
#include "support/FiscalTestPki.h"
#include "widgets/PrintDialog.h"

namespace
{
constexpr int kCash = 2, kTransfer = 5;
constexpr int kCorrectInvoice = 122, kCancelInvoice = 123;

class DocumentWindowsOfTheList : public invtest::DocumentFixture
{
protected:
    void SetUp() override
    {
        VTEST_CONFORMANCE_FILE (fiscalSchema, "furs/FiscalVerificationSchema.xsd");
        DocumentFixture::SetUp();
        auto& user = db.settings().user();
        service.configure (user, fiscalWork.get());
        usePrintFolders();
        user.setValue ("uporabnik:tax", "87654321");
        user.setValue ("PregledBazeRacun:leto", "2023");
        company.davcna = juce::String ("SI") + vtest::FiscalTestPki::kTaxNumber;
        exec ("UPDATE fubprem SET status=1 WHERE id=1");
        exec ("INSERT INTO skladisce(id,ime) VALUES (1,'Skladisce')");
        exec ("INSERT INTO artikel(id,ime,tip,active) VALUES (12,'Zaboj',2,1)");
        exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (1,1,12,0,20,1)");

        // The program's main window with its board, the invoice list opened from it.
        vindoro::wireBoardWindows();
        main = new MainWindowCallback ("Vindoro");
        board = main->getWindow().getContent();
        board->removeIntroScreen();
        listWindow = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"));
        ASSERT_NE (listWindow.getComponent(), nullptr);
        listWindow->setSize (1100, 700);
        list = dynamic_cast<PregledBazeRacun*> (listWindow->getAction());
        ASSERT_NE (list, nullptr);
    }

    void TearDown() override
    {
        // The main window is no framework window: the manager finishes it, as the quit does.
        if (main != nullptr)
            KWManager::getInstance()->endKWindow (&main->getWindow(), 0);
        wtest::pump();
        wtest::closeOpenWindows();
        wtest::unwireBoard();
        DocumentFixture::TearDown();
    }

    /** A draft of 5 crates at 10.00 from storage entry 1, paid in cash or by transfer. */
    void storeDraft (int id, int nacin)
    {
        storeDocument (id, 0, 10, ",kupecracun,kupecdostava,nacinplacila,metoda", ",40,44," + juce::String (nacin) + ",1");
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (" + juce::String (id)
              + ",2,12,1,'Z','Zaboj',5,'kos',10,0," + juce::String (invtest::kGeneralRate) + ")");
    }

    /** The document's window, opened by a double click on its row of the (reloaded) list. */
    Racun* openFromList (int id)
    {
        list->reload();
        list->updateTableContent();
        int row = -1;
        for (int i = 0; i < list->getNumRows() && row < 0; ++i)
            if (list->rowAt (i)->getIntAttribute ("id") == id)
                row = i;
        if (row < 0)
        {
            ADD_FAILURE() << "document " << id << " is not listed";
            return nullptr;
        }
        list->cellClicked (row, 15, wtest::mouseAt (*list, 5, 5, 2));
        wtest::pump (150);
        documentWindow = dynamic_cast<VindorWindow*> (list->currentChild.get());
        if (documentWindow == nullptr)
            return nullptr;
        documentWindow->setSize (1200, 760);
        wtest::pump (60);
        return dynamic_cast<Racun*> (documentWindow->getAction());
    }

    void press (VindorWindow* window, const juce::String& caption)
    {
        ASSERT_NE (window, nullptr) << caption;
        auto* button = wtest::windowButton (*window, caption);
        ASSERT_NE (button, nullptr) << caption;
        button->triggerClick();
        wtest::pump (200);
    }
    void tool (Racun& w, int code)
    {
        const int index = w.buttonCodes.indexOf (code);
        ASSERT_GE (index, 0);
        w.itemButtons[index]->triggerClick();
        wtest::pump (200);
    }
    static VindorWindow* printDialogWindow (Racun& w)
    {
        auto* dialog = getPrintDialog (w);
        return dialog != nullptr ? dynamic_cast<VindorWindow*> (dialog->getTopLevelComponent()) : nullptr;
    }

    /** Issues the draft from its window by OK and leaves the print dialog as a person would: the
        list then closes the window. */
    void issueFromList (int id, std::initializer_list<int> script = {})
    {
        auto* w = openFromList (id);
        ASSERT_NE (w, nullptr);
        for (int a : script)
            answers.then (a);
        press (documentWindow, TRANS ("ZakljuciRacun"));
        ASSERT_GE (w->racun.status, 30) << w->errorMessage;
        press (printDialogWindow (*w), TRANS ("Cancel"));
        ASSERT_EQ (documentWindow.getComponent(), nullptr);
    }

    juce::String stored (const juce::String& sql) { return vtest::valueOf (db.file(), sql); }
    juce::String stock() { return stored ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE id=1"); }
    juce::StringArray messages() const
    {
        juce::StringArray texts;
        for (auto& q : answers.asked)
            texts.add (q.message);
        return texts;
    }

    vtest::TempFolder fiscalWork;
    vtest::FiscalStandIn service;
    MainWindowCallback* main = nullptr;   // the window manager owns it
    MainContentComponent* board = nullptr;
    PregledBazeRacun* list = nullptr;
    juce::Component::SafePointer<VindorWindow> listWindow, documentWindow;
};
} // namespace

// The refund of a cash invoice is a cash document of its own: its print dialog stays until the
// person has printed (or put it away), and only then does the list close the window.
TEST_F (DocumentWindowsOfTheList, ACancelledCashInvoicesRefundIsPrintedBeforeItsWindowCloses)
{
    const juce::File pdfFolder = vtest::cupsPdfFolderOrSkip();
    if (pdfFolder == juce::File())
        return;
    storeDraft (1, kCash);
    issueFromList (1, { 1 });   // paid
    ASSERT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "60") << messages().joinIntoString ("|");
    ASSERT_NE (stored ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE racunid=1"), "");
    ASSERT_EQ (stock(), "15");

    auto* w = openFromList (1);
    ASSERT_NE (w, nullptr);
    answers.asked.clear();
    answers.then (1).then (1);   // cancel it; the refund is paid
    tool (*w, kCancelInvoice);
    ASSERT_EQ (stored ("SELECT status FROM racun WHERE tip=2"), "60") << messages().joinIntoString ("|");
    EXPECT_EQ (stock(), "20");
    EXPECT_EQ (service.exchanges().size(), 2u);

    // The refund's print dialog is up over its still open window, named after the refund.
    wtest::pump (300);
    ASSERT_NE (documentWindow.getComponent(), nullptr) << "the window went before its receipt";
    auto* dialogWindow = printDialogWindow (*w);
    ASSERT_NE (dialogWindow, nullptr) << "the refund's print dialog";
    auto& job = getPrintDialog (*w)->getSettings();
    const auto label = stored ("SELECT oznaka FROM racun WHERE tip=2");
    const auto title = job.getValue ("title").toString();
    EXPECT_TRUE (title.endsWith (label)) << title << " / " << label;

    job.getValue ("printer") = vtest::cupsTestQueue();
    job.getValue ("ncopies") = 1;
    press (dialogWindow, TRANS ("Print"));
    EXPECT_TRUE (vtest::waitForCupsPdf (pdfFolder, title).existsAsFile()) << "no receipt of the refund";

    // Printed: now the window goes, and the list shows the refund.
    wtest::pump (200);
    EXPECT_EQ (documentWindow.getComponent(), nullptr);
    EXPECT_EQ (list->currentChild.get(), nullptr);
    bool listed = false;
    for (int i = 0; i < list->getNumRows(); ++i)
        listed = listed || list->rowAt (i)->getStringAttribute ("oznaka") == label;
    EXPECT_TRUE (listed) << label;
}

// A document whose correction is under way holds stock taken back from an issued invoice: closing
// the list (by its close box) or the program's main window over it asks as the document's own close
// box does. No keeps both open with the correction; Yes abandons it, the stock goes out again, and
// the windows close.
TEST_F (DocumentWindowsOfTheList, ClosingOverADocumentInCorrectionAsksAndAbandonsIt)
{
    struct Case
    {
        const char* name;
        bool mainWindow;
    };
    const Case cases[] = { { "the list's close box", false }, { "the main window's close box", true } };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ++id;
        exec ("UPDATE hramba SET stevilo=20 WHERE id=1");
        storeDraft (id, kTransfer);
        issueFromList (id);
        ASSERT_EQ (stock(), "15");

        auto* w = openFromList (id);
        ASSERT_NE (w, nullptr);
        answers.then (1);
        tool (*w, kCorrectInvoice);
        ASSERT_TRUE (w->correctMode);
        ASSERT_EQ (stock(), "20");
        const auto closeOver = [&] {
            if (c.mainWindow)
                main->getWindow().closeButtonPressed();
            else
                listWindow->closeButtonPressed();
            wtest::pump (200);
        };

        answers.asked.clear();
        answers.then (2);   // no: go on correcting
        closeOver();
        ASSERT_FALSE (answers.asked.empty());
        EXPECT_EQ (answers.asked[0].message, TRANS ("cancel edit question"));
        ASSERT_NE (documentWindow.getComponent(), nullptr);
        EXPECT_TRUE (w->correctMode);
        EXPECT_NE (listWindow.getComponent(), nullptr) << "the list stays over the window it opened";
        EXPECT_EQ (stock(), "20");

        answers.asked.clear();
        answers.then (1);   // yes: leave the correction
        closeOver();
        EXPECT_EQ (messages(), juce::StringArray (TRANS ("cancel edit question")));
        EXPECT_EQ (documentWindow.getComponent(), nullptr);
        EXPECT_EQ (listWindow.getComponent(), nullptr);
        EXPECT_EQ (stock(), "15");
        EXPECT_EQ (stored ("SELECT status||','||popravek FROM racun WHERE id=" + juce::String (id)), "30,0");
        EXPECT_EQ (stored ("SELECT COUNT(*) FROM prenos WHERE glavna=(SELECT glavna FROM racun WHERE id=" + juce::String (id) + ")"), "1");

        // The list again, for the next case.
        listWindow = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"));
        ASSERT_NE (listWindow.getComponent(), nullptr);
        list = dynamic_cast<PregledBazeRacun*> (listWindow->getAction());
        ASSERT_NE (list, nullptr);
    }
}
