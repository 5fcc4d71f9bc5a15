/*
 * Shows the result of an SQL query as a table and routes the user's work on it. The rows are the
 * children of an XML tree; the table asks for them by number, and rowAt maps a number to an
 * element through a cached index. After the rows change the index is invalidated, and
 * updateTableContent refreshes list and statistics. reloadData repeats the stored query, sorts as
 * the header says and restores a requested selection. Editing, export and printing go to
 * short-lived helper objects built around this browser, so lasting state stays here.
 */
#include "widgets/PregledBaze.h"

#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/MessageBoxes.h"
#include "widgets/BrowserEditing.h"
#include "widgets/BrowserExport.h"
#include "widgets/BrowserPrintout.h"
#include "widgets/BrowserRows.h"
#include "widgets/CellFormat.h"
#include "widgets/SQLProgressThread.h"
#include "widgets/Statistika.h"

using vindoro::vlog;

namespace
{
const juce::Colour kSummaryColour = juce::Colour (0xFF008000).withAlpha (0.2f);

constexpr int kHeaderFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                             | juce::TableHeaderComponent::sortable | juce::TableHeaderComponent::appearsOnColumnMenu;

int widthOfXs (const juce::Font& font, int count)
{
    // Column widths in the spec are counted in letters X; this turns such a count into pixels,
    // rounded up.
    return (int) std::ceil (font.getStringWidthFloat (juce::String::repeatedString ("X", count)));
}

bool hasModifiers (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    return m.isShiftDown() || m.isCtrlDown() || m.isAltDown();
}
} // namespace

//==============================================================================
PregledBaze::PregledBaze (const juce::String& q, bool shouldBeEditable, const TableColumnSpec& spec)
    : editable (shouldBeEditable), columnSpec (spec), query (q), tableList (juce::String())
{
    vlog ("PregledBaze::PregledBaze", juce::String ("inside edit is ") + (editable ? "enabled" : "disabled"));
    if (query.isEmpty())
        vlog ("PregledBaze::PregledBaze", "FATAL ERROR - empty SQL query. Cant make table component.");
    threadedQuery = false;
    // A register opened in a window of its own (a picker's) asks for room to show its columns
    // and a dozen rows; a window that embeds it sets its bounds anyway.
    setSize (720, 420);
    // The query runs first because the header is built from `columns`; threadedQuery is off here,
    // so the result is there when sqlQuery returns.
    sqlQuery (query);
    bindTableAndBuildHeader();
}

PregledBaze::PregledBaze()
    : tableList (juce::String())
{
    // No query and no model here: the table stays empty until bindTableAndBuildHeader is called.
    selectedText = "None";
}

PregledBaze::~PregledBaze()
{
    // The statistics panel was built with a pointer to this browser, so it goes first; then the
    // list loses its model so that it can't call a browser that is being destroyed.
    statistika.reset();
    tableList.setModel (nullptr);
}

void PregledBaze::bindTableAndBuildHeader()
{
    tableList.setVisible (true);
    addAndMakeVisible (tableList);
    tableList.setModel (this);
    tableList.setColour (juce::ListBox::outlineColourId, juce::Colour (0xFF808080));
    tableList.setOutlineThickness (1);

    auto& header = tableList.getHeader();
    if (auto* cols = columns)
    {
        for (auto* column : cols->getChildWithTagNameIterator ("COLUMN"))
        {
            const auto name = column->getStringAttribute ("name");
            int width = column->getIntAttribute ("width", 0);
            auto text = name;
            int flags = kHeaderFlags;
            // Flags of 0 make the column invisible and keep it out of the column menu, yet it is
            // still added, so its id stays known to the header.
            if (columnSpec.valid && columnSpec.isHidden (name))
                flags = 0;
            if (columnSpec.valid)
            {
                const int i = columnSpec.indexOfColumn (name);
                if (i >= 0)
                {
                    text = juce::translate (columnSpec.prefix + name);
                    // A spec width below 1 leaves the width that came with the query.
                    if (columnSpec.widthAt (i) >= 1)
                        width = widthOfXs (tableFont, columnSpec.widthAt (i));
                }
            }
            // JUCE wants a width above 0, so a column without one is added with 1; 30 is the least
            // width a user can drag it to.
            header.addColumn (text, column->getIntAttribute ("columnId", 0), juce::jmax (1, width), 30, -1, flags);
        }
    }
    header.setSortColumnId (1, true);
    header.setStretchToFitActive (true);
    tableList.setMultipleSelectionEnabled (true);
    tableList.autoSizeAllColumns();

    tableFont.setHeight (14.0f);
    selectedText = "None";
    selectedRow = nullptr;
    cellClickedFlag = false;
    currentRow = currentColumn = -1;
    // Dropped before the spec is looked at, so binding again neither keeps an old panel nor leaves
    // two.
    statistika.reset();
    summaryRows = false;

    if (columnSpec.valid && ! columnSpec.statColumns.isEmpty())
    {
        statistika = std::make_unique<Statistika> (this);
        addAndMakeVisible (*statistika);
    }
}

