// The transfer note's window: the warehouse rules of an internal transfer and of a transfer
// between owners with their warnings, a receiving warehouse chosen too early, the parties that
// follow the warehouses, issuing through the window (a note that could not move is refused with
// nothing written), a reopened note with both warehouses and its mode, its correction by clicks
// ended by OK or by the window's Close, and the stock window's two transfer buttons.
#include "db/DbTransaction.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/PregledBazePostavkaPrenos.h"
#include "invoices/gui/Prenosnica.h"
#include "warehouse/gui/Artikel.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladisceChoicePropertyComponent.h"
#include "warehouse/gui/SkladisceEditor.h"
#include "warehouse/gui/SkladisceViewer.h"
#include "widgets/PrintDialog.h"

using namespace invtest;

namespace
{
constexpr int kOwn = 45;   // the own company's party
constexpr int kGoods = 2, kCorrect = 122;

class TransferNoteWindow : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        exec ("INSERT INTO stranka(id,ime,drzava,tipdavka,tipstranke,active) VALUES (45,'Vinska klet Kos',185,1,1,1)");
        company = party (kOwn);
        company.tipdavka = true;
        // Two own warehouses, and consignment warehouses of the home buyer and of the EU payer.
        exec ("INSERT INTO skladisce(id,ime,konsig,active) VALUES (1,'Glavno',1,1),(2,'Trgovina',1,1),(3,'Pri Domi',40,1),"
              "(4,'Pri Wien',41,1)");
        exec ("INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) VALUES (21,'Karton',3,1.2,7,26,1,0,1)");
        exec ("INSERT INTO hramba(id,skladisce,artikel,stevilo,pozx,pozy,pozz,active,kosovnica) VALUES (1,1,21,10,0,0,0,1,0),"
              "(2,2,21,3,0,0,0,1,0),(3,3,21,4,0,0,0,1,0)");
    }

    /** A note in a window of its own, as the stock window opens a new one and the lists a stored one. */
    Prenosnica* open (int id, int kind, bool betweenOwners)
    {
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancel);
        opener.addButton (TRANS ("Print"), ButtonCode::print);
        opener.addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok);
        auto* content = new Prenosnica (id, kind, betweenOwners);
        window = VindorWindow::launchNormal (TRANS ("PrenosButton"), content, &opener, &opener);
        opener.currentChild = window.getComponent();
        window->setSize (1100, 700);
        wtest::pump (60);
        return content;
    }

    /** A stored note as the lists open it: kind 14, mode set, the document bar of the lists. */
    Prenosnica* openFromList (int id)
    {
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
        opener.addButton (TRANS ("Print"), ButtonCode::print);
        opener.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
        opener.addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok);
        auto* content = new Prenosnica (id, 14, true);
        window = VindorWindow::launchNormal (TRANS ("Racun"), content, &opener, &opener);
        opener.currentChild = window.getComponent();
        window->setSize (1100, 700);
        wtest::pump (60);
        return content;
    }

    /** The note's Correct on its tool bar, clicked. */
    static void correct (Prenosnica& w)
    {
        auto* button = w.itemButtons[w.buttonCodes.indexOf (kCorrect)];
        ASSERT_TRUE (button->isShowing());
        button->triggerClick();
        wtest::pump (120);
    }

    /** A button of the window's bar, clicked. */
    void click (const juce::String& caption)
    {
        ASSERT_NE (window.getComponent(), nullptr);
        auto* button = wtest::windowButton (*window, caption);
        ASSERT_NE (button, nullptr) << caption;
        button->triggerClick();
        wtest::pump (150);
    }

    /** Every storage entry's count, "entry=count" in id order. */
    juce::String stock()
    {
        return vtest::rowsOf (db.file(), "SELECT id||'='||CAST(stevilo AS INTEGER) FROM hramba ORDER BY id").joinIntoString (" ");
    }
    /** The movements: "entry:direction x count @ journal entry". */
    juce::StringArray moves()
    {
        return vtest::rowsOf (db.file(), "SELECT hramba||':'||smer||'x'||CAST(kolicina AS INTEGER)||'@'||glavna FROM prenos"
                                         " ORDER BY hramba,smer");
    }

    VindorWindow* plan (Prenosnica& w) { return dynamic_cast<VindorWindow*> (w.buttonWindows[w.buttonCodes.indexOf (kGoods)].get()); }

    /** Opens the plan from the tool bar on `warehouse` (unless it is open) and clicks its first tile. */
    void pick (Prenosnica& w, int warehouse)
    {
        if (auto* open = plan (w))
            open->closeKW();
        wtest::pump (30);
        db.settings().user().setValue (SkladisceGUI::kIdKey, warehouse);
        w.itemButtons[w.buttonCodes.indexOf (kGoods)]->triggerClick();
        wtest::pump (80);
        auto* shown = plan (w);
        ASSERT_NE (shown, nullptr);
        auto* viewer = dynamic_cast<SkladisceViewer*> (shown->getAction());
        ASSERT_NE (viewer, nullptr);
        ASSERT_NE (viewer->getCanvas(), nullptr);
        ASSERT_FALSE (viewer->getCanvas()->getArtikli().isEmpty());
        auto* tile = viewer->getCanvas()->getArtikli()[0];
        tile->mouseDown (wtest::mouseAt (*tile, 20, 20));
        tile->mouseUp (wtest::mouseAt (*tile, 20, 20));
        wtest::pump (120);
    }

    /** The receiving warehouse picked in the chooser (0: "Not selected"). */
    static void choose (Prenosnica& w, int warehouse)
    {
        w.skladisceChooser->setIndex (warehouse);   // the choices are "Not selected" and the warehouses in id order
        wtest::pump (80);
    }

    /** The last warning's text, and forgets the warnings. */
    juce::String lastWarning()
    {
        juce::String text;
        if (! answers.asked.empty())
        {
            EXPECT_EQ (answers.asked.back().title, TRANS ("Prenosnica"));
            text = answers.asked.back().message;
        }
        answers.asked.clear();
        return text;
    }

    juce::String value (const juce::String& sql) { return vtest::valueOf (db.file(), sql); }

    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    juce::Component::SafePointer<VindorWindow> window;
};
} // namespace

