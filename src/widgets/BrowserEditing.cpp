/*
 * Carries out cell editing, row insertion, deletion and keyboard movement for the table browser,
 * together with its cell components. Text typed into a cell, the edit dialog or the insert dialog
 * passes decodeAndCheck before it reaches an attribute of the row, and the row is then marked
 * through setModified or setInserted. Movement keys change the browser's currentColumn and
 * currentRow until showEditor finds a cell it can open. All of this works on the browser's own
 * state and tree, so row pointers must come from that tree.
 */
#include "widgets/BrowserEditing.h"

#include "core/Log.h"
#include "db/SqlValueText.h"
#include "frame/KeyboardReturn.h"
#include "frame/MessageBoxes.h"
#include "widgets/CellFormat.h"
#include "widgets/PregledBaze.h"

using vindoro::vlog;

namespace
{
// Ends in a space because refusalFor appends the old value. The text is also the translation key,
// so changing it here alone loses its translation.
const juce::CharPointer_UTF8 kEditErrorKey ("Pri spreminjanju je pri\xc5\xa1lo do napake. stara vrednost je bila ");
} // namespace

// Takes the typed text of one cell into its row: the type check first, then the browser's own
// objection, then the store. A refusal refreshes the table because the attribute is unchanged
// while the cell still shows what was typed. False means nothing was stored.
bool BrowserEditing::commitCellEdit (int row, int columnId, const juce::String& typed)
{
    auto* element = browser.rowAt (row);
    if (element == nullptr)
        return false;
    const auto name = browser.getAttributeNameForColumnId (columnId);
    const auto old = element->getStringAttribute (name);

    juce::String value;
    if (! decodeAndCheck (name, typed, value))
    {
        vlog ("PregledBaze::EditableText::textWasEdited", "WARNING: rejected value " + typed.quoted() + " for " + name);
        showMessageOK (2, TRANS ("Napaka pri urejanju"), refusalFor (name, old), &browser);
        browser.updateTableContent();
        browser.repaint();
        return false;
    }
    // This check gets the whole row and the decoded value, so it can weigh the value against the
    // row's other columns. Its reason is a translation key; empty means accepted.
    if (const auto why = browser.whyCellValueRefused (*element, name, value); why.isNotEmpty())
    {
        vlog ("PregledBaze::EditableText::textWasEdited", "WARNING: refused value " + typed.quoted() + " for " + name + ": " + why);
        showMessageOK (2, TRANS ("Napaka pri urejanju"), TRANS (why), &browser);
        browser.updateTableContent();
        browser.repaint();
        return false;
    }
    element->setAttribute (name, value);
    browser.setModified (element);
    browser.updateTableContent();
    browser.repaint();
    return true;
}

// Turns typed text into the form the row keeps and tells whether the column takes it. `stored` may
// be written even when the answer is false, so callers use it only after true.
bool BrowserEditing::decodeAndCheck (const juce::String& name, const juce::String& typed, juce::String& stored)
{
    bool decoded = true;
    stored = CellFormat::decode (browser.columnSpec, name, typed, decoded);
    if (! decoded)
        return false;
    // A column whose cell type keeps the text as typed but whose rows hold numbers takes the
    // decimal comma the program shows as well: the row keeps the number with a point, as it is
    // read and stored.
    if (juce::String literal; isNumericColumn (name) && sqlvalue::numberLiteral (stored, literal))
        stored = literal;
    // An empty value passes only where the column takes text; any other goes through the same
    // type check as the edit dialog.
    if (stored.isEmpty())
        return ! isNumericColumn (name);
    return browser.checkCompliance (name, stored);
}

