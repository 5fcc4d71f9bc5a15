/*
 * Turns a button row into a round trip through a child window: a click opens the cellar viewer or
 * brings the open window forward, and the window's exit value decides what follows. A selection
 * passes the vessel to the owner and puts its text on the button. The edit code replaces the
 * viewer with the layout editor, and a save there leads back to the viewer. Both windows share the
 * currentChild slot, and only the window held there is answered.
 */
#include "cellar/gui/PosodaButtonPropertyComponent.h"
#include "cellar/PosodaListener.h"
#include "cellar/gui/KletEditor.h"
#include "cellar/gui/KletViewer.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "frame/VindorWindow.h"
#include "frame/CloseAfterTheClick.h"
#include "widgets/VindorPropertyPanel.h"
#include "frame/BringForward.h"

PosodaButtonPropertyComponent::PosodaButtonPropertyComponent (const juce::String& buttonText, const juce::String& name,
                                                              juce::Component* ownerComponent, int slotNumber)
    : VindorButtonPropertyComponent (name), slot (slotNumber), owner (ownerComponent), text (buttonText)
{
    setPreferredHeight (propertyRowHeight (this));
    refresh();
}

// The window was launched with this row as its listener, so one still open is closed along with
// the row.
PosodaButtonPropertyComponent::~PosodaButtonPropertyComponent()
{
    if (auto* child = currentChild.get())
        child->closeKW();
}

juce::String PosodaButtonPropertyComponent::vesselText (const posoda& vessel)
{
    return TRANS ("Cellar label") + " " + vessel.klet.ime + " " + TRANS ("Cistern label") + " " + vessel.oznaka + "-"
         + formatDecimal (vessel.volumen.toDouble(), 0) + "L";
}

void PosodaButtonPropertyComponent::setPosoda (posoda vessel)
{
    text = vesselText (vessel);
    refresh();
}

void PosodaButtonPropertyComponent::buttonClicked()
{
    if (auto* window = dynamic_cast<juce::Component*> (currentChild.get()))
    {
        vindoro::bringForward (*window);
        return;
    }
    openViewer();
}

void PosodaButtonPropertyComponent::openViewer()
{
    // Viewer and editor take their buttons from the same set on this row, so it is emptied and
    // refilled before each launch.
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel, true, false);
    addButton (TRANS ("Editing"), ButtonCode::edit, true, false);
    addButton (TRANS ("Select"), ButtonCode::select, false, true);
    currentChild = VindorWindow::launchNormal (TRANS ("Posoda"), new KletViewer(), owner, this);
}

void PosodaButtonPropertyComponent::openEditor()
{
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel, true, false);
    addButton (TRANS ("Edit"), ButtonCode::edit, true, false);
    addButton (TRANS ("Delete"), ButtonCode::remove, true, false);
    addButton (TRANS ("Insert"), ButtonCode::insert, true, false);
    currentChild = launchKletEditor (TRANS ("Posoda"), owner, this);
}

void PosodaButtonPropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const char* method = "PosodaButtonPropertyComponent::changeListenerCallback";
    vindoro::vlog (method, "inside");
    auto* child = currentChild.get();
    // A message from a window that was already replaced or let go no longer matches and is
    // dropped.
    if (child == nullptr || source != child)
    {
        vindoro::vlog (method, "going out");
        return;
    }
    vindoro::vlog (method, "KletViewer emitted change");
    switch (child->getExitValue())
    {
        case ButtonCode::select:
        {
            auto* viewer = dynamic_cast<KletGUI*> (child->getAction());
            auto* canvas = viewer != nullptr ? viewer->getKlet() : nullptr;
            // An action that is no KletGUI and a canvas with nothing selected end alike: the
            // button says so and the owner's slot keeps its vessel.
            if (canvas == nullptr || ! canvas->hasSelection())
                text = TRANS ("Nobena posoda ni izbrana!");
            else
            {
                const auto picked = canvas->getSelectedPosoda();
                if (auto* listener = dynamic_cast<PosodaListener*> (owner))
                    listener->setPosodaIDN (picked, slot);
                text = vesselText (picked);
            }
            refresh();
            // Let go before closing, so a further message from this window is ignored and the next
            // click opens a new viewer.
            currentChild = nullptr;
            vindoro::closeAfterTheClick (*child);
            break;
        }
        case ButtonCode::edit:
            vindoro::vlog (method, "edit action");
            vindoro::vlog (method, "closing window to open new one");
            child->closeKW();
            openEditor();
            break;
        case ButtonCode::saveItem:
            vindoro::vlog (method, "save action");
            child->closeKW();
            openViewer();
            break;
        // The row only forgets the window here, otherwise the next click would try to bring it
        // forward instead of opening a new one.
        case ButtonCode::cancel:
            currentChild = nullptr;
            break;
        default:
            vindoro::vlog (method, "going out");
            break;
    }
}