//==============================================================================
void PregledBaze::sqlQuery (const juce::String& sql)
{
    vlog ("PregledBaze::sqlQuery", "here");
    const auto versionBefore = getTreeVersion();
    if (threadedQuery)
        sqlQueryWithProgress (*this, sql, this); // a cancel or failure leaves the previous rows in place
    else
        SQLtoXml::sqlQuery (sql);
    invalidateRowIndex();
    // Row indices of the old result mean nothing in the new one; rows kept keep their selection.
    if (getTreeVersion() != versionBefore)
        tableList.deselectAllRows();
    selectedText = juce::String();
    // The pointer leads into a tree that may just have been freed.
    selectedRow = nullptr;
    // reloadData and Clone run this text again.
    query = sql;
}

// Walking the XML children for each lookup would cost more with each row, so their pointers are
// kept in a vector. Outside 0..size-1 the answer is null, which selectReferencedRow uses as the
// end of its loop.
juce::XmlElement* PregledBaze::rowAt (int index)
{
    // Anyone may replace the tree or change its rows (stock models fill it from outside): the
    // index is trusted only while tree, row count and the query object's version are the ones
    // it was built from, so it never hands out a freed row.
    if (! rowIndexValid || indexedData != getData() || indexedRowCount != numRows || indexedVersion != getTreeVersion())
    {
        rowIndex.clear();
        if (auto* d = getData())
            for (auto* row : d->getChildIterator())
                rowIndex.push_back (row);
        indexedData = getData();
        indexedRowCount = numRows;
        indexedVersion = getTreeVersion();
        rowIndexValid = true;
    }
    return juce::isPositiveAndBelow (index, (int) rowIndex.size()) ? rowIndex[(size_t) index] : nullptr;
}

int PregledBaze::getNumRows()
{
    return numRows;
}

void PregledBaze::updateTableContent()
{
    tableList.updateContent();
    if (statistika != nullptr)
        statistika->updateStats();
}

void PregledBaze::repaintStatistika()
{
    if (statistika != nullptr)
        statistika->repaint();
}

// The order matters: sorting moves rows and can add summary rows, so the table is told of the rows
// after it, and the referenced row is looked up last, when its index is final.
void PregledBaze::reloadData()
{
    sqlQuery (query);
    // New rows come in the query's order; the header's sort is the order the person sees.
    const auto& header = tableList.getHeader();
    if (header.getSortColumnId() > 0)
        sortOrderChanged (header.getSortColumnId(), header.isSortedForwards());
    updateTableContent();
    selectReferencedRow();
}

// The answer of saveDeleted decides the path: below 0 the save failed, the marks are taken off and
// lastError is shown; above 0 the query is repeated; at 0 only the display is refreshed. The same
// number goes back to the caller.
int PregledBaze::switchOffMarkedRows (const juce::String& idColumn, const juce::String& logSource)
{
    const int saved = saveDeleted (idColumn);
    // A stored deletion takes its rows out of the tree.
    invalidateRowIndex();
    if (saved < 0)
        unmarkDeletedRows (lastError, logSource);
    else if (saved > 0)
        reloadData();
    else
        updateTableContent();
    repaint();
    return saved;
}

void PregledBaze::unmarkDeletedRows (const juce::String& reason, const juce::String& logSource)
{
    vindoro::vlog (logSource, "ERROR: " + reason);
    if (auto* d = getData())
        for (auto* row : d->getChildIterator())
            if (SQLtoXml::isDeleted (row))
                SQLtoXml::setDeleted (row, false);
    updateTableContent();
    setErrorMessage (reason);
}

