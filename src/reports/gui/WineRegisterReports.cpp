/*
 * Connects the report classes to the places that show them, without building a report itself. Each
 * report number is given to ReportRegistry with a small factory, and two further makers go to the
 * invoice page and to the cash-register closing. A report is built when its factory is called, and
 * the caller then owns it through the returned pointer. The lambdas capture nothing, so they hold
 * no reference that could go stale however long they are kept.
 */
#include "reports/gui/WineRegisterReports.h"

#include "invoices/gui/CashTabbedComponent.h"
#include "invoices/gui/VatRecapitulation.h"
#include "reports/gui/DDVPregled.h"
#include "reports/gui/DavcnaPorocilo.h"
#include "reports/gui/DavcnaPorocilo2.h"
#include "reports/gui/PorociloFADNDenar.h"
#include "reports/gui/PorociloFADNVino.h"
#include "reports/gui/PorociloGlavna.h"
#include "reports/gui/PorociloProdajaVinaTrgi.h"
#include "reports/gui/PorociloProdaje.h"
#include "reports/gui/PorociloZalogVina.h"
#include "reports/gui/PregledRacuniDDV.h"
#include "reports/gui/PrijavaZalogVina.h"
#include "reports/gui/RacuniIzdani.h"
#include "reports/gui/RacuniPrejeti.h"
#include "reports/gui/Rekapit.h"
#include "reports/gui/TrgatevPorocilo.h"
#include "widgets/ReportRegistry.h"

namespace
{
// These numbers are the registry keys, and each is used in one registration below. They run from 0
// to 18 without 5 and 11 and must stay distinct, or two reports would claim the same number. The
// order of the constants has no meaning.
constexpr int kOutputVatBook = 0;
constexpr int kInputVatBook = 1;
constexpr int kVatReturn = 15;
constexpr int kInvoiceHeaderExport = 12;
constexpr int kInvoiceLineExport = 13;
constexpr int kGeneralLedgerExport = 14;
constexpr int kHarvestDeclarationReport = 2;
constexpr int kStockDeclarationReport = 3;
constexpr int kWineSalesByMarketReport = 6;
constexpr int kWineStockReport = 4;
constexpr int kItemSalesReport = 7;
constexpr int kItemDeliveriesReport = 8;
constexpr int kSalesByCustomerReport = 9;
constexpr int kSalesBySupplierReport = 10;
constexpr int kRecapitulativeStatement = 16;
constexpr int kFadnMoneyReport = 17;
constexpr int kFadnWineReport = 18;
}

void registerWineRegisterReports()
{
    // A factory is registered rather than a finished report because the constructors do real work:
    // TrgatevPorocilo, for one, sets up its query, columns and print settings there. Each call
    // makes a new object, so two openings of a report share no conditions or rows.
    ReportRegistry::add (kHarvestDeclarationReport, [] { return std::make_unique<TrgatevPorocilo>(); });
    ReportRegistry::add (kStockDeclarationReport, [] { return std::make_unique<PrijavaZalogVina>(); });
    ReportRegistry::add (kWineSalesByMarketReport, [] { return std::make_unique<PorociloProdajaVinaTrgi>(); });
    ReportRegistry::add (kWineStockReport, [] { return std::make_unique<PorociloZalogVina>(); });
    ReportRegistry::add (kItemSalesReport, [] { return std::make_unique<PorociloProdajeArtiklov>(); });
    ReportRegistry::add (kItemDeliveriesReport, [] { return std::make_unique<PorociloDobaveArtiklov>(); });
    ReportRegistry::add (kSalesByCustomerReport, [] { return std::make_unique<PorociloProdajePoKupcu>(); });
    ReportRegistry::add (kSalesBySupplierReport, [] { return std::make_unique<PorociloProdajePoDobavitelju>(); });
    ReportRegistry::add (kRecapitulativeStatement, [] { return std::make_unique<Rekapit>(); });
    ReportRegistry::add (kFadnMoneyReport, [] { return std::make_unique<PorociloFADNDenar>(); });
    ReportRegistry::add (kFadnWineReport, [] { return std::make_unique<PorociloFADNVino>(); });
    // Number 0 is a valid key like the others, so it cannot serve as a mark for "no report".
    ReportRegistry::add (kOutputVatBook, [] { return std::make_unique<RacuniIzdani>(); });
    ReportRegistry::add (kInputVatBook, [] { return std::make_unique<RacuniPrejeti>(); });
    ReportRegistry::add (kVatReturn, [] { return std::make_unique<DDVPregled>(); });
    // The two invoice files come from their classes' own create functions instead of make_unique,
    // so how they are constructed is decided there and not here.
    ReportRegistry::add (kInvoiceHeaderExport, [] { return DavcnaPorocilo::create(); });
    ReportRegistry::add (kInvoiceLineExport, [] { return DavcnaPorocilo2::create(); });
    ReportRegistry::add (kGeneralLedgerExport, [] { return std::make_unique<PorociloGlavna>(); });

    // The invoice page's VAT recapitulation is this subsystem's table of VAT by rate.
    vindoro::setVatRecapitulationMaker ([] (const juce::String& where) -> std::unique_ptr<PregledBaze>
                                        { return std::make_unique<PregledRacuniDDV> (where); });

    // The cash-register closing's last tab is this subsystem's VAT by rate of the period.
    CashTabbedComponent::setVatPageMaker ([] (int kind, int premise, int cashRegister) -> std::unique_ptr<juce::Component>
                                          { return std::make_unique<DDVPregledRacuni> (kind, premise, cashRegister); });
}
