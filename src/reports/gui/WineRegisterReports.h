#pragma once
// The reports subsystem's own reports in the reports window: the harvest declaration (report 2),
// the wine stock declaration (3), the wine stock at a date (4), the wine sales by market (6), the
// sales and delivery reports (7 to 10), the recapitulative statement (16), the output and input
// VAT books (0, 1), the VAT return (15), the invoice header and line files (12, 13), the general
// ledger (14) and the FADN money (17) and wine (18) reports.
// Registered with the report registry once at start-up, where the invoice page also gets its
// VAT recapitulation table.

void registerWineRegisterReports();
