#pragma once
// Hands the cash-register report (in the fiscal layer, below this one) the exact totals of the
// invoices it lists: each invoice's stored lines through RacunTotals, the one computation its
// page, receipt and fiscal message use. Registered once at start-up.

/** Sets the report's source of invoice totals. */
void registerClosingDocumentTotals();
