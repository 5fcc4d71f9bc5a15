/*
 * Opens a document window from a button row and keeps a reference to it while it is in use. A
 * click launches what createDocument returns and stores the result in currentChild; the change
 * callback empties that reference on an ending exit value, which lets the next click launch again.
 * A derived row supplies its texts through the protected constructor and its document through
 * createDocument.
 */
#include "invoices/gui/TerjatevButtonPropertyComponent.h"

#include "core/Log.h"
#include "frame/VindorWindow.h"
#include "invoices/gui/Terjatev.h"
#include "widgets/VindorPropertyPanel.h"
#include "frame/BringForward.h"

TerjatevButtonPropertyComponent::TerjatevButtonPropertyComponent (const juce::String& name, juce::Component* parentIn)
    : TerjatevButtonPropertyComponent (name, parentIn, "TerjatevButtonPropertyComponent", "Terjatve", "Terjatev")
{
}

// The three texts are kept as bare pointers, so they must outlive the row; string literals, as
// passed above, do.
TerjatevButtonPropertyComponent::TerjatevButtonPropertyComponent (const juce::String& name, juce::Component* parentIn,
                                                                  const char* log, const char* caption, const char* title)
    : VindorButtonPropertyComponent (name), parent (parentIn), logName (log), captionKey (caption), titleKey (title)
{
    setPreferredHeight (propertyRowHeight (this));
    refresh();
}

TerjatevButtonPropertyComponent::~TerjatevButtonPropertyComponent() = default;

juce::String TerjatevButtonPropertyComponent::getButtonText() const
{
    return juce::translate (captionKey);
}

VindorWindowAction* TerjatevButtonPropertyComponent::createDocument()
{
    return new Terjatev();
}

void TerjatevButtonPropertyComponent::buttonClicked()
{
    // An empty reference makes the cast null as well, and the click goes on to open a window.
    if (auto* window = dynamic_cast<juce::Component*> (currentChild.get()))
    {
        vindoro::bringForward (*window);
        return;
    }
    // The row outlives its windows, so the list is emptied before each launch; otherwise a second
    // click would add the same four buttons again.
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancelAsk, true, false);
    addButton (TRANS ("Print"), ButtonCode::print, true, false);
    addButton (TRANS ("SavePostavko"), ButtonCode::saveItem, true, false);
    addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok, true, false);
    currentChild = VindorWindow::launchNormal (juce::translate (titleKey), createDocument(), this, this);
    refresh();
}

void TerjatevButtonPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const auto where = juce::String (logName) + "::changeListenerCallback";
    vindoro::vlog (where, "doing action");
    if (source == nullptr)
        return;
    // A message from anything but the remembered window changes nothing here, so a late one from
    // an earlier window cannot drop a newer one.
    if (auto* child = currentChild.get(); child != nullptr && source == child)
    {
        switch (child->getExitValue())
        {
            case ButtonCode::ok:
            case ButtonCode::saveItem:
            case ButtonCode::print:
                currentChild = KWindowRef();
                return;
            case ButtonCode::cancel:
            case ButtonCode::cancelAsk:
                currentChild = KWindowRef();
                break;
            // The window stays remembered, and a click still brings it forward.
            default:
                break;
        }
    }
    vindoro::vlog (where, "done");
}
