// The article stock of a past day over 100,000 goods movements of 2,000 storage entries, beside
// the minimal SQL that sums the same movements onto the present count of each entry
// ("stock_to_queries_ratio"). Aim: within 3 times.
#include "BenchDatabase.h"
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
    double stockSeconds = 0, querySeconds = 0;
    int stockRows = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        auto rows = q.sqlFetch ("SELECT s.hid,SUM(s.n) AS stevilo FROM (SELECT id AS hid,stevilo AS n FROM hramba UNION ALL "
                                "SELECT p.hramba,CASE p.smer WHEN 1 THEN -p.kolicina WHEN 2 THEN p.kolicina ELSE 0 END FROM prenos AS p "
                                "JOIN glavna AS g ON g.id=p.glavna WHERE g.datum>'" + day + "') AS s JOIN hramba AS h ON h.id=s.hid "
                                "JOIN artikel AS a ON a.id=h.artikel WHERE a.tip IN (2,3) GROUP BY s.hid");
        benchmark::DoNotOptimize (rows.get());
        rows.reset();
        const auto t1 = std::chrono::steady_clock::now();
        stock.clearConditions();
        stock.setStartDate (day);
        stockRows = stock.reloadPregled() ? stock.getStock()->getNumRows() : 0;
        if (stockRows != kEntries)
            state.SkipWithError ("the stock was not computed");
        const auto t2 = std::chrono::steady_clock::now();
        querySeconds += secondsOf (t1 - t0);
        stockSeconds += secondsOf (t2 - t1);
    }
    state.counters["rows"] = stockRows;
    state.counters["stock_to_queries_ratio"] = querySeconds > 0 ? stockSeconds / querySeconds : 0;
    state.SetItemsProcessed (state.iterations() * kMovements);
}
} // namespace

BENCHMARK (BM_StockOnDateAgainstItsQueries)->Unit (benchmark::kMillisecond)->Iterations (3);
