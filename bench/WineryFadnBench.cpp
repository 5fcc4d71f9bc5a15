// The two FADN reports of a year on the generated twenty-year database (WineryGenerator: a small
// one by default, the full one with VINDORO_BENCH_SCALE=full), each beside the minimal query for
// the same rows in the same run: the money report (its query and each line's share of its
// document's totals) and the wine walk. They run with the shipped Slovenian language loaded as
// the program loads it, so what a translated text costs is in the figures. Each benchmark fails
// when it found no rows to measure.
#include "BesideBare.h"
#include "WineryCopy.h"
#include "core/VindorLanguage.h"
#include "db/SQLtoXml.h"
#include "reports/FadnDenar.h"
#include "reports/FadnVinoWalk.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
/** This file's copy of the cached twenty-year database, made once, with the settings that let
    start-up find the language files. */
struct FadnWinery
{
    FadnWinery() : copy ("winery-fadn.db")
    {
        if (copy.error.isNotEmpty())
            return;
        // Where start-up finds the language files: the folder the shipped database is built into.
        copy.bench.settings().setValue ("resourcespath", juce::File (VINDORO_SHIPPED_DB).getParentDirectory().getFullPathName());
        copy.bench.settings().setValue ("folder_nw", juce::String (juce::File::getSeparatorString()));
    }

    WineryCopy copy;
};

WineryCopy* fadnWinery (benchmark::State& state)
{
    static FadnWinery w;
    return w.copy.use (state) ? &w.copy : nullptr;
}

/** The shipped Slovenian language in force while a benchmark runs, loaded as start-up loads it;
    the benchmarks of other files run without a table, as before. */
struct SlovenianInForce
{
    ~SlovenianInForce() { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    /** False, with the benchmark failed, when the language file was not found. */
    bool loaded (benchmark::State& state) const
    {
        if (TRANS ("Loading") == "Nalagam")
            return true;
        state.SkipWithError ("the shipped Slovenian language file was not loaded");
        return false;
    }

    VindorLanguage language;
};

int linesOf (juce::XmlElement* data)
{
    return data != nullptr ? data->getNumChildElements() : -1;
}

/** What each benchmark here runs on: this file's copy in use, then the shipped Slovenian language
    loaded (start-up finds it through the copy's settings, so the copy comes first), and the last
    generated year as [start, end). */
struct LastYearInSlovenian
{
    explicit LastYearInSlovenian (benchmark::State& state) : winery (fadnWinery (state)) {}

    /** False, with the benchmark skipped, when the copy or the language is missing. */
    bool ready (benchmark::State& state)
    {
        if (winery == nullptr || ! slovenian.loaded (state))
            return false;
        start = juce::String (winery->lastYear) + "-01-01 00:00:00";
        end = juce::String (winery->lastYear + 1) + "-01-01 00:00:00";
        return true;
    }

    WineryCopy* const winery;
    SlovenianInForce slovenian;
    juce::String start, end;
};

// A year's FADN money report (every line of the issued and received invoices dated in it by their
// VAT date, each written as its share of its document's totals) beside reading the same lines'
// ids and dates in the same order with the quantities, prices, discounts and VAT ids their
// amounts come from. The ratio is judged against that query ("money_to_bare_ratio"); the lines
// read without what their amounts come from stay beside it as "money_to_bare_without_amounts_ratio".
void BM_WineryFadnMoneyOfAYear (benchmark::State& state)
{
    LastYearInSlovenian year (state);
    if (! year.ready (state))
        return;
    const auto& start = year.start;
    const auto& end = year.end;
    const auto where = " WHERE " + FadnDenar::conditions ({}, start, end, {});
    const juce::String idsAndDates = "SELECT p.id AS pid,r.id AS rid,CASE WHEN r.tip IN (0,2) THEN r.datumopravila ELSE r.datumprejeto END "
                                     "AS datum";
    const juce::String from = " FROM postavka AS p LEFT JOIN racun AS r ON r.id=p.racun";
    SQLtoXml q;
    double reportMs = 0, bareMs = 0, withoutAmountsMs = 0;
    int lines = 0, bareLines = 0, withoutAmountsLines = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        auto bare = q.sqlFetch (idsAndDates + ",p.kolicina,p.cena,p.popust AS rabat,p.ddv,r.popust" + from + where);
        bareLines = linesOf (bare != nullptr ? bare->getChildByName ("DATA") : nullptr);
        bareMs += juce::Time::getMillisecondCounterHiRes() - t;

        t = juce::Time::getMillisecondCounterHiRes();
        auto withoutAmounts = q.sqlFetch (idsAndDates + from + where);
        withoutAmountsLines = linesOf (withoutAmounts != nullptr ? withoutAmounts->getChildByName ("DATA") : nullptr);
        withoutAmountsMs += juce::Time::getMillisecondCounterHiRes() - t;

        t = juce::Time::getMillisecondCounterHiRes();
        auto report = q.sqlFetch (FadnDenar::queryText() + where);
        auto* data = report != nullptr ? report->getChildByName ("DATA") : nullptr;
        FadnDenar::fillAmounts (q, data);
        lines = linesOf (data);
        reportMs += juce::Time::getMillisecondCounterHiRes() - t;
    }
    if (! sameRows (state, "the FADN money report", lines,
                    { { "bare lines", bareLines }, { "lines without their amounts", withoutAmountsLines } }))
        return;
    const auto n = (double) state.iterations();
    state.counters["lines"] = lines;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["bare_without_amounts_ms"] = withoutAmountsMs / n;
    state.counters["money_ms"] = reportMs / n;
    state.counters["money_to_bare_ratio"] = reportMs / bareMs;
    state.counters["money_to_bare_without_amounts_ratio"] = reportMs / withoutAmountsMs;
}
BENCHMARK (BM_WineryFadnMoneyOfAYear)->Unit (benchmark::kMillisecond)->Iterations (3);

