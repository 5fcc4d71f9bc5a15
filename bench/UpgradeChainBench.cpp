// The schema chain from version 20 to the present one on a generated database (parties, vessels,
// and journal entries each with its wine and goods movements and a one-line invoice; every other
// entry is the posting of an invoice carrying a payment reference, the rest transfers with a cash
// sale), at 3,000 and 30,000 entries, beside a plain VACUUM INTO copy of the same file: the
// counter "chain_per_vacuum" is the ratio of their times. Where its time goes (callgrind on the
// optimised build): a table rebuild that renames the table makes SQLite read every CREATE text of
// the schema again, some 3-4 ms whatever the rows (about 40 % of the chain at 3,000 entries while
// all twelve renamed); a table of fewer than 5,000 rows is now moved aside by a copy into a
// temporary twin instead, which leaves the four tables that grow with the journal renamed at
// 30,000 entries and one of them at 3,000. Beside them the chain writes the tables over several times where a copy
// writes them once (the rebuilds' copies, some forty indexes the reports need, whole columns set
// anew), almost all of it the library's own work on the processor. Debian's library deletes
// securely: each rebuild's drop of the table it moved aside wrote all its pages again as zeros, as
// much as the copy itself, until the drop was made "fast" (a rebuild of a 4.3 MB table wrote
// 13.2 MB, now 4.4 MB). With that and the documents read once where a step read them twice or
// more, the chain at 30,000 entries went from 13.0-13.4 copies to 11.6-12.3 in six runs of this
// file alone, the old and the new binary taken in turn (674-698 ms to 614-653 ms; by processor
// time 15.1-15.5 to 13.8-14.1), the copy's time the one that varies most. Then the journalled
// run's connection took the large page cache of a booking (the library's 2 MB spilled a rebuilt
// table into the log and read it back), the small tables their copies, a step's column set anew
// only to be read once by the same step's rebuild was read mapped instead, and the references'
// compared forms were gathered as bytes: in six runs of each, the old and the new binary in turn, from
// 9.8-11.3 copies to 8.9-10.4 at 30,000 entries (by processor time 11.2-13.5 to 10.9-12.3) and
// from 9.1-11.8 to 7.4-9.0 at 3,000 (11.7-13.0 to 8.2-10.1), the spread the machine's own.
// The foreign-key check after each rebuild is not where it goes: the step runs it to its first
// row (the first dangling reference) and reads none, and every database upgraded past version 26
// holds that step's placeholder typing (journal entry 0), so the check ends once it reaches
// `tipizacija`. Left out it saved about 5 % at 30,000 entries and nothing beyond the
// spread at 3,000; read to its end, as a check that reports would be, it cost some 40 % more.
// Two steps cost more than that before: the journal entries of documents took their dates by
// reading every document once per entry (the time grew with their product: 13.5 s at 30,000
// entries, 150-370 copies), and every document's reference was put in its compared form by thirty
// nested REPLACE calls.
// A run's steps used to commit each on its own, a run of four or more switching the file to the
// write-ahead log for its length (the switch and back and the run's mark set and cleared, each
// with its flush; the log moved into the file whenever it reached the file's size, every page read
// back from it and written again). Once the documents' compared references took one statement
// instead of one a document (the step's time from 75-83 ms to 60-65, and the bare side's, which
// compiled each, from 170-260 ms to 60-70), the last four steps switched took 0.98-1.16 times
// their own statements, and the whole chain wrote some 3,800 pages into the log (two writes each)
// and read 3,700 back from it to write them into the file. A run of several steps now writes in one transaction of the
// file's own journal, each step a savepoint in it, and commits once: each page the run changes is
// written once into the journal (its old contents) and once into the file, with three flushes for
// the run. Six runs of each, the binaries taken in turn: at 30,000 entries 363-378 ms, 8.4-9.7
// copies, became 296-310 ms, 7.4-7.9 copies (by processor time 11.2-11.7 to 9.8-10.2), and at
// 3,000 entries 7.1-8.6 copies became 5.1-6.0. "chain_to_bare_ratio" of the short chains (each
// step's statements bare, committed on its own): the last step alone 1.01-1.03, the last two to
// eleven 0.58-0.89. "chain_cpu_per_vacuum_cpu" holds the chain to the copy by processor time,
// which another program's load moves less than the time. The work file is flushed to the disk
// before the clock starts, as the copy's source lies: left in the system's cache, the chain's
// first commit wrote the benchmark's own copy of the file, 20 to 40 ms of the chain on a busy
// disk. What stays beyond a copy is the steps' own writing: the large tables written over about
// three times (the rebuilds' copies, whole columns set anew, the indexes the reports need).
// The post-office step 16 to 17 (the resources' some 550 lines) beside the same kind of copy:
// "step_per_vacuum"; its own time is the benchmark's time.
// The step from 45 to 46 (a column, and the bank entries indexed by the document they pay) beside
// its own statements run bare: "step_to_bare_ratio". The program's road adds about 0.3 % to the
// step's instructions at 5,000 entries (callgrind: 26.52 million against 26.45 million bare, the
// opening, the log lines and the closing included); the look-up of the version reached, which
// opens the file anew and reads its whole schema (5.8 million), is left out of both sides' time.
#include "BenchDatabase.h"
#include "db/DbConnection.h"
#include "db/SqlitetoXml.h"
#include "partners/PaymentReferences.h"
#include "upgrade/SchemaSteps.h"
#include "upgrade/UpgradeChain.h"
#include "core/Globals.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

