// The premise and cash-register pickers of the "Uporabnik" tab under a real X server, in Slovenian,
// driven as a person does it on a fresh installation: a premise entered and chosen, a register
// entered and chosen, and the next start's checks then warn of nothing.
#include "app/DatabaseStartupChecks.h"
#include "app/MainContentComponent.h"
#include "app/MainWindowCallback.h"
#include "app/PropertiesVindor2.h"
#include "app/VindorTabbedComponent.h"
#include "fiscal/gui/AddBlagajna.h"
#include "fiscal/gui/AddProstor.h"
#include "fiscal/gui/BlagajnaButtonPropertyComponent.h"
#include "fiscal/gui/PoslovniprostorButtonPropertyComponent.h"
#include "fiscal/gui/PregledBazeBlagajna.h"
#include "fiscal/gui/PregledBazeProstor.h"
#include "fiscal/gui/RegisterAndPremiseCheck.h"
#include "partners/PartnersDb.h"
#include "partners/gui/PartnerWindows.h"
#include "support/ScriptedAnswerer.h"

using namespace ptest;
using juce::String;

namespace
{
// The pictures stay here after a run, as nothing in these tests removes them; a later run writes
// over those of the same name.
const char* const kPictures = "/tmp/vindoro-premises";

// Saves what the component shows now as a PNG. A failed write is an EXPECT, so the test is marked
// failed but goes on to its other checks.
void picture (juce::Component& c, const char* name)
{
    // The result is not looked at: a folder that could not be made shows up as the failed write
    // below, with its path.
    juce::File (kPictures).createDirectory();
    const auto path = String (kPictures) + "/" + name + ".png";
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (c), path)) << path;
}

/** Picks the choice with this text in a choice row's box. */
void pick (juce::Component& content, const String& caption, const String& text)
{
    // Rows are found by their displayed name, so callers pass the translated caption, not the key.
    auto* row = wtest::findChild<juce::PropertyComponent> (content, [&caption] (juce::PropertyComponent& p) { return p.getName() == caption; });
    ASSERT_NE (row, nullptr) << caption;
    auto* box = wtest::findChild<juce::ComboBox> (*row);
    ASSERT_NE (box, nullptr);
    // The choice is found by its text and selected by its index, so the test needs no knowledge of
    // the item ids.
    for (int i = 0; i < box->getNumItems(); ++i)
        if (box->getItemText (i) == text)
        {
            // With the synchronous notification the box's listeners have run when this returns;
            // the pump after it delivers whatever they posted.
            box->setSelectedItemIndex (i, juce::sendNotificationSync);
            pump();
            return;
        }
    FAIL() << "no choice " << text;
}

// A test reaches the settings page in one of two ways: through the real main window with
// mainWindow() and userPageOf(), or with companyPage(), which builds the page alone inside
// `owner`. Either way `answers` replies to the program's questions and keeps them for asked().
class PremisePickers : public PartnersDb
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the steps of this class run while it
        // stands.
        PartnersDb::SetUp();
        // JUCE takes ownership of the mappings. The program and the expected texts of the tests
        // both go through TRANS, so they compare in the same language.
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        settings().setValue ("b_podjetje", (int) kCompany);
    }

    void TearDown() override
    {
        // Windows opened from the page go before the page itself, and the pump then delivers
        // pending messages while the translations and the base are still there.
        closeAllWindows();
        page.reset();
        pump();
        // Passing null also deletes the mappings installed in SetUp.
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        PartnersDb::TearDown();
    }

    PropertiesVindor2& companyPage()
    {
        // The page gets a plain pointer to `owner` and is owned by `page`; adding it to `owner`
        // below makes it a child without handing over ownership.
        page = std::make_unique<PropertiesVindor2> (&owner);
        owner.setSize (900, 700);
        owner.addAndMakeVisible (*page);
        page->setBounds (owner.getLocalBounds());
        return *page;
    }

    /** The program's main window, as start-up opens it for the user Ana. */
    static MainWindow& mainWindow()
    {
        // The caller gets only the window, and a test that opens one ends it through KWManager
        // before it finishes.
        auto* callback = new MainWindowCallback ("Vindoro (Ana)");
        pump();
        return callback->getWindow();
    }

    /** The "Uporabnik" settings page of the main window's board, shown. */
    static PropertiesVindor2* userPageOf (MainWindow& window)
    {
        auto* board = window.getContent();
        board->removeIntroScreen();
        auto* tabs = board->getTabs();
        tabs->setCurrentTabIndex (2);
        pump();
        // Null when the tab holds another kind of component, so callers check the result before
        // using it.
        return dynamic_cast<PropertiesVindor2*> (tabs->getTabContentComponent (2));
    }

    // Everything asked since the list was last cleared, in order, as "title / message" with "|"
    // between entries; an empty string means that nothing was asked.
    String asked() const
    {
        juce::StringArray titles;
        for (auto& q : answers.asked)
            titles.add (q.title + " / " + q.message);
        return titles.joinIntoString ("|");
    }

    vtest::ScriptedAnswerer answers;
    vtest::LogCapture log;
    // Declared before `page`, so it is destroyed after the page that points to it.
    juce::Component owner;
    std::unique_ptr<PropertiesVindor2> page;
};
} // namespace

