// Reloading the list of issued documents over 200,000 invoices of three to five lines each (the
// premise check, the query, each listed document's totals from its lines, the three totals of the
// rows, the table refresh) beside the minimal query for the same rows: the documents' own columns
// and their buyer, nothing computed ("reload_to_bare_ratio"; aim: within 2 times). Both sides start
// on a closed connection, as a list opened from the board does.
#include "BenchDatabase.h"
#include "accounts/InvoiceList.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "core/Globals.h"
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

double msSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

void BM_ReloadInvoiceListBesideBareQuery (benchmark::State& state)
{
    database();
    PregledBazeRacun list (true);
    list.setSize (1100, 700);
    // The list's rows are those of its WHERE tail: the bare query reads them with that same tail.
    const auto query = list.getLastQuery();
    const auto& select = vindoro::InvoiceList::selectText();
    if (! query.startsWith (select))
    {
        state.SkipWithError ("the list's query does not start with its SELECT");
        return;
    }
    const auto bareQuery = "SELECT r.id,r.tip,r.status,r.leto,r.zaporedna,r.oznaka,r.datum,r.datumvalute,r.placanavrednost,"
                           "s1.ime AS Kupec FROM racun AS r LEFT JOIN stranka AS s1 ON s1.id=r.kupecracun"
                         + query.substring (select.length());
    SQLtoXml bareSide;
    double bare = 0, reload = 0;
    int bareRows = 0;
    for (auto _ : state)
    {
        SqlitetoXml::disconnect();
        auto t = juce::Time::getMillisecondCounterHiRes();
        auto rows = bareSide.sqlFetch (bareQuery);
        auto* data = rows != nullptr ? rows->getChildByName ("DATA") : nullptr;
        bareRows = data != nullptr ? data->getNumChildElements() : -1;
        bare += msSince (t);

        SqlitetoXml::disconnect();
        t = juce::Time::getMillisecondCounterHiRes();
        list.reload();
        reload += msSince (t);
    }
    if (list.getNumRows() <= 0 || list.getNumRows() != bareRows)
    {
        const auto message = "rows " + juce::String (list.getNumRows()) + " beside bare rows " + juce::String (bareRows);
        state.SkipWithError (message.toRawUTF8());
        return;
    }
    state.counters["rows"] = list.getNumRows();
    state.counters["bare_query_ms"] = bare / (double) state.iterations();
    state.counters["reload_ms"] = reload / (double) state.iterations();
    state.counters["reload_to_bare_ratio"] = reload / bare;
}
BENCHMARK (BM_ReloadInvoiceListBesideBareQuery)->Unit (benchmark::kMillisecond)->Iterations (2);
} // namespace