// Names what the column expects, a number or a date, and returns empty text when it can tell
// neither. The number test comes first because it also works without a valid column spec.
juce::String BrowserEditing::wantedBy (const juce::String& name) const
{
    if (isNumericColumn (name))
        return TRANS ("V ta stolpec vpisite stevilo");
    if (browser.columnSpec.valid)
        switch (browser.columnSpec.cellTypeAt (browser.columnSpec.indexOfColumn (name)))
        {
            case CellType::date:
            case CellType::dateEdited:
            case CellType::date8:
                return TRANS ("V ta stolpec vpisite datum");
            default:
                break;
        }
    return {};
}

// Prefers the hint on what to type; the old value is quoted only when there is no hint. The insert
// dialog has no old value and therefore calls wantedBy directly.
juce::String BrowserEditing::refusalFor (const juce::String& name, const juce::String& old) const
{
    const auto wanted = wantedBy (name);
    return wanted.isNotEmpty() ? wanted : TRANS (kEditErrorKey) + old;
}

// Asks the display spec first, then the result tree, so a column shown as plain text but of kind 2
// still counts as numeric. A column found in neither counts as text.
bool BrowserEditing::isNumericColumn (const juce::String& name) const
{
    if (browser.columnSpec.valid)
    {
        if (CellFormat::holdsNumbers (browser.columnSpec.cellTypeAt (browser.columnSpec.indexOfColumn (name))))
            return true;
    }
    if (browser.columns != nullptr)
        for (auto* column : browser.columns->getChildWithTagNameIterator ("COLUMN"))
            if (column->getStringAttribute ("name") == name)
            {
                // The result tree's own column kinds, not display types: 1 integer, 2 decimal, 3 a 0/1 flag.
                const int type = column->getIntAttribute ("type", 0);
                return type >= 1 && type <= 3;
            }
    return false;
}

// Asks for all values in one dialog and repeats it until every one passes or the user cancels. The
// row is built only after the loop, so a cancel leaves the tree untouched. The result is true in
// every case and does not tell whether a row was added.
bool BrowserEditing::insertRowDialog()
{
    if (browser.getData() == nullptr || browser.columns == nullptr)
        return true;

    juce::StringArray names;
    for (auto* column : browser.columns->getChildWithTagNameIterator ("COLUMN"))
    {
        const auto name = column->getStringAttribute ("name");
        // These two columns are not asked for; they get fixed values when the row is built below.
        if (name != "id" && name != "active")
            names.add (name);
    }

    // `values` keeps the text as typed and fills the dialog again after a refusal; `decodedValues`
    // keeps what goes into the row. Both run parallel to `names`.
    juce::StringArray values, decodedValues;
    for (int i = 0; i < names.size(); ++i)
    {
        values.add ({});
        decodedValues.add ({});
    }
    juce::String problem;
    for (;;)
    {
        juce::AlertWindow window (TRANS ("Insert"), TRANS ("Dodajanje") + (problem.isEmpty() ? juce::String() : "\n" + problem),
                                  juce::MessageBoxIconType::NoIcon, &browser);
        for (int i = 0; i < names.size(); ++i)
        {
            window.addTextEditor (names[i], values[i], names[i] + ":");
            // The hint is only shown while the editor is empty; it never becomes a value.
            window.getTextEditor (names[i])->setTextToShowWhenEmpty (TRANS ("enter some text here"), juce::Colours::grey);
        }
        window.addButton (TRANS ("Save"), 1, juce::KeyPress (juce::KeyPress::returnKey));
        window.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
        if (window.runModalLoop() != 1)
            return true;

        for (int i = 0; i < names.size(); ++i)
            values.set (i, window.getTextEditorContents (names[i]));

        problem.clear();
        // Stops at the first refused column, so the message names one at a time. Each round
        // decodes from the first column again, so a round without a problem has renewed every
        // decoded value.
        for (int i = 0; i < names.size() && problem.isEmpty(); ++i)
        {
            juce::String stored;
            if (decodeAndCheck (names[i], values[i], stored))
                decodedValues.set (i, stored);
            else
            {
                vlog ("PregledBaze::insertAction", "WARNING: value does not fit column " + names[i]);
                const auto wanted = wantedBy (names[i]);
                problem = TRANS ("Napaka pri urejanju") + ": " + names[i] + (wanted.isNotEmpty() ? ". " + wanted : juce::String());
            }
        }
        if (problem.isEmpty())
            break;
    }

    auto* row = new juce::XmlElement ("ITEM");
    for (auto* column : browser.columns->getChildWithTagNameIterator ("COLUMN"))
    {
        const auto name = column->getStringAttribute ("name");
        if (name == "id")
            row->setAttribute (name, "auto");
        else if (name == "active")
            row->setAttribute (name, "1");
        else
            row->setAttribute (name, decodedValues[names.indexOf (name)]);
    }
    // The tree owns the row from here on. The row count and the row index are kept apart from the
    // tree, so both must follow before the table is updated.
    browser.getData()->addChildElement (row);
    ++browser.numRows;
    browser.invalidateRowIndex();
    browser.setInserted (row);
    browser.updateTableContent();
    browser.repaint();
    return true;
}