TEST_F (TransferNoteWindow, ANewNoteShowsHintsAndKeepsItsPartiesOutOfReach)
{
    auto* w = open (0, 6, false);
    EXPECT_EQ (w->racun.tip, 6);
    EXPECT_EQ (w->kupecValue.toString(), TRANS ("prenosnica_izberi_artikel"));
    EXPECT_EQ (w->prejemnikValue.toString(), TRANS ("prenosnica_izberi_skladisce"));
    EXPECT_FALSE (w->kupecComp->isEnabled());
    EXPECT_FALSE (w->prejemnikComp->isEnabled());
    EXPECT_TRUE (w->skladisceChooser->isEnabled());
    EXPECT_EQ (w->nacindostaveComp, nullptr);
    EXPECT_EQ (w->racun.nacinplacila, 5);
    juce::StringArray shown;
    for (auto* b : w->itemButtons)
        if (b->isVisible())
            shown.add (b->getButtonText());
    EXPECT_EQ (shown, juce::StringArray (TRANS ("DodajArtikel"), TRANS ("DodajDrugo"), TRANS ("DodajProsto"),
                                         TRANS ("DeletePostavko"), TRANS ("DeletePostavkoVse")));
    EXPECT_EQ (w->buttonCodes.getLast(), 124);
    // the note's lines show no price, VAT or value
    auto& header = w->postavke->getTable().getHeader();
    for (int id : { 12, 13, 14, 15 })
        EXPECT_FALSE (header.isColumnVisible (id)) << id;
}

