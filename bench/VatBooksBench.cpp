// A year's output and input VAT books over invoices of three to five lines each, prepared (query,
// amounts from each document's totals, table refresh) and exported with their envelopes, beside
// their reads (the documents, their parties, lines and rates) stepped bare on a connection of
// their own, every column of every row read, plus writing the same files ("books_to_bare_ratio";
// aim: within 3 times). The books' per-rate VAT text is a subquery over the lines of the row's own
// document, found through the lines' index on their document.
#include "BareRows.h"
#include "BenchDatabase.h"
#include "SameWork.h"
#include "core/Globals.h"
#include "db/SQLtoXml.h"
#include "reports/VatBooks.h"
#include "reports/gui/RacuniIzdani.h"
#include "reports/gui/RacuniPrejeti.h"

#include <benchmark/benchmark.h>

namespace
{
// As many as the twenty-year winery books in a year (its VAT books hold 8,787 rows): a year as a
// person opens it, not a handful.
constexpr int kInvoices = 9000;

struct BookDatabase : BenchDatabase
{
    BookDatabase() : BenchDatabase ("books.db")
    {
        SQLtoXml q;
        const juce::String n (kInvoices);
        q.sqlQueryNA ("BEGIN");
        q.sqlQueryNA ("INSERT INTO stranka(id,ime,naselje,drzava,tipdavka,davcna) VALUES (10,'Kupec doma','Ptuj',185,1,'SI12345678'),"
                      "(11,'Kupec EU','Wien',40,1,'ATU1'),(12,'Kupec','Boston',215,0,'')");
        q.sqlQueryNA ("INSERT INTO glavna(id,opravilo,datum,dt) VALUES (1,1,'2024-01-01 08:00:00','2024-01-01 08:00:00')");
        // Every method, issued and received alike, spread over the year.
        q.sqlQueryNA ("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n + ") "
                      "INSERT INTO racun(id,tip,status,kupecracun,oznaka,datum,datumopravila,datumprejeto,metoda,popust,glavna) "
                      "SELECT i, CASE i % 4 WHEN 0 THEN 0 WHEN 1 THEN 10 WHEN 2 THEN 0 ELSE 12 END, 30, 10 + i % 3, 'R-' || i, "
                      "date('2024-01-01', '+' || (i % 365) || ' days'), date('2024-01-01', '+' || (i % 365) || ' days'), "
                      "date('2024-01-01', '+' || (i % 365) || ' days'), i % 3, (i % 5), 1 FROM k");
        q.sqlQueryNA ("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + n + "), "
                      "l(j) AS (VALUES (0),(1),(2),(3),(4)) "
                      "INSERT INTO postavka(racun,artikel,tip,kolicina,cena,popust,ddv) SELECT i, 1, "
                      "CASE WHEN i % 2 = 0 THEN 2 + j ELSE 101 + j END, 1 + j, 0.125 * (1 + (i + j) % 40), "
                      "(j % 2) * 10, CASE WHEN j % 2 = 0 THEN 7 ELSE 3 END FROM k, l WHERE j < 3 + i % 3");
        q.sqlQueryNA ("COMMIT");
    }
};

BookDatabase& database()
{
    static BookDatabase db;
    return db;
}

double msSince (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

void year (PorociloPogoj& r)
{
    r.clearConditions();
    r.setLimit (-1);
    r.setStartDate ("2024-01-01 00:00:00");
    r.setEndDate ("2025-01-01 00:00:00");
}

void BM_VatBooksOfAYearBesideBareQueries (benchmark::State& state)
{
    database();
    RacuniIzdani output;
    RacuniPrejeti input;
    const auto file = database().folder.getChildFile ("book.txt");
    const auto books = { static_cast<TaxExportReport*> (&output), static_cast<TaxExportReport*> (&input) };
    std::vector<vindoro::taxexport::Table> tables;
    const auto preparedBooks = [&]
    {
        int n = 0;
        tables.clear();
        for (auto* book : books)
        {
            year (*book);
            book->reloadData();
            n += book->getNumRows();
            tables.push_back (book->exportTable());
            benchmark::DoNotOptimize (vindoro::taxexport::writeWithEnvelope (file, tables.back(), ";", ";\r\n", book->envelopeInfo()));
        }
        return n;
    };
    BareDb bareDb (database().file);
    preparedBooks();
    std::vector<Read> reads;
    {
        SameWork work ({ bareDb.get() });
        reads = work.readsOf (state, bareDb.get(), preparedBooks);
        if (reads.empty())
            return;
    }
    // The same reads, then the same files written.
    const auto bareBooks = [&]
    {
        const auto read = stepStatements (bareDb.get(), reads);
        size_t i = 0;
        for (auto* book : books)
            benchmark::DoNotOptimize (vindoro::taxexport::writeWithEnvelope (file, tables[i++], ";", ";\r\n", book->envelopeInfo()));
        return read.rows;
    };
    double bareMs = 0, booksMs = 0;
    int rows = 0, bareRows = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = bareBooks();
        bareMs += msSince (t);

        t = juce::Time::getMillisecondCounterHiRes();
        rows = preparedBooks();
        booksMs += msSince (t);
    }
    // A year's worth of rows, every one of them read by the bare side too.
    if (bareRows < rows || rows < kInvoices / 2)
    {
        state.SkipWithError (("the books hold " + juce::String (rows) + " rows, their bare queries " + juce::String (bareRows)).toRawUTF8());
        return;
    }
    state.counters["rows"] = rows;
    state.counters["bare_ms"] = bareMs / (double) state.iterations();
    state.counters["books_ms"] = booksMs / (double) state.iterations();
    state.counters["books_to_bare_ratio"] = booksMs / bareMs;
}
BENCHMARK (BM_VatBooksOfAYearBesideBareQueries)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
