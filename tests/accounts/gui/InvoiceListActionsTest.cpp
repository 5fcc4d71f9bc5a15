// What the invoice lists do with their buttons, clicks and the windows they open, in the shipped
// Slovenian language on a real database: deleting documents never issued (with their items, all or
// nothing), writing a new document empty or from the chosen one, paying by state and kind, the
// one-window-at-a-time rule, the children's reports, the reminder and the waiting invoices sent
// again from the list.
#include "accounts/DocumentDeletion.h"
#include "accounts/gui/InvoiceListFixture.h"
#include "accounts/gui/Opomin.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "core/MyExceptions.h"
#include "db/DbTransaction.h"
#include "fiscal/FiscalResend.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/Racun.h"
#include "partners/OwnCompany.h"
#include "support/BoardWiring.h"
#include "support/Conformance.h"
#include "support/ExchangeFailureCases.h"
#include "support/FaultInjection.h"
#include "support/FiscalStandIn.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/ActionButtonPropertyComponent.h"

#include "fiscal/InvoiceTestParts.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
/** The list with the windows of other rooms standing in, so its own rules are seen apart from
    theirs: it records what it was asked to open and, for the payment dialog, can open a plain
    window. */
class RecordingList : public PregledBazeRacun
{
public:
    explicit RecordingList (bool izdani) : PregledBazeRacun (izdani) {}

    VindorWindowAction* makeReceivedDocument (int id, int kind) override
    {
        opened.add ("received " + juce::String (id) + " " + juce::String (kind));
        return nullptr;
    }
    VindorWindowAction* makeTransferNote (int id) override
    {
        opened.add ("note " + juce::String (id));
        return nullptr;
    }
    VindorWindowAction* makePaymentDialog (juce::XmlElement& row) override
    {
        opened.add ("pay " + row.getStringAttribute ("id"));
        return paymentWindows ? new wtest::RecordingContent() : nullptr;
    }

    juce::StringArray opened;
    bool paymentWindows = false;
};

/** The list row of the document, -1 when it is not listed. */
int rowIndexOf (PregledBazeRacun& list, int id)
{
    for (int i = 0; i < list.getNumRows(); ++i)
        if (list.rowAt (i)->getIntAttribute ("id") == id)
            return i;
    return -1;
}

Racun* documentOf (KWindow* window)
{
    return window != nullptr ? dynamic_cast<Racun*> (window->getAction()) : nullptr;
}

/** The fiscal service as "SignRacun" meets it, registered while it lives: each invoice sent is
    verified with `eor`, its status written in the transaction that stores it. */
struct ServiceAnswers : vindoro::FiscalResend::Sender
{
    explicit ServiceAnswers (juce::String eorGiven) : eor (std::move (eorGiven)) { vindoro::FiscalResend::setSender (this); }
    ~ServiceAnswers() override { vindoro::FiscalResend::setSender (nullptr); }
    vindoro::FiscalResend::Sent send (const vindoro::FiscalResend::Waiting& invoice, SQLtoXml&, std::function<bool()> onVerified) override
    {
        sent.add (invoice.label);
        DbTransaction transaction;
        if (! onVerified())
            throw myexceptions::myException ("hook failed");
        transaction.commit();
        return { eor };
    }
    const juce::String eor;
    juce::StringArray sent;
};
} // namespace

