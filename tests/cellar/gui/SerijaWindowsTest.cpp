// The batch dialog, the batch register and the batch chooser under a real X server, driven by
// clicks and typed values, with the stored batches and the chooser's owner read back; and the
// history window rendered to a picture.
#include "cellar/SerijaFixture.h"
#include "cellar/SerijaListener.h"
#include "cellar/gui/CreateSerijaAction.h"
#include "cellar/gui/DnevnikSerija.h"
#include "cellar/gui/EditSerijaAction.h"
#include "cellar/gui/InsertSerijaAction.h"
#include "cellar/gui/ModelChoicePropertyComponent.h"
#include "cellar/gui/Kompozicija.h"
#include "cellar/gui/PregledBazeSerija.h"
#include "cellar/gui/SerijaButtonPropertyComponent.h"
#include "partners/gui/PartnerWindows.h"
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"

using namespace ptest;

namespace
{
/** A form holding the batch it works on, as the bottling window does. */
class BatchForm : public juce::Component,
                  public SerijaListener
{
public:
    // The form is 500 wide because chooser() lays its row out at that same width, and the height
    // leaves room for the row below the top edge.
    BatchForm() { setSize (500, 300); }
    void setSerijaIDN (SerijaRecord record, int slot) override
    {
        // The base class stores the record first, so getSerija() already returns the new batch by
        // the time the counter moves. The counter exists because picking the same batch twice
        // leaves the stored id unchanged, and only told shows that a second delivery came.
        SerijaListener::setSerijaIDN (record, slot);
        ++told;
    }
    int told = 0;
};

// Fixture with four batches to pick from. The arguments of addSerija run id, label, vintage,
// variety, model, grade and count, so batch 6 is "B" of 2015, variety 4, model 3, grade 1, count
// 200. The extra trailing 0 on batch 7's successor, "D", is what keeps it out of the lists; a
// count of 0 alone does not, as the freshly saved "N1" is listed with it.
class SerijaWindows : public celltest::SerijaFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the rows added below go into the database it
        // prepares.
        SerijaFixture::SetUp();
        addSerija (5, "A", 2014, 3, 2, 2, 100);
        addSerija (6, "B", 2015, 4, 3, 1, 200);
        addSerija (7, "C", 2016, 3, 3, 3, 300);
        addSerija (8, "D", 2018, 3, 2, 2, 0, 0);
    }

    void TearDown() override
    {
        // Windows go before the base fixture is torn down and before the form member is destroyed,
        // because their contents read that database and report to that form.
        closeAllWindows();
        SerijaFixture::TearDown();
    }

    // Builds a chooser row on the form, which is passed in as the component to be told about a
    // pick. The caller owns the row; when it is destroyed, JUCE takes it off the form, so it must
    // go before the form does, which a local in the test body guarantees.
    std::unique_ptr<SerijaButtonPropertyComponent> chooser (bool forEditing = false)
    {
        auto row = std::make_unique<SerijaButtonPropertyComponent> ("Izberi serijo", "Serija", &form, forEditing, false);
        form.addAndMakeVisible (*row);
        row->setBounds (0, 0, 500, row->getPreferredHeight());
        return row;
    }

    PregledBazeSerija* browserOf (SerijaButtonPropertyComponent& row)
    {
        // The register is found through the window the row opened, so this works only after the
        // row's button was clicked. Null comes back when no window is open. The window is enlarged
        // and the messages pumped so that the table has laid out its rows before a test clicks on
        // them.
        auto* window = childOf (row);
        if (window == nullptr)
            return nullptr;
        window->setSize (700, 500);
        pump();
        return contentOf<PregledBazeSerija> (window);
    }

    /** Types into a dialog's Value and lets the framework deliver the change. */
    static void type (juce::Value& v, const juce::String& text)
    {
        // juce::Value tells its listeners asynchronously. Without the pump, a check right after
        // the assignment would run before the dialog had reacted to the text.
        v = text;
        pump (60);
    }

    // Rows and windows point at this form, so it is a member and outlives whatever a test body
    // creates.
    BatchForm form;
    vtest::ScriptedAnswerer answers;
};
} // namespace

