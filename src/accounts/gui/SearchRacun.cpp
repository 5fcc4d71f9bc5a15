#include "accounts/gui/SearchRacun.h"

#include "frame/VindorWindow.h"

SearchRacun::SearchRacun()
{
    addCommandButton (TRANS ("IsciRacun"), isciRacun);
    reload();
}

void SearchRacun::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    // The browser's own pick, not the invoice list's: no busy rule and no document on a double
    // click (its first click has already picked); a click on the picked row takes the pick back.
    PregledBaze::cellClicked (row, columnId, event);
}

namespace vindoro
{
KWindow* launchInvoicePicker (juce::Component* parent, VindorWindowSetup& opener, juce::Component* openerComponent, int partyId)
{
    opener.clearButtons();
    opener.addButton (TRANS ("Close"), ButtonCode::cancel);
    opener.addButton (TRANS ("Select"), ButtonCode::select, false, true);
    auto* picker = new SearchRacun();
    if (partyId > 1)
    {
        StrankaRecord party;
        party.id = partyId;
        picker->setStrankaIDN (party, 1);
    }
    opener.currentChild = VindorWindow::launchNormal (TRANS ("SearchRacun"), picker, parent, openerComponent);
    return opener.currentChild.get();
}
} // namespace vindoro
