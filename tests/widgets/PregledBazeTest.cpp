/*
 * Drives a table browser over the pbtest table and compares its rows, the database and the log. A
 * test puts rows in the table first, because a TestBrowser has loaded its query by the time it is
 * constructed; its second argument says whether editing is allowed. Edits, insertions and
 * deletions stay in the row elements, marked modified, inserted or deleted, until button 4 saves
 * them all at once or a reload brings back what is stored. With kQuery the column ids are 1 id, 2
 * ime, 3 znesek, 4 kolicina and 5 datum, and row numbers start at 0.
 */
#include "support/ScriptedAnswerer.h"
#include "support/WidgetTestSupport.h"
#include "support/BrowserTestParts.h"
#include "support/FullDisk.h"

using namespace btest;

namespace
{
using wtest::whenAlertOpens;

// Takes the column id, not the position in the header, so a hidden column does not shift the
// numbers.
juce::String headerText (PregledBaze& b, int id) { return b.getTable().getHeader().getColumnName (id); }
} // namespace

TEST_F (BrowserDatabase, HeaderComesFromTheSpec)
{
    TestBrowser b ("SELECT id, ime, znesek, 'x' AS opomba FROM pbtest", false);
    auto& header = b.getTable().getHeader();
    // Passing false counts hidden columns too, so id is one of the four.
    ASSERT_EQ (header.getNumColumns (false), 4);
    EXPECT_FALSE (header.isColumnVisible (1));             // id is hidden, yet in the header
    EXPECT_EQ (headerText (b, 2), "pbtest_ime");            // prefix + name, translated
    EXPECT_EQ (headerText (b, 4), "opomba");                // not in the column spec: its query name
    // The expected width is measured rather than written as a pixel count, because it depends on
    // the font of the machine. The height must match the one the browser measures with.
    juce::Font font;
    font.setHeight (14.0f);
    EXPECT_EQ (b.getColumnAutoSizeWidth (2), (int) std::ceil (font.getStringWidthFloat ("XXXXXXXXXXXXXXXXXXXX")));
    EXPECT_EQ (b.getColumnAutoSizeWidth (4), 40);           // no width, no rows: 32 + 8
    EXPECT_EQ (b.getNumRows(), 0);
    EXPECT_EQ (b.getStatistika(), nullptr);                 // a spec without measures has no line
}

TEST_F (BrowserDatabase, FirstSortIsByTheFirstColumnOnceTheMessageLoopRuns)
{
    // Twelve rows tell number order from text order, which would put 10, 11 and 12 right after 1.
    // The query runs backwards so that the order before and after the sort differs.
    addRows (12);
    TestBrowser b (juce::String (kQuery) + " ORDER BY id DESC", false);
    EXPECT_EQ (b.rowAt (0)->getStringAttribute ("id"), "12"); // query order until the loop runs
    pump();
    EXPECT_EQ (column (b, "id").joinIntoString (","), "1,2,3,4,5,6,7,8,9,10,11,12"); // natural, hidden column 1
}