namespace
{
/** Runs `sql` on the file; SQLite's message when a statement failed, empty when all ran. */
juce::String execOn (const juce::File& file, const juce::String& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    juce::String failed;
    if (sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, &error) != SQLITE_OK)
        failed = juce::String::fromUTF8 (error != nullptr ? error : "?");
    sqlite3_free (error);
    sqlite3_close (db);
    return failed;
}

int firstNumber (const juce::File& file, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int version = -1;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2 (db, sql, -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step (st) == SQLITE_ROW)
        version = sqlite3_column_int (st, 0);
    sqlite3_finalize (st);
    sqlite3_close (db);
    return version;
}

/** The processor time the process has taken, in seconds. */
double cpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1e9;
}

int storedVersion (const juce::File& file)
{
    return firstNumber (file, "SELECT val_i FROM settings WHERE ime='dbversion'");
}

// The journal entries (each with its movements and a one-line invoice) of the database the steps run on.
constexpr int kEntries = 3000;
// The generated articles come after those the steps write.
constexpr int kFirstArticle = 1001;

juce::String generatedRows (int parties, int vessels, int entries)
{
    // A stream, not a String: appending to one String copies the whole text every time.
    juce::MemoryOutputStream sql;
    sql << "INSERT INTO klet(id,ime) VALUES (1,'Klet');"
           "INSERT INTO sorta(id,sorta,okrajsano,barva,tip) VALUES (3,'Laski rizling','LR',16777011,1);"
           "INSERT INTO skladisce(id,ime) VALUES (1,'Glavno'),(2,'Drugo');";
    for (int i = 1; i <= parties; ++i)
        sql << "INSERT INTO stranka(id,ime,drzava,davcna,tipdavka,allIBAN,IBAN,swift,active) VALUES (" << 100 + i << ",'Stranka " << i
            << "',185,'" << (10000000 + i) << "'," << (i % 3) << ",'SI56" << i << "A*SI56" << i << "B','SI56" << i << "A','BANK"
            << (i % 7) << "SI2X',1);";
    for (int i = 1; i <= vessels; ++i)
        sql << "INSERT INTO posoda(id,klet,volumen,oznaka,tipizacija,tip) VALUES (" << i << ",1,1000,'V" << i << "',3,2);"
            << "INSERT INTO vino(id,letnik) VALUES (" << i << "," << 2000 + i % 20 << ");"
            << "INSERT INTO zaloga(vino,posoda,volumen) VALUES (" << i << "," << i << ",500);"
            << "INSERT INTO artikel(id,ime,tip,link) VALUES (" << kFirstArticle + i << ",'Artikel " << i << "'," << (i % 2 == 0 ? 4 : 2)
            << "," << i << ");";
    for (int i = 1; i <= entries; ++i)
    {
        const int vessel = 1 + i % vessels;
        // Every other entry is the posting of its invoice, the rest wine transfers.
        sql << "INSERT INTO glavna(id,opravilo,datum,opomba,vindor) VALUES (" << i << "," << (i % 2 == 0 ? 6 : 14)
            << ",'2016-01-01 10:00:00','vnos','Oseba " << i % 5 << "');"
            << "INSERT INTO pretok(id,posoda,vino,smer,volumen) VALUES (" << i << "," << vessel << "," << vessel << ",1,10),(" << i << ","
            << vessel << "," << vessel << ",-1,5);"
            << "INSERT INTO prenos(glavna,skladisce,artikel,smer,kolicina) VALUES (" << i << "," << 1 + i % 2 << "," << kFirstArticle + vessel
            << ",1,2);"
            // The invoices posted as such carry a payment reference, the others (cash sales) none.
            << "INSERT INTO racun(id,tip,leto,zaporedna,glavna,datum,datumopravila,sklic) VALUES (" << i << ",0,2016," << i << "," << i
            << ",'2016-01-01 10:00:00','2016-01-01 10:00:00'," << (i % 2 == 0 ? juce::String ("NULL") : "'SI00 2016-" + juce::String (i) + "'")
            << ");"
            << "INSERT INTO postavka(racun,tip,artikel,skladisce,kolicina,cena) VALUES (" << i << ",2," << kFirstArticle + vessel << ","
            << i % 2 << ",1,10);";
    }
    return sql.toUTF8();
}

