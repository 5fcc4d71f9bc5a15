// The variety picker, the variety register and the variety editor under a real X server, driven by
// clicks and keys, with the register's rows and the stored varieties read back.
#include "cellar/CellarFixture.h"
#include "cellar/SortaListener.h"
#include "cellar/gui/PregledBazeSorta.h"
#include "cellar/gui/SortaButtonPropertyComponent.h"
#include "cellar/gui/SortaEdit.h"
#include "partners/gui/PartnerWindows.h"
#include "support/ScriptedAnswerer.h"
#include "widgets/ColourChangeButtonV.h"
#include "widgets/VindorColorButtonPropertyComponent.h"
#include "frame/VindorWindow.h"

using namespace ptest;

namespace
{
// The test's literals are UTF-8, while juce::String built from a plain char pointer expects ASCII.
// Names such as "Rdeče" must therefore pass through here before they are compared or typed.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

/** A form holding two chosen varieties, as the transfer window does. */
class VarietyForm : public juce::Component,
                    public SortaListener
{
public:
    // The two slots are numbered from 1, and an unfilled one holds a record with id -1.
    VarietyForm() : SortaListener (2) { setSize (500, 300); }
};

// Shared ground for the picker and register tests. The form receives the picks, the scripted
// answers reply to questions, and the log capture shows whether a pick was handed on to a
// listener.
class SortaWindows : public celltest::CellarFixture
{
protected:
    void TearDown() override
    {
        // The open windows refer to the form and the fixture's data, so they are closed while both
        // still exist.
        closeAllWindows();
        CellarFixture::TearDown();
    }

    // The default is slot 2, so a test can check that slot 1 stayed empty. The caller owns the row
    // and has to let it go before the form.
    std::unique_ptr<SortaButtonPropertyComponent> picker (int slot = 2)
    {
        auto row = std::make_unique<SortaButtonPropertyComponent> ("Izberi sorto", "Sorta", &form, slot);
        form.addAndMakeVisible (*row);
        row->setBounds (0, 0, 500, row->getPreferredHeight());
        return row;
    }

    /** The register in the picker's window, given room for its rows. */
    PregledBazeSorta* registerOf (SortaButtonPropertyComponent& row)
    {
        // Null means the picker has no window open. Otherwise the window is resized and the
        // messages pumped, so that rows exist where clicks will land.
        auto* window = childOf (row);
        if (window == nullptr)
            return nullptr;
        window->setSize (700, 500);
        pump();
        return contentOf<PregledBazeSorta> (window);
    }

    VarietyForm form;
    vtest::ScriptedAnswerer answers;
    vtest::LogCapture log;
};
} // namespace

TEST_F (SortaWindows, APickedVarietyGoesIntoThePickersSlotOnly)
{
    auto row = picker (2);
    EXPECT_EQ (row->getButtonText(), "Izberi sorto");
    clickButtonOf (*row);
    auto* window = childOf (*row);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getTitle(), "Sorta");
    EXPECT_EQ (buttonsOf (window), juce::StringArray ({ "Close", "Editing" }));
    auto* browser = registerOf (*row);
    ASSERT_NE (browser, nullptr);
    EXPECT_FALSE (browser->isEditable());
    // Only the active ones, by name.
    ASSERT_TRUE (exec ("INSERT INTO sorta(id,sorta,okrajsano,barva,active,tip) VALUES (9,'Zeleni silvanec','ZS',0,0,1)"));
    // The inactive variety was inserted after the register had read its rows. Reading again is
    // what makes its absence meaningful.
    browser->reloadData();
    const auto names = columnOf (*browser, "sorta");
    EXPECT_EQ (names.joinIntoString ("|"), utf8 ("Belo|Modra frankinja|Rdeče|Sauvignon"));

    // A second press only brings the open register forward.
    clickButtonOf (*row);
    // Comparing the window pointers shows that the second press did not replace the register with
    // a new one.
    EXPECT_EQ (childOf (*row), window);

    // The index comes from the names just read, so the click finds the right row whatever the
    // sorting. In the picking register one click both picks and closes.
    clickRow (*browser, names.indexOf ("Sauvignon"));
    EXPECT_EQ (childOf (*row), nullptr);
    EXPECT_EQ (row->getButtonText(), "Sauvignon");
    const auto picked = form.getSorta (2);
    EXPECT_EQ (picked.id, 3);
    EXPECT_EQ (picked.okrajsano, "SAU");
    // This is 0xFFFF33 without an alpha byte. The pick hands on the number as stored; making it
    // opaque is left to the code that shows or saves it.
    EXPECT_EQ (picked.barva, 16777011);
    EXPECT_EQ (picked.tip, 1);
    EXPECT_TRUE (picked.active);
    EXPECT_EQ (row->getSorta(), picked);
    // The pick went to slot 2, so slot 1 still has the id of an empty record.
    EXPECT_EQ (form.getSorta (1).id, -1);
    EXPECT_TRUE (log.contains ("postavimo 2"));
    // Lets the closed window finish going away before the open ones are counted.
    pump (100);
    EXPECT_EQ (openWindows(), 0);
}

