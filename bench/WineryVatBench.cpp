// The VAT return of a year and of a month and the recapitulative statement of a quarter on the
// generated twenty-year database (WineryGenerator: a small one by default, the full one with
// VINDORO_BENCH_SCALE=full), each as its report loads it (rows, each document's totals, table),
// beside the same reads in the same run: the statements the report read (the period's booked
// documents, their parties, lines and VAT rates) stepped bare on a connection of its own, every
// column of every row read. Each fails when it found no rows.
#include "BesideBare.h"
#include "WineryCopy.h"
#include "db/SQLtoXml.h"
#include "reports/gui/DDVPregled.h"
#include "reports/gui/Rekapit.h"

#include <benchmark/benchmark.h>

namespace
{
/** This file's copy of the cached twenty-year database, made once. */
WineryCopy* vatWinery (benchmark::State& state)
{
    static WineryCopy copy ("vat-winery.db");
    return copy.use (state) ? &copy : nullptr;
}

juce::String dayText (int year, int month)
{
    return juce::String (year) + "-" + juce::String (month).paddedLeft ('0', 2) + "-01 00:00:00";
}

/** The report's rows for [start, end) as its window loads them (rows, each document's totals,
    table), with no row limit. */
template <typename Report>
int reloadedRows (Report& report, const juce::String& start, const juce::String& end)
{
    report.clearConditions();
    report.setLimit (-1);
    report.setStartDate (start);
    report.setEndDate (end);
    report.reloadData();
    return report.getNumRows();
}

void vatReturnBesideBare (benchmark::State& state, const juce::File& file, const juce::String& start, const juce::String& end,
                          int fewest = 1)
{
    DDVPregled report;
    besideItsReads (state, file, [&] { return reloadedRows (report, start, end); }, "return", fewest);
}

// The VAT return of the last year: its issued and received documents.
void BM_WineryVatReturnOfAYear (benchmark::State& state)
{
    auto* w = vatWinery (state);
    if (w == nullptr)
        return;
    vatReturnBesideBare (state, w->bench.file, dayText (w->lastYear, 1), dayText (w->lastYear + 1, 1));
}
BENCHMARK (BM_WineryVatReturnOfAYear)->Unit (benchmark::kMillisecond)->Iterations (3);

// The VAT return of June of the last year, the period people file most. The small pass's month
// holds a dozen documents, a near-empty fixture: there it measures the whole year, and fails
// below 20 rows.
void BM_WineryVatReturnOfAMonth (benchmark::State& state)
{
    auto* w = vatWinery (state);
    if (w == nullptr)
        return;
    const bool full = winerygen::chosenSize().documentsPerYear >= winerygen::fullSize().documentsPerYear;
    vatReturnBesideBare (state, w->bench.file, dayText (w->lastYear, full ? 6 : 1), full ? dayText (w->lastYear, 7) : dayText (w->lastYear + 1, 1), 20);
}
BENCHMARK (BM_WineryVatReturnOfAMonth)->Unit (benchmark::kMillisecond)->Iterations (3);

// The recapitulative statement of the second quarter of the last year: the invoices to payers in
// other EU countries.
void BM_WineryRecapitulativeOfAQuarter (benchmark::State& state)
{
    auto* w = vatWinery (state);
    if (w == nullptr)
        return;
    const auto start = dayText (w->lastYear, 4), end = dayText (w->lastYear, 7);
    Rekapit report;
    besideItsReads (state, w->bench.file, [&] { return reloadedRows (report, start, end); }, "statement");
}
BENCHMARK (BM_WineryRecapitulativeOfAQuarter)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