/** A database at `version`, built from the oldest schema by the steps the program ships and filled
    with generated rows, and beside it the work file the measured steps run on. */
struct VersionedDatabase : BenchDatabase
{
    explicit VersionedDatabase (int version, int entries = kEntries, bool filled = true)
        : BenchDatabase ("v" + juce::String (version) + ".db", Start::noFile)
    {
        const auto fixtures = juce::File (VINDORO_SOURCE_DIR).getChildFile ("tests/upgrade/fixtures");
        execOn (templ, "BEGIN;" + fixtures.getChildFile ("v7-schema.sql").loadFileAsString() + "COMMIT;");
        vindoro::UpgradeRun run;
        for (int v = 7; v < version; ++v)
            vindoro::SchemaSteps::stepFrom (v) (run);
        SqlitetoXml::disconnect();
        // A fill that fails at one row leaves none, and the chain would run on an empty file. The
        // generated rows are those of version 20's tables.
        if (filled)
            failed = execOn (templ, "BEGIN;" + generatedRows (300, 100, entries) + "COMMIT;");
        settings().setValue ("dbfilename", work.getFullPathName());
    }

    /** False, with the benchmark failed and the reason named, unless the template reached
        `version` with its generated rows. */
    bool ready (benchmark::State& state, int version, int entries) const
    {
        juce::String why;
        if (storedVersion (templ) != version)
            why = "the version-" + juce::String (version) + " database could not be built";
        else if (failed.isNotEmpty())
            why = "the generated rows were not written: " + failed;
        else if (firstNumber (templ, "SELECT COUNT(*) FROM glavna") < entries)
            why = "the database holds fewer journal entries than generated";
        if (why.isEmpty())
            return true;
        state.SkipWithError (why.toRawUTF8());
        return false;
    }

    juce::String failed;

    const juce::File templ { file };
    const juce::File work { folder.getChildFile ("work.db") };
    const juce::File copy { folder.getChildFile ("copy.db") };
};

