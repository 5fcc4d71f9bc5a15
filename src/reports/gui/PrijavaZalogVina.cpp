/*
 * Declares the wine stock from one ungrouped query that is finished in two ways. For the screen
 * reloadData groups it by place as well; for paper printReport leaves the place out of the
 * grouping, loads the rows into the same browser and hands them to the declaration form. Both use
 * the same conditions and limit, so screen and form differ in grouping and order, not in the stock
 * they select.
 */
#include "reports/gui/PrijavaZalogVina.h"

#include "core/DateTime.h"
#include "core/Log.h"
#include "reports/PrijavaZalog.h"
#include "reports/PrijavaZalogObrazec.h"

namespace
{
// The column keys are the prefix of columnSpecification joined with a column name, as in
// porocilo_prijavazalogvina_ and trg, so a new column has its key listed here too.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("porocilo_prijavazalogvina_menu_porocila"); TRANS ("porocilo_prijavazalogvina_naslov_porocila");
    TRANS ("porocilo_prijavazalogvina_opis"); TRANS ("porocilo_prijavazalogvina_trg");
    TRANS ("porocilo_prijavazalogvina_kakovost"); TRANS ("porocilo_prijavazalogvina_leto");
    TRANS ("porocilo_prijavazalogvina_barva"); TRANS ("porocilo_prijavazalogvina_volumen");
    TRANS ("porocilo_prijavazalogvina_kakovostid"); TRANS ("belovino"); TRANS ("rdecevino");
    TRANS ("log_v kleti "); TRANS ("log_skladisce ");
}
} // namespace

// The first query only names the columns; grouped, its sum gives no row at all.
PrijavaZalogVina::PrijavaZalogVina()
    : PregledBaze ("SELECT opis,trg,kakovost,leto,barva,SUM(pvolumen) AS volumen,kakovostid FROM ("
                       + stockdeclaration::storageQuery() + " WHERE 0) AS sql0 WHERE 0 GROUP BY trg",
                   false, columnSpecification())
{
    setName ("PrijavaZalogVina");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix (kPrintPrefix);
    settings.setValue ("fontsizetable", 12);
    settings.setValue ("headerlines", 1);
    settings.setValue ("papersize", 1);
    auto& header = getTable().getHeader();
    // Column 4 is leto, counted from 1 in the query above, sorted ascending.
    header.setSortColumnId (4, true);
    header.setStretchToFitActive (true);
}

PrijavaZalogVina::~PrijavaZalogVina() = default;

const TableColumnSpec& PrijavaZalogVina::columnSpecification()
{
    static const TableColumnSpec spec ("porocilo_prijavazalogvina_",
                                       { { "opis", CellType::text, 15 }, { "trg", CellType::text, 15 },
                                         { "kakovost", CellType::textCentred, 15 }, { "leto", CellType::wholeCentred, 5 },
                                         { "barva", CellType::textCentred, 8 }, { "volumen", CellType::amountTotal, 15 } },
                                       { "kakovostid" });
    return spec;
}

// Works on a copy of the window's conditions; adding to the member itself would pile up the
// storage conditions with each call.
juce::String PrijavaZalogVina::getPogoj()
{
    auto conditions = pogoji;
    conditions.addArray (stockdeclaration::storageConditions());
    return conditions.joinIntoString (" AND ");
}

// Stops before any GROUP BY because each caller appends its own.
juce::String PrijavaZalogVina::getSqlZaloga()
{
    return stockdeclaration::stockQuery (stockdeclaration::Words::fromLanguage(), getPogoj());
}

juce::String PrijavaZalogVina::composeTitle()
{
    DateTime day;
    day = startDate;
    return TRANS ("porocilo_prijavazalogvina_naslov_porocila") + " " + day.time.formatted (TRANS ("%Y-%m-%d"));
}

void PrijavaZalogVina::reloadData()
{
    naslov = composeTitle();
    sqlQuery (getSqlZaloga() + " GROUP BY trg,kakovost,leto,barva,opis ORDER BY barva,leto,kakovost,trg" + getLimit());
    updateTableContent();
    selectReferencedRow();
}

int PrijavaZalogVina::printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings&, myPrint* output,
                                   int totalPages)
{
    // Without opis in the grouping, the same wine kept in two places gives one row here and two on
    // the screen.
    sqlQuery (getSqlZaloga() + " GROUP BY trg,kakovost,leto,barva ORDER BY trg,kakovost,leto,barva" + getLimit());
    // In the query's order, before the table may sort them: vintages are listed as first met.
    std::vector<const juce::XmlElement*> rows;
    // The pointers refer to elements the browser holds, so no other query may run before
    // buildTable has read them. With no data the list stays empty and the form is still built.
    if (auto* data = getData())
        for (auto* row : data->getChildIterator())
            rows.push_back (row);
    updateTableContent();
    auto table = stockdeclaration::buildTable (rows, TRANS ("belovino"), TRANS ("rdecevino"),
                                               [] (const juce::String& line) { vindoro::vlog (PrijavaZalogObrazec::kLogSource, line); });
    PrijavaZalogObrazec form (std::move (table), composeTitle());
    return form.layout (area, printer, output, totalPages);
}
