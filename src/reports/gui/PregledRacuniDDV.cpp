/*
 * Shows VAT per rate in two steps: a query loads the rows by rate, then VatByRate computes the
 * base and VAT from the invoices and fills them into those rows. Both steps must get the same
 * WHERE text, or the amounts would belong to other invoices than the rates. PregledRacuniDDV loads
 * at construction, while DDVPregledRacuni starts empty and loads in reloadData; both share the
 * columns and the sorting.
 */
#include "reports/gui/PregledRacuniDDV.h"

#include "core/DateTime.h"
#include "core/Log.h"

namespace
{
// The query must come first because fill works on the rows it loaded. The header then sorts again,
// as the amounts have changed since the load.
void loadRates (PregledBaze& browser, const juce::String& where)
{
    browser.sqlQuery (vindoro::VatByRate::rateQuery() + where + vindoro::VatByRate::kTail);
    vindoro::VatByRate::fill (browser.getData(), vindoro::VatByRate::compute (browser, where));
    browser.getTable().getHeader().reSortTable();
    browser.updateTableContent();
}

void sortByRate (PregledBaze& browser)
{
    // The false asks for descending order.
    browser.getTable().getHeader().setSortColumnId (2, false);
    browser.getTable().getHeader().setStretchToFitActive (true);
}
} // namespace

PregledRacuniDDV::PregledRacuniDDV (const juce::String& where)
    : PregledBaze (vindoro::VatByRate::rateQuery() + where + vindoro::VatByRate::kTail, false, columnSpecification())
{
    vindoro::vlog ("PregledRacuniDDV", "sem tukaj");
    sortByRate (*this);
    // The base's load ran the query; its base and VAT are replaced by the invoices' own totals.
    vindoro::VatByRate::fill (getData(), vindoro::VatByRate::compute (*this, where));
    updateTableContent();
}

const TableColumnSpec& PregledRacuniDDV::columnSpecification()
{
    static const TableColumnSpec spec ("racuniddv_",
                                       { { "Stopnja", CellType::number, 10 }, { "Osnova", CellType::amount, 10 },
                                         { "Znesek", CellType::amount, 10 } },
                                       { "id", "Opis", "tip", "active" });
    return spec;
}

void PregledRacuniDDV::reload (const juce::String& where)
{
    loadRates (*this, where);
}

// WHERE 0 leaves the table without matching invoices, as the conditions base is constructed only
// after the browser base.
DDVPregledRacuni::DDVPregledRacuni (int group, int premise, int cashRegister)
    : PregledBaze (vindoro::VatByRate::rateQuery() + " WHERE 0" + vindoro::VatByRate::kTail, false,
                   PregledRacuniDDV::columnSpecification()),
      vindoro::ClosingVatConditions (group, premise, cashRegister)
{
    setName ("DDVPregledRacuni");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix ("DDVPregledRacuni");
    settings.setValue ("fontsizetable", 11);
    settings.setValue ("headerlines", 2);
    settings.setValue ("papersize", 1);
    sortByRate (*this);
}

void DDVPregledRacuni::reloadData()
{
    DateTime start, end;
    start = startDate;
    end = endDate;
    // A period ending at midnight holds nothing of that day; a closing's end later in a day holds it.
    const juce::Time lastDay = endDate.endsWith ("00:00:00") ? end.previousDayNoon() : end.time;
    // An end of 2024-05-01 00:00:00 is shown as 30 April, while 2024-05-01 14:30:00 is shown as 1
    // May.
    naslov = TRANS ("DDVPregledRacuni") + TRANS ("Porocilo_od") + start.time.formatted (TRANS ("%Y-%m-%d"))
           + TRANS ("Porocilo_do") + lastDay.formatted (TRANS ("%Y-%m-%d"));
    loadRates (*this, " WHERE " + getPogoj());
    selectReferencedRow();
}
