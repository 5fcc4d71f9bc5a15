// The party register under a real X server: which parties it lists and how, deleting by clicks
// and the delete question (protected parties refused however they are selected, a failing
// statement leaving every row as it was), and the party editor's side of the browser with a
// stand-in editor window.
#include "partners/PartnersDb.h"
#include "partners/StrankaQuery.h"
#include "partners/gui/PartnerWindows.h"
#include "partners/gui/PregledBazeStranka.h"
#include "partners/gui/StrankaEditorContent.h"
#include "support/ScriptedAnswerer.h"
#include "widgets/RowSortComparator.h"

using namespace ptest;

namespace
{
// Stands in for the party editor: Save adds (or renames) a party the way the editor stores it.
class StandInEditor : public juce::Component,
                      public VindorWindowAction,
                      public StrankaEditorContent
{
public:
    StandInEditor (const juce::XmlElement* row, bool adding) : insert (adding)
    {
        // The row is null when nothing is selected. The party then keeps its default values, and
        // only an insert can store something useful from it.
        if (row != nullptr)
            party = PregledBazeStranka::interpretXml (row);
        setSize (300, 200);
    }

    // Writes straight to the database, so the register has to read the change from there. The new
    // id goes into party before the listener is told, so whoever reacts can already get it through
    // getStranka().
    bool okAction() override
    {
        SQLtoXml q;
        if (insert)
        {
            // Kind 8 matches the mask 8 the insert test opens its register with, so the reloaded
            // list includes this row.
            q.sqlQueryNA ("INSERT INTO stranka(ime,drzava,tipstranke) VALUES('Nova',185,8)");
            party.id = (int) q.lastInsertedID();
        }
        else
            q.sqlQueryNA ("UPDATE stranka SET ime='Preimenovana' WHERE id=" + juce::String (party.id));
        // Set ahead of the notification, so the flag is already true when the listener reacts.
        doneFlag = true;
        notifyKWindowListener();
        return true;
    }

    StrankaRecord getStranka() const override { return party; }

    StrankaRecord party;
    bool insert;
};

class PartyRegister : public PartnersDb
{
protected:
    void SetUp() override
    {
        PartnersDb::SetUp();
        // The hook is static while the lambda captures this fixture, which is why TearDown has to
        // take it away again.
        PregledBazeStranka::editorMaker = [this] (PregledBazeStranka& browser, const juce::XmlElement* row, bool insert)
        {
            // Leaves one line of mode, name and mask, such as "insert:Amfora:8", or "insert:-:8"
            // when no row was handed over.
            madeFor.add ((insert ? "insert:" : "edit:") + (row != nullptr ? row->getStringAttribute ("ime") : juce::String ("-"))
                         + ":" + juce::String (browser.getMask()));
            return new StandInEditor (row, insert);
        };
    }

    void TearDown() override
    {
        // Windows go first, while the hook and the base fixture they may still use are in place.
        closeAllWindows();
        PregledBazeStranka::editorMaker = nullptr;
        PartnersDb::TearDown();
    }

    /** The register as the main board opens it, in a window of its own. */
    PregledBazeStranka* open (int mask, bool editable)
    {
        // The opener is a member that collects buttons, so it is emptied before the set for this
        // window is added.
        opener.clearButtons();
        opener.addButton ("Close", ButtonCode::cancel);
        opener.addButton ("Export", ButtonCode::exportTable);
        opener.addButton ("Edit", ButtonCode::edit);
        opener.addButton ("Delete", ButtonCode::remove);
        opener.addButton ("Insert", ButtonCode::insert);
        opener.setSize (10, 10);
        window = VindorWindow::launchNormal ("PregledStrank", new PregledBazeStranka (mask, editable), nullptr, &opener);
        window->setSize (900, 500);
        pump (100);
        return contentOf<PregledBazeStranka> (window);
    }

    // Gives the row's current place in the list, or -1 when no row has that name. Look it up again
    // after a reload, since rows can move.
    static int rowNamed (PregledBaze& b, const juce::String& name) { return columnOf (b, "ime").indexOf (name); }

    // Holds the text of each question put since answers.asked was last cleared, so the count grows
    // over a test: one after the first Delete, two after the second.
    juce::StringArray asked() const
    {
        juce::StringArray texts;
        for (auto& q : answers.asked)
            texts.add (q.message);
        return texts;
    }

    juce::String active (int id) { return value ("SELECT active FROM stranka WHERE id=" + juce::String (id)); }
    juce::String activeCount() { return value ("SELECT count(*) FROM stranka WHERE active=1"); }

