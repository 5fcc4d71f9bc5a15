// The history of a batch over 2,000 candidate transfers and 20 bottlings, beside the statements it
// reads (its journal query, the bottlings' and the entries' details) stepped bare on a connection
// of its own, every column of every row read ("history_to_bare_ratio"). Aim: under a second and a
// ratio that does not grow with the square of the entries: each chain step finds its successor
// through an index of the rows by outflow vessel and date instead of scanning them, and a chain
// already walked towards a bottling is not walked again from a later candidate.
#include "BareRows.h"
#include "BenchDatabase.h"
#include "SameWork.h"
#include "cellar/SerijaStore.h"
#include "cellar/gui/DnevnikSerija.h"
#include "core/Globals.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int kTransfers = 2000;
constexpr int kBottlings = 20;
constexpr int kVessels = 4;

juce::String n (int v) { return juce::String (v); }

struct HistoryDatabase : BenchDatabase
{
    HistoryDatabase() : BenchDatabase ("batch.db")
    {
        SQLtoXml q;
        DbTransaction fill;
        q.sqlQueryNA ("INSERT INTO klet(id,ime) VALUES (1,'Klet')");
        for (int p = 1; p <= kVessels; ++p)
            q.sqlQueryNA ("INSERT INTO posoda(id,klet,volumen,oznaka) VALUES (" + n (p) + ",1,1000,'P" + n (p) + "')");
        q.sqlQueryNA ("INSERT INTO vino(id,letnik,sorta) VALUES (7,2021,1)");
        q.sqlQueryNA ("INSERT OR REPLACE INTO model(id,oznaka,volumen,enota) VALUES (5,'Bordo',0.75,7)");
        q.sqlQueryNA ("INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta,stevilo) VALUES (5,'A1',2021,1,5,2,1000)");
        // The wine moves one vessel on every minute; every hundredth minute part of it is bottled
        // from the vessel it lies in.
        int id = 10;
        for (int i = 0; i < kTransfers; ++i)
        {
            const auto datum = "datetime('2022-01-01 08:00:00','+" + n (id) + " minutes')";
            const int from = i % kVessels + 1, to = (i + 1) % kVessels + 1;
            q.sqlQueryNA ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (" + n (id) + ",6," + datum + ",'2022-01-01')");
            q.sqlQueryNA ("INSERT INTO pretok(glavna,posoda,vino,smer,volumen) VALUES (" + n (id) + "," + n (to) + ",7,1,100),(" + n (id) + ","
                          + n (from) + ",7,2,100)");
            ++id;
            if ((i + 1) % (kTransfers / kBottlings) == 0)
            {
                const auto when = "datetime('2022-01-01 08:00:00','+" + n (id) + " minutes')";
                q.sqlQueryNA ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (" + n (id) + ",11," + when + ",'2022-01-01')");
                q.sqlQueryNA ("INSERT INTO pretok(glavna,posoda,vino,smer,volumen) VALUES (" + n (id) + "," + n (to) + ",7,2,1)");
                q.sqlQueryNA ("INSERT INTO steklenicenje(glavna,serija,stevilo) VALUES (" + n (id) + ",5,1)");
                SerijaStore::dodajVino (5, 7, vindoro::Litres::fromUnits (1), to, &q);
                ++id;
            }
        }
        fill.commit();
    }
};

double secondsOf (std::chrono::steady_clock::duration d) { return std::chrono::duration<double> (d).count(); }

void BM_BatchHistoryAgainstItsQuery (benchmark::State& state)
{
    static HistoryDatabase database;
    SQLtoXml q;
    auto serija = SerijaStore::empty();
    serija.id = 5;
    SerijaStore::reloadSerija (serija, &q);
    const auto history = [&]
    {
        auto journal = createDnevnikSerija();
        journal->setSerijaIDN (serija, 1);
        journal->reloadData();
        return journal->getNumRows();
    };
    BareDb bare (database.file);
    std::vector<Read> statements;
    {
        // Untimed: a first history learns what a program run learns once (the operation types),
        // then the statements the next one reads are the bare side's.
        history();
        SameWork work ({ bare.get() });
        statements = work.readsOf (state, bare.get(), history);
        if (statements.empty())
            return;
    }
    double historySeconds = 0, bareSeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (stepStatements (bare.get(), statements).failed)
            state.SkipWithError ("the bare side could not step the history's statements");
        const auto t1 = std::chrono::steady_clock::now();
        const int rows = history();
        const auto t2 = std::chrono::steady_clock::now();
        if (rows != kTransfers + kBottlings)
            state.SkipWithError ("the history lost entries");
        bareSeconds += secondsOf (t1 - t0);
        historySeconds += secondsOf (t2 - t1);
    }
    state.counters["history_to_bare_ratio"] = bareSeconds > 0 ? historySeconds / bareSeconds : 0;
    state.counters["history_seconds"] = historySeconds / (double) state.iterations();
    state.SetItemsProcessed (state.iterations() * (kTransfers + kBottlings));
}
} // namespace

BENCHMARK (BM_BatchHistoryAgainstItsQuery)->Unit (benchmark::kMillisecond)->Iterations (3);
