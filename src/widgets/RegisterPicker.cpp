#include "widgets/RegisterPicker.h"

#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "widgets/PregledBaze.h"
#include "frame/BringForward.h"
#include "frame/CloseAfterTheClick.h"

RegisterPicker::RegisterPicker (juce::Component* owner, Setup setup) : ownerComponent (owner), pickerSetup (setup) {}

RegisterPicker::~RegisterPicker()
{
    clearButtons();
}

void RegisterPicker::openSelectBrowser()
{
    addFormButtons (false);
    launchBrowser (makeBrowser (false));
}

void RegisterPicker::openEditBrowser()
{
    addFormButtons (true);
    launchBrowser (makeBrowser (true));
}

void RegisterPicker::addFormButtons (bool editing)
{
    // Both forms list the same buttons in one order, those a form does not offer hidden: a hidden
    // button keeps its place in the bar, so switching forms moves no button from under the mouse,
    // and the editing forms of all pickers have Insert, Delete and Edit in the same places.
    clearButtons();
    addButton (TRANS (editing ? pickerSetup.leaveEditing : "Close"), ButtonCode::cancel, true, false);
    if (pickerSetup.printWhileChoosing)
        addButton (TRANS ("Print"), ButtonCode::print, ! editing, false);
    addButton (TRANS ("Save"), ButtonCode::saveItem, editing && pickerSetup.saveWhileEditing, false);
    addButton (TRANS (editing ? "Edit" : "Editing"), ButtonCode::edit, true, false);
    addButton (TRANS ("Delete"), ButtonCode::remove, editing, false);
    addButton (TRANS ("Insert"), ButtonCode::insert, editing, false);
    // A row is picked by the browser's own gestures: a click while choosing and, where the picker
    // picks while editing, a double click there (one click chooses the row for Edit and Delete).
    if (! editing || picksWhileEditing())
        addButton (TRANS ("Select"), ButtonCode::select, false, true);
}

void RegisterPicker::openOrFront (bool editing)
{
    if (bringChildToFront())
        return;
    if (editing)
        openEditBrowser();
    else
        openSelectBrowser();
}

void RegisterPicker::launchBrowser (PregledBaze* browser)
{
    currentChild = nullptr;
    if (browser == nullptr)
        return;
    // The picker is always a row of a panel: the window answers the row as a component.
    auto* self = dynamic_cast<juce::Component*> (this);
    jassert (self != nullptr);
    currentChild = VindorWindow::launchNormal (browserTitle(), browser, ownerComponent, self);
}

bool RegisterPicker::bringChildToFront()
{
    if (auto* window = dynamic_cast<juce::Component*> (currentChild.get()))
    {
        vindoro::bringForward (*window);
        return true;
    }
    return false;
}

void RegisterPicker::closeChild()
{
    if (auto* child = currentChild.get())
        child->closeKW();
    currentChild = nullptr;
}

void RegisterPicker::closeChildAfterThePick()
{
    auto* child = currentChild.get();
    currentChild = nullptr;
    if (child != nullptr)
        vindoro::closeAfterTheClick (*child);
}

bool RegisterPicker::takePick (const juce::XmlElement*)
{
    return false;
}

void RegisterPicker::otherAnswer (KWindow&) {}

void RegisterPicker::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = dynamic_cast<KWindow*> (source);
    if (child == nullptr || child != currentChild.get())
        return;

    switch (child->getExitValue())
    {
        case ButtonCode::select:
        {
            // The row belongs to the browser, which the framework deletes only after this call.
            auto* browser = dynamic_cast<PregledBaze*> (child->getAction());
            auto* row = browser != nullptr ? browser->getSelectedRow() : nullptr;
            if (row == nullptr)
                vindoro::vlog (juce::String (pickerSetup.logName) + "::changeListenerCallback", "WARNING: row pointer is empty");
            if (takePick (row))
                closeChildAfterThePick();
            return;
        }
        case ButtonCode::edit:
            // The choosing browser makes way for the editing one.
            closeChild();
            openEditBrowser();
            return;
        case ButtonCode::saveItem:
            closeChild();
            openSelectBrowser();
            return;
        case ButtonCode::cancel:
            currentChild = nullptr;
            return;
        default:
            otherAnswer (*child);
            return;
    }
}
