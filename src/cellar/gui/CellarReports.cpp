/*
 * Registers a factory under number 11 that makes a new batch history on each call.
 */
#include "cellar/gui/CellarReports.h"

#include "cellar/gui/DnevnikSerija.h"
#include "widgets/ReportRegistry.h"

namespace
{
constexpr int kBatchHistoryReport = 11;
}

void registerCellarReports()
{
    ReportRegistry::add (kBatchHistoryReport, [] { return createDnevnikSerija(); });
}
