// An invoice written as a person writes it, under Xvfb, in Slovenian: an article picked on the
// warehouse plan, bulk wine through the bulk-wine editor, a service by its button, a buyer in
// another EU state picked from the party browser (the lines move to the EU rate and clause 1
// appears), a clause picked through "..." and Save; then the stored invoice opened read-only.
// Each stage is rendered to a PNG under /tmp/vindoro-shots for a look by eye.
#include "cellar/PosodaOps.h"
#include "frame/VindorWindow.h"
#include "invoices/VatClauses.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/IzjavaValButton.h"
#include "invoices/gui/PregledBazeKlavzule.h"
#include "partners/gui/PregledBazeStranka.h"
#include "partners/gui/StrankaValButton.h"
#include "warehouse/gui/Artikel.h"
#include "warehouse/gui/OdprtoEditArtikel.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladisceGUI.h"
#include "warehouse/gui/SkladisceViewer.h"

using namespace invtest;

namespace
{
class DocumentWalkThrough : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        exec ("INSERT INTO skladisce(id,ime,konsig,active) VALUES (1,'Glavno',1,1)");
        exec ("INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) VALUES (21,'Karton',3,1.2,7,26,1,0,1)");
        exec ("INSERT INTO hramba(id,skladisce,artikel,stevilo,pozx,pozy,pozz,active,kosovnica) VALUES (1,1,21,40,0,0,0,1,0)");
        exec ("INSERT INTO sorta(id,sorta,okrajsano,barva,active,tip) VALUES (4,'Modra frankinja','MF',-3407872,1,0)");
        exec ("INSERT INTO klet(id,ime) VALUES (1,'Klet')");
        exec ("INSERT INTO tipizacija(id,glavna,sorta,letnik,posoda,kvaliteta) VALUES (21,1,4,2022,5,2)");
        exec ("INSERT INTO posoda(id,klet,volumen,oznaka,tipizacija,cena,ddv) VALUES (5,1,1000,'A',21,2.5,3)");
        exec ("INSERT INTO vino(id,letnik,sorta) VALUES (8,2022,4)");
        exec ("INSERT INTO zaloga(vino,posoda,volumen) VALUES (8,5,600)");
        db.settings().user().setValue (SkladisceGUI::kIdKey, 1);
    }

    static void click (juce::Button& b, int ms = 120)
    {
        b.triggerClick();
        wtest::pump (ms);
    }
    static void press (KWindow* w, const char* key)
    {
        auto* window = dynamic_cast<VindorWindow*> (w);
        ASSERT_NE (window, nullptr) << key;
        auto* button = wtest::windowButton (*window, TRANS (key));
        ASSERT_NE (button, nullptr) << key;
        click (*button);
    }
    static void clickRow (PregledBaze& b, const std::function<bool (const juce::XmlElement&)>& which)
    {
        int index = -1;
        for (int i = 0; auto* row = b.rowAt (i); ++i)
            if (which (*row))
                index = i;
        ASSERT_GE (index, 0);
        auto& table = b.getTable();
        table.scrollToEnsureRowIsOnscreen (index);
        wtest::pump();
        auto* rowComponent = table.getComponentForRowNumber (index);
        ASSERT_NE (rowComponent, nullptr);
        const auto e = wtest::mouseAt (*rowComponent, 20, rowComponent->getHeight() / 2);
        rowComponent->mouseDown (e);
        rowComponent->mouseUp (e);
        wtest::pump (120);
    }
    static void shoot (juce::Component& c, const char* name)
    {
        EXPECT_TRUE (wtest::writePng (wtest::snapshot (c), juce::String ("/tmp/vindoro-shots/") + name + ".png")) << name;
    }
    Racun* open (int id, int kind)
    {
        opener.clearButtons();
        opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
        opener.addButton (TRANS ("Print"), ButtonCode::print);
        opener.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
        auto* content = new Racun (id, kind);
        window = VindorWindow::launchNormal (TRANS ("Invoice"), content, &opener, &opener);
        opener.currentChild = window;
        window->setSize (1200, 760);
        wtest::pump (150);
        return content;
    }
    juce::TextButton& toolButton (Racun& w, int code) { return *dynamic_cast<juce::TextButton*> (w.itemButtons[w.buttonCodes.indexOf (code)]); }

    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    VindorWindow* window = nullptr;
};
} // namespace

