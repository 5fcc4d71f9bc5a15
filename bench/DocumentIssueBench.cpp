// A 20-line bank-transfer invoice of goods issued through the engine (checks, save, lock, journal
// entry, 20 movements out of stock, label, reference and status in one transaction) against the
// same work bare on the same kind of file: every statement the issue reads (the draft and its
// lines, the stock, the numbering, the closed periods, the rates), stepped through, then the rows
// it writes, prepared and run in one transaction ("issue_to_bare_ratio"; aim: within 3 times).
// Each side issues fresh stored drafts per round, and both must leave the same rows written. The
// workstation is known to the file, as it is after its first posting.
#include "BareRows.h"
#include "BenchDatabase.h"
#include "BesideBare.h"
#include "SameWork.h"
#include "core/Globals.h"
#include "db/SQLtoXml.h"
#include "invoices/DocumentIssuing.h"
#include "invoices/DocumentSaving.h"
#include "partners/OwnCompany.h"
#include "platform/Workstation.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace
{
constexpr int kLines = 20;
constexpr int kRounds = 20;

struct BenchFiles : BenchDatabase
{
    BenchFiles() : BenchDatabase ("base.db")
    {
        auto* user = properties.getUserSettings();
        user->setValue ("oznakapp.id", 1);
        user->setValue ("blagajnaid", 1);
        user->setValue ("blagajna", "B1");

        juce::String sql ("BEGIN;INSERT INTO fubprem(id,oznakapp) VALUES(1,'P1');INSERT INTO blagajna(id,oznaka) VALUES(1,'B1');"
                          "INSERT INTO stranka(id,ime,drzava,tipdavka,tipstranke,active) VALUES(40,'Kupec',185,1,8,1);"
                          "INSERT INTO skladisce(id,ime) VALUES(1,'S');"
                          "INSERT INTO host(hostname,address,hash,active) VALUES('bench','',");
        sql << "'" << SqlitetoXml::sqlEscapeQuotes (Workstation::get().identifier()) << "',1);";
        for (int a = 0; a < kLines; ++a)
            sql << "INSERT INTO artikel(id,ime,tip,active) VALUES(" << 100 + a << ",'A" << a << "',2,1);"
                << "INSERT INTO hramba(id,skladisce,artikel,kosovnica,stevilo,active) VALUES(" << 1 + a << ",1," << 100 + a << ",0,100000,1);";
        for (int d = 1; d <= kRounds; ++d)
        {
            sql << "INSERT INTO racun(id,tip,leto,zaporedna,blagajna,fubprem,status,oznaka,datum,datumopravila,kupecracun,kupecdostava,"
                   "nacinplacila,metoda,popust) VALUES(" << d << ",0,2024," << d << ",1,1,10,'P1-B1-" << d
                << "','2024-03-01 10:00:00','2024-03-01 10:00:00',40,40,5,1,0);";
            for (int a = 0; a < kLines; ++a)
                sql << "INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES(" << d << ",2,"
                    << 100 + a << "," << 1 + a << ",'A','A',1,'kos',3.5,0,7);";
        }
        sql << "COMMIT;";
        sqlite3* db = nullptr;
        sqlite3_open (file.getFullPathName().toRawUTF8(), &db);
        sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr);
        sqlite3_close (db);
        company.id = 1;
        setPodjetjeRecord (&company);
    }
    ~BenchFiles()
    {
        setPodjetjeRecord (nullptr);
    }

    StrankaRecord company;
};

BenchFiles& files()
{
    static BenchFiles f;
    return f;
}

double secondsOf (std::chrono::steady_clock::duration d) { return std::chrono::duration<double> (d).count(); }

/** What issuing writes, bare: the header saved, the lock, the journal entry, each line's storage
    entry lowered and its movement, then label, reference and status. */
void bareIssue (sqlite3* db, int id, const juce::String& host)
{
    auto run = [db] (const juce::String& sql) { sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr); };
    run ("BEGIN IMMEDIATE");
    // The header as the window holds it, saved whole (its values are the stored ones).
    run ("UPDATE racun SET tip=tip,leto=leto,zaporedna=zaporedna,blagajna=blagajna,fubprem=fubprem,datum=datum,datumopravila=datumopravila,"
         "datumprejeto=datumprejeto,datumvalute=datumvalute,kupecracun=kupecracun,kupecdostava=kupecdostava,nacinplacila=nacinplacila,"
         "nacindostave=nacindostave,metoda=metoda,popust=popust,avtor=avtor,besedilo=besedilo,dobavnica=dobavnica,narocilnica=narocilnica,"
         "oznaka='P1-B1-" + juce::String (id) + "',status=10 WHERE id=" + juce::String (id));
    run ("UPDATE racun SET status=20 WHERE id=" + juce::String (id));
    run ("INSERT INTO glavna(opravilo,datum,dt,opomba,stranka,host) VALUES(14,'2024-03-01 10:00:00','2024-03-01 10:00:00','',1," + host + ")");
    const auto glavna = juce::String (sqlite3_last_insert_rowid (db));
    run ("UPDATE racun SET glavna=" + glavna + " WHERE id=" + juce::String (id));
    sqlite3_stmt* lower = nullptr;
    sqlite3_stmt* move = nullptr;
    sqlite3_prepare_v2 (db, "UPDATE hramba SET stevilo=stevilo-1,active=1 WHERE id=?", -1, &lower, nullptr);
    sqlite3_prepare_v2 (db, "INSERT INTO prenos(glavna,hramba,smer,kolicina) VALUES(?,?,2,1)", -1, &move, nullptr);
    for (int a = 0; a < kLines; ++a)
    {
        sqlite3_bind_int (lower, 1, 1 + a);
        sqlite3_step (lower);
        sqlite3_reset (lower);
        sqlite3_bind_int64 (move, 1, glavna.getLargeIntValue());
        sqlite3_bind_int (move, 2, 1 + a);
        sqlite3_step (move);
        sqlite3_reset (move);
    }
    sqlite3_finalize (lower);
    sqlite3_finalize (move);
    run ("UPDATE racun SET oznaka='P1-B1-" + juce::String (id) + "',sklic='SI001-1-2024" + juce::String (id) + "',status=30 WHERE id="
         + juce::String (id));
    run ("COMMIT");
}

