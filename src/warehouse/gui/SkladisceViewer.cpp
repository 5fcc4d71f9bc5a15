/*
 * Shows a warehouse plan without editing: the combo picks the warehouse, and a pick on the canvas
 * comes back as a change message, which is passed on to the opener with the exit value Select. The
 * launch functions at the end open this viewer and the cellar's vessel picker.
 */
#include "warehouse/gui/SkladisceViewer.h"

#include "cellar/gui/KletViewer.h"
#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "warehouse/gui/Skladisce.h"

using vindoro::vlog;

SkladisceViewer::SkladisceViewer()
{
    combo.setEditableText (false);
    combo.setTextWhenNothingSelected (TRANS ("Izberi skladisce"));
    combo.setTextWhenNoChoicesAvailable (TRANS ("Ni nobene skladisca!"));
    combo.addListener (this);
    addAndMakeVisible (combo);
    setSize (900, 600);
    setArraySkladisca();
}

SkladisceViewer::~SkladisceViewer()
{
    combo.removeListener (this);
}

void SkladisceViewer::resized()
{
    SkladisceGUI::resized();
    // The combo stays at least 20 high however near the top the viewport starts: viewportTop 30
    // gives 28, viewportTop 10 gives 20.
    combo.setBounds (0, 0, 150, juce::jmax (20, viewportTop - 2));
}

void SkladisceViewer::comboBoxChanged (juce::ComboBox* box)
{
    savePositions();
    if (box == &combo)
        showComboChoice (false);
}

void SkladisceViewer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const char* method = "SkladisceViewer::changeListenerCallback";
    vlog (method, "inside");
    // Only the canvas answers the opener. A message from another source just lets go of
    // childWindow below.
    if (canvas != nullptr && source == canvas.get())
    {
        setExitValue (ButtonCode::select);
        notifyKWindowListener();
        vlog (method, "Artikel je bila izbran");
    }
    childWindow = nullptr;
}

KWindow* launchSkladisceViewer (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    return VindorWindow::launchNormal (title, new SkladisceViewer(), opener, openerSetup);
}

KWindow* launchKletViewer (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    return VindorWindow::launchNormal (title, new KletViewer(), opener, openerSetup);
}