    wtest::RecordingOpener opener;
    VindorWindow* window = nullptr;
    vtest::ScriptedAnswerer answers;
    // One entry for each editor made, so an unchanged size also proves that a press or click
    // opened no further editor.
    juce::StringArray madeFor;
};

juce::MouseEvent withCtrl (juce::Component& c)
{
    // In JUCE commandModifier is the Ctrl key everywhere but on Apple systems, and the left button
    // flag has to be there for the event to count as an ordinary click.
    return wtest::mouseAt (c, 10, 5, 1, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));
}

void ctrlClickRow (PregledBaze& b, int row)
{
    // JUCE returns null for a row that is scrolled out of sight, so the window has to be tall
    // enough to show the rows a test clicks.
    auto* rowComponent = b.getTable().getComponentForRowNumber (row);
    // A fatal assertion leaves only this helper, not the calling test. The tests therefore check
    // the selection or its effects themselves.
    ASSERT_NE (rowComponent, nullptr);
    // Press and release are both sent, because a JUCE row selects on either one, depending on
    // whether it was selected before.
    rowComponent->mouseDown (withCtrl (*rowComponent));
    rowComponent->mouseUp (withCtrl (*rowComponent));
}
} // namespace

TEST_F (PartyRegister, ListsTheActivePartiesOfItsKindsByName)
{
    auto* b = open (4, false);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (columnOf (*b, "ime"), juce::StringArray ({ "Bakla", "Dobavitelj" }));   // not the switched-off one
    // The mask is simply appended to the select text, so mask 4 gives a query ending in 4.
    EXPECT_EQ (b->getQuery(), juce::String (strankaSelectSql) + "4");

    auto& header = b->getTable().getHeader();
    juce::StringArray shown;
    // Walks the column ids, which are taken to run from 1 without gaps. Passing false counts the
    // hidden columns too, otherwise the last ids would be missed.
    for (int id = 1; id <= header.getNumColumns (false); ++id)
        if (header.isColumnVisible (id))
            shown.add (b->getAttributeNameForColumnId (id));
    EXPECT_EQ (shown, juce::StringArray ({ "ime", "naslov", "posta", "davcna" }));
    EXPECT_EQ (header.getSortColumnId(), 2);
    EXPECT_TRUE (header.isSortedForwards());
    EXPECT_TRUE (header.isStretchToFitActive());

    // This browser is put in no window, so nobody else owns it and the test deletes it itself.
    auto* all = new PregledBazeStranka (kStrankaAllKinds, false);
    const auto names = columnOf (*all, "ime");
    EXPECT_EQ (names.size(), 8);
    // Each name is compared with the one before it by SortAlphabet instead of plain string order.
    // Zero is accepted, so two equal names may stand side by side.
    for (int i = 1; i < names.size(); ++i)
        EXPECT_LE (SortAlphabet::get().compare (names[i - 1], names[i]), 0) << names[i - 1] << " / " << names[i];
    delete all;
}

TEST_F (PartyRegister, TypedLettersFindAPartyByName)
{
    auto* b = open (8, false);
    ASSERT_NE (b, nullptr);
    // The two strokes have to add up to "tu", and the small letters have to match the capital in
    // "Tujec".
    b->keyPressed (juce::KeyPress ('t', {}, 't'));
    b->keyPressed (juce::KeyPress ('u', {}, 'u'));
    auto* row = b->getSelectedRow();
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getStringAttribute ("ime"), "Tujec");
}

TEST_F (PartyRegister, ConfirmedDeleteSwitchesThePartyOffAndKeepsItsRow)
{
    auto* b = open (8, true);
    ASSERT_NE (b, nullptr);
    // Counted beforehand, because a delete here only sets active to 0 and must leave the number of
    // rows alone.
    const auto rows = value ("SELECT count(*) FROM stranka");
    clickRow (*b, rowNamed (*b, "Zvezda"));
    // The answer is queued before the press, since the question is put and answered while the
    // press is handled. 0 declines and 1 confirms.
    answers.then (0);
    press (window, "Delete");
    ASSERT_EQ (asked().size(), 1);
    EXPECT_EQ (asked()[0], "Want to delete 'Zvezda' ?");
    EXPECT_EQ (active (kCustomerB), "1");   // declined: nothing changed
    // The joined text is empty only if no row carries a deleted mark, not even a "0".
    EXPECT_EQ (columnOf (*b, "deleted").joinIntoString (""), "");

    ASSERT_EQ (b->getTable().getSelectedRows().size(), 1);   // still selected: a second press asks again
    answers.then (1);
    press (window, "Delete");
    EXPECT_EQ (asked().size(), 2);
    EXPECT_EQ (active (kCustomerB), "0");
    EXPECT_EQ (value ("SELECT count(*) FROM stranka"), rows);
    EXPECT_EQ (active (kCustomerA), "1");
    EXPECT_EQ (openWindows(), 1);   // the register stays open
    SQLtoXml q;
    EXPECT_EQ (getStrankaDetails (&q, kCustomerB).id, -1);   // and no picker finds it any more
}

