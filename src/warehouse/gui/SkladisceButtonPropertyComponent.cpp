/*
 * Lets one button row show the warehouse plan in two windows, a viewer and an editor, and move
 * between them. The exit code of the open window steers it: edit closes the viewer and opens the
 * editor, saveItem goes the other way, and select hands the shown warehouse to the owner and ends.
 * currentChild refers to the window opened last and is emptied whenever one is left.
 */
#include "warehouse/gui/SkladisceButtonPropertyComponent.h"

#include "core/Log.h"
#include "frame/VindorWindow.h"
#include "frame/CloseAfterTheClick.h"
#include "warehouse/SkladisceListener.h"
#include "warehouse/gui/SkladisceEditor.h"
#include "warehouse/gui/SkladisceViewer.h"

using vindoro::vlog;

void SkladisceButtonPropertyComponent::openViewer()
{
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Editing"), ButtonCode::edit);
    addButton (TRANS ("Select"), ButtonCode::select);
    currentChild = launchSkladisceViewer (TRANS ("Skladisce"), owner, this);
}

void SkladisceButtonPropertyComponent::openEditor()
{
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::saveItem);
    addButton (TRANS ("Select"), ButtonCode::select);
    currentChild = launchSkladisceEditor (TRANS ("Skladisce"), owner, this);
}

void SkladisceButtonPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const char* method = "SkladisceButtonPropertyComponent::changeListenerCallback";
    auto* child = reportingChild (source, method);
    if (child == nullptr)
        return;
    switch (child->getExitValue())
    {
        case ButtonCode::select:
        {
            // Emptied first, so a select that finds no plan window leaves the button blank instead
            // of showing an earlier name.
            text = {};
            // Select can come from either window; both are a SkladisceGUI, so one pointer serves
            // for the rest.
            SkladisceGUI* window = dynamic_cast<SkladisceViewer*> (child->getAction());
            if (window == nullptr)
                window = dynamic_cast<SkladisceEditor*> (child->getAction());
            if (window != nullptr)
            {
                const auto warehouse = window->getSkladisce();
                if (auto* listener = dynamic_cast<SkladisceListener*> (owner))
                    listener->setSkladisceIDN (warehouse, slot);
                text = warehouse.ime;
            }
            else
                vlog (method, "ni izbranega skladisca");
            refresh();
            currentChild = nullptr;
            vindoro::closeAfterTheClick (*child);
            return;
        }
        case ButtonCode::edit:
            vlog (method, "edit action");
            vlog (method, "closing window to open new one");
            child->closeKW();
            // Emptied before openEditor, which stores the new window here; the other order would
            // lose it.
            currentChild = nullptr;
            openEditor();
            return;
        case ButtonCode::saveItem:
            vlog (method, "save action");
            child->closeKW();
            currentChild = nullptr;
            openViewer();
            return;
        case ButtonCode::cancel:
            vlog (method, "cancel action");
            // Cancel leaves text and the owner's warehouse as they were.
            currentChild = nullptr;
            break;
        default:
            break;
    }
    vlog (method, "going out");
}
