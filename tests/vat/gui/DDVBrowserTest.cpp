// The rate browser and editor on screen (Xvfb), driven by clicks and keys from the settings
// button: sorted by rate with kinds by name, insert and edit through the editor with its refusal
// shown and the window kept open, deletion, the picker's Select answers, and pictures to look at.
#include "frame/KWManager.h"
#include "frame/VindorWindow.h"
#include "vat/DDVTestParts.h"
#include "vat/gui/DDVEditor.h"
#include "vat/gui/DDVTableButtonPropertyComponent.h"
#include "vat/gui/PregledBazeDDV.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"
#include "widgets/VindorTextPropertyComponent.h"

using namespace ddvtest;
using wtest::pump;

namespace
{
// Walks the whole tree depth first, a parent before its children, and also looks inside components
// that match. Hits are appended, so an array already in use keeps its content.
template <typename T>
void collect (juce::Component& c, juce::Array<T*>& found)
{
    for (auto* child : c.getChildren())
    {
        if (auto* hit = dynamic_cast<T*> (child))
            found.add (hit);
        collect (*child, found);
    }
}

// Gives the first match in the order of collect, or null when there is none, since getFirst on an
// empty pointer array returns null.
template <typename T>
T* findFirst (juce::Component& c)
{
    juce::Array<T*> found;
    collect (c, found);
    return found.getFirst();
}

// Null when the opener has no child window or when the child is of another type. The tests use
// this to see that a window has closed.
VindorWindow* childOf (VindorWindowSetup& opener)
{
    return dynamic_cast<VindorWindow*> (opener.currentChild.get());
}

// Accepts a null window, so it can be chained with childOf. The caller then needs only one check,
// on the result.
PregledBazeDDV* browserIn (VindorWindow* window)
{
    return window != nullptr ? dynamic_cast<PregledBazeDDV*> (window->getAction()) : nullptr;
}

DDVEditor* editorIn (VindorWindow* window)
{
    return window != nullptr ? dynamic_cast<DDVEditor*> (window->getAction()) : nullptr;
}

// Finds the button by its visible caption, which is Slovene because of the language file in force.
// A failure here ends only this helper, and the calling test goes on.
void press (VindorWindow* window, const juce::String& caption)
{
    ASSERT_NE (window, nullptr);
    // The index is a position in the window's row of buttons, not the code passed to hasButton.
    // Empty positions are skipped by the null check.
    for (int i = 0; i < 8; ++i)
        if (auto* b = window->getButton (i); b != nullptr && b->getButtonText() == caption)
        {
            // triggerClick only posts the click, so the message loop has to run before its effect
            // can be tested.
            b->triggerClick();
            pump (120);
            return;
        }
    FAIL() << "no button " << caption;
}

/** A mouse click (or double click) in the description cell of a browser row. */
void clickRow (PregledBaze& browser, int row, int clicks = 1)
{
    auto& table = browser.getTable();
    // A table has components only for the rows in view, so a row out of sight must be scrolled in
    // before it can be asked for.
    table.scrollToEnsureRowIsOnscreen (row);
    auto* rowComponent = table.getComponentForRowNumber (row);
    ASSERT_NE (rowComponent, nullptr) << "row " << row;
    auto& header = table.getHeader();
    const int opis = browser.getColumnIdForAttributeName ("opis");
    // The header counts positions among the visible columns only, and the id column is hidden. The
    // index is therefore asked for with hidden columns left out.
    const int x = header.getColumnPosition (header.getIndexOfColumnId (opis, true)).getCentreX();
    // A double click arrives as a first press with count 1 and a second with count 2, as from a
    // real mouse.
    for (int click = 1; click <= clicks; ++click)
    {
        const auto event = wtest::mouseAt (*rowComponent, x, rowComponent->getHeight() / 2, click);
        rowComponent->mouseDown (event);
        rowComponent->mouseUp (event);
    }
    pump (60);
}

void typeInto (juce::Label& label, const juce::String& text)
{
    // The label has a text editor only while it is being edited, so it must be opened before the
    // editor is fetched.
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // With the old text selected, the first key replaces it. Otherwise the typed text would be
    // added to what is there.
    editor->selectAll();
    for (auto c : text)
        editor->keyPressed (juce::KeyPress ((int) c, 0, c));
    // Return ends the editing and hands the text to the label. Without it the editor's value would
    // stay as it was.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump();
}

/** The editor's rows as a person meets them: description, rate, kind. */
struct EditorRows
{
    // Finds the fields by the row names instead of by position, so a new row in the panel does not
    // disturb the tests. A field not found stays null, and later tests dereference it, so the
    // first use asserts all three.
    explicit EditorRows (DDVEditor& editor)
    {
        juce::Array<VindorTextPropertyComponent*> texts;
        collect (editor.getPanel(), texts);
        for (auto* row : texts)
        {
            if (row->getName() == "Opis")
                opis = findFirst<juce::Label> (*row);
            else if (row->getName() == "Stopnja")
                stopnja = findFirst<juce::Label> (*row);
        }
        if (auto* choice = findFirst<VindorChoicePropertyComponent> (editor.getPanel()))
            kind = findFirst<juce::ComboBox> (*choice);
    }
    /** Chooses a kind as the combo's list offers it (kinds 0 to 6 in order). */
    void chooseKind (int k) { kind->setSelectedItemIndex (k, juce::sendNotificationSync); pump(); }