// Covers both ways a click can meet a row: not yet selected, and already selected. In each case
// the click has to deliver the batch and close the window.
TEST_F (SerijaWindows, OneClickPicksAndClosesTheSelectedBatchToo)
{
    auto row = chooser();
    EXPECT_EQ (row->getButtonText(), "Izberi serijo");
    clickButtonOf (*row);
    auto* browser = browserOf (*row);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (childOf (*row)->getTitle(), TRANS ("serija_naslov_okna"));
    EXPECT_EQ (buttonsOf (childOf (*row)), juce::StringArray ({ "Close", "Nova Serija" }));
    // Listed batches only; the header's first column (the id) orders them.
    EXPECT_EQ (columnOf (*browser, "oznaka").joinIntoString ("|"), "A|B|C");

    // Row 1 is the second of A, B, C, so this picks batch 6.
    clickRow (*browser, 1);
    EXPECT_EQ (childOf (*row), nullptr) << "picked and closed";
    EXPECT_EQ (form.told, 1);
    EXPECT_EQ (form.getSerija().id, 6);
    // The button text is put together from the variety's name, the model's volume and
    // vintage-label: variety 4, model 3, 2015 and "B" give this string.
    EXPECT_EQ (row->getButtonText(), "Modra frankinja, 1.00l, 2015-B");

    clickButtonOf (*row);
    browser = browserOf (*row);
    ASSERT_NE (browser, nullptr);
    // A batch already selected (as the arrow keys or a search leave it): the click on it picks
    // it, never clears the choice.
    auto& table = browser->getTable();
    // Selecting from code must not count as a pick. The next line still reads the selection from
    // the open register, and told stays at 1 until the real click.
    table.selectRow (1);
    ASSERT_EQ (browser->getSelectedRow(), browser->rowAt (1));
    ASSERT_TRUE (wtest::clickAt (table, table.getCellPosition (2, 1, true).getCentre()));
    EXPECT_EQ (childOf (*row), nullptr) << "picked and closed";
    // The id was 6 before this click too, so the count going from 1 to 2 is the proof that the
    // batch was delivered again.
    EXPECT_EQ (form.told, 2);
    EXPECT_EQ (form.getSerija().id, 6);
}

// The filter is a lower bound and not an exact match: 2015 lists the batches of 2015 and 2016 and
// drops the one of 2014. Saving a batch of another vintage moves that bound to the new batch.
TEST_F (SerijaWindows, ANewBatchFromAFilteredListMovesTheFilterToItsVintage)
{
    auto row = chooser();
    row->setSerijaLetnik (2015);
    clickButtonOf (*row);
    auto* browser = browserOf (*row);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (columnOf (*browser, "letnik").joinIntoString ("|"), "2015|2016");

    press (childOf (*row), "Nova Serija");
    auto* window = childOf (*browser);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getTitle(), "Nova serija");
    EXPECT_EQ (buttonsOf (window), juce::StringArray ({ "Cancel", "Save" }));
    auto* dialog = contentOf<CreateSerijaAction> (window);
    ASSERT_NE (dialog, nullptr);
    // A new batch takes its starting vintage from the register's filter when there is one.
    EXPECT_EQ (dialog->letnikValue.toString(), "2015");

    type (dialog->oznakaValue, "N1");
    type (dialog->letnikValue, "2017");
    EXPECT_EQ (dialog->getLetnik(), 2017);
    // Batch 5 serves only as a source for a complete variety record, here variety 3. It shows up
    // as the first 3 in the stored string checked below.
    dialog->setSortaIDN (batch (5).sorta, 1);
    dialog->modelValue = 3;
    press (window, "Save");
    EXPECT_EQ (childOf (*browser), nullptr);
    // With the bound raised from 2015 to 2017, batches B and C are too old to be listed and only
    // the new one remains.
    EXPECT_EQ (browser->getLetnikFilter(), 2017);
    EXPECT_EQ (columnOf (*browser, "oznaka").joinIntoString ("|"), "N1");
    // The string reads vintage, variety, model, count. A new batch starts with a count of 0, as
    // nothing has been bottled into it.
    EXPECT_EQ (value ("SELECT letnik||'/'||sorta||'/'||model||'/'||stevilo FROM serija WHERE oznaka='N1'"), "2017/3/3/0");
    // The next dialog starts from the saved label, model and grade.
    EXPECT_EQ (settings().getValue ("Serija:oznaka"), "N1");
    EXPECT_EQ (settings().getIntValue ("Serija:model"), 3);
}

