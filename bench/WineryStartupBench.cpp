// Start-up on the generated twenty-year winery (WineryGenerator: small by default, full with
// VINDORO_BENCH_SCALE=full): everything start-up asks of the database before the board is shown
// (the checks of the file, its version and maintenance level, the numbering indexes, the
// varieties, the user, premise, register and company), each round on a connection opened anew,
// beside the same reads stepped bare on a connection opened for them, every column of every row
// read ("startup_to_bare_ratio"). The file is in the page cache, as it is after the first start of
// a day.
#include "BareRows.h"
#include "SameWork.h"
#include "WineryCopy.h"
#include "app/DatabaseStartupChecks.h"
#include "core/Globals.h"
#include "db/SQLtoXml.h"
#include "db/SqlitetoXml.h"
#include "partners/OwnCompany.h"
#include "partners/StrankaRecord.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace
{
/** This file's copy of the cached twenty-year database, made once, with a user of the program and
    the settings start-up reads. */
struct StartupWinery
{
    StartupWinery() : copy ("winery.db")
    {
        if (copy.error.isNotEmpty())
            return;
        auto& bench = copy.bench;
        counts = winerygen::countsOf (bench.file);
        sqlite3* db = nullptr;
        sqlite3_open (bench.file.getFullPathName().toRawUTF8(), &db);
        // A user of the program; the generated file has the premise, the register and the company.
        sqlite3_exec (db, "INSERT INTO stranka(ime,dolgoime,drzava,davcna,tipstranke) VALUES ('Ana','Ana Novak',185,'SI87654321',1)",
                      nullptr, nullptr, nullptr);
        const auto user = (int) sqlite3_last_insert_rowid (db);
        sqlite3_close (db);
        bench.settings().setValue ("uporabnik:id", user);
        bench.settings().setValue ("oznakapp.id", 1);
        bench.settings().setValue ("blagajnaid", 1);
        bench.settings().setValue ("b_podjetje", 2);
    }

    WineryCopy copy;
    winerygen::Counts counts;
};

StartupWinery& startupWinery()
{
    static StartupWinery w;
    w.copy.bench.use();
    return w;
}

double millisecondsOf (std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli> (d).count(); }

void BM_WineryStartupBesideOpen (benchmark::State& state)
{
    auto& w = startupWinery();
    if (! w.copy.use (state))
        return;
    const auto startup = []
    {
        getPodjetje() = StrankaRecord();
        const auto outcome = DatabaseStartupChecks::run();
        SqlitetoXml::disconnect();
        return outcome == DatabaseStartupChecks::Outcome::goOn && getPodjetje().id >= 2;
    };
    const auto bareStartup = [&w] (const std::vector<Read>& reads)
    {
        BareDb fresh (w.copy.bench.file);
        return stepStatements (fresh.get(), reads);
    };
    SqlitetoXml::disconnect();
    startup();
    std::vector<Read> reads;
    {
        SameWork work;
        auto recorded = work.record ([&] { startup(); });
        reads = recorded.reads;
        if (! work.same (state, recorded.work, work.of ([&] { bareStartup (reads); })))
            return;
    }
    double startupMs = 0, bareMs = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (bareStartup (reads).failed)
        {
            state.SkipWithError ("the bare side could not step start-up's reads");
            return;
        }
        const auto t1 = std::chrono::steady_clock::now();
        const bool wentOn = startup();
        const auto t2 = std::chrono::steady_clock::now();
        if (! wentOn)
        {
            state.SkipWithError ("start-up did not go on to the board");
            return;
        }
        bareMs += millisecondsOf (t1 - t0);
        startupMs += millisecondsOf (t2 - t1);
    }
    const auto rounds = (double) state.iterations();
    state.counters["journal_entries"] = (double) w.counts.entries;
    state.counters["startup_ms"] = startupMs / rounds;
    state.counters["bare_ms"] = bareMs / rounds;
    state.counters["startup_to_bare_ratio"] = bareMs > 0 ? startupMs / bareMs : 0;
}
} // namespace

BENCHMARK (BM_WineryStartupBesideOpen)->Unit (benchmark::kMillisecond)->Iterations (5);
