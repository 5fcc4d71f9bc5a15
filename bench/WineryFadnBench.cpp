// The FADN money report of a year on the generated twenty-year database (WineryGenerator: a small
// one by default, the full one with VINDORO_BENCH_SCALE=full), beside the minimal query for the
// same invoice lines in the same run: its query and each line's share of its document's totals.
// The benchmark fails when it found no lines to measure.
#include "BenchDatabase.h"
#include "WineryGenerator.h"
#include "db/SQLtoXml.h"
#include "reports/FadnDenar.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr juce::uint32 kFadnWinerySeed = 20072026;

/** A copy of the cached twenty-year database for this file's benchmarks, made once. */
struct FadnWinery
{
    FadnWinery() : bench ("winery-fadn.db", BenchDatabase::Start::noFile)
    {
        const auto source = winerygen::cachedDatabase (winerygen::chosenSize(), kFadnWinerySeed, error);
        if (source == juce::File() || ! source.copyFileTo (bench.file))
        {
            if (error.isEmpty())
                error = "the generated database could not be copied";
            return;
        }
        lastYear = winerygen::chosenSize().firstYear + winerygen::chosenSize().years - 1;
        bench.use();
    }

    BenchDatabase bench;
    juce::String error;
    int lastYear = 0;
};

FadnWinery* fadnWinery (benchmark::State& state)
{
    static FadnWinery copy;
    copy.bench.use();
    if (copy.error.isNotEmpty())
    {
        state.SkipWithError (copy.error.toRawUTF8());
        return nullptr;
    }
    return &copy;
}

int linesOf (juce::XmlElement* data)
{
    return data != nullptr ? data->getNumChildElements() : -1;
}

// A year's FADN money report (every line of the issued and received invoices dated in it by their
// VAT date, each written as its share of its document's totals) beside reading the same lines'
// ids and dates in the same order.
void BM_WineryFadnMoneyOfAYear (benchmark::State& state)
{
    auto* winery = fadnWinery (state);
    if (winery == nullptr)
        return;
    const auto start = juce::String (winery->lastYear) + "-01-01 00:00:00";
    const auto end = juce::String (winery->lastYear + 1) + "-01-01 00:00:00";
    const auto where = " WHERE " + FadnDenar::conditions ({}, start, end, {});
    SQLtoXml q;
    double reportMs = 0, bareMs = 0;
    int lines = 0, bareLines = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        auto bare = q.sqlFetch ("SELECT p.id AS pid,r.id AS rid,CASE WHEN r.tip IN (0,2) THEN r.datumopravila ELSE r.datumprejeto END "
                                "AS datum FROM postavka AS p LEFT JOIN racun AS r ON r.id=p.racun" + where);
        bareLines = linesOf (bare != nullptr ? bare->getChildByName ("DATA") : nullptr);
        bareMs += juce::Time::getMillisecondCounterHiRes() - t;

        t = juce::Time::getMillisecondCounterHiRes();
        auto report = q.sqlFetch (FadnDenar::queryText() + where);
        auto* data = report != nullptr ? report->getChildByName ("DATA") : nullptr;
        FadnDenar::fillAmounts (q, data);
        lines = linesOf (data);
        reportMs += juce::Time::getMillisecondCounterHiRes() - t;
    }
    if (lines <= 0 || lines != bareLines)
    {
        const auto message = "the FADN money report: lines " + juce::String (lines) + " beside bare lines " + juce::String (bareLines);
        state.SkipWithError (message.toRawUTF8());
        return;
    }
    state.counters["lines"] = lines;
    state.counters["bare_ms"] = bareMs / (double) state.iterations();
    state.counters["money_ms"] = reportMs / (double) state.iterations();
    state.counters["money_to_bare_ratio"] = reportMs / bareMs;
}
BENCHMARK (BM_WineryFadnMoneyOfAYear)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