class InvoiceListActions : public acctest::InvoiceListFixture
{
protected:
    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        ASSERT_TRUE (exec ("INSERT INTO stranka(id,ime,drzava,tipstranke) VALUES (10,'Vinoteka Doma',185,8);"
                           "INSERT INTO glavna(id,opravilo,datum,dt) VALUES (900,14,'2016:03:01 10:00:00','2016-03-01 10:00:00');"
                           "INSERT INTO racun(id,tip,status,leto,kupecracun,oznaka,datum,datumopravila,datumvalute,metoda,"
                           "placanavrednost,glavna) VALUES"
                           " (1,0,10,2016,10,'N-1','2016-03-01 10:00:00','2016-03-01 00:00:00','2016-03-09',1,0,NULL),"
                           " (2,0,20,2016,10,'N-2','2016-03-02 10:00:00','2016-03-02 00:00:00','2016-03-09',1,0,NULL),"
                           " (3,0,30,2016,10,'I-3','2016-03-03 10:00:00','2016-03-03 00:00:00','2099-03-09',1,0,900),"
                           " (4,0,26,2016,10,'C-4','2016-03-04 10:00:00','2016-03-04 00:00:00','2016-03-09',1,0,900),"
                           " (5,0,20,2016,10,'G-5','2016-03-05 10:00:00','2016-03-05 00:00:00','2016-03-09',1,0,900),"
                           " (6,0,60,2016,10,'P-6','2016-03-06 10:00:00','2016-03-06 00:00:00','2016-03-09',1,122,900),"
                           " (7,1,10,2016,10,'Q-7','2016-03-07 10:00:00','2016-03-07 00:00:00','2016-03-09',1,0,NULL),"
                           " (8,6,20,2016,10,'T-8','2016-03-08 10:00:00','2016-03-08 00:00:00','2016-03-09',1,0,NULL);"
                           "INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) VALUES"
                           " (1,1,1,100,0,7),(1,1,2,5,0,7),(2,1,1,100,0,7),(3,1,1,100,0,7),(4,1,1,100,0,7),(5,1,1,100,0,7),"
                           " (6,1,1,100,0,7),(7,1,1,100,0,7);"));
    }

    juce::StringArray racunAndItems() const { return vtest::dumpTables (database.file(), { "racun", "postavka" }); }
    juce::String value (const juce::String& sql) const { return vtest::valueOf (database.file(), sql); }

    /** Selects exactly the listed documents (by id) in the list's table. */
    static void select (PregledBazeRacun& list, std::initializer_list<int> ids)
    {
        list.deselectAllRows();
        for (int i = 0; i < list.getNumRows(); ++i)
            if (auto* row = list.rowAt (i); row != nullptr && std::find (ids.begin(), ids.end(), row->getIntAttribute ("id")) != ids.end())
                list.getTable().selectRow (i, false, false);
    }
    void setKind (PregledBazeRacun& list, int kind)
    {
        list.getTipValue() = kind;
        wtest::pump();
    }
};

TEST_F (InvoiceListActions, DeleteRemovesOnlyDocumentsNeverIssuedTogetherWithTheirItems)
{
    struct Case
    {
        const char* name;
        std::vector<int> selected;
        int answer;               // to "Want to delete …?": 1 OK, 0 Cancel
        bool deleted;
        const char* error;
    };
    const Case cases[] = {
        { "new with an issued one", { 1, 3 }, 1, false, "Izdanih racunov ne brisemo" },
        { "cancelled", { 4 }, 1, false, "Izdanih racunov ne brisemo" },
        { "being issued but booked", { 5 }, 1, false, "Izdanih racunov ne brisemo" },
        { "nothing chosen", {}, 1, false, "Racun ni izbran" },
        { "the question declined", { 1 }, 0, false, "Napaka pri brisanju" },
        { "new and being issued", { 1, 2 }, 1, true, "" },
    };
    const auto before = racunAndItems();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PregledBazeRacun list (true);
        ASSERT_EQ (list.getNumRows(), 6);
        list.deselectAllRows();
        for (int id : c.selected)
            list.getTable().selectRow (rowIndexOf (list, id), false, false);
        vtest::ScriptedAnswerer person;   // a fresh script: a refused case asks nothing
        person.then (c.answer);
        list.errorMessage.clear();
        list.doneFlag = true;
        EXPECT_EQ (list.buttonAction (ButtonCode::remove), c.deleted);
        EXPECT_FALSE (list.doneFlag) << "the list stays open";
        EXPECT_EQ (list.errorMessage, c.deleted ? juce::String() : TRANS (c.error));
        if (c.deleted)
        {
            EXPECT_EQ (value ("SELECT count(*) FROM racun WHERE id IN (1,2)"), "0");
            EXPECT_EQ (value ("SELECT count(*) FROM postavka WHERE racun IN (1,2)"), "0");
            EXPECT_EQ (list.getNumRows(), 4);
            EXPECT_EQ (rowIndexOf (list, 1), -1);
        }
        else
            EXPECT_EQ (racunAndItems(), before);
    }
    // The rest stays: the other documents and their items.
    EXPECT_EQ (value ("SELECT count(*) FROM racun"), "6");
    EXPECT_EQ (value ("SELECT count(*) FROM postavka"), "5");
}

