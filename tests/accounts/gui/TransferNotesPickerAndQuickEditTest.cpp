// The invoice list's three relatives, in the shipped Slovenian language: the transfer-note list
// (only notes, its columns and row colours, its own stored filters, opened from the warehouse
// plan, a stored note opened from it with both warehouses), the invoice picker that reports a
// click to the window that opened it, and the quick invoice edit behind the settings page's
// password row with its quick payment table.
#include "accounts/gui/InvoiceListFixture.h"
#include "accounts/gui/PregledPrenosnic.h"
#include "accounts/gui/QERTable.h"
#include "accounts/gui/QuickEditRacun.h"
#include "accounts/gui/RStatusColorsPrenosnica.h"
#include "accounts/gui/SearchRacun.h"
#include "app/PropertiesVindor.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/PregledBazePostavkaPrenos.h"
#include "invoices/gui/Prenosnica.h"
#include "support/FaultInjection.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/WindowTestParts.h"
#include "warehouse/gui/SkladisceEditor.h"
#include "widgets/VindorChoicePropertyComponent.h"
#include "widgets/VindorPropertyPanel.h"

#include <gtest/gtest.h>

namespace il = vindoro::InvoiceList;

namespace
{
// Gives the three suites below one set of documents, told apart by id alone: 1 to 4 have kind 6,
// the transfer notes, while 5 to 8 have kind 0 or 2. Expectations throughout the file name these
// ids, so a row added here or a changed kind shifts the expected lists in several tests at once.
class ListRoom : public acctest::InvoiceListFixture
{
protected:
    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        // The four notes carry one state apiece (10, 20, 30, 26), which the painting test relies
        // on when it picks notes 4 and 1. Their kupecracun is 10 and their kupecdostava is 11, so
        // a column that read the wrong party would show the wrong name.
        ASSERT_TRUE (vtest::execOn (database.file(),
                                    "INSERT INTO stranka(id,ime,drzava,tipstranke) VALUES (10,'Vinoteka Doma',185,8),(11,'Klet Dol',185,8);"
                                    "INSERT INTO racun(id,tip,status,leto,kupecracun,kupecdostava,oznaka,datum,datumopravila,metoda) VALUES"
                                    " (1,6,10,2016,10,11,'T-1','2016-03-01 10:00:00','2016-03-01',1),"
                                    " (2,6,20,2016,10,11,'T-2','2016-03-02 10:00:00','2016-03-02',1),"
                                    " (3,6,30,2016,10,11,'T-3','2016-03-03 10:00:00','2016-03-03',1),"
                                    " (4,6,26,2016,10,11,'T-4','2016-03-04 10:00:00','2016-03-04',1),"
                                    " (5,0,30,2016,10,10,'R-5','2016-03-05 10:00:00','2016-03-05',1),"
                                    " (6,0,40,2016,11,11,'R-6','2016-03-06 10:00:00','2016-03-06',1),"
                                    " (7,2,30,2016,10,10,'R-7','2016-03-07 10:00:00','2016-03-07',1),"
                                    " (8,0,30,2016,11,11,'R-8','2016-03-08 10:00:00','2016-03-08',1);"));
    }

    // Gives the attribute names of the shown columns from left to right, so a comparison checks
    // their order as well as their presence.
    static juce::StringArray visibleColumns (PregledBaze& list)
    {
        juce::StringArray visible;
        auto& header = list.getTable().getHeader();
        // The flag has to be true in both header calls. Counting visible columns but indexing over
        // all of them would name hidden ones and miss some at the end.
        for (int i = 0; i < header.getNumColumns (true); ++i)
            visible.add (list.getAttributeNameForColumnId (header.getColumnIdOfIndex (i, true)));
        return visible;
    }
    // Finds the row by the document's id, because row numbers depend on the list's sorting. It
    // gives -1 for an id that is not listed, and most callers pass the result straight on, so they
    // must ask for ids their list really shows.
    static int rowIndexOf (PregledBaze& list, int id)
    {
        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.rowAt (i)->getIntAttribute ("id") == id)
                return i;
        return -1;
    }
    // Collects the ids without regard to the list's own order. Duplicates are kept, so a document
    // listed twice fails a comparison.
    static juce::StringArray listedIds (PregledBaze& list)
    {
        juce::StringArray ids;
        for (int i = 0; i < list.getNumRows(); ++i)
            ids.add (list.rowAt (i)->getStringAttribute ("id"));
        // This sorts as text, which equals number order just while the ids have one digit: "10"
        // would come before "9".
        ids.sort (false);
        return ids;
    }
    /** The open framework window of that title, or null. */
    static VindorWindow* windowTitled (const juce::String& title)
    {
        // Searches the top-level windows on the desktop and returns the first match, so a window
        // left open under the same title by an earlier step could be found instead.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* w = dynamic_cast<VindorWindow*> (desktop.getComponent (i)); w != nullptr && w->getTitle() == title)
                return w;
        return nullptr;
    }
};

