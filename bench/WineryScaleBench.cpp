// The roads of a winery that has used the program for twenty years, on the generated database
// (WineryGenerator: a small one by default, the full one with VINDORO_BENCH_SCALE=full), each
// beside the minimal query for the same rows in the same run: the invoice list of a year and a
// search in it, a year's output and input VAT books, and a month's invoice-headers file and general-ledger export (the FADN reports have
// their own file). Each benchmark fails when it found no rows to measure.
#include "BesideBare.h"
#include "WineryCopy.h"
#include "accounts/InvoiceList.h"
#include "db/SQLtoXml.h"
#include "invoices/VatDateCondition.h"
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

double msSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

juce::String yearOf (int year)
{
    return " r.leto=" + juce::String (year);
}

/** The invoice list of the documents `where` finds (a WHERE clause without its ordering), beside
    two bare queries of the same rows, alternately in one run. The list's rows carry each
    document's totals, which come from its lines, so the bare query that returns the same values
    reads the same documents' own columns and their buyers and sums each one's lines: the ratio to
    it ("<name>_to_bare_ratio") is the one the list is judged by. The bare query that reads no line
    stays beside it ("bare_without_lines_ms", "<name>_to_bare_without_lines_ratio"), as the figures
    before the line sums were measured against it. All three must find the same rows, above zero. */
void listBesideBareQueries (benchmark::State& state, const juce::String& where, const char* name)
{
    const juce::String columns ("SELECT r.id,r.tip,r.status,r.leto,r.zaporedna,r.oznaka,r.datum,r.datumvalute,r.placanavrednost,"
                                "s1.ime AS Kupec");
    const juce::String from (" FROM racun AS r LEFT JOIN stranka AS s1 ON s1.id=r.kupecracun");
    const juce::String order (" ORDER BY r.id DESC");
    SQLtoXml q;
    double listMs = 0, bareMs = 0, withoutLinesMs = 0;
    int rows = 0, bareRows = 0, withoutLinesRows = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        withoutLinesRows = rowsOfTree (q.sqlFetch (columns + from + where + order));
        withoutLinesMs += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        bareRows = rowsOfTree (q.sqlFetch (columns + ",SUM(p.kolicina*p.cena) AS znesek" + from
                                       + " LEFT JOIN postavka AS p ON p.racun=r.id" + where + " GROUP BY r.id" + order));
        bareMs += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        rows = rowsOfTree (vindoro::InvoiceList::fetch (q, where + order));
        listMs += msSince (t);
    }
    if (! sameRows (state, name, rows, { { "bare rows", bareRows }, { "rows without lines", withoutLinesRows } }))
        return;
    const auto n = (double) state.iterations();
    const std::string prefix (name);
    state.counters["rows"] = rows;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["bare_without_lines_ms"] = withoutLinesMs / n;
    state.counters[prefix + "_ms"] = listMs / n;
    state.counters[prefix + "_to_bare_ratio"] = listMs / bareMs;
    state.counters[prefix + "_to_bare_without_lines_ratio"] = listMs / withoutLinesMs;
}

// The list's default filter: the issued documents of the year, newest first, with their totals.
void BM_WineryInvoiceListOfAYear (benchmark::State& state)
{
    if (! ready (state))
        return;
    listBesideBareQueries (state, " WHERE (r.tip=0 OR r.tip=2) AND" + yearOf (winery().lastYear), "list");
}
BENCHMARK (BM_WineryInvoiceListOfAYear)->Unit (benchmark::kMillisecond)->Iterations (3);

