#pragma once
// The reports subsystem's own reports in the reports window: the harvest declaration (report 2),
// the wine stock declaration (report 3) and the wine sales by market (report 6).
// Registered with the report registry once at start-up.

void registerWineRegisterReports();