// The id decides what the button shows: above 0 it shows the variety's name, otherwise the prompt.
// The case with id 0 and the name "Nekaj" shows that a name alone is not enough.
TEST_F (SortaWindows, TheButtonNamesTheVarietyOrAsksForOne)
{
    struct Case
    {
        int id;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        { -1, "", "Izberi sorto" },
        { 0, "Nekaj", "Izberi sorto" },
        { 1, "Belo", "Belo" },   // the shipped white variety is a real one
        { 2, "Rdeče", "Rdeče" },
        { 4, "Modra frankinja", "Modra frankinja" },
    };
    auto row = picker (1);
    for (const auto& c : cases)
    {
        SortaRecord r;
        r.id = c.id;
        r.sorta = utf8 (c.name);
        // One call has to reach three places, each checked below: the row's own text, the button
        // inside it, and the form's slot. Ids of -1 and 0 are passed on to the form as well.
        row->setIDN (r);
        EXPECT_EQ (row->getButtonText(), utf8 (c.shown)) << c.id;
        EXPECT_EQ (firstButtonIn (*row)->getButtonText(), utf8 (c.shown)) << c.id;
        EXPECT_EQ (form.getSorta (1).id, c.id);
    }
}

TEST_F (SortaWindows, APickerOnAFormWithoutSlotsOnlyShowsThePick)
{
    // A bare component is no SortaListener, so the row has nobody to tell. It must still keep and
    // show the pick, and the missing log line confirms that nothing was handed on.
    juce::Component plain;
    SortaButtonPropertyComponent row ("Izberi sorto", "Sorta", &plain, 1);
    SortaRecord r;
    r.id = 3;
    r.sorta = "Sauvignon";
    row.setIDN (r);
    EXPECT_EQ (row.getButtonText(), "Sauvignon");
    EXPECT_FALSE (log.contains ("postavimo"));
    EXPECT_EQ (row.getSorta().id, 3);
}

namespace
{
// Types into a label the way a user does, through its editor. Selecting everything first makes the
// text replace the old one. A failed assertion here leaves only this helper, not the calling test.
void typeInto (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->selectAll();
    editor->insertTextAtCaret (text);
    // False means the editor's contents are not discarded, so the label takes over the typed text.
    label.hideEditor (false);
}

/** The text label of the editor's row with this name ("sorta" or "okrajsano"). */
juce::Label* textRow (SortaEdit& editor, const char* rowName)
{
    // The property rows carry the column's name as their component name, which is how the right
    // one is found. Null comes back when the row or its label is missing.
    auto* row = wtest::findChild<juce::PropertyComponent> (editor, [&] (juce::PropertyComponent& p) { return p.getName() == rowName; });
    return row != nullptr ? wtest::findChild<juce::Label> (*row) : nullptr;
}

// Adds what the editing tests need: getting from the picker to the register in editing mode, and
// from there to the editor window.
class SortaRegister : public SortaWindows
{
protected:
    /** The picker's register switched to editing, with `name` selected when given. */
    PregledBazeSorta* editingRegister (SortaButtonPropertyComponent& row, const char* name = nullptr)
    {
        clickButtonOf (row);
        auto* choosing = childOf (row);
        if (choosing == nullptr)
            return nullptr;
        press (choosing, "Editing");
        // The window is looked up again after the press and choosing is not reused, since
        // switching to editing may have changed the picker's child window.
        auto* browser = registerOf (row);
        if (browser != nullptr && name != nullptr)
            clickRow (*browser, columnOf (*browser, "sorta").indexOf (utf8 (name)));
        return browser;
    }