void PregledBaze::forgetLastEditor()
{
    lastEditor = nullptr;
}

//==============================================================================
juce::XmlElement* PregledBaze::getSelectedRow()
{
    // The list's last selected row wins when it is still selected. Otherwise the remembered
    // selectedRow is answered, such as the row of a click or the first search match, so this can
    // be non-null with nothing selected in the list.
    const int last = tableList.getLastRowSelected();
    if (last >= 0 && tableList.isRowSelected (last))
        selectedRow = rowAt (last);
    return selectedRow;
}

void PregledBaze::deselectAllRows()
{
    tableList.deselectAllRows();
    selectedRow = nullptr;
}

// A summary row counts only while summaryRows is on and the row is not marked deleted.
bool PregledBaze::hasZbirnik()
{
    if (! summaryRows || getData() == nullptr)
        return false;
    for (auto* row : getData()->getChildIterator())
        if (! row->getBoolAttribute ("deleted") && row->getBoolAttribute ("ign_stats"))
            return true;
    return false;
}

void PregledBaze::hideAllColumns()
{
    // The loop takes ids 1 to the number of columns, hidden ones included, so it relies on column
    // ids running from 1 without gaps.
    auto& header = tableList.getHeader();
    for (int id = 1; id <= header.getNumColumns (false); ++id)
        if (header.isColumnVisible (id))
            header.setColumnVisible (id, false);
    header.resized();
}

void PregledBaze::showAllColumns()
{
    auto& header = tableList.getHeader();
    for (int id = 1; id <= header.getNumColumns (false); ++id)
        if (! header.isColumnVisible (id))
            header.setColumnVisible (id, true);
    header.resized();
}

PregledBaze* PregledBaze::Clone (const TableColumnSpec& spec)
{
    // The constructor already runs the query; reloadData repeats it and then applies the header's
    // sort. An invalid spec falls back to this browser's own.
    auto* clone = new PregledBaze (query, editable, spec.valid ? spec : columnSpec);
    clone->reloadData();

    auto& mine = tableList.getHeader();
    auto& theirs = clone->tableList.getHeader();
    for (int id = 1; id <= mine.getNumColumns (false); ++id)
        theirs.setColumnVisible (id, mine.isColumnVisible (id));

    int sortId = 0;
    bool forwards = true;
    // The sort id is copied only if it belongs to a column of this header; else 0, no sorting, is
    // set.
    for (int i = 0; i < mine.getNumColumns (false); ++i)
    {
        const int id = mine.getColumnIdOfIndex (i, false);
        if (mine.getSortColumnId() == id)
        {
            sortId = id;
            forwards = mine.isSortedForwards();
        }
    }
    theirs.setSortColumnId (sortId, forwards);
    // setSortColumnId does nothing when the order is already the wanted one; this call makes the
    // copy sort anyway.
    theirs.reSortTable();
    return clone;
}

//==============================================================================
void PregledBaze::markZbirnikRow (juce::XmlElement* row)
{
    SQLtoXml::setBkgColour (row, kSummaryColour);
    SQLtoXml::setIgnStats (row);
}

void PregledBaze::setDelnaStatistika (juce::XmlElement* row, const juce::String& value, int columnId)
{
    if (row == nullptr)
        return;
    // Both values travel on the summary row itself: the text to show and the column it belongs to.
    // The getters answer an empty text and 0 for a row without them.
    row->setAttribute ("delnastatistika_value", value);
    row->setAttribute ("delnastatistika_cidx", columnId);
}

juce::String PregledBaze::getDelnaStatistikaValue (const juce::XmlElement* row)
{
    return row == nullptr ? juce::String() : row->getStringAttribute ("delnastatistika_value");
}

int PregledBaze::getDelnaStatistikaColumn (const juce::XmlElement* row)
{
    return row == nullptr ? 0 : row->getIntAttribute ("delnastatistika_cidx", 0);
}

