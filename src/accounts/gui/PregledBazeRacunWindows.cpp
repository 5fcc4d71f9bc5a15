// The windows of other rooms that the invoice lists open: the transfer note, the received
// document, the payment dialog, the bank statements and the cash-register closings. The list has
// already chosen the buttons and the title of each; a maker only builds the content.
#include "accounts/gui/PregledBazeRacun.h"

#include "accounts/gui/PRacun.h"
#include "fiscal/gui/CashFinalize.h"
#include "invoices/gui/Racun.h"
#include "invoices/gui/Prenosnica.h"

VindorWindowAction* PregledBazeRacun::makeTransferNote (int id)
{
    constexpr int kOpenStored = 14;
    // A stored note: an issued one reads its mode back from its parties.
    return new Prenosnica (id, kOpenStored, true);
}

VindorWindowAction* PregledBazeRacun::makeReceivedDocument (int id, int kind)
{
    return new PRacun (id, kind);
}

VindorWindowAction* PregledBazeRacun::makePaymentDialog (juce::XmlElement& row)
{
    // The dialog reads the row only while it is built; the list refreshed it from the database
    // just before.
    return new Racun::Placaj (&row);
}

std::function<VindorWindowAction*()> PregledBazeRacun::bankStatementsMaker;

VindorWindowAction* PregledBazeRacun::makeBankStatements()
{
    return bankStatementsMaker != nullptr ? bankStatementsMaker() : nullptr;
}

VindorWindowAction* PregledBazeRacun::makeCashClosing (int kind, int premiseId, int registerId)
{
    return new CashFinalize (kind, premiseId, registerId);
}