// Any click makes the row the selected one; from the second click on the edit dialog opens as
// well.
void BrowserEditing::cellClickedWhileEditable (juce::XmlElement* element, int clicks, const juce::String& name,
                                               const juce::String& old)
{
    if (clicks < 2)
    {
        // A click on the selected row keeps it selected.
        browser.selectedRow = element;
        return;
    }

    browser.selectedRow = element;
    editCellDialog (element, name, old);
}

// Edits one cell through modal dialogs: the first offers the old text, each later one the refused
// text with the reason. The row is touched only after a value has passed, so a cancel at any point
// changes nothing.
void BrowserEditing::editCellDialog (juce::XmlElement* element, const juce::String& name, const juce::String& old)
{
    juce::String typed;
    {
        // The window lives only inside this block, so it is gone before a warning opens.
        juce::AlertWindow window (TRANS ("Edit"), {}, juce::MessageBoxIconType::NoIcon, &browser);
        window.addTextEditor (name, old, {});
        window.addButton (TRANS ("Ok"), 1, juce::KeyPress (juce::KeyPress::returnKey));
        window.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
        if (window.runModalLoop() != 1)
            return;
        typed = window.getTextEditorContents (name);
    }
    // Empty text here counts as no change, not as a wish to clear the cell.
    if (typed.isEmpty())
        return;
    // What is typed here takes the road of a cell typed into: read by the column's type (a number
    // with the decimal comma the list shows, or a point), checked, then stored; anything else is
    // asked for again, never stored as it was typed.
    juce::String value;
    // Checks the current `typed` and fills `value` on the way, both by reference. An empty answer
    // means accepted, so after the loop `value` is the decoded form of the last text typed.
    const auto refusal = [&]() -> juce::String
    {
        if (! decodeAndCheck (name, typed, value))
            return refusalFor (name, old);
        const auto why = browser.whyCellValueRefused (*element, name, value);
        return why.isNotEmpty() ? TRANS (why) : juce::String();
    };
    for (auto why = refusal(); why.isNotEmpty(); why = refusal())
    {
        vlog ("PregledBaze::cellClicked", "WARNING: refused value " + typed.quoted() + " for " + name);
        juce::AlertWindow warning (TRANS ("Napaka pri urejanju"), why, juce::MessageBoxIconType::WarningIcon, &browser);
        warning.addTextEditor (name, typed, {});
        warning.addButton (TRANS ("Ok"), 1, juce::KeyPress (juce::KeyPress::returnKey));
        warning.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
        if (warning.runModalLoop() != 1)
            return;
        typed = warning.getTextEditorContents (name);
    }
    // Confirming an unchanged value must not mark the row as modified.
    if (value != old)
    {
        element->setAttribute (name, value);
        browser.setModified (element);
        browser.updateTableContent();
        browser.repaint();
    }
}

