// The two FADN reports of a year on the generated twenty-year database (WineryGenerator: a small
// one by default, the full one with VINDORO_BENCH_SCALE=full), each beside a bare loop over the
// same columns and rows in the same run: plain SQL stepped on a read-only connection of its own,
// every column read (BareRows.h), asking the same of the database (SameWork.h). The money report
// is measured on the last year, the wine walk on the last and on the year ten years before it,
// whose opening stock lies under ten years of movements. Each reports the first round of its
// first run in the process (first_*: what a person meets on the first open) beside the mean of
// the rounds after it. They run with the shipped Slovenian language loaded as the program loads
// it, so what a translated text costs is in the figures. A benchmark fails when its two sides
// gave back different rows, or fewer than a year holds.
#include "BareRows.h"
#include "SameWork.h"
#include "SlovenianInForce.h"
#include "WineryCopy.h"
#include "db/SQLtoXml.h"
#include "reports/FadnDenar.h"
#include "reports/FadnVinoWalk.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>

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
        showLanguageFiles (copy.bench);
    }

    WineryCopy copy;
};

WineryCopy* fadnWinery (benchmark::State& state)
{
    static FadnWinery w;
    return w.copy.use (state) ? &w.copy : nullptr;
}

/** What each benchmark here runs on: this file's copy in use, then the shipped Slovenian language
    loaded (start-up finds it through the copy's settings, so the copy comes first), and a year
    (`yearsBack` before the last generated one) as [start, end). */
struct YearInSlovenian
{
    explicit YearInSlovenian (benchmark::State& state) : winery (fadnWinery (state)) {}

    /** False, with the benchmark skipped, when the copy or the language is missing. */
    bool ready (benchmark::State& state, int yearsBack = 0)
    {
        if (winery == nullptr || ! slovenian.loaded (state))
            return false;
        year = winery->lastYear - yearsBack;
        start = juce::String (year) + "-01-01 00:00:00";
        end = juce::String (year + 1) + "-01-01 00:00:00";
        return true;
    }

    WineryCopy* const winery;
    SlovenianInForce slovenian;
    int year = 0;
    juce::String start, end;
};

/** The fewest rows a year of the full or the small winery gives either report: fewer means the
    benchmark measured a near-empty year, not the one a person waits for. */
constexpr int kFewestRows = 100;

/** One side's first round and the mean of its rounds after it, in milliseconds. */
struct Timed
{
    double first = 0, total = 0;
    int rounds = 0;

    template <typename Side>
    RowSet run (Side side)
    {
        const auto t = juce::Time::getMillisecondCounterHiRes();
        auto rows = side();
        const auto ms = juce::Time::getMillisecondCounterHiRes() - t;
        if (rounds++ == 0)
            first = ms;
        else
            total += ms;
        return rows;
    }
    double steady() const { return rounds > 1 ? total / (rounds - 1) : first; }
};

/** Whether this is the first run in the process of the benchmark named `key`: later runs
    (--benchmark_repetitions) meet what the first one left warm, so only the first reports a first
    round. */
bool firstRunOf (const juce::String& key)
{
    static juce::StringArray ran;
    if (ran.contains (key))
        return false;
    ran.add (key);
    return true;
}

/** Fails the benchmark unless both sides gave back the same rows (`keyed`: by their keys too, else
    the bare side at least as many), enough of them; otherwise reports the rows and each side's
    steady time and ratio, and where `firstRun` the first round's. */
void report (benchmark::State& state, const char* name, const RowSet& rows, const RowSet& bareRows, const Timed& measured,
             const Timed& bare, bool firstRun, bool keyed = true)
{
    const bool same = keyed ? rows.sameAs (bareRows) : ! rows.failed && ! bareRows.failed && bareRows.rows >= rows.rows;
    if (! same || rows.rows < kFewestRows)
    {
        const auto message = juce::String (name) + ": " + rows.describe() + ", bare " + bareRows.describe()
                           + (rows.rows < kFewestRows ? ", fewer than " + juce::String (kFewestRows) : juce::String());
        state.SkipWithError (message.toRawUTF8());
        return;
    }
    const auto counter = [name] (const char* what) { return juce::String (name) + "_" + what; };
    state.counters["rows"] = rows.rows;
    state.counters["bare_ms"] = bare.steady();
    state.counters[counter ("ms").toStdString()] = measured.steady();
    state.counters[counter ("to_bare_ratio").toStdString()] = measured.steady() / bare.steady();
    if (! firstRun)
        return;
    state.counters["bare_first_ms"] = bare.first;
    state.counters[counter ("first_ms").toStdString()] = measured.first;
    state.counters[counter ("first_to_bare_ratio").toStdString()] = measured.first / bare.first;
}