TEST_F (SerijaWindows, AListedTwinKeepsTheDialogOpenWithItsText)
{
    // Opened directly instead of through a chooser, so no vintage filter is set and the new dialog
    // falls back to the current year, as checked below.
    PregledBazeSerija* browser = new PregledBazeSerija (false, false);
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    auto* window = VindorWindow::launchNormal ("serija", browser, &form, &opener);
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (browser->insertAction());
    auto* dialogWindow = childOf (*browser);
    auto* dialog = contentOf<CreateSerijaAction> (dialogWindow);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->letnikValue.toString(), juce::String (juce::Time::getCurrentTime().getYear()));
    // A twin shares label, vintage, variety, model and grade. The values set from here on are A,
    // 2014, 3, 2, 2, exactly those of batch 5.
    type (dialog->oznakaValue, "A");
    type (dialog->letnikValue, "2014");
    dialog->setSortaIDN (batch (5).sorta, 1);
    dialog->modelValue = 2;
    dialog->kvalitetaValue = 2;
    // The reply is queued before the press because the question comes up while Save is being
    // handled.
    answers.then (0);   // "go back and fix it"
    press (dialogWindow, "Save");
    EXPECT_EQ (childOf (*browser), dialogWindow) << "still open";
    EXPECT_EQ (dialog->getErrorText(), "Podobna serija Sauvignon, 0.75l, 2014-A ze obstaja!\nSpremeni serijo");
    // Four rows are what SetUp put in, the unlisted "D" among them, so the refused save added
    // nothing.
    EXPECT_EQ (value ("SELECT count(*) FROM serija"), "4");
}

