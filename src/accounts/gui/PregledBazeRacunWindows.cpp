// The windows of other rooms that the invoice lists open: the transfer note, the received
// document, the payment dialog, the bank statements and the cash-register closings. The list has
// already chosen the buttons and the title of each; a maker only builds the content. Until a room
// is part of the program its maker says so in the log and answers null, and the list opens
// nothing.
#include "accounts/gui/PregledBazeRacun.h"

#include "accounts/gui/BankaManager.h"
#include "accounts/gui/PRacun.h"
#include "core/Log.h"
#include "fiscal/gui/CashFinalize.h"
#include "invoices/gui/Racun.h"

namespace
{
VindorWindowAction* notYet (const char* method, const juce::String& what)
{
    vindoro::vlog (juce::String ("PregledBazeRacun::") + method, "WARNING: " + what + " se ni na voljo");
    return nullptr;
}
} // namespace

VindorWindowAction* PregledBazeRacun::makeTransferNote (int id)
{
    return notYet ("makeTransferNote", "prenosnica " + juce::String (id));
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

VindorWindowAction* PregledBazeRacun::makeBankStatements()
{
    return new BankaManager();
}

VindorWindowAction* PregledBazeRacun::makeCashClosing (int kind, int premiseId, int registerId)
{
    return new CashFinalize (kind, premiseId, registerId);
}
