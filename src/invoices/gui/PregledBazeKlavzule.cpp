/*
 * Lets a user pick VAT clause texts from ddv_klavzule and write them in a separate text window.
 * The constructor hands RegisterBrowser the query, the column spec and the setup, and the
 * overrides supply what differs for clauses. makeEditor remembers the row in editedRow and builds
 * the EditWindow, okAction or cancelAction notifies the listener, and editorAnswered writes the
 * text into that row or a new one. Since editedRow is a plain pointer into the browser's rows, it
 * is kept just from makeEditor to editorAnswered.
 */
#include "invoices/gui/PregledBazeKlavzule.h"

#include "core/Log.h"
#include "frame/ButtonRecord.h"

namespace
{
RegisterBrowser::Setup klavzuleSetup()
{
    RegisterBrowser::Setup setup;
    setup.nameColumn = "besedilo";
    setup.logName = "PregledBazeKlavzule";
    return setup;
}
} // namespace

const TableColumnSpec& klavzuleColumnSpec()
{
    // Built once on the first call and shared from then on, so the reference handed out stays
    // valid.
    static const TableColumnSpec spec ("klavzule_", { { "besedilo", CellType::longText, 200 } }, { "id", "active" });
    return spec;
}

PregledBazeKlavzule::PregledBazeKlavzule (juce::int32 editable)
    : RegisterBrowser ("SELECT * FROM ddv_klavzule;", editable != 0, klavzuleColumnSpec(), klavzuleSetup())
{
}

PregledBazeKlavzule::~PregledBazeKlavzule() = default;

bool PregledBazeKlavzule::deleteAction()
{
    doneFlag = false;
    deleteSelectedRows (setup.nameColumn);
    return true;
}

PregledBazeKlavzule::EditWindow* PregledBazeKlavzule::getEditWindow() const
{
    auto* window = currentChild.get();
    // Null both when no child window is open and when the open one holds some other kind of
    // action.
    return window != nullptr ? dynamic_cast<EditWindow*> (window->getAction()) : nullptr;
}

VindorWindowAction* PregledBazeKlavzule::makeEditor (bool insert)
{
    if (insert)
    {
        editedRow = nullptr;
        return new EditWindow ({}, true);
    }
    editedRow = getSelectedRow();
    if (editedRow == nullptr)
        return nullptr;
    return new EditWindow (editedRow->getStringAttribute ("besedilo"), false);
}

juce::String PregledBazeKlavzule::editorTitle (bool insert) const
{
    return insert ? TRANS ("Insert") : TRANS ("Edit");
}

StandardButtons::Set PregledBazeKlavzule::editorButtons (bool) const
{
    return { { "Cancel", ButtonCode::cancel }, { "OK", ButtonCode::ok } };
}

void PregledBazeKlavzule::editorAnswered (KWindow& window)
{
    auto* edit = dynamic_cast<EditWindow*> (window.getAction());
    if (window.getExitValue() == ButtonCode::ok && edit != nullptr)
    {
        if (! edit->isNew() && editedRow != nullptr)
        {
            editedRow->setAttribute ("besedilo", edit->getText());
            SQLtoXml::setModified (editedRow);
        }
        else if (auto* rows = getData())
        {
            // A new clause waits in the rows, shown and chosen, until the browser's Save stores it.
            auto* added = rows->createNewChildElement ("ITEM");
            added->setAttribute ("id", "auto");
            added->setAttribute ("active", "1");
            added->setAttribute ("besedilo", edit->getText());
            takeResultPointers();
            invalidateRowIndex();
            SQLtoXml::setInserted (added);
            selectedRow = added;
            // The new ITEM was appended last, so once takeResultPointers has taken the new count
            // its index is the count less one: 7 where there are now 8 rows.
            currentRow = numRows - 1;
        }
        updateTableContent();
        if (currentRow >= 0 && selectedRow != nullptr)
            getTable().selectRow (currentRow, false, true);
        repaint();
    }
    // Cleared on Cancel too, so getEditedRow gives null once the window has answered.
    editedRow = nullptr;
}

//==============================================================================
PregledBazeKlavzule::EditWindow::EditWindow (const juce::String& text, bool isNew) : insertsRow (isNew)
{
    editor.setMultiLine (true, true);
    editor.setReturnKeyStartsNewLine (true);
    juce::Label probe;
    editor.setFont (getLookAndFeel().getLabelFont (probe));
    editor.setText (text, false);
    addAndMakeVisible (editor);
    setSize (600, 400);
}

PregledBazeKlavzule::EditWindow::~EditWindow() = default;

bool PregledBazeKlavzule::EditWindow::okAction()
{
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

bool PregledBazeKlavzule::EditWindow::cancelAction()
{
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

void PregledBazeKlavzule::EditWindow::resized()
{
    editor.setBounds (getLocalBounds());
}