// The label, model and grade the next batch dialog starts from are those of a batch saved: a
// dialog cancelled, or one whose batch was refused as a twin, leaves them as they were.
TEST_F (SerijaWindows, TheNextDialogStartsFromASavedBatchOnly)
{
    // The seeded values differ from the N7/3/3 that is typed later, so anything remembered too
    // early would show as a change from A0/2/2.
    settings().setValue ("Serija:oznaka", "A0");
    settings().setValue ("Serija:model", 2);
    settings().setValue ("Serija:kvaliteta", 2);
    // Reads the settings anew at each call, so one helper serves the checks before and after each
    // attempt.
    const auto remembered = [this] {
        return settings().getValue ("Serija:oznaka") + "/" + settings().getValue ("Serija:model") + "/"
               + settings().getValue ("Serija:kvaliteta");
    };
    auto* browser = new PregledBazeSerija (false, false);
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    ASSERT_NE (VindorWindow::launchNormal ("serija", browser, &form, &opener), nullptr);
    // Opens a new-batch dialog and fills it in, returning null when a step fails. GoogleTest's
    // fatal assertions cannot be used in a function that returns a value, so the callers assert on
    // the result.
    const auto fill = [&] (const juce::String& label) -> CreateSerijaAction* {
        if (! browser->insertAction())
            return nullptr;
        auto* dialog = contentOf<CreateSerijaAction> (childOf (*browser));
        if (dialog == nullptr)
            return nullptr;
        // Label and vintage are typed into their rows instead of being assigned to the Values, so
        // the path from the editor to the dialog is covered as well.
        wtest::typeIntoRow (*dialog, TRANS ("Serija"), label, 60);
        wtest::typeIntoRow (*dialog, TRANS ("Letnik"), "2014", 60);
        dialog->setSortaIDN (batch (5).sorta, 1);   // as the variety's picker hands it over
        dialog->modelValue = 3;   // as their rows' lists set them
        dialog->kvalitetaValue = 3;
        pump (60);
        return dialog;
    };

    ASSERT_NE (fill ("N7"), nullptr);
    press (childOf (*browser), "Cancel");
    EXPECT_EQ (childOf (*browser), nullptr);
    EXPECT_EQ (remembered(), "A0/2/2") << "cancelled";

    auto* dialog = fill ("A");   // batch 5's twin once its model and grade are 2 as well
    ASSERT_NE (dialog, nullptr);
    // fill() left model and grade at 3, which made A/2014/3/3/3, a batch nobody has. Lowering both
    // to 2 turns it into batch 5's twin.
    dialog->modelValue = 2;
    dialog->kvalitetaValue = 2;
    answers.then (1);   // "go back and fix it"
    press (childOf (*browser), "Save");
    ASSERT_NE (childOf (*browser), nullptr) << "the twin was saved";
    EXPECT_EQ (remembered(), "A0/2/2") << "refused as a twin";

    // The refused dialog is still open with its vintage and variety, so changing label, model and
    // grade is enough to make the batch unique.
    wtest::typeIntoRow (*dialog, TRANS ("Serija"), "N7", 60);
    dialog->modelValue = 3;
    dialog->kvalitetaValue = 3;
    press (childOf (*browser), "Save");
    // GoogleTest evaluates the streamed text only when the check fails, and then the window is
    // still there. The dialog is therefore not read once its window has closed.
    EXPECT_EQ (childOf (*browser), nullptr) << dialog->getErrorText();
    EXPECT_EQ (value ("SELECT oznaka||'/'||model||'/'||kvaliteta FROM serija WHERE oznaka='N7'"), "N7/3/3");
    EXPECT_EQ (remembered(), "N7/3/3");
}

TEST_F (SerijaWindows, AVintageOutsideTheRowsRangeIsWarnedAndRestored)
{
    // The 2016 passed in is the value each refused entry has to fall back to.
    CreateSerijaAction dialog (2016);
    for (auto* typed : { "0", "2500", "-3", "x" })
    {
        SCOPED_TRACE (typed);
        // Clearing the list each round lets the size check below mean exactly one warning per
        // entry. Putting the old vintage back must not raise a second one.
        answers.asked.clear();
        type (dialog.letnikValue, typed);
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].title, "Opozorilo");
        EXPECT_EQ (answers.asked[0].message, "Vrednost za letnik naj bo med 0 in 2500");
        EXPECT_EQ (dialog.letnikValue.toString(), "2016");
        EXPECT_EQ (dialog.getLetnik(), 2016);
    }
    // The bounds named in the message are exclusive for typed values: 0 and 2500 were refused
    // above, while 2499 is accepted.
    type (dialog.letnikValue, "2499");
    EXPECT_EQ (dialog.getLetnik(), 2499);

    // The save's own test is wider: an edited batch may bring 0 or 2500 along.
    for (int letnik : { 0, 2500, 2501 })
    {
        SCOPED_TRACE (letnik);
        // The vintage is written straight into the table, because typing 0 or 2500 into the dialog
        // would be refused before the save's own test was reached.
        ASSERT_TRUE (exec ("UPDATE serija SET letnik=" + juce::String (letnik) + " WHERE id=5"));
        // The query text already ends inside its condition, so a further restriction is appended
        // with AND.
        auto tree = db.sqlFetch (SerijaStore::query() + " AND serija.id=5");
        ASSERT_NE (tree, nullptr);
        EditSerijaAction edit (tree->getChildByName ("DATA")->getChildElement (0));
        // For 0 and 2500 the preparation succeeds, and for 2501 it fails and leaves the range
        // message as the error text.
        EXPECT_EQ (edit.prepareToSaveAction(), letnik <= 2500);
        if (letnik > 2500)
            EXPECT_EQ (edit.getErrorText(), "Vrednost za letnik naj bo med 0 in 2500");
    }
}

