#pragma once
// The reports subsystem's own reports in the reports window: the harvest declaration (report 2).
// Registered with the report registry once at start-up.

void registerWineRegisterReports();