// The first test only asks whether the header knows the id, since false makes it count hidden
// columns too; the second asks whether the column is shown.
bool BrowserEditing::isUsableColumn (int columnId)
{
    auto& header = browser.tableList.getHeader();
    return header.getIndexOfColumnId (columnId, false) >= 0 && header.isColumnVisible (columnId);
}

// Settles which row the keys act on. The last selected row wins while it is selected; otherwise a
// current row that is already set stays. With neither, and no undeleted row left, the result is
// -1, which showEditor refuses.
void BrowserEditing::updateCurrentRow()
{
    const int last = browser.tableList.getLastRowSelected();
    if (last >= 0 && browser.tableList.isRowSelected (last))
    {
        browser.currentRow = last;
        return;
    }
    if (browser.currentRow >= 0)
        return;
    browser.currentRow = -1;
    for (int i = 0; auto* row = browser.rowAt (i); ++i)
        if (! row->getBoolAttribute ("deleted"))
        {
            browser.currentRow = 0;
            break;
        }
}

// Gives three answers: true when an editor opened, false when a movement key found no cell to
// open, and nullopt for any other key, which the caller is free to handle.
std::optional<bool> BrowserEditing::moveEditorByKey (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::rightKey))
        return moveEditor (1);
    if (key.isKeyCode (juce::KeyPress::leftKey))
        return moveEditor (-1);
    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        vlog ("PregledBaze::keyPressed", "up/down key " + juce::String (browser.currentRow));
        // Up and down do no arithmetic on the row: it is taken from the selection again, and the
        // column stays the same.
        browser.updateCurrentRow();
        vlog ("PregledBaze::keyPressed", "updated row " + juce::String (browser.currentRow));
        return showEditor (browser.currentRow, browser.currentColumn);
    }
    return std::nullopt;
}

// Looks for the next cell to edit in the direction of `step`, passing over hidden columns and
// cells showEditor cannot open. With n = 5, current column 2, step 1 and column 3 hidden, it opens
// column 4. Running off either end restores the starting column and returns false.
bool BrowserEditing::moveEditor (int step)
{
    const int n = browser.tableList.getHeader().getNumColumns (false);
    const int saved = browser.currentColumn;
    // A set cellClickedFlag makes the search begin at the current column itself instead of its
    // neighbour; it holds for one move only.
    if (! browser.cellClickedFlag && (step > 0 ? browser.currentColumn < n : browser.currentColumn > -1))
        browser.currentColumn += step;
    browser.cellClickedFlag = false;

    for (;;)
    {
        // JUCE column ids start at 1, so n can still be a column while 0 never is: moving left
        // from column 1 passes 0, reaches -1 and ends the search.
        while (browser.currentColumn >= 0 && browser.currentColumn <= n && ! isUsableColumn (browser.currentColumn))
            browser.currentColumn += step;
        if (browser.currentColumn > n || browser.currentColumn < 0)
        {
            browser.currentColumn = saved;
            return false;
        }
        browser.updateCurrentRow();
        if (showEditor (browser.currentRow, browser.currentColumn))
            return true;
        // Without this step the refused cell would be tried again for ever.
        browser.currentColumn += step;
    }
}

// Opens the editor at the remembered cell; a negative row or column means there is none.
bool BrowserEditing::showEditor()
{
    vlog ("PregledBaze::showEditor", "pokazi editor za vrstico:" + juce::String (browser.currentRow)
                                         + " stolpec:" + juce::String (browser.currentColumn));
    if (browser.currentRow >= 0 && browser.currentColumn >= 0)
        return showEditor (browser.currentRow, browser.currentColumn);
    return false;
}