void BM_UpgradeChainFrom20 (benchmark::State& state)
{
    const int entries = (int) state.range (0);
    VersionedDatabase db (20, entries);
    // A template that did not reach its version would time a chain that fails at its first step.
    if (! db.ready (state, 20, entries))
        return;
    double chainSeconds = 0, vacuumSeconds = 0, chainCpu = 0, vacuumCpu = 0;
    for (auto _ : state)
    {
        db.copy.deleteFile();
        auto c0 = cpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        execOn (db.templ, "VACUUM INTO '" + db.copy.getFullPathName() + "'");
        auto t1 = std::chrono::steady_clock::now();
        vacuumCpu += cpuSeconds() - c0;

        settledCopy (db.templ, db.work);
        vindoro::UpgradeRun run;
        c0 = cpuSeconds();
        auto t2 = std::chrono::steady_clock::now();
        const auto result = vindoro::UpgradeChain::runSchema (20, run);
        SqlitetoXml::disconnect();
        auto t3 = std::chrono::steady_clock::now();
        chainCpu += cpuSeconds() - c0;
        if (result.outcome != vindoro::UpgradeChain::Outcome::completed)
            state.SkipWithError ("the chain did not complete");

        const double chain = std::chrono::duration<double> (t3 - t2).count();
        chainSeconds += chain;
        vacuumSeconds += std::chrono::duration<double> (t1 - t0).count();
        state.SetIterationTime (chain);
    }
    state.counters["chain_per_vacuum"] = vacuumSeconds > 0 ? chainSeconds / vacuumSeconds : 0.0;
    // The processor time each took, which another program's load on a shared machine moves less.
    state.counters["chain_cpu_per_vacuum_cpu"] = vacuumCpu > 0 ? chainCpu / vacuumCpu : 0.0;
    state.counters["chain_ms"] = chainSeconds * 1000 / (double) state.iterations();
    state.counters["vacuum_ms"] = vacuumSeconds * 1000 / (double) state.iterations();
    state.counters["file_kb"] = (double) db.templ.getSize() / 1024;
}

struct Version16 : VersionedDatabase
{
    Version16() : VersionedDatabase (16)
    {
        // The post-office lines the program ships, beside the shipped database.
        settings().setValue ("resourcespath", juce::File (VINDORO_SHIPPED_DB).getParentDirectory().getFullPathName());
    }
};

void BM_PostOfficeStep16To17 (benchmark::State& state)
{
    Version16 db;
    if (! db.ready (state, 16, kEntries))
        return;
    double stepSeconds = 0, vacuumSeconds = 0;
    for (auto _ : state)
    {
        db.copy.deleteFile();
        auto t0 = std::chrono::steady_clock::now();
        execOn (db.templ, "VACUUM INTO '" + db.copy.getFullPathName() + "'");
        auto t1 = std::chrono::steady_clock::now();

        db.work.deleteFile();
        db.templ.copyFileTo (db.work);
        vindoro::UpgradeRun run;
        auto t2 = std::chrono::steady_clock::now();
        vindoro::SchemaSteps::update_from_16_to_17 (run);
        SqlitetoXml::disconnect();
        auto t3 = std::chrono::steady_clock::now();
        if (run.getFailedStatements() > 0 || run.isAborted() || storedVersion (db.work) != 17
            || firstNumber (db.work, "SELECT COUNT(*) FROM posta") < 500)
            state.SkipWithError ("the step did not run cleanly");

        const double step = std::chrono::duration<double> (t3 - t2).count();
        stepSeconds += step;
        vacuumSeconds += std::chrono::duration<double> (t1 - t0).count();
        state.SetIterationTime (step);
    }
    state.counters["step_per_vacuum"] = vacuumSeconds > 0 ? stepSeconds / vacuumSeconds : 0.0;
}

/** Every statement one run of `side` had the program's connection (and any opened meanwhile) run,
    with its values written in, in order: the SQL a step is, for a bare connection to run. */
class StatementsRun
{
public:
    explicit StatementsRun (const std::function<void()>& side)
    {
        current = this;
        sqlite3_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        side();
        sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        current = nullptr;
    }

    juce::StringArray statements;

private:
    static int onOpen (sqlite3* db, char**, const void*)
    {
        sqlite3_trace_v2 (db, SQLITE_TRACE_STMT, onStatement, nullptr);
        return SQLITE_OK;
    }

