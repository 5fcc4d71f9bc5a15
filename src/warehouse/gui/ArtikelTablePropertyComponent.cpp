/*
 * Lets the person pick an article from a list window and keeps a copy of it. openSelectBrowser
 * launches the list with this row as listener, and changeListenerCallback reads the selected row
 * when the window reports a selection. The row's attributes become an ArtikelRecord, which is
 * stored, passed to the owner and shown by name on the button. currentChild links the two halves,
 * as messages from other windows are dropped.
 */
#include "warehouse/gui/ArtikelTablePropertyComponent.h"

#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/VindorWindow.h"
#include "warehouse/ArtikelListener.h"
#include "warehouse/gui/PregledBazeArtikel.h"

ArtikelTablePropertyComponent::ArtikelTablePropertyComponent (const juce::String& text, const juce::String& name,
                                                              juce::Component* opener)
    : TableButtonPropertyComponent (name, "artikel", opener, false),
      artikel (ArtikelListener::emptyArtikel()),
      buttonText (text)
{
    refresh();
}

ArtikelTablePropertyComponent::~ArtikelTablePropertyComponent() = default;

void ArtikelTablePropertyComponent::openSelectBrowser()
{
    // The button list outlives a window, so it is emptied first; otherwise a second opening would
    // add Close and Select again.
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel, true);
    addButton (TRANS ("Select"), ButtonCode::select, false);
    currentChild = VindorWindow::launchNormal (TRANS ("artikel_naslov_okna"), createArtikelBrowser (0), ownerComponent, this);
}

void ArtikelTablePropertyComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const char* method = "ArtikelTablePropertyComponent::changeListenerCallback";
    vindoro::vlog (method, "doing action");
    auto* child = dynamic_cast<KWindow*> (source);
    if (child == nullptr || child != currentChild.get())
        return;

    switch (child->getExitValue())
    {
        case ButtonCode::select:
        {
            // Both the window's action and its selection may be null. The return then comes before
            // anything is assigned, so the earlier pick stays and the window remains open for
            // another try.
            auto* row = child->getAction() != nullptr ? child->getAction()->getSelectedRow() : nullptr;
            if (row == nullptr)
            {
                vindoro::vlog (method, "WARNING: row pointer is empty");
                return;
            }
            buttonText = row->getStringAttribute ("ime");
            // Starts from a fresh record so that nothing of the previous pick is carried over. Of
            // the tax, unit and type just the ids are filled, and a missing number column gives 0.
            ArtikelRecord picked;
            picked.id = row->getIntAttribute ("id", 0);
            picked.ime = row->getStringAttribute ("ime");
            picked.link = row->getIntAttribute ("link", 0);
            picked.link2 = row->getIntAttribute ("link2", 0);
            picked.cena = vindoro::Amount::fromColumn (*row, "cena");
            picked.ddv.id = row->getIntAttribute ("ddv", 0);
            picked.enota.id = row->getIntAttribute ("enota", 0);
            picked.parent = row->getIntAttribute ("parent", 0);
            picked.tip.id = row->getIntAttribute ("tip", 0);
            picked.datumkreiranja = row->getStringAttribute ("datumkreiranja");
            // A flag of 1 gives true; 0 or a missing column gives false.
            picked.active = row->getIntAttribute ("active", 0) != 0;
            artikel = picked;
            // The pick is already stored when the owner hears of it, so getArtikel agrees with
            // what the listener receives.
            if (auto* listener = dynamic_cast<ArtikelListener*> (ownerComponent))
                listener->setArtikelIDN (artikel, 1);
            refresh();
            vindoro::vlog (method, "closing window");
            closeChildAfterThePick();
            break;
        }
        case ButtonCode::cancel:
            // Close shuts the window itself; only the reference goes.
            currentChild = nullptr;
            break;
        default:
            break;
    }
}
