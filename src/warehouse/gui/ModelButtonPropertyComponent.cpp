/*
 * Opens the model register for editing and reopens it after each save. A click raises the open
 * window or launches a new one, and the window's exit code arrives in changeListenerCallback.
 * Saving swaps the window for a fresh one and then runs the caller's callback, while cancelling
 * just forgets the window.
 */
#include "warehouse/gui/ModelButtonPropertyComponent.h"

#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "warehouse/gui/PregledBazeModel.h"

ModelButtonPropertyComponent::ModelButtonPropertyComponent (const juce::String& text, const juce::String& name,
                                                            juce::Component* opener, std::function<void()> saved)
    : TableButtonPropertyComponent (name, "model", opener, false), buttonText (text), onSaved (std::move (saved))
{
    refresh();
}

ModelButtonPropertyComponent::~ModelButtonPropertyComponent() = default;

juce::String ModelButtonPropertyComponent::getButtonText() const
{
    return buttonText;
}

void ModelButtonPropertyComponent::buttonClicked()
{
    // With the register already open, the click ends here, so a second one is not launched.
    if (bringChildToFront())
        return;
    openEditBrowser();
    refresh();
}

void ModelButtonPropertyComponent::openEditBrowser()
{
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::saveItem);
    addButton (TRANS ("Edit"), ButtonCode::edit);
    addButton (TRANS ("Delete"), ButtonCode::remove);
    addButton (TRANS ("Insert"), ButtonCode::insert);
    currentChild = VindorWindow::launchNormal (TRANS ("modelwindowtitle"), new PregledBazeModel (1), ownerComponent, this);
}

void ModelButtonPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = dynamic_cast<KWindow*> (source);
    if (child == nullptr || child != currentChild.get())
        return;

    switch (child->getExitValue())
    {
        case ButtonCode::saveItem:
            // The stored register is shown fresh, new rows with their ids.
            vindoro::vlog ("ModelButtonPropertyComponent::changeListenerCallback", "save action");
            // The old window is closed and forgotten before openEditBrowser stores the new one;
            // from then on, messages from the old window fail the check above.
            child->closeKW();
            currentChild = nullptr;
            openEditBrowser();
            // The callback is optional, and calling an empty std::function would throw.
            if (onSaved)
                onSaved();
            break;
        case ButtonCode::cancel:
            currentChild = nullptr;
            break;
        case ButtonCode::edit:
            vindoro::vlog ("ModelButtonPropertyComponent::changeListenerCallback", "edit action");
            break;
        // Delete and insert end here, with the window left open and still tracked.
        default:
            break;
    }
}