TEST_F (PartyRegister, TheUserAndTheCompanyAreNeverDeleted)
{
    // The first name gets a plain click, which starts the selection, and the later ones a Ctrl
    // click, which adds to it.
    struct Case { const char* name; std::vector<const char*> clicks; };
    const Case cases[] = {
        { "the user alone", { "Ana" } },
        { "the company alone", { "Klet d.o.o." } },
        { "a customer, then the company", { "Zvezda", "Klet d.o.o." } },
        { "the company, then a customer", { "Klet d.o.o.", "Zvezda" } },
        { "the user among customers", { "Amfora", "Ana", "Bakla" } },
    };
    auto* b = open (kStrankaAllKinds, true);
    ASSERT_NE (b, nullptr);
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one register, so the selection is cleared in the browser and in its
        // table. A row left from the previous case would upset the count below.
        b->deselectAllRows();
        b->getTable().deselectAllRows();
        const auto before = activeCount();
        clickRow (*b, rowNamed (*b, c.clicks[0]));
        for (size_t i = 1; i < c.clicks.size(); ++i)
            ctrlClickRow (*b, rowNamed (*b, c.clicks[i]));
        // Makes sure the clicks did select, for example, three rows for Amfora, Ana and Bakla.
        // Otherwise a refusal could come from some other selection.
        ASSERT_EQ (b->getTable().getNumSelectedRows(), (int) c.clicks.size());
        answers.asked.clear();
        answers.then (1);   // "fix it": the register stays as it is
        press (window, "Delete");
        // Exactly one message means the refusal comes in place of the delete question and not
        // after it.
        ASSERT_EQ (asked().size(), 1);
        EXPECT_TRUE (asked()[0].contains ("ne mores izbrisat firme")) << asked()[0];
        EXPECT_EQ (activeCount(), before);
        EXPECT_EQ (columnOf (*b, "deleted").joinIntoString (""), "");
    }
}

TEST_F (PartyRegister, AFailedSwitchOffLeavesEveryRowAsItWas)
{
    // SQLite aborts each UPDATE on the table with this text, so the switch-off fails inside the
    // database while reading still works.
    run ("CREATE TRIGGER zaklep BEFORE UPDATE ON stranka BEGIN SELECT RAISE(ABORT,'stranka zaklenjena'); END");
    auto* b = open (8, true);
    ASSERT_NE (b, nullptr);
    clickRow (*b, rowNamed (*b, "Amfora"));
    ctrlClickRow (*b, rowNamed (*b, "Zvezda"));
    answers.then (1).then (1);   // delete: yes; the error: go back and fix
    press (window, "Delete");
    ASSERT_EQ (asked().size(), 2);
    EXPECT_TRUE (asked()[1].contains ("stranka zaklenjena")) << asked()[1];
    EXPECT_EQ (active (kCustomerA), "1");
    EXPECT_EQ (active (kCustomerB), "1");
    // The two chosen rows have their mark back at "0", and the two untouched rows have none and
    // add nothing to the text, hence "00" from four rows.
    EXPECT_EQ (columnOf (*b, "deleted").joinIntoString (""), "00");
    EXPECT_EQ (columnOf (*b, "ime").size(), 4);
}

TEST_F (PartyRegister, EditAndDeleteWithoutARowSayNoPartyIsSelected)
{
    auto* b = open (8, true);
    ASSERT_NE (b, nullptr);
    for (auto* button : { "Edit", "Delete" })
    {
        answers.asked.clear();
        answers.then (1);
        press (window, button);
        ASSERT_EQ (asked().size(), 1) << button;
        EXPECT_TRUE (asked()[0].contains ("ni izbrane stranke")) << asked()[0];
    }
    EXPECT_TRUE (madeFor.isEmpty());
    EXPECT_EQ (openWindows(), 1);
}