// The derived fixtures add nothing; they give the tests separate suite names over the same rows.
class TransferNoteList : public ListRoom
{
};
class InvoicePicker : public ListRoom
{
};
class QuickInvoiceEdit : public ListRoom
{
};
} // namespace

TEST_F (TransferNoteList, ShowsOnlyNotesWithTheirColumnsWhateverKindTheListsStored)
{
    // The last turn stores 6, and the expectation at the end of the test reads that value back, so
    // the order of these numbers matters.
    for (int stored : { 0, 3, 12, 6 })
    {
        SCOPED_TRACE (stored);
        // The key is written before the list is built, since the query is read right after
        // construction with no reload in between.
        settings().setValue ("PregledBazeRacun:tip", stored);
        PregledPrenosnic notes;
        EXPECT_EQ (notes.getLastQuery(), il::selectText() + " WHERE r.tip=6 AND r.leto=2016 ORDER BY r.id DESC");
        EXPECT_EQ (listedIds (notes), juce::StringArray ({ "1", "2", "3", "4" }));
        EXPECT_EQ (visibleColumns (notes), juce::StringArray ({ "Leto", "oznaka", "Kupec", "Naslov" }));
        EXPECT_EQ (notes.getCommandCodes(), juce::Array<int> ({ 1 }));
        EXPECT_FALSE (notes.getTipChoice()->isEnabled());
        ASSERT_NE (dynamic_cast<RStatusColorsPrenosnica*> (notes.getLegend()), nullptr) << "the notes' own legend";
        EXPECT_TRUE (notes.getLegend()->isVisible());
        EXPECT_EQ (notes.getLegend()->getParentComponent(), &notes);
        // Note 1 has party 10 as kupecracun and party 11 as kupecdostava; "Klet Dol" is party 11,
        // so the address column follows the receiving side.
        EXPECT_EQ (notes.rowAt (rowIndexOf (notes, 1))->getStringAttribute ("Naslov"), "Klet Dol");
    }
    // Closing writes under the list's own name.
    {
        // The list is destroyed at the end of this block, before the settings are read. It stands
        // in no window here, so the closing step is called by hand.
        PregledPrenosnic notes;
        notes.prepareToClose();
    }
    EXPECT_EQ (settings().getIntValue ("PregledPrenosnic:tip"), 6);
    EXPECT_EQ (settings().getIntValue ("PregledBazeRacun:tip"), 6) << "the invoice list's own keys are the ones the test stored";
}