// One dialog goes through three saves: a valid one, one refused as a twin, and one the database
// rejects. It has to stay usable after each of them.
TEST_F (SerijaWindows, TheEditDialogSavesTheBatchAndAFailureKeepsItOpen)
{
    auto tree = db.sqlFetch (SerijaStore::query() + " AND serija.id=6");
    ASSERT_NE (tree, nullptr);
    EditSerijaAction edit (tree->getChildByName ("DATA")->getChildElement (0));
    EXPECT_EQ (edit.steviloValue.toString(), "200");
    EXPECT_EQ (edit.oznakaValue.toString(), "B");
    edit.steviloValue = "250";
    // The apostrophe checks that the label reaches the SQL statement properly quoted; it must come
    // back from the table unchanged.
    edit.oznakaValue = "B'2";
    EXPECT_TRUE (edit.saveAction());
    EXPECT_EQ (value ("SELECT oznaka||'/'||stevilo||'/'||letnik||'/'||sorta||'/'||active FROM serija WHERE id=6"), "B'2/250/2015/4/1");

    // These values turn batch 6 into A/2014/3/2/2, the same five as batch 5. The vintage goes
    // through type() so that its change is delivered before the save.
    edit.oznakaValue = "A";
    edit.setSortaIDN (batch (5).sorta, 1);
    edit.modelValue = 2;
    edit.kvalitetaValue = 2;
    type (edit.letnikValue, "2014");
    EXPECT_FALSE (edit.saveAction()) << "batch 5's twin";
    EXPECT_TRUE (edit.getErrorText().startsWith ("Podobna serija "));

    edit.oznakaValue = "E";
    // The label "E" makes the batch unique again, so the save gets past the twin test and reaches
    // the UPDATE, which the trigger then aborts. This is how a database failure is produced on
    // purpose.
    ASSERT_TRUE (exec ("CREATE TRIGGER refuse BEFORE UPDATE ON serija BEGIN SELECT RAISE(ABORT,'refused'); END;"));
    EXPECT_FALSE (edit.saveAction());
    EXPECT_EQ (edit.getErrorText(), "Napaka pri shranjevanju serije");
}

// A bottling booked while the dialog was open raised the count: a new label keeps it, and a count
// typed over the one the dialog showed is refused with the reason instead of losing the bottling.
TEST_F (SerijaWindows, TheEditDialogKeepsACountBookedWhileItWasOpen)
{
    auto tree = db.sqlFetch (SerijaStore::query() + " AND serija.id=6");
    ASSERT_NE (tree, nullptr);
    EditSerijaAction edit (tree->getChildByName ("DATA")->getChildElement (0));
    ASSERT_EQ (edit.steviloValue.toString(), "200");
    // Stands in for a bottling by another window: the row now holds 300 while the dialog still
    // shows 200.
    ASSERT_TRUE (exec ("UPDATE serija SET stevilo=stevilo+100 WHERE id=6"));

    // Only the label is touched. The count field still equals what was loaded, so the save must
    // leave the stored 300 alone instead of writing 200 back.
    edit.oznakaValue = "B2";
    EXPECT_TRUE (edit.saveAction()) << edit.getErrorText();
    EXPECT_EQ (value ("SELECT oznaka||'/'||stevilo FROM serija WHERE id=6"), "B2/300");

    // Now the count itself is edited, from the 200 shown to 250, while the row holds 300. Saving
    // it would wipe out the booked 100, so the whole save is refused and the row stays as it was.
    edit.steviloValue = "250";
    EXPECT_FALSE (edit.saveAction());
    EXPECT_EQ (edit.getErrorText(), "Serija se je med urejanjem spremenila. Preverite.");
    EXPECT_EQ (value ("SELECT oznaka||'/'||stevilo FROM serija WHERE id=6"), "B2/300");
}