/** What a side wrote: each document's label, state, reference and journal entry, the journal
    entries, the storage entries' counts and the movements (in any order), as one text to compare. */
juce::String writtenRows (const juce::File& database)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr);
    juce::String out;
    for (const char* sql : { "SELECT group_concat(id||'|'||IFNULL(oznaka,'')||'|'||status||'|'||IFNULL(sklic,'')||'|'||IFNULL(glavna,''),'#') "
                             "FROM (SELECT * FROM racun ORDER BY id)",
                             "SELECT group_concat(id||'|'||opravilo||'|'||stranka||'|'||host,'#') FROM (SELECT * FROM glavna ORDER BY id)",
                             "SELECT group_concat(id||'|'||stevilo||'|'||active,'#') FROM (SELECT * FROM hramba ORDER BY id)",
                             "SELECT group_concat(glavna||'|'||IFNULL(hramba,'')||'|'||smer||'|'||kolicina,'#') FROM (SELECT * FROM prenos ORDER BY glavna,hramba,smer)" })
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2 (db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step (st) == SQLITE_ROW)
            out << juce::String::fromUTF8 ((const char*) sqlite3_column_text (st, 0)) << "\n";
        sqlite3_finalize (st);
    }
    sqlite3_close (db);
    return out;
}

void BM_IssueAgainstBare (benchmark::State& state)
{
    auto& f = files();
    // Issues every draft of the program's database (the settings name the copy).
    const auto issueRound = [&state]
    {
        for (int d = 1; d <= kRounds; ++d)
        {
            SQLtoXml list;
            IssueRequest request;
            if (auto tree = list.sqlFetch (racunRecordSelectWithStamp ("r.id=" + juce::String (d))))
                request.record = RacunRecord::fromRow (*tree->getChildByName ("DATA")->getFirstChildElement());
            request.label = request.record.oznaka;
            list.sqlQuery (documentItemQuery() + juce::String (d));
            if (! issueDocument (request, list).ok)
                state.SkipWithError ("an invoice was not issued");
        }
    };
    std::vector<Read> reads;
    const auto bareRound = [&reads] (const juce::File& bareDb)
    {
        sqlite3* db = nullptr;
        sqlite3_open (bareDb.getFullPathName().toRawUTF8(), &db);
        stepStatements (db, reads);
        // The journal entries name the workstation's row.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2 (db, "SELECT id FROM host WHERE hash=?", -1, &st, nullptr);
        sqlite3_bind_text (st, 1, Workstation::get().identifier().toRawUTF8(), -1, SQLITE_TRANSIENT);
        const auto host = juce::String (sqlite3_step (st) == SQLITE_ROW ? sqlite3_column_int64 (st, 0) : 0);
        sqlite3_finalize (st);
        for (int d = 1; d <= kRounds; ++d)
            bareIssue (db, d, host);
        sqlite3_close (db);
    };
    {
        // Once untimed: what the issue reads is the bare side's to read, and both sides must ask
        // the same of the database and leave the same rows.
        SameWork work;
        const auto bareDb = f.freshCopy ("bare.db");
        const auto issueDb = f.freshCopy ("issue.db");
        f.properties.getUserSettings()->setValue ("dbfilename", issueDb.getFullPathName());
        const auto issued = work.record (issueRound);
        f.properties.getUserSettings()->setValue ("dbfilename", f.file.getFullPathName());
        SqlitetoXml::disconnect();
        reads = issued.reads;
        const bool same = work.same (state, issued.work, work.of ([&] { bareRound (bareDb); }))
                          && sameRowsWritten (state, writtenRows (issueDb), writtenRows (bareDb));
        bareDb.deleteFile();
        issueDb.deleteFile();
        if (! same)
            return;
    }
    double issueSeconds = 0, bareSeconds = 0;
    for (auto _ : state)
    {
        const auto bareDb = f.freshCopy ("bare.db");
        const auto t0 = std::chrono::steady_clock::now();
        bareRound (bareDb);
        const auto t1 = std::chrono::steady_clock::now();

        const auto issueDb = f.freshCopy ("issue.db");
        f.properties.getUserSettings()->setValue ("dbfilename", issueDb.getFullPathName());
        const auto t2 = std::chrono::steady_clock::now();
        issueRound();
        const auto t3 = std::chrono::steady_clock::now();
        bareSeconds += secondsOf (t1 - t0);
        issueSeconds += secondsOf (t3 - t2);
    }
    state.counters["issue_to_bare_ratio"] = bareSeconds > 0 ? issueSeconds / bareSeconds : 0;
    state.SetItemsProcessed (state.iterations() * kRounds);
}
} // namespace

BENCHMARK (BM_IssueAgainstBare)->Unit (benchmark::kMillisecond)->Iterations (3);