    // These point into the editor and are good only while its window is open. Each newly opened
    // editor needs its own EditorRows.
    juce::Label* opis = nullptr;
    juce::Label* stopnja = nullptr;
    juce::ComboBox* kind = nullptr;
};

// Collects the texts as the user sees them, in the order on screen. The loop ends at the first
// null row, so an empty browser gives an empty array.
juce::StringArray columnTexts (PregledBaze& browser, const char* column)
{
    juce::StringArray texts;
    for (int i = 0; auto* row = browser.rowAt (i); ++i)
    {
        juce::Justification j (juce::Justification::centred);
        texts.add (browser.getTextForCell (row, column, j));
    }
    return texts;
}

// The result is a position on screen and not an id. Look it up again after a save, since sorting
// may have moved the row.
int rowNamed (PregledBaze& browser, const juce::String& opis)
{
    for (int i = 0; auto* row = browser.rowAt (i); ++i)
        if (row->getStringAttribute ("opis") == opis)
            return i;
    return -1;
}

// Places the settings button in a panel as its owner window would, so that the tests start where a
// user does. Windows opened in a test are closed again afterwards.
class BrowserFixture : public RatesDatabase
{
protected:
    void SetUp() override
    {
        // The base comes first, because the captions below are translated at once and need the
        // language file in force.
        RatesDatabase::SetUp();
        owner.setSize (500, 200);
        button = new DDVTableButtonPropertyComponent (TRANS ("Edit"), TRANS ("ddv_naslov_okna"), "ddv", &owner);
        panel.addProperties ({ button });
        panel.setBounds (owner.getLocalBounds());
        owner.addAndMakeVisible (panel);
    }

    void TearDown() override
    {
        // Takes the first window each time, since closing one shortens the list. The limit of 20
        // rounds keeps a window that refuses to close from hanging the run, and the check avoids
        // creating a manager just to find it empty.
        for (int i = 0; i < 20 && KWManager::getInstanceWithoutCreating() != nullptr
                        && KWManager::getInstanceWithoutCreating()->getNumKWindows() > 0; ++i)
        {
            if (auto* w = dynamic_cast<KWindow*> (KWManager::getInstance()->getKWindow (0)))
                w->closeKW();
            pump();
        }
        pump();
        // The base comes last, so the windows close while the translations are still there.
        RatesDatabase::TearDown();
    }

    // Counts browsers and editors together. No manager means that no window has been opened yet.
    static int openWindows()
    {
        auto* manager = KWManager::getInstanceWithoutCreating();
        return manager != nullptr ? manager->getNumKWindows() : 0;
    }