TEST_F (BrowserDatabase, SummaryRowsPerGroupAndTheirRemovalOnResort)
{
    // The last list gives the measures: ime carries a title and znesek a sum. kolicina has none,
    // so its cell in a summary row stays empty.
    const TableColumnSpec spec ("pbtest_",
                                { { "ime", CellType::text, 10 }, { "znesek", CellType::amount, 10 },
                                  { "kolicina", CellType::wholeRight, 10 } },
                                { "id" },
                                { { "ime", StatKind::title }, { "znesek", StatKind::sum } });

    // The two A rows are not neighbours, so the sort has to bring them together before the group
    // can total 1.5 + 2 = 3.5.
    add ("A", 1.5, 2);
    add ("B", 4, 1);
    add ("A", 2, 1);
    TestBrowser b ("SELECT id, ime, znesek, kolicina FROM pbtest", false, spec);
    b.setSummaryRows (true);
    // Sorting by ime makes the groups A (ids 1 and 3) and B (id 2). Each is followed by a summary
    // row without an id, so three rows become five.
    b.sortOrderChanged (2, true);

    EXPECT_EQ (b.getNumRows(), 5);
    EXPECT_EQ (column (b, "id"), juce::StringArray ({ "1", "3", "", "2", "" }));
    auto* summaryA = b.rowAt (2);
    EXPECT_TRUE (summaryA->getBoolAttribute ("ign_stats"));
    EXPECT_EQ (SQLtoXml::getBkgColour (summaryA), juce::Colour (0xFF008000).withAlpha (0.2f));
    // A summary row remembers the value its group shares and the column it was grouped by, here
    // "A" and column 2.
    EXPECT_EQ (b.getDelnaStatistikaValue (summaryA), "A");
    EXPECT_EQ (b.getDelnaStatistikaColumn (summaryA), 2);
    EXPECT_DOUBLE_EQ (summaryA->getDoubleAttribute ("znesek"), 3.5);
    EXPECT_EQ (summaryA->getStringAttribute ("ime"), "pbtest_stats_ime");
    EXPECT_EQ (summaryA->getStringAttribute ("kolicina"), "");
    EXPECT_TRUE (b.hasZbirnik());

    // The statistics line leaves the summaries out.
    ASSERT_NE (b.getStatistika(), nullptr);
    // The three data rows give 1.5 + 4 + 2 = 7.5. With the summaries' 3.5 and 4 counted in, it
    // would be 15.
    EXPECT_DOUBLE_EQ (b.getStatistika()->getStatsRow()->getDoubleAttribute ("znesek"), 7.5);

    b.sortOrderChanged (4, false); // kolicina 2, 1, 1 descending
    // The count stays at five because the old summaries go before new ones are made. The groups
    // are now kolicina 2 with one row and kolicina 1 with two.
    EXPECT_EQ (b.getNumRows(), 5);
    EXPECT_EQ (column (b, "kolicina"), juce::StringArray ({ "2", "", "1", "1", "" }));
    // Data rows have no delnastatistika_value, so the filled places show where the summaries
    // stand: after the first row and at the end.
    EXPECT_EQ (column (b, "delnastatistika_value"), juce::StringArray ({ "", "2", "", "", "1" }));
    EXPECT_EQ (b.getDelnaStatistikaColumn (b.rowAt (1)), 4);
}

TEST_F (BrowserDatabase, SortingKeepsTheSelectedRows)
{
    add ("C", 1, 1);
    add ("A", 1, 1);
    add ("B", 1, 1);
    TestBrowser b (kQuery, false);
    b.sortOrderChanged (1, true);
    b.getTable().selectRow (0); // C
    // Sorting by ime moves C from row 0 to row 2. The selection has to follow the row's data; kept
    // by number, it would now be on A.
    b.sortOrderChanged (2, true);
    EXPECT_EQ (b.getTable().getSelectedRows().size(), 1);
    EXPECT_EQ (b.rowAt (b.getTable().getSelectedRow (0))->getStringAttribute ("ime"), "C");
}

TEST_F (BrowserDatabase, SaveRoundTripInsertModifyDelete)
{
    add ("prva", 1, 1);
    add ("druga", 2, 2);
    add ("tretja", 3, 3);
    // Must exist before the save, since the order of the log lines is checked further down.
    vtest::LogCapture log;
    TestBrowser b (kQuery, true);
    b.sortOrderChanged (1, true);

    // Set up before button 6 is pressed, because that call returns with the dialog already
    // answered: the new row is counted right after it. Leaving with 1 accepts the values.
    whenAlertOpens ([] (juce::AlertWindow& w)
    {
        w.getTextEditor ("ime")->setText ("nova");
        w.getTextEditor ("znesek")->setText ("4.25");
        w.getTextEditor ("kolicina")->setText ("4");
        w.exitModalState (1);
    });
    EXPECT_TRUE (b.buttonAction (6));
    ASSERT_EQ (b.getNumRows(), 4);
    EXPECT_TRUE (b.rowAt (3)->getBoolAttribute ("inserted"));
    // A row that is not yet stored has no database id, so "auto" holds its place until the save.
    EXPECT_EQ (b.rowAt (3)->getStringAttribute ("id"), "auto");

    EXPECT_TRUE (b.commitCellEdit (1, 2, "druga popravljena"));
    // A typed comma is taken as the decimal sign, and the cell then shows a point and two
    // decimals.
    EXPECT_TRUE (b.commitCellEdit (1, 3, "2,5"));
    EXPECT_EQ (b.rowAt (1)->getStringAttribute ("znesek"), "2.50");
    b.getTable().selectRow (2);
    EXPECT_TRUE (b.buttonAction (5));

    // The steps above may have notified as well, so the save is measured against the count just
    // before it.
    const int before = b.notifications;
    EXPECT_TRUE (b.buttonAction (4)) << b.errorMessage;
    EXPECT_FALSE (b.doneFlag);
    EXPECT_EQ (b.notifications, before + 1);
    EXPECT_EQ (namesInDatabase(), juce::StringArray ({ "prva", "druga popravljena", "nova" }));
    const auto lines = log.lines().joinIntoString ("\n");
    // indexOf gives -1 for a line that is missing, so i >= 0 together with rising positions proves
    // that all three lines are there and in this order.
    const int i = lines.indexOf ("1 rows inserted"), u = lines.indexOf ("1 rows updated"), d = lines.indexOf ("1 rows deleted");
    EXPECT_TRUE (i >= 0 && i < u && u < d) << lines;

    SQLtoXml q;
    // The cell showed 2.50, while the database gives back the plain number.
    EXPECT_EQ (q.sqlQueryString ("SELECT znesek FROM pbtest WHERE ime='druga popravljena'"), "2.5");
    // After the save the deleted row is gone from the screen, and the new one has a database id
    // and no inserted mark, so it is now an ordinary stored row.
    EXPECT_EQ (b.getNumRows(), 3);
    EXPECT_FALSE (b.rowAt (2)->getBoolAttribute ("inserted"));
    EXPECT_NE (b.rowAt (2)->getStringAttribute ("id"), "auto");
}