// One long path in which each part needs the one before it: the register editor takes over the
// premise picked earlier, and the closing checks pass only once both are stored and chosen.
TEST_F (PremisePickers, AFreshInstallationChoosesItsPremiseAndRegisterAndStartsWithoutWarnings)
{
    DatabaseStartupChecks::run();
    EXPECT_TRUE (asked().contains (TRANS ("ERROR.MAIN.002"))) << asked();

    auto& window = mainWindow();
    auto* userPage = userPageOf (window);
    ASSERT_NE (userPage, nullptr);
    auto* premises = userPage->getPremisePicker();
    ASSERT_NE (premises, nullptr);
    EXPECT_EQ (premises->getButtonText(), TRANS ("Click to select..."));

    // The premise: choosing browser, Editing, Insert, the editor filled in, Ok.
    clickButtonOf (*premises);
    ASSERT_NE (childOf (*premises), nullptr);
    press (childOf (*premises), TRANS ("Editing"));
    // The child window is asked for again after each press, because the button may have put
    // another window in place of the old one.
    auto* editing = contentOf<PregledBazeProstor> (childOf (*premises));
    ASSERT_NE (editing, nullptr);
    ASSERT_TRUE (editing->isEditable());
    childOf (*premises)->setSize (900, 300);
    press (childOf (*premises), TRANS ("Insert"));
    // The editor belongs to the browser, so it is looked up as the browser's child and not as the
    // picker's.
    auto* editorWindow = childOf (*editing);
    auto* editor = contentOf<AddProstor> (editorWindow);
    ASSERT_NE (editor, nullptr);
    wtest::typeIntoRow (*editor, TRANS ("prostor_oznakapp"), "P1");
    pick (*editor, TRANS ("Tipprostora"), TRANS ("A-bprem"));
    wtest::typeIntoRow (*editor, TRANS ("prostor_opombe"), "Stojnica na trgu");
    // Neither this nor the next value was entered by the test: the editor brings both with it.
    EXPECT_EQ (editor->taxnumber.toString(), "12345679");
    EXPECT_FALSE ((bool) editor->prijava.getValue());
    picture (*editorWindow, "premise-editor");
    // Drops the start-up warnings, so the list read after Ok holds only what storing and picking
    // the premise asked.
    answers.asked.clear();
    press (editorWindow, TRANS ("Ok"));
    // The stored premise is picked: the workstation's, the register cleared, the title renamed.
    EXPECT_EQ (childOf (*premises), nullptr);
    const int premiseId = (int) SQLtoXml().sqlQueryInt ("SELECT id FROM fubprem WHERE oznakapp='P1' AND active=1");
    // A missing setting reads as 0, so an id of 0 could make the next comparison pass with nothing
    // stored.
    EXPECT_GT (premiseId, 0);
    EXPECT_EQ (settings().getIntValue ("oznakapp.id"), premiseId);
    EXPECT_EQ (settings().getValue ("oznakapp"), "P1");
    EXPECT_EQ (premises->getButtonText(), "P1");
    EXPECT_EQ (window.getName(), "Vindoro (P1)");
    EXPECT_TRUE (asked().contains (TRANS ("WARNING.MAIN.007"))) << asked();
    // In SQL a null joined with || makes the whole text null, so this also fails if one of the
    // five columns was left empty.
    EXPECT_EQ (value ("SELECT tip||'|'||opombe||'|'||status||'|'||prijava||'|'||mesid FROM fubprem WHERE id=" + String (premiseId)),
               "A|Stojnica na trgu|0|0|1");

    // The choosing browser shows it.
    clickButtonOf (*premises);
    auto* choosing = contentOf<PregledBazeProstor> (childOf (*premises));
    ASSERT_NE (choosing, nullptr);
    childOf (*premises)->setSize (900, 250);
    pump();
    // The joined column proves the row count too: a second premise would give "P1," and its label.
    EXPECT_EQ (columnOf (*choosing, "oznakapp").joinIntoString (","), "P1");
    picture (*childOf (*premises), "premise-browser");
    press (childOf (*premises), TRANS ("Close"));

    // The register: choosing browser, Editing, Insert, Save.
    auto* registers = userPage->getRegisterPicker();
    ASSERT_NE (registers, nullptr);
    clickButtonOf (*registers);
    ASSERT_NE (childOf (*registers), nullptr);
    press (childOf (*registers), TRANS ("Editing"));
    auto* registerBrowser = contentOf<PregledBazeBlagajna> (childOf (*registers));
    ASSERT_NE (registerBrowser, nullptr);
    press (childOf (*registers), TRANS ("Insert"));
    auto* registerWindow = childOf (*registerBrowser);
    auto* registerEditor = contentOf<AddBlagajna> (registerWindow);
    ASSERT_NE (registerEditor, nullptr);
    // Nothing here set the premise; it comes from the choice made above.
    EXPECT_EQ (registerEditor->getProstor().id, premiseId);
    wtest::typeIntoRow (*registerEditor, TRANS ("blagajna_oznaka"), "B1");
    wtest::typeIntoRow (*registerEditor, TRANS ("blagajna_opis"), "Glavna blagajna");
    picture (*registerWindow, "register-editor");
    press (registerWindow, TRANS ("Save"));
    EXPECT_EQ (childOf (*registers), nullptr);
    const int registerId = (int) SQLtoXml().sqlQueryInt ("SELECT id FROM blagajna WHERE oznaka='B1'");
    EXPECT_EQ (settings().getIntValue ("blagajnaid"), registerId);
    EXPECT_EQ (settings().getValue ("blagajna"), "B1");
    EXPECT_EQ (registers->getButtonText(), "B1");
    // The register refers to its premise by id, not by label: for premise 1 the text is "1|Glavna
    // blagajna".
    EXPECT_EQ (value ("SELECT prostor||'|'||opis FROM blagajna WHERE id=" + String (registerId)), String (premiseId) + "|Glavna blagajna");

    clickButtonOf (*registers);
    auto* registerChoice = contentOf<PregledBazeBlagajna> (childOf (*registers));
    ASSERT_NE (registerChoice, nullptr);
    childOf (*registers)->setSize (600, 250);
    pump();
    EXPECT_EQ (columnOf (*registerChoice, "oznaka").joinIntoString (","), "B1");
    // The browser shows the premise's label although the register's row holds only its id.
    EXPECT_EQ (columnOf (*registerChoice, "oznakapp").joinIntoString (","), "P1");
    picture (*childOf (*registers), "register-browser");
    press (childOf (*registers), TRANS ("Close"));
    picture (*userPage, "user-page");

    // The warning about the cleared register is still in the list and would spoil the empty
    // comparison below.
    answers.asked.clear();
    EXPECT_EQ (DatabaseStartupChecks::run(), DatabaseStartupChecks::Outcome::goOn);
    EXPECT_EQ (asked(), "");
    EXPECT_TRUE (checkRegisterAndPremise (registerId, premiseId, nullptr, userPage));
    KWManager::getInstance()->endKWindow (&window, 0);
    pump();
}

