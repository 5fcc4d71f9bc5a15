// The journal of a winery that has used the program for twenty years, on the generated database
// (WineryGenerator: a small one by default, the full one with VINDORO_BENCH_SCALE=full), each
// road beside the same reads stepped bare in the same run: the journal list's newest page and a
// page half-way back in its history, and the wine journal of one vessel. A page's lines carry each
// entry's details text, made of the entry's rows in the detail tables: the bare side steps every
// statement the road read (the page, the detail rows, the names they show) on a read-only
// connection of its own, every column of every row read. The list reads its pages through a query
// object it keeps while it lives, so a page finds the connection open as the last page left it, as
// the bare side's stays open. Each benchmark fails when it found no rows to measure.
#include "BareRows.h"
#include "BesideBare.h"
#include "SameWork.h"
#include "StepText.h"
#include "WineryCopy.h"
#include "core/DateTime.h"
#include "db/DbTransaction.h"
#include "db/SQLtoXml.h"
#include "ledger/Glavna.h"
#include "ledger/ItemTransfer.h"
#include "ledger/Opravilo.h"
#include "operations/LogsBoxLoader.h"
#include "operations/gui/DnevnikVino.h"
#include "operations/gui/LogsBox.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>

namespace
{
/** This file's copy of the cached twenty-year database, made once, with what it holds. */
struct JournalWinery
{
    JournalWinery() : copy ("journal-winery.db")
    {
        if (copy.error.isNotEmpty())
            return;
        counts = winerygen::countsOf (copy.bench.file);
        Opravilo::deleteInstance();
    }

    WineryCopy copy;
    winerygen::Counts counts;
};

JournalWinery& journalWineryMade()
{
    static JournalWinery w;
    return w;
}

/** The winery, made the program's database (which closes the program's connection). */
JournalWinery& journalWinery()
{
    auto& w = journalWineryMade();
    w.copy.bench.use();
    return w;
}

bool journalReady (benchmark::State& state)
{
    auto& w = journalWinery();
    if (! w.copy.use (state))
        return false;
    state.counters["entries"] = (double) w.counts.entries;
    return true;
}

double msFrom (double start) { return juce::Time::getMillisecondCounterHiRes() - start; }

/** A read-only connection of the benchmark's own for the bare side. */
struct BareConnection
{
    // Opened beside the program's connection, leaving it as it is.
    BareConnection() : db (journalWineryMade().copy.bench.file) {}

