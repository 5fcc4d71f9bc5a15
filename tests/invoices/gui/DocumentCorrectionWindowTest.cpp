// Correcting and cancelling from the document window under Xvfb, in Slovenian, on documents issued
// by clicks through the issuing road with a scripted fiscal object: the tool bar's Correct and
// Cancel, their refusals and questions, the counter document of a verified cash invoice, the
// correction ended by OK or by the window's Cancel, and what a failed step leaves.
#include "frame/VindorWindow.h"
#include "invoices/DocumentCorrection.h"
#include "invoices/IssuingFixture.h"
#include "invoices/VatClauses.h"
#include "invoices/gui/DocumentFixture.h"
#include "widgets/PrintDialog.h"

using namespace invtest;

namespace
{
constexpr int kCash = 2, kTransfer = 5, kEInvoice = 6;

class DocumentCorrectionWindow : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        company.davcna = "SI12345678";
        exec ("INSERT INTO skladisce(id,ime) VALUES (1,'Skladisce')");
        exec ("INSERT INTO artikel(id,ime,tip,active) VALUES (12,'Zaboj',2,1)");
        exec ("INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (1,1,12,0,20,1)");
    }

    /** Document `id` of kind `tip`, payment method `nacin`, 5 crates (negative for kind 2) at 10.00. */
    void store (int id, int tip, int nacin, int status = 10)
    {
        storeDocument (id, tip, status, ",kupecracun,kupecdostava,nacinplacila,metoda,datumprejeto",
                       ",40,44," + juce::String (nacin) + ",1,'2023-03-02 10:00:00'");
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (" + juce::String (id)
              + ",2,12,1,'Z','Zaboj'," + (tip == 2 ? "-5" : "5") + ",'kos',10,0," + juce::String (kGeneralRate) + ")");
    }
    /** A stored issued document with a journal entry of `opravilo` (33: a claim), no stock booked. */
    void storeIssued (int id, int tip, int nacin, int opravilo)
    {
        const juce::String entry (100 + id);
        exec ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (" + entry + "," + juce::String (opravilo)
              + ",'2023-03-01 10:00:00','2023-03-01 10:00:00')");
        store (id, tip, nacin, 30);
        exec ("UPDATE racun SET glavna=" + entry + " WHERE id=" + juce::String (id));
    }

    Racun* open (int id)
    {
        window = openAsTheListDoes (id, opener);
        return dynamic_cast<Racun*> (window->getAction());
    }
    void click (const juce::String& caption)
    {
        auto* button = wtest::windowButton (*window, caption);
        ASSERT_NE (button, nullptr) << caption;
        button->triggerClick();
        wtest::pump (200);
    }
    /** The tool bar's button of that action code, clicked as a person would; one the tool bar
        hides for this kind (a received document's Cancel) is pressed through the listener. */
    void tool (Racun& w, int code)
    {
        const int index = w.buttonCodes.indexOf (code);
        ASSERT_GE (index, 0);
        auto* button = w.itemButtons[index];
        if (button->isShowing() && button->isEnabled())
            button->triggerClick();
        else
            w.buttonClicked (button);
        wtest::pump (200);
    }
    /** Issues the opened document by its OK, answering the questions with `script`. */
    void issue (Racun& w, std::initializer_list<int> script = {})
    {
        for (int a : script)
            answers.then (a);
        click (TRANS ("ZakljuciRacun"));
        ASSERT_GE (w.racun.status, 30) << w.errorMessage;
        // The print dialog the issue opened is closed, as a person would after printing.
        if (auto* dialog = getPrintDialog (w))
            if (auto* kw = dynamic_cast<KWindow*> (dialog->getTopLevelComponent()))
                kw->closeKW();
        wtest::pump (100);
    }
    /** Cancels the opened document by its Cancel button, answering yes to the one question, which
        must be whether to cancel it. */
    void cancelByItsButton (Racun& w)
    {
        answers.asked.clear();
        answers.then (1);
        tool (w, 123);
        ASSERT_FALSE (answers.asked.empty());
        EXPECT_EQ (answers.asked[0].message, TRANS ("zelis storno racun?"));
    }
    juce::String stored (const juce::String& sql) { return vtest::valueOf (db.file(), sql); }
    juce::String stock() { return stored ("SELECT CAST(stevilo AS INTEGER) FROM hramba WHERE id=1"); }
    juce::StringArray tables() const { return vtest::dumpTables (db.file(), { "racun", "postavka", "hramba", "prenos", "glavna", "fuinvoice" }); }
    const vindoro::ModalQuestion* lastBox() const { return answers.asked.empty() ? nullptr : &answers.asked.back(); }

    wtest::RecordingOpener opener;
    juce::Component::SafePointer<VindorWindow> window;
    ScriptedFiscal fiscal;
};
} // namespace

