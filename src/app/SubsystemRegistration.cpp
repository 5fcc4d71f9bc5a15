/*
 * Runs the subsystems' registrations in groups: column types, reports, windows, and last the hooks
 * for letterhead, preview notice, totals and cash sale tabs. A new subsystem joins by adding its
 * call to the matching group.
 */
#include "app/SubsystemRegistration.h"

#include "frame/myPS.h"

#include "accounts/gui/AccountsCellTypes.h"
#include "accounts/gui/AccountsWindows.h"
#include "bank/gui/BankWindows.h"
#include "cellar/gui/CellarReports.h"
#include "invoices/ClosingDocumentTotals.h"
#include "invoices/EInvoiceTotals.h"
#include "invoices/gui/CashTabbedComponent.h"
#include "invoices/gui/InvoicesCellTypes.h"
#include "invoices/gui/InvoicesWindows.h"
#include "operations/gui/OperationsWindows.h"
#include "partners/OwnCompany.h"
#include "partners/gui/PartnersCellTypes.h"
#include "reports/gui/WineRegisterReports.h"
#include "warehouse/gui/WarehouseReports.h"
#include "warehouse/gui/WarehouseWindows.h"

void registerSubsystems()
{
    // The same three calls make up registerSubsystemCellTypes(); a further owner of column types
    // belongs in both, or its types depend on which function a program calls.
    registerAccountsCellTypes();
    registerInvoicesCellTypes();
    registerPartnersCellTypes();

    registerCellarReports();
    registerWarehouseReports();
    registerWineRegisterReports();

    registerOperationsWindows();
    registerWarehouseWindows();
    registerInvoicesWindows();
    registerAccountsWindows();
    registerBankWindows();

    setLetterheadSource (ownCompanyLetterhead);
    myPrint::setPreviewNotOpenedNotice (&myPS::tellPreviewNotOpened);
    registerClosingDocumentTotals();
    registerEInvoiceTotals();
    registerCashSaleTabs();
}