// Whether the register is kept depends on the premise's label, not its id. From id 1 to id 2 the
// label stays P1, so only the id changes and B1 remains; from id 2 to id 3 it becomes P2, so the
// register is cleared, a warning comes and the title is renamed.
TEST_F (PremisePickers, AnotherLabelClearsTheRegisterAndTheSameLabelOnlyTakesTheId)
{
    // Rows 1 and 2 share a label, with only the second active, and the settings start on the
    // inactive one.
    run ("INSERT INTO fubprem(id,oznakapp,active) VALUES(1,'P1',0),(2,'P1',1),(3,'P2',1)");
    settings().setValue ("oznakapp.id", 1);
    settings().setValue ("oznakapp", "P1");
    settings().setValue ("blagajna", "B1");
    settings().setValue ("blagajnaid", 4);
    auto& p = companyPage();
    // Stands in for the main window: a named parent above the page, whose title the page can
    // change.
    juce::Component top;
    top.setName ("Vindoro (Ana)");
    top.addAndMakeVisible (owner);

    ProstorRecord same;
    same.id = 2;
    same.oznakapp = "P1";
    p.setProstorIDN (same, 1);
    EXPECT_EQ (settings().getIntValue ("oznakapp.id"), 2);
    EXPECT_EQ (settings().getValue ("blagajna"), "B1");
    EXPECT_EQ (asked(), "");
    EXPECT_EQ (top.getName(), "Vindoro (Ana)");

    ProstorRecord other;
    other.id = 3;
    other.oznakapp = "P2";
    p.setProstorIDN (other, 1);
    EXPECT_EQ (settings().getIntValue ("oznakapp.id"), 3);
    EXPECT_EQ (settings().getValue ("oznakapp"), "P2");
    EXPECT_EQ (settings().getValue ("blagajna"), "");
    EXPECT_EQ (settings().getIntValue ("blagajnaid"), 0);
    // The first call asked nothing, so this one warning is the whole list.
    EXPECT_EQ (asked(), TRANS ("Uredi blagajna") + " / " + TRANS ("WARNING.MAIN.007"));
    EXPECT_EQ (top.getName(), "Vindoro (P2)");
    EXPECT_EQ (p.getRegisterPicker()->getButtonText(), TRANS ("Click to select..."));
    EXPECT_TRUE (log.contains ("Spremenil sem default poslovni iz P1"));
    // `owner` outlives this local parent, so it is taken out before the parent goes.
    top.removeChildComponent (&owner);
}