// Opens the editor of one cell and makes that cell the current one. The checks come before any
// change, so after false the previous selection and current cell still stand, though the table may
// have scrolled.
bool BrowserEditing::showEditor (int row, int columnId)
{
    // The log names the source table of the column at position columnId counted from 0, which
    // runs one past the end for the last column: read it only when it exists.
    juce::String table;
    if (browser.columns != nullptr)
        if (auto* column = browser.columns->getChildElement (columnId))
            table = column->getStringAttribute ("org_table");
    vlog ("PregledBaze::showEditor",
          "vstopam za vrstico:" + juce::String (row) + " stolpec:" + juce::String (columnId) + " tabela:" + table);

    if (browser.getData() == nullptr)
    {
        vlog ("PregledBaze::showEditor", "ERROR: prazna tabela");
        return false;
    }
    if (columnId < 0)
    {
        vlog ("PregledBaze::showEditor", "ERROR: indeks stolpca negative:" + juce::String (columnId));
        return false;
    }
    if (! (row < browser.getNumRows()) || row < 0)
    {
        vlog ("PregledBaze::showEditor", "ERROR: nisem najdu vrstice:" + juce::String (row));
        return false;
    }
    // Scrolling comes before the lookup because a JUCE table may have no component for a row out
    // of view.
    browser.tableList.scrollToEnsureRowIsOnscreen (row);
    // The cell exists for every column of the row, also off-screen: the editor must open where it is seen.
    browser.tableList.scrollToEnsureColumnIsOnscreen (columnId);
    auto* cell = browser.tableList.getCellComponent (columnId, row);
    if (cell == nullptr)
    {
        vlog ("PregledBaze::showEditor",
              "Nisem najdu komponente za vrstico:" + juce::String (row) + " stolpec:" + juce::String (columnId));
        return false;
    }
    vlog ("PregledBaze::showEditor", "defocusing all");
    browser.forgetLastEditor();
    // Ends an edit still open in another cell. Done after the new editor has opened, it would take
    // the keyboard from that one too.
    juce::Component::unfocusAllComponents();
    // Moves the selection along with the editor, since updateCurrentRow reads the row back from it
    // on the next key.
    browser.tableList.selectRow (row, false, true);

    // In a text cell the label's inner editor gets the keyboard, in any other the cell component
    // itself; lastEditor is set to the one that got it.
    if (auto* label = dynamic_cast<juce::Label*> (cell))
    {
        vlog ("PregledBaze::showEditor", "showing Label editor");
        label->showEditor();
        vlog ("PregledBaze::showEditor", "getting pointer to Label editor");
        if (auto* editor = label->getCurrentTextEditor())
        {
            editor->setName ("label " + juce::String (columnId) + "," + juce::String (row));
            vlog ("PregledBaze::showEditor", "store pointer to Label editor");
            browser.lastEditor = editor;
            // An editor opened while another window holds the keyboard (a line chosen in the
            // warehouse plan): when the window system gives this window the keyboard back, the
            // framework hands it to the part that held it before, and typed digits went there.
            KeyboardReturn::giveKeyboardTo (*editor);
        }
    }
    else
    {
        KeyboardReturn::giveKeyboardTo (*cell);
        cell->setName ("celica " + juce::String (columnId) + "," + juce::String (row));
        browser.lastEditor = cell;
    }
    vlog ("PregledBaze::showEditor", "store col " + juce::String (columnId) + " and row " + juce::String (row));
    browser.setCurrentCell (row, columnId);
    vlog ("PregledBaze::showEditor", "done");
    return true;
}

