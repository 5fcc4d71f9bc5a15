#include "reports/gui/WineRegisterReports.h"

#include "reports/gui/TrgatevPorocilo.h"
#include "widgets/ReportRegistry.h"

namespace
{
constexpr int kHarvestDeclarationReport = 2;
}

void registerWineRegisterReports()
{
    ReportRegistry::add (kHarvestDeclarationReport, [] { return std::make_unique<TrgatevPorocilo>(); });
}