TEST_F (TransferNoteWindow, AnInternalTransferKeepsToOneSendingWarehouseAndAnotherReceivingOne)
{
    vtest::LogCapture log;
    auto* w = open (0, 6, false);
    pick (*w, 1);
    ASSERT_EQ (w->postavke->countItems(), 1);
    EXPECT_EQ (w->postavke->rowAt (0)->getIntAttribute ("link"), 1);
    EXPECT_EQ (w->skladisceIzdajatelja.id, 1);
    EXPECT_EQ (w->kupec.id, kOwn);
    EXPECT_EQ (w->racun.kupecracun, kOwn);
    EXPECT_TRUE (w->kupecValue.toString().contains ("Vinska klet Kos"));
    EXPECT_EQ (w->openChildIndex(), -1);

    // An article of another warehouse: refused, the plan stays open for another pick.
    pick (*w, 2);
    EXPECT_EQ (lastWarning(), TRANS ("prenosnica_skladisce_problem"));
    EXPECT_TRUE (log.contains ("Zavrnemo skladisca:2 ker je razlicno od id izdajatelja:1 nista enaka"));
    EXPECT_EQ (w->postavke->countItems(), 1);
    EXPECT_NE (plan (*w), nullptr);
    plan (*w)->closeKW();
    wtest::pump (30);

    // The sending warehouse cannot receive: the chooser goes back.
    choose (*w, 1);
    EXPECT_EQ (lastWarning(), TRANS ("prenosnica_skladisce_problem3"));
    EXPECT_EQ ((int) w->skladisceValue.getValue(), 0);
    EXPECT_EQ (w->skladiscePrejemnika.id, 0);

    // A customer's consignment warehouse makes the customer the recipient.
    choose (*w, 3);
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_EQ (w->skladiscePrejemnika.id, 3);
    EXPECT_EQ (w->skladiscePrejemnika.ime, "Pri Domi");
    EXPECT_EQ (w->getItems()->skladiscePrejemnika, 3);
    EXPECT_EQ (w->prejemnik.id, 40);
    EXPECT_EQ (w->racun.kupecdostava, 40);
    EXPECT_TRUE (w->prejemnikValue.toString().contains ("Doma d.o.o."));

    // "Not selected" takes the recipient away again.
    choose (*w, 0);
    EXPECT_EQ (w->skladiscePrejemnika.id, 0);
    EXPECT_EQ (w->getItems()->skladiscePrejemnika, 0);
    EXPECT_EQ (w->prejemnikValue.toString(), TRANS ("prenosnica_izberi_skladisce"));
}

TEST_F (TransferNoteWindow, BetweenOwnersTheGoodsLeaveOneOwnersWarehousesForAnothers)
{
    vtest::LogCapture log;
    auto* w = open (0, 6, true);
    pick (*w, 1);
    ASSERT_EQ (w->postavke->countItems(), 1);
    EXPECT_EQ (w->kupec.id, kOwn);

    // An own warehouse cannot receive the own company's goods.
    choose (*w, 2);
    EXPECT_EQ (lastWarning(), TRANS ("prenosnica_skladisce_problem2"));
    EXPECT_EQ ((int) w->skladisceValue.getValue(), 0);
    EXPECT_TRUE (log.contains ("B returning because are wrong 2 Setting it to 0"));

    choose (*w, 3);
    EXPECT_EQ (w->prejemnik.id, 40);
    EXPECT_EQ (w->skladiscePrejemnika.id, 3);

    // Goods from the recipient's own warehouse are refused; another own warehouse is the same owner.
    pick (*w, 3);
    EXPECT_EQ (lastWarning(), TRANS ("prenosnica_skladisce_problem"));
    EXPECT_TRUE (log.contains ("Zavrnemo konsig skladisca:40 id prejemnika:40 sta enaka, stranka:40"));
    pick (*w, 2);
    EXPECT_TRUE (answers.asked.empty());
    EXPECT_EQ (w->postavke->countItems(), 2);

    // A note that starts in a customer's consignment warehouse is issued by that customer.
    wtest::closeOpenWindows();
    w = open (0, 6, true);
    pick (*w, 3);
    EXPECT_EQ (w->kupec.id, 40);
    EXPECT_EQ (w->racun.kupecracun, 40);
    pick (*w, 1);
    EXPECT_EQ (lastWarning(), TRANS ("prenosnica_skladisce_problem"));
    EXPECT_TRUE (log.contains ("Zavrnemo konsig skladisca:1 id izdajatelja:40 nista enaka"));
}

