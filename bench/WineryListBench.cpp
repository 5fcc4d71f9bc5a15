// The month's invoice-lines file on the twenty-year winery (WineryGenerator: the small database by
// default, the full one with VINDORO_BENCH_SCALE=full) as the reports window loads it: the query,
// then each line's share of its document's totals, beside the minimal query for the same lines
// with their documents and journal dates, in the same run. It fails when it found no rows.
#include "BesideBare.h"
#include "WineryCopy.h"
#include "db/SQLtoXml.h"
#include "reports/TaxFileQueries.h"

#include <benchmark/benchmark.h>

namespace
{
/** This file's own copy of the cached database, made once: the benchmarks beside it change theirs. */
WineryCopy* listWinery (benchmark::State& state)
{
    static WineryCopy winery ("winery-list.db");
    return winery.use (state) ? &winery : nullptr;
}

void BM_WineryInvoiceLinesOfAMonth (benchmark::State& state)
{
    auto* winery = listWinery (state);
    if (winery == nullptr)
        return;
    const juce::String year (winery->lastYear);
    const auto where = " WHERE r.status>=30 AND np.furs AND r.nacinplacila IN (1,2,3) AND r.tip IN (0,2) AND g.datum>='" + year
                     + "-06-01 00:00:00' AND g.datum<'" + year + "-07-01 00:00:00'";
    SQLtoXml q;
    double linesMs = 0, bareMs = 0;
    int rows = 0, bareRows = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = rowsOfTree (q.sqlFetch ("SELECT p.id,r.id,p.kolicina,p.cena,g.datum FROM postavka AS p LEFT JOIN racun AS r ON "
                                       "r.id=p.racun LEFT JOIN glavna AS g ON g.id=r.glavna LEFT JOIN nacinplacila AS np ON "
                                       "np.id=r.nacinplacila" + where));
        bareMs += juce::Time::getMillisecondCounterHiRes() - t;

        t = juce::Time::getMillisecondCounterHiRes();
        auto tree = q.sqlFetch (vindoro::taxfiles::invoiceLineQuery() + where + vindoro::taxfiles::kLineOrder);
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        vindoro::taxfiles::fillLineAmounts (data, vindoro::taxfiles::documentAmounts (q, data).value());
        rows = rowsOfTree (tree);
        linesMs += juce::Time::getMillisecondCounterHiRes() - t;
    }
    if (! sameRows (state, "lines", rows, { { "bare rows", bareRows } }))
        return;
    state.counters["rows"] = rows;
    state.counters["bare_ms"] = bareMs / (double) state.iterations();
    state.counters["lines_ms"] = linesMs / (double) state.iterations();
    state.counters["lines_to_bare_ratio"] = linesMs / bareMs;
}
BENCHMARK (BM_WineryInvoiceLinesOfAMonth)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