// The question says what the tax authority holds: a cash invoice still waiting for its EOR is not
// called verified, one with its EOR is; the payment method alone decides neither.
TEST_F (DocumentCorrectionWindow, TheCancelQuestionSaysWhetherTheInvoiceIsVerified)
{
    struct Case { const char* name; bool failing; const char* question; };
    const Case cases[] = { { "verified", false, "zelis storno FURS racun?" },
                           { "waiting", true, "zelis storno FURS racun caka?" } };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fiscal.failConfirm = c.failing;
        store (++id, 0, kCash);
        auto* w = open (id);
        issue (*w, { 1 });   // paid
        EXPECT_EQ (stored ("SELECT IFNULL(EOR,'')<>'' FROM fuinvoice WHERE racunid=" + juce::String (id)), c.failing ? "0" : "1");
        answers.asked.clear();
        answers.then (0);   // the question only
        tool (*w, 123);
        ASSERT_FALSE (answers.asked.empty());
        EXPECT_EQ (answers.asked[0].title, TRANS ("okno storno racun"));
        EXPECT_EQ (answers.asked[0].message, TRANS (c.question));
        wtest::closeOpenWindows();
        wtest::pump (100);
    }
}

TEST_F (DocumentCorrectionWindow, AVerifiedCashInvoiceIsCancelledByAnIssuedCounterDocument)
{
    store (1, 0, kCash);
    auto* w = open (1);
    issue (*w, { 1 });   // paid
    ASSERT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "60");
    ASSERT_EQ (stock(), "15");
    const auto invoiceRow = vtest::rowsOf (db.file(), "SELECT * FROM racun WHERE id=1");

    // Verified: it cannot be corrected.
    answers.asked.clear();
    tool (*w, 122);
    ASSERT_NE (lastBox(), nullptr);
    EXPECT_EQ (lastBox()->message, TRANS ("FURS correct"));
    EXPECT_FALSE (w->correctMode);

    answers.asked.clear();
    answers.then (1).then (1);   // cancel it; the counter document is paid
    tool (*w, 123);
    ASSERT_GE (answers.asked.size(), 2u);
    EXPECT_EQ (answers.asked[0].title, TRANS ("okno storno racun"));
    EXPECT_EQ (answers.asked[0].message, TRANS ("zelis storno FURS racun?"));
    EXPECT_TRUE (answers.asked[1].message.startsWith (TRANS ("Is paid?"))) << answers.asked[1].message;

    // A new corrective document in the invoices' sequence, its lines negated, the clause last.
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT id,tip,zaporedna,status FROM racun WHERE id<>1"), juce::StringArray ("2|2|2|60"));
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT kolicina,link FROM postavka WHERE racun=2"), juce::StringArray ("-5.0|1"));
    EXPECT_TRUE (stored ("SELECT besedilo FROM racun WHERE id=2").endsWith (vindoro::clauseText (vindoro::kClauseVatCorrected)));
    ASSERT_EQ (fiscal.built.size(), 2u);
    EXPECT_EQ (juce::String (fiscal.built[1].referenceInvoiceId), stored ("SELECT MAX(id) FROM fuinvoice WHERE racunid=1"));
    EXPECT_EQ (stock(), "20");
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT * FROM racun WHERE id=1"), invoiceRow);
    // The refund's print dialog is up; once it is answered the opener hears of the cancellation,
    // with the exit value that reloads its list.
    auto* dialog = getPrintDialog (*w);
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (opener.answers.empty() || opener.answers.back().exitValue != 12);
    auto* dialogWindow = dynamic_cast<VindorWindow*> (dialog->getTopLevelComponent());
    ASSERT_NE (dialogWindow, nullptr);
    wtest::windowButton (*dialogWindow, TRANS ("Cancel"))->triggerClick();
    wtest::pump (200);
    ASSERT_FALSE (opener.answers.empty());
    EXPECT_EQ (opener.answers.back().exitValue, 12);
    EXPECT_EQ (w->racun.id, 2);
    EXPECT_FALSE (w->editable);
}