TEST_F (BrowserDatabase, FailedSaveIsReportedAsAnError)
{
    add ("prva", 1, 1);
    TestBrowser b (kQuery, true);
    auto* row = b.rowAt (0);
    // Writing the attribute directly goes around the cell editor, so the row has to be marked as
    // modified by hand for the save to pick it up.
    row->setAttribute ("ime", "prepovedano"); // the table refuses it
    SQLtoXml::setModified (row);
    const int before = b.notifications;
    EXPECT_FALSE (b.buttonAction (4));
    EXPECT_TRUE (b.errorMessage.isNotEmpty());
    EXPECT_TRUE (b.errorMessage.containsIgnoreCase ("constraint")) << b.errorMessage;
    // A refused save sends no notification, whereas a successful one sends exactly one.
    EXPECT_EQ (b.notifications, before);
    EXPECT_EQ (namesInDatabase(), juce::StringArray ({ "prva" }));
}

TEST_F (BrowserDatabase, InCellEditThatDoesNotDecodeKeepsTheOldValue)
{
    add ("prva", 1, 1);
    TestBrowser b (kQuery, true);
    vtest::ScriptedAnswerer answers;
    // The refusal says what the column wants, so the person knows what to type instead.
    const auto number = TRANS ("V ta stolpec vpisite stevilo");
    const auto date = TRANS ("V ta stolpec vpisite datum");
    struct Case { int column; const char* typed; juce::String says; };
    // Numbers fail on letters, on nothing at all and on a second comma. Dates fail on a day the
    // month does not have, on text after the date and on a day and month out of range. An empty
    // number is refused, although an empty date is accepted further down.
    const Case refused[] = { { 3, "abc", number },         { 3, "", number },           { 4, "1,2,3", number },
                             { 5, "31-02-2021", date },    { 5, "05-03-2021x", date },  { 5, "45-13-2021", date } };
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.typed);
        // The answerer keeps its questions from case to case, so each case counts from where the
        // last one stopped.
        const auto asked = answers.asked.size();
        EXPECT_FALSE (b.commitCellEdit (0, c.column, c.typed));
        EXPECT_FALSE (b.rowAt (0)->getBoolAttribute ("modified"));
        // One refusal asks exactly once. This stops the test when no question came, so back() is
        // not called on an empty list.
        ASSERT_EQ (answers.asked.size(), asked + 1);
        EXPECT_EQ (answers.asked.back().title, TRANS ("Napaka pri urejanju"));
        EXPECT_EQ (answers.asked.back().message, c.says);
    }
    // The cell still holds the text as loaded, "1" and not "1.00": a refused edit does not even
    // reformat it.
    EXPECT_EQ (b.rowAt (0)->getStringAttribute ("znesek"), "1");
    // Compared with the literal text, because TRANS returns its key when a translation is missing
    // and the checks above would then still agree.
    EXPECT_EQ (number, "V ta stolpec vpišite število.");

    // Typed day first and stored year first with a midnight time, so 05-03-2021 is the fifth of
    // March.
    EXPECT_TRUE (b.commitCellEdit (0, 5, "05-03-2021"));
    EXPECT_EQ (b.rowAt (0)->getStringAttribute ("datum"), "2021-03-05 00:00:00");
    EXPECT_TRUE (b.commitCellEdit (0, 5, ""));             // clearing a date is allowed
    EXPECT_EQ (b.rowAt (0)->getStringAttribute ("datum"), "");
    EXPECT_TRUE (b.rowAt (0)->getBoolAttribute ("modified"));
}

