#include "accounts/gui/SearchRacun.h"

#include "frame/VindorWindow.h"

SearchRacun::SearchRacun()
{
    addCommandButton (TRANS ("IsciRacun"), isciRacun);
    reload();
}

void SearchRacun::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    // Unlike the invoice list: no busy rule and no document on a double click; the first click
    // of it has already picked.
    clickCell (row, columnId, event);
    auto* element = rowAt (row);
    if (element == nullptr)
        return;
    if (element == selectedRow)
    {
        deselectAllRows();
        return;
    }
    selectedRow = element;
    if (myWindow != nullptr && myWindow->hasButton (ButtonCode::select))
    {
        myWindow->setExitValue (ButtonCode::select);
        notifyKWindowListener();
    }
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