TEST_F (DocumentCorrectionWindow, ACounterDocumentThatCannotBeIssuedLeavesTheInvoiceAsItWas)
{
    store (1, 0, kCash);
    auto* w = open (1);
    issue (*w, { 1 });
    const auto before = tables();
    fiscal.failBuild = true;
    answers.asked.clear();
    answers.then (1).then (1);
    tool (*w, 123);
    EXPECT_EQ (tables(), before);
    ASSERT_NE (lastBox(), nullptr);
    EXPECT_EQ (lastBox()->message, TRANS ("storniranje glavne knjige problem"));
    // The window shows the invoice again, not a counter document that was never stored.
    EXPECT_EQ (w->racun.id, 1);
    EXPECT_EQ (w->racun.tip, 0);
    EXPECT_FALSE (w->besediloValue.toString().contains (vindoro::clauseText (vindoro::kClauseVatCorrected)));
}

// A verified bulk-wine invoice is cancelled from its window after another workstation changed the
// vessel: wine of another variety racked into the declared vessel, the wine the sale took goes back
// as it was taken; the vessel filled to the brim, the box says what stands in the way and nothing
// is stored.
TEST_F (DocumentCorrectionWindow, ACounterDocumentPutsBackTheWineTheSaleTookOrSaysWhyItCannot)
{
    exec ("INSERT INTO klet(id,ime) VALUES (1,'Klet')");
    exec ("INSERT INTO tipizacija(id,glavna,sorta,letnik,posoda) VALUES (2,1,2,2023,5)");
    exec ("INSERT INTO posoda(id,klet,volumen,oznaka) VALUES (5,1,400,'A')");
    exec ("INSERT INTO vino(id,letnik,sorta) VALUES (7,2023,1),(9,2023,2)");
    exec ("INSERT INTO artikel(id,ime,tip,active,link) VALUES (14,'Vino iz A',4,1,5)");
    struct Case
    {
        const char* name;
        bool declared;
        const char* elsewhere;   // what the other workstation wrote after the sale
        const char* told;        // the reason told, or none when the counter document is issued
        const char* after;       // vessel 5's wines afterwards
    };
    const Case cases[] = {
        { "another variety racked into the declared vessel", true,
          "INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,9,100); UPDATE artikel SET active=0 WHERE id=14", nullptr,
          "7=300.00 9=100.00" },
        { "the vessel filled to the brim", false, "UPDATE zaloga SET volumen=400 WHERE posoda=5 AND vino=7",
          "the vessel has no room for the wine that goes back", "7=400.00" },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (vtest::execOn (db.file(), "DELETE FROM zaloga; UPDATE artikel SET active=1 WHERE id=14; UPDATE posoda SET tipizacija="
                                                   + juce::String (c.declared ? "2" : "NULL") + " WHERE id=5;"
                                                   "INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,300)"));
        storeDocument (++id, 0, 10, ",kupecracun,kupecdostava,nacinplacila,metoda,datumprejeto",
                       ",40,44," + juce::String (kCash) + ",1,'2023-03-02 10:00:00'");
        exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (" + juce::String (id)
              + ",4,14,5,'V','Vino',10,'l',3,0," + juce::String (kGeneralRate) + ")");
        auto* w = open (id);
        issue (*w, { 1 });
        ASSERT_EQ (stored ("SELECT volumen FROM zaloga WHERE posoda=5"), "290.0");
        ASSERT_TRUE (vtest::execOn (db.file(), c.elsewhere));
        const auto before = vtest::dumpTables (db.file(), { "racun", "postavka", "zaloga", "pretok", "glavna", "fuinvoice" });

        answers.asked.clear();
        answers.then (1).then (1);   // cancel it; the counter document is paid
        tool (*w, 123);
        juce::StringArray told;
        for (auto& box : answers.asked)
            told.add (box.message);
        const auto wine = vtest::rowsOf (db.file(), "SELECT group_concat(vino||'='||printf('%.2f',volumen),' ') FROM (SELECT * FROM "
                                                    "zaloga WHERE posoda=5 ORDER BY vino)");
        EXPECT_EQ (wine, juce::StringArray (c.after));
        if (c.told != nullptr)
        {
            EXPECT_TRUE (told.contains (TRANS (c.told))) << told.joinIntoString (" | ");
            EXPECT_EQ (vtest::dumpTables (db.file(), { "racun", "postavka", "zaloga", "pretok", "glavna", "fuinvoice" }), before);
            EXPECT_EQ (w->racun.id, id);
        }
        else
            EXPECT_EQ (stored ("SELECT COUNT(*) FROM racun WHERE tip=2 AND status>=30 AND izvorni=" + juce::String (id)), "1")
                << told.joinIntoString (" | ");
        wtest::closeOpenWindows();
        wtest::pump (100);
        id = juce::jmax (id, stored ("SELECT MAX(id) FROM racun").getIntValue());
    }
}