// Finds the position of a row and a named column and passes it to the overload above. Without a
// name the row's atip decides: 5 to 117 gives Ident, 2 to 4 gives Kolicina. A missing atip reads
// as 0 and is refused.
bool BrowserEditing::showEditor (juce::XmlElement* row, const juce::String& columnName)
{
    if (row == nullptr || browser.getNumRows() <= 0)
    {
        vlog ("PregledBaze::showEditor", "ERROR: prazna tabela ali nullptr vrstica za stolpec " + columnName);
        return false;
    }
    auto name = columnName;
    if (name.isEmpty())
    {
        const int kind = row->getIntAttribute ("atip", 0);
        if (kind >= 5 && kind <= 117)
            name = "Ident";
        else if (kind >= 2 && kind <= 4)
            name = "Kolicina";
        else
        {
            vlog ("PregledBaze::showEditor", "ERROR: stolpec ni podan, in ne najdemo atip polja:" + juce::String (kind));
            return false;
        }
    }
    const int columnId = browser.getColumnIdForAttributeName (name);
    if (columnId < 0)
    {
        vlog ("PregledBaze::showEditor", "ERROR: nisem najdu tega stolpca:" + name);
        return false;
    }
    int index = 0;
    // Rows are compared by address, so an equal copy of a row would not be found.
    while (auto* r = browser.rowAt (index))
    {
        if (r == row)
            break;
        ++index;
    }
    vlog ("PregledBaze::showEditor", "done");
    return showEditor (index, columnId);
}

// Opens no editor and changes no value; false means that no row was selected.
bool BrowserEditing::markSelectedRowModified()
{
    if (browser.selectedRow == nullptr)
        return false;
    vlog ("PregledBaze::editAction", "WARNING not implemented for this class, try doubleclicking");
    browser.setModified (browser.selectedRow);
    browser.updateTableContent();
    return true;
}

// Marks the rows without asking, unlike deleteSelectedRows. They stay in the tree with the
// attribute set, so pointers to them remain valid.
bool BrowserEditing::markSelectedRowsDeleted()
{
    const auto selected = browser.tableList.getSelectedRows();
    if (selected.isEmpty())
        return false;
    for (int i = selected.size(); --i >= 0;)
        if (auto* row = browser.rowAt (selected[i]))
            row->setAttribute ("deleted", "1");
    browser.deselectAllRows();
    browser.updateTableContent();
    browser.repaint();
    return true;
}

// Asks for confirmation only when a column name is given; an empty name deletes at once. False
// means that nothing was selected or the user declined.
bool BrowserEditing::deleteSelectedRows (const juce::String& columnName)
{
    const auto selected = browser.tableList.getSelectedRows();
    if (selected.isEmpty())
        return false;
    if (columnName.isNotEmpty())
    {
        // The question names the row the user sees selected now, however the selection got there.
        auto* named = currentSelectionRow();
        const auto value = named != nullptr ? named->getStringAttribute (columnName) : juce::String();
        // With three rows selected and "Merlot" in the named one, the untranslated question reads:
        // Want to delete 'Merlot' and others...?
        const auto message = TRANS ("Want to delete") + " '" + value + "' "
                             + (selected.size() > 1 ? TRANS ("and others...") : juce::String()) + "?";
        if (! askOkCancel (TRANS ("Delete"), message, &browser))
            return false;
    }
    for (int i = selected.size(); --i >= 0;)
        if (auto* row = browser.rowAt (selected[i]))
            SQLtoXml::setDeleted (row, true);
    browser.deselectAllRows();
    browser.updateTableContent();
    browser.repaint();
    return true;
}

// Returns the row selected last, or else the selected row with the lowest index, as the set is
// kept in ascending order. Null means no selection.
juce::XmlElement* BrowserEditing::currentSelectionRow()
{
    const int last = browser.tableList.getLastRowSelected();
    if (last >= 0 && browser.tableList.isRowSelected (last))
        return browser.rowAt (last);
    const auto selected = browser.tableList.getSelectedRows();
    return selected.isEmpty() ? nullptr : browser.rowAt (selected[0]);
}

//==============================================================================
PregledBaze::EditableText::EditableText (PregledBaze& browser)
    : owner (browser)
{
    // A single click does not edit, a double click does, and losing the focus keeps the typed text
    // instead of discarding it.
    setEditable (false, true, false);
    setBorderSize (juce::BorderSize<int> (2, 4, 2, 4));
}

