/*
 * Fills in the variety-specific parts of a RegisterBrowser: the query, the columns, the swatch in
 * the colour cells and the dialogs for adding and editing. A dialog's answer comes back to
 * editorAnswered, which takes the row from the SortaEdit, closes the window and then saves through
 * saveInserted or saveModified. The row has to be fetched before closeKW, because the editor
 * belongs to its window. A successful save ends in showStored with the row's id; a failed one logs
 * lastError and refreshes the table.
 */
#include "cellar/gui/PregledBazeSorta.h"
#include "cellar/gui/SortaEdit.h"
#include "core/Log.h"

PregledBazeSorta::PregledBazeSorta (int editing)
    : RegisterBrowser (query(), editing != 0, columnSpec(),
                       { .nameColumn = "sorta",
                         .sortColumn = kSortaColumn,
                         .noRowText = TRANS ("ni izbrane sorte"),
                         .editNeedsRow = true,
                         // A stored change is reported to the opener as a pick.
                         .afterSave = AfterSave::pick,
                         .logName = "PregledBazeSorta" })
{
    addTable ("sorta");
}

PregledBazeSorta::~PregledBazeSorta() = default;

const juce::String& PregledBazeSorta::query()
{
    // A variety with active 0 stays in the table but is not listed here.
    static const juce::String sql ("SELECT * FROM sorta WHERE active=1");
    return sql;
}

const TableColumnSpec& PregledBazeSorta::columnSpec()
{
    static const TableColumnSpec spec ("sorta_",
                                       { { "sorta", CellType::text, 20 },
                                         { "okrajsano", CellType::textCentred, 5 },
                                         { "barva", CellType::textCentred, 5 },
                                         { "tip", CellType::wineColour, 5 } },
                                       { "id", "active" });
    return spec;
}

juce::Component* PregledBazeSorta::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    // The table hands over ownership of the existing component, so it must be either returned or
    // deleted. Columns other than the colour need none and return null.
    if (columnId != kBarvaColumn)
    {
        delete existing;
        return nullptr;
    }
    // The cast gives null both for an empty cell and for a component of another type, so one
    // branch serves both; deleting null does nothing.
    auto* swatch = dynamic_cast<ColourV*> (existing);
    if (swatch == nullptr)
    {
        delete existing;
        swatch = new ColourV (*this);
    }
    // Cells are recycled while the table scrolls, so a reused swatch still holds its former row
    // until this is set.
    swatch->setRow (row);
    return swatch;
}

VindorWindowAction* PregledBazeSorta::makeEditor (bool insert)
{
    // A new variety always starts from the defaults, in a row of its own: the selected row is
    // never handed over, so saving can only add.
    auto* editor = new SortaEdit (insert);
    if (! insert)
        editor->setXmlElement (getSelectedRow());
    return editor;
}

juce::String PregledBazeSorta::editorTitle (bool insert) const
{
    return insert ? TRANS ("Dodaj sorto") : TRANS ("Uredi sorto");
}

StandardButtons::Set PregledBazeSorta::editorButtons (bool insert) const
{
    // Save carries a different code for each case, so editorAnswered can tell from the exit value
    // alone whether to add or update.
    return { { "Cancel", ButtonCode::cancel }, { "Save", insert ? ButtonCode::insert : ButtonCode::edit } };
}

void PregledBazeSorta::editorAnswered (KWindow& window)
{
    auto* editor = dynamic_cast<SortaEdit*> (window.getAction());
    const int exitValue = window.getExitValue();
    // Nothing has to be undone on Cancel: the editor writes its values into the row only in
    // getXmlElement, which is not called here.
    if (exitValue == ButtonCode::cancel)
    {
        window.closeKW();
        return;
    }
    if (editor == nullptr || (exitValue != ButtonCode::insert && exitValue != ButtonCode::edit))
        return;

    juce::XmlElement* row = nullptr;
    bool stored = false;
    if (exitValue == ButtonCode::insert)
    {
        // This call builds and fills the new element, so it must come before releaseNewRow, which
        // would otherwise return null.
        editor->getXmlElement();
        // The dialog made the row; it becomes the register's before the dialog goes.
        auto made = editor->releaseNewRow();
        window.closeKW();
        currentChild = nullptr;
        auto* data = getData();
        if (made == nullptr || data == nullptr)
            return;
        // The parent element takes ownership in addChildElement, so the unique_ptr has to let go
        // first or the row would be deleted twice.
        row = made.release();
        data->addChildElement (row);
        numRows = data->getNumChildElements();
        SqlitetoXml::setInserted (row);
        invalidateRowIndex();
        stored = saveInserted ("id", false) > 0;
    }
    else
    {
        // For an edit this is the register's own element with the new values written in; it does
        // not belong to the dialog and can be saved after the window closes.
        row = editor->getXmlElement();
        window.closeKW();
        currentChild = nullptr;
        if (row == nullptr)
            return;
        SqlitetoXml::setModified (row);
        stored = saveModified ("id") > 0;
    }

    if (! stored)
    {
        vindoro::vlog ("PregledBazeSorta::changeListenerCallback", "ERROR: " + lastError);
        updateTableContent();
        return;
    }
    // The stored variety is selected again and reported to the opener as picked.
    showStored (row->getIntAttribute ("id"));
}