// reloadCompareSet returns true when the booking must stop, because the picked batch no longer
// matches the stored one, and false when it may go on.
TEST_F (SerijaWindows, ABatchChangedOrGoneSincePickedStopsTheBooking)
{
    const auto picked = batch (6);
    EXPECT_FALSE (PregledBazeSerija::reloadCompareSet (picked, &db, &form));
    // With no batch picked there is nothing to compare, and that does not stop the booking.
    EXPECT_FALSE (PregledBazeSerija::reloadCompareSet (SerijaStore::empty(), &db, &form));

    // The picked record still says 200, so the changed count makes the comparison fail, and the
    // form is handed the stored state.
    ASSERT_TRUE (exec ("UPDATE serija SET stevilo=260 WHERE id=6"));
    EXPECT_TRUE (PregledBazeSerija::reloadCompareSet (picked, &db, &form));
    EXPECT_EQ (form.getSerija().stevilo, 260.0) << "the window gets the fresh batch";

    // Removed meanwhile: bottling must not book on it.
    ASSERT_TRUE (exec ("UPDATE serija SET active=0 WHERE id=6"));
    // The form's record already carries the fresh 260, so the count is no longer a difference. The
    // call also has to work with a null database argument.
    EXPECT_TRUE (PregledBazeSerija::reloadCompareSet (form.getSerija(), nullptr, &form));
}

TEST_F (SerijaWindows, CompositionSharesLargestFirst)
{
    addSerija (12, "K", 2017, 3, 2, 2, 1000);
    // The smaller part is added first on purpose, so that the order checked below has to come from
    // sorting and not from the order of insertion.
    ASSERT_TRUE (SerijaStore::dodajVino (12, 7, vindoro::Litres::fromUnits (300), 5, nullptr));
    ASSERT_TRUE (SerijaStore::dodajVino (12, 8, vindoro::Litres::fromUnits (450), 6, nullptr));
    auto list = createKompozicija (batch (12));
    list->setSize (800, 300);
    ASSERT_EQ (list->getNumRows(), 2);
    // The parts add up to 750, so 450 is 60 percent and 300 is 40 percent. The tolerance allows
    // for floating-point division.
    EXPECT_NEAR (list->rowAt (0)->getDoubleAttribute ("razmerje"), 60.0, 1e-9);
    EXPECT_NEAR (list->rowAt (1)->getDoubleAttribute ("razmerje"), 40.0, 1e-9);
    EXPECT_EQ (list->rowAt (0)->getStringAttribute ("posoda"), "B");
    auto& header = list->getTable().getHeader();
    EXPECT_TRUE (header.isColumnVisible (5));
    EXPECT_FALSE (header.isColumnVisible (6));
}

TEST_F (SerijaWindows, HistoryOpensFromTheEditingRegisterAndIsRendered)
{
    // Batch 7 bottled from vessel 6 after a transfer into it.
    bookHarvest (7, 5, 400, 300, "2017-03-01 08:00:00");
    // Of the 400 harvested into vessel 5, 200 move to vessel 6, and the bottling then takes 150
    // from there. The three bookings are the three journal rows expected below.
    bookTransfer (7, 5, 6, 200, "2017-03-10 08:00:00");
    bookBottling (7, 6, { { 7, 150.0 } }, "2017-03-20 08:00:00");

    // Passing true gives the register for editing, where a click on a row selects it and the
    // window stays open. The different buttons checked below belong to that mode.
    auto row = chooser (true);
    clickButtonOf (*row);
    auto* browser = browserOf (*row);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (buttonsOf (childOf (*row)), juce::StringArray ({ "Close", "Edit", "ZgodovinaSerije", "Insert" }));
    EXPECT_TRUE (browser->isEditable());
    // The row is looked up by label, so the test does not depend on how the register is sorted.
    clickRow (*browser, columnOf (*browser, "oznaka").indexOf ("C"));
    ASSERT_NE (browser->getSelectedRow(), nullptr);
    press (childOf (*row), "ZgodovinaSerije");
    auto* window = childOf (*browser);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getTitle(), "ZgodovinaSerije");
    EXPECT_EQ (buttonsOf (window), juce::StringArray ({ "Close", "Print" }));
    auto* journal = contentOf<DnevnikSerija> (window);
    ASSERT_NE (journal, nullptr);
    EXPECT_EQ (journal->getNumRows(), 3);

    // A second press while the history is open opens nothing more.
    vtest::LogCapture log;
    // The action reports true even though it opens nothing, so the log line is what tells this
    // case from a real opening.
    EXPECT_TRUE (browser->moreAction());
    EXPECT_TRUE (log.contains ("one window is still active"));

    window->setSize (1000, 360);
    // Gives the resized window time to lay itself out, otherwise the picture could show the old
    // size's contents.
    pump (100);
    const auto image = wtest::snapshot (*window);
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (wtest::writePng (image, "/tmp/vindoro-batch-history.png"));
}