    /** Clicks the settings button and returns the browser window it opened. */
    VindorWindow* openFromButton()
    {
        auto* text = findFirst<juce::TextButton> (*button);
        if (text == nullptr)
            return nullptr;
        // The click is handled later by the message loop, so the child window exists only after
        // the pump.
        text->triggerClick();
        pump (150);
        return childOf (*button);
    }

    // Answers the message boxes in place of a person: then() sets the next answer, and asked keeps
    // the questions for the test to read.
    vtest::ScriptedAnswerer answerer;
    juce::Component owner;
    VindorPropertyPanel panel;
    DDVTableButtonPropertyComponent* button = nullptr;   // owned by the panel
};
} // namespace

TEST_F (BrowserFixture, ButtonOpensTheEditableBrowserSortedByRateWithKindsByName)
{
    vtest::LogCapture log;
    EXPECT_EQ (button->getButtonText(), "Stopnje DDV");
    auto* window = openFromButton();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (log.contains ("<DDVTableButtonPropertyComponent::buttonClicked> tukaj"));
    EXPECT_EQ (window->getTitle(), "Stopnje DDV");
    // Code 7 is the picker's Select, so the editable form must not have it.
    for (int code : { 0, 3, 5, 6 })
        EXPECT_TRUE (window->hasButton (code)) << code;
    EXPECT_FALSE (window->hasButton (7));
    // Print belongs to the choosing form: here it only keeps its place, unseen.
    auto* print = wtest::windowButton (*window, TRANS ("Print"));
    EXPECT_TRUE (print == nullptr || ! print->isVisible());

    auto* browser = browserIn (window);
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isEditable());
    // The condition on active is what leaves out the rates switched off and makes the seven rows
    // counted next.
    EXPECT_EQ (browser->getQuery(), "SELECT id,opis,stopnja,tip,active FROM ddv WHERE active=1");
    ASSERT_EQ (browser->getNumRows(), 7);
    // The order is numeric, highest first. Sorted as text, "9,50" would stand above "22,00".
    EXPECT_EQ (columnTexts (*browser, "stopnja"), juce::StringArray ({ "22,00", "9,50", "8,00", "0,00", "0,00", "0,00", "0,00" }));

    auto& header = browser->getTable().getHeader();
    EXPECT_EQ (header.getSortColumnId(), browser->getColumnIdForAttributeName ("stopnja"));
    EXPECT_FALSE (header.isSortedForwards());
    // Hidden columns still have an id and can be found by attribute name, although nothing of them
    // is shown.
    EXPECT_FALSE (header.isColumnVisible (browser->getColumnIdForAttributeName ("id")));
    EXPECT_FALSE (header.isColumnVisible (browser->getColumnIdForAttributeName ("active")));
    EXPECT_EQ (header.getColumnName (browser->getColumnIdForAttributeName ("opis")), "Opis");
    EXPECT_EQ (header.getColumnName (browser->getColumnIdForAttributeName ("tip")), "Tip");

    // The kind column is drawn as the kind's name, exactly as a text cell holding that name is
    // drawn: the first row is the general rate, whose description is the name of its kind.
    const int tip = browser->getColumnIdForAttributeName ("tip");
    const int opis = browser->getColumnIdForAttributeName ("opis");
    ASSERT_EQ (browser->rowAt (0)->getStringAttribute ("opis"), juce::String::fromUTF8 ("Splošna stopnja"));
    ASSERT_EQ (browser->rowAt (0)->getIntAttribute ("tip"), 1);
    // Draws one cell into a picture of its own, with the same size, background and unselected
    // state each time, so that only the cell's content can make a difference.
    auto paint = [&] (int row, int column)
    {
        juce::Image image (juce::Image::RGB, 160, 22, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        browser->paintCell (g, row, column, image.getWidth(), image.getHeight(), false);
        return image;
    };
    // Only the size of the first picture is used. That is enough, because paint makes them all
    // alike.
    auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    const auto kind = paint (0, tip);
    EXPECT_TRUE (same (kind, paint (0, opis)));
    const auto keep = browser->rowAt (0)->getStringAttribute ("opis");
    browser->rowAt (0)->setAttribute ("opis", "1");   // the stored kind, as a plain cell would show it
    // The counter-check: if both cells had been drawn blank, the comparison above would have
    // passed as well, but this one would fail.
    EXPECT_FALSE (same (kind, paint (0, opis)));
    // The attribute belongs to the browser's live row, so the borrowed description has to be put
    // back.
    browser->rowAt (0)->setAttribute ("opis", keep);

    auto* again = openFromButton();   // a second click only brings the open browser forward
    EXPECT_EQ (again, window);
    EXPECT_EQ (openWindows(), 1);
}

