// Claims and liabilities from the "Settings" tab of the main window, as a person does it: the
// "Dodatno" section, the "Terjatve" row, a claim written and issued (booked under the claims'
// journal operation on its date, no stock moved, its typed reference or one made for it), a
// claim by cash refused while the company is a VAT payer, one window per row at a time; the
// "Obveznosti" row's liability window, a received document as its list opens it, and the state
// legend beside the received list. Screenshots go to /tmp/vindoro-shots.
#include "accounts/gui/Obveznost.h"
#include "accounts/gui/PRacun.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "app/MainContentComponent.h"
#include "app/MainWindowCallback.h"
#include "app/PropertiesVindor.h"
#include "app/VindorTabbedComponent.h"
#include "frame/KWManager.h"
#include "invoices/RacunNumbering.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/Terjatev.h"
#include "invoices/gui/TerjatevButtonPropertyComponent.h"
#include "partners/gui/StrankaValButton.h"
#include "widgets/VindorPropertyPanel.h"

using namespace invtest;

namespace
{
const juce::String kShots ("/tmp/vindoro-shots/");

class ClaimsFromSettings : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        juce::File (kShots).createDirectory();
        callback = new MainWindowCallback ("Vindoro");
        wtest::pump (100);
        auto* board = callback->getWindow().getContent();
        board->removeIntroScreen();
        auto* tabs = board->getTabs();
        auto* settingsTab = tabs->getTabbedButtonBar().getTabButton (1);
        ASSERT_NE (settingsTab, nullptr);
        ASSERT_EQ (settingsTab->getButtonText(), TRANS ("Settings"));
        settingsTab->triggerClick();
        wtest::pump (100);
        page = dynamic_cast<PropertiesVindor*> (tabs->getCurrentContentComponent());
        ASSERT_NE (page, nullptr);
        // Open "Dodatno" by a click on its title.
        auto& panel = page->getPanel();
        auto* section = panel.getTitledSection (7);
        ASSERT_NE (section, nullptr);
        const auto e = wtest::mouseAt (*section, 20, section->getTitleHeight() / 2);
        section->mouseDown (e);
        section->mouseUp (e);
        wtest::pump (100);
    }

    void TearDown() override
    {
        wtest::closeOpenWindows();
        if (callback != nullptr)
            KWManager::getInstance()->endKWindow (&callback->getWindow(), 0);
        wtest::pump (60);
        DocumentFixture::TearDown();
    }

    /** Row `index` (from 0) of "Dodatno", in the order shown. */
    juce::ButtonPropertyComponent* dodatno (int index)
    {
        juce::Array<juce::PropertyComponent*> rows;
        for (auto* child : page->getPanel().getTitledSection (7)->getChildren())
            if (auto* r = dynamic_cast<juce::PropertyComponent*> (child))
                rows.insert (0, r);   // a section adds its rows last first
        return dynamic_cast<juce::ButtonPropertyComponent*> (rows[index]);
    }

    static void clickButtonOf (juce::Component& row)
    {
        for (auto* child : row.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child))
            {
                b->triggerClick();
                wtest::pump (150);
                return;
            }
        FAIL() << "no button in the row";
    }

    static VindorWindow* childOf (juce::Component* row)
    {
        auto* setup = dynamic_cast<VindorWindowSetup*> (row);
        return setup != nullptr ? dynamic_cast<VindorWindow*> (setup->currentChild.get()) : nullptr;
    }

    static void press (VindorWindow& window, const juce::String& caption)
    {
        for (int i = 0; i < 10; ++i)
            if (auto* b = window.getButton (i); b != nullptr && b->getButtonText() == caption)
            {
                b->triggerClick();
                wtest::pump (150);
                return;
            }
        FAIL() << "no button " << caption;
    }

    /** Writes a claim in the window: the buyer, one service line of 20 at the general rate, a reference. */
    static void write (Racun& claim, int payment, const juce::String& reference)
    {
        // As the buyer's picker hands over its pick: onto the button, then to the window.
        if (auto* buyer = dynamic_cast<StrankaValButton*> (claim.kupecComp))
            buyer->setStranka (party (kHomeBuyer));
        claim.setStrankaIDN (party (kHomeBuyer), 1);
        claim.itemButtons[claim.buttonCodes.indexOf (5)]->triggerClick();
        wtest::pump (60);
        ASSERT_EQ (claim.postavke->getNumRows(), 1);
        claim.postavke->rowAt (0)->setAttribute ("Cena", 20);
        claim.postavke->updateTableContent();
        claim.nacinplacilaValue = payment;
        // Typed into the reference row as a person types.
        auto* label = wtest::findChild<juce::Label> (*claim.sklicComp);
        ASSERT_NE (label, nullptr);
        label->showEditor();
        auto* editor = label->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (reference, true);
        label->hideEditor (false);
        wtest::pump (60);
    }

    juce::StringArray rows (const juce::String& sql) { return vtest::rowsOf (db.file(), sql); }

    MainWindowCallback* callback = nullptr;
    PropertiesVindor* page = nullptr;
};
} // namespace

