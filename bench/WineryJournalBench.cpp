// The journal of a winery that has used the program for twenty years, on the generated database
// (WineryGenerator: a small one by default, the full one with VINDORO_BENCH_SCALE=full), each
// road beside the minimal query for the same rows in the same run: the journal list's newest page
// and a page half-way back in its history, and the wine journal of one vessel. The list reads its
// pages through a query object it keeps while it lives, so a page finds the connection open as the
// last page left it; any other query object that ends closes it (the data layer's rule), and the
// next page then opens the file again, so the pages also give their ratio to the bare page on a
// connection opened for it. A page's lines carry each entry's details text, made of the entry's
// rows in the detail tables, which the bare page does not read: the pages also give their ratio to
// the bare page followed by those rows ("built_to_bare_with_details_ratio"). Each benchmark fails
// when it found no rows to measure.
#include "BesideBare.h"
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

/** A read-only connection of the benchmark's own for the bare queries. */
struct BareConnection
{
    // Opened beside the program's connection, leaving it as it is.
    BareConnection() { sqlite3_open_v2 (journalWineryMade().copy.bench.file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr); }
    ~BareConnection() { sqlite3_close (db); }

    /** Steps the query through; the number of rows, -1 when it failed. */
    int rows (const juce::String& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &st, nullptr) != SQLITE_OK)
            return -1;
        int n = 0, rc = 0;
        while ((rc = sqlite3_step (st)) == SQLITE_ROW)
            ++n;
        sqlite3_finalize (st);
        return rc == SQLITE_DONE ? n : -1;
    }

    /** The page's rows, then the rows its entries' details texts are made of, unformatted: which
        detail tables hold rows of the entries (one probe per table, as any reader must find out
        before it reads them), then those tables' rows of the entries with the names their texts
        show. The number of page rows, -1 when a query failed. */
    int rowsWithDetails (const juce::String& pageSql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2 (db, pageSql.toRawUTF8(), -1, &st, nullptr) != SQLITE_OK)
            return -1;
        juce::StringArray ids;
        juce::int64 lowest = 0, highest = 0;
        while (sqlite3_step (st) == SQLITE_ROW)
        {
            const auto id = sqlite3_column_int64 (st, 0);
            lowest = ids.isEmpty() ? id : juce::jmin (lowest, id);
            highest = ids.isEmpty() ? id : juce::jmax (highest, id);
            ids.add (juce::String (id));
        }
        sqlite3_finalize (st);
        if (ids.isEmpty())
            return 0;
        if (detailTables.isEmpty())
        {
            // What the program learns once per run, outside the page.
            const auto names = text ("SELECT group_concat(tabela) FROM (SELECT DISTINCT tabela FROM opravilo WHERE tabela<>'' AND "
                                     "tabela<>'glavna' AND tabela IN (SELECT name FROM sqlite_master WHERE type='table'))");
            detailTables.addTokens (names, ",", "");
        }
        juce::StringArray probes;
        for (int i = 0; i < detailTables.size(); ++i)
            probes.add ("SELECT " + juce::String (i) + " WHERE EXISTS(SELECT 1 FROM " + detailTables[i] + " WHERE glavna BETWEEN "
                        + juce::String (lowest) + " AND " + juce::String (highest) + ")");
        juce::StringArray present;
        if (sqlite3_prepare_v2 (db, probes.joinIntoString (" UNION ALL ").toRawUTF8(), -1, &st, nullptr) != SQLITE_OK)
            return -1;
        while (sqlite3_step (st) == SQLITE_ROW)
            present.add (detailTables[sqlite3_column_int (st, 0)]);
        sqlite3_finalize (st);
        const auto in = "(" + ids.joinIntoString (",") + ")";
        for (const auto& table : present)
            if (rows (detailRowsSql (table, in)) < 0)
                return -1;
        return ids.size();
    }

    /** The rows of `table` that a details text of the entries `in` shows, with their names. */
    static juce::String detailRowsSql (const juce::String& table, const juce::String& in)
    {
        if (table == "pretok")
            return "SELECT p.glavna,p.smer,SUM(p.volumen),COUNT(sorta.sorta),sorta.sorta,tipsorta.sorta,posoda.oznaka,klet.ime FROM "
                   "pretok AS p LEFT JOIN posoda ON posoda.id=p.posoda LEFT JOIN klet ON klet.id=posoda.klet LEFT JOIN tipizacija ON "
                   "tipizacija.id=posoda.tipizacija LEFT JOIN sorta AS tipsorta ON tipsorta.id=tipizacija.sorta LEFT JOIN vino ON "
                   "vino.id=p.vino LEFT JOIN sorta ON sorta.id=vino.sorta WHERE p.glavna IN " + in + " GROUP BY p.glavna,p.smer";
        if (table == "prenos")
            return "SELECT p.glavna,p.smer,SUM(p.kolicina),skladisce.ime FROM prenos AS p LEFT JOIN hramba ON hramba.id=p.hramba LEFT "
                   "JOIN skladisce ON skladisce.id=hramba.skladisce WHERE p.kolicina>0 AND p.glavna IN " + in
                 + " GROUP BY p.glavna,p.smer,hramba.skladisce";
        if (table == "racun")
            return "SELECT r.glavna,r.oznaka,r.tip,stranka.ime FROM racun AS r LEFT JOIN stranka ON stranka.id=r.kupecracun WHERE "
                   "r.glavna IN " + in;
        if (table == "trgatev")
            return "SELECT t.glavna,sorta.sorta,parcela.ime,t.volumen FROM trgatev AS t LEFT JOIN vino ON vino.id=t.vino LEFT JOIN sorta "
                   "ON sorta.id=vino.sorta LEFT JOIN parcela ON parcela.id=vino.parcela WHERE t.glavna IN " + in;
        if (table == "kalo")
            return "SELECT k.glavna,SUM(k.volumen),g.opomba FROM kalo AS k LEFT JOIN glavna AS g ON g.id=k.glavna WHERE k.glavna IN " + in
                 + " GROUP BY k.glavna";
        // The generated winery's journal holds next to none of the other kinds; their rows plainly.
        return "SELECT * FROM " + table + " WHERE glavna IN " + in;
    }

    juce::String text (const juce::String& sql)
    {
        sqlite3_stmt* st = nullptr;
        juce::String result;
        if (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step (st) == SQLITE_ROW)
            result = juce::String::fromUTF8 ((const char*) sqlite3_column_text (st, 0));
        sqlite3_finalize (st);
        return result;
    }

    sqlite3* db = nullptr;
    juce::StringArray detailTables;
};