TEST_F (BrowserFixture, InsertAndEditGoThroughTheEditorWhichStaysOpenOnARefusal)
{
    ASSERT_EQ (DDV::getInstance()->getNumRates(), 7);   // the pickers' list, loaded before any change
    auto* window = openFromButton();
    auto* browser = browserIn (window);
    ASSERT_NE (browser, nullptr);

    press (window, "Vnos");
    auto* editorWindow = childOf (*browser);
    ASSERT_NE (editorWindow, nullptr);
    EXPECT_EQ (editorWindow->getTitle(), "Urejanje stopnje DDV");
    auto* editor = editorIn (editorWindow);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->createsNew());
    // No row is selected yet, so the editor starts from an empty record.
    EXPECT_TRUE (editor->getRecord().isEmpty());
    EXPECT_EQ (editor->getPanel().getBounds(), editor->getLocalBounds());

    press (window, "Vnos");   // one editor at a time
    EXPECT_EQ (childOf (*browser), editorWindow);
    EXPECT_EQ (openWindows(), 2);

    EditorRows rows (*editor);
    ASSERT_NE (rows.opis, nullptr);
    ASSERT_NE (rows.stopnja, nullptr);
    ASSERT_NE (rows.kind, nullptr);
    // Kinds 0 to 6 are offered. Kind 7 of the exempt rows is not, in line with the store, which
    // refuses to save it.
    EXPECT_EQ (rows.kind->getNumItems(), 7);
    EXPECT_EQ (rows.kind->getItemText (0), "Ni izbran");
    EXPECT_EQ (rows.kind->getItemText (6), "Nismo zavezanec za DDV");
    // The quotes make the description go through the SQL escaping on its way from the screen to
    // the table.
    typeInto (*rows.opis, "Nova 'stopnja'");
    typeInto (*rows.stopnja, "9,5");
    rows.chooseKind (2);
    press (editorWindow, "Shrani");

    // A successful save closes the editor, so the browser has no child window left.
    EXPECT_EQ (childOf (*browser), nullptr);
    // No question was expected. Each one that came is reported with its text, which says more than
    // a wrong count would.
    for (auto& q : answerer.asked)
        ADD_FAILURE() << q.message;
    ASSERT_EQ (browser->getNumRows(), 8);
    const int added = rowNamed (*browser, "Nova 'stopnja'");
    ASSERT_GE (added, 0);
    juce::Justification j (juce::Justification::centred);
    EXPECT_EQ (browser->getTextForCell (browser->rowAt (added), "stopnja", j), "9,50");
    // The same rate has two forms: the table holds 9.5, while the browser shows it with two
    // decimals as 9,50.
    EXPECT_EQ (peek ("SELECT stopnja || '/' || tip || '/' || active FROM ddv WHERE opis='Nova ''stopnja'''"), "9.5/2/1");
    EXPECT_EQ (columnTexts (*browser, "stopnja")[0], "22,00");   // still highest first

    // Edit: a click picks the row, Edit opens it filled in; kind 0 is refused and the window stays.
    clickRow (*browser, rowNamed (*browser, "Nova 'stopnja'"));
    press (window, "Urejanje");
    // The earlier window and editor are gone, so both pointers must be fetched again before they
    // are used.
    editorWindow = childOf (*browser);
    editor = editorIn (editorWindow);
    ASSERT_NE (editor, nullptr);
    EXPECT_FALSE (editor->createsNew());
    EXPECT_EQ (editor->opisValue.toString(), "Nova 'stopnja'");
    EXPECT_DOUBLE_EQ ((double) editor->stopnjaValue.getValue(), 9.5);
    EXPECT_EQ ((int) editor->tipValue.getValue(), 2);

    EditorRows editRows (*editor);
    editRows.chooseKind (0);
    // The answer has to be waiting before Save is pressed, because the question is put while press
    // runs the message loop.
    answerer.then (1);   // Yes, fix it
    press (editorWindow, "Shrani");
    // Must hold before the first question is read below, or the index would be outside the list.
    ASSERT_EQ (answerer.asked.size(), 1u);
    EXPECT_TRUE (answerer.asked[0].message.startsWith (juce::String::fromUTF8 ("Prišlo je do napake: Tip stopnje DDV je napačen")))
        << answerer.asked[0].message;
    EXPECT_EQ (childOf (*browser), editorWindow);
    EXPECT_EQ (editor->opisValue.toString(), "Nova 'stopnja'");   // the input is kept
    EXPECT_EQ (peek ("SELECT tip FROM ddv WHERE opis='Nova ''stopnja'''"), "2");

    // The same editor is corrected and saved again, with no further answer set, so this save has
    // to pass without a question.
    editRows.chooseKind (1);
    typeInto (*editRows.stopnja, "9,6");
    press (editorWindow, "Shrani");
    EXPECT_EQ (childOf (*browser), nullptr);
    EXPECT_EQ (peek ("SELECT stopnja || '/' || tip FROM ddv WHERE opis='Nova ''stopnja'''"), "9.6/1");
    EXPECT_EQ (browser->getNumRows(), 8);
    EXPECT_EQ (browser->getTextForCell (browser->rowAt (rowNamed (*browser, "Nova 'stopnja'")), "stopnja", j), "9,60");

    // Insert with a row selected starts from that row and adds a new one.
    const auto highest = peek ("SELECT MAX(id) FROM ddv").getIntValue();
    clickRow (*browser, rowNamed (*browser, juce::String::fromUTF8 ("Splošna stopnja")));
    press (window, "Vnos");
    editor = editorIn (childOf (*browser));
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->createsNew());
    EXPECT_EQ (editor->opisValue.toString(), juce::String::fromUTF8 ("Splošna stopnja"));
    EXPECT_DOUBLE_EQ ((double) editor->stopnjaValue.getValue(), 22.0);
    EXPECT_EQ ((int) editor->tipValue.getValue(), 1);
    press (childOf (*browser), "Shrani");
    // Saved without a change, the copy leaves two active rates with the same description and rate.
    // Duplicates are not refused.
    EXPECT_EQ (peek (juce::String::fromUTF8 ("SELECT COUNT(*) FROM ddv WHERE opis='Splošna stopnja' AND active=1 AND stopnja=22")), "2");
    // An id one above the old highest shows that a row was added and the selected one was not
    // overwritten.
    EXPECT_EQ (peek ("SELECT MAX(id) FROM ddv").getIntValue(), highest + 1);
    EXPECT_EQ (browser->getNumRows(), 9);

    // The browser shows the new rates at once, the pickers' list only in the next run.
    EXPECT_EQ (DDV::getInstance()->getNumRates(), 7);
}