TEST_F (DocumentCorrectionWindow, TheButtonsRefuseWhatCannotBeCorrectedOrCancelled)
{
    struct Case
    {
        const char* name;
        int tip, nacin, status, opravilo;   // opravilo 0: stored without a journal entry
        bool periodOpen;
        int code;
        const char* box;
    };
    const Case cases[] = {
        { "a new document's Cancel", 0, kTransfer, 10, 0, true, 123, "FURS storno" },
        { "an invoice not issued, Correct", 0, kTransfer, 10, 0, true, 122, "FURS correct" },
        { "a closed period, Correct", 0, kTransfer, 30, 14, false, 122, "CashFinalize correct" },
        { "a closed period, Cancel", 0, kTransfer, 30, 14, false, 123, "CashFinalize correct" },
        { "a claim's Cancel", 0, kTransfer, 30, 33, true, 123, "Storno terjatev obveznost" },
        { "a corrective document paid in cash, Cancel", 2, kCash, 30, 22, true, 123, "FURS storno" },
    };
    int id = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ++id;
        if (c.opravilo > 0)
        {
            storeIssued (id, c.tip, c.nacin, c.opravilo);
            exec ("UPDATE racun SET status=" + juce::String (c.status) + " WHERE id=" + juce::String (id));
        }
        else
            store (id, c.tip, c.nacin, c.status);
        fiscal.periodOpen = c.periodOpen;
        auto* w = open (id);
        const auto before = tables();
        answers.asked.clear();
        tool (*w, c.code);
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].title, TRANS ("Opozorilo"));
        EXPECT_EQ (answers.asked[0].message, TRANS (c.box));
        EXPECT_EQ (tables(), before);
        EXPECT_FALSE (w->correctMode);
        wtest::closeOpenWindows();
    }
}

TEST_F (DocumentCorrectionWindow, AQuotationIsCorrectedWithoutTouchingStock)
{
    storeIssued (1, 1, kTransfer, 15);
    auto* w = open (1);
    ASSERT_FALSE (w->editable);
    const auto moves = [this] { return vtest::dumpTables (db.file(), { "postavka", "hramba", "prenos", "glavna", "fuinvoice" }); };
    const auto before = moves();
    answers.then (1);
    tool (*w, 122);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, TRANS ("okno correct predracun"));
    EXPECT_EQ (answers.asked[0].message, TRANS ("zelis correct predracun?"));
    EXPECT_TRUE (w->correctMode);
    EXPECT_TRUE (w->editable);
    EXPECT_EQ (moves(), before);
    // Begun and stored with the window's token, the status as it was.
    EXPECT_EQ (stored ("SELECT popravek FROM racun WHERE id=1"), juce::String (w->racun.popravek));
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "30");
    ASSERT_TRUE (w->cancelAction());

    // A No leaves it as it was.
    wtest::closeOpenWindows();
    auto* again = open (1);
    answers.then (2);
    tool (*again, 122);
    EXPECT_FALSE (again->correctMode);
    EXPECT_FALSE (again->editable);
}