TEST_F (InvoiceListActions, ADeleteThatFailsAtAnyStatementLeavesDocumentsAndItemsAsTheyWere)
{
    const auto before = racunAndItems();
    for (int n = 1; n <= 4; ++n)   // two items, two documents
    {
        SCOPED_TRACE (n);
        vtest::FaultInjection faults (database.file(), { "racun", "postavka" });
        faults.failWrite (n);
        PregledBazeRacun list (true);
        select (list, { 1, 2 });
        // Document 1 has two items: the items of 1 and 2 are three writes, then the two documents.
        answers.then (1);
        EXPECT_FALSE (list.buttonAction (ButtonCode::remove));
        EXPECT_EQ (list.errorMessage, TRANS ("Napaka pri brisanju"));
        EXPECT_EQ (racunAndItems(), before);
        EXPECT_EQ (list.getNumRows(), 6) << "the rows marked for deletion are back";
    }
    // The engine checks again what the list showed: a document issued since is refused.
    ASSERT_TRUE (exec ("UPDATE racun SET status=30 WHERE id=2"));
    EXPECT_EQ (vindoro::DocumentDeletion::deleteDocuments ({ 1, 2 }), vindoro::DocumentDeletion::Result::refused);
    EXPECT_EQ (vindoro::DocumentDeletion::deleteDocuments ({ 1, 99 }), vindoro::DocumentDeletion::Result::failed);
    EXPECT_EQ (value ("SELECT count(*) FROM racun WHERE id IN (1,2)"), "2");
}

TEST_F (InvoiceListActions, InsertWritesTheListsKindEmptyOrFromTheChosenDocument)
{
    {
        RecordingList list (true);
        list.deselectAllRows();
        ASSERT_TRUE (list.buttonAction (ButtonCode::insert));
        EXPECT_TRUE (answers.asked.empty()) << "nothing chosen: no question";
        auto* document = documentOf (list.currentChild.get());
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (document->getRacun().tip, 0) << "the kind pair 3 writes an invoice";
        list.currentChild->closeKW();
        wtest::pump();

        setKind (list, 1);
        list.deselectAllRows();
        ASSERT_TRUE (list.insertAction());
        ASSERT_NE (documentOf (list.currentChild.get()), nullptr);
        EXPECT_EQ (documentOf (list.currentChild.get())->getRacun().tip, 1);
        list.currentChild->closeKW();
        wtest::pump();

        // With a chosen document nothing is asked: the new document starts empty and offers the
        // chosen one's data in itself, which it takes when the person chooses so.
        setKind (list, 3);
        select (list, { 3 });
        answers.asked.clear();
        ASSERT_TRUE (list.insertAction());
        EXPECT_TRUE (answers.asked.empty());
        auto* opened = documentOf (list.currentChild.get());
        ASSERT_NE (opened, nullptr);
        EXPECT_EQ (opened->getRacun().kupecracun, 0);
        auto* offer = wtest::findChild<ActionButtonPropertyComponent> (*opened);
        ASSERT_NE (offer, nullptr);
        EXPECT_EQ (offer->getButtonText(), TRANS ("Prenesi v novo"));
        offer->buttonClicked();
        EXPECT_EQ (opened->getRacun().kupecracun, 10);
        EXPECT_NE (opened->getRacun().id, 3) << "a new document, not the chosen one";
        list.currentChild->closeKW();
        wtest::pump();
    }
    RecordingList received (false);
    received.deselectAllRows();
    received.insertAction();
    EXPECT_EQ (received.opened, juce::StringArray ({ "received 0 10" })) << "the pair 13 writes a received invoice";
}

TEST_F (InvoiceListActions, PayActsByTheListsKindAndTheDocumentsState)
{
    RecordingList list (true);
    auto pay = [&] (int id, std::initializer_list<int> script) {
        select (list, { id });
        answers.asked.clear();
        for (int a : script)
            answers.then (a);
        return list.payAction();
    };

    // Nothing chosen.
    list.deselectAllRows();
    EXPECT_EQ (list.payAction(), nullptr);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Racun ni izbran"));

    // Cancelled: the payment dialog at once. Paid: asked first.
    EXPECT_EQ (pay (4, {}), nullptr);
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_EQ (pay (6, { 2 }), nullptr);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Racun ze placan?"));
    EXPECT_EQ (pay (6, { 1 }), nullptr);
    EXPECT_EQ (list.opened, juce::StringArray ({ "pay 4", "pay 6" }));

    // Issued, then paid in full behind the list's back: the state is computed again and the row
    // shows it before the question.
    ASSERT_TRUE (exec ("UPDATE racun SET placanavrednost=122 WHERE id=3"));
    EXPECT_EQ (pay (3, { 0 }), nullptr);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Racun ze placan?"));
    EXPECT_EQ (list.rowAt (rowIndexOf (list, 3))->getIntAttribute ("status"), 60);
    EXPECT_EQ (list.rowAt (rowIndexOf (list, 3))->getStringAttribute ("Placano"), "122");

    // New: not issued; Yes opens the stored document.
    EXPECT_EQ (pay (1, { 2 }), nullptr);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Racun ni izdan"));
    EXPECT_EQ (list.currentChild.get(), nullptr);
    EXPECT_EQ (pay (1, { 1 }), nullptr);
    ASSERT_NE (documentOf (list.currentChild.get()), nullptr);
    EXPECT_EQ (documentOf (list.currentChild.get())->getRacun().id, 1);
    list.currentChild->closeKW();
    wtest::pump();

    // A quotation list: Yes makes an invoice of the quotation.
    setKind (list, 1);
    EXPECT_EQ (pay (7, { 1 }), nullptr);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("Racun placaj predracun"));
    ASSERT_NE (documentOf (list.currentChild.get()), nullptr);
    EXPECT_EQ (documentOf (list.currentChild.get())->getRacun().tip, 0);
    list.currentChild->closeKW();
    wtest::pump();

    // Transfer notes are not paid.
    list.opened.clear();
    list.setTipPrenosnica();
    list.reload();
    EXPECT_EQ (pay (8, {}), nullptr);
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_TRUE (list.opened.isEmpty());
    EXPECT_EQ (list.currentChild.get(), nullptr);
}

