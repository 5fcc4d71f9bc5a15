// The list of issued documents over 200,000 invoices of one year, of three to five lines each (the
// premise check, the documents, each one's totals from its lines, the header's order, the three
// totals of the rows, the table), opened and reloaded beside a plain step loop over the same reads
// (InvoiceListWindowBench.h; aim: within 2 times).
#include "BenchDatabase.h"
#include "InvoiceListWindowBench.h"
#include "db/SQLtoXml.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kInvoices = 200000;

struct InvoiceDatabase : BenchDatabase
{
    InvoiceDatabase() : BenchDatabase ("invoices.db")
    {
        auto* user = properties.getUserSettings();
        user->setValue ("oznakapp.id", 1);
        user->setValue ("blagajnaid", 1);
        user->setValue ("PregledBazeRacun:leto", "2024");

        SQLtoXml q;
        const juce::String n (kInvoices);
        q.sqlQueryNA ("BEGIN");
        q.sqlQueryNA ("INSERT INTO fubprem(id,oznakapp) VALUES (1,'P1')");
        q.sqlQueryNA ("INSERT INTO blagajna(id,oznaka,prostor) VALUES (1,'B1',1)");
        q.sqlQueryNA ("INSERT INTO stranka(id,ime,drzava,tipstranke) VALUES (10,'Kupec doma',185,8),(11,'Kupec EU',40,8)");
        // Every method, every state from issued to paid, due dates on both sides of today.
        q.sqlQueryNA ("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n + ") "
                      "INSERT INTO racun(id,tip,status,leto,zaporedna,kupecracun,oznaka,datum,datumopravila,datumvalute,metoda,"
                      "placanavrednost,fubprem,blagajna) SELECT i, (i % 7 = 0) * 2, 30 + (i % 4) * 10, 2024, i, 10 + i % 2, "
                      "'2024-' || i, '2024-03-01 10:00:00', '2024-03-01 00:00:00', "
                      "CASE WHEN i % 3 = 0 THEN '2099-01-01' ELSE '2024-04-01' END, i % 3, (i % 5) * 1.5, 1, 1 FROM k");
        q.sqlQueryNA ("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n + "), "
                      "l(j) AS (VALUES (0),(1),(2),(3),(4)) "
                      "INSERT INTO postavka(racun,artikel,kolicina,cena,popust,ddv) SELECT i, 1, 1 + j, 0.125 * (1 + (i + j) % 40), "
                      "(j % 2) * 10, CASE WHEN j % 2 = 0 THEN 7 ELSE 3 END FROM k, l WHERE j < 3 + i % 3");
        q.sqlQueryNA ("COMMIT");
    }
};

InvoiceDatabase& database()
{
    static InvoiceDatabase db;
    return db;
}

void BM_ReloadInvoiceListBesideBareQuery (benchmark::State& state)
{
    database().use();
    listbench::openAndReloadBesideBare (state, database().file);
}
BENCHMARK (BM_ReloadInvoiceListBesideBareQuery)->Unit (benchmark::kMillisecond)->Iterations (2);

// A search by label over every year (no year chosen): a read that may last, so it runs behind the
// progress window's road, here the real one. A search that finds a few documents takes about what
// its reads take stepped bare ("search_to_bare_ratio"), no window shown and the rows taken as soon
// as the read ends.
void BM_SearchOverAllYearsBesideBareQuery (benchmark::State& state)
{
    auto& db = database();
    db.use();
    if (! listbench::useOwnDisplay (state))
        return;
    db.settings().setValue ("PregledBazeRacun:leto", "");
    db.settings().setValue ("PregledBazeRacun:oznaka", "2024-1234");
    struct Back
    {
        InvoiceDatabase& db;
        ~Back()
        {
            db.settings().setValue ("PregledBazeRacun:leto", "2024");
            db.settings().setValue ("PregledBazeRacun:oznaka", "");
        }
    } back { db };

    auto list = std::make_unique<PregledBazeRacun> (true);
    listbench::deliverPendingMessages();
    const auto query = list->getLastQuery();
    if (! query.startsWith (vindoro::InvoiceList::selectText()) || ! query.contains ("LIKE") || query.contains ("r.leto="))
    {
        state.SkipWithError ("the list did not search over every year");
        return;
    }
    const auto search = [&]
    {
        list->reload();
        listbench::deliverPendingMessages();
    };
    BareDb bare (db.file);
    std::vector<Read> reads;
    {
        SameWork work ({ bare.get() });
        reads = work.readsOf (state, bare.get(), search);
        if (reads.empty())
            return;
    }
    double searchMs = 0, bareMs = 0;
    RowSet bareRows;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = stepStatements (bare.get(), reads);
        bareMs += listbench::msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        search();
        searchMs += listbench::msSince (t);
    }
    const auto listed = keysOfRows (list->getData(), "id");
    if (bareRows.failed || listed.empty() || bareRows.rows < (int) listed.size())
    {
        state.SkipWithError ("the search and its bare reads found other documents");
        return;
    }
    const auto n = (double) state.iterations();
    state.counters["rows"] = (double) listed.size();
    state.counters["search_ms"] = searchMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["search_to_bare_ratio"] = searchMs / bareMs;
}
BENCHMARK (BM_SearchOverAllYearsBesideBareQuery)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