// Sorting rebuilds the tree's order in steps: drop the summaries of the previous order, sort the
// plain rows, then insert summaries that fit the new column. Column 0 means no sort and leaves
// everything as it is.
void PregledBaze::sortOrderChanged (int columnId, bool forwards)
{
    if (columnId == 0 || getData() == nullptr)
        return;

    bool hadSummaries = false;
    // bkg_colour is taken as the mark of a summary here, so an ordinary row must not carry it. The
    // rows are marked first and removed together, since taking one out during the iteration would
    // break it.
    for (auto* row : getData()->getChildIterator())
        if (row->hasAttribute ("bkg_colour"))
        {
            SQLtoXml::setDeleted (row, true);
            hadSummaries = true;
        }
    if (hadSummaries)
        removeDeleted();
    invalidateRowIndex();

    juce::Array<juce::XmlElement*> remembered;
    const auto selected = tableList.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        if (auto* row = rowAt (selected[i]))
            remembered.add (row);
    tableList.deselectAllRows();

    const auto attribute = getAttributeNameForColumnId (columnId);
    BrowserRows::sortRows (*getData(), attribute, forwards ? 1 : -1);

    // insertSummaryRows answers how many rows it added, and getNumRows must count them; the
    // callback marks each as coloured and left out of the statistics, with its value and the
    // sorted column.
    if (summaryRows)
        numRows += BrowserRows::insertSummaryRows (*getData(), columns, attribute, columnSpec,
                                                   [this, columnId] (juce::XmlElement& summary, const juce::String& value)
                                                   {
                                                       markZbirnikRow (&summary);
                                                       setDelnaStatistika (&summary, value, columnId);
                                                   });
    invalidateRowIndex();

    if (! remembered.isEmpty())
    {
        int index = 0;
        for (auto* row : getData()->getChildIterator())
        {
            if (remembered.contains (row))
            {
                tableList.selectRow (index, false, false);
            }
            ++index;
        }
    }
    updateTableContent();
}

// A width from the spec wins. Otherwise the widest text decides, with at least 32, plus 8: a
// widest text of 50.3 pixels gives 51 + 8 = 59, no rows give 40.
int PregledBaze::getColumnAutoSizeWidth (int columnId)
{
    const auto name = getAttributeNameForColumnId (columnId);
    if (columnSpec.valid)
    {
        const int i = columnSpec.indexOfColumn (name);
        if (i >= 0 && columnSpec.widthAt (i) >= 1)
            return widthOfXs (tableFont, columnSpec.widthAt (i));
    }
    int w = 32;
    if (auto* d = getData())
        for (auto* row : d->getChildIterator())
            w = juce::jmax (w, (int) std::ceil (tableFont.getStringWidthFloat (row->getStringAttribute (name))));
    return w + 8;
}

//==============================================================================
juce::String PregledBaze::getAttributeNameForColumnId (int columnId) const
{
    if (columns == nullptr)
    {
        vlog ("PregledBaze::getAttributeNameForColumnId", "ERROR:no columns");
        return {};
    }
    for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
        if (column->getIntAttribute ("columnId", 0) == columnId)
            return column->getStringAttribute ("name");
    return {};
}

// -1 stands for no columns or an unknown name; the lookup the other way answers an empty text.
int PregledBaze::getColumnIdForAttributeName (const juce::String& name) const
{
    if (columns == nullptr)
        return -1;
    for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
        if (column->getStringAttribute ("name") == name)
            return column->getIntAttribute ("columnId", 0);
    return -1;
}

juce::String PregledBaze::getTextForCell (const juce::XmlElement* row, const juce::String& columnName,
                                          juce::Justification& justification, const juce::String& attributeName) const
{
    // The column name picks the format, the attribute the value, so a summary can show
    // delnastatistika_value in the format of the column.
    const auto attribute = attributeName.isNotEmpty() ? attributeName : columnName;
    const auto value = row != nullptr ? row->getStringAttribute (attribute) : juce::String();
    return CellFormat::textForValue (columnSpec, columnName, value, justification);
}

juce::String PregledBaze::getTextForCellZbirnik (const juce::XmlElement* row, const juce::String& columnName,
                                                 juce::Justification& justification) const
{
    vlog ("PregledBaze::getTextForCellZbirnik",
          "delnastatistika_value:" + (row != nullptr ? row->getStringAttribute ("delnastatistika_value") : juce::String()));
    return getTextForCell (row, columnName, justification, "delnastatistika_value");
}

