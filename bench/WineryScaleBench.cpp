// The roads of a winery that has used the program for twenty years, on the generated database
// (WineryGenerator: a small one by default, the full one with VINDORO_BENCH_SCALE=full), each
// beside the same reads in the same run (the statements the road read, stepped bare on a
// connection of its own, every column of every row read): the invoice list of a year and a search
// in it, a year's output and input VAT books, and a month's invoice-headers file and
// general-ledger export (the FADN reports have their own file). The rows carry each document's
// totals, which its lines give: the bare side reads those lines as the road does. Each benchmark
// fails when it found no rows to measure.
#include "BesideBare.h"
#include "WineryCopy.h"
#include "accounts/InvoiceList.h"
#include "db/SQLtoXml.h"
#include "reports/TaxFileQueries.h"
#include "reports/gui/RacuniIzdani.h"
#include "reports/gui/RacuniPrejeti.h"

#include <benchmark/benchmark.h>

namespace
{
/** This file's copy of the cached twenty-year database, made once, with what it holds. */
struct ScaleWinery
{
    ScaleWinery() : copy ("winery.db")
    {
        if (copy.error.isEmpty())
            counts = winerygen::countsOf (copy.bench.file);
    }

    WineryCopy copy;
    winerygen::Counts counts;
};

ScaleWinery& scaleWinery()
{
    static ScaleWinery w;
    return w;
}

WineryCopy& winery()
{
    auto& copy = scaleWinery().copy;
    copy.bench.use();
    return copy;
}

bool ready (benchmark::State& state)
{
    auto& w = scaleWinery();
    if (! w.copy.use (state))
        return false;
    state.counters["documents"] = (double) w.counts.documents;
    state.counters["lines"] = (double) w.counts.lines;
    state.counters["entries"] = (double) w.counts.entries;
    state.counters["movements"] = (double) (w.counts.wineMovements + w.counts.goodsMovements);
    state.counters["generate_or_find_s"] = w.copy.findSeconds;
    return true;
}

juce::String yearOf (int year)
{
    return " r.leto=" + juce::String (year);
}

/** The invoice list of the documents `where` finds (a WHERE clause without its ordering), newest
    first, with each document's totals from its lines, beside its reads bare. */
void listBesideItsReads (benchmark::State& state, const juce::String& where, const char* name)
{
    SQLtoXml q;
    besideItsReads (state, winery().bench.file, [&] { return rowsOfTree (vindoro::InvoiceList::fetch (q, where + " ORDER BY r.id DESC")); },
                    name);
}

// The list's default filter: the issued documents of the year, newest first, with their totals.
void BM_WineryInvoiceListOfAYear (benchmark::State& state)
{
    if (! ready (state))
        return;
    listBesideItsReads (state, " WHERE (r.tip=0 OR r.tip=2) AND" + yearOf (winery().lastYear), "list");
}
BENCHMARK (BM_WineryInvoiceListOfAYear)->Unit (benchmark::kMillisecond)->Iterations (3);

// A typical search: a buyer's name within the year.
void BM_WineryInvoiceListSearch (benchmark::State& state)
{
    if (! ready (state))
        return;
    listBesideItsReads (state, " WHERE (r.tip=0 OR r.tip=2) AND" + yearOf (winery().lastYear) + " AND s1.ime LIKE '%Stranka 1%'",
                        "search");
}
BENCHMARK (BM_WineryInvoiceListSearch)->Unit (benchmark::kMillisecond)->Iterations (3);

/** The fewest rows a month's file may measure: fewer is a near-empty fixture, not a month. */
constexpr int kFewestMonthRows = 20;

/** June of `year` at the full size; the whole year in the small pass, whose month holds a handful
    of documents, too few to measure the files by. */
juce::String monthOf (int year, const char* column)
{
    const bool full = winerygen::chosenSize().documentsPerYear >= winerygen::fullSize().documentsPerYear;
    const auto from = juce::String (year) + (full ? "-06-01 00:00:00" : "-01-01 00:00:00");
    const auto to = full ? juce::String (year) + "-07-01 00:00:00" : juce::String (year + 1) + "-01-01 00:00:00";
    return juce::String (" AND ") + column + ">='" + from + "' AND " + column + "<'" + to + "'";
}

// The cash sales' headers file of a month with its documents' amounts, beside its reads bare.
void BM_WineryInvoiceHeadersOfAMonth (benchmark::State& state)
{
    if (! ready (state))
        return;
    const auto where = " WHERE r.status>=30 AND np.furs AND r.nacinplacila IN (1,2,3) AND r.tip IN (0,2)" + monthOf (winery().lastYear, "g.datum");
    SQLtoXml q;
    besideItsReads (
        state, winery().bench.file,
        [&] {
            auto tree = q.sqlFetch (vindoro::taxfiles::invoiceHeaderQuery() + where);
            auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
            vindoro::taxfiles::fillHeaderAmounts (data, vindoro::taxfiles::documentAmounts (q, data).value());
            return rowsOfTree (tree);
        },
        "headers", kFewestMonthRows);
}
BENCHMARK (BM_WineryInvoiceHeadersOfAMonth)->Unit (benchmark::kMillisecond)->Iterations (3);

// The general-ledger export of a month with its documents' gross, beside its reads bare: the rows
// carry each document's gross, which only its lines give.
void BM_WineryLedgerOfAMonth (benchmark::State& state)
{
    if (! ready (state))
        return;
    const auto where = " WHERE r.status>20 AND o.id IN (14,21,22,32,33)" + monthOf (winery().lastYear, "g.datum");
    SQLtoXml q;
    besideItsReads (
        state, winery().bench.file,
        [&] {
            auto tree = q.sqlFetch (vindoro::taxfiles::ledgerQuery() + where);
            auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
            vindoro::taxfiles::fillLedgerAmounts (data, vindoro::taxfiles::documentAmounts (q, data).value());
            return rowsOfTree (tree);
        },
        "ledger", kFewestMonthRows);
}
BENCHMARK (BM_WineryLedgerOfAMonth)->Unit (benchmark::kMillisecond)->Iterations (3);

// A year's output and input VAT books as the reports window loads them (query, each document's
// figures, table), beside their reads bare.
void BM_WineryVatBooksOfAYear (benchmark::State& state)
{
    if (! ready (state))
        return;
    const auto year = juce::String (winery().lastYear);
    RacuniIzdani output;
    RacuniPrejeti input;
    besideItsReads (
        state, winery().bench.file,
        [&] {
            int n = 0;
            for (auto* book : { static_cast<TaxExportReport*> (&output), static_cast<TaxExportReport*> (&input) })
            {
                book->clearConditions();
                book->setLimit (-1);
                book->setStartDate (year + "-01-01 00:00:00");
                book->setEndDate (juce::String (winery().lastYear + 1) + "-01-01 00:00:00");
                book->reloadData();
                n += book->getNumRows();
            }
            return n;
        },
        "books");
}
BENCHMARK (BM_WineryVatBooksOfAYear)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