// Points the cell at a position and shows that position's text. The table reuses its cells for
// other rows, so the text is fetched on every call.
void PregledBaze::EditableText::setRowAndColumn (int newRow, int newColumnId)
{
    row = newRow;
    columnId = newColumnId;
    if (auto* element = owner.rowAt (row))
    {
        auto justification = getJustificationType();
        // Sent without notification, since showing a stored value is not an edit. The call may
        // also change `justification`, which is why it is compared with the label's own
        // afterwards.
        setText (owner.getTextForCell (element, owner.getAttributeNameForColumnId (columnId), justification),
                 juce::dontSendNotification);
        if (justification != getJustificationType())
        {
            setJustificationType (justification);
            repaint();
        }
    }
}

// Selection waits for the mouse to come up, so a press on one of several selected rows can still
// start a drag of them all.
void PregledBaze::EditableText::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
    selectOnMouseUp = isEnabled() && getParentComponent() != nullptr && getParentComponent()->isEnabled();
}

void PregledBaze::EditableText::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! e.mouseWasDraggedSinceMouseDown() || dragStarted)
        return;
    auto rows = owner.tableList.getSelectedRows();
    // `rows` is a copy, so the pressed row joins the drag without being selected: with 2 and 3
    // selected and the press on 5, the rows 2, 3 and 5 are described.
    if (! rows.contains (row))
        rows.addRange (juce::Range<int> (row, row + 1));
    const auto description = owner.getDragSourceDescription (rows);
    // An empty description means there is nothing to drag, and dragStarted stays false so that
    // mouseUp still selects.
    if (! description.isVoid() && description.toString().isNotEmpty())
    {
        dragStarted = true;
        owner.startDragging (description, &owner.tableList);
    }
}

// A press that became a drag leaves the selection alone. Otherwise the row is selected first and
// cellClicked is told after it, for the first and second click but not for a third.
void PregledBaze::EditableText::mouseUp (const juce::MouseEvent& e)
{
    vlog ("PregledBaze::EditableText::mouseUp", "mouse up clicks:" + juce::String (e.getNumberOfClicks()));
    if (isEnabled() && selectOnMouseUp && ! dragStarted)
    {
        // The last argument says that this is a mouse-up, on which a plain click on one of several
        // selected rows leaves only that row selected.
        owner.tableList.selectRowsBasedOnModifierKeys (row, e.mods, true);
        if (e.getNumberOfClicks() <= 2)
            owner.cellClicked (row, columnId, e);
    }
    juce::Label::mouseUp (e);
}

void PregledBaze::EditableText::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF000000).withAlpha (0.2f));
    g.fillRect (getWidth() - 1, 0, 1, getHeight());
    juce::Label::paint (g);
}

// Returning false passes each key on to the parent components, so the cell itself swallows none.
bool PregledBaze::EditableText::keyPressed (const juce::KeyPress&)
{
    return false;
}

void PregledBaze::EditableText::focusGained (FocusChangeType)
{
    vlog ("PregledBaze::EditableText::focusGained", "gain focus col:" + juce::String (columnId) + " row:" + juce::String (row));
}

// hideEditor (false) keeps the typed text, so leaving a cell stores a changed value through
// textWasEdited.
void PregledBaze::EditableText::focusLost (FocusChangeType)
{
    vlog ("PregledBaze::EditableText::focusLost", "lost focus col:" + juce::String (columnId) + " row:" + juce::String (row));
    if (isBeingEdited())
        hideEditor (false);
}

// Makes the editor that the label then owns. It is a TEditor, so that arrow keys can leave the
// text.
juce::TextEditor* PregledBaze::EditableText::createEditorComponent()
{
    vlog ("PregledBaze::EditableText::createEditorComponent", "here");
    auto* editor = new TEditor (getName());
    editor->setFont (getLookAndFeel().getLabelFont (*this));
    editor->setMultiLine (false);
    copyAllExplicitColoursTo (*editor);
    // The label and the editor use different ids for these three colours, so copying the explicit
    // colours does not cover them.
    if (isColourSpecified (textWhenEditingColourId))
        editor->setColour (juce::TextEditor::textColourId, findColour (textWhenEditingColourId));
    if (isColourSpecified (backgroundWhenEditingColourId))
        editor->setColour (juce::TextEditor::backgroundColourId, findColour (backgroundWhenEditingColourId));
    if (isColourSpecified (outlineWhenEditingColourId))
        editor->setColour (juce::TextEditor::focusedOutlineColourId, findColour (outlineWhenEditingColourId));
    return editor;
}