TEST_F (TransferNoteWindow, AReceivingWarehouseChosenBeforeTheFirstArticleIsForgottenByIt)
{
    auto* w = open (0, 6, false);
    choose (*w, 2);
    EXPECT_EQ (w->skladiscePrejemnika.id, 2);
    EXPECT_EQ (w->prejemnik.id, kOwn);
    pick (*w, 1);
    EXPECT_EQ (w->skladiscePrejemnika.id, 0);
    EXPECT_EQ ((int) w->skladisceValue.getValue(), 0);
    EXPECT_EQ (w->getItems()->skladiscePrejemnika, 0);
    EXPECT_EQ (w->prejemnik.id, 0);
    EXPECT_EQ (w->racun.kupecdostava, 0);
    EXPECT_EQ (w->prejemnikValue.toString(), TRANS ("prenosnica_izberi_skladisce"));
    EXPECT_EQ (w->kupec.id, kOwn);
}

TEST_F (TransferNoteWindow, IssuedNoteMovesTheGoodsAndReopensWithBothWarehousesAndItsMode)
{
    auto* w = open (0, 6, true);
    pick (*w, 3);   // from the home buyer's consignment warehouse
    w->postavke->rowAt (0)->setAttribute ("Kolicina", 3);
    choose (*w, 1);  // back to the own main warehouse
    ASSERT_TRUE (w->okAction()) << w->errorMessage;
    wtest::pump (60);
    const int id = w->racun.id;
    ASSERT_GT (id, 0);
    EXPECT_EQ (value ("SELECT status||' '||kupecracun||' '||kupecdostava FROM racun WHERE id=" + juce::String (id)), "30 40 45");
    EXPECT_EQ (value ("SELECT g.opravilo FROM racun AS r JOIN glavna AS g ON g.id=r.glavna WHERE r.id=" + juce::String (id)), "17");
    EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=3"), "1.0");
    EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1"), "13.0");
    EXPECT_FALSE (w->skladisceChooser->isEnabled());
    wtest::closeOpenWindows();

    // Reopened from a list as a transfer between owners or not: the movements decide.
    for (bool listedMode : { true, false })
    {
        SCOPED_TRACE (listedMode);
        auto* again = open (id, 14, listedMode);
        EXPECT_EQ (again->skladiscePrejemnika.id, 1);
        EXPECT_EQ (again->skladiscePrejemnika.ime, "Glavno");
        EXPECT_EQ (again->skladisceIzdajatelja.id, 3);
        EXPECT_EQ (again->skladisceIzdajatelja.ime, "Pri Domi");
        EXPECT_EQ ((int) again->skladisceValue.getValue(), 1);
        EXPECT_EQ (again->getItems()->skladiscePrejemnika, 1);
        EXPECT_TRUE (again->konsigMode);
        EXPECT_EQ (again->kupec.id, 40);
        EXPECT_EQ (again->prejemnik.id, kOwn);
        EXPECT_FALSE (again->skladisceChooser->isEnabled());
        EXPECT_FALSE (again->kupecComp->isEnabled());
        wtest::closeOpenWindows();
    }

    // An internal transfer between two own warehouses reopens as one.
    w = open (0, 6, false);
    pick (*w, 1);
    choose (*w, 2);
    ASSERT_TRUE (w->okAction()) << w->errorMessage;
    const int internal = w->racun.id;
    wtest::closeOpenWindows();
    auto* reopened = open (internal, 14, true);
    EXPECT_FALSE (reopened->konsigMode);
    EXPECT_EQ (reopened->skladiscePrejemnika.id, 2);
    EXPECT_EQ (reopened->skladisceIzdajatelja.id, 1);
}