    juce::String text (const juce::String& sql)
    {
        sqlite3_stmt* st = nullptr;
        juce::String result;
        if (sqlite3_prepare_v2 (db.get(), sql.toRawUTF8(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step (st) == SQLITE_ROW)
            result = juce::String::fromUTF8 ((const char*) sqlite3_column_text (st, 0));
        sqlite3_finalize (st);
        return result;
    }

    BareDb db;
};

/** Counts the entry lines of a page without laying it out. */
struct PageCounter : LogsBoxLoader::Target
{
    void setLines (const juce::StringArray&, const juce::Array<LogsBoxLoader::Link>&, const juce::Array<int>& kinds) override
    {
        entries = 0;
        for (int kind : kinds)
            entries += kind == LogsBoxLoader::LineKind::entry ? 1 : 0;
    }
    int entries = 0;
};

/** The statements `road` reads, recorded on an untimed run of it after a first one (which learns
    what a program run learns once), held to the same work as their bare steps: empty, with the
    benchmark failed, when they differ. */
std::vector<Read> readsOf (benchmark::State& state, BareConnection& bare, const std::function<void()>& road)
{
    road();
    SameWork work ({ bare.db.get() });
    return work.readsOf (state, bare.db.get(), road);
}

/** Runs the page's reads bare and `load` alternately, then `show` after each load where the page
    is also shown (without it the page shown is the page built), and reports them. */
void pageBesideBare (benchmark::State& state, BareConnection& bare, const std::function<void (PageCounter&)>& load,
                     const std::function<void()>& show = {})
{
    const auto statements = readsOf (state, bare, [&] { PageCounter page; load (page); });
    if (statements.empty())
        return;
    double builtMs = 0, shownMs = 0, bareMs = 0;
    int rows = 0;
    RowSet bareRows;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = stepStatements (bare.db.get(), statements);
        bareMs += msFrom (t);
        t = juce::Time::getMillisecondCounterHiRes();
        PageCounter page;
        load (page);
        rows = page.entries;
        builtMs += msFrom (t);
        if (show)
        {
            t = juce::Time::getMillisecondCounterHiRes();
            show();
            shownMs += msFrom (t);
        }
    }
    if (! sameRows (state, "page", rows, {}, LogsBoxLoader::kPageSize) || ! sameRows (state, "bare page", bareRows.rows, {}, rows))
        return;
    const auto runs = (double) state.iterations();
    if (! show)
        shownMs = builtMs;
    state.counters["rows"] = rows;
    state.counters["bare_rows"] = bareRows.rows;
    state.counters["bare_ms"] = bareMs / runs;
    state.counters["built_ms"] = builtMs / runs;
    state.counters["shown_ms"] = shownMs / runs;
    state.counters["built_to_bare_ratio"] = builtMs / bareMs;
    state.counters["shown_to_bare_ratio"] = shownMs / bareMs;
}

// The newest page: its rows and details texts built (built_ms), and the same page reloaded into
// the list on screen with its layout (shown_ms), beside the page's reads bare.
void BM_WineryJournalNewestPage (benchmark::State& state)
{
    if (! journalReady (state))
        return;
    BareConnection bare;
    LogsBox box;
    auto& text = box.getText();
    text.reload(); // the operation-type cache is made once per program run
    SQLtoXml kept; // as the list keeps its own
    pageBesideBare (
        state, bare,
        [&] (PageCounter& page)
        { LogsBoxLoader::loadPage (&page, kept, 0, LogsBoxLoader::kPageSize, LogsBoxLoader::From::offset, {}, nullptr, nullptr); },
        [&] { text.reload(); });
}
BENCHMARK (BM_WineryJournalNewestPage)->Unit (benchmark::kMillisecond)->Iterations (20);

// A page half-way back through the journal, as paging there leaves the list (from the last entry
// of the page before it), beside the page's reads bare.
void BM_WineryJournalPageHalfWayBack (benchmark::State& state)
{
    if (! journalReady (state))
        return;
    BareConnection bare;
    const int offset = (int) (journalWinery().counts.entries / 2);
    const auto before = bare.text ("SELECT g.datum || '|' || g.id FROM glavna AS g ORDER BY g.datum DESC, g.id DESC LIMIT 1 OFFSET "
                                   + juce::String (offset - 1));
    const auto datum = before.upToFirstOccurrenceOf ("|", false, false);
    const auto id = before.fromFirstOccurrenceOf ("|", false, false);
    SQLtoXml kept; // as the list keeps its own
    const auto load = [&] (PageCounter& page)
    {
        LogsBoxLoader::loadPage (&page, kept, offset, LogsBoxLoader::kPageSize, LogsBoxLoader::From::olderThan,
                                 { datum, id.getIntValue() }, nullptr, nullptr);
    };
    pageBesideBare (state, bare, load);
}
BENCHMARK (BM_WineryJournalPageHalfWayBack)->Unit (benchmark::kMillisecond)->Iterations (20);

// The wine journal of the wines lying in one vessel (those moved into it in its last year; the
// vessel that took wine last, so a generated winery of any size has one), with every entry's
// details text, beside its reads bare.
void BM_WineryJournalOfAVessel (benchmark::State& state)
{
    if (! journalReady (state))
        return;
    BareConnection bare;
    const auto wines = "(" + bare.text ("SELECT group_concat(vino) FROM (SELECT DISTINCT p.vino FROM pretok AS p JOIN glavna AS g ON "
                                        "g.id=p.glavna WHERE p.posoda=(SELECT posoda FROM pretok WHERE smer=1 ORDER BY glavna DESC LIMIT 1) "
                                        "AND p.smer=1 AND g.datum>=(SELECT date(MAX(datum),'-1 year') "
                                        "FROM glavna))")
                     + ")";
    const auto journalRows = [&]
    {
        auto journal = createDnevnikVino (wines);
        return journal != nullptr ? journal->getNumRows() : -1;
    };
    const auto statements = readsOf (state, bare, [&] { journalRows(); });
    if (statements.empty())
        return;
    double journalMs = 0, bareMs = 0;
    int rows = 0;
    RowSet bareRows;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = stepStatements (bare.db.get(), statements);
        bareMs += msFrom (t);
        t = juce::Time::getMillisecondCounterHiRes();
        rows = journalRows();
        journalMs += msFrom (t);
    }
    if (! sameRows (state, "vessel journal", rows, {}) || ! sameRows (state, "bare vessel journal", bareRows.rows, {}, rows))
        return;
    const auto runs = (double) state.iterations();
    state.counters["rows"] = rows;
    state.counters["bare_rows"] = bareRows.rows;
    state.counters["bare_ms"] = bareMs / runs;
    state.counters["journal_ms"] = journalMs / runs;
    state.counters["journal_to_bare_ratio"] = journalMs / bareMs;
}
BENCHMARK (BM_WineryJournalOfAVessel)->Unit (benchmark::kMillisecond)->Iterations (3);

// Goods movements booked on the twenty-year database: 2,000 whole counts into and out of the
// storage entries of stocked articles through ItemTransfer in one booking, beside the same reads
// and writes as SQL text stepped bare in one transaction ("moves_to_bare_ratio"). The goods go
// in and come out again, so every round leaves the stock as it found it. Runs last: it writes.
void BM_WineryGoodsMovements (benchmark::State& state)
{
    if (! journalReady (state))
        return;
    constexpr int kMoves = 2000;
    struct Stored
    {
        int skladisce, artikel, kosovnica;
    };
    std::vector<Stored> stored;
    SQLtoXml q;
    if (auto rows = q.sqlFetch ("SELECT skladisce,artikel,kosovnica FROM hramba WHERE stevilo>=10 AND artikel>0 ORDER BY id LIMIT 8"))
        for (auto* row : rows->getChildByName ("DATA")->getChildIterator())
            stored.push_back ({ row->getIntAttribute ("skladisce"), row->getIntAttribute ("artikel"), row->getIntAttribute ("kosovnica") });
    if (stored.empty())
    {
        state.SkipWithError ("no stocked storage entry to move goods of");
        return;
    }
    int entry = 0;
    {
        Glavna posting;
        entry = posting.vknjizi (&q, DateTime(), OperationType::goodsMove, "bench");
    }
    sqlite3* bare = nullptr;
    sqlite3_open_v2 (journalWinery().copy.bench.file.getFullPathName().toRawUTF8(), &bare, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout (bare, 5000);
    const auto step = [bare] (const juce::String& sql) { return stepText (bare, sql); };
    const auto bareMoves = [&]
    {
        sqlite3_exec (bare, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kMoves; ++i)
        {
            const auto& s = stored[(size_t) (i / 2) % stored.size()];
            const int smer = i % 2 == 0 ? 1 : 2;
            const int id = (int) step ("SELECT id FROM hramba WHERE skladisce=" + juce::String (s.skladisce) + " AND artikel="
                                       + juce::String (s.artikel) + " AND kosovnica=" + juce::String (s.kosovnica));
            const auto have = (juce::int64) step ("SELECT stevilo FROM hramba WHERE id=" + juce::String (id));
            step ("UPDATE hramba SET active=1,stevilo=" + juce::String (smer == 1 ? have + 1 : have - 1) + " WHERE id=" + juce::String (id));
            step ("INSERT INTO prenos(glavna,hramba,smer,kolicina) VALUES('" + juce::String (entry) + "','" + juce::String (id) + "','"
                  + juce::String (smer) + "','1')");
        }
        sqlite3_exec (bare, "COMMIT", nullptr, nullptr, nullptr);
    };
    const auto moves = [&]
    {
        int n = 0;
        DbTransaction booking;
        ItemTransfer engine (entry, &q);
        for (int i = 0; i < kMoves; ++i)
        {
            const auto& s = stored[(size_t) (i / 2) % stored.size()];
            n += engine.transfer (i % 2 == 0 ? 1 : 2, s.skladisce, 1, s.artikel, s.kosovnica) ? 1 : 0;
        }
        return booking.commit() ? n : 0;
    };
    {
        SameWork work ({ bare });
        if (! work.holds (state, moves, bareMoves))
        {
            sqlite3_close (bare);
            return;
        }
    }
    double movesMs = 0, bareMs = 0;
    int moved = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareMoves();
        bareMs += msFrom (t);

        t = juce::Time::getMillisecondCounterHiRes();
        moved = moves();
        movesMs += msFrom (t);
    }
    sqlite3_close (bare);
    if (moved != kMoves)
    {
        const auto message = "goods: " + juce::String (moved) + " of " + juce::String (kMoves) + " movements booked";
        state.SkipWithError (message.toRawUTF8());
        return;
    }
    state.counters["moves"] = moved;
    state.counters["bare_ms"] = bareMs / (double) state.iterations();
    state.counters["moves_ms"] = movesMs / (double) state.iterations();
    state.counters["moves_to_bare_ratio"] = movesMs / bareMs;
}
BENCHMARK (BM_WineryGoodsMovements)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