TEST_F (BrowserFixture, DoubleClickEditsAndASecondClickKeepsTheRow)
{
    auto* window = openFromButton();
    auto* browser = browserIn (window);
    ASSERT_NE (browser, nullptr);

    clickRow (*browser, 1);
    // The selection is the row element itself, so comparing pointers shows that it is exactly this
    // row.
    EXPECT_EQ (browser->getSelectedRow(), browser->rowAt (1));
    clickRow (*browser, 1);   // the same row once more: still chosen
    EXPECT_EQ (browser->getSelectedRow(), browser->rowAt (1));
    EXPECT_TRUE (browser->getTable().isRowSelected (1));

    clickRow (*browser, 1, 2);
    auto* editor = editorIn (childOf (*browser));
    ASSERT_NE (editor, nullptr);
    // The id ties the editor to the row clicked. Two rates may look alike, so the description
    // would not be enough.
    EXPECT_EQ (editor->getRecord().id, browser->rowAt (1)->getIntAttribute ("id"));
    EXPECT_FALSE (editor->createsNew());

    press (childOf (*browser), juce::String::fromUTF8 ("Prekliči"));
    EXPECT_EQ (childOf (*browser), nullptr);
    // The closed window may need another turn of the message loop before it leaves the manager's
    // count.
    pump (100);
    EXPECT_EQ (openWindows(), 1);
}