    static int onStatement (unsigned, void*, void* statement, void* text)
    {
        // A trigger's statements come as its comment line: the statement that fired it runs them.
        // The page cache the connection is opened with is the connection's, not the step's.
        const auto* sql = static_cast<const char*> (text);
        if (current == nullptr || sql == nullptr || std::strncmp (sql, "--", 2) == 0 || juce::String (sql).startsWithIgnoreCase ("PRAGMA cache_size"))
            return 0;
        char* expanded = sqlite3_expanded_sql (static_cast<sqlite3_stmt*> (statement));
        current->statements.add (juce::String::fromUTF8 (expanded != nullptr ? expanded : sql));
        sqlite3_free (expanded);
        return 0;
    }

    static inline StatementsRun* current = nullptr;
};

/** The step's own statements run bare on a connection of their own, opened with the library's
    defaults and given the function the steps' statements call; SQLite's message of the first that
    failed, empty when all ran. */
juce::String runBare (const juce::File& file, const juce::StringArray& statements)
{
    sqlite3* db = nullptr;
    juce::String failed;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || ! DbConnection::TextFunction::addTo (db, vindoro::SchemaSteps::kReferenceForm, normaliseReference))
        failed = "the file did not open";
    for (const auto& sql : statements)
    {
        char* error = nullptr;
        if (failed.isEmpty() && sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, &error) != SQLITE_OK)
            failed = sql + ": " + juce::String::fromUTF8 (error != nullptr ? error : "?");
        sqlite3_free (error);
    }
    sqlite3_close (db);
    return failed;
}

/** The time the steps' own statements take run bare on `file`, each step's on a connection of its
    own, one after another; the benchmark is failed, naming the statement that failed, when one did
    or when the file did not then `reach` its version. */
double bareSeconds (benchmark::State& state, const juce::File& file, const std::vector<const juce::StringArray*>& steps,
                    const std::function<bool()>& reached)
{
    juce::String failed;
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t n = 0; n < steps.size() && failed.isEmpty(); ++n)
        failed = runBare (file, *steps[n]);
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
    if (failed.isNotEmpty() || ! reached())
        state.SkipWithError (("the steps' own SQL did not run bare: " + failed).toRawUTF8());
    return seconds;
}

/** The least round of the program's side and of the same steps' statements run bare, each round's
    time given to the framework: reported as `<side>_ms`, `bare_ms` and `<side>_to_bare_ratio`. */
struct LeastBesideBare
{
    double side = 1e300, bare = 1e300;

    void round (benchmark::State& state, double sideSeconds, double bareRound)
    {
        bare = std::min (bare, bareRound);
        side = std::min (side, sideSeconds);
        state.SetIterationTime (sideSeconds);
    }

    void report (benchmark::State& state, const std::string& name) const
    {
        state.counters[name + "_ms"] = side * 1000;
        state.counters["bare_ms"] = bare * 1000;
        state.counters[name + "_to_bare_ratio"] = side / bare;
    }
};

/** A version-45 database with `bankEntries` bank entries, which its step indexes by the document
    they pay, every other entry paying one. */
struct Version45 : VersionedDatabase
{
    explicit Version45 (int bankEntries) : VersionedDatabase (45, 0, false)
    {
        if (failed.isNotEmpty())
            return;
        failed = execOn (templ, "BEGIN;INSERT INTO bizpisek(id,oznaka,datum,datumuvoza,iban) VALUES (2,'IZP','2016-01-01 00:00:00',"
                                "'2016-01-02 08:00:00',1);"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + juce::String (bankEntries) + ") "
                                "INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,dobro,breme,iban,racun) SELECT 2,'Placilo '||i,"
                                "'2016-01-01 00:00:00','SI00 2016-'||i,i%997,0,1,CASE WHEN i%2=0 THEN NULL ELSE 1+i%" + juce::String (kEntries)
                                + " END FROM n;COMMIT;");
    }
};