    // With no editor open the pointer is null, and the cast of a null pointer is null as well.
    // Tests use that to check that no dialog came up.
    VindorWindow* editorWindowOf (PregledBazeSorta& browser) { return dynamic_cast<VindorWindow*> (browser.currentChild.get()); }
};
} // namespace

TEST_F (SortaRegister, AWhiteVarietyTypedIntoTheNewDialogIsStoredAndPicked)
{
    auto row = picker (2);
    // An existing variety is selected on purpose, so the empty editor further down proves that
    // Insert ignores the selection.
    auto* browser = editingRegister (*row, "Modra frankinja");
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isEditable());
    EXPECT_EQ (buttonsOf (childOf (*row)), juce::StringArray ({ "Close", "Edit", "Delete", "Insert" }));
    const auto before = value ("SELECT count(*) FROM sorta");

    press (childOf (*row), "Insert");
    auto* window = editorWindowOf (*browser);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getTitle(), "Dodaj sorto");
    EXPECT_EQ (buttonsOf (window), juce::StringArray ({ "Cancel", "Save" }));
    auto* editor = contentOf<SortaEdit> (window);
    ASSERT_NE (editor, nullptr);
    // A fresh variety, whatever was selected: empty, red.
    EXPECT_EQ (editor->getSortaValue().toString(), "");
    EXPECT_EQ (editor->getShownColour(), (int) 0xFFCC0000);
    // Insert again while the dialog is open does nothing.
    press (childOf (*row), "Insert");
    EXPECT_EQ (editorWindowOf (*browser), window);

    // The blanks around the name must be trimmed on saving, since the query below looks for the
    // exact name without them.
    typeInto (*textRow (*editor, "sorta"), utf8 ("  Laški rizling "));
    typeInto (*textRow (*editor, "okrajsano"), "LR");
    auto* kind = wtest::findChild<juce::ComboBox> (*editor);
    ASSERT_NE (kind, nullptr);
    EXPECT_EQ (kind->getText(), "rdecevino");
    // The synchronous notification makes the editor react at once. As no colour was picked by
    // hand, choosing the white kind changes the colour from red to yellow.
    kind->setSelectedItemIndex (0, juce::sendNotificationSync);   // "belovino"
    pump();
    EXPECT_EQ (editor->getShownColour(), (int) 0xFFFFFF33);

    const auto shot = wtest::snapshot (*window);
    EXPECT_TRUE (wtest::writePng (shot, "/tmp/vindoro-sorta-dodaj.png"));

    press (window, "Save");
    EXPECT_EQ (value ("SELECT count(*) FROM sorta"), juce::String (before.getIntValue() + 1));
    const auto stored = rows (utf8 ("SELECT id,okrajsano,barva,tip,active FROM sorta WHERE sorta='Laški rizling'"));
    ASSERT_EQ (stored.size(), 1);
    // -205 is 0xFFFFFF33 read as a signed 32-bit number, the yellow shown above with its alpha
    // byte. The 1s after it are the white kind and the active flag.
    EXPECT_TRUE (stored[0].endsWith ("|LR|-205|1|1")) << stored[0];
    // The columns are joined without separators: the name, "MF", colour -3407872 and kind 0. The
    // variety that was selected during Insert has not been overwritten.
    EXPECT_EQ (value ("SELECT sorta||okrajsano||barva||tip FROM sorta WHERE id=4"), "Modra frankinjaMF-34078720");

    // The register reported the stored variety as picked: the picker took it and closed it.
    pump (100);
    EXPECT_EQ (childOf (*row), nullptr);
    EXPECT_EQ (row->getButtonText(), utf8 ("Laški rizling"));
    // The id is the text before the first bar of the stored row, so the form must hold the variety
    // just inserted.
    EXPECT_EQ (form.getSorta (2).id, stored[0].upToFirstOccurrenceOf ("|", false, false).getIntValue());
    EXPECT_EQ (form.getSorta (2).barva, -205);
    EXPECT_EQ (openWindows(), 0);
}

