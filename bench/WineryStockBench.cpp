// The wine stock at a date and the article stock on a date on the generated twenty-year database
// (WineryGenerator: small by default, full with VINDORO_BENCH_SCALE=full), ten years back and at
// the end of last year, each beside the same reads in the same run: the statements the stock read
// (the present stock with its names, every movement after the moment, the declarations in force)
// stepped bare on a connection of its own, every column of every row read (BareRows.h). Aim: within
// 3 times. Each benchmark fails when the stock has no rows.
#include "BareRows.h"
#include "SameWork.h"
#include "WineryCopy.h"
#include "db/SQLtoXml.h"
#include "reports/ZalogaVina.h"
#include "warehouse/ZalogaArtiklov.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace
{
/** A copy of the cached twenty-year database for this run, made once, with what the generator
    leaves out and a stock at a date needs: the wine in the vessels now written into the present
    stock (the generator books the wine movements only). */
struct StockWineryCopy
{
    StockWineryCopy() : copy ("winery-stock.db")
    {
        auto& error = copy.error;
        if (error.isNotEmpty())
            return;
        SQLtoXml q;
        if (q.sqlQueryInt ("SELECT COUNT(*) FROM zaloga") == 0
            && ! q.sqlQueryNA ("INSERT INTO zaloga(posoda,vino,volumen) SELECT posoda,vino,ROUND(SUM(CASE smer WHEN 1 THEN volumen "
                               "ELSE -volumen END),2) AS v FROM pretok GROUP BY posoda,vino HAVING ABS(v)>=0.005"))
            error = "the present wine stock could not be written: " + q.lastError;
    }

    WineryCopy copy;
};

WineryCopy& stockWinery()
{
    static StockWineryCopy w;
    w.copy.bench.use();
    return w.copy;
}

/** The moment `yearsBack` years before the last generated year's end. */
juce::String yearEnd (int yearsBack)
{
    return juce::String (stockWinery().lastYear - yearsBack) + "-12-31 23:59:59";
}

/** Runs the model and its reads stepped bare alternately (the statements of an untimed run after a
    first one); min and max of each, their ratio by totals. */
void stockBesideBare (benchmark::State& state, const std::function<RowSet()>& model)
{
    if (! stockWinery().use (state))
        return;
    const BareDb bare (stockWinery().bench.file);
    model();
    std::vector<Read> reads;
    {
        SameWork work ({ bare.get() });
        reads = work.readsOf (state, bare.get(), [&] { model(); });
        if (reads.empty())
            return;
    }
    double modelTotal = 0, bareTotal = 0, modelMin = 1e300, modelMax = 0, bareMin = 1e300, bareMax = 0;
    RowSet rows, bareRows;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = stepStatements (bare.get(), reads);
        const auto bareMs = juce::Time::getMillisecondCounterHiRes() - t;
        t = juce::Time::getMillisecondCounterHiRes();
        rows = model();
        const auto modelMs = juce::Time::getMillisecondCounterHiRes() - t;
        bareTotal += bareMs;
        modelTotal += modelMs;
        bareMin = std::min (bareMin, bareMs);
        bareMax = std::max (bareMax, bareMs);
        modelMin = std::min (modelMin, modelMs);
        modelMax = std::max (modelMax, modelMs);
    }
    if (rows.rows <= 0 || rows.failed || bareRows.failed || bareRows.rows < rows.rows)
    {
        const auto message = "stock " + rows.describe() + ", bare " + bareRows.describe();
        state.SkipWithError (message.toRawUTF8());
        return;
    }
    state.counters["rows"] = rows.rows;
    state.counters["bare_rows"] = bareRows.rows;
    state.counters["stock_min_ms"] = modelMin;
    state.counters["stock_max_ms"] = modelMax;
    state.counters["bare_min_ms"] = bareMin;
    state.counters["bare_max_ms"] = bareMax;
    state.counters["stock_to_bare_ratio"] = bareTotal > 0 ? modelTotal / bareTotal : 0;
}

/** The model's rows keyed by `key`; a failure without a result. */
RowSet modelRows (SQLtoXml* stock, const char* key)
{
    return stock != nullptr ? treeRows (stock->getResult(), { key }) : RowSet::failure();
}

void wineStockAt (benchmark::State& state, int yearsBack)
{
    SQLtoXml q;
    ZalogaVina stock (&q);
    stockBesideBare (state, [&] {
        stock.clearConditions();
        stock.setStartDate (yearEnd (yearsBack));
        stock.reloadPregled();
        return modelRows (stock.getStock(), "posodaid");
    });
}

void articleStockAt (benchmark::State& state, int yearsBack)
{
    SQLtoXml q;
    ZalogaArtiklov stock (&q);
    stockBesideBare (state, [&] {
        stock.clearConditions();
        stock.setStartDate (yearEnd (yearsBack));
        return stock.reloadPregled() ? modelRows (stock.getStock(), "hid") : RowSet::failure();
    });
}

void BM_WineryWineStockTenYearsBack (benchmark::State& state) { wineStockAt (state, 10); }
void BM_WineryWineStockLastYearEnd (benchmark::State& state) { wineStockAt (state, 1); }
void BM_WineryArticleStockTenYearsBack (benchmark::State& state) { articleStockAt (state, 10); }
void BM_WineryArticleStockLastYearEnd (benchmark::State& state) { articleStockAt (state, 1); }
} // namespace

BENCHMARK (BM_WineryWineStockTenYearsBack)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_WineryWineStockLastYearEnd)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_WineryArticleStockTenYearsBack)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_WineryArticleStockLastYearEnd)->Unit (benchmark::kMillisecond)->Iterations (3);