/** The step from 45 to 46 as the program runs it (on its connection, as start-up opens it) beside
    its own statements run bare on a connection with the library's defaults, in turn on fresh
    copies of the same file, the least of each side's rounds: "step_to_bare_ratio" says what the
    program's connection adds to the step's own SQL (aim: within 1.1). In the same turns the step
    on a connection with the import's page cache ("import_cache_step_to_bare_ratio"): a larger cache
    gives SQLite's sorter as much memory, and the step's index is then sorted in one large list. */
void BM_Step45To46AgainstItsSql (benchmark::State& state)
{
    const int bankEntries = (int) state.range (0);
    Version45 db (bankEntries);
    if (! db.ready (state, 45, 0))
        return;
    if (firstNumber (db.templ, "SELECT COUNT(*) FROM transakcija WHERE bizpisek=2") != bankEntries)
    {
        state.SkipWithError (("the bank entries were not written: " + db.failed).toRawUTF8());
        return;
    }
    const auto fresh = [&] {
        SqlitetoXml::disconnect();
        db.work.deleteFile();
        db.templ.copyFileTo (db.work);
    };
    const auto programStep = [&] {
        vindoro::UpgradeRun run;
        vindoro::SchemaSteps::update_from_45_to_46 (run);
        SqlitetoXml::disconnect();
        return run.getFailedStatements() == 0 && ! run.isAborted();
    };
    // Read once the clock has stopped, on each side alike: the look-up opens the file on a
    // connection of its own and reads its whole schema, which is no part of the step.
    const auto reachedVersion = [&] { return storedVersion (db.work) == 46; };
    fresh();
    const StatementsRun step ([&] { programStep(); });
    if (step.statements.isEmpty())
    {
        state.SkipWithError ("the step ran no statement");
        return;
    }
    LeastBesideBare least;
    double leastLargeCache = 1e300;
    for (auto _ : state)
    {
        // The same step on a connection with the import's page cache, as every connection once was.
        fresh();
        {
            const DbConnection::LargePageCache asTheImport;
            auto t0 = std::chrono::steady_clock::now();
            const bool stepped = programStep();
            leastLargeCache = std::min (leastLargeCache, std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count());
            if (! stepped || ! reachedVersion())
                state.SkipWithError ("the step did not run cleanly with the import's page cache");
        }

        fresh();
        auto t0 = std::chrono::steady_clock::now();
        const bool stepped = programStep();
        auto t1 = std::chrono::steady_clock::now();
        if (! stepped || ! reachedVersion())
            state.SkipWithError ("the step did not run cleanly");

        fresh();
        least.round (state, std::chrono::duration<double> (t1 - t0).count(), bareSeconds (state, db.work, { &step.statements }, reachedVersion));
    }
    least.report (state, "step");
    state.counters["import_cache_step_ms"] = leastLargeCache * 1000;
    state.counters["import_cache_step_to_bare_ratio"] = leastLargeCache / least.bare;
    state.counters["statements"] = step.statements.size();
}

// The entries of the database the short chains run on: the chain from 20 leaves them at every
// later version.
constexpr int kChainEntries = 30000;

/** The database at each version from 20 on, as the program's own chain leaves a version-20 file of
    kChainEntries entries, each stopped at its version; and each step's own statements, traced from
    the step run alone on a copy of the version it starts from. Built once in a run. */
struct ChainedVersions
{
    ChainedVersions() : first (20, kChainEntries)
    {
        if (first.failed.isNotEmpty() || storedVersion (first.templ) != 20)
        {
            failed = "the version-20 database could not be built: " + first.failed;
            return;
        }
        auto& settings = first.settings();
        for (int v = 20; v < vindoro::UpgradeChain::kSchemaVersion && failed.isEmpty(); ++v)
        {
            const auto from = at (v);
            if (v == 20)
                first.templ.copyFileTo (from);
            // The step alone, traced on a copy, then the same step taking the file to the next version.
            const auto traced = first.folder.getChildFile ("traced.db");
            traced.deleteFile();
            from.copyFileTo (traced);
            settings.setValue ("dbfilename", traced.getFullPathName());
            vindoro::UpgradeRun run;
            const StatementsRun step ([&] { vindoro::SchemaSteps::stepFrom (v) (run); SqlitetoXml::disconnect(); });
            statements[v] = step.statements;
            traced.moveFileTo (at (v + 1));
            if (run.getFailedStatements() > 0 || run.isAborted() || storedVersion (at (v + 1)) != v + 1)
                failed = "the step from " + juce::String (v) + " did not run cleanly";
        }
        settings.setValue ("dbfilename", first.work.getFullPathName());
    }