TEST_F (TransferNoteList, RowsArePaintedByTheNotesStateAndEveryOtherStateIsWhite)
{
    struct Case
    {
        int status;
        juce::uint32 argb;
        float alpha;
    };
    // States 0 and 60 stand for those without a colour of their own in this list. They get white
    // at alpha 1, not a transparent colour, and that opacity is what lets a row cover the
    // selection below.
    const Case cases[] = { { 10, 0xff0000ff, 0.4f }, { 20, 0xff0000ff, 0.3f }, { 30, 0xff008000, 0.3f },
                           { 26, 0xffffffff, 1.0f }, { 0, 0xffffffff, 1.0f }, { 60, 0xffffffff, 1.0f } };
    for (const auto& c : cases)
    {
        const auto colour = PregledPrenosnic::rowColour (c.status);
        EXPECT_EQ (colour.colour.getARGB(), c.argb) << c.status;
        EXPECT_FLOAT_EQ (colour.alpha, c.alpha) << c.status;
    }
    // Painted: a selected cancelled note hides the selection; a selected new one shows it through.
    PregledPrenosnic notes;
    // Draws just the background of one row into a small transparent image and reads the pixel in
    // the middle. The row is looked up by id because the list runs from the highest id down: note
    // 4 is in row 0 and note 1 in row 3.
    auto paint = [&] (int id, bool selected) {
        juce::Image image (juce::Image::ARGB, 40, 10, true);
        juce::Graphics g (image);
        notes.paintRowBackground (g, rowIndexOf (notes, id), 40, 10, selected);
        return image.getPixelAt (20, 5);
    };
    EXPECT_EQ (paint (4, true), juce::Colours::white);
    const auto selectedNew = paint (1, true);
    // Light blue (173, 216, 230) moved four tenths of the way to blue (0, 0, 255) gives about
    // (104, 130, 240). The tolerance of 1 allows for rounding when the painter blends the colours.
    const auto expected = juce::Colour (0xffadd8e6).interpolatedWith (juce::Colours::blue, 0.4f);
    EXPECT_NEAR (selectedNew.getRed(), expected.getRed(), 1);
    EXPECT_NEAR (selectedNew.getGreen(), expected.getGreen(), 1);
    EXPECT_NEAR (selectedNew.getBlue(), expected.getBlue(), 1);
}

TEST_F (TransferNoteList, TheWarehousePlanOpensItWithCloseEditAndPrint)
{
    SkladisceEditor plan;
    // The handler is called directly on the next line, which would work even on a disabled button,
    // so the enabled state has to be checked separately.
    ASSERT_TRUE (plan.getButton (4)->isEnabled());
    plan.buttonClicked (plan.getButton (4));
    wtest::pump();
    auto* window = windowTitled (TRANS ("Pregled Prenosnic"));
    ASSERT_NE (window, nullptr);
    auto* notes = dynamic_cast<PregledPrenosnic*> (window->getAction());
    ASSERT_NE (notes, nullptr);
    for (const auto& caption : { TRANS ("Close"), TRANS ("Print"), TRANS ("Edit") })
        EXPECT_NE (wtest::windowButton (*window, caption), nullptr) << caption;
    EXPECT_EQ (wtest::windowButton (*window, TRANS ("Delete")), nullptr);
    window->setSize (1000, 700);
    wtest::pump (60);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/transfer-note-list.png"));

    // A second press only brings it forward.
    plan.buttonClicked (plan.getButton (4));
    EXPECT_EQ (windowTitled (TRANS ("Pregled Prenosnic")), window);

    // Edit opens the selected note in its own window.
    notes->getTable().selectRow (rowIndexOf (*notes, 2));
    wtest::windowButton (*window, TRANS ("Edit"))->triggerClick();
    // triggerClick delivers the click through the message loop, so the note's window can be looked
    // for after the pump and not before it.
    wtest::pump();
    auto* child = notes->currentChild.get();
    ASSERT_NE (child, nullptr);
    auto* note = dynamic_cast<Prenosnica*> (child->getAction());
    ASSERT_NE (note, nullptr);
    EXPECT_EQ (note->racun.id, 2);
    EXPECT_EQ (note->racun.tip, 6);
}