TEST_F (DocumentWalkThrough, AnInvoiceForAnEuBuyerWrittenByClicksThenShownReadOnly)
{
    const auto clausesBefore = vtest::valueOf (db.file(), "SELECT COUNT(*) FROM ddv_klavzule");
    auto* w = open (0, 0);
    auto& list = *w->postavke;

    // An article from the warehouse plan: one click on its tile.
    click (toolButton (*w, 2));
    auto* plan = dynamic_cast<SkladisceViewer*> (w->buttonWindows[w->buttonCodes.indexOf (2)]->getAction());
    ASSERT_NE (plan, nullptr);
    ASSERT_NE (plan->getCanvas(), nullptr);
    ASSERT_FALSE (plan->getCanvas()->getArtikli().isEmpty());
    auto* tile = plan->getCanvas()->getArtikli()[0];
    tile->mouseDown (wtest::mouseAt (*tile, 20, 20));
    tile->mouseUp (wtest::mouseAt (*tile, 20, 20));
    wtest::pump (150);
    EXPECT_EQ (w->openChildIndex(), -1);
    ASSERT_EQ (list.getNumRows(), 1);
    EXPECT_EQ (list.rowAt (0)->getIntAttribute ("artikel"), 21);
    EXPECT_EQ (list.rowAt (0)->getIntAttribute ("link"), 1);

    // Bulk wine from vessel A: the editor takes the vessel its picker gives and ten litres.
    click (toolButton (*w, 4));
    auto* wineWindow = w->buttonWindows[w->buttonCodes.indexOf (4)].get();
    auto* editor = dynamic_cast<OdprtoEditArtikel*> (wineWindow != nullptr ? wineWindow->getAction() : nullptr);
    ASSERT_NE (editor, nullptr);
    posoda vessel;
    vessel.id = 5;
    SQLtoXml vessels;
    ASSERT_TRUE (PosodaOps::reloadPosoda (vessel, &vessels));
    editor->setPosodaIDN (vessel, 1);
    editor->setLitres (*vindoro::Litres::fromStoredDouble (10));
    wtest::pump();
    press (wineWindow, "ZakljuciOdprto");
    EXPECT_EQ (w->openChildIndex(), -1);
    ASSERT_EQ (list.getNumRows(), 2);
    EXPECT_EQ (list.rowAt (1)->getIntAttribute ("atip"), 4);
    EXPECT_EQ (list.rowAt (1)->getIntAttribute ("link"), 5);

    // A service by its button.
    click (toolButton (*w, 5));
    ASSERT_EQ (list.getNumRows(), 3);
    EXPECT_EQ (list.rowAt (2)->getStringAttribute ("Naziv"), TRANS ("opis_DodajStoritev"));
    shoot (*window, "document-walk-edit-mode");
    shoot (w->toolbar, "document-walk-tool-bar");

    // The buyer: an Austrian VAT payer, picked in the party browser.
    auto* buyerRow = dynamic_cast<StrankaValButton*> (w->kupecComp);
    ASSERT_NE (buyerRow, nullptr);
    click (*wtest::findChild<juce::TextButton> (*buyerRow), 200);
    auto* parties = dynamic_cast<PregledBazeStranka*> (buyerRow->currentChild != nullptr ? buyerRow->currentChild->getAction() : nullptr);
    ASSERT_NE (parties, nullptr);
    clickRow (*parties, [] (const juce::XmlElement& r) { return r.getIntAttribute ("id") == kEuPayer; });
    EXPECT_EQ (w->racun.kupecracun, kEuPayer);
    for (int i = 0; i < list.getNumRows(); ++i)
        EXPECT_EQ (list.rowAt (i)->getIntAttribute ("ddvid"), kEuRate) << i;
    const auto eu = vindoro::clauseText (vindoro::kClauseEuSupply);
    EXPECT_EQ (notes (*w), eu);

    // A clause through "...": the browser, its edit window, and clause 4 picked.
    auto* notesRow = w->getIzjava();
    ASSERT_NE (notesRow, nullptr);
    click (notesRow->getButton());
    auto* clauseWindow = notesRow->currentChild.get();
    ASSERT_NE (clauseWindow, nullptr);
    dynamic_cast<juce::Component*> (clauseWindow)->setSize (700, 300);
    wtest::pump();
    shoot (*dynamic_cast<juce::Component*> (clauseWindow), "document-walk-clause-browser");
    press (clauseWindow, "Editing");
    auto* editing = notesRow->currentChild.get();
    ASSERT_NE (editing, nullptr);
    auto* clauses = dynamic_cast<PregledBazeKlavzule*> (editing->getAction());
    ASSERT_NE (clauses, nullptr);
    press (editing, "Insert");
    ASSERT_NE (clauses->getEditWindow(), nullptr);
    clauses->getEditWindow()->getEditor().setText (juce::String::fromUTF8 ("Blago ostane last prodajalca do plačila."), true);
    wtest::pump();
    shoot (*dynamic_cast<juce::Component*> (clauses->currentChild.get()), "document-walk-clause-edit-window");
    press (clauses->currentChild.get(), "OK");
    press (editing, "Save");
    auto* choosing = notesRow->currentChild.get();
    ASSERT_NE (choosing, nullptr);
    auto* chooser = dynamic_cast<PregledBazeKlavzule*> (choosing->getAction());
    ASSERT_NE (chooser, nullptr);
    clickRow (*chooser, [] (const juce::XmlElement& r) { return r.getIntAttribute ("id") == vindoro::kClauseVatCorrected; });
    EXPECT_EQ (notes (*w), eu + "\n" + vindoro::clauseText (vindoro::kClauseVatCorrected));

    // Save with the window's own button.
    press (window, "SavePostavko");
    const int id = w->racun.id;
    ASSERT_GT (id, 0) << w->errorMessage;
    EXPECT_EQ (vtest::valueOf (db.file(), "SELECT kupecracun FROM racun WHERE id=" + juce::String (id)), juce::String (kEuPayer));
    EXPECT_EQ (vtest::rowsOf (db.file(), "SELECT DISTINCT ddv FROM postavka WHERE racun=" + juce::String (id)),
               juce::StringArray ({ juce::String (kEuRate) }));
    EXPECT_EQ (vtest::valueOf (db.file(), "SELECT besedilo FROM racun WHERE id=" + juce::String (id)), notes (*w));
    // the clause written in the browser, and no other
    EXPECT_EQ (vtest::valueOf (db.file(), "SELECT COUNT(*) FROM ddv_klavzule"), juce::String (clausesBefore.getIntValue() + 1));
    wtest::closeOpenWindows();

    // Issued, it opens read-only: no item buttons, CorrectInvoice and CancelInvoice instead.
    exec ("UPDATE racun SET status=40 WHERE id=" + juce::String (id));
    auto* shown = open (id, 14);
    EXPECT_FALSE (shown->editable);
    EXPECT_FALSE (toolButton (*shown, 2).isVisible());
    EXPECT_TRUE (toolButton (*shown, 122).isVisible());
    EXPECT_TRUE (toolButton (*shown, 123).isVisible());
    EXPECT_EQ (toolButton (*shown, 122).getY(), 2);   // the first shown button at the top
    EXPECT_EQ (shown->postavke->getNumRows(), 3);
    shoot (*window, "document-walk-read-only");
}

