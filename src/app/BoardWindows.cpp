/*
 * Pairs the main board's numeric codes with functions that open windows. Launchers are handed over
 * by name and not called, so wiring opens no window and builds no editor; that waits until a
 * launcher runs. Ten of the launchers come from the subsystem headers, and the reports window gets
 * a small local adapter.
 */
#include "app/BoardWindows.h"

#include "app/MainContentComponent.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "cellar/gui/KletEditor.h"
#include "invoices/gui/QRacun.h"
#include "operations/gui/Pretok.h"
#include "operations/gui/Trgatev.h"
#include "operations/gui/VinskoOpravilo.h"
#include "partners/gui/StrankaWindows.h"
#include "reports/gui/Porocilo.h"
#include "warehouse/gui/SkladisceEditor.h"
#include "warehouse/gui/Steklenice.h"
#include "frame/VindorWindow.h"

namespace vindoro
{
namespace
{
// Each code must be the one the board uses for that button, as the number alone ties a launcher to
// it. A mixed-up pair, say 8 and 9, would still compile and open the wrong list.
constexpr int kCellarsBoardCode = 5;   // "Kleti"
constexpr int kPartiesBoardCode = 11;  // "Stranke"
constexpr int kHarvestBoardCode = 1;   // "Trgatev"
constexpr int kTransferBoardCode = 2;  // "Pretok"
constexpr int kWineCareBoardCode = 3;  // "Opravilo"
constexpr int kReportsBoardCode = 10;  // "Porocila"
constexpr int kStockBoardCode = 6;     // "Zaloga"
constexpr int kBottlingBoardCode = 4;  // "Steklenice"
constexpr int kIssuedInvoicesBoardCode = 8;   // "PregledIzdRacunov"
constexpr int kReceivedInvoicesBoardCode = 9; // "PregledRacunov"
constexpr int kCashRegisterBoardCode = 13;    // "Blagajna"

KWindow* launchPorocilo (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    // Every call makes a new Porocilo, so two launches never share one component's state.
    return VindorWindow::launchNormal (title, new Porocilo(), opener, openerSetup);
}
} // namespace

void wireBoardWindows()
{
    StrankaWindows::install();
    MainContentComponent::setLauncher (kPartiesBoardCode, StrankaWindows::launchRegister);
    MainContentComponent::setLauncher (kCellarsBoardCode, launchKletEditor);
    MainContentComponent::setLauncher (kHarvestBoardCode, launchTrgatev);
    MainContentComponent::setLauncher (kTransferBoardCode, launchPretok);
    MainContentComponent::setLauncher (kWineCareBoardCode, launchVinskoOpravilo);
    MainContentComponent::setLauncher (kReportsBoardCode, launchPorocilo);
    MainContentComponent::setLauncher (kStockBoardCode, launchSkladisceEditor);
    MainContentComponent::setLauncher (kBottlingBoardCode, launchSteklenice);
    MainContentComponent::setLauncher (kIssuedInvoicesBoardCode, launchIssuedInvoiceList);
    MainContentComponent::setLauncher (kReceivedInvoicesBoardCode, launchReceivedInvoiceList);
    MainContentComponent::setLauncher (kCashRegisterBoardCode, launchQRacun);
}
} // namespace vindoro
