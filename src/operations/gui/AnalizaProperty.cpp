/*
 * Opens the analysis browser from a settings row and keeps track of its window in currentChild. A
 * click brings an open window forward or, when there is none, launches one filtered by the row's
 * text. Closing the window clears currentChild, so the next click opens a new one.
 */
#include "operations/gui/AnalizaProperty.h"
#include "frame/VindorWindow.h"
#include "operations/gui/PregledBazeAnaliza.h"
#include "frame/BringForward.h"

AnalizaProperty::AnalizaProperty (juce::Value& shownValue, const juce::String& name, juce::Component* ownerComponent)
    : ValButtonPropertyComponent (shownValue, name, 200, false, 0.3, true), owner (ownerComponent)
{
    // Shares the row's source instead of copying its text, so openBrowser() filters by what the
    // row holds at the click.
    myValue.referTo (shownValue);
    refresh();
}

AnalizaProperty::~AnalizaProperty() = default;

juce::String AnalizaProperty::getButtonText() const
{
    return TRANS ("Analiza_Login");
}

void AnalizaProperty::buttonClicked()
{
    if (auto* window = dynamic_cast<juce::Component*> (currentChild.get()))
        vindoro::bringForward (*window);
    else
        openBrowser();
    refresh();
}

void AnalizaProperty::openBrowser()
{
    // The buttons are set up anew for each launch; without clearing, a second opening would add
    // the same three again.
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Export"), ButtonCode::exportTable);
    addButton (TRANS ("Print"), ButtonCode::print);
    const auto filter = myValue.toString();
    auto* browser = filter.isNotEmpty() ? new PregledBazeAnaliza (filter) : new PregledBazeAnaliza();
    currentChild = VindorWindow::launchNormal (TRANS ("Analiza_Main"), browser, this, this);
}

void AnalizaProperty::openBrowserAgain()
{
    openBrowser();
}

void AnalizaProperty::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* child = dynamic_cast<KWindow*> (source);
    // Comparing with currentChild keeps a late message from an earlier window from dropping the
    // one now open.
    if (child != nullptr && child == currentChild.get() && child->getExitValue() == ButtonCode::cancel)
        currentChild = nullptr;
}
