#pragma once
// The cellar's reports in the reports window: the history of a wine batch (report 11).
// Registered with the report registry once at start-up.

void registerCellarReports();