TEST_F (SortaRegister, AColourPickedForANewVarietyIsTheColourStored)
{
    auto row = picker (1);
    auto* browser = editingRegister (*row);
    ASSERT_NE (browser, nullptr);
    press (childOf (*row), "Insert");
    auto* window = editorWindowOf (*browser);
    auto* editor = contentOf<SortaEdit> (window);
    ASSERT_NE (editor, nullptr);
    typeInto (*textRow (*editor, "sorta"), "Zelen");

    // The colour selector opens in a window of its own, as a child of this button. Its colour is
    // only taken over when "Select" is pressed there.
    auto& colourButton = editor->getColourRow()->getColourButton();
    colourButton.triggerClick();
    pump();
    ASSERT_NE (colourButton.getSelector(), nullptr);
    colourButton.getSelector()->setCurrentColour (juce::Colour (0xff2e8b57));
    pump();
    auto* selectorWindow = dynamic_cast<VindorWindow*> (colourButton.currentChild.get());
    ASSERT_NE (selectorWindow, nullptr);
    wtest::windowButton (*selectorWindow, "Select")->triggerClick();
    pump (80);
    // The kind chosen after the colour must not paint over the person's pick.
    auto* kind = wtest::findChild<juce::ComboBox> (*editor);
    ASSERT_NE (kind, nullptr);
    kind->setSelectedItemIndex (0, juce::sendNotificationSync);   // "belovino"
    pump();
    // For a new variety the white kind would normally bring yellow with it. After a choice by hand
    // it must leave the colour alone.
    EXPECT_EQ ((juce::uint32) editor->getShownColour(), 0xff2e8b57u);

    // Remembering the highest id lets the new row be found as the one above it. The colour comes
    // back as a signed number, so 0xff2e8b57 is expected as -13726889.
    const auto maxBefore = value ("SELECT max(id) FROM sorta").getIntValue();
    press (window, "Save");
    EXPECT_EQ (rows ("SELECT sorta,barva,tip FROM sorta WHERE id>" + juce::String (maxBefore)),
               juce::StringArray ("Zelen|" + juce::String ((int) 0xff2e8b57u) + "|1"));
    pump (100);
    closeAllWindows();
    // The row goes only after its windows are closed, because they were opened from it.
    row.reset();
}

