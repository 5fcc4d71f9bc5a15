// A new party added the way a person does it from the main board, under a real X server: the
// "Stranke" button, Insert, typing into the rows, a post office from its chooser, the party kinds,
// an account added through the account picker, Save; the register then shows the new party
// selected. A picture of the editor with both sections open is written for a look by eye.
#include "app/BoardWindows.h"
#include "app/MainContentComponent.h"
#include "partners/PartnersDb.h"
#include "partners/gui/AddStranka.h"
#include "partners/gui/IBANButtonPropertyComponent.h"
#include "partners/gui/IBANEditor.h"
#include "partners/gui/PartnerWindows.h"
#include "partners/gui/PostaValButton.h"
#include "partners/gui/PregledBazePosta.h"
#include "partners/gui/PregledBazeStranka.h"
#include "support/BoardWiring.h"
#include "support/ScriptedAnswerer.h"
#include "support/XInput.h"

using namespace ptest;

namespace
{
class PartiesFromTheBoard : public PartnersDb
{
protected:
    void SetUp() override
    {
        PartnersDb::SetUp();
        board = wtest::openWiredBoard();
    }

    void TearDown() override
    {
        closeAllWindows();
        board.reset();
        wtest::unwireBoard();
        PregledBazeStranka::editorMaker = nullptr;
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        pump();
        PartnersDb::TearDown();
    }

    int boardIndex (const juce::String& label) { return wtest::boardButtonIndex (*board, label); }

    /** The party register as a Slovenian user opens it from the board's "Stranke", its window in
        `registerWindow`; null when it did not open. */
    PregledBazeStranka* openPartiesInSlovenian()
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        const int index = boardIndex (TRANS ("Stranke"));
        if (index < 0)
            return nullptr;
        board->getButton (index)->triggerClick();
        pump (100);
        registerWindow = dynamic_cast<VindorWindow*> (board->getOpenWindow (index));
        return contentOf<PregledBazeStranka> (registerWindow);
    }

    template <typename Row>
    static Row* rowCaptioned (juce::Component& form, const juce::String& caption)
    {
        return wtest::findChild<Row> (form, [&] (Row& r) { return r.getName() == caption; });
    }

    /** Types into a text row as a person does: opens its editor, writes, presses Return. */
    static void type (juce::Component& form, const juce::String& caption, const juce::String& text)
    {
        auto* row = rowCaptioned<juce::TextPropertyComponent> (form, caption);
        ASSERT_NE (row, nullptr) << caption;
        auto* label = wtest::findChild<juce::Label> (*row);
        ASSERT_NE (label, nullptr);
        label->showEditor();
        auto* editor = label->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, true);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump (50);
    }

    std::unique_ptr<MainContentComponent> board;
    VindorWindow* registerWindow = nullptr;
    vtest::ScriptedAnswerer answers;
};
} // namespace

