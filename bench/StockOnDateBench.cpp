// The article stock of a past day over 100,000 goods movements of 2,000 storage entries, beside
// the same reads (the present stock with its names, every movement after the day, the stock's
// rows at the day) stepped bare on a connection of its own, every column of every row read
// ("stock_to_bare_ratio"). Aim: within 3 times.
#include "BareRows.h"
#include "BenchDatabase.h"
#include "SameWork.h"
#include "core/Globals.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "warehouse/ZalogaArtiklov.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int kEntries = 2000;
constexpr int kMovements = 100000;
// The entries' articles come after those the shipped database holds (its "Prosto" is article 1).
constexpr int kFirstArticle = 1001;

struct StockDatabase : BenchDatabase
{
    StockDatabase() : BenchDatabase ("stock.db")
    {
        SQLtoXml q;
        DbTransaction fill;
        // A refused row would leave the stock short, and the benchmark would measure nothing.
        auto store = [&] (const juce::String& sql)
        {
            if (! q.sqlQueryNA (sql) && failed.isEmpty())
                failed = sql + ": " + q.lastError;
        };
        store ("INSERT INTO skladisce(id,ime) VALUES (1,'A'),(2,'B')");
        store ("INSERT INTO model(id,oznaka,volumen,enota) VALUES (5,'Bordo',0.75,7)");
        store ("INSERT INTO serija(id,oznaka,letnik,sorta,model,kvaliteta) VALUES (5,'A1',2021,1,5,2)");
        for (int a = 1; a <= kEntries; ++a)
        {
            const juce::String article (kFirstArticle + a - 1);
            store ("INSERT INTO artikel(id,ime,tip,link) VALUES (" + article + ",'Artikel " + juce::String (a) + "',"
                   + juce::String (a % 2 == 0 ? 2 : 3) + ",5)");
            store ("INSERT INTO hramba(id,skladisce,artikel,stevilo) VALUES (" + juce::String (a) + "," + juce::String (1 + a % 2)
                   + "," + article + ",1000)");
        }
        // One journal entry per day from 2023-01-01, one movement of each entry in turn.
        for (int i = 0; i < kMovements; ++i)
        {
            if (i % 200 == 0)
                store ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (" + juce::String (10 + i / 200)
                       + ",27,datetime('2023-01-01 08:00:00','+" + juce::String (i / 200) + " hours'),'2023-01-01')");
            store ("INSERT INTO prenos(glavna,hramba,smer,kolicina) VALUES (" + juce::String (10 + i / 200) + ","
                   + juce::String (1 + i % kEntries) + "," + juce::String (1 + i % 2) + ",1)");
        }
        if (! fill.commit() && failed.isEmpty())
            failed = "the rows were not committed";
    }

    juce::String failed;   // the first refused fixture statement, empty when all were stored
};

double secondsOf (std::chrono::steady_clock::duration d) { return std::chrono::duration<double> (d).count(); }

void BM_StockOnDateAgainstItsQueries (benchmark::State& state)
{
    static StockDatabase database;
    if (database.failed.isNotEmpty())
    {
        state.SkipWithError (("the stock's rows were not stored: " + database.failed).toRawUTF8());
        return;
    }
    SQLtoXml q;
    ZalogaArtiklov stock (&q);
    const juce::String day = "2023-01-02 23:59:59";   // nearly every movement comes after it
    const auto computed = [&]
    {
        stock.clearConditions();
        stock.setStartDate (day);
        return stock.reloadPregled() ? stock.getStock()->getNumRows() : 0;
    };
    BareDb bare (database.file);
    computed();
    std::vector<Read> reads;
    {
        SameWork work ({ bare.get() });
        reads = work.readsOf (state, bare.get(), computed);
        if (reads.empty())
            return;
    }
    double stockSeconds = 0, bareSeconds = 0;
    int stockRows = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (stepStatements (bare.get(), reads).failed)
            state.SkipWithError ("the bare side could not step the stock's reads");
        const auto t1 = std::chrono::steady_clock::now();
        stockRows = computed();
        if (stockRows != kEntries)
            state.SkipWithError ("the stock was not computed");
        const auto t2 = std::chrono::steady_clock::now();
        bareSeconds += secondsOf (t1 - t0);
        stockSeconds += secondsOf (t2 - t1);
    }
    state.counters["rows"] = stockRows;
    state.counters["stock_to_bare_ratio"] = bareSeconds > 0 ? stockSeconds / bareSeconds : 0;
    state.SetItemsProcessed (state.iterations() * kMovements);
}
} // namespace

BENCHMARK (BM_StockOnDateAgainstItsQueries)->Unit (benchmark::kMillisecond)->Iterations (3);