TEST_F (InvoiceListActions, WhileAWindowIsOpenTheListWaitsAndItsReportsFreeIt)
{
    wtest::RecordingOpener opener;
    opener.addButton (TRANS ("Close"), ButtonCode::cancel);
    opener.addButton (TRANS ("Edit"), ButtonCode::edit);
    auto* list = new RecordingList (true);
    auto* window = VindorWindow::launchNormal ("Racuni", list, nullptr, &opener);
    ASSERT_NE (window, nullptr);
    wtest::pump();
    auto button = [&] (int code) { return list->getCommandButtons()[list->getCommandCodes().indexOf (code)]; };

    // The reminder over the chosen invoice occupies its button's place.
    select (*list, { 3 });
    button (PregledBazeRacun::opomin)->triggerClick();
    wtest::pump();
    auto* reminder = list->getSideWindow (PregledBazeRacun::opomin);
    ASSERT_NE (reminder, nullptr);
    EXPECT_NE (dynamic_cast<Opomin*> (reminder->getAction()), nullptr);
    EXPECT_TRUE (list->isBusy());

    {
        vtest::LogCapture log;
        EXPECT_TRUE (list->buttonAction (ButtonCode::edit));
        EXPECT_EQ (list->currentChild.get(), nullptr);
        list->cellClicked (rowIndexOf (*list, 1), 15, wtest::mouseAt (*list, 5, 5, 2));
        EXPECT_EQ (list->currentChild.get(), nullptr) << "a double click opens nothing";
        button (PregledBazeRacun::cashReport)->triggerClick();
        wtest::pump();
        EXPECT_TRUE (log.contains ("okno " + TRANS ("Opomin") + " je se odprto"));
        EXPECT_EQ (list->getSideWindow (PregledBazeRacun::cashReport), nullptr);
    }
    // The reminder's OK closes it and frees its place.
    reminder->setExitValue (ButtonCode::ok);
    reminder->notifyListener();
    wtest::pump (60);
    EXPECT_EQ (list->getSideWindow (PregledBazeRacun::opomin), nullptr);
    EXPECT_FALSE (list->isBusy());

    // A document opened by a double click reports 1 (saved) or 12 (cancelled): closed, and the
    // list shows what changed.
    for (int exit : { ButtonCode::ok, 12 })
    {
        SCOPED_TRACE (exit);
        list->cellClicked (rowIndexOf (*list, 1), 15, wtest::mouseAt (*list, 5, 5, 2));
        auto* document = list->currentChild.get();
        ASSERT_NE (documentOf (document), nullptr);
        EXPECT_EQ (documentOf (document)->getRacun().id, 1);
        // Its due date, which a draft shows as an issued document does (a draft shows no number).
        const auto due = "2031-01-" + juce::String (exit).paddedLeft ('0', 2) + " 00:00:00";
        ASSERT_TRUE (exec ("UPDATE racun SET datumvalute='" + due + "' WHERE id=1"));
        document->setExitValue (exit);
        document->notifyListener();
        wtest::pump (60);
        EXPECT_EQ (list->currentChild.get(), nullptr) << "closed and forgotten";
        EXPECT_EQ (list->rowAt (rowIndexOf (*list, 1))->getStringAttribute ("Rok"), due);
    }

    // The payment dialog: closed with 0 frees its place without a reload, with Save it reads the
    // rows again, once, for what the Save booked.
    list->paymentWindows = true;
    select (*list, { 3 });
    button (PregledBazeRacun::payRacun)->triggerClick();
    wtest::pump();
    auto* payment = list->getSideWindow (PregledBazeRacun::payRacun);
    ASSERT_NE (payment, nullptr);
    ASSERT_TRUE (exec ("UPDATE racun SET oznaka='I-3b' WHERE id=3"));
    payment->setExitValue (ButtonCode::cancel);
    payment->notifyListener();
    EXPECT_EQ (list->getSideWindow (PregledBazeRacun::payRacun), nullptr);
    EXPECT_EQ (list->rowAt (rowIndexOf (*list, 3))->getStringAttribute ("oznaka"), "I-3");
    payment->closeKW();
    wtest::pump();
    select (*list, { 3 });
    button (PregledBazeRacun::payRacun)->triggerClick();
    wtest::pump();
    payment = list->getSideWindow (PregledBazeRacun::payRacun);
    ASSERT_NE (payment, nullptr);
    {
        // What the dialog's Save books, through the program's connection.
        SQLtoXml booking;
        ASSERT_TRUE (booking.sqlQueryNA ("UPDATE racun SET placanavrednost=placanavrednost WHERE id=3"));
    }
    payment->setExitValue (ButtonCode::ok);
    payment->notifyListener();
    EXPECT_EQ (list->getSideWindow (PregledBazeRacun::payRacun), nullptr);
    wtest::pump();
    EXPECT_EQ (list->rowAt (rowIndexOf (*list, 3))->getStringAttribute ("oznaka"), "I-3b");
    payment->closeKW();
    wtest::pump();

    // The Return key changes nothing; no cell holds a component.
    select (*list, { 3 });
    list->returnKeyPressed (rowIndexOf (*list, 3));
    EXPECT_EQ (list->currentChild.get(), nullptr);
    EXPECT_EQ (list->refreshComponentForCell (0, 15, false, nullptr), nullptr);

    // A reminder without a chosen invoice: No says so and opens nothing.
    list->deselectAllRows();
    answers.asked.clear();
    answers.then (2);
    button (PregledBazeRacun::opomin)->triggerClick();
    wtest::pump();
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("opomin_ni_izbran"));
    EXPECT_EQ (answers.asked[1].message, TRANS ("Racun ni izbran"));
    EXPECT_EQ (list->getSideWindow (PregledBazeRacun::opomin), nullptr);

    // An unknown code is refused; OK closes the list and tells its opener.
    EXPECT_FALSE (list->buttonAction (99));
    EXPECT_TRUE (list->buttonAction (ButtonCode::ok));
    EXPECT_FALSE (opener.answers.empty());
}