// A typical search: a buyer's name within the year.
void BM_WineryInvoiceListSearch (benchmark::State& state)
{
    if (! ready (state))
        return;
    listBesideBareQueries (state, " WHERE (r.tip=0 OR r.tip=2) AND" + yearOf (winery().lastYear) + " AND s1.ime LIKE '%Stranka 1%'",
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

// The cash sales' headers file of a month with its documents' amounts, beside its documents with
// their journal dates.
void BM_WineryInvoiceHeadersOfAMonth (benchmark::State& state)
{
    if (! ready (state))
        return;
    const auto where = " WHERE r.status>=30 AND np.furs AND r.nacinplacila IN (1,2,3) AND r.tip IN (0,2)" + monthOf (winery().lastYear, "g.datum");
    SQLtoXml q;
    besideBare (
        state,
        [&] {
            auto tree = q.sqlFetch (vindoro::taxfiles::invoiceHeaderQuery() + where);
            auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
            vindoro::taxfiles::fillHeaderAmounts (data, vindoro::taxfiles::documentAmounts (q, data).value());
            return rowsOfTree (tree);
        },
        [&] {
            return rowsOfTree (q.sqlFetch ("SELECT r.id,r.zaporedna,g.datum FROM racun AS r LEFT JOIN glavna AS g ON g.id=r.glavna "
                                       "LEFT JOIN nacinplacila AS np ON np.id=r.nacinplacila" + where));
        },
        "headers", kFewestMonthRows);
}
BENCHMARK (BM_WineryInvoiceHeadersOfAMonth)->Unit (benchmark::kMillisecond)->Iterations (3);

// The general-ledger export of a month with its documents' gross, beside the month's booked
// documents and their entries with the sum of each document's lines: the rows carry each
// document's gross, which only its lines give. The ratio is judged against that query
// ("ledger_to_bare_ratio"); the same rows without their lines, which return other amounts, stay
// beside it as "ledger_to_bare_without_lines_ratio".
void BM_WineryLedgerOfAMonth (benchmark::State& state)
{
    if (! ready (state))
        return;
    const auto where = " WHERE r.status>20 AND o.id IN (14,21,22,32,33)" + monthOf (winery().lastYear, "g.datum");
    const juce::String from = " FROM glavna AS g LEFT JOIN opravilo AS o ON o.id=g.opravilo LEFT JOIN racun AS r ON r.glavna=g.id";
    SQLtoXml q;
    double ledgerMs = 0, bareMs = 0, withoutLinesMs = 0;
    int rows = 0, bareRows = 0, withoutLinesRows = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = rowsOfTree (q.sqlFetch ("SELECT g.id,r.id,r.oznaka,r.placanavrednost,(SELECT SUM(p.kolicina*p.cena) FROM postavka AS p "
                                       "WHERE p.racun=r.id) AS znesek" + from + where));
        bareMs += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        withoutLinesRows = rowsOfTree (q.sqlFetch ("SELECT g.id,r.id,r.oznaka,r.placanavrednost" + from + where));
        withoutLinesMs += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        auto tree = q.sqlFetch (vindoro::taxfiles::ledgerQuery() + where);
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        vindoro::taxfiles::fillLedgerAmounts (data, vindoro::taxfiles::documentAmounts (q, data).value());
        rows = rowsOfTree (tree);
        ledgerMs += msSince (t);
    }
    if (! sameRows (state, "ledger", rows, { { "bare rows", bareRows }, { "rows without their lines", withoutLinesRows } }, kFewestMonthRows))
        return;
    const auto n = (double) state.iterations();
    state.counters["rows"] = rows;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["bare_without_lines_ms"] = withoutLinesMs / n;
    state.counters["ledger_ms"] = ledgerMs / n;
    state.counters["ledger_to_bare_ratio"] = ledgerMs / bareMs;
    state.counters["ledger_to_bare_without_lines_ratio"] = ledgerMs / withoutLinesMs;
}
BENCHMARK (BM_WineryLedgerOfAMonth)->Unit (benchmark::kMillisecond)->Iterations (3);

// A year's output and input VAT books as the reports window loads them (query, each document's
// figures, table), beside the year's booked documents of those kinds with their parties and the
// sum of their lines: the books' rows are those documents and their money.
void BM_WineryVatBooksOfAYear (benchmark::State& state)
{
    if (! ready (state))
        return;
    const auto year = juce::String (winery().lastYear);
    RacuniIzdani output;
    RacuniPrejeti input;
    SQLtoXml q;
    double booksMs = 0, bareMs = 0;
    int rows = 0, bareRows = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = 0;
        for (const char* kinds : { "0,2", "10,12" })
            bareRows += rowsOfTree (q.sqlFetch (juce::String ("SELECT r.id,r.oznaka,r.datum,s.ime,SUM(p.kolicina*p.cena) AS znesek FROM racun AS r "
                                                          "JOIN postavka AS p ON p.racun=r.id LEFT JOIN stranka AS s ON "
                                                          "s.id=r.kupecracun WHERE r.status>=30 AND r.tip IN (") + kinds + ") AND "
                                            + getSqlDatumDDV (">=", year + "-01-01 00:00:00", "r") + " AND "
                                            + getSqlDatumDDV ("<", juce::String (winery().lastYear + 1) + "-01-01 00:00:00", "r")
                                            + " GROUP BY +r.id"));
        bareMs += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        rows = 0;
        for (auto* book : { static_cast<TaxExportReport*> (&output), static_cast<TaxExportReport*> (&input) })
        {
            book->clearConditions();
            book->setLimit (-1);
            book->setStartDate (year + "-01-01 00:00:00");
            book->setEndDate (juce::String (winery().lastYear + 1) + "-01-01 00:00:00");
            book->reloadData();
            rows += book->getNumRows();
        }
        booksMs += msSince (t);
    }
    if (! sameRows (state, "books", rows, { { "bare rows", bareRows } }))
        return;
    state.counters["rows"] = rows;
    state.counters["bare_ms"] = bareMs / (double) state.iterations();
    state.counters["books_ms"] = booksMs / (double) state.iterations();
    state.counters["books_to_bare_ratio"] = booksMs / bareMs;
}
BENCHMARK (BM_WineryVatBooksOfAYear)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