/** The bare page on a connection opened for it, as the program's data layer opens one again for
    every query object after the last one closed it: the part of a page that is the connection's. */
double reopenedMs (const juce::String& sql)
{
    const auto t = juce::Time::getMillisecondCounterHiRes();
    BareConnection fresh;
    fresh.rows (sql);
    return juce::Time::getMillisecondCounterHiRes() - t;
}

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

// The entries, their operation's and their user's names, newest first: what a page lists.
const char* const kBarePage = "SELECT g.id,g.datum,o.ime,s.ime FROM glavna AS g LEFT JOIN opravilo AS o ON o.id=g.opravilo "
                              "LEFT JOIN stranka AS s ON s.id=g.stranka ";

void reportPage (benchmark::State& state, int rows, int bareRows, int detailedRows, double builtMs, double shownMs, double bareMs,
                 double detailsMs, double reopenMs)
{
    if (! sameRows (state, "page", rows, { { "bare rows", bareRows }, { "rows with details", detailedRows } }))
        return;
    const auto runs = (double) state.iterations();
    state.counters["rows"] = rows;
    state.counters["bare_ms"] = bareMs / runs;
    state.counters["built_ms"] = builtMs / runs;
    state.counters["shown_ms"] = shownMs / runs;
    state.counters["built_to_bare_ratio"] = builtMs / bareMs;
    state.counters["shown_to_bare_ratio"] = shownMs / bareMs;
    state.counters["bare_reopened_ms"] = reopenMs / runs;
    state.counters["built_to_reopened_bare_ratio"] = builtMs / reopenMs;
    state.counters["bare_with_details_ms"] = detailsMs / runs;
    state.counters["built_to_bare_with_details_ratio"] = builtMs / detailsMs;
}

/** Runs the bare page (on the benchmark's connection, with its details rows there, and on one
    opened for it) and `load` alternately, then `show` after each load where the page is also shown
    (without it the page shown is the page built), and reports them. */
void pageBesideBare (benchmark::State& state, BareConnection& bare, const juce::String& bareSql,
                     const std::function<void (PageCounter&)>& load, const std::function<void()>& show = {})
{
    double builtMs = 0, shownMs = 0, bareMs = 0, detailsMs = 0, reopenMs = 0;
    int rows = 0, bareRows = 0, detailedRows = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = bare.rows (bareSql);
        bareMs += msFrom (t);
        t = juce::Time::getMillisecondCounterHiRes();
        detailedRows = bare.rowsWithDetails (bareSql);
        detailsMs += msFrom (t);
        reopenMs += reopenedMs (bareSql);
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
    reportPage (state, rows, bareRows, detailedRows, builtMs, show ? shownMs : builtMs, bareMs, detailsMs, reopenMs);
}