TEST_F (SortaRegister, TheNewDialogStoresItsDefaultsAndAnUntouchedOneStaysUnlisted)
{
    struct Case
    {
        const char* name;   // typed, or null for a dialog saved untouched
        const char* stored; // okrajsano|barva|tip|active
    };
    const Case cases[] = {
        { "Refosk", "||-3407872|0|1" },   // red by default, stored with its alpha byte
        { nullptr, "||-3407872|0|0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name != nullptr ? c.name : "untouched");
        auto row = picker (1);
        // The form lives through both rounds, so in the second one slot 1 still holds the id
        // picked in the first. It is remembered here and must not change when nothing is picked.
        const int pickedBefore = form.getSorta (1).id;
        auto* browser = editingRegister (*row);
        ASSERT_NE (browser, nullptr);
        // An editor saved without a name still writes a row, but with active 0, so it does not
        // appear in the register and is not picked.
        press (childOf (*row), "Insert");
        auto* window = editorWindowOf (*browser);
        auto* editor = contentOf<SortaEdit> (window);
        ASSERT_NE (editor, nullptr);
        if (c.name != nullptr)
            typeInto (*textRow (*editor, "sorta"), c.name);
        pump();
        const auto maxBefore = value ("SELECT max(id) FROM sorta").getIntValue();
        press (window, "Save");
        // The expected row is the typed name followed by the case's text. For "Refosk" that is an
        // empty short name, red, kind 0 and active 1.
        EXPECT_EQ (rows ("SELECT sorta,okrajsano,barva,tip,active FROM sorta WHERE id>" + juce::String (maxBefore)),
                   juce::StringArray (juce::String (c.name != nullptr ? c.name : "") + c.stored));
        pump (100);
        if (c.name != nullptr)
            EXPECT_EQ (row->getButtonText(), c.name);
        else
        {
            // Nothing to pick: the register is closed and the picker still asks.
            EXPECT_EQ (row->getButtonText(), "Izberi sorto");
            EXPECT_EQ (form.getSorta (1).id, pickedBefore);
        }
        closeAllWindows();
        row.reset();
    }
}

TEST_F (SortaRegister, EditingKeepsAnExistingVarietysColourAndGivesItItsAlphaByte)
{
    auto row = picker (2);
    auto* browser = editingRegister (*row, "Sauvignon");
    ASSERT_NE (browser, nullptr);
    // A double click opens the editor too; Edit while it is open does nothing.
    clickRow (*browser, columnOf (*browser, "sorta").indexOf ("Sauvignon"), 2);
    auto* window = editorWindowOf (*browser);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getTitle(), "Uredi sorto");
    press (childOf (*row), "Edit");
    EXPECT_EQ (editorWindowOf (*browser), window);
    auto* editor = contentOf<SortaEdit> (window);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getSortaValue().toString(), "Sauvignon");
    // The stored number lacks its alpha byte and would be fully transparent if shown as it is. The
    // editor adds 0xFF in front.
    EXPECT_EQ (editor->getShownColour(), (int) 0xFFFFFF33);   // stored 16777011, without alpha: opaque

    auto* kind = wtest::findChild<juce::ComboBox> (*editor);
    ASSERT_NE (kind, nullptr);
    EXPECT_EQ (kind->getText(), "belovino");
    // Item 1 is the red kind, stored as 0, and item 0 is the white kind, stored as 1. The list's
    // index is therefore not the stored value.
    kind->setSelectedItemIndex (1, juce::sendNotificationSync);   // "rdecevino"
    pump();
    EXPECT_EQ (editor->getShownColour(), (int) 0xFFFFFF33);   // an existing variety keeps its colour
    typeInto (*textRow (*editor, "okrajsano"), " SB ");
    press (window, "Save");

    // Saving turns 16777011 into -205: the same red, green and blue, now with the alpha byte. The
    // short name has lost its blanks and the kind went from 1 to 0.
    EXPECT_EQ (rows ("SELECT sorta,okrajsano,barva,tip,active FROM sorta WHERE id=3"), juce::StringArray ("Sauvignon|SB|-205|0|1"));
    pump (100);
    EXPECT_EQ (childOf (*row), nullptr);
    EXPECT_EQ (form.getSorta (2).id, 3);
    EXPECT_EQ (form.getSorta (2).okrajsano, "SB");
    EXPECT_EQ (form.getSorta (2).tip, 0);
}

TEST_F (SortaRegister, CancelStoresNothingAndEditOrDeleteWithoutARowIsRefused)
{
    auto row = picker (1);
    auto* browser = editingRegister (*row);
    ASSERT_NE (browser, nullptr);
    // The whole table is kept for comparison, so a change in any column of any variety would be
    // noticed after the Cancel.
    const auto before = rows ("SELECT * FROM sorta ORDER BY id");

    // Each refusal is shown as a message that waits for a reply, so one answer is queued before
    // each press.
    answers.then (0);
    press (childOf (*row), "Edit");
    answers.then (0);
    press (childOf (*row), "Delete");
    ASSERT_EQ (answers.asked.size(), 2u);
    for (const auto& q : answers.asked)
        EXPECT_TRUE (q.message.contains ("Error occured: ni izbrane sorte")) << q.message;
    EXPECT_EQ (editorWindowOf (*browser), nullptr);

    clickRow (*browser, columnOf (*browser, "sorta").indexOf ("Sauvignon"));
    press (childOf (*row), "Edit");
    auto* window = editorWindowOf (*browser);
    ASSERT_NE (window, nullptr);
    // Something has to be changed before Cancel, otherwise an unchanged table would prove nothing.
    typeInto (*textRow (*contentOf<SortaEdit> (window), "sorta"), "Nekaj drugega");
    press (window, "Cancel");
    pump (100);
    EXPECT_EQ (editorWindowOf (*browser), nullptr);
    EXPECT_EQ (rows ("SELECT * FROM sorta ORDER BY id"), before);
    EXPECT_NE (childOf (*row), nullptr);   // the register stays open, nothing was picked
    EXPECT_EQ (form.getSorta (1).id, -1);
}

