#pragma once
// Hands the e-invoice (in the fiscal layer, below this one) the tax categories and the lines'
// shares of an invoice from its own totals: the stored lines through RacunTotals, the one
// computation its page, receipt and fiscal message use, so the e-invoice's lines and tax summary add
// up to its totals. Registered at start-up.

/** Sets the e-invoice's source of the invoice's figures. */
void registerEInvoiceTotals();