// The person clicks an article's tile in the warehouse plan and types its quantity at once: the
// keys reach the quantity cell the window shows as being edited, never the document-kind chooser
// at the top of the window (whose Return would change the kind).
TEST_F (DocumentWalkThrough, DigitsTypedRightAfterALineFromThePlanGoToItsQuantity)
{
    auto* w = open (0, 0);
    auto& list = *w->postavke;
    ASSERT_TRUE (wtest::clickOn (toolButton (*w, 2)));
    auto* planWindow = w->buttonWindows[w->buttonCodes.indexOf (2)].get();
    ASSERT_NE (planWindow, nullptr);
    auto* plan = dynamic_cast<SkladisceViewer*> (planWindow->getAction());
    ASSERT_NE (plan, nullptr);
    ASSERT_NE (plan->getCanvas(), nullptr);
    ASSERT_FALSE (plan->getCanvas()->getArtikli().isEmpty());
    ASSERT_TRUE (wtest::clickAt (*plan->getCanvas()->getArtikli()[0], { 20, 20 }));
    ASSERT_TRUE (wtest::waitFor ([&] { return w->openChildIndex() == -1 && list.getNumRows() == 1; }));
    // The plan's window is gone and the document's window is in front again; a window manager
    // hands the keyboard back to it after that, so it loses and regains it once more.
    ASSERT_TRUE (wtest::waitFor ([&] { return wtest::openWindowCount() == 1; }));
    wtest::pump (100);
    ASSERT_TRUE (wtest::passFocusAround (*window));

    auto* quantity = list.getTable().getCellComponent (list.getColumnIdForAttributeName ("Kolicina"), 0);
    ASSERT_NE (quantity, nullptr);
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE (focused != nullptr && quantity->isParentOf (focused))
        << "focus is on " << (focused != nullptr ? focused->getName() + " (" + typeid (*focused).name() + ")" : juce::String ("nothing"));

    ASSERT_TRUE (wtest::typeKeys (*window, "3"));
    ASSERT_TRUE (wtest::pressKey (*window, juce::KeyPress (juce::KeyPress::returnKey)));
    wtest::pump (100);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "a drop-down opened";
    EXPECT_EQ (w->tipValue.toString(), "0");
    EXPECT_EQ (list.rowAt (0)->getDoubleAttribute ("Kolicina"), 3.0);
}
