// The payment search after a statement import, on the generated twenty-year winery (WineryGenerator,
// small by default, full with VINDORO_BENCH_SCALE=full): the entries of its last statements, a few
// hundred, matched with their documents as the import's worker does (PaymentSearch::find), against
// a plain loop of the same look-ups through the documents' compared references on a read-only
// connection of its own ("search_to_bare_ratio"). Beside them the look-up the search made before the
// compared form was kept (every document's reference without blanks in capitals, or any holding
// another character, per entry: no index serves it), over the first entries only, per hundred
// entries ("old_ms_per_100"). Aim: well under a second per hundred entries at full size.
#include "BareRows.h"
#include "BesideBare.h"
#include "WineryCopy.h"
#include "bank/PaymentSearch.h"
#include "partners/PaymentReferences.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace
{
constexpr int kEntries = 300;
constexpr int kOldEntries = 10;

struct Quiet : StatementImport::Worker
{
    void setProgress (double) override {}
    void setStatusMessage (const juce::String&) override {}
    bool shouldStop() override { return false; }
};

/** The last statements that together hold at least kEntries entries with a reference. */
juce::Array<int> lastStatements (sqlite3* db)
{
    juce::Array<int> ids;
    sqlite3_stmt* st = nullptr;
    int entries = 0;
    if (sqlite3_prepare_v2 (db, "SELECT bizpisek,COUNT(*) FROM transakcija WHERE active=1 AND sklic<>'' GROUP BY bizpisek ORDER BY bizpisek DESC",
                            -1, &st, nullptr)
        == SQLITE_OK)
        while (entries < kEntries && sqlite3_step (st) == SQLITE_ROW)
        {
            ids.add (sqlite3_column_int (st, 0));
            entries += sqlite3_column_int (st, 1);
        }
    sqlite3_finalize (st);
    return ids;
}

/** How many documents a search finding gives an entry: 0, 1 or 2 for more. */
int documentsOf (const PaymentSearch::Entry& e)
{
    if (e.refusal == TRANS ("placilu ustreza vec racunov"))
        return 2;
    return e.refusal.startsWith (TRANS ("ni racuna s tem sklicem")) ? 0 : 1;
}

/** The same look-ups bare: every active entry of the statements with a reference, its documents
    through the index, keyed as the search keys them. `sql` is the look-up; `limit` entries at most. */
RowSet bareLookUps (sqlite3* db, const juce::Array<int>& statements, const char* sql, int limit)
{
    RowSet set;
    sqlite3_stmt* entries = nullptr;
    sqlite3_stmt* lookUp = nullptr;
    if (sqlite3_prepare_v2 (db, "SELECT id,sklic FROM transakcija WHERE active=1 AND bizpisek=? AND sklic<>'' ORDER BY id", -1, &entries, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2 (db, sql, -1, &lookUp, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (entries);
        sqlite3_finalize (lookUp);
        return RowSet::failure();
    }
    for (int id : statements)
    {
        sqlite3_bind_int (entries, 1, id);
        while (set.rows < limit && sqlite3_step (entries) == SQLITE_ROW)
        {
            const auto wanted = normaliseReference (juce::String::fromUTF8 ((const char*) sqlite3_column_text (entries, 1)));
            sqlite3_bind_text (lookUp, 1, wanted.toRawUTF8(), -1, SQLITE_TRANSIENT);
            int found = 0;
            while (found < 2 && sqlite3_step (lookUp) == SQLITE_ROW)
                ++found;
            sqlite3_reset (lookUp);
            set.add ({ sqlite3_column_int64 (entries, 0), found });
        }
        sqlite3_reset (entries);
    }
    sqlite3_finalize (entries);
    sqlite3_finalize (lookUp);
    return set;
}

double msSince (std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t).count();
}

void BM_WineryPaymentSearchAfterImport (benchmark::State& state)
{
    static WineryCopy copy ("winery-search.db");
    if (! copy.use (state))
        return;
    BareDb bare (copy.bench.file);
    const auto statements = lastStatements (bare.get());
    state.counters["documents"] = (double) winerygen::countsOf (copy.bench.file).documents;

    RowSet searched, plain;
    double searchMs = 0, bareMs = 0;
    for (auto _ : state)
    {
        auto t = std::chrono::steady_clock::now();
        plain = bareLookUps (bare.get(), statements, "SELECT id FROM racun WHERE sklicnorm=? LIMIT 2", 1 << 30);
        bareMs += msSince (t);

        t = std::chrono::steady_clock::now();
        Quiet worker;
        const auto findings = PaymentSearch::find (statements, worker);
        searchMs += msSince (t);
        searched = {};
        for (const auto& s : findings.statements)
            for (const auto& e : s.entries)
                searched.add ({ e.transaction.id, documentsOf (e) });
    }
    if (! sameRows (state, "search", searched.sameAs (plain) ? searched.rows : -1, { { "bare rows", plain.rows } }, kEntries))
        return;

    // The look-up before: once, over the first entries (it reads every document each time).
    const auto t = std::chrono::steady_clock::now();
    const auto old = bareLookUps (bare.get(), statements,
                                  "SELECT id,sklic FROM racun AS r WHERE r.sklic IS NOT NULL AND r.sklic<>'' AND "
                                  "(UPPER(REPLACE(r.sklic,' ',''))=? OR r.sklic GLOB '*[^ -~]*')",
                                  kOldEntries);
    const double oldMs = msSince (t);

    const double rounds = (double) state.iterations();
    state.counters["entries"] = searched.rows;
    state.counters["search_ms_per_100"] = searchMs / rounds * 100.0 / searched.rows;
    state.counters["bare_ms_per_100"] = bareMs / rounds * 100.0 / plain.rows;
    state.counters["search_to_bare_ratio"] = bareMs > 0 ? searchMs / bareMs : 0;
    state.counters["old_ms_per_100"] = old.rows > 0 ? oldMs * 100.0 / old.rows : 0;
}
} // namespace

BENCHMARK (BM_WineryPaymentSearchAfterImport)->Unit (benchmark::kMillisecond)->Iterations (3);