bool PregledBaze::decodeTextForCell (const juce::String& typed, const juce::String& columnName, juce::String& stored) const
{
    bool decoded = true;
    stored = CellFormat::decode (columnSpec, columnName, typed, decoded);
    // A refused text leaves `stored` empty, whatever decode put there.
    if (! decoded)
        stored.clear();
    return decoded;
}

bool PregledBaze::isIgnStatsRow (const juce::XmlElement* row) const
{
    return summaryRows && row != nullptr && row->getBoolAttribute ("ign_stats");
}

bool PregledBaze::commitCellEdit (int row, int columnId, const juce::String& typed)
{
    return BrowserEditing (*this).commitCellEdit (row, columnId, typed);
}

//==============================================================================
bool PregledBaze::buttonAction (int code)
{
    // While a child window is open the button is swallowed: true is answered and no action runs.
    if (auto* opener = dynamic_cast<VindorWindowSetup*> (this))
        if (opener->currentChild != nullptr)
        {
            vlog ("PregledBaze::buttonAction", "one window is still open");
            return true;
        }
    vlog ("PregledBaze::buttonAction", "inside PregledBaze");

    // These actions leave the window open whatever they answer.
    const auto staysOpen = [this] (bool answer)
    {
        // The action is an argument, so it has run by now and any doneFlag it set is overwritten.
        doneFlag = false;
        return answer;
    };
    switch (code)
    {
        case ButtonCode::cancel: return cancelAction();
        case ButtonCode::ok: return VindorWindowAction::okAction();
        case ButtonCode::cancelAsk: return cancelActionAsk();
        case ButtonCode::edit:
            // Edit in a browser that is not editable doesn't edit: it leaves doneFlag off and
            // tells the listener.
            if (editable)
                return staysOpen (editAction());
            vlog ("PregledBaze::buttonAction", "tukaj bom sel ven");
            doneFlag = false;
            notifyKWindowListener();
            return true;
        case ButtonCode::saveItem: return saveAll();
        case ButtonCode::remove: return staysOpen (deleteAction());
        case ButtonCode::insert: return staysOpen (insertAction());
        case ButtonCode::print: return staysOpen (VindorWindowAction::printAction());
        case ButtonCode::preview: return staysOpen (VindorWindowAction::previewAction());
        case ButtonCode::exportTable: return staysOpen (exportAction());
        default:
            vlog ("PregledBaze::buttonAction",
                  "PAZI ta gumb nima nobene povezave. Preveri ce imas tipkasko napako ali naredi nov buttnAction");
            return false;
    }
}

bool PregledBaze::saveAll()
{
    // Inserts, updates and deletions in one transaction: a failure anywhere leaves the database
    // and the rows on screen as they were, so the user can mend the cause and save again.
    SaveCounts counts;
    // A negative answer means failure; the numbers per kind come back in `counts`.
    const int saved = saveMarkedRows (juce::StringArray ("id"), allMarkedRows, false, &counts);
    vlog ("PregledBaze::buttonAction", juce::String (counts.inserted) + " rows inserted");
    vlog ("PregledBaze::buttonAction", juce::String (counts.modified) + " rows updated");
    vlog ("PregledBaze::buttonAction", juce::String (counts.deleted) + " rows deleted");

    // New rows were counted when they were added; the tree itself is the truth after the save.
    if (auto* d = getData())
        numRows = d->getNumChildElements();
    invalidateRowIndex();
    updateTableContent();
    // The window is not marked done after a save, and the listener hears only of one that
    // succeeded.
    doneFlag = false;
    if (saved < 0)
    {
        // A failed save is no save: the window shows the reason instead of carrying on as if saved.
        setErrorMessage (lastError);
        return false;
    }
    notifyKWindowListener();
    return true;
}

