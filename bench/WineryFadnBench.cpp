// The two FADN reports of a year on the generated twenty-year database (WineryGenerator: a small
// one by default, the full one with VINDORO_BENCH_SCALE=full), each beside a bare loop over the
// same rows in the same run: plain SQL stepped on a read-only connection of its own, every column
// read (BareRows.h). The money report is measured on the last year, the wine walk on the last and
// on the year ten years before it, whose opening stock lies under ten years of movements. Each
// reports its first round in the process (first_*: what a person meets on the first open) beside
// the mean of the rounds after it. They run with the shipped Slovenian language loaded as the
// program loads it, so what a translated text costs is in the figures. A benchmark fails when its
// two sides gave back different rows (by count and by a digest of their keys), or fewer than a
// year holds.
#include "BareRows.h"
#include "WineryCopy.h"
#include "core/VindorLanguage.h"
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

/** Fails the benchmark unless both sides gave back the same rows, enough of them; otherwise
    reports the rows and each side's first and steady times and ratios. */
void report (benchmark::State& state, const char* name, const RowSet& rows, const RowSet& bareRows, const Timed& measured,
             const Timed& bare)
{
    if (! rows.sameAs (bareRows) || rows.rows < kFewestRows)
    {
        const auto message = juce::String (name) + ": " + rows.describe() + ", bare " + bareRows.describe()
                           + (rows.rows < kFewestRows ? ", fewer than " + juce::String (kFewestRows) : juce::String());
        state.SkipWithError (message.toRawUTF8());
        return;
    }
    const auto counter = [name] (const char* what) { return juce::String (name) + "_" + what; };
    state.counters["rows"] = rows.rows;
    state.counters["bare_first_ms"] = bare.first;
    state.counters["bare_ms"] = bare.steady();
    state.counters[counter ("first_ms").toStdString()] = measured.first;
    state.counters[counter ("ms").toStdString()] = measured.steady();
    state.counters[counter ("first_to_bare_ratio").toStdString()] = measured.first / bare.first;
    state.counters[counter ("to_bare_ratio").toStdString()] = measured.steady() / bare.steady();
}

// A year's FADN money report (every line of the issued and received invoices dated in it by their
// VAT date, each written as its share of its document's totals) beside the same lines stepped
// bare: the report's own query with what the amounts come from (price, discounts) in place of the
// amounts it leaves to be filled. Keyed by line.
void BM_WineryFadnMoneyOfAYear (benchmark::State& state)
{
    YearInSlovenian year (state);
    if (! year.ready (state))
        return;
    const auto where = " WHERE " + FadnDenar::conditions ({}, year.start, year.end, {});
    const auto bareSql = FadnDenar::queryText().replace ("0.0 AS prejemek,0.0 AS izdatek,", "p.cena AS cena,p.popust AS rabat,r.popust AS popust,")
                       + where;
    const BareDb bareDb (year.winery->bench.file);
    SQLtoXml q;
    Timed money, bare;
    RowSet rows, bareRows;
    // The first round is the first in the process: what the first open of the report costs.
    const auto round = [&] {
        bareRows = bare.run ([&] { return stepRows (bareDb.get(), bareSql, { 3 }); });
        rows = money.run ([&] {
            auto tree = q.sqlFetch (FadnDenar::queryText() + where);
            auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
            return FadnDenar::fillAmounts (q, data) ? treeRows (data, { "pid" }) : RowSet::failure();
        });
    };
    round();
    for (auto _ : state)
        round();
    report (state, "money", rows, bareRows, money, bare);
}
BENCHMARK (BM_WineryFadnMoneyOfAYear)->Unit (benchmark::kMillisecond)->Iterations (3);

struct QuietProgress : PorociloPogoj::Progress
{
    void setProgress (double) override {}
    void setStatusMessage (const juce::String&) override {}
    bool threadShouldExit() const override { return false; }
    bool wait (int) override { return true; }
};

/** The journal entries of the year that the wine report lists, with their wine and bottles summed
    per entry: those of an operation it books that moved wine or bottled wine (the goods moves
    between stores it books and leaves out). */