TEST_F (ClaimsFromSettings, AClaimIsWrittenAndIssuedFromTheSettingsTab)
{
    auto* row = dodatno (9);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getName(), TRANS ("Edit"));
    EXPECT_EQ (row->getButtonText(), TRANS ("Terjatve"));
    ASSERT_TRUE (row->isShowing());
    clickButtonOf (*row);
    auto* window = childOf (row);
    ASSERT_NE (window, nullptr);
    auto* claim = dynamic_cast<Terjatev*> (window->getAction());
    ASSERT_NE (claim, nullptr);
    EXPECT_TRUE (claim->jeTerjatevObveznost (0));
    EXPECT_FALSE (claim->oznakaComp->isVisible());
    ASSERT_NE (claim->sklicComp, nullptr);
    EXPECT_EQ (claim->sklicComp->getName(), TRANS ("izdaniracuni_sklic"));

    // A second click brings the same window forward.
    const int windows = KWManager::getInstance()->getNumKWindows();
    clickButtonOf (*row);
    EXPECT_EQ (childOf (row), window);
    EXPECT_EQ (KWManager::getInstance()->getNumKWindows(), windows);

    window->setSize (1200, 1000);
    write (*claim, 5, "SI00 4455-2023");
    wtest::pump (100);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), kShots + "claim-window.png"));
    EXPECT_EQ (claim->sklicValue.toString(), "SI00 4455-2023");

    press (*window, TRANS ("ZakljuciRacun"));
    // Issued: the window has closed and the row let it go.
    EXPECT_EQ (childOf (row), nullptr);
    EXPECT_EQ (KWManager::getInstance()->getNumKWindows(), windows - 1);
    const auto issued = rows ("SELECT r.id||'|'||r.status||'|'||g.opravilo||'|'||(g.datum=r.datum)||'|'||r.sklic||'|'||r.oznaka"
                              " FROM racun AS r JOIN glavna AS g ON g.id=r.glavna");
    ASSERT_EQ (issued.size(), 1);
    const auto parts = juce::StringArray::fromTokens (issued[0], "|", {});
    EXPECT_GE (parts[1].getIntValue(), 30);
    EXPECT_EQ (parts[2], "33");
    EXPECT_EQ (parts[3], "1") << "booked on the claim's date";
    EXPECT_EQ (parts[4], "SI00 4455-2023");
    EXPECT_TRUE (parts[5].isNotEmpty());
    EXPECT_EQ (rows ("SELECT count(*) FROM prenos"), juce::StringArray ({ "0" }));
    EXPECT_EQ (rows ("SELECT count(*) FROM pretok"), juce::StringArray ({ "0" }));

    // The next click opens a new claim; left without a reference it is given one when issued.
    clickButtonOf (*row);
    auto* next = childOf (row);
    ASSERT_NE (next, nullptr);
    ASSERT_NE (next, window);
    auto* second = dynamic_cast<Terjatev*> (next->getAction());
    ASSERT_NE (second, nullptr);
    write (*second, 5, {});
    press (*next, TRANS ("ZakljuciRacun"));
    EXPECT_EQ (childOf (row), nullptr);
    const auto ids = rows ("SELECT max(id) FROM racun");
    SQLtoXml q;
    RacunRecord record;
    if (auto* result = q.sqlQuery (juce::String (racunRecordSelect) + "WHERE r.id=" + ids[0]); result != nullptr && q.getData() != nullptr)
        record = RacunRecord::fromRow (*q.getData()->getFirstChildElement());
    EXPECT_TRUE (record.sklic.isNotEmpty());
    EXPECT_EQ (record.sklic, makeSklic (record));
}