TEST_F (BrowserDatabase, InsertDialogStartsEmptyAndChecksEveryValue)
{
    TestBrowser b (kQuery, true);
    vtest::LogCapture log;
    juce::String placeholder, firstText;
    bool askedAgain = false;
    whenAlertOpens ([&] (juce::AlertWindow& w)
    {
        firstText = w.getTextEditorContents ("ime");
        placeholder = w.getTextEditor ("ime")->getTextToShowWhenEmpty();
        w.getTextEditor ("znesek")->setText ("1,5");
        w.getTextEditor ("kolicina")->setText ("veliko");
        // The second handler is set up before the first dialog closes, because the refused
        // "veliko" makes the dialog open again straight away.
        whenAlertOpens ([&] (juce::AlertWindow& again)
        {
            askedAgain = true;
            EXPECT_EQ (again.getTextEditorContents ("kolicina"), "veliko"); // what was typed stays
            // Leaving with 0 gives up, which ends the asking; accepting the same text would be
            // refused again.
            again.exitModalState (0);
        });
        w.exitModalState (1);
    });
    // Giving up still returns true, so the result does not tell whether a row was added. The row
    // count at the end does.
    EXPECT_TRUE (b.insertAction());
    EXPECT_EQ (firstText, "");
    // The hint is shown in the empty field but is not its content, which is why firstText is
    // empty.
    EXPECT_EQ (placeholder, TRANS ("enter some text here"));
    EXPECT_TRUE (askedAgain);
    EXPECT_TRUE (log.contains ("WARNING: value does not fit column kolicina"));
    EXPECT_EQ (b.getNumRows(), 0);
}

TEST_F (BrowserDatabase, DeleteQuestionNamesTheCurrentSelection)
{
    add ("prva", 1, 1);
    add ("druga", 2, 2);
    add ("tretja", 3, 3);
    TestBrowser b (kQuery, true);
    b.sortOrderChanged (1, true);
    b.getTable().selectRow (0);
    ASSERT_EQ (b.getSelectedRow(), b.rowAt (0));
    b.getTable().selectRow (2);             // moved by the keyboard: nothing told the browser
    // The last argument keeps the earlier selection, so rows 1 and 2 are now both selected.
    b.getTable().selectRow (1, false, false); // and a second row added
    vtest::ScriptedAnswerer answers;
    // Result 0 turns the deletion down; the 1 scripted further down confirms it.
    answers.then (0);
    EXPECT_FALSE (b.deleteSelectedRows ("ime"));
    ASSERT_EQ (answers.asked.size(), 1u);
    // The name is that of the upper selected row, druga, although tretja was selected first. It is
    // neither the row remembered earlier, prva, nor the last one clicked.
    EXPECT_EQ (answers.asked[0].message, TRANS ("Want to delete") + " 'druga' " + TRANS ("and others...") + "?");

    answers.then (1);
    EXPECT_TRUE (b.deleteSelectedRows ("ime"));
    // Confirmed rows stay in the table with a mark; they leave the database with the next save.
    EXPECT_EQ (column (b, "deleted"), juce::StringArray ({ "", "1", "1" }));
    EXPECT_EQ (b.rememberedRow(), nullptr);
}

TEST_F (BrowserDatabase, EditorLookupsPastTheEndAreSafe)
{
    add ("prva", 1, 1);
    vtest::LogCapture log;
    TestBrowser b (kQuery, true);
    b.showEditor (0, 5); // the last column: its log line reads one past the columns
    EXPECT_TRUE (log.contains ("vstopam za vrstico:0 stolpec:5 tabela:"));
    // With one row in the table, number 3 is past the end: the call logs the number and returns
    // false.
    EXPECT_FALSE (b.showEditor (3, 2));
    EXPECT_TRUE (log.contains ("ERROR: nisem najdu vrstice:3"));
    EXPECT_FALSE (b.showEditor (0, -1));
    // This overload takes the row element and a column name. A null row and an unknown name both
    // end in false.
    EXPECT_FALSE (b.showEditor (nullptr, "ime"));
    EXPECT_FALSE (b.showEditor (b.rowAt (0), "nothere"));
}