TEST_F (InvoiceListActions, SignRacunSendsTheWaitingInvoicesAndTellsEachOutcome)
{
    StrankaRecord company;
    company.id = 10;
    company.tipdavka = true;
    setPodjetjeRecord (&company);

    ServiceAnswers sender ("EOR-1");

    ASSERT_TRUE (exec ("INSERT INTO fumessage(id,uuid,tip2,opomba) VALUES (70,'u-70',2,'NI ok');"
                       "INSERT INTO fuinvoice(id,racunid,mesid) VALUES (80,3,70);"
                       "UPDATE racun SET status=41 WHERE id=3;"));
    PregledBazeRacun list (true);
    auto* sign = list.getCommandButtons()[list.getCommandCodes().indexOf (PregledBazeRacun::signRacun)];
    sign->triggerClick();
    wtest::pump();
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("trying to resend ") + "I-3.");
    EXPECT_EQ (answers.asked[1].message, TRANS ("Fiscalisation successful:") + " EOR = EOR-1.");
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=3"), "40");
    // The open list follows the resend's booking without a search.
    EXPECT_TRUE (wtest::waitFor ([&] { return list.rowAt (rowIndexOf (list, 3))->getIntAttribute ("status") == 40; }))
        << list.rowAt (rowIndexOf (list, 3))->getIntAttribute ("status");

    answers.asked.clear();
    company.tipdavka = false;
    sign->triggerClick();
    wtest::pump();
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("firma ni ddv zavezanec ne posilja furs"));
    setPodjetjeRecord (nullptr);
}