juce::String entriesTheWalkLists (const juce::String& start, const juce::String& end)
{
    const juce::String bottled = "SELECT 1 FROM prenos AS m JOIN hramba AS h ON h.id=m.hramba JOIN artikel AS a ON a.id=h.artikel "
                                 "WHERE m.glavna=g.id AND a.tip=2";
    return "SELECT g.id,g.datum,g.opravilo,(SELECT SUM(volumen) FROM pretok WHERE pretok.glavna=g.id) AS wine,"
           "(SELECT SUM(kolicina) FROM prenos WHERE prenos.glavna=g.id) AS goods FROM glavna AS g "
           "WHERE g.datum>='" + start + "' AND g.datum<'" + end + "' AND g.opravilo IN (1,6,11,12,14,20,21,22,23,26,27,30,31,32) "
           "AND (EXISTS (SELECT 1 FROM pretok WHERE pretok.glavna=g.id) OR EXISTS (" + bottled + ")) ORDER BY g.datum";
}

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

// A year's FADN wine report (the period's entries, then the walk that books their movements with
// each vessel's and storage entry's stock before and after) beside the year's entries it lists
// with their movements summed, stepped bare (walk_to_bare_ratio), keyed by entry. The walk starts
// from the stock at the year's start; the same stock read bare (the present wine and bottles less
// what moved after the moment, summed by SQLite) is timed apart (opening_ms), for the ratio
// against the entries and the opening stock together (walk_to_bare_and_opening_ratio). Measured
// on the last year (0) and on the year ten years before it (10).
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
    const auto moment = FadnVinoWalk::openingMoment (start);
    const auto movedAfter = " JOIN glavna AS g ON g.id=m.glavna WHERE g.datum>'" + moment + "'";
    const juce::String wineAtStart = "SELECT posoda,vino,SUM(v) AS volumen FROM (SELECT posoda,vino,volumen AS v FROM zaloga UNION ALL "
                                     "SELECT m.posoda,m.vino,CASE m.smer WHEN 1 THEN -m.volumen WHEN 2 THEN m.volumen ELSE 0 END "
                                     "FROM pretok AS m" + movedAfter + ") GROUP BY posoda,vino";
    const juce::String bottlesAtStart = "SELECT hid,SUM(n) AS stevilo FROM (SELECT h.id AS hid,h.stevilo AS n FROM hramba AS h JOIN artikel AS a "
                                        "ON a.id=h.artikel WHERE a.tip=2 UNION ALL SELECT m.hramba,CASE m.smer WHEN 1 THEN -m.kolicina "
                                        "WHEN 2 THEN m.kolicina ELSE 0 END FROM glavna AS g CROSS JOIN prenos AS m ON m.glavna=g.id WHERE g.datum>'"
                                        + moment + "' AND m.hramba IN (SELECT h.id FROM hramba AS h JOIN artikel AS a ON a.id=h.artikel "
                                        "WHERE a.tip=2)) GROUP BY hid";
    const auto bareSql = entriesTheWalkLists (start, end);
    Timed walk, bare, opening;
    RowSet rows, bareRows, openingRows;
    const auto round = [&] {
        openingRows = opening.run ([&] {
            auto wine = stepRows (bareDb.get(), wineAtStart, {});
            auto bottles = stepRows (bareDb.get(), bottlesAtStart, {});
            wine.rows += bottles.rows;
            wine.failed = wine.failed || bottles.failed;
            return wine;
        });
        bareRows = bare.run ([&] { return stepRows (bareDb.get(), bareSql, { 0 }); });
        rows = walk.run ([&] {
            FadnVinoWalk walker (q);
            const auto result = walker.run ({ {}, start, end, -1 }, progress);
            return entriesOf (result.get());
        });
    };
    // The first round is the first in the process: what the first open of the report costs.
    round();
    for (auto _ : state)
        round();
    if (openingRows.failed || openingRows.rows <= 0)
    {
        state.SkipWithError ("the opening stock read bare had no rows");
        return;
    }
    report (state, "walk", rows, bareRows, walk, bare);
    state.counters["year"] = year.year;
    state.counters["opening_ms"] = opening.steady();
    state.counters["walk_to_bare_and_opening_ratio"] = walk.steady() / (bare.steady() + opening.steady());
    state.counters["walk_first_to_bare_and_opening_ratio"] = walk.first / (bare.first + opening.first);
}
BENCHMARK (BM_WineryFadnWalkOfAYear)->Arg (0)->Arg (10)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
