#pragma once
// The warehouse's reports in the reports window: the article stock on a date (report 5).
// Registered with the report registry once at start-up.

void registerWarehouseReports();