TEST_F (BrowserFixture, DeleteAsksThenSwitchesTheRateOff)
{
    auto* window = openFromButton();
    auto* browser = browserIn (window);
    ASSERT_NE (browser, nullptr);
    // Looked up by name, because four rates are 0,00 and sorting by rate does not settle their
    // order.
    const int row = rowNamed (*browser, "Oprostitve");
    ASSERT_GE (row, 0);

    clickRow (*browser, row);
    answerer.then (0);   // Cancel
    press (window, juce::String::fromUTF8 ("Briši"));
    ASSERT_EQ (answerer.asked.size(), 1u);
    EXPECT_TRUE (answerer.asked[0].message.contains ("'Oprostitve'")) << answerer.asked[0].message;
    // After Cancel the row must be untouched in the table as well as on screen.
    EXPECT_EQ (peek ("SELECT active FROM ddv WHERE id=12"), "1");
    EXPECT_EQ (browser->getNumRows(), 7);

    answerer.then (1);   // the row is still chosen: now OK
    press (window, juce::String::fromUTF8 ("Briši"));
    EXPECT_EQ (peek ("SELECT active FROM ddv WHERE id=12"), "0");
    EXPECT_EQ (peek ("SELECT COUNT(*) FROM ddv"), "10");   // switched off, not removed
    // The table keeps its ten rows, but the browser lists only active ones and so drops from seven
    // to six.
    EXPECT_EQ (browser->getNumRows(), 6);
    EXPECT_EQ (rowNamed (*browser, "Oprostitve"), -1);
}