// The newest page: its rows and details texts built (built_ms), and the same page reloaded into
// the list on screen with its layout (shown_ms), beside the newest fifteen entries bare.
void BM_WineryJournalNewestPage (benchmark::State& state)
{
    if (! journalReady (state))
        return;
    BareConnection bare;
    LogsBox box;
    auto& text = box.getText();
    text.reload(); // the operation-type cache is made once per program run
    const auto bareSql = juce::String (kBarePage) + "ORDER BY g.datum DESC, g.id DESC LIMIT 15";
    SQLtoXml kept; // as the list keeps its own
    pageBesideBare (
        state, bare, bareSql,
        [&] (PageCounter& page)
        { LogsBoxLoader::loadPage (&page, kept, 0, LogsBoxLoader::kPageSize, LogsBoxLoader::From::offset, {}, nullptr, nullptr); },
        [&] { text.reload(); });
}
BENCHMARK (BM_WineryJournalNewestPage)->Unit (benchmark::kMillisecond)->Iterations (20);

// A page half-way back through the journal, as paging there leaves the list (from the last entry
// of the page before it), beside the same fifteen entries read bare from that entry.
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
    const auto bareSql = juce::String (kBarePage) + "WHERE g.datum<='" + datum + "' AND (g.datum<'" + datum + "' OR g.id<" + id
                       + ") ORDER BY g.datum DESC, g.id DESC LIMIT 15";
    SQLtoXml kept; // as the list keeps its own
    const auto load = [&] (PageCounter& page)
    {
        LogsBoxLoader::loadPage (&page, kept, offset, LogsBoxLoader::kPageSize, LogsBoxLoader::From::olderThan,
                                 { datum, id.getIntValue() }, nullptr, nullptr);
    };
    // The list read the page before this one, so the connection is open as that page left it.
    PageCounter previous;
    load (previous);
    pageBesideBare (state, bare, bareSql, load);
}
BENCHMARK (BM_WineryJournalPageHalfWayBack)->Unit (benchmark::kMillisecond)->Iterations (20);

// The wine journal of the wines lying in one vessel (those moved into it in its last year; the
// vessel that took wine last, so a generated winery of any size has one), with every entry's
// details text, beside the entries that touched those wines, and beside those entries with the
// detail rows their texts are made of.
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
    const auto bareSql = juce::String (kBarePage) + "WHERE g.id IN (SELECT glavna FROM pretok WHERE vino IN " + wines
                       + " UNION SELECT glavna FROM trgatev WHERE vino IN " + wines + " UNION SELECT glavna FROM kalo WHERE vino IN "
                       + wines + " UNION SELECT glavna FROM starovino WHERE vino IN " + wines
                       + " UNION SELECT glavna FROM vinopravilo WHERE vino IN " + wines + ") ORDER BY g.datum DESC";
    double journalMs = 0, bareMs = 0, detailsMs = 0;
    int rows = 0, bareRows = 0, detailedRows = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = bare.rows (bareSql);
        bareMs += msFrom (t);
        t = juce::Time::getMillisecondCounterHiRes();
        detailedRows = bare.rowsWithDetails (bareSql);
        detailsMs += msFrom (t);
        t = juce::Time::getMillisecondCounterHiRes();
        auto journal = createDnevnikVino (wines);
        rows = journal != nullptr ? journal->getNumRows() : -1;
        journalMs += msFrom (t);
    }
    if (! sameRows (state, "vessel journal", rows, { { "bare rows", bareRows }, { "rows with details", detailedRows } }))
        return;
    const auto runs = (double) state.iterations();
    state.counters["rows"] = rows;
    state.counters["bare_ms"] = bareMs / runs;
    state.counters["journal_ms"] = journalMs / runs;
    state.counters["journal_to_bare_ratio"] = journalMs / bareMs;
    state.counters["bare_with_details_ms"] = detailsMs / runs;
    state.counters["journal_to_bare_with_details_ratio"] = journalMs / detailsMs;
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
    double movesMs = 0, bareMs = 0;
    int moved = 0;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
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
        bareMs += msFrom (t);

        t = juce::Time::getMillisecondCounterHiRes();
        moved = 0;
        {
            DbTransaction booking;
            ItemTransfer engine (entry, &q);
            for (int i = 0; i < kMoves; ++i)
            {
                const auto& s = stored[(size_t) (i / 2) % stored.size()];
                moved += engine.transfer (i % 2 == 0 ? 1 : 2, s.skladisce, 1, s.artikel, s.kosovnica) ? 1 : 0;
            }
            if (! booking.commit())
                moved = 0;
        }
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
