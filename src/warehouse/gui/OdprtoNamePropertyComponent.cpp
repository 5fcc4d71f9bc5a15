/*
 * Lets the user type an article name or pick one in a browser window. A click opens the browser
 * for the vessel's wines or for varieties, and that window reports back to changeListenerCallback.
 * currentChild ties the two together: it blocks a second window and identifies the sender.
 */
#include "warehouse/gui/OdprtoNamePropertyComponent.h"
#include "cellar/gui/PregledBazeSorta.h"
#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "frame/CloseAfterTheClick.h"
#include "operations/gui/PregledBazeVino.h"

OdprtoEditArtikel::OdprtoNamePropertyComponent::OdprtoNamePropertyComponent (const juce::Value& name, const juce::String& label,
                                                                             OdprtoEditArtikel* owner, double share)
    : ValButtonPropertyComponent (name, label, 200, false, share, false), over (owner)
{
    // Sharing the source makes a picked name appear in the editor's own Value, whose listener then
    // updates the article.
    nameValue.referTo (name);
}

OdprtoEditArtikel::OdprtoNamePropertyComponent::~OdprtoNamePropertyComponent() = default;

void OdprtoEditArtikel::OdprtoNamePropertyComponent::buttonClicked()
{
    if (currentChild != nullptr)
    {
        vindoro::vlog ("OdprtoNamePropertyComponent::buttonClicked", "okno je ze odprto");
        return;
    }
    // The button list survives from the previous opening, so it is emptied before being filled
    // again.
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Editing"), ButtonCode::edit);
    addButton (TRANS ("Select"), ButtonCode::select, false);
    VindorWindowAction* browser = nullptr;
    if (vessel.id > 0)
        browser = new PregledBazeVino (vessel);
    else
        browser = new PregledBazeSorta (0);
    currentChild = VindorWindow::launchNormal (TRANS ("Sorta"), browser, over.getComponent(), this);
}

void OdprtoEditArtikel::OdprtoNamePropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = currentChild.get();
    if (child == nullptr || source != dynamic_cast<juce::ChangeBroadcaster*> (child))
        return;
    if (child->getExitValue() == ButtonCode::select)
    {
        auto* action = child->getAction();
        auto* row = action != nullptr ? action->getSelectedRow() : nullptr;
        // Select without a chosen row leaves currentChild set, so the window stays open for
        // another choice.
        if (row == nullptr)
        {
            vindoro::vlog ("OdprtoNamePropertyComponent::changeListenerCallback", "WARNING: row pointer is empty");
            return;
        }
        const auto vintage = row->getStringAttribute ("letnik");
        nameValue = row->getStringAttribute ("sorta") + (vintage.isNotEmpty() ? " " + vintage : juce::String());
        refresh();
        // Cleared before closing, so further messages from this window are ignored and the next
        // click can open a new one.
        currentChild = nullptr;
        vindoro::closeAfterTheClick (*child);
        return;
    }
    currentChild = nullptr;
}
