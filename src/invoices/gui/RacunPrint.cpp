// The document window's printing: the print dialog of its kind.
#include "invoices/gui/Racun.h"

#include "widgets/PrintDialog.h"

bool Racun::printAction()
{
    openPrintDialog (*this, this, 95, "PrintDialogRacun:tip" + juce::String (racun.tip));
    return true;
}
