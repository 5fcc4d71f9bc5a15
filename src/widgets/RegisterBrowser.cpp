#include "widgets/RegisterBrowser.h"

#include "core/Log.h"
#include "frame/VindorWindow.h"
#include "frame/BringForward.h"

RegisterBrowser::RegisterBrowser (const juce::String& sql, bool canEdit, const TableColumnSpec& spec, Setup registerSetup)
    : PregledBaze (sql, canEdit, spec), setup (std::move (registerSetup))
{
    auto& header = getTable().getHeader();
    if (setup.sortColumn > 0)
    {
        header.setSortColumnId (setup.sortColumn, setup.sortForwards);
        // The header sorts on its next update; the rows are in order from the start.
        sortOrderChanged (setup.sortColumn, setup.sortForwards);
    }
    for (int column : setup.hiddenColumns)
        header.setColumnVisible (column, false);
}

RegisterBrowser::~RegisterBrowser() = default;

void RegisterBrowser::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    clickCell (row, columnId, event);
    auto* element = rowAt (row);
    if (element == nullptr)
        return;
    // A picker's window takes Select: there a click while choosing, and a double click while
    // editing, answer the opener with the row clicked, the one already selected (by a search, or
    // the opener's current value) too. A window without Select picks nothing: a double click
    // edits. A click never takes the selection away (Edit or Insert would then run without it).
    const bool picker = myWindow != nullptr && myWindow->hasButton (ButtonCode::select);
    if (editable && event.getNumberOfClicks() >= 2)
    {
        selectedRow = element;
        if (picker)
            reportPick();
        else
            editAction();
        return;
    }
    selectedRow = element;
    if (picker && ! editable)
        reportPick();
}

void RegisterBrowser::reportPick()
{
    if (myWindow == nullptr)
        return;
    myWindow->setExitValue (ButtonCode::select);
    notifyKWindowListener();
}

StandardButtons::Set RegisterBrowser::editorButtons (bool) const
{
    return StandardButtons::cancelSave();
}

KWindow* RegisterBrowser::openEditorWindow (bool insert) const
{
    return editorInserts == insert ? currentChild.get() : nullptr;
}

bool RegisterBrowser::bringEditorToFront()
{
    auto* open = dynamic_cast<juce::Component*> (currentChild.get());
    if (open == nullptr)
        return false;
    vindoro::bringForward (*open);
    return true;
}

void RegisterBrowser::openEditor (bool insert)
{
    auto* editor = makeEditor (insert);
    if (editor == nullptr)
    {
        vindoro::vlog (setup.logName + "::openEditor", "WARNING: no editor to open");
        return;
    }
    clearButtons();
    for (const auto& [label, code] : editorButtons (insert))
        addButton (TRANS (label), code);
    editorInserts = insert;
    currentChild = VindorWindow::launchNormal (editorTitle (insert), editor, this, this);
}

bool RegisterBrowser::insertAction()
{
    doneFlag = false;
    // A double click reaches the actions without the button bar's guard: one editor at a time.
    if (! bringEditorToFront())
        openEditor (true);
    return true;
}

bool RegisterBrowser::editAction()
{
    doneFlag = false;
    if (bringEditorToFront())
        return true;
    if (getSelectedRow() == nullptr)
    {
        if (! setup.editNeedsRow)
            return true;
        setErrorMessage (setup.noRowText);
        return false;
    }
    openEditor (false);
    return true;
}

bool RegisterBrowser::deleteAction()
{
    doneFlag = false;
    if (setup.noRowText.isNotEmpty() && getSelectedRow() == nullptr)
    {
        setErrorMessage (setup.noRowText);
        return false;
    }
    if (! deleteSelectedRows (setup.nameColumn))
        return true;
    return switchOffMarkedRows (setup.idColumn, setup.logName + "::deleteAction") >= 0;
}

void RegisterBrowser::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* window = dynamic_cast<KWindow*> (source);
    if (window == nullptr || window != currentChild.get())
        return;
    editorAnswered (*window);
    currentChild = nullptr;
}

void RegisterBrowser::editorAnswered (KWindow& window)
{
    currentChild = nullptr;
    auto* editor = window.getAction();
    const int stored = editor != nullptr ? storedId (*editor) : 0;
    if (window.getExitValue() == ButtonCode::cancel)
    {
        // An editor closed without Ok may still have stored a row on its way (what another party
        // already holds): the list shows it, and picks nothing.
        if (stored > 0)
        {
            reloadData();
            repaint();
        }
        return;
    }
    showStored (stored);
}

void RegisterBrowser::showStored (int id)
{
    if (id > 0)
        setReferencedRow (setup.idColumn, juce::String (id));
    reloadData();
    repaint();
    switch (setup.afterSave)
    {
        case AfterSave::reload: return;
        case AfterSave::pickWhenListed:
            if (id > 0 && getSelectedRow() != nullptr)
                reportPick();
            return;
        case AfterSave::pick: reportPick(); return;
    }
}