TEST_F (BrowserFixture, FailedDeletionLeavesTheRowsAsTheyWere)
{
    SQLtoXml q;
    // Deleting a rate is an update of its active flag, so a trigger on UPDATE is what makes it
    // fail.
    ASSERT_TRUE (q.sqlQueryNA ("CREATE TRIGGER ddv_keep BEFORE UPDATE ON ddv BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    auto* window = openFromButton();
    auto* browser = browserIn (window);
    ASSERT_NE (browser, nullptr);
    clickRow (*browser, 0);
    answerer.then (1);
    press (window, juce::String::fromUTF8 ("Briši"));
    EXPECT_EQ (browser->getNumRows(), 7);
    // The rows in memory must not keep a deletion mark when the statement failed, or the screen
    // and the table would disagree.
    for (int i = 0; auto* row = browser->rowAt (i); ++i)
        EXPECT_FALSE (SQLtoXml::isDeleted (row)) << i;
    EXPECT_EQ (peek ("SELECT COUNT(*) FROM ddv WHERE active=1"), "7");
}

TEST_F (BrowserFixture, PickerReportsTheClickedRowOnEveryClickTheSelectedOneToo)
{
    wtest::RecordingOpener opener;
    opener.setSize (300, 200);
    juce::XmlElement* picked = nullptr;
    bool answered = false;
    // The row is read inside the callback, as a real opener would do it, and kept for the checks
    // after the click.
    opener.onAnswer = [&] (KWindow* source)
    {
        answered = true;
        picked = opener.callback_getSelectedRow (source, 0);
    };
    opener.addButton ("Zapri", 0);
    opener.addButton ("Natisni", 8);
    opener.addButton ("Urejanje", 3);
    // Code 7 is the exit value that a click on a row must report.
    opener.addButton ("Izberi", 7, false, true);
    // With false the browser is a picker, in which a click on a row is already the choice.
    auto* browser = new PregledBazeDDV (false);
    opener.currentChild = VindorWindow::launchNormal ("Stopnje DDV", browser, &opener, &opener);
    pump (150);
    ASSERT_FALSE (browser->isEditable());

    clickRow (*browser, 1);
    ASSERT_TRUE (answered);
    // Each click sends a press and a release, and together they must give exactly one answer.
    ASSERT_EQ (opener.answers.size(), 1u);
    EXPECT_EQ (opener.answers.back().exitValue, 7);
    ASSERT_NE (picked, nullptr);
    EXPECT_EQ (PregledBazeDDV::interpretXml (picked).id, browser->rowAt (1)->getIntAttribute ("id"));
    EXPECT_DOUBLE_EQ (PregledBazeDDV::interpretXml (picked).stopnja.toDouble(), 9.5);

    // A click on the row already selected picks it again: it takes no choice away, which would
    // leave the opener with nothing picked.
    clickRow (*browser, 1);
    ASSERT_EQ (opener.answers.size(), 2u);
    EXPECT_EQ (opener.answers.back().exitValue, 7);
    ASSERT_NE (picked, nullptr);
    EXPECT_DOUBLE_EQ (PregledBazeDDV::interpretXml (picked).stopnja.toDouble(), 9.5);

    // The picker stays open after an answer, so another row can be chosen without opening it
    // again.
    clickRow (*browser, 0);
    ASSERT_EQ (opener.answers.size(), 3u);
    ASSERT_NE (picked, nullptr);
    EXPECT_DOUBLE_EQ (PregledBazeDDV::interpretXml (picked).stopnja.toDouble(), 22.0);
}

TEST_F (BrowserFixture, SelectBrowserOffersPrintAndSwitchesToEditing)
{
    // Opens the choosing form from the same settings button, which therefore also counts as the
    // opener of the window.
    button->openSelectBrowser();
    pump (150);
    auto* window = childOf (*button);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getTitle(), "Stopnje DDV");
    auto* browser = browserIn (window);
    ASSERT_NE (browser, nullptr);
    EXPECT_FALSE (browser->isEditable());
    for (int code : { 0, 8, 3, 7 })
        EXPECT_TRUE (window->hasButton (code)) << code;
    EXPECT_EQ (wtest::windowButton (*window, TRANS ("Select")), nullptr);   // Select has no button of its own

    press (window, "Urejanje");
    // The button's child must now be the editing browser, which takes the picker's place as a
    // window of its own.
    auto* editing = childOf (*button);
    ASSERT_NE (editing, nullptr);
    EXPECT_NE (editing, window);
    ASSERT_NE (browserIn (editing), nullptr);
    EXPECT_TRUE (browserIn (editing)->isEditable());
    pump (100);
    // The picker has to be gone by now. Two windows here would mean that it stayed open behind the
    // editing browser.
    EXPECT_EQ (openWindows(), 1);

    press (editing, "Zapri");
    // Closing must also clear the opener's link, since an open child is only brought forward on
    // the next click.
    EXPECT_EQ (button->currentChild.get(), nullptr);
}

TEST_F (BrowserFixture, PicturesOfTheBrowserAndTheEditor)
{
    auto* window = openFromButton();
    auto* browser = browserIn (window);
    ASSERT_NE (browser, nullptr);
    // A fixed size keeps the pictures of different runs comparable. The pump after it lets the new
    // layout be drawn.
    window->setSize (640, 360);
    pump (150);
    clickRow (*browser, 2);
    const auto list = wtest::snapshot (*window);
    // Only the writing is checked here. Whether the browser looks right is judged by eye from the
    // picture.
    EXPECT_TRUE (wtest::writePng (list, "/tmp/vat-rates-browser.png"));

    clickRow (*browser, 0, 2);
    auto* editorWindow = childOf (*browser);
    ASSERT_NE (editorWindow, nullptr);
    pump (150);
    const auto editor = wtest::snapshot (*editorWindow);
    EXPECT_TRUE (wtest::writePng (editor, "/tmp/vat-rate-editor.png"));
    // A rough limit that catches a collapsed window without tying the test to an exact layout.
    EXPECT_GT (editor.getWidth(), 300);
}