TEST_F (SortaRegister, DeleteSwitchesTheVarietyOffAndKeepsItsReferences)
{
    // This wine refers to variety 4. Its reference must still be there after the removal, which is
    // why removing only clears the active flag.
    ASSERT_TRUE (exec ("INSERT INTO vino(id,letnik,sorta) VALUES (30,2020,4)"));
    auto row = picker (1);
    auto* browser = editingRegister (*row, "Modra frankinja");
    ASSERT_NE (browser, nullptr);

    answers.then (0);   // declined: nothing changes
    press (childOf (*row), "Delete");
    EXPECT_EQ (value ("SELECT active FROM sorta WHERE id=4"), "1");
    EXPECT_TRUE (columnOf (*browser, "sorta").contains ("Modra frankinja"));

    // The register may or may not keep its selection after a declined question. Clicking a row
    // that is still selected could clear it, so the click is made only when it is needed.
    if (browser->getSelectedRow() == nullptr)
        clickRow (*browser, columnOf (*browser, "sorta").indexOf ("Modra frankinja"));
    answers.then (1);
    press (childOf (*row), "Delete");
    EXPECT_TRUE (answers.asked.back().message.contains ("Modra frankinja")) << answers.asked.back().message;
    EXPECT_EQ (value ("SELECT active FROM sorta WHERE id=4"), "0");
    EXPECT_FALSE (columnOf (*browser, "sorta").contains ("Modra frankinja"));
    EXPECT_EQ (value ("SELECT sorta FROM vino WHERE id=30"), "4");
    EXPECT_EQ (value ("SELECT sorta FROM tipizacija WHERE id=20"), "3");
    // A removal is not a pick, so the register stays open, unlike after a saved edit.
    EXPECT_NE (childOf (*row), nullptr);
}

TEST_F (SortaRegister, TheRegisterShowsEachVarietysColourAsAnOpaqueSwatch)
{
    auto row = picker (1);
    clickButtonOf (*row);
    auto* browser = registerOf (*row);
    ASSERT_NE (browser, nullptr);
    // The table creates its cell components while laying itself out, so they can be asked for only
    // after the messages have run.
    pump (100);
    const auto names = columnOf (*browser, "sorta");
    struct Case
    {
        const char* name;
        juce::uint32 colour;
    };
    const Case cases[] = {
        { "Modra frankinja", 0xFFCC0000 },   // stored -3407872
        { "Sauvignon", 0xFFFFFF33 },         // stored 16777011, no alpha byte
        { "Belo", 0xFFFFFF33 },              // the shipped white variety paints light yellow, not cyan
    };
    for (const auto& c : cases)
    {
        const int index = names.indexOf (c.name);
        ASSERT_GE (index, 0) << c.name;
        auto* cell = browser->getTable().getCellComponent (PregledBazeSorta::kBarvaColumn, index);
        // The colour column must hold a real swatch component. Any other kind of cell, or none at
        // all, gives null here.
        auto* swatch = dynamic_cast<ColourV*> (cell);
        ASSERT_NE (swatch, nullptr) << c.name;
        EXPECT_EQ (swatch->getColour(), c.colour) << c.name;
        // The swatch is what shows on screen in the colour column.
        const auto shot = wtest::snapshot (*browser);
        // The picture is of the whole register, so the swatch's area is converted to the
        // register's coordinates. The centre is sampled to keep clear of the edges.
        const auto area = browser->getLocalArea (swatch, swatch->getLocalBounds());
        EXPECT_EQ (shot.getPixelAt (area.getCentreX(), area.getCentreY()).getARGB(), c.colour) << c.name;
    }
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*childOf (*row)), "/tmp/vindoro-sorta-register.png"));
}