// The label calls this when an edit changed its text. The row is looked up again because the table
// may have changed while the editor was open.
void PregledBaze::EditableText::textWasEdited()
{
    if (owner.rowAt (row) == nullptr)
        return;
    owner.commitCellEdit (row, columnId, getText());
}

void PregledBaze::EditableText::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    vlog ("PregledBaze::EditableText::textEditorReturnKeyPressed", "enter was pressed");
    if (isBeingEdited())
    {
        vlog ("PregledBaze::EditableText::textEditorReturnKeyPressed", "is edited");
        // This deletes the editor, so nothing after it may read from `editor`.
        hideEditor (false);
    }
    juce::ignoreUnused (editor);
}

PregledBaze::EditableText::TEditor::~TEditor()
{
    vlog ("PregledBaze::EditableText::TEditor::~TEditor", "destroying my name:" + getName());
}

// Decides which keys stay in the text and which move between cells. In "125" the right key at
// caret position 2 only moves the caret; at position 3 it stores the text as Return does and goes
// on to the parents, where it can move the editor.
bool PregledBaze::EditableText::TEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::leftKey) && getCaretPosition() == 0)
    {
        vlog ("PregledBaze::EditableText::TEditor::keyPressed", "already at the left side");
        returnPressed();
        return false;
    }
    if (key.isKeyCode (juce::KeyPress::rightKey) && getCaretPosition() >= getTotalNumChars())
    {
        vlog ("PregledBaze::EditableText::TEditor::keyPressed", "already at the right side");
        returnPressed();
        return false;
    }
    // A single-line text has no use for these, so they go straight to the parents; the text is
    // stored when the editor loses the focus.
    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
        return false;
    return juce::TextEditor::keyPressed (key);
}

void PregledBaze::EditableText::TEditor::focusGained (FocusChangeType cause)
{
    vlog ("PregledBaze::EditableText::TEditor::focusGained", "gain focus");
    juce::TextEditor::focusGained (cause);
}

void PregledBaze::EditableText::TEditor::focusLost (FocusChangeType cause)
{
    vlog ("PregledBaze::EditableText::TEditor::focusLost", "lost focus");
    juce::TextEditor::focusLost (cause);
}

// Follows the JUCE rule for refreshing cells: a component of the right type is used again, any
// other must be deleted here, and the table owns the one returned. A null `existing` simply leads
// to a new cell.
PregledBaze::EditableText* makeEditableTextCell (juce::Component* existing, PregledBaze& browser, int row, int columnId)
{
    auto* cell = dynamic_cast<PregledBaze::EditableText*> (existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new PregledBaze::EditableText (browser);
    }
    cell->setRowAndColumn (row, columnId);
    return cell;
}

//==============================================================================
ColourV::ColourV (PregledBaze& browser)
    : owner (browser)
{
    setSize (10, 24);
}

void ColourV::setRow (int row)
{
    colour = 0;
    // Read as 64 bits and then cut to 32, because a colour with its alpha byte, such as 4294901760
    // (0xFFFF0000), does not fit a signed 32-bit number.
    if (auto* element = owner.rowAt (row))
        colour = (juce::uint32) element->getStringAttribute ("barva").getLargeIntValue();
    // A colour stored without alpha would be transparent: 255 becomes 0xFF0000FF, an opaque blue.
    // A missing row or attribute gives 0 and so opaque black.
    if (colour < 0x1000000)
        colour |= 0xFF000000;
    repaint();
}

void ColourV::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (colour));
}