TEST_F (PartiesFromTheBoard, ANewPartyWithItsKindsPostOfficeAndAccount)
{
    const int index = boardIndex ("Stranke");
    ASSERT_GE (index, 0);
    ASSERT_TRUE (board->getButton (index)->isEnabled());
    board->getButton (index)->triggerClick();
    pump (100);
    auto* registerWindow = dynamic_cast<VindorWindow*> (board->getOpenWindow (index));
    ASSERT_NE (registerWindow, nullptr);
    EXPECT_EQ (registerWindow->getTitle(), "PregledStrank");
    EXPECT_EQ (buttonsOf (registerWindow), juce::StringArray ({ "Close", "Export", "Edit", "Delete", "Insert" }));
    auto* parties = contentOf<PregledBazeStranka> (registerWindow);
    ASSERT_NE (parties, nullptr);
    EXPECT_EQ (parties->getMask(), 31);
    EXPECT_TRUE (parties->isEditable());

    press (registerWindow, "Insert");
    auto* editorWindow = dynamic_cast<VindorWindow*> (parties->getInsertWindow());
    ASSERT_NE (editorWindow, nullptr);
    EXPECT_EQ (editorWindow->getTitle(), "Dodaj Stranko");
    EXPECT_EQ (buttonsOf (editorWindow), juce::StringArray ({ "Cancel", "Ajpes", "Save" }));
    auto* editor = contentOf<AddStranka> (editorWindow);
    ASSERT_NE (editor, nullptr);
    editorWindow->setSize (800, 900);
    pump (100);

    type (*editor, "stranka_ime", "Vinarstvo Breg");
    type (*editor, "stranka_ulica", "Bregova ulica");
    type (*editor, "stranka_hisnast", "7");
    type (*editor, "stranka_davcna", "12345679");
    EXPECT_EQ (editor->field ("ime").toString(), "Vinarstvo Breg");

    // the post office from its chooser sets the post code too
    auto* postOffice = rowCaptioned<PostaValButton> (*editor, "stranka_postaime");
    ASSERT_NE (postOffice, nullptr);
    clickButtonOf (*postOffice);
    auto* offices = contentOf<PregledBazePosta> (childOf (*postOffice));
    ASSERT_NE (offices, nullptr);
    childOf (*postOffice)->setSize (600, 600);
    pump();
    clickRow (*offices, columnOf (*offices, "ime").indexOf ("Maribor - dostava"));
    EXPECT_EQ (editor->field ("postaime").toString(), "Maribor - dostava");
    EXPECT_EQ (editor->field ("postnast").toString(), "2000");

    // A new party of the whole register has no kind until the person ticks one, so "Tip stranke"
    // is open: a grower and a customer.
    auto* kinds = editor->getPanel().getTitledSection (0);
    ASSERT_NE (kinds, nullptr);
    EXPECT_TRUE (kinds->isSectionOpen());
    for (int bit = 0; bit < 5; ++bit)
        EXPECT_FALSE ((bool) editor->kindToggle (bit).getValue()) << bit;
    for (auto* caption : { "tipstranke1", "tipstranke3" })
    {
        auto* toggle = rowCaptioned<juce::BooleanPropertyComponent> (*editor, caption);
        ASSERT_NE (toggle, nullptr) << caption;
        clickButtonOf (*toggle);
    }

    // Not a VAT payer until the person says so: a tax number without a country is no VAT number.
    EXPECT_FALSE ((bool) editor->field ("tipdavka").getValue());
    auto* vatRow = rowCaptioned<juce::ChoicePropertyComponent> (*editor, "stranka_DDV");
    ASSERT_NE (vatRow, nullptr);
    auto* vatCombo = wtest::findChild<juce::ComboBox> (*vatRow);
    ASSERT_NE (vatCombo, nullptr);
    vatCombo->setSelectedItemIndex (0, juce::sendNotificationSync);   // "DDV zavezanec"
    pump();
    EXPECT_TRUE ((bool) editor->field ("tipdavka").getValue());

    // an account through the picker: choosing, Editing, Insert, typed, Save
    auto* picker = editor->getIbanButton();
    clickButtonOf (*picker);
    press (childOf (*picker), "Editing");
    auto* accounts = contentOf<PregledBazeIBAN> (childOf (*picker));
    ASSERT_NE (accounts, nullptr);
    press (childOf (*picker), "Insert");
    auto* accountWindow = childOf (*accounts);
    ASSERT_NE (accountWindow, nullptr);
    auto* account = contentOf<IBANEditor> (accountWindow);
    ASSERT_NE (account, nullptr);
    type (*account, "iban_iban", "si50 0510 0801 2345 678");
    type (*account, "iban_swift", "ABANSI2X");
    press (accountWindow, "Save");
    EXPECT_EQ (firstButtonIn (*picker)->getButtonText(), "SI50 0510 0801 2345 678");
    EXPECT_EQ (childOf (*picker), nullptr);

    editor->getPanel().resized();
    pump (100);
    ASSERT_TRUE (wtest::writePng (wtest::snapshot (*editorWindow), "/tmp/vindoro-shots/party-editor-new.png"));

    answers.then (1);   // "fix tax number SI12345679": Yes
    press (editorWindow, "Save");
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, "fix tax number SI12345679");

    const auto id = value ("SELECT id FROM stranka WHERE ime='Vinarstvo Breg'");
    ASSERT_TRUE (id.isNotEmpty());
    EXPECT_EQ (value ("SELECT dolgoime || '|' || ulica || '|' || hisnast || '|' || postnast || '|' || postaime || '|' || davcna || '|' "
                      "|| tipdavka || '|' || tipstranke || '|' || drzava FROM stranka WHERE id=" + id),
               "Vinarstvo Breg|Bregova ulica|7|2000|Maribor - dostava|SI12345679|1|10|185");
    EXPECT_EQ (value ("SELECT iban.iban || '|' || iban.stranka || '|' || banka.swift FROM stranka JOIN iban ON iban.id=stranka.iban "
                      "JOIN banka ON banka.id=iban.banka WHERE stranka.id=" + id),
               "SI50051008012345678|" + id + "|ABANSI2X");

    pump (100);
    EXPECT_EQ (parties->getInsertWindow(), nullptr);
    ASSERT_NE (parties->getSelectedRow(), nullptr);
    EXPECT_EQ (parties->getSelectedRow()->getStringAttribute ("id"), id);
    EXPECT_EQ (parties->getSelectedRow()->getStringAttribute ("IBAN"), "SI50051008012345678");
}

