// A transfer note written the way a person does it, from the main board under a real X server and
// in Slovenian: "Zaloga", the transfer button, an article picked on the plan by a click, the
// receiving warehouse chosen, OK, the print preview; then the stock window shows the moved
// pieces. Pictures of the note and of its page are written for a look by eye.
#include "frame/VindorWindow.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/Prenosnica.h"
#include "support/BoardWiring.h"
#include "support/GhostscriptRender.h"
#include "support/PreviewCatcher.h"
#include "warehouse/gui/Artikel.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladisceChoicePropertyComponent.h"
#include "warehouse/gui/SkladisceEditor.h"
#include "warehouse/gui/SkladisceViewer.h"
#include "widgets/PrintDialog.h"

using namespace invtest;

namespace
{
const juce::File kShots ("/tmp/vindoro-shots");

class TransferNoteFromTheBoard : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        exec ("INSERT INTO stranka(id,ime,ulica,drzava,tipdavka,tipstranke,active) VALUES (45,'Vinska klet Kos','Vinska cesta',185,1,1,1)");
        company = party (45);
        exec ("INSERT INTO skladisce(id,ime,konsig,active) VALUES (1,'Glavno',1,1),(2,'Trgovina',1,1)");
        exec ("INSERT INTO artikel(id,ime,tip,cena,ddv,enota,parent,link,active) VALUES (21,'Karton',3,1.2,7,26,1,0,1)");
        exec ("INSERT INTO hramba(id,skladisce,artikel,stevilo,pozx,pozy,pozz,active,kosovnica) VALUES (1,1,21,10,0,0,0,1,0)");
        auto& user = db.settings().user();
        user.setValue (SkladisceGUI::kIdKey, 1);
        user.setValue ("uporabnikdolgoime", "Ana Kos");
        user.setValue ("tempfolder", temp.get().getFullPathName());
        kShots.createDirectory();
        board = wtest::openWiredBoard();
    }
    void TearDown() override
    {
        wtest::closeWiredBoard (board);
        DocumentFixture::TearDown();
    }

    static void press (VindorWindow& w, const juce::String& caption, int ms = 150)
    {
        auto* button = wtest::windowButton (w, caption);
        ASSERT_NE (button, nullptr) << caption;
        button->triggerClick();
        wtest::pump (ms);
    }

    static int countOnPlan (SkladisceEditor& stock, int entry)
    {
        if (auto* canvas = stock.getCanvas())
            for (auto* tile : canvas->getArtikli())
                if (tile->getHramba().id == entry)
                    return tile->getHramba().stevilo;
        return -1;
    }

    juce::String value (const juce::String& sql) { return vtest::valueOf (db.file(), sql); }

    /** The stock window's transfer button pressed, the note opened at 1100 x 700 and the first
        article of the plan it opens clicked onto it as its one line. */
    void openNoteWithOneArticle (SkladisceEditor& stock, VindorWindow& stockWindow)
    {
        press (stockWindow, TRANS ("PrenosButton"));
        noteWindow = dynamic_cast<VindorWindow*> (stock.getTransferNote());
        ASSERT_NE (noteWindow, nullptr);
        EXPECT_EQ (noteWindow->getTitle(), TRANS ("PrenosButton"));
        note = dynamic_cast<Prenosnica*> (noteWindow->getAction());
        ASSERT_NE (note, nullptr);
        noteWindow->setSize (1100, 700);
        wtest::pump (100);

        // An article from the plan: one click on its tile.
        note->itemButtons[0]->triggerClick();
        wtest::pump (150);
        auto* planWindow = dynamic_cast<VindorWindow*> (note->buttonWindows[0].get());
        ASSERT_NE (planWindow, nullptr);
        EXPECT_EQ (planWindow->getTitle(), TRANS ("DodajDrugo"));
        auto* viewer = dynamic_cast<SkladisceViewer*> (planWindow->getAction());
        ASSERT_TRUE (viewer != nullptr && viewer->getCanvas() != nullptr && ! viewer->getCanvas()->getArtikli().isEmpty());
        auto* tile = viewer->getCanvas()->getArtikli()[0];
        tile->mouseDown (wtest::mouseAt (*tile, 20, 20));
        tile->mouseUp (wtest::mouseAt (*tile, 20, 20));
        wtest::pump (150);
        EXPECT_EQ (note->openChildIndex(), -1);
        ASSERT_EQ (note->postavke->countItems(), 1);
    }

    juce::Component::SafePointer<VindorWindow> noteWindow;
    Prenosnica* note = nullptr;

    std::unique_ptr<MainContentComponent> board;
};
} // namespace