// A year's FADN money report (every line of the issued and received invoices dated in it by their
// VAT date, each written as its share of its document's totals) beside the same lines stepped
// bare: the report's own query with what the amounts come from (price, discounts, the document's
// way of counting VAT and payment, the rate's kind) in place of the amounts it leaves to be
// filled. Keyed by line.
void BM_WineryFadnMoneyOfAYear (benchmark::State& state)
{
    YearInSlovenian year (state);
    if (! year.ready (state))
        return;
    const auto where = " WHERE " + FadnDenar::conditions ({}, year.start, year.end, {});
    const auto bareSql = FadnDenar::queryText().replace ("0.0 AS prejemek,0.0 AS izdatek,",
                                                         "p.cena AS cena,p.popust AS rabat,r.popust AS popust,r.metoda AS metoda,"
                                                         "r.nacinplacila AS nacinplacila,d.tip AS ddvtip,")
                       + where;
    const bool firstRun = firstRunOf ("money");
    const BareDb bareDb (year.winery->bench.file);
    SQLtoXml q;
    Timed money, bare;
    RowSet rows, bareRows;
    // The first round is the first in the process: what the first open of the report costs.
    const auto bareSide = [&] { return stepRows (bareDb.get(), bareSql, { 3 }); };
    const auto moneyReport = [&] {
        auto tree = q.sqlFetch (FadnDenar::queryText() + where);
        auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
        return FadnDenar::fillAmounts (q, data) ? treeRows (data, { "pid" }) : RowSet::failure();
    };
    const auto round = [&] {
        bareRows = bare.run (bareSide);
        rows = money.run (moneyReport);
    };
    round();
    {
        SameWork work ({ bareDb.get() });
        if (! work.holds (state, moneyReport, bareSide))
            return;
    }
    for (auto _ : state)
        round();
    report (state, "money", rows, bareRows, money, bare, firstRun);
}
BENCHMARK (BM_WineryFadnMoneyOfAYear)->Unit (benchmark::kMillisecond)->Iterations (3);

struct QuietProgress : PorociloPogoj::Progress
{
    void setProgress (double) override {}
    void setStatusMessage (const juce::String&) override {}
    bool threadShouldExit() const override { return false; }
    bool wait (int) override { return true; }
};

/** The entries the walk wrote rows of, each once. */
RowSet entriesOf (const juce::XmlElement* result)
{
    const auto* data = result != nullptr ? result->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
        return RowSet::failure();
    std::set<juce::int64> gids;
    for (auto* row : data->getChildIterator())
        gids.insert (row->getStringAttribute ("gid").getLargeIntValue());
    RowSet set;
    for (const auto gid : gids)
        set.add ({ gid });
    return set;
}

// A year's FADN wine report (the stock at the year's start, the period's entries, then the walk
// that books their movements with each vessel's and storage entry's stock before and after)
// beside every statement the walk reads (the opening stock, the entries, their movements and the
// names they show) stepped bare, recorded on an untimed run after the first ("walk_to_bare_ratio").
// The bare side's first round follows the walk's, whose reads left the file in the system's
// cache: the first round is reported as a time ("walk_first_ms"), not as a ratio. Measured on the
// last year (0) and on the year ten years before it (10).
void BM_WineryFadnWalkOfAYear (benchmark::State& state)
{
    YearInSlovenian year (state);
    if (! year.ready (state, (int) state.range (0)))
        return;
    const auto& start = year.start;
    const auto& end = year.end;
    const BareDb bareDb (year.winery->bench.file);
    SQLtoXml q;
    QuietProgress progress;
    const bool firstRun = firstRunOf ("walk" + juce::String (state.range (0)));
    const auto walkSide = [&] {
        FadnVinoWalk walker (q);
        const auto result = walker.run ({ {}, start, end, -1 }, progress);
        return entriesOf (result.get());
    };
    Timed walk, bare;
    RowSet rows, bareRows;
    // The first round is the first in the process: what the first open of the report costs.
    rows = walk.run (walkSide);
    std::vector<Read> statements;
    {
        SameWork work ({ bareDb.get() });
        statements = work.readsOf (state, bareDb.get(), walkSide);
        if (statements.empty())
            return;
        bareRows = bare.run ([&] { return stepStatements (bareDb.get(), statements); });
    }
    for (auto _ : state)
    {
        bareRows = bare.run ([&] { return stepStatements (bareDb.get(), statements); });
        rows = walk.run (walkSide);
    }
    report (state, "walk", rows, bareRows, walk, bare, false, false);
    state.counters["year"] = year.year;
    if (firstRun)
        state.counters["walk_first_ms"] = walk.first;
}
BENCHMARK (BM_WineryFadnWalkOfAYear)->Arg (0)->Arg (10)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
