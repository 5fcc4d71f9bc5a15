/*
 * Stores launchPrenosnica in the stock window's static hook transferNoteOpener, so registration
 * has to run before a transfer note is opened through that hook.
 */
#include "invoices/gui/InvoicesWindows.h"

#include "frame/VindorWindow.h"
#include "invoices/gui/Prenosnica.h"
#include "warehouse/gui/SkladisceEditor.h"

namespace
{
constexpr int kNewTransferNote = 6;
}

KWindow* launchPrenosnica (bool betweenOwners, juce::Component* opener)
{
    return VindorWindow::launchNormal (TRANS ("PrenosButton"), new Prenosnica (0, kNewTransferNote, betweenOwners), opener, opener);
}

void registerInvoicesWindows()
{
    SkladisceEditor::transferNoteOpener = launchPrenosnica;
}