// A party being typed in, in Slovenian, its post-office chooser open: closed by its own "Prekliči"
// or by the window manager's close, the form asks first; "Ne" keeps it open with the typed name
// and the chooser, "Da" closes both. The chooser's own close takes only the chooser. A form
// nothing was typed into closes without a question.
TEST_F (PartiesFromTheBoard, AFormWithTypedWorkAsksBeforeAnyRoadDropsIt)
{
    auto* parties = openPartiesInSlovenian();
    ASSERT_NE (parties, nullptr);

    struct Road
    {
        const char* name;
        std::function<void (VindorWindow* form, VindorWindow* chooser)> close;
        bool formAsks;
    };
    const Road roads[] = {
        { "its own Prekliči", [] (VindorWindow* form, VindorWindow*) { press (form, TRANS ("Cancel")); }, true },
        { "the window manager's close", [] (VindorWindow* form, VindorWindow*) { form->closeButtonPressed(); pump (100); }, true },
        { "the chooser's close", [] (VindorWindow*, VindorWindow* chooser) { chooser->closeButtonPressed(); pump (100); }, false },
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        press (registerWindow, TRANS ("Insert"));
        juce::Component::SafePointer<VindorWindow> form (dynamic_cast<VindorWindow*> (parties->getInsertWindow()));
        ASSERT_NE (form, nullptr);
        auto* editor = contentOf<AddStranka> (form);
        ASSERT_NE (editor, nullptr);
        type (*editor, TRANS ("stranka_ime"), "Vinarstvo Breg");
        auto* postOffice = rowCaptioned<PostaValButton> (*editor, TRANS ("stranka_postaime"));
        ASSERT_NE (postOffice, nullptr);
        clickButtonOf (*postOffice);
        juce::Component::SafePointer<VindorWindow> chooser (childOf (*postOffice));
        ASSERT_NE (chooser, nullptr);

        answers.asked.clear();
        if (road.formAsks)
            answers.then (2);   // "Ne"
        road.close (form, chooser);
        ASSERT_TRUE (form != nullptr && parties->getInsertWindow() == form.getComponent()) << "the form was closed";
        EXPECT_EQ (editor->field ("ime").toString(), "Vinarstvo Breg");
        if (! road.formAsks)
        {
            EXPECT_EQ (answers.asked.size(), 0u);
            EXPECT_EQ (chooser, nullptr);
            answers.then (1);
            form->closeButtonPressed();
            pump (100);
            EXPECT_EQ (form, nullptr);
            continue;
        }
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].message, TRANS ("cancel edit question"));
        ASSERT_NE (chooser, nullptr) << "the chooser went while its form stayed";

        answers.then (1);   // "Da"
        road.close (form, chooser);
        EXPECT_EQ (form, nullptr);
        EXPECT_EQ (chooser, nullptr);
    }

    // Nothing typed: the form closes at once.
    press (registerWindow, TRANS ("Insert"));
    juce::Component::SafePointer<VindorWindow> untouched (dynamic_cast<VindorWindow*> (parties->getInsertWindow()));
    ASSERT_NE (untouched, nullptr);
    answers.asked.clear();
    press (untouched, TRANS ("Cancel"));
    EXPECT_EQ (untouched, nullptr);
    EXPECT_EQ (answers.asked.size(), 0u);
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