TEST_F (DocumentCorrectionWindow, ACorrectedTransferInvoiceIsBookedAgainByOkOrByTheWindowsCancel)
{
    store (1, 0, kTransfer);
    auto* w = open (1);
    issue (*w);
    ASSERT_EQ (stock(), "15");
    const auto glavna = stored ("SELECT glavna FROM racun WHERE id=1");
    const auto entries = stored ("SELECT COUNT(*) FROM glavna");
    ASSERT_EQ (vtest::rowsOf (db.file(), "SELECT DISTINCT glavna FROM prenos"), juce::StringArray (glavna));
    ASSERT_TRUE (RacunPlacaj::placajRacun (1).ok);

    // Correct, then OK: the same number and journal entry, the stock out again, still paid.
    answers.asked.clear();
    answers.then (1);
    tool (*w, 122);
    EXPECT_EQ (answers.asked[0].title, TRANS ("okno correct racun"));
    EXPECT_EQ (answers.asked[0].message, TRANS ("zelis correct racun?"));
    ASSERT_TRUE (w->correctMode);
    EXPECT_EQ (stock(), "20");
    ASSERT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/invoice-in-correction.png"));
    issue (*w);
    EXPECT_FALSE (w->correctMode);
    EXPECT_EQ (stock(), "15");
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT glavna,zaporedna,status FROM racun WHERE id=1"), juce::StringArray (glavna + "|1|60"));
    EXPECT_EQ (stored ("SELECT COUNT(*) FROM glavna"), entries);

    // Correct, then the window's Close: the stock is booked again against the same entry.
    answers.then (1);
    tool (*w, 122);
    ASSERT_TRUE (w->correctMode);
    EXPECT_EQ (stock(), "20");
    answers.then (1);   // leave the edit
    click (TRANS ("Close"));
    EXPECT_EQ (stock(), "15");
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT DISTINCT glavna FROM prenos"), juce::StringArray (glavna));
    EXPECT_EQ (window.getComponent(), nullptr);
}

// An issued document is written again only through a correction: its window shows "Zaključi
// račun" and "Shrani postavko" grey, not as buttons that answer with a box, until one begins.
TEST_F (DocumentCorrectionWindow, AnIssuedDocumentsIssueAndSaveButtonsAreGreyUntilACorrectionBegins)
{
    store (1, 0, kTransfer);
    auto* w = open (1);
    const auto enabled = [this] (const char* key)
    {
        auto* button = wtest::windowButton (*window, TRANS (key));
        return button != nullptr && button->isEnabled();
    };
    const char* writing[] = { "ZakljuciRacun", "SavePostavko" };
    const char* others[] = { "Print", "Close" };
    for (auto* key : writing)
        EXPECT_TRUE (enabled (key)) << key << " of a draft";

    issue (*w);
    for (auto* key : writing)
        EXPECT_FALSE (enabled (key)) << key << " of the issued invoice";
    for (auto* key : others)
        EXPECT_TRUE (enabled (key)) << key << " of the issued invoice";
    const auto shot = wtest::snapshot (*window);
    ASSERT_TRUE (wtest::writePng (shot, "/tmp/vindoro-shots/invoice-issued-bar.png"));
    // The picture shows them grey: their face, beside the caption, paler than the print button's.
    const auto faceOf = [&] (const char* key)
    {
        auto* button = wtest::windowButton (*window, TRANS (key));
        const auto at = window->getLocalPoint (button, juce::Point<int> (5, button->getHeight() / 2));
        return shot.getPixelAt (at.x, at.y).getPerceivedBrightness();
    };
    for (auto* key : writing)
        EXPECT_GT (faceOf (key), faceOf ("Print") + 0.1f) << key;

    // A correction writes again: both come back, and leave again with its issue.
    answers.then (1);
    tool (*w, 122);
    ASSERT_TRUE (w->correctMode);
    for (auto* key : writing)
        EXPECT_TRUE (enabled (key)) << key << " during the correction";
    issue (*w);
    for (auto* key : writing)
        EXPECT_FALSE (enabled (key)) << key << " of the invoice issued again";
}

