// Start-up on the generated twenty-year winery (WineryGenerator: small by default, full with
// VINDORO_BENCH_SCALE=full): everything start-up asks of the database before the board is shown
// (the checks of the file, its version and maintenance level, the numbering indexes, the
// varieties, the user, premise, register and company), each round on a connection opened anew,
// beside the least any start-up must do: open the file and read its version
// ("startup_to_open_ratio"). The file is in the page cache, as it is after the first start of a day.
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
    double startupMs = 0, openMs = 0;
    for (auto _ : state)
    {
        SqlitetoXml::disconnect();
        const auto t0 = std::chrono::steady_clock::now();
        {
            SQLtoXml q;
            benchmark::DoNotOptimize (q.sqlQueryInt ("SELECT val_i FROM settings WHERE ime='dbversion'"));
        }
        SqlitetoXml::disconnect();
        const auto t1 = std::chrono::steady_clock::now();
        getPodjetje() = StrankaRecord();
        const auto outcome = DatabaseStartupChecks::run();
        SqlitetoXml::disconnect();
        const auto t2 = std::chrono::steady_clock::now();
        if (outcome != DatabaseStartupChecks::Outcome::goOn || getPodjetje().id < 2)
        {
            state.SkipWithError ("start-up did not go on to the board");
            return;
        }
        openMs += millisecondsOf (t1 - t0);
        startupMs += millisecondsOf (t2 - t1);
    }
    const auto rounds = (double) state.iterations();
    state.counters["journal_entries"] = (double) w.counts.entries;
    state.counters["startup_ms"] = startupMs / rounds;
    state.counters["open_ms"] = openMs / rounds;
    state.counters["startup_to_open_ratio"] = openMs > 0 ? startupMs / openMs : 0;
}
} // namespace

BENCHMARK (BM_WineryStartupBesideOpen)->Unit (benchmark::kMillisecond)->Iterations (5);
