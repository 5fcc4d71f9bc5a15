// The payment search after a statement import, on the generated twenty-year winery (WineryGenerator,
// small by default, full with VINDORO_BENCH_SCALE=full): the entries of its last statements, a few
// hundred, matched with their documents as the import's worker does (PaymentSearch::find), against
// a plain loop of the same look-ups through the documents' compared references on a read-only
// connection of its own, reading the same columns and rows as the search: every entry of the
// statements with what a question shows of it, every document found with what a payment needs of
// it ("search_to_bare_ratio"; SameWork.h holds both sides to it). Beside them the look-up the
// search made before the compared form was kept (every document's reference without blanks in
// capitals, or any holding another character, per entry: no index serves it), over the first
// entries only, per hundred entries ("old_ms_per_100"). Aim: well under a second per hundred
// entries at full size.
#include "BareRows.h"
#include "BesideBare.h"
#include "SameWork.h"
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
// A document of one reference, through the index of the references' compared form.
constexpr const char* kLookUp = "SELECT id,tip,oznaka,status,opombaplacila,seznamplacil FROM racun AS r WHERE r.sklicnorm=? LIMIT 2";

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

/** The same look-ups bare, on the same columns and rows as the search: every active entry of the
    statements with its account, party, bank and linked document (what a question shows of it),
    and for each one with a reference the documents of that reference through the index, with what
    a payment needs of them (id, kind, label, state, notes); keyed as the search keys them.
    `limit` entries with a reference at most. */
RowSet bareLookUps (sqlite3* db, const juce::Array<int>& statements, const char* lookUpSql, int limit)
{
    RowSet set;
    sqlite3_stmt* entries = nullptr;
    sqlite3_stmt* lookUp = nullptr;
    if (sqlite3_prepare_v2 (db, "SELECT t.id,s.ime,t.oznaka,t.datum,t.sklic,r.oznaka,b.oznaka,i.iban,k.swift,t.dobro,t.breme,t.active,"
                                "r.id,i.id,i.stranka,t.bizpisek FROM transakcija AS t LEFT JOIN racun AS r ON r.id=t.racun "
                                "LEFT JOIN bizpisek AS b ON b.id=t.bizpisek LEFT JOIN iban AS i ON i.id=t.iban "
                                "LEFT JOIN banka AS k ON k.id=i.banka LEFT JOIN stranka AS s ON s.id=i.stranka "
                                "WHERE t.active=1 AND b.id=? ORDER BY t.id",
                            -1, &entries, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2 (db, lookUpSql, -1, &lookUp, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (entries);
        sqlite3_finalize (lookUp);
        return RowSet::failure();
    }
    std::uint64_t touched = 0;
    for (int id : statements)
    {
        sqlite3_bind_int (entries, 1, id);
        while (set.rows < limit && sqlite3_step (entries) == SQLITE_ROW)
        {
            touched += readColumns (entries);
            const auto sklic = juce::String::fromUTF8 ((const char*) sqlite3_column_text (entries, 4));
            if (sklic.isEmpty())
                continue;
            sqlite3_bind_text (lookUp, 1, normaliseReference (sklic).toRawUTF8(), -1, SQLITE_TRANSIENT);
            int found = 0;
            while (found < 2 && sqlite3_step (lookUp) == SQLITE_ROW)
            {
                touched += readColumns (lookUp);
                ++found;
            }
            sqlite3_reset (lookUp);
            set.add ({ sqlite3_column_int64 (entries, 0), found });
        }
        sqlite3_reset (entries);
    }
    sqlite3_finalize (entries);
    sqlite3_finalize (lookUp);
    static volatile std::uint64_t sink = 0;
    sink = sink + touched;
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

    {
        // Once untimed: both sides must ask the same of the database.
        SameWork work ({ bare.get() });
        if (! work.holds (state, [&] { Quiet worker; PaymentSearch::find (statements, worker); },
                          [&] { bareLookUps (bare.get(), statements, kLookUp, 1 << 30); }))
            return;
    }

    RowSet searched, plain;
    double searchMs = 0, bareMs = 0;
    for (auto _ : state)
    {
        auto t = std::chrono::steady_clock::now();
        plain = bareLookUps (bare.get(), statements, kLookUp, 1 << 30);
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
                                  "SELECT id,tip,oznaka,status,opombaplacila,seznamplacil FROM racun AS r WHERE r.sklic IS NOT NULL AND "
                                  "r.sklic<>'' AND (UPPER(REPLACE(r.sklic,' ',''))=? OR r.sklic GLOB '*[^ -~]*')",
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