    juce::File at (int version) const { return first.folder.getChildFile ("at" + juce::String (version) + ".db"); }

    VersionedDatabase first;
    std::map<int, juce::StringArray> statements;
    juce::String failed;
};

ChainedVersions& chainedVersions()
{
    static ChainedVersions versions;
    return versions;
}

/** The chain from the version the benchmark's argument names to the present one, as the program
    runs it (UpgradeChain::runSchema: its frame, the file's journal mode and user_version read, the
    run's mark set and the switch to the write-ahead log and back where the run has enough steps
    for it, then each step), beside each of its steps' own statements run bare, one step after
    another each on a connection of its own with the library's defaults, in turn on fresh copies of
    the same file at that version (the chain's own rows of kChainEntries entries), the least of each
    side's rounds: "chain_to_bare_ratio" (aim: within 1.1), what the program adds to its steps' own
    SQL, the frame paid once per chain however few its steps. */
void BM_ShortChainAgainstItsSql (benchmark::State& state)
{
    const int from = (int) state.range (0);
    auto& versions = chainedVersions();
    if (versions.failed.isNotEmpty())
    {
        state.SkipWithError (versions.failed.toRawUTF8());
        return;
    }
    versions.first.use();
    auto& db = versions.first;
    const auto fresh = [&] {
        SqlitetoXml::disconnect();
        settledCopy (versions.at (from), db.work);
    };
    const auto reachedVersion = [&] { return storedVersion (db.work) == vindoro::UpgradeChain::kSchemaVersion; };
    std::vector<const juce::StringArray*> steps;
    for (int v = from; v < vindoro::UpgradeChain::kSchemaVersion; ++v)
        steps.push_back (&versions.statements[v]);
    LeastBesideBare least;
    for (auto _ : state)
    {
        fresh();
        vindoro::UpgradeRun run;
        auto t0 = std::chrono::steady_clock::now();
        const auto result = vindoro::UpgradeChain::runSchema (from, run);
        SqlitetoXml::disconnect();
        auto t1 = std::chrono::steady_clock::now();
        if (result.outcome != vindoro::UpgradeChain::Outcome::completed || result.failedStatements > 0 || ! reachedVersion())
            state.SkipWithError ("the chain did not run cleanly");

        fresh();
        least.round (state, std::chrono::duration<double> (t1 - t0).count(), bareSeconds (state, db.work, steps, reachedVersion));
    }
    least.report (state, "chain");
    state.counters["steps"] = vindoro::UpgradeChain::kSchemaVersion - from;
}
} // namespace

// A small winery's few years of statements, and twenty years of a large one's.
BENCHMARK (BM_Step45To46AgainstItsSql)->Arg (5000)->Arg (200000)->UseManualTime()->Iterations (7)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_UpgradeChainFrom20)->Arg (3000)->Arg (30000)->UseManualTime()->Iterations (3)->Unit (benchmark::kMillisecond);
// The last step alone, committed in the file's own journal: a few milliseconds and three flushes
// of the disk, and the least of five rounds was at times a flush's chance (1.11 once in a whole
// run, where forty rounds measure 1.03); the last two and three; the last four and five, whose
// first step writes every document with a reference; the last ten and eleven.
BENCHMARK (BM_ShortChainAgainstItsSql)->Arg (47)->Arg (46)->Arg (45)->UseManualTime()->Iterations (15)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ShortChainAgainstItsSql)->Arg (44)->Arg (43)->Arg (38)->Arg (37)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PostOfficeStep16To17)->UseManualTime()->Iterations (2)->Unit (benchmark::kMillisecond);