TEST_F (TransferNoteFromTheBoard, GoodsMovedToTheShopOnANoteWrittenByClicks)
{
    auto* stockWindow = wtest::openFromBoard (*board, TRANS ("Zaloga"), 200);
    ASSERT_NE (stockWindow, nullptr);
    auto* stock = dynamic_cast<SkladisceEditor*> (stockWindow->getAction());
    ASSERT_NE (stock, nullptr);
    EXPECT_EQ (countOnPlan (*stock, 1), 10);

    openNoteWithOneArticle (*stock, *stockWindow);
    if (HasFatalFailure())
        return;
    EXPECT_EQ (note->kupec.id, 45);
    note->postavke->rowAt (0)->setAttribute ("Kolicina", 4);
    note->postavke->updateTableContent();

    // The shop as the receiving warehouse, chosen in its row's list.
    auto* combo = wtest::findChild<juce::ComboBox> (*note->skladisceChooser);
    ASSERT_NE (combo, nullptr);
    combo->setSelectedItemIndex (2);
    wtest::pump (150);
    EXPECT_EQ (note->skladiscePrejemnika.id, 2);
    EXPECT_EQ (note->prejemnik.id, 45);
    EXPECT_FALSE (note->kupecComp->isEnabled());
    EXPECT_FALSE (note->prejemnikComp->isEnabled());
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*noteWindow), kShots.getChildFile ("transfer-note-window.png").getFullPathName()));

    // OK issues the note and offers the print dialog; Preview shows its page.
    vtest::PreviewCatcher previews;
    press (*noteWindow, TRANS ("ZakljuciRacun"), 250);
    EXPECT_EQ (note->racun.status, 30) << note->errorMessage;
    EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE id=1"), "6.0");
    EXPECT_EQ (value ("SELECT stevilo FROM hramba WHERE skladisce=2 AND artikel=21"), "4.0");
    auto* dialogWindow = dynamic_cast<VindorWindow*> (note->currentChild.get());
    ASSERT_NE (dialogWindow, nullptr);
    ASSERT_NE (getPrintDialog (*note), nullptr);
    press (*dialogWindow, TRANS ("Preview"), 400);
    ASSERT_EQ (previews.opened.size(), 1);
    const auto pages = vtest::renderPages (previews.opened[0], kShots, "transfer-note-preview", 60);
    EXPECT_EQ (pages.size(), 1);

    // The stock window shows what left the main warehouse.
    wtest::pump (150);
    EXPECT_EQ (countOnPlan (*stock, 1), 6);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*stockWindow), kShots.getChildFile ("transfer-note-stock.png").getFullPathName()));
}

// A note with a line and no receiving warehouse yet: "Zaključi račun" is refused, and neither the
// refusal's "Ne" nor Zapri throws the line away without the question Zapri asks of every document.
TEST_F (TransferNoteFromTheBoard, ANoteWithALineIsNeverClosedWithoutAskingByTheRefusalsNoOrByZapri)
{
    auto* stockWindow = wtest::openFromBoard (*board, TRANS ("Zaloga"), 200);
    ASSERT_NE (stockWindow, nullptr);
    auto* stock = dynamic_cast<SkladisceEditor*> (stockWindow->getAction());
    ASSERT_NE (stock, nullptr);
    openNoteWithOneArticle (*stock, *stockWindow);
    if (HasFatalFailure())
        return;

    struct Road { const char* name; const char* button; std::vector<int> answers; };
    for (const auto& road : { Road { "the refusal's Ne", "ZakljuciRacun", { 2, 2 } }, Road { "Zapri", "Close", { 2 } } })
    {
        SCOPED_TRACE (road.name);
        answers.asked.clear();
        for (const int a : road.answers)
            answers.then (a);
        press (*noteWindow, TRANS (road.button), 150);
        ASSERT_FALSE (answers.asked.empty());
        EXPECT_EQ (answers.asked.back().message, TRANS ("cancel edit question"));
        ASSERT_NE (noteWindow.getComponent(), nullptr) << "the note and its line are gone";
        EXPECT_EQ (note->postavke->countItems(), 1);
    }
}