// A wine sale by transfer is opened for a correction; another workstation racks the vessel's wine
// away. The window's Close cannot book the line again: the box names the reason and what can be
// done, the correction stays open, and the invoice is cancelled from the correction instead, the
// wine left where it is.
TEST_F (DocumentCorrectionWindow, AWineLineWhoseWineWentElsewhereTellsHowToLeaveTheCorrection)
{
    exec ("INSERT INTO klet(id,ime) VALUES (1,'Klet')");
    exec ("INSERT INTO posoda(id,klet,volumen,oznaka) VALUES (5,1,400,'A'),(6,1,1000,'B')");
    exec ("INSERT INTO vino(id,letnik,sorta) VALUES (7,2023,1)");
    exec ("INSERT INTO artikel(id,ime,tip,active,link) VALUES (14,'Vino iz A',4,1,5)");
    exec ("INSERT INTO zaloga(posoda,vino,volumen) VALUES (5,7,300)");
    storeDocument (1, 0, 10, ",kupecracun,kupecdostava,nacinplacila,metoda,datumprejeto",
                   ",40,44," + juce::String (kTransfer) + ",1,'2023-03-02 10:00:00'");
    exec ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (1,4,14,5,'V','Vino',10,'l',3,0,"
          + juce::String (kGeneralRate) + ")");
    auto* w = open (1);
    issue (*w);
    ASSERT_EQ (stored ("SELECT volumen FROM zaloga WHERE posoda=5"), "290.0");
    const auto glavna = stored ("SELECT glavna FROM racun WHERE id=1");

    answers.then (1);
    tool (*w, 122);
    ASSERT_TRUE (w->correctMode);
    ASSERT_EQ (stored ("SELECT volumen FROM zaloga WHERE posoda=5"), "300.0");
    // The other workstation racks the whole vessel into vessel 6.
    ASSERT_TRUE (vtest::execOn (db.file(), "UPDATE zaloga SET posoda=6 WHERE posoda=5"));
    const auto before = vtest::dumpTables (db.file(), { "racun", "postavka", "zaloga", "pretok", "glavna" });

    answers.asked.clear();
    answers.then (1).then (1);   // leave the edit; then go back to fix it
    click (TRANS ("Close"));
    juce::StringArray told;
    for (auto& box : answers.asked)
        told.add (box.message);
    EXPECT_TRUE (told.joinIntoString ("\n").contains (TRANS ("the vessel no longer holds the wine the sale took"))) << told.joinIntoString (" | ");
    ASSERT_NE (window.getComponent(), nullptr);
    EXPECT_TRUE (w->correctMode);
    EXPECT_EQ (vtest::dumpTables (db.file(), { "racun", "postavka", "zaloga", "pretok", "glavna" }), before);

    // What the box offers: the invoice is cancelled from the correction.
    const int index = w->buttonCodes.indexOf (123);
    ASSERT_TRUE (w->itemButtons[index]->isShowing());
    ASSERT_NO_FATAL_FAILURE (cancelByItsButton (*w));
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT status,popravek FROM racun WHERE id=1"), juce::StringArray ("26|0"));
    EXPECT_EQ (stored ("SELECT COUNT(*) FROM pretok WHERE glavna=" + glavna), "0");
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT posoda,volumen FROM zaloga ORDER BY posoda"), juce::StringArray ("6|300.0"));
}

TEST_F (DocumentCorrectionWindow, ATransferInvoiceIsCancelledFromItsWindow)
{
    store (1, 0, kTransfer);
    auto* w = open (1);
    issue (*w);
    ASSERT_EQ (stock(), "15");
    const int index = w->buttonCodes.indexOf (123);
    ASSERT_TRUE (w->itemButtons[index]->isShowing());
    ASSERT_NO_FATAL_FAILURE (cancelByItsButton (*w));
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT id,tip,status FROM racun"), juce::StringArray ("1|0|26"));
    EXPECT_EQ (stock(), "20");
    ASSERT_FALSE (opener.answers.empty());
    EXPECT_EQ (opener.answers.back().exitValue, 12);
}

TEST_F (DocumentCorrectionWindow, ACorrectedEInvoiceWhoseBuilderFailsStaysIssuedAndIsNotBookedTwice)
{
    store (1, 0, kEInvoice);
    auto* w = open (1);
    issue (*w);
    answers.then (1);
    tool (*w, 122);
    ASSERT_TRUE (w->correctMode);

    fiscal.failEInvoice = true;
    click (TRANS ("ZakljuciRacun"));
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "30");
    EXPECT_FALSE (w->correctMode);
    EXPECT_FALSE (w->editable);
    EXPECT_EQ (stock(), "15");
    // Out of correction already: closing the window books nothing again.
    if (window.getComponent() != nullptr)
    {
        answers.then (1);
        click (TRANS ("Close"));
    }
    EXPECT_EQ (stock(), "15");
}

