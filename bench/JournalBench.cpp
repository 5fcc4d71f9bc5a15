// The journal and the wine movement engine beside the bare library doing the same work: 10,000
// WineTransfer::transfer calls in one transaction against the same reads and writes as SQL text
// prepared and stepped directly ("transfer_to_bare_ratio"), and 10,000 journal postings against
// the workstation's row read once and the same INSERT run bare ("posting_to_bare_ratio"). Aim:
// both within 3 times. The engine's log lines are built as always; only writing them to a file is
// left out, as it is from the baseline.
#include "BenchDatabase.h"
#include "SameWork.h"
#include "StepText.h"
#include "core/Amount.h"
#include "core/DateTime.h"
#include "core/Globals.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "ledger/Glavna.h"
#include "ledger/Opravilo.h"
#include "ledger/WineTransfer.h"
#include "platform/Workstation.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace
{
// The count must stay even: calls come in pairs, an inflow and then its outflow, so a run leaves
// the stock as it found it. An odd count would leave 1.25 l behind, and the next run would start
// from other stock.
constexpr int kCalls = 10000;

/** A copy of the shipped database with four vessels and four wines, and settings naming it. */
struct JournalDatabase : BenchDatabase
{
    // The ids are given explicitly because Call computes vessel and wine numbers from 1 to 4 and
    // the bare SQL uses them as they are. The cellar goes in first, since the vessels name it.
    JournalDatabase() : BenchDatabase ("bench.db")
    {
        SQLtoXml q;
        q.sqlQueryNA ("INSERT INTO klet(id,ime) VALUES (1,'Klet')");
        q.sqlQueryNA ("INSERT INTO posoda(id,klet,volumen,oznaka) VALUES (1,1,1000,'A'),(2,1,1000,'B'),(3,1,1000,'C'),(4,1,1000,'D')");
        q.sqlQueryNA ("INSERT INTO vino(id,letnik) VALUES (1,2016),(2,2016),(3,2017),(4,2017)");
    }
};

// Made at the first call and then shared by both benchmarks, so rows written by one are still
// there for the other.
JournalDatabase& database()
{
    static JournalDatabase db;
    return db;
}

double secondsOf (std::chrono::steady_clock::duration d) { return std::chrono::duration<double> (d).count(); }

/** Call i: an inflow of 1.25 l, or an outflow of it, of one of four wines in one of four vessels. */
struct Call
{
    // Two successive calls share vessel and wine, the vessel moves on every 2 calls and the wine
    // every 8, so the pattern repeats after 32. Calls 12 and 13 both give vessel 1 + 6 % 4 = 3 and
    // wine 1 + 1 % 4 = 2, first in (1), then out (2).
    int smer, posoda, vino;
    explicit Call (int i) : smer (i % 2 == 0 ? 1 : 2), posoda (1 + (i / 2) % 4), vino (1 + (i / 8) % 4) {}
};

void bareTransfers (sqlite3* db, int entry)
{
    // IMMEDIATE takes the write lock before the first read, so no other connection can change the
    // stock between a read and the write based on it. One transaction also means one commit for
    // all the calls.
    sqlite3_exec (db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < kCalls; ++i)
    {
        const Call c (i);
        const juce::String where = " WHERE posoda=" + juce::String (c.posoda) + " AND vino=" + juce::String (c.vino);
        // A vessel without this wine has no row to read, and value_or turns that into zero litres.
        const auto stock = vindoro::Litres::fromStoredDouble (stepText (db, "SELECT volumen FROM zaloga" + where)).value_or (vindoro::Litres());
        const auto volume = vindoro::Litres::fromHundredths (125);
        const auto after = c.smer == 1 ? stock + volume : stock - volume;
        // The stock before the call picks the statement. From an empty vessel the inflow inserts
        // 1.25, and the outflow then reaches zero and deletes the row; the update runs only where
        // other stock was there already.
        if (stock.isZero())
            stepText (db, "INSERT INTO zaloga(posoda,vino,volumen) VALUES('" + juce::String (c.posoda) + "','" + juce::String (c.vino)
                              + "','" + after.toSql() + "')");
        else if (after.isZero())
            stepText (db, "DELETE FROM zaloga" + where);
        else
            stepText (db, "UPDATE zaloga SET volumen=" + after.toSql() + where);
        stepText (db, "INSERT INTO pretok(glavna,posoda,smer,volumen,vino) VALUES('" + juce::String (entry) + "','"
                          + juce::String (c.posoda) + "','" + juce::String (c.smer) + "','" + volume.toSql() + "','"
                          + juce::String (c.vino) + "')");
    }
    sqlite3_exec (db, "COMMIT", nullptr, nullptr, nullptr);
}

bool engineTransfers (SQLtoXml& q, int entry)
{
    DbTransaction booking;
    WineTransfer engine (entry, &q);
    bool ok = true;
    for (int i = 0; i < kCalls; ++i)
    {
        const Call c (i);
        // The transfer stands left of && so that it still runs after an earlier failure, which
        // keeps the number of calls the same.
        ok = engine.transfer (c.smer, c.posoda, vindoro::Litres::fromHundredths (125), c.vino) && ok;
    }
    // The commit comes first for the same reason: it is carried out whatever ok says, and a failed
    // transfer only changes the result.
    return booking.commit() && ok;
}

void BM_WineTransferAgainstBare (benchmark::State& state)
{
    auto& bench = database();
    SQLtoXml q;
    Glavna entry;
    // One journal entry serves both sides: its id goes into the movements of the engine and of the
    // bare SQL alike.
    const int id = entry.vknjizi (&q, DateTime(), OperationType::wineTransfer, "bench");
    sqlite3* bare = nullptr;
    sqlite3_open_v2 (bench.file.getFullPathName().toRawUTF8(), &bare, SQLITE_OPEN_READWRITE, nullptr);
    // Two connections write to the same file in turn, so a lock still held is waited for, up to 5
    // seconds, instead of failing at once.
    sqlite3_busy_timeout (bare, 5000);
    double engineSeconds = 0, bareSeconds = 0;
    {
        // The comparison has its own scope, so its object is gone before the timed loop starts.
        SameWork work ({ bare });
        if (! work.holds (state, [&] { engineTransfers (q, id); }, [&] { bareTransfers (bare, id); }))
        {
            sqlite3_close (bare);
            return;
        }
    }

    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        bareTransfers (bare, id);
        const auto t1 = std::chrono::steady_clock::now();
        if (! engineTransfers (q, id))
            state.SkipWithError ("a transfer failed");
        const auto t2 = std::chrono::steady_clock::now();
        bareSeconds += secondsOf (t1 - t0);
        engineSeconds += secondsOf (t2 - t1);
    }
    sqlite3_close (bare);
    // Total time over total time, so longer iterations weigh more: 0.5 s against 0.2 s gives 2.5.
    state.counters["transfer_to_bare_ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
    // Counts one side's calls, 30,000 in three iterations, although each iteration's time covers
    // both sides.
    state.SetItemsProcessed (state.iterations() * kCalls);
}

void BM_PostingAgainstBareInsert (benchmark::State& state)
{
    auto& bench = database();
    SQLtoXml q;
    { Glavna first; first.vknjizi (&q, DateTime(), OperationType::wineTransfer, "bench"); }   // the workstation is known
    sqlite3* bare = nullptr;
    sqlite3_open_v2 (bench.file.getFullPathName().toRawUTF8(), &bare, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout (bare, 5000);
    double engineSeconds = 0, bareSeconds = 0;
    // Taken once, so both sides post the same document date; the bare insert makes its dt value
    // anew for each row.
    const DateTime when;
    const auto barePostings = [&]
    {
        sqlite3_exec (bare, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Every posting names the workstation's row, which this workstation has.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2 (bare, "SELECT id FROM host WHERE hash=?", -1, &st, nullptr);
        // SQLITE_TRANSIENT makes SQLite copy the text during the bind, so the pointer need not
        // outlive this line.
        sqlite3_bind_text (st, 1, Workstation::get().identifier().toRawUTF8(), -1, SQLITE_TRANSIENT);
        // The id is read before the statement is finalized, which ends its row. Without a row it
        // would be 0.
        const auto host = juce::String (sqlite3_step (st) == SQLITE_ROW ? sqlite3_column_int64 (st, 0) : 0);
        sqlite3_finalize (st);
        for (int i = 0; i < kCalls; ++i)
            stepText (bare, "INSERT INTO glavna(opravilo,datum,dt,opomba,stranka,host) VALUES('6','" + when.toString() + "','"
                                + DateTime().toString() + "','bench',1," + host + ")");
        sqlite3_exec (bare, "COMMIT", nullptr, nullptr, nullptr);
    };
    const auto postings = [&]
    {
        DbTransaction booking;
        for (int i = 0; i < kCalls; ++i)
        {
            // A new object for each posting, so its construction counts in the measured time. An
            // id below 1 is taken as a failure.
            Glavna entry;
            if (entry.vknjizi (&q, when, OperationType::wineTransfer, "bench") < 1)
                state.SkipWithError ("a posting failed");
        }
        booking.commit();
    };
    {
        SameWork work ({ bare });
        if (! work.holds (state, postings, barePostings))
        {
            sqlite3_close (bare);
            return;
        }
    }

    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        barePostings();
        const auto t1 = std::chrono::steady_clock::now();
        postings();
        const auto t2 = std::chrono::steady_clock::now();
        bareSeconds += secondsOf (t1 - t0);
        engineSeconds += secondsOf (t2 - t1);
    }
    sqlite3_close (bare);
    state.counters["posting_to_bare_ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
    state.SetItemsProcessed (state.iterations() * kCalls);
}
} // namespace

// Each bare run adds 10,000 movement rows that stay, so a fixed count of iterations bounds the
// growth of the file.
BENCHMARK (BM_WineTransferAgainstBare)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_PostingAgainstBareInsert)->Unit (benchmark::kMillisecond)->Iterations (3);
