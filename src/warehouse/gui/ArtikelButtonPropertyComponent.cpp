/*
 * Runs the row's button as a small cycle of windows. A click opens the viewer, and the window's
 * exit code then comes back through changeListenerCallback, which answers a selection, switches to
 * the editor or returns to the viewer. currentChild ties the steps together: it decides whether a
 * click raises a window or launches one, and which sender is listened to. Both open methods refill
 * the same button list, so it has to be set up before each launch.
 */
#include "warehouse/gui/ArtikelButtonPropertyComponent.h"

#include "core/Log.h"
#include "frame/VindorWindow.h"
#include "frame/CloseAfterTheClick.h"
#include "warehouse/GoodsRecords.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladisceEditor.h"
#include "warehouse/gui/SkladisceViewer.h"
#include "widgets/VindorPropertyPanel.h"
#include "frame/BringForward.h"

using vindoro::vlog;

ArtikelButtonPropertyComponent::ArtikelButtonPropertyComponent (const juce::String& buttonText, const juce::String& propertyName,
                                                                juce::Component* ownerComponent)
    : VindorButtonPropertyComponent (propertyName), owner (ownerComponent), text (buttonText)
{
    setPreferredHeight (propertyRowHeight (this));
    refresh();
}

// An open plan window is left open: it only loses the row it would answer.
ArtikelButtonPropertyComponent::~ArtikelButtonPropertyComponent() = default;

juce::String ArtikelButtonPropertyComponent::getButtonText() const
{
    return text;
}

void ArtikelButtonPropertyComponent::buttonClicked()
{
    // A second click raises the window already open instead of launching another over the same
    // currentChild.
    if (auto* window = dynamic_cast<juce::Component*> (currentChild.get()))
    {
        vindoro::bringForward (*window);
        return;
    }
    openViewer();
}

void ArtikelButtonPropertyComponent::openViewer()
{
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Editing"), ButtonCode::edit);
    addButton (TRANS ("Select"), ButtonCode::select, false, true);
    currentChild = launchSkladisceViewer (TRANS ("Artikel"), owner, this);
}

void ArtikelButtonPropertyComponent::openEditor()
{
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Edit"), ButtonCode::edit);
    addButton (TRANS ("Delete"), ButtonCode::remove);
    addButton (TRANS ("Insert"), ButtonCode::insert);
    currentChild = launchSkladisceEditor (TRANS ("Artikel"), owner, this);
}

KWindow* ArtikelButtonPropertyComponent::reportingChild (juce::ChangeBroadcaster* source, const char* method) const
{
    vlog (method, "inside");
    if (source == nullptr)
        return nullptr;
    auto* child = currentChild.get();
    // A window that has been replaced or let go no longer matches currentChild, so a late message
    // from it changes nothing here.
    if (child == nullptr || source != child)
    {
        vlog (method, "going out");
        return nullptr;
    }
    vlog (method, "SkladisceViewer emitted change");
    return child;
}

void ArtikelButtonPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const char* method = "ArtikelButtonPropertyComponent::changeListenerCallback";
    auto* child = reportingChild (source, method);
    if (child == nullptr)
        return;
    switch (child->getExitValue())
    {
        case ButtonCode::select:
        {
            auto* window = dynamic_cast<SkladisceGUI*> (child->getAction());
            auto* canvas = window != nullptr ? window->getCanvas() : nullptr;
            // An empty plan keeps no current tile: the owner keeps what it had.
            if (canvas == nullptr || canvas->isEmpty() || canvas->getCurrent() == nullptr)
                text = TRANS ("Noben artikel ni izbrana!");
            else
            {
                const auto entry = canvas->getCurrentHramba();
                // An owner that is no Hramba::Listener is passed over, yet the button still takes
                // the new text.
                if (auto* listener = dynamic_cast<Hramba::Listener*> (owner))
                    listener->setIDN (entry, slot);
                text = TRANS ("Storage label") + " " + entry.skladisce.ime + " " + TRANS ("artikel label") + " " + entry.artikel.ime;
            }
            refresh();
            // The reference goes before the window does, so further messages from the closing
            // window are ignored and the next click opens a new plan.
            currentChild = nullptr;
            vindoro::closeAfterTheClick (*child);
            return;
        }
        case ButtonCode::edit:
            vlog (method, "edit action");
            vlog (method, "closing window to open new one");
            // The old window is closed first, because openEditor puts the new one into
            // currentChild.
            child->closeKW();
            openEditor();
            return;
        case ButtonCode::saveItem:
            vlog (method, "save action");
            child->closeKW();
            openViewer();
            return;
        // Nothing is closed here; dropping the reference is what lets the next click launch again.
        case ButtonCode::cancel:
            currentChild = nullptr;
            break;
        // Other codes, such as the editor's insert and remove, leave the window and the reference
        // as they are.
        default:
            break;
    }
    vlog (method, "going out");
}