TEST_F (BrowserDatabase, QuickSearchByTyping)
{
    for (auto* name : { "Abeceda", "kabel", "abc", "xyz" })
        add (name, 1, 1);
    TestBrowser b (kQuery, false);
    b.sortOrderChanged (1, true);
    // Key code and text character are set alike, as for a plain typed key without modifiers.
    const auto type = [&] (juce::juce_wchar c) { return b.keyPressed (juce::KeyPress (c, 0, c)); };

    EXPECT_FALSE (b.keyPressed (juce::KeyPress (' ', 0, ' '))); // no search column: keys unused
    b.setSearchColumn ("ime");
    EXPECT_FALSE (b.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' '))); // a space into nothing
    EXPECT_TRUE (type ('a'));
    EXPECT_TRUE (type ('B'));
    EXPECT_EQ (b.getSearchText(), "aB");
    // "aB" finds Abeceda and abc: case does not count, and the text must stand at the beginning,
    // so kabel is left out.
    EXPECT_EQ (b.getTable().getSelectedRows().size(), 2);
    EXPECT_EQ (b.rememberedRow()->getStringAttribute ("ime"), "Abeceda"); // the first match
    // Home adds nothing to the search text and is reported as not used.
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::homeKey)) == false);

    // Escape empties the search text, so the next key starts a new search instead of making "aB%".
    b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // "%" stands for any run of characters, so "%b" finds a b anywhere in the name: Abeceda, kabel
    // and abc, but not xyz.
    EXPECT_TRUE (type ('%'));
    EXPECT_TRUE (type ('b'));
    EXPECT_EQ (b.getTable().getSelectedRows().size(), 3);    // kabel too
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (b.getSearchText(), "%");
    EXPECT_EQ (b.getTable().getSelectedRows().size(), 4);    // "%" alone matches all
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (b.getSearchText().isEmpty());
    EXPECT_EQ (b.getTable().getSelectedRows().size(), 0);
}

TEST_F (BrowserDatabase, ButtonDispatchTable)
{
    add ("prva", 1, 1);
    vtest::LogCapture log;
    // The same button numbers are tried on a browser that cannot edit and on one that can, because
    // 2 and 3 act differently in the two.
    TestBrowser plain (kQuery, false);
    EXPECT_FALSE (plain.buttonAction (7));
    EXPECT_TRUE (log.contains ("PAZI ta gumb nima nobene povezave"));
    EXPECT_TRUE (plain.buttonAction (3));                    // hands over to the opener
    EXPECT_TRUE (log.contains ("tukaj bom sel ven"));
    EXPECT_FALSE (plain.doneFlag);
    EXPECT_FALSE (plain.buttonAction (5));                   // nothing selected
    EXPECT_TRUE (plain.buttonAction (2));                    // not editable: closes without asking
    EXPECT_TRUE (plain.doneFlag);
    EXPECT_TRUE (plain.buttonAction (0));
    EXPECT_TRUE (plain.doneFlag);

    TestBrowser editing (kQuery, true);
    // In a browser that can edit, button 3 opens the selected row instead of handing over, so
    // without a selection it fails.
    EXPECT_FALSE (editing.buttonAction (3));                 // edit without a selected row
    vtest::ScriptedAnswerer answers;
    // Result 2 is the No of the question and 1 the Yes, which is scripted further down and lets
    // the window close.
    answers.then (2);
    EXPECT_TRUE (editing.buttonAction (2));                  // asks; No keeps the window open
    EXPECT_FALSE (editing.doneFlag);
    ASSERT_EQ (answers.asked.size(), 1u);
    EXPECT_EQ (answers.asked[0].message, TRANS ("cancel edit question"));
    EXPECT_EQ (answers.asked[0].title, TRANS ("cancel edit title"));
    answers.then (1);
    EXPECT_TRUE (editing.buttonAction (2));
    EXPECT_TRUE (editing.doneFlag);
}

