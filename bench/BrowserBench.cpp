// Opening a record browser over 100,000 rows (query, row tree, first sort, first paint) measured
// beside the same query stepped bare, every column of every row read ("ratio"), and a re-sort of
// those rows.
#include "BenchDatabase.h"
#include "SameWork.h"
#include "StepEveryColumn.h"
#include "core/Globals.h"
#include "db/SQLtoXml.h"
#include "widgets/PregledBaze.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kRows = 100000;
const char* const kQuery = "SELECT id, ime, znesek, kolicina, datum FROM velika";

// Lists four of the query's five columns as cells; id is named apart from them, in the last
// argument.
const TableColumnSpec& benchSpec()
{
    static const TableColumnSpec spec ("velika_",
                                       { { "ime", CellType::text, 20 }, { "znesek", CellType::amount, 10 },
                                         { "kolicina", CellType::wholeRight, 8 }, { "datum", CellType::date, 12 } },
                                       { "id" });
    return spec;
}

// A database file of its own with the rows, named in a settings object of its own.
struct BrowserDatabase : BenchDatabase
{
    // The default start applies, so the table is added to a copy of the shipped database.
    BrowserDatabase() : BenchDatabase ("bench.db")
    {
        SQLtoXml q;
        q.sqlQueryNA ("CREATE TABLE velika (id INTEGER PRIMARY KEY, ime TEXT, znesek REAL, kolicina INTEGER, datum TEXT)");
        // 7919 shares no factor with 100,000, so the names are a permutation: every row gets a
        // different number, out of id order. Row 1 is 'Vrsta 7919' and row 13 is 'Vrsta 2947'
        // (102,947 less 100,000). A sort by name therefore has real work to do.
        q.sqlQueryNA ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (kRows) + ") "
                      "INSERT INTO velika SELECT i, 'Vrsta ' || ((i * 7919) % " + juce::String (kRows) + "), i * 0.25, i % 97, "
                      "'2021-03-05 10:00:00' FROM n");
    }
};

BrowserDatabase& database()
{
    // Built on the first call and shared by both benchmarks, so the 100,000 rows are inserted
    // once.
    static BrowserDatabase db;
    return db;
}

double msSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

void BM_OpenBrowserBesideBareQuery (benchmark::State& state)
{
    // Called before anything is timed, so that filling the table is not counted on either side.
    database();
    double bare = 0, browser = 0;
    int rows = 0;
    SteppedRows bareRows;
    {
        SameWork work;
        // Both sides are handed over once before the loop, without the paint; on false the
        // benchmark ends with nothing timed.
        if (! work.holds (
                state, [] { PregledBaze b (kQuery, false, benchSpec()); b.sortOrderChanged (1, true); },
                [] { stepEveryColumn (kQuery); }))
            return;
    }
    // Both sides run in every pass, so a slow spell of the machine is less likely to fall on one
    // alone.
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = stepEveryColumn (kQuery);
        bare += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        {
            // The browser lives in a block of its own, so its destruction is part of the browser's
            // time.
            PregledBaze b (kQuery, false, benchSpec());
            b.sortOrderChanged (1, true);
            b.setSize (1000, 700);
            // Rendering to an image makes the paint happen here, with no window and no message
            // loop; it needs the size set just above.
            benchmark::DoNotOptimize (b.createComponentSnapshot (b.getLocalBounds()));
            rows = b.getNumRows();
        }
        browser += msSince (t);
    }
    // Both counts must be the full 100,000: two sides that agreed on fewer rows would still give a
    // ratio, but of a smaller job.
    if (! bareRows.ok || bareRows.rows() != rows || rows != kRows)
    {
        state.SkipWithError (("the browser shows " + juce::String (rows) + " rows, the bare loop read " + juce::String (bareRows.rows())).toRawUTF8());
        return;
    }
    state.counters["rows"] = rows;
    state.counters["bare_query_ms"] = bare / (double) state.iterations();
    state.counters["browser_ms"] = browser / (double) state.iterations();
    // Taken from the totals, as the number of iterations cancels out.
    state.counters["ratio"] = browser / bare;
}
BENCHMARK (BM_OpenBrowserBesideBareQuery)->Unit (benchmark::kMillisecond)->Iterations (2);

void BM_ResortHundredThousandRows (benchmark::State& state)
{
    database();
    // Opened outside the loop, so only the sorting is timed.
    PregledBaze b (kQuery, false, benchSpec());
    bool forwards = false;
    for (auto _ : state)
    {
        b.sortOrderChanged (2, forwards); // by name: natural text comparison
        // Flipped each pass, so no pass asks for the order the rows already have.
        forwards = ! forwards;
    }
    state.counters["rows"] = b.getNumRows();
}
BENCHMARK (BM_ResortHundredThousandRows)->Unit (benchmark::kMillisecond)->Iterations (4);
} // namespace