TEST_F (SerijaWindows, ARemovedBatchLeavesEveryListAndComesBackWhenSavedAgain)
{
    auto row = chooser (true);
    clickButtonOf (*row);
    auto* browser = browserOf (*row);
    ASSERT_NE (browser, nullptr);
    clickRow (*browser, columnOf (*browser, "oznaka").indexOf ("B"));
    // Reply 0 declines the question and reply 1, used further down, confirms it. Declining makes
    // deleteAction return false and leaves the row active.
    answers.then (0);
    EXPECT_FALSE (browser->deleteAction()) << "declined";
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, "Want to deleteModra frankinja, 1.00l, 2015-B");
    EXPECT_EQ (value ("SELECT active FROM serija WHERE id=6"), "1");

    // Still selected: a second click on it would clear the selection.
    ASSERT_NE (browser->getSelectedRow(), nullptr);
    answers.then (1);
    // Removing only sets active to 0. The row itself stays in the table, which is what lets the
    // save at the end bring it back.
    EXPECT_TRUE (browser->deleteAction());
    EXPECT_EQ (value ("SELECT active FROM serija WHERE id=6"), "0");
    EXPECT_EQ (columnOf (*browser, "oznaka").joinIntoString ("|"), "A|C");
    // A second register, created afterwards, proves the batch is gone from the data and not just
    // from the open list. The bound 2000 lies below 2014 and 2016, so A and C both count.
    PregledBazeSerija other (2000, false);
    EXPECT_EQ (other.getNumRows(), 2);
    EXPECT_FALSE (columnOf (other, "oznaka").contains ("B"));

    // The same five values saved again bring the row back with its id and count.
    CreateSerijaAction dialog (2015);
    dialog.oznakaValue = "B";
    // Batch 5's variety record is reused as a template and changed to variety 4, the one batch 6
    // has. With B, 2015, model 3 and grade 1 this matches the removed row.
    auto sorta = batch (5).sorta;
    sorta.id = 4;
    sorta.sorta = "Modra frankinja";
    dialog.setSortaIDN (sorta, 1);
    dialog.modelValue = 3;
    dialog.kvalitetaValue = 1;
    // An active twin makes a save fail, but an inactive one is switched on again, so this save
    // succeeds without adding a row.
    EXPECT_TRUE (dialog.saveAction());
    EXPECT_EQ (dialog.getRecord().id, 6);
    EXPECT_EQ (value ("SELECT active||'/'||stevilo FROM serija WHERE id=6"), "1/200");
}

TEST_F (SerijaWindows, AChoosersVintageFilterAboveZeroLimitsItsList)
{
    for (int letnik : { 0, 2016 })
    {
        SCOPED_TRACE (letnik);
        auto row = chooser();
        row->setSerijaLetnik (letnik);
        clickButtonOf (*row);
        auto* browser = browserOf (*row);
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (columnOf (*browser, "oznaka").joinIntoString ("|"), letnik > 0 ? "C" : "A|B|C");
        // A vintage of 0 means no filter, and the register reports that state as -1.
        EXPECT_EQ (browser->getLetnikFilter(), letnik > 0 ? 2016 : -1);
        // Each round's window is closed before its chooser row goes out of scope at the end of the
        // loop body.
        closeAllWindows();
    }
}