// The warehouses have to be derived from journal entry 700. It has two movements of 4: one with
// smer 2 on hramba 1, in warehouse 1, and one with smer 1 on hramba 2, in warehouse 2. The note
// must therefore read back 1 as the sender and 2 as the recipient. The update also makes both
// parties 10, which is why the note must not come up in konsigMode.
TEST_F (TransferNoteList, ADoubleClickOpensTheStoredNoteWithBothWarehousesReadBack)
{
    // Note 3 is issued: 4 cartons moved from "Glavno" into "Trgovina" on its journal entry.
    ASSERT_TRUE (vtest::execOn (database.file(),
                                "INSERT INTO skladisce(id,ime,konsig,active) VALUES (1,'Glavno',1,1),(2,'Trgovina',1,1);"
                                "INSERT INTO artikel(id,ime,tip,active) VALUES (21,'Karton',3,1);"
                                "INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES (1,1,21,0,6,1),(2,2,21,0,4,1);"
                                "INSERT INTO glavna(id,opravilo,datum,dt) VALUES (700,17,'2016-03-03 10:00:00','2016-03-03 10:00:00');"
                                "INSERT INTO prenos(glavna,hramba,smer,kolicina) VALUES (700,1,2,4),(700,2,1,4);"
                                "INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES"
                                " (3,3,21,1,'K','Karton',4,'kos',0,0,7);"
                                "UPDATE racun SET glavna=700,kupecdostava=10 WHERE id=3;"));
    // Holds a function that makes the list, not a list, so that each one is built in its own turn
    // of the loop, after the rows above have been stored.
    struct Case
    {
        const char* name;
        std::function<PregledBazeRacun*()> make;
        // The issued list's own kind chooser offers no transfer notes: they are set on it as the
        // tests of its actions do, after its window has settled.
        bool setNotesOnTheList;
    };
    const Case cases[] = {
        { "the transfer-note list", [] { return new PregledPrenosnic(); }, false },
        { "the invoice list listing transfer notes", [] { return new PregledBazeRacun (true); }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Declared before the window that uses it and inside the loop, so it outlives that window:
        // closeOpenWindows runs at the end of the turn, before the opener is destroyed.
        wtest::RecordingOpener opener;
        opener.addButton (TRANS ("Close"), ButtonCode::cancel);
        opener.addButton (TRANS ("Edit"), ButtonCode::edit);
        auto* list = c.make();
        auto* window = VindorWindow::launchNormal (TRANS ("Pregled Prenosnic"), list, nullptr, &opener);
        ASSERT_NE (window, nullptr);
        window->setSize (1000, 700);
        wtest::pump();
        if (c.setNotesOnTheList)
        {
            list->setTipPrenosnica();
            // The row number below must be taken after this reload, because the list then holds
            // different documents.
            list->reload();
        }
        const int row = rowIndexOf (*list, 3);
        ASSERT_GE (row, 0);
        // A double click is played as two calls, the first with a click count of 1 and the second
        // with 2, since no real mouse event reaches the table.
        list->cellClicked (row, 15, wtest::mouseAt (*list, 5, 5, 1));
        list->cellClicked (row, 15, wtest::mouseAt (*list, 5, 5, 2));
        wtest::pump (120);

        auto* child = dynamic_cast<VindorWindow*> (list->currentChild.get());
        ASSERT_NE (child, nullptr);
        EXPECT_EQ (child->getTitle(), TRANS ("Racun"));
        for (int code : { ButtonCode::cancelAsk, ButtonCode::print, ButtonCode::saveItem, ButtonCode::ok })
            EXPECT_TRUE (child->hasButton (code)) << code;
        auto* note = dynamic_cast<Prenosnica*> (child->getAction());
        ASSERT_NE (note, nullptr);
        EXPECT_EQ (note->racun.id, 3);
        // The sender comes from the movement with smer 2 and the recipient from the one with smer
        // 1. The recipient is then checked in three places, the note, its item table and the
        // chooser's value, because they have to agree.
        EXPECT_EQ (note->skladisceIzdajatelja.id, 1);
        EXPECT_EQ (note->skladisceIzdajatelja.ime, "Glavno");
        EXPECT_EQ (note->skladiscePrejemnika.id, 2);
        EXPECT_EQ (note->skladiscePrejemnika.ime, "Trgovina");
        EXPECT_EQ (note->getItems()->skladiscePrejemnika, 2);
        EXPECT_EQ ((int) note->skladisceValue.getValue(), 2);
        EXPECT_FALSE (note->konsigMode) << "sender and recipient are the same owner";
        EXPECT_FALSE (note->editable);
        EXPECT_EQ (note->postavke->countItems(), 1);
        // While the note is open the list opens nothing else.
        list->cellClicked (0, 15, wtest::mouseAt (*list, 5, 5, 2));
        // The same pointer proves that the double click on row 0, a different note, neither
        // replaced the open window nor cleared the reference to it.
        EXPECT_EQ (list->currentChild.get(), child);
        if (! c.setNotesOnTheList)
        {
            child->setSize (1100, 760);
            wtest::pump (60);
            EXPECT_TRUE (wtest::writePng (wtest::snapshot (*child), "/tmp/vindoro-shots/transfer-note-from-its-list.png"));
        }
        // Ends this turn's windows while the opener still exists, so the next case starts with
        // none left under the same titles.
        wtest::closeOpenWindows();
    }
}

TEST_F (InvoicePicker, AClickPicksForTheOpenerAndASecondClickOnTheSameRowPicksItAgain)
{
    wtest::RecordingOpener opener;
    // The opener serves both as the window's setup and as the listener that records its answers.
    // The final 0 hands over no party, unlike the 11 passed further down.
    auto* window = vindoro::launchInvoicePicker (nullptr, opener, &opener, 0);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (dynamic_cast<VindorWindow*> (window)->getTitle(), TRANS ("SearchRacun"));
    // The select code must be in the window's setup even though no button for it is drawn: a
    // picker opened without it, as in the next test, reports nothing.
    EXPECT_TRUE (window->hasButton (ButtonCode::select));
    EXPECT_EQ (wtest::windowButton (*dynamic_cast<VindorWindow*> (window), TRANS ("Select")), nullptr) << "Select is not shown";
    auto* picker = dynamic_cast<SearchRacun*> (window->getAction());
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getCommandCodes(), juce::Array<int> ({ 1 }));
    EXPECT_EQ (listedIds (*picker), juce::StringArray ({ "5", "6", "7", "8" }));

    const int row = rowIndexOf (*picker, 6);
    // cellClicked is called directly, so the selection a real mouse click would make in the table
    // has to be made by hand.
    picker->getTable().selectRow (row);
    picker->cellClicked (row, 15, wtest::mouseAt (*picker, 5, 5));
    ASSERT_EQ (opener.answers.size(), 1u);
    EXPECT_EQ (opener.answers[0].exitValue, ButtonCode::select);
    // The opener gets no row with the answer; it asks the window for the selected one afterwards.
    auto* picked = opener.callback_getSelectedRow (window, 0);
    ASSERT_NE (picked, nullptr);
    EXPECT_EQ (picked->getStringAttribute ("oznaka"), "R-6");

    // The selection is left untouched between the two clicks, so a handler that toggled the row
    // would show up here as a missing answer or an empty selection.
    picker->cellClicked (row, 15, wtest::mouseAt (*picker, 5, 5));
    ASSERT_EQ (opener.answers.size(), 2u) << "a click on the picked row picks it again, it takes no pick back";
    EXPECT_EQ (opener.answers[1].exitValue, ButtonCode::select);
    ASSERT_NE (picker->getSelectedRow(), nullptr);
    EXPECT_EQ (picker->getSelectedRow()->getStringAttribute ("oznaka"), "R-6");

    // A party handed over narrows the list while the party section is open.
    wtest::RecordingOpener second;
    auto* narrowed = vindoro::launchInvoicePicker (nullptr, second, &second, 11);
    auto* party = dynamic_cast<SearchRacun*> (narrowed->getAction());
    ASSERT_NE (party, nullptr);
    // The filter is checked, not the listed rows, so this holds whatever documents the party has.
    EXPECT_EQ (party->getFilter().partyId, 11);
}