bool PregledBaze::cancelAction()
{
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

bool PregledBaze::cancelActionAsk()
{
    // Only an editable browser asks. An answer other than 1 keeps the window open, and true is
    // returned all the same: the button was handled.
    if (editable && askBeforeClosing (this) != 1)
    {
        doneFlag = false;
        return true;
    }
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

// A BrowserEditing lives for this one call, so what must last between calls, such as lastEditor or
// the current cell, is kept in the browser.
bool PregledBaze::editAction() { return BrowserEditing (*this).markSelectedRowModified(); }

bool PregledBaze::insertAction() { return BrowserEditing (*this).insertRowDialog(); }

bool PregledBaze::deleteAction() { return BrowserEditing (*this).markSelectedRowsDeleted(); }

bool PregledBaze::deleteSelectedRows (const juce::String& columnName)
{
    return BrowserEditing (*this).deleteSelectedRows (columnName);
}

//==============================================================================
void PregledBaze::setEditable (bool shouldBeEditable) { editable = shouldBeEditable; }

void PregledBaze::setReferencedRow (const juce::String& column, const juce::String& value)
{
    // Nothing is selected yet: selectReferencedRow, called at the end of reloadData, acts on the
    // request.
    refColumn = column;
    refValue = value;
}

void PregledBaze::selectReferencedRow()
{
    if (refColumn.isEmpty())
        return;
    vlog ("PregledBaze::selectReferencedRow", "referenced row:" + refColumn + " value:" + refValue);
    // The first match wins and clears the request, so later reloads leave the selection alone.
    // Without a match the request stays and is tried again at the next reload.
    for (int i = 0; auto* row = rowAt (i); ++i)
        if (row->getStringAttribute (refColumn) == refValue)
        {
            // This also clears selectedRow, so the new row is set after it.
            deselectAllRows();
            selectedRow = row;
            tableList.selectRow (i, false, true);
            refColumn.clear();
            refValue.clear();
            break;
        }
    if (refColumn.isNotEmpty())
        vlog ("PregledBaze::selectReferencedRow", "WARNING: ref:" + refColumn + " ref value:" + refValue + " not found");
}

void PregledBaze::updateCurrentRow() { BrowserEditing (*this).updateCurrentRow(); }

void PregledBaze::clickCell (int row, int columnId, const juce::MouseEvent&)
{
    cellClickedFlag = true;
    setCurrentCell (row, columnId);
}

void PregledBaze::setCurrentCell (int row, int columnId)
{
    currentRow = row;
    currentColumn = columnId;
}

void PregledBaze::returnKeyPressed (int)
{
    if (editable)
        return;
    // Return acts as the select button of a choosing window. The exit value is set before the
    // listener is told, so that the listener finds it.
    if (myWindow != nullptr && myWindow->hasButton (ButtonCode::select))
    {
        myWindow->setExitValue (ButtonCode::select);
        notifyKWindowListener();
    }
}

void PregledBaze::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    vlog ("PregledBaze::cellClicked", "row " + juce::String (row) + " clicked " + juce::String (event.getNumberOfClicks()) + " times");
    // The current cell is noted even if no row lies at that index, before the return below.
    clickCell (row, columnId, event);
    auto* element = rowAt (row);
    if (element == nullptr)
        return;

    const auto name = getAttributeNameForColumnId (columnId);
    const auto old = element->getStringAttribute (name);
    selectedText = old;
    vlog ("PregledBaze::cellClicked", "selected text is " + old + " column name is " + name + ", edit is "
                                          + (editable ? "enabled" : "disabled"));

    if (! editable)
    {
        // A click chooses its row, the one already selected too: a click never takes the selection
        // away (Edit or Insert would then run without it). In a choosing register it picks the row.
        const bool choosing = myWindow != nullptr && myWindow->hasButton (ButtonCode::select);
        selectedRow = element;
        if (choosing)
        {
            myWindow->setExitValue (ButtonCode::select);
            notifyKWindowListener();
        }
        return;
    }

    // The click count goes along, so the editing helper can tell a single click from a double one.
    BrowserEditing (*this).cellClickedWhileEditable (element, event.getNumberOfClicks(), name, old);
}

//==============================================================================
bool PregledBaze::keyPressed (const juce::KeyPress& key)
{
    vlog ("PregledBaze::keyPressed", "INFO key pressed:" + key.getTextDescription());
    // An empty optional means the key was not for the editor, and it goes on to the quick search;
    // otherwise the answer inside is final, false included.
    if (const auto moved = BrowserEditing (*this).moveEditorByKey (key))
        return *moved;
    return applyQuickSearchKey (key);
}

bool PregledBaze::applyQuickSearchKey (const juce::KeyPress& key)
{
    // Quick search works only once searchColumn is set; false tells JUCE the key was not used.
    if (searchColumn.isEmpty())
        return false;
    if (key.getKeyCode() == 0)
    {
        vlog ("PregledBaze::keyPressed", "WARNING: invalid key pressed");
        return false;
    }
    BrowserRows::SearchKeyPress press;
    press.withModifiers = hasModifiers (key);
    press.escape = key.isKeyCode (juce::KeyPress::escapeKey);
    press.enter = key.isKeyCode (juce::KeyPress::returnKey);
    press.erase = key.isKeyCode (juce::KeyPress::backspaceKey) || key.isKeyCode (juce::KeyPress::deleteKey);
    press.space = key.isKeyCode (juce::KeyPress::spaceKey);
    press.character = key.getTextCharacter();
    // searchText is changed in place; a key that the search doesn't take leaves the selection
    // alone.
    if (! BrowserRows::applySearchKey (searchText, press))
        return false;

    moveSelectionToSearchMatches();
    repaint();
    return true;
}

void PregledBaze::moveSelectionToSearchMatches()
{
    tableList.deselectAllRows();
    if (getData() == nullptr)
        return;
    const auto matches = BrowserRows::findSearchMatches (*getData(), searchColumn, searchText);
    if (! matches.isEmpty())
        selectedRow = rowAt (matches[0]);
    // The first match replaces the selection and is scrolled to; the others are added without
    // scrolling. Matches 4, 7 and 9 end up all selected, with row 4 brought into view.
    for (int i = 0; i < matches.size(); ++i)
        tableList.selectRow (matches[i], i > 0, i == 0);
}

//==============================================================================
bool PregledBaze::showEditor() { return BrowserEditing (*this).showEditor(); }

bool PregledBaze::showEditor (int row, int columnId) { return BrowserEditing (*this).showEditor (row, columnId); }

bool PregledBaze::showEditor (juce::XmlElement* row, const juce::String& columnName)
{
    return BrowserEditing (*this).showEditor (row, columnName);
}

//==============================================================================
int PregledBaze::exportToText (const juce::File& file, int codePage, const juce::String& separator,
                               const juce::String& lineEnd, const juce::String& emptyCellText, bool withHeader)
{
    return BrowserExport (*this).toText (file, codePage, separator, lineEnd, emptyCellText, withHeader);
}

bool PregledBaze::exportAction() { return BrowserExport (*this).run(); }

//==============================================================================
int PregledBaze::getPrintTableHeight (const juce::Font& font) { return BrowserPrintout (*this).tableHeight (font); }

int PregledBaze::printTableInit (myPrint* output, juce::Rectangle<int> area, const juce::Font& font, VindorPrintSettings& settings)
{
    // The layout made here is kept by the browser, not by the helper, so this call has to come
    // before printTableFromRow, as in JournalPrintout::print.
    return BrowserPrintout (*this).tableInit (output, area, font, settings);
}

int PregledBaze::printTableResize (myPrint* output, juce::Rectangle<int> area, const juce::Font& font, int page,
                                   VindorPrintSettings& settings)
{
    return BrowserPrintout (*this).tableResize (output, area, font, page, settings);
}

int PregledBaze::printTablePage (myPrint* output, juce::Rectangle<int> area, int page, int& usedBottom, VindorPrintSettings& settings)
{
    return BrowserPrintout (*this).tablePage (output, area, page, usedBottom, settings);
}

int PregledBaze::printTableFromRow (myPrint* output, juce::Rectangle<int> area, int firstRow, int& usedBottom,
                                    VindorPrintSettings& settings)
{
    // The answer is the row to begin the next page with, or 0 when none is left. 0 also comes back
    // when the very first row did not fit, and usedBottom then shows that nothing below the column
    // titles was printed.
    return BrowserPrintout (*this).tableFromRow (output, area, firstRow, usedBottom, settings);
}

int PregledBaze::printTableStats (myPrint* output, juce::Rectangle<int> area, int startIndex, int& usedBottom)
{
    return BrowserPrintout (*this).statsBlock (output, area, startIndex, usedBottom);
}

int PregledBaze::printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                              int totalPages)
{
    return BrowserPrintout (*this).report (area, printer, settings, output, totalPages);
}

juce::String PregledBaze::printTablePOS (int lineWidth, const juce::StringArray& columnList)
{
    return BrowserPrintout (*this).receipt (lineWidth, columnList);
}