TEST_F (PartyRegister, AnAddedPartyIsSelectedAfterTheReload)
{
    auto* b = open (8, true);
    ASSERT_NE (b, nullptr);
    clickRow (*b, rowNamed (*b, "Amfora"));
    press (window, "Insert");
    auto* editor = b->getInsertWindow();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (b->currentChild.get(), editor);
    EXPECT_EQ (dynamic_cast<VindorWindow*> (editor)->getTitle(), "Dodaj Stranko");
    EXPECT_EQ (buttonsOf (editor), juce::StringArray ({ "Cancel", "Ajpes", "Save" }));
    EXPECT_EQ (madeFor, juce::StringArray ({ "insert:Amfora:8" }));   // prefilled from the selected row

    press (window, "Insert");   // the register refuses its buttons while the editor is open
    EXPECT_EQ (madeFor.size(), 1);

    press (editor, "Save");
    EXPECT_EQ (b->getInsertWindow(), nullptr);
    EXPECT_EQ (b->currentChild.get(), nullptr);
    auto* selected = b->getSelectedRow();
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (selected->getStringAttribute ("ime"), "Nova");
    // The four parties of kind 8 and the new one.
    EXPECT_EQ (columnOf (*b, "ime").size(), 5);
}

// A click on the party already selected keeps it selected: Insert then starts from it and Edit
// opens it, as the row the person sees chosen says.
TEST_F (PartyRegister, AClickOnTheSelectedPartyKeepsItForInsertAndEdit)
{
    auto* b = open (8, true);
    ASSERT_NE (b, nullptr);
    // The index can be used again further down because nothing reloads the list: the one editor
    // opened in between is cancelled.
    const int amfora = rowNamed (*b, "Amfora");
    clickRow (*b, amfora);
    clickRow (*b, amfora);
    ASSERT_NE (b->getSelectedRow(), nullptr);
    EXPECT_EQ (b->getSelectedRow()->getStringAttribute ("ime"), "Amfora");
    EXPECT_TRUE (b->getTable().isRowSelected (amfora));
    press (window, "Insert");
    EXPECT_EQ (madeFor, juce::StringArray ({ "insert:Amfora:8" }));
    press (b->getInsertWindow(), "Cancel");

    clickRow (*b, amfora);
    press (window, "Edit");
    EXPECT_EQ (madeFor, juce::StringArray ({ "insert:Amfora:8", "edit:Amfora:8" }));
}

TEST_F (PartyRegister, ACancelledEditorReloadsNothing)
{
    auto* b = open (8, true);
    ASSERT_NE (b, nullptr);
    press (window, "Insert");
    EXPECT_EQ (madeFor, juce::StringArray ({ "insert:-:8" }));
    // Added behind the register's back. It could appear in the list only if Cancel caused a new
    // read.
    run ("INSERT INTO stranka(ime,drzava,tipstranke) VALUES('Mimo',185,8)");
    press (b->getInsertWindow(), "Cancel");
    EXPECT_EQ (b->currentChild.get(), nullptr);
    EXPECT_FALSE (columnOf (*b, "ime").contains ("Mimo"));
}

TEST_F (PartyRegister, ADoubleClickEditsTheParty)
{
    auto* b = open (8, true);
    ASSERT_NE (b, nullptr);
    clickRow (*b, rowNamed (*b, "Zvezda"), 2);
    auto* editor = b->getEditWindow();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (dynamic_cast<VindorWindow*> (editor)->getTitle(), "Uredi Stranko");
    EXPECT_EQ (madeFor, juce::StringArray ({ "edit:Zvezda:8" }));
    clickRow (*b, rowNamed (*b, "Amfora"), 2);   // one editor at a time
    EXPECT_EQ (madeFor.size(), 1);

    // The save renames Zvezda, which also moves it ahead of Tujec in the order by name. Neither
    // the old name nor the old place can find the row again, so the selection has to follow the
    // id.
    press (editor, "Save");
    EXPECT_EQ (b->getEditWindow(), nullptr);
    ASSERT_NE (b->getSelectedRow(), nullptr);
    EXPECT_EQ (b->getSelectedRow()->getStringAttribute ("ime"), "Preimenovana");
}

TEST_F (PartyRegister, AChoosingRegisterPicksWithOneClick)
{
    // Launched by hand, because open() would add the buttons of the editing register.
    opener.addButton ("Close", ButtonCode::cancel);
    opener.addButton ("Select", ButtonCode::select, false, true);
    window = VindorWindow::launchNormal ("izbira", new PregledBazeStranka (8, false), nullptr, &opener);
    window->setSize (900, 500);
    pump (100);
    auto* b = contentOf<PregledBazeStranka> (window);
    ASSERT_NE (b, nullptr);
    clickRow (*b, rowNamed (*b, "Tujec"));
    // No button was pressed, so this single answer comes from the click itself.
    ASSERT_EQ (opener.answers.size(), 1u);
    EXPECT_EQ (opener.answers.back().exitValue, ButtonCode::select);
    ASSERT_NE (b->getSelectedRow(), nullptr);
    EXPECT_EQ (b->getSelectedRow()->getStringAttribute ("ime"), "Tujec");
    EXPECT_TRUE (madeFor.isEmpty());
}