TEST_F (InvoicePicker, WithoutASelectButtonItNeverReports)
{
    wtest::RecordingOpener opener;
    opener.addButton (TRANS ("Close"), ButtonCode::cancel);
    auto* picker = new SearchRacun();
    auto* window = VindorWindow::launchNormal (TRANS ("SearchRacun"), picker, nullptr, &opener);
    ASSERT_NE (window, nullptr);
    // Two different rows are clicked to show that the selection still follows the last click,
    // ending on 7, while no answer goes out.
    for (int id : { 5, 7 })
        picker->cellClicked (rowIndexOf (*picker, id), 15, wtest::mouseAt (*picker, 5, 5));
    EXPECT_TRUE (opener.answers.empty());
    ASSERT_NE (picker->getSelectedRow(), nullptr);
    EXPECT_EQ (picker->getSelectedRow()->getIntAttribute ("id"), 7);
}

namespace
{
/** The settings page's password row, found among the rows of its last section. */
QuickEditRacunProperty* passwordRow (PropertiesVindor& page)
{
    // The number must match the section the test opens with setSectionOpen. The row is then found
    // by its type, so its place within the section is free. The result is null if the panel has no
    // such section, which the caller asserts against.
    auto* section = page.getPanel().getTitledSection (7);
    return section != nullptr ? wtest::findChild<QuickEditRacunProperty> (*section) : nullptr;
}

// Enters the text through the label's own editor, as a person would, so the row's handling of a
// finished edit runs too. The ASSERT inside leaves just this helper and not the calling test.
void typePassword (QuickEditRacunProperty& row, const juce::String& text)
{
    auto& label = row.getLabel();
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getPasswordCharacter(), (juce::juce_wchar) 0x2022);
    // The false suppresses the editor's change message; the text is handed over when the editor
    // closes.
    editor->setText (text, false);
    // Here false means that the content is not discarded. With true the label would keep its
    // former text and the row would never receive the password.
    label.hideEditor (false);
    wtest::pump();
}
} // namespace

