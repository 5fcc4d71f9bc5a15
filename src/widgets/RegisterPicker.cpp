#include "widgets/RegisterPicker.h"

#include "core/Log.h"
#include "frame/StandardButtons.h"
#include "frame/VindorWindow.h"
#include "widgets/PregledBaze.h"

RegisterPicker::RegisterPicker (juce::Component* owner, Setup setup) : ownerComponent (owner), pickerSetup (setup) {}

RegisterPicker::~RegisterPicker()
{
    clearButtons();
}

void RegisterPicker::openSelectBrowser()
{
    clearButtons();
    StandardButtons::addPickerBrowseButtons (*this, pickerSetup.printWhileChoosing);
    launchBrowser (makeBrowser (false));
}

void RegisterPicker::openEditBrowser()
{
    clearButtons();
    addButton (TRANS (pickerSetup.leaveEditing), ButtonCode::cancel);
    if (pickerSetup.saveWhileEditing)
        addButton (TRANS ("Save"), ButtonCode::saveItem);
    addButton (TRANS ("Edit"), ButtonCode::edit);
    addButton (TRANS ("Delete"), ButtonCode::remove);
    addButton (TRANS ("Insert"), ButtonCode::insert);
    launchBrowser (makeBrowser (true));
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
        window->toFront (true);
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
                closeChild();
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
