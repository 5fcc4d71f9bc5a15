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
#include "BenchDatabase.h"
#include "BesideBare.h"
#include "SameWork.h"
#include "SlovenianInForce.h"
#include "WineryCopy.h"
#include "bank/PaymentSearch.h"
#include "db/DbConnection.h"
#include "db/SQLtoXml.h"
#include "invoices/RacunPlacajBanka.h"
#include "partners/PaymentReferences.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <mutex>

namespace
{
constexpr int kEntries = 300;
constexpr int kOldEntries = 10;
// A document of one reference, through the index of the references' compared form.
constexpr const char* kLookUp = "SELECT id,tip,oznaka,status,placanavrednost,opombaplacila,seznamplacil FROM racun AS r WHERE r.sklicnorm=? LIMIT 2";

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
    statements with its account, party, bank, linked document and the payer's facts (what a
    question shows of it),
    and for each one with a reference the documents of that reference through the index, with what
    a payment needs of them (id, kind, label, state, what was paid, notes); keyed as the search keys them.
    `limit` entries with a reference at most. */
RowSet bareLookUps (sqlite3* db, const juce::Array<int>& statements, const char* lookUpSql, int limit)
{
    RowSet set;
    sqlite3_stmt* entries = nullptr;
    sqlite3_stmt* lookUp = nullptr;
    if (sqlite3_prepare_v2 (db, "SELECT t.id,s.ime,t.oznaka,t.datum,t.sklic,r.oznaka,b.oznaka,i.iban,k.swift,t.dobro,t.breme,t.active,"
                                "r.id,i.id,i.stranka,t.bizpisek,t.bankref FROM transakcija AS t LEFT JOIN racun AS r ON r.id=t.racun "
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

//==============================================================================
// The search's report and the booking of the ticked payments, on data of their own.
namespace
{
constexpr int kReportLines = 50000;

/** A search that found no document for any of `n` entries: a report of `n` lines. */
PaymentSearch::Findings unmatched (int n)
{
    PaymentSearch::Findings findings;
    findings.statements.emplace_back();
    auto& statement = findings.statements.back();
    statement.oznaka = "IZP-BENCH";
    for (int i = 0; i < n; ++i)
    {
        PaymentSearch::Entry e;
        e.transaction.id = i + 1;
        e.transaction.sklic = "SI00 " + juce::String (i);
        e.transaction.dobro = 10 + i % 90;
        e.transaction.iban.nosilec.ime = "Kupec " + juce::String (i % 100);
        e.refusal = TRANS ("ni racuna s tem sklicem") + " '" + e.transaction.sklic + "'";
        statement.entries.push_back (e);
    }
    return findings;
}

double msFrom (std::chrono::steady_clock::time_point t) { return msSince (t); }

// The report of a search that found nothing for 50,000 entries, as the program builds it (a line
// each, kept in one list the box shows), beside the bare making of the same lines
// ("report_to_bare_ratio"), and once the way it was built before: one string grown line by line
// ("grown_line_by_line_ms", once). Aim: the report well under 0.1 s.
void BM_PaymentReportOfManyLines (benchmark::State& state)
{
    const auto findings = unmatched (kReportLines);
    juce::StringArray made;
    // No SQL on either side: both make the same lines in memory, so the ratio is the program's own
    // cost of building its report.
    const auto bare = [&]
    {
        juce::StringArray lines;
        int n = 0;
        for (const auto& e : findings.statements[0].entries)
            lines.add (juce::String (++n) + ". " + e.describe() + ": " + e.refusal);
        return lines.size();
    };
    double reportMs = 0, bareMs = 0;
    int bareLines = bare();
    made = PaymentSearch::book (findings, {});
    for (auto _ : state)
    {
        auto t = std::chrono::steady_clock::now();
        bareLines = bare();
        bareMs += msSince (t);
        t = std::chrono::steady_clock::now();
        made = PaymentSearch::book (findings, {});
        reportMs += msSince (t);
    }
    if (! sameRows (state, "report", made.size() - 1, { { "bare lines", bareLines } }, kReportLines)) // below its heading
        return;
    state.counters["report_ms"] = reportMs / (double) state.iterations();
    state.counters["bare_ms"] = bareMs / (double) state.iterations();
    state.counters["report_to_bare_ratio"] = bareMs > 0 ? reportMs / bareMs : 0;

    const auto t = std::chrono::steady_clock::now();
    juce::String grown;
    for (const auto& line : made)
        grown << "\n" << line;
    state.counters["grown_line_by_line_ms"] = msFrom (t);
    benchmark::DoNotOptimize (grown);
}

/** `n` issued invoices of 100.00 each, with references, and a statement of `n` entries each paying
    one of them, written straight into the bench's database. */
bool paymentsToBook (const juce::File& file, int n)
{
    sqlite3* db = nullptr;
    if (sqlite3_open (file.getFullPathName().toRawUTF8(), &db) != SQLITE_OK)
        return false;
    // Each row through a prepared insert: one text of every row, grown by appending, would cost
    // the square of its length and leave the heap the booking then runs on cut to pieces.
    bool ok = sqlite3_exec (db, "BEGIN;INSERT INTO bizpisek(id,oznaka,datum,datumuvoza,iban) VALUES (900,'IZP-BENCH','2024-04-02 00:00:00',"
                                "'2024-04-03 09:00:00',1);", nullptr, nullptr, nullptr) == SQLITE_OK;
    const char* const inserts[] = {
        "INSERT INTO racun(id,tip,leto,zaporedna,status,oznaka,sklic,metoda,popust,kupecracun) VALUES (?1,0,2024,?1,30,'R-'||?1,'SI00 '||?1,1,0,1)",
        "INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES (?1,5,1,0,'S','Storitev',1,'kos',100,0,5)",
        "INSERT INTO transakcija(id,bizpisek,oznaka,datum,sklic,dobro,breme,iban) VALUES (?1,900,'Placilo '||?1,'2024-04-02 00:00:00','SI00 '||?1,100,0,1)",
    };
    for (const auto* sql : inserts)
    {
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2 (db, sql, -1, &st, nullptr) == SQLITE_OK;
        for (int i = 1; ok && i <= n; ++i)
        {
            sqlite3_bind_int (st, 1, i);
            ok = sqlite3_step (st) == SQLITE_DONE;
            sqlite3_reset (st);
        }
        sqlite3_finalize (st);
    }
    ok = ok && sqlite3_exec (db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close (db);
    return ok;
}

/** The two writes of each payment bare, in a transaction of their own each: what booking a
    payment per transaction cost at the least. */
int oneCommitEach (const juce::File& file, int n)
{
    sqlite3* db = nullptr;
    if (sqlite3_open (file.getFullPathName().toRawUTF8(), &db) != SQLITE_OK)
        return -1;
    sqlite3_stmt* paid = nullptr;
    sqlite3_stmt* link = nullptr;
    sqlite3_prepare_v2 (db, "UPDATE racun SET placanavrednost=placanavrednost+100,status=60,datumplacila='2024-04-02 00:00:00',"
                            "seznamplacil=' Placaj_znesek:100,00 Placaj_dne:02.04.2024' WHERE id=?", -1, &paid, nullptr);
    sqlite3_prepare_v2 (db, "UPDATE transakcija SET racun=? WHERE id=?", -1, &link, nullptr);
    int booked = 0;
    for (int i = 1; i <= n; ++i)
    {
        sqlite3_exec (db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int (paid, 1, i);
        sqlite3_bind_int (link, 1, i);
        sqlite3_bind_int (link, 2, i);
        const bool ok = sqlite3_step (paid) == SQLITE_DONE && sqlite3_step (link) == SQLITE_DONE;
        sqlite3_reset (paid);
        sqlite3_reset (link);
        booked += sqlite3_exec (db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok ? 1 : 0;
    }
    sqlite3_finalize (paid);
    sqlite3_finalize (link);
    sqlite3_close (db);
    return booked;
}

/** Every statement the program's connection runs while `road` runs, as SQLite expands it (its
    values written in), in order: the transaction's own statements (BEGIN, SAVEPOINT, RELEASE,
    COMMIT) among them. The statements a trigger runs are left out (they run again inside theirs).
    A connection opened meanwhile is watched too. */
class CaughtStatements
{
public:
    static std::vector<juce::String> of (const std::function<void()>& road)
    {
        std::vector<juce::String> ran;
        recording = &ran;
        sqlite3_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        {
            std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
            if (DbConnection::handle() != nullptr)
                watch (DbConnection::handle());
        }
        road();
        sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        {
            std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
            if (DbConnection::handle() != nullptr)
                sqlite3_trace_v2 (DbConnection::handle(), 0, nullptr, nullptr);
        }
        recording = nullptr;
        return ran;
    }

private:
    static inline std::vector<juce::String>* recording = nullptr;
    static void watch (sqlite3* db) { sqlite3_trace_v2 (db, SQLITE_TRACE_STMT, &ran, nullptr); }
    static int onOpen (sqlite3* db, char**, const void*)
    {
        watch (db);
        return SQLITE_OK;
    }
    static int ran (unsigned, void*, void* statement, void*)
    {
        if (recording == nullptr)
            return 0;
        if (auto* text = sqlite3_expanded_sql (static_cast<sqlite3_stmt*> (statement)))
        {
            const auto sql = juce::String::fromUTF8 (text);
            if (! sql.startsWith ("--"))
                recording->push_back (sql);
            sqlite3_free (text);
        }
        return 0;
    }
};

/** The statements run bare on a connection of their own to `file`, one after another, each
    compiled, stepped through (every column of every row read) and finalised: the least the
    database must do for the same booking. The number of statements that failed. */
int runBare (const juce::File& file, const std::vector<juce::String>& statements)
{
    sqlite3* db = nullptr;
    if (sqlite3_open (file.getFullPathName().toRawUTF8(), &db) != SQLITE_OK)
        return (int) statements.size();
    int failed = 0;
    std::uint64_t touched = 0;
    for (const auto& sql : statements)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &st, nullptr) != SQLITE_OK)
        {
            ++failed;
            continue;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step (st)) == SQLITE_ROW)
            touched += readColumns (st);
        failed += rc == SQLITE_DONE ? 0 : 1;
        sqlite3_finalize (st);
    }
    sqlite3_close (db);
    static volatile std::uint64_t sink = 0;
    sink = sink + touched;
    return failed;
}

/** How many entries of the file pay a document. */
int linkedIn (const juce::File& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    int linked = 0;
    if (sqlite3_prepare_v2 (db, "SELECT COUNT(*) FROM transakcija WHERE racun>0", -1, &st, nullptr) == SQLITE_OK && sqlite3_step (st) == SQLITE_ROW)
        linked = sqlite3_column_int (st, 0);
    sqlite3_finalize (st);
    sqlite3_close (db);
    return linked;
}

/** What a booking left: every entry's link and every document's state, paid sum and list of payments. */
juce::String bookedRows (const juce::File& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr);
    juce::String rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2 (db, "SELECT (SELECT group_concat(id||':'||ifnull(racun,'-'),' ') FROM transakcija),"
                                "(SELECT group_concat(id||':'||status||':'||placanavrednost||':'||ifnull(seznamplacil,''),' ') FROM racun)",
                            -1, &st, nullptr)
            == SQLITE_OK
        && sqlite3_step (st) == SQLITE_ROW)
        rows << juce::String::fromUTF8 ((const char*) sqlite3_column_text (st, 0)) << "\n"
             << juce::String::fromUTF8 ((const char*) sqlite3_column_text (st, 1));
    sqlite3_finalize (st);
    sqlite3_close (db);
    return rows;
}

// The ticked payments of a search booked as OK books them, on the worker behind the progress
// window: each checked again as stored and booked in a savepoint of its own, about a hundred to a
// transaction, with the shipped Slovenian language in force as the program runs. Beside it the
// very statements it ran (caught once, untimed), run bare in the same run on a fresh copy of the
// same rows ("booking_to_bare_ratio"), and as a measure of what the batches spare, the two writes
// of each payment bare in a transaction of their own each ("one_commit_each_ms"). Every round
// books on a fresh copy. Aim: booking_to_bare_ratio at most 2.
void BM_BookTickedPayments (benchmark::State& state)
{
    const int n = (int) state.range (0);
    BenchDatabase bench ("booking.db");
    if (! paymentsToBook (bench.file, n))
        return state.SkipWithError ("the invoices and entries could not be written");
    // The booking's refusals and payment notes are translated texts: the program runs with them.
    const SlovenianInForce slovenian (bench);
    if (! slovenian.loaded (state))
        return;
    const auto bookAll = [&]
    {
        Quiet worker;
        const auto findings = PaymentSearch::find ({ 900 }, worker);
        const std::vector<bool> all ((size_t) findings.questions(), true);
        const auto t = std::chrono::steady_clock::now();
        PaymentSearch::book (findings, all, &worker);
        return msSince (t);
    };
    const auto onCopy = [&] (const juce::String& name, const std::function<void()>& work)
    {
        const auto copy = bench.freshCopy (name);
        bench.settings().setValue ("dbfilename", copy.getFullPathName());
        work();
        SqlitetoXml::disconnect();
        bench.settings().setValue ("dbfilename", bench.file.getFullPathName());
        return copy;
    };

    // Once, untimed: the statements the booking runs, and what it wrote.
    std::vector<juce::String> statements;
    juce::String programWrote;
    {
        Quiet worker;
        onCopy ("caught.db", [&] {
            const auto findings = PaymentSearch::find ({ 900 }, worker);
            const std::vector<bool> all ((size_t) findings.questions(), true);
            statements = CaughtStatements::of ([&] { PaymentSearch::book (findings, all, &worker); });
        });
        programWrote = bookedRows (bench.folder.getChildFile ("caught.db"));
    }
    const auto bareCopy = bench.freshCopy ("bare.db");
    if (runBare (bareCopy, statements) != 0)
        return state.SkipWithError ("a statement of the booking failed when run bare");
    if (! sameRowsWritten (state, programWrote, bookedRows (bareCopy)))
        return;

    double bookMs = 0, bareMs = 0, eachMs = 0;
    int booked = 0;
    for (auto _ : state)
    {
        const auto bareFile = bench.freshCopy ("bare.db");
        auto t = std::chrono::steady_clock::now();
        runBare (bareFile, statements);
        bareMs += msSince (t);

        const auto eachFile = bench.freshCopy ("each.db");
        t = std::chrono::steady_clock::now();
        oneCommitEach (eachFile, n);
        eachMs += msSince (t);

        const auto copy = onCopy ("program.db", [&] { bookMs += bookAll(); });
        booked = linkedIn (copy);
    }
    if (! sameRows (state, "booking", booked, {}, n))
        return;
    const double rounds = (double) state.iterations();
    state.counters["payments"] = n;
    state.counters["statements"] = (double) statements.size();
    state.counters["booking_ms"] = bookMs / rounds;
    state.counters["bare_ms"] = bareMs / rounds;
    state.counters["booking_to_bare_ratio"] = bareMs > 0 ? bookMs / bareMs : 0;
    state.counters["one_commit_each_ms"] = eachMs / rounds;
}

// A document's linked bank entries read as every road that takes a payment back reads them, inside
// its write lock, among 60,000 entries: through the index on the link, and with the index dropped
// as before it was made ("with_index_ms_per_lookup", "without_index_ms_per_lookup").
void BM_LinkedEntriesLookUp (benchmark::State& state)
{
    constexpr int kStored = 60000, kLookUps = 200;
    BenchDatabase bench ("linked.db");
    {
        sqlite3* db = nullptr;
        sqlite3_open (bench.file.getFullPathName().toRawUTF8(), &db);
        juce::String sql ("BEGIN;");
        for (int i = 1; i <= kStored; ++i)
            sql << "INSERT INTO transakcija(bizpisek,racun,oznaka,datum,sklic,dobro,breme,iban) VALUES (1," << (i % 20000) + 1
                << ",'Placilo','2024-04-02','SI00 " << i << "',10,0,1);";
        sql << "COMMIT;";
        sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr);
        sqlite3_close (db);
    }
    const auto lookUps = [&]
    {
        SQLtoXml db;
        int refused = 0;
        const auto t = std::chrono::steady_clock::now();
        for (int i = 1; i <= kLookUps; ++i)
            refused += RacunPlacajBanka::whyTakenBackFromEntries (db, i * 97 % 20000 + 1, 0, {}).isNotEmpty() ? 1 : 0;
        return std::make_pair (msSince (t) / kLookUps, refused);
    };
    double withIndex = 0, withoutIndex = 0;
    int found = 0, foundWithout = 0;
    for (auto _ : state)
    {
        SQLtoXml().sqlQueryNA ("CREATE INDEX IF NOT EXISTS transakcija_racun ON transakcija (racun)");
        std::tie (withIndex, found) = lookUps();
        SQLtoXml().sqlQueryNA ("DROP INDEX transakcija_racun");
        std::tie (withoutIndex, foundWithout) = lookUps();
    }
    if (! sameRows (state, "look-ups", found, { { "without the index", foundWithout } }, kLookUps))
        return;
    state.counters["entries"] = kStored;
    state.counters["with_index_ms_per_lookup"] = withIndex;
    state.counters["without_index_ms_per_lookup"] = withoutIndex;
}
} // namespace

BENCHMARK (BM_PaymentReportOfManyLines)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_BookTickedPayments)->Arg (500)->Arg (5000)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_LinkedEntriesLookUp)->Unit (benchmark::kMillisecond)->Iterations (1);