TEST_F (QuickInvoiceEdit, TheRightPasswordOpensOneEditorAndNothingOfItIsKept)
{
    // Started before the page is built, so that the check at the end covers whatever is logged
    // from construction onwards.
    vtest::LogCapture log;
    juce::Component owner;
    owner.setSize (900, 900);
    PropertiesVindor page (&owner);
    owner.addAndMakeVisible (page);
    page.setBounds (owner.getLocalBounds());
    page.getPanel().setSectionOpen (7, true);
    wtest::pump();
    auto* row = passwordRow (page);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getName(), TRANS ("QuickEditRacun_Password"));
    EXPECT_EQ (row->getButton().getButtonText(), TRANS ("QuickEditRacun_Login"));

    // A capital letter, a trailing space and an empty text: the comparison must be exact, with no
    // trimming and no folding of case.
    for (const char* wrong : { "Plom", "plom ", "" })
    {
        SCOPED_TRACE (wrong);
        typePassword (*row, wrong);
        // Cleared in each turn, so the count of 1 below belongs to this press alone.
        answers.asked.clear();
        row->getButton().triggerClick();
        wtest::pump();
        ASSERT_EQ (answers.asked.size(), 1u);
        EXPECT_EQ (answers.asked[0].title, TRANS ("QuickEditRacun_Main"));
        EXPECT_EQ (answers.asked[0].message, TRANS ("geslo ni pravo"));
        EXPECT_EQ (row->currentChild.get(), nullptr);
    }

    typePassword (*row, "plom");
    // The label's text itself consists of dots, one per typed character, so reading the label does
    // not give the password back.
    EXPECT_EQ (row->getLabel().getText(), juce::String::repeatedString (juce::String::charToString (0x2022), 4)) << "shown as dots";
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (page), "/tmp/vindoro-shots/quick-edit-password-row.png"));
    row->getButton().triggerClick();
    wtest::pump();
    auto* window = dynamic_cast<VindorWindow*> (row->currentChild.get());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getTitle(), TRANS ("QuickEditRacun_Main"));
    auto* editor = dynamic_cast<QuickEditRacun*> (window->getAction());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getCommandCodes(), juce::Array<int> ({ 1, 3 }));
    for (const auto& caption : { TRANS ("Close"), TRANS ("Print"), TRANS ("Delete") })
        EXPECT_NE (wtest::windowButton (*window, caption), nullptr) << caption;
    window->setSize (1100, 700);
    wtest::pump (60);
    EXPECT_TRUE (wtest::writePng (wtest::snapshot (*window), "/tmp/vindoro-shots/quick-edit.png"));

    // Counted while the editor is open, so that an extra window opened by the second press would
    // show even if the row still pointed to the first.
    const int windowsBefore = wtest::openWindowCount();
    row->getButton().triggerClick();
    wtest::pump();
    EXPECT_EQ (row->currentChild.get(), window) << "a second press raises the open editor";
    EXPECT_EQ (wtest::openWindowCount(), windowsBefore);

    wtest::windowButton (*window, TRANS ("Close"))->triggerClick();
    wtest::pump (100);
    // The row has to drop its reference once the editor closes; otherwise the next press would try
    // to raise a window that is gone.
    EXPECT_EQ (row->currentChild.get(), nullptr);
    row->getButton().triggerClick();
    wtest::pump();
    EXPECT_NE (row->currentChild.get(), nullptr) << "after Close a press opens a fresh editor";

    // The typed text reaches neither the log nor the settings file.
    settings().saveIfNeeded();
    for (const auto& line : log.lines())
        EXPECT_FALSE (line.contains ("plom")) << line;
    EXPECT_FALSE (settings().getFile().loadFileAsString().containsIgnoreCase ("plom"));
}