// Another workstation is sending the waiting invoice when "SignRacun" is pressed: its answer is
// awaited behind a progress window that names the invoice, while the message thread goes on; once
// the other workstation has stored its EOR the box tells it and the list shows the invoice verified.
TEST_F (InvoiceListActions, SignRacunWaitsOutAnotherWorkstationsExchangeBehindAProgressWindow)
{
    StrankaRecord company;
    company.id = 10;
    company.tipdavka = true;
    setPodjetjeRecord (&company);
    ASSERT_TRUE (exec ("INSERT INTO fumessage(id,uuid,tip2,opomba,sending_until) VALUES (70,'u-70',2,'NI ok',1);"
                       "INSERT INTO fuinvoice(id,racunid,mesid) VALUES (80,3,70);"
                       "UPDATE racun SET status=41 WHERE id=3;"));
    // The other workstation's answer arrives while this one waits: stored on its own connection,
    // from the message thread, which a wait on it would hold up.
    struct OtherWorkstation : juce::Timer
    {
        explicit OtherWorkstation (std::function<bool (const juce::String&)> e) : exec (std::move (e)) { startTimer (400); }
        ~OtherWorkstation() override { stopTimer(); }
        void timerCallback() override
        {
            stopTimer();
            stored = exec ("UPDATE fuinvoice SET EOR='eor-drugje' WHERE id=80;"
                                "UPDATE fumessage SET opomba='OK' WHERE id=70;"
                                "UPDATE racun SET status=40 WHERE id=3;");
        }
        std::function<bool (const juce::String&)> exec;
        bool stored = false;
    };

    PregledBazeRacun list (true);
    auto* sign = list.getCommandButtons()[list.getCommandCodes().indexOf (PregledBazeRacun::signRacun)];
    OtherWorkstation other ([this] (const juce::String& sql) { return exec (sql); });
    sign->triggerClick();
    wtest::pump();
    EXPECT_TRUE (other.stored);
    EXPECT_EQ (answers.progressTitles, juce::StringArray (TRANS ("SignRacun_cakam_naslov").replace ("%s", "I-3")));
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("trying to resend ") + "I-3.");
    EXPECT_EQ (answers.asked[1].message,
               TRANS ("SignRacun_poslano_drugje").replaceFirstOccurrenceOf ("%s", "I-3").replaceFirstOccurrenceOf ("%s", "eor-drugje"));
    EXPECT_EQ (list.rowAt (rowIndexOf (list, 3))->getIntAttribute ("status"), 40);
    setPodjetjeRecord (nullptr);
}

