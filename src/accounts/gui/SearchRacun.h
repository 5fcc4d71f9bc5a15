#pragma once
// The invoice picker: the invoice list whose single click on an invoice picks it for the window
// that opened it (exit value 7 and a report, when that window gave it a Select button). The
// bank-transaction editor's invoice button opens it through launchInvoicePicker and reads the
// picked row in its changeListenerCallback with callback_getSelectedRow.
#include "accounts/gui/PregledBazeRacun.h"

class SearchRacun : public PregledBazeRacun
{
public:
    SearchRacun();

    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
};

namespace vindoro
{
/** Opens the picker titled "SearchRacun" with Close and an invisible Select 7, reporting to
    `opener` (its window setup gets the window as its current child). A party id above 1 narrows
    the list to that party while the party section of the filters is open. */
KWindow* launchInvoicePicker (juce::Component* parent, VindorWindowSetup& opener, juce::Component* openerComponent,
                              int partyId);
} // namespace vindoro