TEST_F (QuickInvoiceEdit, PayRacunOpensTheQuickTableOverTheChosenOrAllListedInvoices)
{
    wtest::RecordingOpener opener;
    auto* editor = new QuickEditRacun();
    VindorWindow::launchNormal ("Hitro", editor, nullptr, &opener);
    ASSERT_EQ (listedIds (*editor), juce::StringArray ({ "5", "6", "7", "8" }));
    // Presses the payment button and returns the end of the quick table's query, starting at its
    // WHERE, or an empty text if no table opened. It also closes the side window again, so that
    // the second call starts from the same state as the first.
    auto pay = [&] {
        auto* button = editor->getCommandButtons()[editor->getCommandCodes().indexOf (PregledBazeRacun::payRacun)];
        button->triggerClick();
        wtest::pump();
        auto* window = editor->getSideWindow (PregledBazeRacun::payRacun);
        auto* table = window != nullptr ? dynamic_cast<QERTable*> (window->getAction()) : nullptr;
        // The last WHERE is taken, so one inside the select part would not be mistaken for the
        // filter on the chosen invoices.
        juce::String tail = table != nullptr ? table->getQuery().fromLastOccurrenceOf (" WHERE", true, false) : juce::String();
        if (window != nullptr)
        {
            EXPECT_EQ (dynamic_cast<VindorWindow*> (window)->getTitle(), TRANS ("PayRacun"));
            // Plays the window's closing answer: the exit value is set before the listener is
            // told, because the listener can act on it as soon as it is notified.
            window->setExitValue (ButtonCode::cancelAsk);
            window->notifyListener();
            window->closeKW();
            wtest::pump();
        }
        return tail;
    };
    // With no row selected, the button must take all the listed invoices.
    editor->deselectAllRows();
    const auto all = pay();
    EXPECT_TRUE (all.startsWith (" WHERE r.id IN (")) << all;
    juce::StringArray allIds;
    // Takes what stands between the first pair of brackets and splits it at the commas, so
    // "(8,7,5)" gives three ids. They are sorted afterwards because their order in the query does
    // not matter.
    allIds.addTokens (all.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false), ",", {});
    allIds.sort (false);
    EXPECT_EQ (allIds, juce::StringArray ({ "5", "6", "7", "8" }));

    editor->deselectAllRows();
    for (int id : { 5, 7, 8 })
        editor->getTable().selectRow (rowIndexOf (*editor, id), false, false);
    const auto chosen = pay();
    juce::StringArray chosenIds;
    chosenIds.addTokens (chosen.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false), ",", {});
    chosenIds.sort (false);
    EXPECT_EQ (chosenIds, juce::StringArray ({ "5", "7", "8" }));
    // After the closing answer the editor must hold no side window for this command.
    EXPECT_EQ (editor->getSideWindow (PregledBazeRacun::payRacun), nullptr);
}