// A reply the service gave but that was never stored is read from the disk, which may be slow or
// hold a file whose read waits: "SignRacun" reads it on a worker while the message thread goes on,
// behind the window that fits what the person waits for, and never one saying this workstation
// sends when it does not. The stand-in read below ends only once the message thread has ticked
// during it; read on the message thread it would give up after ten seconds.
TEST_F (InvoiceListActions, SignRacunReadsAKeptReplyOffTheMessageThreadBehindTheFittingWindow)
{
    StrankaRecord company;
    company.id = 10;
    company.tipdavka = true;
    setPodjetjeRecord (&company);

    struct Sender : ServiceAnswers
    {
        Sender() : ServiceAnswers ("EOR-poslan") {}
        juce::String takeKeptReply (const vindoro::FiscalResend::Waiting&, SQLtoXml& db, std::function<bool()> onVerified) override
        {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            reading = true;
            releasedInTime = released.wait (10000);
            reading = false;
            if (keptEor.isEmpty())
                return {};
            DbTransaction transaction;
            if (! db.sqlQueryNA ("UPDATE fuinvoice SET EOR=? WHERE id=80", { keptEor }) || ! onVerified())
                throw myexceptions::myException ("hook failed");
            transaction.commit();
            return keptEor;
        }
        juce::String keptEor;
        std::atomic<bool> reading { false }, onMessageThread { false }, releasedInTime { false };
        juce::WaitableEvent released;
    };
    // Ticks on the message thread while the read waits, and lets it end after a few.
    struct MessageThread : juce::Timer
    {
        explicit MessageThread (Sender& s) : sender (s) { startTimer (20); }
        ~MessageThread() override { stopTimer(); }
        void timerCallback() override
        {
            if (sender.reading && ++ticksDuringRead >= 3)
                sender.released.signal();
        }
        Sender& sender;
        int ticksDuringRead = 0;
    };

    struct Case
    {
        const char* name;
        const char* sendingUntil;   // another workstation's claim on the invoice's message, or none
        const char* keptEor;        // the EOR the kept reply holds, or none
        juce::StringArray windows;
        juce::String told;
        juce::StringArray sent;
        bool cancel = false;        // Cancel pressed while the reply is read
    };
    const auto successful = TRANS ("Fiscalisation successful:") + " EOR = ";
    const Case cases[] = {
        { "no reply kept: this workstation sends it", "NULL", "",
          { TRANS ("SignRacun_berem_naslov").replace ("%s", "I-3"), TRANS ("SignRacun_posiljam_naslov").replace ("%s", "I-3") },
          successful + "EOR-poslan.", { "I-3" } },
        { "a reply kept: its EOR is stored and nothing sent", "NULL", "EOR-shranjen",
          { TRANS ("SignRacun_berem_naslov").replace ("%s", "I-3") }, successful + "EOR-shranjen.", {} },
        { "another workstation sends it: the reply is read behind the wait for it", "1", "EOR-shranjen",
          { TRANS ("SignRacun_cakam_naslov").replace ("%s", "I-3") }, successful + "EOR-shranjen.", {} },
        // Cancel ends the wait and the run, nothing sent; the read goes on and stores its EOR.
        { "Cancel while the reply is read", "NULL", "EOR-shranjen", { TRANS ("SignRacun_berem_naslov").replace ("%s", "I-3") },
          TRANS ("SignRacun_branje_preklicano").replace ("%s", "I-3"), {}, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        answers.asked.clear();
        answers.progressTitles.clear();
        ASSERT_TRUE (exec ("DELETE FROM fuinvoice; DELETE FROM fumessage;"
                           "INSERT INTO fumessage(id,uuid,tip2,opomba,sending_until) VALUES (70,'u-70',2,'NI ok',"
                           + juce::String (c.sendingUntil) + ");"
                           "INSERT INTO fuinvoice(id,racunid,mesid) VALUES (80,3,70);"
                           "UPDATE racun SET status=41 WHERE id=3;"));
        Sender sender;
        sender.keptEor = c.keptEor;
        MessageThread messageThread (sender);
        answers.cancelProgressWhen (c.cancel ? std::function<bool()> ([&sender] { return sender.reading.load(); }) : nullptr);
        PregledBazeRacun list (true);
        list.getCommandButtons()[list.getCommandCodes().indexOf (PregledBazeRacun::signRacun)]->triggerClick();
        wtest::pump();
        if (c.cancel)
        {
            EXPECT_TRUE (wtest::waitFor ([&sender] { return ! sender.reading.load(); }));
            vindoro::FiscalResend::finishExchanges();
        }

        EXPECT_FALSE (sender.onMessageThread.load()) << "the kept reply was read on the message thread";
        EXPECT_TRUE (sender.releasedInTime.load()) << "the message thread did not tick while the kept reply was read";
        EXPECT_EQ (answers.progressTitles, c.windows);
        ASSERT_EQ (answers.asked.size(), 2u);
        EXPECT_EQ (answers.asked[1].message, c.told);
        EXPECT_EQ (sender.sent, c.sent);
        EXPECT_EQ (value ("SELECT status FROM racun WHERE id=3"), "40");
    }
    answers.cancelProgressWhen (nullptr);
    setPodjetjeRecord (nullptr);
}

// The issued list from the main board, by its buttons and clicks, against the fiscal service's
// stand-in: a double click opens a document, Insert writes a new one, Delete removes one never
// issued, "SignRacun" verifies the invoice still waiting.
class InvoiceListFromTheBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
        service.configure (fiscal.settings(), fiscal.work.get());
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO blagajna(id,oznaka,prostor) VALUES (1,'B1',1)"));
        fiscal.settings().setValue ("oznakapp.id", 1);
        fiscal.settings().setValue ("blagajnaid", 1);
        fiscal.settings().setValue ("PregledBazeRacun:leto", "2017");
        company.id = 1;
        company.tipdavka = true;
        setPodjetjeRecord (&company);
    }

    void TearDown() override
    {
        setPodjetjeRecord (nullptr);
        wtest::closeOpenWindows();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }


    vtest::InvoiceFixture fiscal;
    vtest::FiscalStandIn service;
    vtest::ScriptedAnswerer answers;
    StrankaRecord company;
};