struct QuietProgress : PorociloPogoj::Progress
{
    void setProgress (double) override {}
    void setStatusMessage (const juce::String&) override {}
    bool threadShouldExit() const override { return false; }
    bool wait (int) override { return true; }
};

// A year's FADN wine report (the period's entries, then the walk that books their movements) beside
// summing the year's movements per journal entry: the baseline its aim is judged on (bare_ms,
// walk_to_bare_ratio). The report's rows also carry each vessel's and storage entry's stock before
// and after the entry, which needs the stock at the year's start: the present wine per vessel and
// wine and bottles per storage entry of bottled wine, less what moved after that moment. That
// sum, timed apart (opening_ms), gives the second ratio, against the entries and the opening stock
// together (walk_to_bare_and_opening_ratio).
void BM_WineryFadnWalkOfAYear (benchmark::State& state)
{
    LastYearInSlovenian year (state);
    if (! year.ready (state))
        return;
    const auto& start = year.start;
    const auto& end = year.end;
    SQLtoXml q;
    QuietProgress progress;
    const auto moment = FadnVinoWalk::openingMoment (start);
    const auto movedAfter = " JOIN glavna AS g ON g.id=m.glavna WHERE g.datum>'" + moment + "'";
    // Each read gives its count of rows (its trees freed before the count is taken for the next).
    const auto openingRead = [&] {
        auto wineAtStart = q.sqlFetch ("SELECT posoda,vino,SUM(v) AS volumen FROM (SELECT posoda,vino,volumen AS v FROM zaloga UNION ALL "
                                       "SELECT m.posoda,m.vino,CASE m.smer WHEN 1 THEN -m.volumen WHEN 2 THEN m.volumen ELSE 0 END "
                                       "FROM pretok AS m" + movedAfter + ") GROUP BY posoda,vino");
        auto bottlesAtStart = q.sqlFetch ("SELECT hid,SUM(n) AS stevilo FROM (SELECT h.id AS hid,h.stevilo AS n FROM hramba AS h JOIN artikel AS a "
                                          "ON a.id=h.artikel WHERE a.tip=2 UNION ALL SELECT m.hramba,CASE m.smer WHEN 1 THEN -m.kolicina "
                                          "WHEN 2 THEN m.kolicina ELSE 0 END FROM glavna AS g CROSS JOIN prenos AS m ON m.glavna=g.id WHERE g.datum>'"
                                          + moment + "' AND m.hramba IN (SELECT h.id FROM hramba AS h JOIN artikel AS a ON a.id=h.artikel "
                                          "WHERE a.tip=2)) GROUP BY hid");
        return std::pair (std::move (wineAtStart), std::move (bottlesAtStart));
    };
    const auto bareRead = [&] {
        return q.sqlFetch ("SELECT g.id,(SELECT SUM(volumen) FROM pretok WHERE pretok.glavna=g.id) AS wine,"
                           "(SELECT SUM(kolicina) FROM prenos WHERE prenos.glavna=g.id) AS goods FROM glavna AS g "
                           "WHERE g.datum>='" + start + "' AND g.datum<'" + end + "' AND (EXISTS (SELECT 1 FROM pretok WHERE "
                           "pretok.glavna=g.id) OR EXISTS (SELECT 1 FROM prenos WHERE prenos.glavna=g.id)) ORDER BY g.datum");
    };
    const auto walkRead = [&] {
        FadnVinoWalk walk (q);
        return walk.run ({ {}, start, end, -1 }, progress);
    };
    // One untimed round of each first, as besideBare runs: the first allocation of a run pays for
    // freeing the trees the benchmark before it left, which a reload does not.
    openingRead();
    bareRead();
    walkRead();

    double walkMs = 0, bareMs = 0, openingMs = 0;
    int rows = 0, entries = 0, opening = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        const auto atStart = openingRead();
        openingMs += juce::Time::getMillisecondCounterHiRes() - t;
        // Counted outside the times: walking a list of rows is no part of the work measured.
        opening = linesOf (atStart.first != nullptr ? atStart.first->getChildByName ("DATA") : nullptr)
                + std::max (0, linesOf (atStart.second != nullptr ? atStart.second->getChildByName ("DATA") : nullptr));

        t = juce::Time::getMillisecondCounterHiRes();
        const auto sums = bareRead();
        bareMs += juce::Time::getMillisecondCounterHiRes() - t;
        entries = linesOf (sums != nullptr ? sums->getChildByName ("DATA") : nullptr);

        t = juce::Time::getMillisecondCounterHiRes();
        const auto result = walkRead();
        walkMs += juce::Time::getMillisecondCounterHiRes() - t;
        rows = result != nullptr ? linesOf (result->getChildByName ("DATA")) : -1;
    }
    if (rows <= 0 || entries <= 0 || opening <= 0)
    {
        state.SkipWithError ("the FADN walk wrote no rows, or the opening stock had none");
        return;
    }
    state.counters["entries"] = entries;
    state.counters["rows"] = rows;
    state.counters["opening_rows"] = opening;
    state.counters["bare_ms"] = bareMs / (double) state.iterations();
    state.counters["opening_ms"] = openingMs / (double) state.iterations();
    state.counters["walk_ms"] = walkMs / (double) state.iterations();
    state.counters["walk_to_bare_ratio"] = walkMs / bareMs;
    state.counters["walk_to_bare_and_opening_ratio"] = walkMs / (bareMs + openingMs);
}
BENCHMARK (BM_WineryFadnWalkOfAYear)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