TEST_F (TransferNoteWindow, ACorrectionByClicksTakesBothSidesBackAndOkOrTheWindowsCloseBooksThemAgain)
{
    auto* w = open (0, 6, false);
    pick (*w, 1);
    w->postavke->rowAt (0)->setAttribute ("Kolicina", 4);
    choose (*w, 2);
    ASSERT_TRUE (w->okAction()) << w->errorMessage;
    const juce::String id (w->racun.id);
    wtest::closeOpenWindows();
    const auto numbered = value ("SELECT glavna||' '||zaporedna||' '||oznaka||' '||status FROM racun WHERE id=" + id);
    const auto entries = value ("SELECT count(*) FROM glavna");
    const auto issuedStock = stock();
    const auto issuedMoves = moves();
    ASSERT_EQ (issuedStock, "1=6 2=7 3=4");
    ASSERT_EQ (issuedMoves.size(), 2);

    // Reopened from a list: Correct takes both sides back and opens the note for editing, its
    // receiving warehouse with it; the parties still follow the warehouses.
    auto* note = openFromList (id.getIntValue());
    answers.asked.clear();
    answers.then (1);
    correct (*note);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].title, TRANS ("okno correct racun"));
    EXPECT_EQ (answers.asked[0].message, TRANS ("zelis correct racun?"));
    ASSERT_TRUE (note->correctMode);
    EXPECT_TRUE (note->editable);
    EXPECT_TRUE (note->skladisceChooser->isEnabled());
    EXPECT_FALSE (note->kupecComp->isEnabled());
    EXPECT_FALSE (note->prejemnikComp->isEnabled());
    EXPECT_EQ (stock(), "1=10 2=3 3=4");
    EXPECT_TRUE (moves().isEmpty());
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/transfer-note-in-correction.png"));

    // OK books it again under its number and journal entry.
    click (TRANS ("ZakljuciRacun"));
    EXPECT_FALSE (note->correctMode);
    EXPECT_FALSE (note->editable);
    EXPECT_EQ (stock(), issuedStock);
    EXPECT_EQ (moves(), issuedMoves);
    EXPECT_EQ (value ("SELECT glavna||' '||zaporedna||' '||oznaka||' '||status FROM racun WHERE id=" + id), numbered);
    EXPECT_EQ (value ("SELECT count(*) FROM glavna"), entries);
    if (auto* dialog = getPrintDialog (*note))
        if (auto* kw = dynamic_cast<KWindow*> (dialog->getTopLevelComponent()))
            kw->closeKW();
    wtest::pump (60);

    // Corrected again and pointed at another warehouse, then left by the window's Close: the
    // goods go back where the issued note had put them, once.
    answers.then (1);
    correct (*note);
    ASSERT_TRUE (note->correctMode);
    choose (*note, 3);
    EXPECT_EQ (note->skladiscePrejemnika.id, 3);
    answers.then (1);   // leave the edit
    click (TRANS ("Close"));
    EXPECT_EQ (window.getComponent(), nullptr);
    EXPECT_EQ (stock(), issuedStock);
    EXPECT_EQ (moves(), issuedMoves);
    EXPECT_EQ (value ("SELECT glavna||' '||zaporedna||' '||oznaka||' '||status FROM racun WHERE id=" + id), numbered);
}