TEST_F (ClaimsFromSettings, AClaimByCashIsRefusedWhileTheCompanyPaysVat)
{
    auto* row = dodatno (9);
    ASSERT_NE (row, nullptr);
    clickButtonOf (*row);
    auto* window = childOf (row);
    ASSERT_NE (window, nullptr);
    auto* claim = dynamic_cast<Terjatev*> (window->getAction());
    ASSERT_NE (claim, nullptr);
    write (*claim, 2, "SI00 1");
    answers.then (0); // "Do you wish to fix this error?": no
    press (*window, TRANS ("ZakljuciRacun"));
    bool told = false;
    for (auto& q : answers.asked)
        told = told || q.message.contains (TRANS ("Terjatev nacin placila furs ne dela"));
    EXPECT_TRUE (told);
    EXPECT_EQ (rows ("SELECT count(*) FROM racun WHERE status>=20"), juce::StringArray ({ "0" }));
    EXPECT_EQ (rows ("SELECT count(*) FROM glavna WHERE opravilo=33"), juce::StringArray ({ "0" }));
}

TEST_F (ClaimsFromSettings, TheLiabilityRowAReceivedDocumentAndTheLegendOnScreen)
{
    auto* row = dodatno (10);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getButtonText(), TRANS ("Obveznosti"));
    clickButtonOf (*row);
    auto* window = childOf (row);
    ASSERT_NE (window, nullptr);
    auto* liability = dynamic_cast<Obveznost*> (window->getAction());
    ASSERT_NE (liability, nullptr);
    window->setSize (1200, 800);
    wtest::pump (100);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), kShots + "liability-window.png"));
    // A second click keeps the one window.
    clickButtonOf (*row);
    EXPECT_EQ (childOf (row), window);

    // A received document as the received list opens it.
    exec ("INSERT INTO stranka(id,ime,ulica,drzava,tipdavka,tipstranke,active) VALUES (45,'Steklarna Rogaska d.d.','Ulica 1',185,1,4,1)");
    storeDocument (9, 10, 10, ",kupecracun,kupecdostava,nacinplacila,nacindostave,narocilnica", ",45,45,5,3,'NAR-9'");
    storeLine (9, "S1", kGeneralRate);
    struct Opener : public juce::Component, public VindorWindowSetup {} opener;
    opener.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
    opener.addButton (TRANS ("Print"), ButtonCode::print);
    opener.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
    opener.addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok);
    auto* received = VindorWindow::launchNormal (TRANS ("Invoice2"), new PRacun (9, 14), &opener, &opener);
    received->setSize (1200, 800);
    wtest::pump (150);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*received), kShots + "received-document-window.png"));
    received->closeKW();
    wtest::pump (60);

    // The state legend beside the received list.
    opener.clearButtons();
    opener.addButton (TRANS ("Close"), ButtonCode::cancel);
    auto* content = new PregledBazeRacun (false);
    exec ("UPDATE racun SET leto=" + juce::String (content->getFilter().leto) + " WHERE id=9");
    content->reload();
    auto* listWindow = VindorWindow::launchNormal (TRANS ("prejetiracuni"), content, &opener, &opener);
    listWindow->setSize (1300, 700);
    wtest::pump (150);
    auto* list = dynamic_cast<PregledBazeRacun*> (listWindow->getAction());
    ASSERT_NE (list, nullptr);
    auto* legend = list->getLegend();
    ASSERT_NE (legend, nullptr);
    EXPECT_TRUE (legend->isShowing());
    EXPECT_GT (legend->getHeight(), 0);
    EXPECT_EQ (list->getNumRows(), 1);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*listWindow), kShots + "received-list-legend.png"));
}
