#include "widgets/RegisterBrowser.h"

#include "core/Log.h"
#include "frame/VindorWindow.h"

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
    if (editable && event.getNumberOfClicks() >= 2)
    {
        selectedRow = element;
        editAction();
        return;
    }
    if (element == selectedRow)
        deselectAllRows();
    else
        selectedRow = element;
    // A picker answers every click: the opener reads the row picked now, or finds none after a
    // second click on the same row took the choice back.
    if (! editable)
        reportPick();
}

void RegisterBrowser::reportPick()
{
    if (myWindow == nullptr)
        return;
    myWindow->setExitValue (ButtonCode::select);
    notifyKWindowListener();
}

void RegisterBrowser::openEditor (bool insert)
{
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), editorSaveCode (insert));
    currentChild = VindorWindow::launchNormal (editorTitle (insert), makeEditor (insert), this, this);
}

bool RegisterBrowser::insertAction()
{
    doneFlag = false;
    if (currentChild == nullptr)
        openEditor (true);
    return true;
}

bool RegisterBrowser::editAction()
{
    doneFlag = false;
    if (currentChild != nullptr)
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
    if (window.getExitValue() == ButtonCode::cancel)
        return;
    auto* editor = window.getAction();
    showStored (editor != nullptr ? storedId (*editor) : 0);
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
            if (getSelectedRow() != nullptr)
                reportPick();
            return;
        case AfterSave::pick: reportPick(); return;
    }
}