TEST_F (DocumentCorrectionWindow, AReceivedInvoiceIsCancelledByTakingItsGoodsOut)
{
    store (1, 10, kTransfer);
    auto* w = open (1);
    issue (*w);
    ASSERT_EQ (stock(), "25");
    ASSERT_NO_FATAL_FAILURE (cancelByItsButton (*w));
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "26");
    EXPECT_EQ (stock(), "20");
    EXPECT_EQ (w->statusValue.toString(), "26");
    ASSERT_FALSE (opener.answers.empty());
    EXPECT_EQ (opener.answers.back().exitValue, 12);
    wtest::pump (100);
    ASSERT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/received-invoice-cancelled.png"));

    // Goods sold meanwhile: neither corrected nor cancelled, nothing changes.
    store (2, 10, kTransfer);
    wtest::closeOpenWindows();
    auto* second = open (2);
    issue (*second);
    exec ("UPDATE hramba SET stevilo=3 WHERE id=1");
    const auto before = tables();
    for (int code : { 122, 123 })
    {
        SCOPED_TRACE (code);
        answers.asked.clear();
        answers.then (1);
        tool (*second, code);
        juce::StringArray said;
        for (auto& q : answers.asked)
            said.add (q.message);
        EXPECT_TRUE (said.contains (TRANS ("ne morem vrniti zalog"))) << said.joinIntoString (" / ");
        EXPECT_EQ (tables(), before);
        EXPECT_FALSE (second->correctMode);
    }
}

TEST_F (DocumentCorrectionWindow, ACorrectionLeftByAStoppedProgramIsTakenOverAndEndedAfterTheRestart)
{
    store (1, 0, kTransfer);
    auto* w = open (1);
    issue (*w);
    ASSERT_EQ (stock(), "15");
    // The correction begins in one window, which is then never ended (as a stopped program leaves
    // it): the stored state stays.
    answers.asked.clear();
    answers.then (1);
    tool (*w, 122);
    ASSERT_TRUE (w->correctMode);
    ASSERT_EQ (stock(), "20");
    const auto left = stored ("SELECT popravek FROM racun WHERE id=1");
    ASSERT_NE (left, "0");

    // Another window cannot cancel it (its stock is back already) ...
    auto* again = open (1);
    ASSERT_FALSE (again->correctMode);
    answers.asked.clear();
    answers.then (1);
    tool (*again, 123);
    EXPECT_EQ (stock(), "20");
    EXPECT_EQ (stored ("SELECT status FROM racun WHERE id=1"), "30");
    ASSERT_FALSE (answers.asked.empty());
    juce::StringArray told;
    for (auto& q : answers.asked)
        told.add (q.message);
    EXPECT_TRUE (told.contains (TRANS (DocumentCorrection::kInCorrection))) << told.joinIntoString (" / ");

    // ... but takes the correction over when asked, and abandoning it books the stock again.
    answers.asked.clear();
    answers.then (1);
    tool (*again, 122);
    ASSERT_FALSE (answers.asked.empty());
    EXPECT_EQ (answers.asked[0].message, TRANS ("zelis nadaljevati popravek?"));
    ASSERT_TRUE (again->correctMode);
    EXPECT_NE (stored ("SELECT popravek FROM racun WHERE id=1"), left);
    EXPECT_EQ (stock(), "20");
    // The first window no longer holds it: its Close books nothing.
    EXPECT_FALSE (w->cancelAction());
    EXPECT_EQ (w->errorMessage, TRANS (DocumentCorrection::kNotInCorrection));
    EXPECT_FALSE (w->correctMode);
    EXPECT_EQ (stock(), "20");
    ASSERT_TRUE (again->cancelAction()) << again->errorMessage;
    EXPECT_EQ (stock(), "15");
    EXPECT_EQ (stored ("SELECT popravek FROM racun WHERE id=1"), "0");
}