TEST_F (BrowserDatabase, ReferencedRowIsSelectedAfterReload)
{
    addRows (5);
    TestBrowser b (kQuery, false);
    // This only names the row to look for; the selection is made by the reload that follows.
    b.setReferencedRow ("ime", "R004");
    b.reloadData();
    ASSERT_NE (b.getSelectedRow(), nullptr);
    EXPECT_EQ (b.getSelectedRow()->getStringAttribute ("ime"), "R004");
    // No row has this name, so the reload ends with nothing selected instead of keeping R004.
    b.setReferencedRow ("ime", "none");
    b.reloadData();
    EXPECT_EQ (b.getSelectedRow(), nullptr);
    b.deselectAllRows();
    EXPECT_EQ (b.getSelectedRow(), nullptr);
}

TEST_F (BrowserDatabase, ExportWritesCp1250AndCountsChangedRows)
{
    add (juce::String::fromUTF8 ("\xc4\x8d\xc5\xa1\xc5\xbe; \"x\""), 1234.5, 3);
    add (juce::String::fromUTF8 ("\xe2\x82\xac" "uro \xe4\xb8\xad"), 0, 0); // the euro sign is in CP1250, the other is not
    add ("izbrisana", 1, 1);
    TestBrowser b (kQuery, false);
    b.sortOrderChanged (1, true);
    // Marked but not saved. The export leaves such a row out, so two of the three rows are
    // written.
    SQLtoXml::setDeleted (b.rowAt (2), true);
    // Hiding datum takes it out of the export, as id is left out for being hidden. The expected
    // header line therefore has three names.
    b.getTable().getHeader().setColumnVisible (5, false);

    vtest::TempFolder folder;
    const auto file = folder.file ("izvoz.txt");
    file.replaceWithText ("old");
    // The second argument selects the format. 2 is refused with a negative result, while 1 further
    // down returns the number of rows written.
    EXPECT_EQ (b.exportToText (file, 2, ";", "\r\n", {}, true), -2);
    EXPECT_EQ (file.loadFileAsString(), "old"); // refused before the old file was touched

    EXPECT_EQ (b.exportToText (file, 1, ";", "\r\n", {}, true), 2);
    // The one changed row is the one marked deleted: it counts as changed although it is not
    // written.
    EXPECT_EQ (b.getExportChangedRows(), 1);
    const auto bytes = vtest::bytesOf (file);
    // Compared byte by byte, because reading the file as text would hide the encoding. Amounts
    // come out with a decimal comma and two decimals, and a character CP1250 lacks becomes a
    // question mark.
    const std::string expected = "pbtest_ime;pbtest_znesek;pbtest_kolicina\r\n"
                                 "\xe8\x9a\x9e; \"x\";1234,50;3\r\n"
                                 "\x80uro ?;0,00;0\r\n";
    EXPECT_EQ (std::string ((const char*) bytes.getData(), bytes.getSize()), expected);
}

// A disk that takes nothing more: the export is not counted as written, and no empty or cut file
// stands under its name.
TEST_F (BrowserDatabase, AnExportTheDiskDoesNotTakeIsNoExport)
{
    add ("prva", 1, 1);
    TestBrowser b (kQuery, false);
    vtest::TempFolder folder;
    vtest::FullDisk full (folder.file ("poln"));
    // Both start with values that the checks below reject, so they hold only if the export ran and
    // set them.
    int written = 0;
    bool fileLeft = true;
    VTEST_ON_FULL_DISK (full, [&] {
        const auto file = folder.file ("poln").getChildFile ("izvoz.txt");
        written = b.exportToText (file, 1, ";", "\r\n", {}, true);
        fileLeft = file.exists();
    });
    EXPECT_LT (written, 0);
    EXPECT_FALSE (fileLeft);
}