TEST_F (PremisePickers, TheWarningBeforeWorkNamesWhatIsMissing)
{
    run ("INSERT INTO fubprem(id,oznakapp) VALUES(1,'P1')");
    run ("INSERT INTO blagajna(id,oznaka,prostor) VALUES(1,'B1',1)");
    auto& p = companyPage();
    EXPECT_TRUE (checkRegisterAndPremise (1, 1, nullptr, &p));
    EXPECT_FALSE (checkRegisterAndPremise (0, 1, nullptr, &p));
    EXPECT_FALSE (checkRegisterAndPremise (0, 0, nullptr, &p));
    // Two entries for three calls: the complete pair asked nothing, and with both ids missing only
    // the premise is named, not the register as well.
    EXPECT_EQ (asked(), TRANS ("Napaka") + " / " + TRANS ("ERROR.MAIN.007") + "|" + TRANS ("Napaka") + " / " + TRANS ("ERROR.MAIN.002"));
    answers.asked.clear();
    // Without a page the answer is still no, but nothing is asked.
    EXPECT_FALSE (checkRegisterAndPremise (0, 0, nullptr, nullptr));
    EXPECT_EQ (asked(), "");
}

// The register picker opens where its own window belongs: over the window it was opened from,
// centred on it, while nothing is stored under its own title, and where it was left once it was;
// never where the cash desk's window was left (the register of the till is no reason to open
// over the till's place).
TEST_F (PremisePickers, TheRegisterPickerOpensOverItsOwnerOrWhereItWasLeftNotWhereTheCashDeskWas)
{
    run ("INSERT INTO fubprem(id,oznakapp) VALUES(1,'P1')");
    run ("INSERT INTO blagajna(id,oznaka,prostor) VALUES(1,'B1',1)");
    settings().setValue ("oznakapp.id", 1);
    // Far from the expected place: the main window below, at 20, 30 and 760 by 560, has its centre
    // at 400, 310, while this rectangle's is at 1000, 580.
    const juce::Rectangle<int> deskLeft (700, 420, 600, 320);
    settings().setValue (VindorWindow::positionKey (TRANS ("Blagajna")), deskLeft.toString());

    auto& window = mainWindow();
    window.setBounds (20, 30, 760, 560);
    auto* userPage = userPageOf (window);
    ASSERT_NE (userPage, nullptr);
    auto* registers = userPage->getRegisterPicker();
    ASSERT_NE (registers, nullptr);

    clickButtonOf (*registers);
    auto* picker = childOf (*registers);
    ASSERT_NE (picker, nullptr);
    pump (100);
    picture (*picker, "register-picker-opened");
    EXPECT_NE (picker->getScreenBounds().getPosition(), deskLeft.getPosition()) << "opened where the cash desk was left";
    const auto centre = picker->getScreenBounds().getCentre();
    const auto ownerCentre = window.getScreenBounds().getCentre();
    // One pixel of play, since an odd difference in size cannot be halved evenly: a picker 601
    // wide over 760 leaves 159 to share.
    EXPECT_LE (std::abs (centre.x - ownerCentre.x), 1) << picker->getScreenBounds().toString() << " over " << window.getScreenBounds().toString();
    EXPECT_LE (std::abs (centre.y - ownerCentre.y), 1) << picker->getScreenBounds().toString() << " over " << window.getScreenBounds().toString();

    // Left elsewhere, it opens there again.
    const juce::Rectangle<int> pickerLeft (60, 80, picker->getWidth(), picker->getHeight());
    picker->setBounds (pickerLeft);
    pump();
    press (picker, TRANS ("Close"));
    clickButtonOf (*registers);
    // The old pointer belonged to the window just closed, so the new one must be fetched before
    // any further use.
    picker = childOf (*registers);
    ASSERT_NE (picker, nullptr);
    pump (100);
    EXPECT_EQ (picker->getScreenBounds().toString(), pickerLeft.toString());
    press (picker, TRANS ("Close"));
    KWManager::getInstance()->endKWindow (&window, 0);
    pump();
}
