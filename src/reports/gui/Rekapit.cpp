/*
 * Shows and prints the recapitulative statement. Loading takes two steps: the query brings the
 * invoice rows, then rekapit::fillValues puts in their values, and when that fails the whole
 * result is dropped rather than shown in part. The period setters feed both the condition list and
 * the two kept date texts, so they must run before reloadData(), which needs the conditions for
 * the rows and the texts for the title. Printing loads nothing and hands the present rows to a
 * RekapitObrazec.
 */
#include "reports/gui/Rekapit.h"

#include "core/DateTime.h"
#include "invoices/VatDateCondition.h"
#include "reports/RekapitQuery.h"
#include "reports/TaxFileQueries.h"
#include "reports/gui/RekapitObrazec.h"
#include "widgets/BrowserPrintout.h"

namespace
{
constexpr int kFirstHiddenColumn = 1, kLastHiddenColumn = 4;   // datumddv, datumknjizenja, dokument, kupec

// Never called: it holds as literals the keys made up of the table's prefix and a column name,
// such as rekapit_ and a3.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("obrazec_rekapit"); TRANS ("rekapit_datumddv"); TRANS ("rekapit_datumknjizenja"); TRANS ("rekapit_dokument");
    TRANS ("rekapit_kupec"); TRANS ("rekapit_a1"); TRANS ("rekapit_davcna"); TRANS ("rekapit_a3"); TRANS ("rekapit_a4");
    TRANS ("rekapit_a5"); TRANS ("rekapit_a6"); TRANS ("rekapit_stats_davcna"); TRANS ("rekapit_stats_a3");
    TRANS ("rekapit_stats_a4"); TRANS ("rekapit_stats_a5"); TRANS ("rekapit_stats_a6");
}
} // namespace

// The query sums items: without a grouping, no item would still give one row.
Rekapit::Rekapit() : PregledBaze (rekapit::query() + " WHERE 0 GROUP BY r.id", false, columnSpecification())
{
    clearConditions();
    setName ("Rekapit");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix (kPrintPrefix);
    settings.setValue ("fontsizetable", 10);
    settings.setValue ("headerlines", 4);
    settings.setValue ("papersize", 0);
    auto& header = getTable().getHeader();
    // Column 1 is the VAT date, so the order stays by that date although the loop below hides the
    // column.
    header.setSortColumnId (1, true);
    header.setStretchToFitActive (false);
    // The form declares country, tax number and values; the rest stays for the person's check.
    for (int id = kFirstHiddenColumn; id <= kLastHiddenColumn; ++id)
        header.setColumnVisible (id, false);
}

Rekapit::~Rekapit() = default;

const TableColumnSpec& Rekapit::columnSpecification()
{
    static const TableColumnSpec spec ("rekapit_",
                                       { { "datumddv", CellType::date, 15 }, { "datumknjizenja", CellType::date, 15 },
                                         { "dokument", CellType::textCentred, 15 }, { "kupec", CellType::text, 25 },
                                         { "a1", CellType::text, 15 }, { "davcna", CellType::text, 15 },
                                         { "a3", CellType::amountBlankZero, 10 }, { "a4", CellType::amountBlankZero, 10 },
                                         { "a5", CellType::amountBlankZero, 10 }, { "a6", CellType::amountBlankZero, 10 } },
                                       { "racunid" },
                                       { { "davcna", StatKind::title }, { "a3", StatKind::sum }, { "a4", StatKind::sum },
                                         { "a5", StatKind::sum }, { "a6", StatKind::sum } });
    return spec;
}

void Rekapit::setStartDate (const juce::String& text)
{
    // An empty text adds no condition but still replaces the kept date. A second call adds its
    // condition beside the first, so the old ones have to be cleared between periods.
    if (text.isNotEmpty())
        pogoji.add (getSqlDatumDDV (">=", text, "r"));
    startDate = text;
}

void Rekapit::setEndDate (const juce::String& text)
{
    // Strictly before the end: for January 2024 the text is 2024-02-01, and a VAT date of 31
    // January still counts.
    if (text.isNotEmpty())
        pogoji.add (getSqlDatumDDV ("<", text, "r"));
    endDate = text;
}

juce::String Rekapit::getPogoj()
{
    return rekapit::whereTail (pogoji, getLimit());
}

juce::String Rekapit::firstDayText() const
{
    DateTime day;
    day = startDate;
    return day.time.formatted (TRANS ("%Y-%m-%d"));
}

juce::String Rekapit::lastDayText() const
{
    // The end is kept exclusive (the next day's start); people name the period by its last day.
    DateTime day;
    // An end of 2024-03-01 is shown as 2024-02-29.
    day = endDate;
    return day.previousDayNoon().formatted (TRANS ("%Y-%m-%d"));
}

juce::String Rekapit::composeTitle()
{
    return TRANS ("obrazec_rekapit") + TRANS ("Porocilo_od") + firstDayText() + TRANS ("Porocilo_do") + lastDayText();
}

void Rekapit::reloadData()
{
    naslov = composeTitle();
    sqlQuery (rekapit::query() + " WHERE " + getPogoj());
    if (! rekapit::fillValues (*this, getData(), pogoji))
    {
        // The rows went with their values: the table is told, and the person why.
        attach (forgetResult());
        setErrorMessage (vindoro::taxfiles::amountsNotRead (lastError));
    }
    updateTableContent();
    selectReferencedRow();
}

int Rekapit::printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output, int)
{
    BrowserPrintout (*this).startJob (area);
    // A new form for each call, so the counting pass and the drawing pass start from the same
    // state. The page total is left unnamed because the form prints no page numbers.
    RekapitObrazec form (*this, settings, firstDayText(), lastDayText());
    return form.layout (area, printer, output);
}
