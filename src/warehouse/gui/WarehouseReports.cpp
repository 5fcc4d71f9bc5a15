/*
 * Gives the report registry a factory, so the report is built when the registry calls it.
 */
#include "warehouse/gui/WarehouseReports.h"

#include "warehouse/gui/PorociloZalogArtiklov.h"
#include "widgets/ReportRegistry.h"

namespace
{
constexpr int kArticleStockReport = 5;
}

void registerWarehouseReports()
{
    ReportRegistry::add (kArticleStockReport, [] { return std::make_unique<PorociloZalogArtiklov>(); });
}