// A post office chosen with a double click, as many people choose from a list, its row over the
// party list: the first press picks it and the chooser goes, and the second press ends in the
// chooser too, never on the party list that lay beneath it, whose selected party stays the same.
TEST_F (PartiesFromTheBoard, ADoubleClickOnAChoosersRowEndsInTheChooser)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr);
    auto* parties = openPartiesInSlovenian();
    ASSERT_NE (parties, nullptr);
    registerWindow->setBounds (0, 0, 900, 700);
    pump (100);
    clickRow (*parties, 0);
    ASSERT_NE (parties->getSelectedRow(), nullptr);
    const auto selectedParty = parties->getSelectedRow()->getStringAttribute ("id");

    press (registerWindow, TRANS ("Insert"));
    auto* form = dynamic_cast<VindorWindow*> (parties->getInsertWindow());
    auto* editor = contentOf<AddStranka> (form);
    ASSERT_NE (editor, nullptr);
    form->setBounds (920, 0, 660, 900);
    auto* postOffice = rowCaptioned<PostaValButton> (*editor, TRANS ("stranka_postaime"));
    ASSERT_NE (postOffice, nullptr);
    clickButtonOf (*postOffice);
    juce::Component::SafePointer<VindorWindow> chooser (childOf (*postOffice));
    auto* offices = contentOf<PregledBazePosta> (chooser);
    ASSERT_NE (offices, nullptr);
    chooser->setSize (500, 400);
    pump (100);

    // The chooser stands so that its row of Maribor lies over the fourth party of the list.
    const int office = columnOf (*offices, "ime").indexOf ("Maribor - dostava");
    ASSERT_GE (office, 0);
    offices->getTable().scrollToEnsureRowIsOnscreen (office);
    pump (60);
    auto* officeRow = offices->getTable().getComponentForRowNumber (office);
    ASSERT_NE (officeRow, nullptr);
    auto* partyRow = parties->getTable().getComponentForRowNumber (3);
    ASSERT_NE (partyRow, nullptr);
    const auto point = officeRow->getLocalBounds().getCentre();
    const auto target = partyRow->getScreenBounds().getCentre();
    chooser->setTopLeftPosition (chooser->getPosition() + target - officeRow->localPointToGlobal (point));
    ASSERT_TRUE (wtest::waitFor ([&] { return officeRow->localPointToGlobal (point) == target && chooser->isShowing(); }));
    pump (200);

    ASSERT_TRUE (wtest::xDoubleClickAt (*officeRow, point)) << wtest::xClickFault();
    ASSERT_TRUE (wtest::waitFor ([&] { return chooser == nullptr; })) << "the chooser stayed open";
    pump (200);
    EXPECT_EQ (editor->field ("postaime").toString(), "Maribor - dostava");
    EXPECT_EQ (editor->field ("postnast").toString(), "2000");
    ASSERT_NE (parties->getSelectedRow(), nullptr) << "the party list lost its selected party";
    EXPECT_EQ (parties->getSelectedRow()->getStringAttribute ("id"), selectedParty) << "the second press fell on the party list";
    EXPECT_EQ (parties->getTable().getNumSelectedRows(), 1);
    EXPECT_TRUE (parties->getTable().isRowSelected (0));
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}
