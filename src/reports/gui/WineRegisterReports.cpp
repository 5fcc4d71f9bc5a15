#include "reports/gui/WineRegisterReports.h"

#include "reports/gui/PorociloProdajaVinaTrgi.h"
#include "reports/gui/PrijavaZalogVina.h"
#include "reports/gui/TrgatevPorocilo.h"
#include "widgets/ReportRegistry.h"

namespace
{
constexpr int kHarvestDeclarationReport = 2;
constexpr int kStockDeclarationReport = 3;
constexpr int kWineSalesByMarketReport = 6;
}

void registerWineRegisterReports()
{
    ReportRegistry::add (kHarvestDeclarationReport, [] { return std::make_unique<TrgatevPorocilo>(); });
    ReportRegistry::add (kStockDeclarationReport, [] { return std::make_unique<PrijavaZalogVina>(); });
    ReportRegistry::add (kWineSalesByMarketReport, [] { return std::make_unique<PorociloProdajaVinaTrgi>(); });
}