TEST_F (InvoiceListFromTheBoard, OpenWriteDeleteAndSendAgainByClicks)
{
    // Invoice 1 was issued but its message was refused: it waits for verification.
    {
        Invoice first (vtest::InvoiceFixture::data(), &fiscal.query);
        service.inject (vtest::FiscalStandIn::Fault::noUniqueInvoiceId);
        EXPECT_THROW (first.sendMessage(), std::exception);
    }
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41, oznaka='2017-15' WHERE id=1"));

    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"));
    ASSERT_NE (window, nullptr);
    auto* list = dynamic_cast<PregledBazeRacun*> (window->getAction());
    ASSERT_NE (list, nullptr);
    window->setSize (1100, 800);
    wtest::pump (60);
    ASSERT_EQ (list->getNumRows(), 5);

    // A double click opens the document.
    list->cellClicked (rowIndexOf (*list, 2), 15, wtest::mouseAt (*list, 5, 5, 2));
    auto* document = list->currentChild.get();
    ASSERT_NE (documentOf (document), nullptr);
    EXPECT_EQ (documentOf (document)->getRacun().id, 2);
    EXPECT_EQ (dynamic_cast<VindorWindow*> (document)->getTitle(), TRANS ("Racun"));
    document->closeKW();
    wtest::pump (60);

    // Insert without a chosen row: a new invoice.
    list->deselectAllRows();
    wtest::windowButton (*window, TRANS ("Insert"))->triggerClick();
    wtest::pump (60);
    ASSERT_NE (documentOf (list->currentChild.get()), nullptr);
    EXPECT_EQ (documentOf (list->currentChild.get())->getRacun().tip, 0);
    list->currentChild->closeKW();
    wtest::pump (60);

    // Delete of a document never issued.
    list->getTable().selectRow (rowIndexOf (*list, 3));
    answers.then (1);
    wtest::windowButton (*window, TRANS ("Delete"))->triggerClick();
    wtest::pump (60);
    EXPECT_EQ (fiscal.value ("SELECT count(*) FROM racun WHERE id=3"), "0");
    EXPECT_EQ (rowIndexOf (*list, 3), -1);

    // The waiting invoice sent again.
    answers.asked.clear();
    auto* sign = list->getCommandButtons()[list->getCommandCodes().indexOf (PregledBazeRacun::signRacun)];
    sign->triggerClick();
    wtest::pump (60);
    ASSERT_EQ (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("trying to resend ") + "2017-15.");
    EXPECT_TRUE (answers.asked[1].message.startsWith (TRANS ("Fiscalisation successful:") + " EOR = "));
    EXPECT_EQ (fiscal.value ("SELECT status FROM racun WHERE id=1"), "40");
    EXPECT_EQ (service.exchanges().size(), 2u);
    list->getCommandButtons()[0]->triggerClick();   // "IsciRacun" reloads
    wtest::pump (60);
    EXPECT_EQ (list->rowAt (rowIndexOf (*list, 1))->getIntAttribute ("status"), 40);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/invoice-list-actions.png"));
    wtest::closeWiredBoard (board);
}

// Sending again an invoice whose exchange fails: the box says why, in Slovenian, and where a setting
// is the cause, names it; the invoice keeps waiting.
TEST_F (InvoiceListFromTheBoard, ASendAgainThatFailsSaysWhyInTheUsersLanguage)
{
    {
        Invoice first (vtest::InvoiceFixture::data(), &fiscal.query);
        service.inject (vtest::FiscalStandIn::Fault::noUniqueInvoiceId);
        EXPECT_THROW (first.sendMessage(), std::exception);
    }
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41, oznaka='2017-15' WHERE id=1"));
    auto& settings = fiscal.settings();
    auto board = wtest::openWiredBoard();
    auto* window = wtest::openFromBoard (*board, TRANS ("PregledIzdRacunov"));
    ASSERT_NE (window, nullptr);
    auto* list = dynamic_cast<PregledBazeRacun*> (window->getAction());
    ASSERT_NE (list, nullptr);
    window->setSize (1100, 800);
    wtest::pump (60);
    auto* sign = list->getCommandButtons()[list->getCommandCodes().indexOf (PregledBazeRacun::signRacun)];
    for (const auto& c : vtest::exchangeFailureCases (settings, service))
    {
        SCOPED_TRACE (c.name);
        service.configure (settings, fiscal.work.get());
        settings.removeValue ("furs_timeout_ms");
        c.spoil();
        answers.asked.clear();
        sign->triggerClick();
        wtest::pump (60);
        ASSERT_EQ (answers.asked.size(), 2u);
        EXPECT_EQ (answers.asked[0].message, TRANS ("trying to resend ") + "2017-15.");
        vtest::expectSaysWhy (answers.asked[1].title, answers.asked[1].message, c);
        EXPECT_EQ (fiscal.value ("SELECT status FROM racun WHERE id=1"), "41");
    }
    wtest::closeWiredBoard (board);
}
