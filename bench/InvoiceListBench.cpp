// The list of issued documents over 200,000 invoices of one year, of three to five lines each (the
// premise check, the documents, each one's totals from its lines, the header's order, the three
// totals of the rows, the table), opened and reloaded beside a plain step loop over the same
// documents with their lines (InvoiceListWindowBench.h; aim: within 2 times).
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
    listbench::openAndReloadBesideBare (state);
}
BENCHMARK (BM_ReloadInvoiceListBesideBareQuery)->Unit (benchmark::kMillisecond)->Iterations (2);
} // namespace
