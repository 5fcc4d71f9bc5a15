// The twenty-year winery (WineryGenerator: the small database by default, the full one with
// VINDORO_BENCH_SCALE=full) as its lists and files are read, each beside a plain step loop over the
// same columns and rows in the same run (the statements the road read, every column of every row
// read), first in a fresh state and then again: the issued-invoice list over every year
// (InvoiceListWindowBench.h), and the invoice-lines file of a month as the reports window loads it
// (the query, then each line's share of its document's totals, from all of its document's lines).
// Each fails when its two sides read different rows, or when it found too few rows to measure
// anything.
#include "BareRows.h"
#include "InvoiceListWindowBench.h"
#include "WineryCopy.h"
#include "db/SQLtoXml.h"
#include "reports/TaxFileQueries.h"

#include <benchmark/benchmark.h>

namespace
{
/** Fewer rows than this measure the calls around them rather than the rows. */
constexpr int kFewestRows = 100;

/** This file's own copy of the cached database, made once: the benchmarks beside it change theirs. */
WineryCopy* listWinery (benchmark::State& state)
{
    static WineryCopy winery ("winery-list.db");
    return winery.use (state) ? &winery : nullptr;
}

bool enoughRows (benchmark::State& state, int rows)
{
    if (rows >= kFewestRows)
        return true;
    const auto message = juce::String (rows) + " rows: too few to measure";
    state.SkipWithError (message.toRawUTF8());
    return false;
}

// The issued list with its period over every year the winery holds: its documents, their totals
// from their lines, the header's order, read behind the list's progress window.
void BM_WineryInvoiceListOfEveryYear (benchmark::State& state)
{
    auto* winery = listWinery (state);
    if (winery == nullptr)
        return;
    SQLtoXml q;
    const auto premise = q.sqlQueryInt ("SELECT MIN(id) FROM fubprem");
    const auto cashRegister = q.sqlQueryInt ("SELECT MIN(id) FROM blagajna WHERE prostor=" + juce::String (premise));
    const auto firstYear = q.sqlQueryInt ("SELECT MIN(leto) FROM racun");
    auto& settings = winery->bench.settings();
    settings.setValue ("oznakapp.id", (int) premise);
    settings.setValue ("blagajnaid", (int) cashRegister);
    settings.setValue ("PregledBazeRacun:tip", 3);
    settings.setValue ("PregledBazeRacun:usecalendar", 1);
    settings.setValue ("PregledBazeRacun:startdate", juce::String (firstYear) + "-01-01 00:00:00");
    settings.setValue ("PregledBazeRacun:enddate", juce::String (winery->lastYear) + "-12-31 00:00:00");
    listbench::openAndReloadBesideBare (state, winery->bench.file);
    if (state.counters.count ("rows") != 0)
        enoughRows (state, (int) state.counters["rows"]);
}
BENCHMARK (BM_WineryInvoiceListOfEveryYear)->Unit (benchmark::kMillisecond)->Iterations (3);

// The cash sales' lines file of a month (at the small size the whole year, for rows enough),
// beside its reads bare.
void BM_WineryInvoiceLinesOfAMonth (benchmark::State& state)
{
    auto* winery = listWinery (state);
    if (winery == nullptr)
        return;
    const juce::String year (winery->lastYear);
    const bool full = winerygen::chosenSize().documentsPerYear >= winerygen::fullSize().documentsPerYear;
    const auto from = year + (full ? "-06-01" : "-01-01"), to = full ? year + "-07-01" : juce::String (winery->lastYear + 1) + "-01-01";
    const auto where = " WHERE r.status>=30 AND np.furs AND r.nacinplacila IN (1,2,3) AND r.tip IN (0,2) AND g.datum>='" + from
                     + " 00:00:00' AND g.datum<'" + to + " 00:00:00'";
    SQLtoXml q;
    std::unique_ptr<juce::XmlElement> tree;
    auto lines = [&]
    {
        tree = q.sqlFetch (vindoro::taxfiles::invoiceLineQuery() + where + vindoro::taxfiles::kLineOrder);
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        vindoro::taxfiles::fillLineAmounts (data, vindoro::taxfiles::documentAmounts (q, data).value());
    };

    // What the file reads, from an untimed run; then first in a fresh state: each side on a newly
    // opened connection.
    SameWork::Recorded reads;
    {
        SameWork work;
        reads = work.record (lines);
    }
    SqlitetoXml::disconnect();
    auto t = juce::Time::getMillisecondCounterHiRes();
    lines();
    const double firstMs = listbench::msSince (t);
    BareDb bare (winery->bench.file);
    t = juce::Time::getMillisecondCounterHiRes();
    auto bareRows = stepStatements (bare.get(), reads.reads);
    const double firstBareMs = listbench::msSince (t);
    {
        SameWork work ({ bare.get() });
        if (! work.same (state, reads.work, work.of ([&] { stepStatements (bare.get(), reads.reads); })))
            return;
    }

    double linesMs = 0, bareMs = 0;
    for (auto _ : state)
    {
        t = juce::Time::getMillisecondCounterHiRes();
        bareRows = stepStatements (bare.get(), reads.reads);
        bareMs += listbench::msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        lines();
        linesMs += listbench::msSince (t);
    }
    const auto read = keysOfRows (tree != nullptr ? tree->getChildByName ("DATA") : nullptr, vindoro::taxfiles::kLineColumn);
    if (bareRows.failed || bareRows.rows < (int) read.size())
    {
        const auto message = "lines " + juce::String ((int) read.size()) + " beside bare rows " + bareRows.describe()
                           + ": not the same lines";
        state.SkipWithError (message.toRawUTF8());
        return;
    }
    if (! enoughRows (state, (int) read.size()))
        return;
    const auto n = (double) state.iterations();
    state.counters["rows"] = (double) read.size();
    state.counters["bare_rows"] = bareRows.rows;
    state.counters["first_ms"] = firstMs;
    state.counters["first_bare_ms"] = firstBareMs;
    state.counters["first_ratio"] = firstMs / firstBareMs;
    state.counters["lines_ms"] = linesMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["lines_to_bare_ratio"] = linesMs / bareMs;
}
BENCHMARK (BM_WineryInvoiceLinesOfAMonth)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