TEST_F (BrowserDatabase, TwoBrowsersOverOneRowNeverWriteOverEachOther)
{
    add ("prva", 1, 1);
    // Both load the row before either saves, so each works from a copy the other can make out of
    // date.
    TestBrowser first (kQuery, true), second (kQuery, true);

    // Different columns: both saves keep what the other wrote.
    ASSERT_TRUE (first.commitCellEdit (0, 2, "ime iz prvega"));
    EXPECT_TRUE (first.buttonAction (4)) << first.errorMessage;
    ASSERT_TRUE (second.commitCellEdit (0, 3, "7,5"));
    EXPECT_TRUE (second.buttonAction (4)) << second.errorMessage;
    SQLtoXml q;
    // The second browser loaded the name prva, yet the name saved by the first survives: a save
    // does not write back columns that were not edited.
    EXPECT_EQ (q.sqlQueryString ("SELECT ime || '|' || znesek || '|' || kolicina FROM pbtest"), "ime iz prvega|7.5|1");

    // The same column: the second save is refused, names the row, writes nothing and keeps the edit.
    ASSERT_TRUE (first.commitCellEdit (0, 4, "5"));
    EXPECT_TRUE (first.buttonAction (4)) << first.errorMessage;
    ASSERT_TRUE (second.commitCellEdit (0, 4, "9"));
    ASSERT_TRUE (second.commitCellEdit (0, 2, "ime iz drugega"));
    const int before = second.notifications;
    EXPECT_FALSE (second.buttonAction (4));
    // The message gives the table, the id of the row and the two columns edited in this browser.
    EXPECT_TRUE (second.errorMessage.contains ("pbtest id=1 (ime, kolicina)")) << second.errorMessage;
    EXPECT_TRUE (second.errorMessage.contains (TRANS ("changed by another window meanwhile; reload"))) << second.errorMessage;
    EXPECT_EQ (second.notifications, before);
    // The new name is not stored either. The refusal covers the whole row, not just the column in
    // conflict.
    EXPECT_EQ (q.sqlQueryString ("SELECT ime || '|' || kolicina FROM pbtest"), "ime iz prvega|5");
    EXPECT_EQ (second.rowAt (0)->getStringAttribute ("kolicina"), "9");
    EXPECT_TRUE (second.rowAt (0)->getBoolAttribute ("modified"));

    // Reloaded, the second browser sees the stored row and its next change goes through.
    second.reloadData();
    EXPECT_EQ (second.rowAt (0)->getStringAttribute ("kolicina"), "5");
    ASSERT_TRUE (second.commitCellEdit (0, 4, "9"));
    EXPECT_TRUE (second.buttonAction (4)) << second.errorMessage;
    EXPECT_EQ (q.sqlQueryString ("SELECT ime || '|' || kolicina FROM pbtest"), "ime iz prvega|9");
}

TEST_F (BrowserDatabase, AFailedSaveLeavesTheRowsOnScreenReadyToSaveAgain)
{
    add ("prva", 1, 1);
    add ("druga", 2, 2);
    TestBrowser b (kQuery, true);
    b.sortOrderChanged (1, true);
    ASSERT_TRUE (b.commitCellEdit (0, 2, "prva popravljena"));
    b.getTable().selectRow (1);
    ASSERT_TRUE (b.buttonAction (5));
    // A new row the table refuses, written after the update and the deletion.
    auto* fresh = b.getData()->createNewChildElement ("ITEM");
    // The element gets the columns of the query as attributes, with "auto" as id, as in a row
    // added through the insert dialog.
    for (auto [name, value] : { std::pair { "id", "auto" }, { "ime", "prepovedano" }, { "znesek", "3" }, { "kolicina", "3" }, { "datum", "" } })
        fresh->setAttribute (name, value);
    SQLtoXml::setInserted (fresh);
    // The row was put into the data without the browser knowing, so its row index has to be built
    // again before the row can be reached by number.
    b.invalidateRowIndex();
    // Kept as text so that any mark or value changed by the failed save shows up as a difference.
    const auto tree = b.getResult()->toString();

    EXPECT_FALSE (b.buttonAction (4));
    EXPECT_TRUE (b.errorMessage.containsIgnoreCase ("constraint")) << b.errorMessage;
    // Both original names are still stored, so the update and the deletion did not outlast the
    // refused insertion.
    EXPECT_EQ (namesInDatabase(), juce::StringArray ({ "prva", "druga" }));
    EXPECT_EQ (b.getResult()->toString(), tree);

    // Number 2 is the new row, because the deleted one still takes up number 1. With an allowed
    // name the same three changes go through together.
    ASSERT_TRUE (b.commitCellEdit (2, 2, "tretja"));
    EXPECT_TRUE (b.buttonAction (4)) << b.errorMessage;
    EXPECT_EQ (namesInDatabase(), juce::StringArray ({ "prva popravljena", "tretja" }));
    EXPECT_EQ (b.getNumRows(), 2);
}