TEST_F (TransferNoteWindow, ANoteThatCouldNotMoveIsNotIssuedAndNothingIsWritten)
{
    const juce::StringArray tables { "racun", "postavka", "hramba", "prenos", "glavna" };
    // Never given a receiving warehouse.
    {
        auto* w = open (0, 6, false);
        pick (*w, 1);
        const auto before = vtest::dumpTables (db.file(), tables);
        EXPECT_FALSE (w->okAction());
        EXPECT_EQ (w->errorMessage, TRANS ("prenosnica_izberi_skladisce"));
        EXPECT_EQ (vtest::dumpTables (db.file(), tables), before);
        EXPECT_EQ (w->postavke->countItems(), 1);
        wtest::closeOpenWindows();
    }
    // Saved with one, reopened before its issue: the parties are back, the warehouses are not.
    {
        auto* w = open (0, 6, false);
        pick (*w, 1);
        choose (*w, 2);
        ASSERT_TRUE (w->saveAction()) << w->errorMessage;
        const int id = w->racun.id;
        wtest::closeOpenWindows();
        auto* again = open (id, 14, true);
        EXPECT_EQ (again->racun.kupecdostava, kOwn);
        EXPECT_EQ (again->skladiscePrejemnika.id, 0);
        const auto before = vtest::dumpTables (db.file(), tables);
        EXPECT_FALSE (again->okAction());
        EXPECT_EQ (again->errorMessage, TRANS ("prenosnica_izberi_skladisce"));
        EXPECT_EQ (vtest::dumpTables (db.file(), tables), before);
        wtest::closeOpenWindows();
    }
    // A bulk-wine line.
    {
        auto* w = open (0, 6, false);
        pick (*w, 1);
        choose (*w, 2);
        ASSERT_TRUE (w->postavke->insertAction (4, "V", "Odprto vino"));
        const auto before = vtest::dumpTables (db.file(), tables);
        EXPECT_FALSE (w->okAction());
        EXPECT_EQ (w->errorMessage, TRANS ("prenosnica_ni_za_vino"));
        EXPECT_EQ (vtest::dumpTables (db.file(), tables), before);
    }
}

TEST_F (TransferNoteWindow, ClosingRemembersTheNotesOwnDeliveryMethodAndNumber)
{
    auto* w = open (0, 6, false);
    w->zaporednaValue = 77;
    wtest::pump (30);
    w->prepareToClose();
    auto& user = db.settings().user();
    EXPECT_EQ (user.getIntValue ("Prenosnica:zaporedna"), 77);
    EXPECT_EQ (user.getIntValue ("Prenosnica:nacindostave"), 5);
    EXPECT_FALSE (user.containsKey ("Racun:zaporedna"));
}

TEST_F (TransferNoteWindow, TheStockWindowsButtonsOpenANoteOnlyAtAKnownPremiseAndRegister)
{
    struct Case
    {
        const char* name;
        int code;
        bool premise;
        bool opens;
        bool betweenOwners;
    };
    const Case cases[] = {
        { "internal transfer", ButtonCode::transferNote, true, true, false },
        { "between owners", ButtonCode::transferNote2, true, true, true },
        { "no premise or register", ButtonCode::transferNote, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& user = db.settings().user();
        if (c.premise)
            user.setValue ("blagajnaid", 1);
        else
            user.removeValue ("blagajnaid");
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancel);
        auto* stock = new SkladisceEditor();
        auto* stockWindow = VindorWindow::launchNormal (TRANS ("Zaloge"), stock, &opener, &opener);
        wtest::pump (60);
        vtest::LogCapture log;
        stock->buttonAction (c.code);
        wtest::pump (60);
        auto* note = dynamic_cast<VindorWindow*> (stock->getTransferNote());
        EXPECT_EQ (note != nullptr, c.opens);
        EXPECT_EQ (log.contains (SkladisceEditor::kNoPremise), ! c.opens);
        if (note != nullptr)
        {
            EXPECT_EQ (note->getTitle(), TRANS ("PrenosButton"));
            auto* content = dynamic_cast<Prenosnica*> (note->getAction());
            ASSERT_NE (content, nullptr);
            EXPECT_EQ (content->konsigMode, c.betweenOwners);
            EXPECT_EQ (content->racun.tip, 6);
            EXPECT_TRUE (note->hasButton (ButtonCode::cancelAsk));   // Zapri asks before unsaved lines go
            EXPECT_TRUE (note->hasButton (ButtonCode::print));
            EXPECT_TRUE (note->hasButton (ButtonCode::ok));
            // A second press raises the open note instead of opening another.
            stock->buttonAction (c.code);
            wtest::pump (30);
            EXPECT_EQ (stock->getTransferNote(), note);
        }
        stockWindow->closeKW();
        wtest::closeOpenWindows();
    }
}