// A first batch needs a bottle model, and the batch dialog adds one itself: its button opens the
// model register over the dialog, and the model saved there is offered and chosen at once, so the
// batch saves with it.
TEST_F (SerijaWindows, AModelAddedFromTheBatchDialogIsOfferedChosenAndSaved)
{
    // JUCE takes ownership of the mappings object. From here on the buttons carry translated
    // texts, which is why the presses below go through TRANS.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    // Switching off the existing models makes the dialog start with an empty list, so whatever is
    // offered later must come from the model saved here.
    ASSERT_TRUE (exec ("UPDATE model SET active=0"));   // no model yet
    auto* browser = new PregledBazeSerija (false, false);
    wtest::RecordingOpener opener;
    opener.addButton (TRANS ("Close"), 0);
    ASSERT_NE (VindorWindow::launchNormal ("serija", browser, &form, &opener), nullptr);
    ASSERT_TRUE (browser->insertAction());
    auto* dialogWindow = childOf (*browser);
    auto* dialog = contentOf<CreateSerijaAction> (dialogWindow);
    ASSERT_NE (dialog, nullptr);
    // This pointer is kept across the model's save, so the dialog has to refill the same box for
    // the later checks to hold.
    auto* models = wtest::findChild<juce::ComboBox> (*dialog->getModelRow());
    ASSERT_NE (models, nullptr);
    EXPECT_EQ (models->getNumItems(), 0);

    auto* add = wtest::findChild<juce::TextButton> (*dialog, [] (juce::TextButton& b)
                                                    { return b.getButtonText() == juce::String::fromUTF8 ("Dodaj model steklenice"); });
    ASSERT_NE (add, nullptr);
    EXPECT_TRUE (add->isShowing());
    // triggerClick only posts the click; the register appears once the messages are pumped.
    add->triggerClick();
    pump (100);
    // The button's parent is the part that opened the register, so the child window is looked for
    // there and not on the dialog.
    auto* adder = dynamic_cast<VindorWindowSetup*> (add->getParentComponent());
    ASSERT_NE (adder, nullptr);
    auto* modelWindow = childOf (*adder);
    ASSERT_NE (modelWindow, nullptr);
    EXPECT_EQ (modelWindow->getTitle(), juce::String::fromUTF8 ("Steklenice in embalaža"));
    press (modelWindow, TRANS ("Insert"));
    // Nothing is typed between Insert and Save, so the new model is stored under its default name,
    // the one checked in the list below.
    press (modelWindow, TRANS ("Save"));
    // The other models are all inactive by now, so the highest active id can only be the new one.
    const auto added = value ("SELECT max(id) FROM model WHERE active=1");
    ASSERT_NE (added, "");
    EXPECT_EQ (models->getNumItems(), 1) << "the dialog's list is read again after the save";
    EXPECT_EQ (models->getText(), juce::String::fromUTF8 ("nova steklenica"));
    EXPECT_EQ (dialog->modelValue.toString(), added);
    // Leaving the register by Cancel closes it without undoing the model saved before; the batch
    // saved below still uses it.
    press (childOf (*adder), TRANS ("Cancel"));
    EXPECT_EQ (childOf (*adder), nullptr);

    // The register closes with the dialog that opened it, whichever closes first.
    add->triggerClick();
    pump (100);
    ASSERT_NE (childOf (*adder), nullptr);
    type (dialog->oznakaValue, "M1");
    dialog->setSortaIDN (batch (5).sorta, 1);
    // Save closes the dialog while the model register it opened is still on screen, so that window
    // has to go with it.
    press (dialogWindow, TRANS ("Save"));
    EXPECT_EQ (childOf (*browser), nullptr);
    EXPECT_EQ (value ("SELECT model FROM serija WHERE oznaka='M1'"), added);
    EXPECT_EQ (wtest::openWindowCount(), 1) << "only the batch register is left";
    // Puts the untranslated texts back, because the mappings are global and the other tests
    // compare with the plain keys.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}
