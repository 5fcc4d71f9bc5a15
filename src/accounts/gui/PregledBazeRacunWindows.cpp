// The windows of other rooms that the invoice lists open: the transfer note, the received
// document, the payment dialog, the bank statements and the cash-register closings. Until a room
// is part of the program its maker says so in the log and answers null, and the list opens
// nothing.
#include "accounts/gui/PregledBazeRacun.h"

#include "core/Log.h"
#include "invoices/gui/Prenosnica.h"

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
    constexpr int kOpenStored = 14;
    // A stored note: an issued one reads its mode back from its parties.
    return new Prenosnica (id, kOpenStored, true);
}

VindorWindowAction* PregledBazeRacun::makeReceivedDocument (int id, int kind)
{
    return notYet ("makeReceivedDocument", "prejeti dokument " + juce::String (id) + " vrste " + juce::String (kind));
}

VindorWindowAction* PregledBazeRacun::makePaymentDialog (juce::XmlElement& row)
{
    return notYet ("makePaymentDialog", "placilo racuna " + row.getStringAttribute ("id"));
}

VindorWindowAction* PregledBazeRacun::makeBankStatements()
{
    return notYet ("makeBankStatements", "okno bancnih izpiskov");
}

VindorWindowAction* PregledBazeRacun::makeCashClosing (int kind, int premiseId, int registerId)
{
    return notYet ("makeCashClosing", "zakljucek blagajne " + juce::String (kind) + " (" + juce::String (premiseId) + ", "
                                          + juce::String (registerId) + ")");
}
