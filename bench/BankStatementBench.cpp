// A bank statement of 10,000 entries, half of them from counterparties not known yet, imported
// whole (read once, looked up, booked in one transaction) against the same work bare: libxml2's
// stream reader through the file, every statement the import reads (the accounts, parties, banks
// and countries it looks up, the statements and entries it finds booked before) stepped through,
// and prepared inserts of the same rows in one transaction ("import_to_bare_ratio"; aim: within 3 times). The
// same rows: an account number whose check digits fail is no account, so the program books that
// entry on no account, the number and the holder's name kept in its text, and makes no party for
// it; the bare side writes exactly what the program writes (worked out before its clock starts),
// and both sides' rows are compared. Each side works on a fresh copy of the same database: the
// shipped one, and the generated twenty-year winery with its own statements and payments
// (WineryGenerator, small by default, full with VINDORO_BENCH_SCALE=full). The engine's log lines
// are built as always; only writing them is left out.
// How long another workstation waits: the time the import holds the write lock (from its BEGIN to
// its COMMIT), for 50,000 entries on the winery's own account, the one that already holds every
// statement of the twenty years, imported as the program's worker imports it (the file read and
// counted, then read as booked before and decided, then booked, with its progress shown to a
// stand-in of the progress window and the shipped Slovenian language in force), against the
// lock the bare side holds for the same reads there and the inserts of the same rows
// ("lock_to_bare_ratio"): with new counterparties whose accounts fail their check digits, with
// valid ones (an account and a party each; aim: the lock within 1 s at full size, about the bare
// inserts'), and the same statement imported again, which writes nothing (aim: within 0.2 s).
// The same with 200,000 entries says whether the cost grows with the file alone: its lock and its
// whole import against those of 50,000, the two files imported in turn in the same benchmark and
// the least of each taken ("lock_to_50k_ratio", "import_to_50k_ratio"; aim: within 4), beside the
// growth of the same rows' bare inserts alone, each taken right after the program's round of its
// file ("bare_lock_to_50k_ratio", and the one growth over the other, "lock_growth_to_bare_growth").
// Beside each import's times, the memory it takes at its peak above what the process held before
// it ("peak_mb", the least of the rounds: the files and copies the benchmark builds apart), and
// the 200,000 entries' against the 50,000's ("peak_to_50k_ratio"; aim: within 4).
#include "BareRows.h"
#include "BenchDatabase.h"
#include "BesideBare.h"
#include "ResidentPeak.h"
#include "SameWork.h"
#include "SlovenianInForce.h"
#include "WineryCopy.h"
#include "bank/Banka.h"
#include "bank/StatementImport.h"
#include "core/Globals.h"
#include "db/DbConnection.h"
#include "db/SQLtoXml.h"
#include "db/SqlitetoXml.h"
#include "fiscal/FiscalLibraries.h"
#include "partners/PaymentReferences.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

namespace
{
constexpr int kEntries = 10000;
constexpr int kLockEntries = 50000;
constexpr int kLinearEntries = 200000;
// The larger file's rounds and the smaller one's, taken in turn for the growth between them: the
// machine's pace drifts for minutes at a time, and the least of five each is surer than of three.
constexpr int kLinearPairs = 5;
constexpr int kKnownAccounts = 100;
constexpr const char* kOwnIban = "SI56191000000123438";
// The generated winery's own account: every statement of its twenty years is booked on it.
constexpr const char* kWineryIban = "SI56020100000000001";

juce::String knownIban (int i) { return "SI5602010" + juce::String (i).paddedLeft ('0', 10); }
juce::String newIban (int i) { return "SI5603300" + juce::String (i).paddedLeft ('0', 10); }

/** A Slovenian account number whose check digits fit, so the program makes it an account. */
juce::String validNewIban (int i)
{
    const auto bban = "03300" + juce::String (i).paddedLeft ('0', 10);
    int remainder = 0;
    for (auto c : bban + "281800") // "SI00" moved behind, its letters as numbers
        remainder = (remainder * 10 + (int) (c - '0')) % 97;
    return "SI" + juce::String (98 - remainder).paddedLeft ('0', 2) + bban;
}

/** Whether the new counterparties' account numbers are valid (each then becomes an account with
    its party) or fail their check digits (the entry goes on no account). */
enum class NewAccounts { invalid, valid };

juce::String newAccount (int i, NewAccounts accounts) { return accounts == NewAccounts::valid ? validNewIban (i) : newIban (i); }
juce::String newName (int i) { return "Kupec " + juce::String (i); }
juce::String bic (int i) { return "BANK" + juce::String (i % 50).paddedLeft ('0', 2) + "SI2X"; }

/** Even entries come from a new counterparty each, odd ones from one of the known accounts. */
juce::String statementText (int entries = kEntries, const juce::String& ownIban = kOwnIban, NewAccounts accounts = NewAccounts::invalid)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">"
           "<BkToCstmrStmt><GrpHdr><MsgId>B</MsgId><CreDtTm>2018-02-01T08:00:00</CreDtTm></GrpHdr><Stmt><Id>IZP-BENCH</Id>"
           "<Acct><Id><IBAN>" << ownIban << "</IBAN></Id></Acct><Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp>"
           "<Amt Ccy=\"EUR\">1.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2018-01-31</Dt></Dt></Bal>"
           "<TxsSummry><TtlNtries><NbOfNtries>" << entries << "</NbOfNtries></TtlNtries></TxsSummry>\n";
    for (int i = 0; i < entries; ++i)
    {
        const bool fresh = i % 2 == 0;
        const auto iban = fresh ? newAccount (i, accounts) : knownIban (i % kKnownAccounts);
        out << "<Ntry><Amt Ccy=\"EUR\">" << (i % 997) + 1 << "." << juce::String (i % 100).paddedLeft ('0', 2)
            << "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><ValDt><Dt>2018-01-" << juce::String (i % 28 + 1).paddedLeft ('0', 2)
            << "</Dt></ValDt><AcctSvcrRef>R" << i << "</AcctSvcrRef><BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT</SubFmlyCd>"
               "</Fmly></Domn></BkTxCd><NtryDtls><TxDtls><RltdPties><Dbtr><Pty><Nm>"
            << (fresh ? newName (i) : "Znan " + juce::String (i % kKnownAccounts))
            << "</Nm><PstlAdr><AdrLine>Ulica " << i << "</AdrLine></PstlAdr><CtryOfRes>SI</CtryOfRes></Pty></Dbtr><DbtrAcct><Id><IBAN>" << iban
            << "</IBAN></Id></DbtrAcct></RltdPties><RltdAgts><DbtrAgt><FinInstnId><BICFI>" << bic (i)
            << "</BICFI></FinInstnId></DbtrAgt></RltdAgts><RmtInf><Strd><CdtrRefInf><Ref>SI00 " << i << "</Ref></CdtrRefInf><AddtlRmtInf>Racun "
            << i << "</AddtlRmtInf></Strd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
    }
    out << "</Stmt></BkToCstmrStmt></Document>\n";
    return out.toString();
}

/** The own account, the known accounts and the banks, added to the database in `file`. */
void addAccounts (const juce::File& file)
{
    sqlite3* db = nullptr;
    sqlite3_open (file.getFullPathName().toRawUTF8(), &db);
    juce::String sql ("BEGIN;INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'");
    sql << kOwnIban << "',1);";
    for (int b = 0; b < 50; ++b)
        sql << "INSERT INTO banka(stranka,swift,active) VALUES(1,'" << bic (b) << "',1);";
    for (int i = 0; i < kKnownAccounts; ++i)
        sql << "INSERT INTO stranka(ime,dolgoime,drzava,tipstranke,active) VALUES('Znan " << i << "','',185,8,1);"
            << "INSERT INTO iban(stranka,banka,iban,active) VALUES(last_insert_rowid(),1,'" << knownIban (i) << "',1);";
    sql << "COMMIT;";
    sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr);
    sqlite3_close (db);
}

/** The shipped database with the own account, the known accounts and the banks, and a statement file. */
struct BenchFiles : BenchDatabase
{
    BenchFiles() : BenchDatabase ("base.db")
    {
        addAccounts (file);
        statement = folder.getChildFile ("statement.xml");
        statement.replaceWithText (statementText());
    }

    juce::File statement;
};

BenchFiles& files()
{
    static BenchFiles f;
    return f;
}

/** The generated winery with the same accounts, and the same statement file. */
struct WineryFiles
{
    WineryFiles() : copy ("winery.db")
    {
        if (copy.error.isNotEmpty())
            return;
        counts = winerygen::countsOf (copy.bench.file);
        addAccounts (copy.bench.file);
        statement = copy.bench.folder.getChildFile ("statement.xml");
        statement.replaceWithText (statementText());
    }

    WineryCopy copy;
    juce::File statement;
    winerygen::Counts counts;
};

WineryFiles& wineryFiles()
{
    static WineryFiles f;
    return f;
}

double secondsOf (std::chrono::steady_clock::duration d) { return std::chrono::duration<double> (d).count(); }

struct Prepared
{
    sqlite3_stmt* st = nullptr;
    Prepared (sqlite3* db, const char* sql) { sqlite3_prepare_v2 (db, sql, -1, &st, nullptr); }
    ~Prepared() { sqlite3_finalize (st); }
    void text (int i, const juce::String& v) { sqlite3_bind_text (st, i, v.toRawUTF8(), -1, SQLITE_TRANSIENT); }
    void integer (int i, sqlite3_int64 v) { sqlite3_bind_int64 (st, i, v); }
    void real (int i, double v) { sqlite3_bind_double (st, i, v); }
    void run()
    {
        sqlite3_step (st);
        sqlite3_reset (st);
    }
};

/** One entry of the statement as the program books it: its text, reference and account (a new
    one with its party, a known one, or none). */
struct BareEntry
{
    juce::String opis, sklic, day, bankref, newIban, newName, street;
    int knownAccount = -1;   // index of the known account, -1 for none or a new one
    bool newAccount = false;
    double dobro = 0;
};

/** The rows the program writes for the statement: an account number that fails its check digits
    is no account (the entry goes on account 1 and keeps the number and the holder in its text). */
std::vector<BareEntry> bareEntries (int entries, NewAccounts accounts = NewAccounts::invalid)
{
    std::vector<BareEntry> out ((size_t) entries);
    for (int i = 0; i < entries; ++i)
    {
        auto& e = out[(size_t) i];
        const bool fresh = i % 2 == 0;
        const auto iban = fresh ? newAccount (i, accounts) : knownIban (i % kKnownAccounts);
        const auto name = fresh ? newName (i) : "Znan " + juce::String (i % kKnownAccounts);
        e.opis = "Racun " + juce::String (i);
        if (isValidIban (iban))
        {
            e.newAccount = fresh;
            e.knownAccount = fresh ? -1 : i % kKnownAccounts;
            e.newIban = iban;
            e.newName = name;
            e.street = "Ulica " + juce::String (i);
        }
        else
            e.opis << " (" << name << ") (" << iban << ")";
        e.sklic = "SI00" + juce::String (i);
        e.day = "2018-01-" + juce::String (i % 28 + 1).paddedLeft ('0', 2);
        e.dobro = (i % 997) + 1 + (i % 100) / 100.0;
        // The entry's facts as the import keeps them: side, cents, day, no booking day, the
        // statement's day, the value day, the counterparty's account and name, the reference,
        // the bank's reference, no entry reference, the part and the text.
        e.bankref = "E\x1f" "C\x1f" + juce::String (((i % 997) + 1) * 100 + i % 100) + "\x1f" + e.day + "\x1f\x1f" "2018-01-31\x1f" + e.day
                    + "\x1f" + iban + "\x1f" + name + "\x1f" + e.sklic + "\x1fR" + juce::String (i) + "\x1f\x1f" "0\x1f" + e.opis;
    }
    return out;
}

/** What the import read, split as it ran: before its write lock and under it. */
struct ImportReads
{
    std::vector<Read> before, underLock;

    explicit ImportReads (const SameWork::Recorded& recorded = {})
    {
        for (size_t i = 0; i < recorded.reads.size(); ++i)
            (recorded.readsInsideTransaction[i] ? underLock : before).push_back (recorded.reads[i]);
    }
};

/** The baseline: the file read once by libxml2's stream reader, the import's reads stepped (those
    it made under its write lock under the bare side's), then the rows the import writes inserted
    bare; the time its transaction held the write lock goes to `lockSeconds` when given. */
/** The rows of a bench database the bare inserts refer to: the own account, the first of the known
    accounts and the first bank. */
struct BareIds
{
    sqlite3_int64 ownAccount = 0, firstKnown = 0, firstBank = 0;
};

void bareParseAndInsert (const juce::File& statement, const juce::File& database, const BareIds& ids, const std::vector<BareEntry>& rows,
                         const ImportReads& reads, double* lockSeconds = nullptr)
{
    juce::MemoryBlock bytes;
    statement.loadFileAsData (bytes);
    // Every node of the file read once as it streams past, as the import reads it.
    if (auto* reader = xmlReaderForMemory (static_cast<const char*> (bytes.getData()), (int) bytes.getSize(), "statement.xml", nullptr, XML_PARSE_NONET))
    {
        int nodes = 0;
        while (xmlTextReaderRead (reader) == 1)
            ++nodes;
        benchmark::DoNotOptimize (nodes);
        xmlFreeTextReader (reader);
    }

    sqlite3* db = nullptr;
    sqlite3_open (database.getFullPathName().toRawUTF8(), &db);
    sqlite3_exec (db, DbConnection::kPageCache, nullptr, nullptr, nullptr);   // as the program's connection
    stepStatements (db, reads.before);
    sqlite3_exec (db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const auto locked = std::chrono::steady_clock::now();
    stepStatements (db, reads.underLock);
    if (! rows.empty())
    {
        Prepared header (db, "INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) VALUES (?,?,?,?)");
        header.text (1, "IZP-BENCH");
        header.text (2, "2018-01-31 00:00:00");
        header.text (3, "2018-02-01 08:00:00");
        header.integer (4, ids.ownAccount);
        header.run();
        const auto statementId = sqlite3_last_insert_rowid (db);
        Prepared party (db, "INSERT INTO stranka(ime,dolgoime,ulica,drzava,tipdavka,tipstranke,active) VALUES(?,?,?,185,0,8,1)");
        Prepared account (db, "INSERT INTO iban(iban,stranka,banka,active) VALUES(?,?,?,1)");
        Prepared transaction (db, "INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban,bankref) VALUES(?,?,?,?,?,?,?,?)");
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& e = rows[i];
            sqlite3_int64 accountId = e.knownAccount >= 0 ? ids.firstKnown + e.knownAccount : 1;
            if (e.newAccount)
            {
                party.text (1, e.newName);
                party.text (2, e.newName);
                party.text (3, e.street);
                party.run();
                account.text (1, e.newIban);
                account.integer (2, sqlite3_last_insert_rowid (db));
                account.integer (3, ids.firstBank + (sqlite3_int64) (i % 50));
                account.run();
                accountId = sqlite3_last_insert_rowid (db);
            }
            transaction.integer (1, statementId);
            transaction.text (2, e.opis);
            transaction.text (3, e.day);
            transaction.text (4, e.sklic);
            transaction.real (5, 0.0);
            transaction.real (6, e.dobro);
            transaction.integer (7, accountId);
            transaction.text (8, e.bankref);
            transaction.run();
        }
    }
    sqlite3_exec (db, "COMMIT", nullptr, nullptr, nullptr);
    if (lockSeconds != nullptr)
        *lockSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - locked).count();
    sqlite3_close (db);
}

/** What a side wrote: the new statement's entries with their accounts and holders, and how many
    parties and accounts the file holds, as one text to compare. */
juce::String writtenRows (const juce::File& database)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr);
    juce::String out;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT (SELECT COUNT(*) FROM stranka),(SELECT COUNT(*) FROM iban),COUNT(*),"
                      "group_concat(t.oznaka||'|'||t.datum||'|'||t.sklic||'|'||printf('%.2f|%.2f',t.breme,t.dobro)||'|'||IFNULL(i.iban,'-')"
                      "||'|'||IFNULL(s.ime,'-')||'|'||t.bankref,'#') FROM (SELECT * FROM transakcija WHERE bizpisek="
                      "(SELECT MAX(id) FROM bizpisek) ORDER BY id) AS t LEFT JOIN iban AS i ON i.id=t.iban AND t.iban>1 "
                      "LEFT JOIN stranka AS s ON s.id=i.stranka";
    if (sqlite3_prepare_v2 (db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step (st) == SQLITE_ROW)
        out << "parties " << sqlite3_column_int (st, 0) << ", accounts " << sqlite3_column_int (st, 1) << ", entries "
            << sqlite3_column_int (st, 2) << ", digest "
            << juce::String::toHexString ((juce::int64) juce::String::fromUTF8 ((const char*) sqlite3_column_text (st, 3)).hashCode64());
    sqlite3_finalize (st);
    sqlite3_close (db);
    return out;
}

sqlite3_int64 idOf (const juce::File& database, const juce::String& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open (database.getFullPathName().toRawUTF8(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_int64 id = 0;
    if (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step (st) == SQLITE_ROW)
        id = sqlite3_column_int64 (st, 0);
    sqlite3_finalize (st);
    sqlite3_close (db);
    return id;
}

BareIds bareIdsOf (const juce::File& database, const juce::String& ownIban)
{
    return { idOf (database, "SELECT id FROM iban WHERE iban='" + ownIban + "'"), idOf (database, "SELECT id FROM iban WHERE iban='" + knownIban (0) + "'"),
             idOf (database, "SELECT id FROM banka WHERE swift='" + bic (0) + "'") };
}

/** What the progress window keeps of the worker's progress, kept as the framework's window keeps
    it: the fraction a plain number, the status text under the window's lock. */
class ProgressWindowStandIn : public StatementImport::Worker
{
public:
    void setProgress (double fraction) override { progress = fraction; }
    void setStatusMessage (const juce::String& text) override
    {
        const juce::ScopedLock held (lock);
        status = text;
    }
    bool shouldStop() override { return false; }

    std::atomic<double> progress { -1.0 };

private:
    juce::CriticalSection lock;
    juce::String status;
};

/** What one import of the file did, over its statements. */
struct Imported
{
    bool failed = false;
    int booked = 0, recognised = 0;
};

/** The statement file imported as the program's worker imports it: counted, read as booked
    before and decided, booked, its progress shown. `entries` is only the size's sanity check. */
Imported importRoad (const juce::File& statement, int entries)
{
    ProgressWindowStandIn window;
    const auto result = StatementImport::run ({ statement.getFullPathName() }, StatementImport::bankaReader(), window);
    Imported out;
    out.failed = result.failed || window.progress != 1.0 || entries <= 0;
    for (const auto& outcome : result.outcomes)
    {
        out.booked += outcome.booked;
        out.recognised += outcome.recognised;
    }
    return out;
}

/** The reads of one untimed import of `statement` (`entries` of them) into a fresh copy of
    `bench`'s file, held to the same work as `bare` does on another fresh copy, and to the same rows
    written; nothing, with the benchmark failed, when they differ. */
std::optional<ImportReads> importReads (benchmark::State& state, BenchDatabase& bench, const juce::File& statement, int entries,
                                        const std::function<juce::File (const char*)>& copyOf,
                                        const std::function<void (const juce::File&, const ImportReads&)>& bare)
{
    SameWork work;
    const auto bareDb = copyOf ("bare.db");
    const auto importDb = copyOf ("import.db");
    bench.properties.getUserSettings()->setValue ("dbfilename", importDb.getFullPathName());
    const auto imported = work.record ([&] { importRoad (statement, entries); });
    bench.properties.getUserSettings()->setValue ("dbfilename", bench.file.getFullPathName());
    SqlitetoXml::disconnect();
    ImportReads reads (imported);
    const bool same = work.same (state, imported.work, work.of ([&] { bare (bareDb, reads); }))
                      && sameRowsWritten (state, writtenRows (importDb), writtenRows (bareDb));
    bareDb.deleteFile();
    importDb.deleteFile();
    if (! same)
        return std::nullopt;
    return reads;
}

/** Imports the statement into fresh copies of `bench`'s file and bare-inserts it into others. */
void importAgainstBare (benchmark::State& state, BenchDatabase& bench, const juce::File& statement)
{
    if (! vindoro::fiscal::FiscalLibraries::initialise()) // as the program's start-up does
    {
        state.SkipWithError ("libxml2 could not be set up");
        return;
    }
    const auto ids = bareIdsOf (bench.file, kOwnIban);
    const auto rows = bareEntries (kEntries);
    const auto reads = importReads (state, bench, statement, kEntries, [&] (const char* name) { return bench.freshCopy (name); },
                                    [&] (const juce::File& bareDb, const ImportReads& r) { bareParseAndInsert (statement, bareDb, ids, rows, r); });
    if (! reads)
        return;
    double importSeconds = 0, bareSeconds = 0;
    juce::String programWrote, bareWrote;
    for (auto _ : state)
    {
        const auto bareDb = bench.freshCopy ("bare.db");
        const auto t0 = std::chrono::steady_clock::now();
        bareParseAndInsert (statement, bareDb, ids, rows, *reads);
        const auto t1 = std::chrono::steady_clock::now();
        bareWrote = writtenRows (bareDb);
        bareDb.deleteFile();

        const auto importDb = bench.freshCopy ("import.db");
        bench.properties.getUserSettings()->setValue ("dbfilename", importDb.getFullPathName());
        int count = 0;
        const auto t2 = std::chrono::steady_clock::now();
        {
            Banka banka (statement);
            banka.saveNakazila (&count, kEntries, nullptr);
            if (banka.getBooked() != kEntries)
                state.SkipWithError ("the statement was not booked whole");
        }
        const auto t3 = std::chrono::steady_clock::now();
        bench.properties.getUserSettings()->setValue ("dbfilename", bench.file.getFullPathName());
        SqlitetoXml::disconnect();
        programWrote = writtenRows (importDb);
        importDb.deleteFile();

        bareSeconds += secondsOf (t1 - t0);
        importSeconds += secondsOf (t3 - t2);
    }
    if (! sameRowsWritten (state, programWrote, bareWrote))
        return;
    state.counters["import_ms"] = importSeconds * 1000 / (double) state.iterations();
    state.counters["bare_ms"] = bareSeconds * 1000 / (double) state.iterations();
    state.counters["import_to_bare_ratio"] = bareSeconds > 0 ? importSeconds / bareSeconds : 0;
    state.SetItemsProcessed (state.iterations() * kEntries);
}

/** The time between a BEGIN IMMEDIATE of the program's connection and its COMMIT (or ROLLBACK), seen
    from the statements the connection runs while the watch lives. The connection closes and opens
    again between queries, so the watch is put on every connection opened meanwhile as well. */
class WriteLockWatch
{
public:
    WriteLockWatch()
    {
        current = this;
        sqlite3_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        if (DbConnection::handle() != nullptr)
            watch (DbConnection::handle());
    }

    ~WriteLockWatch()
    {
        sqlite3_cancel_auto_extension (reinterpret_cast<void (*)()> (&onOpen));
        std::lock_guard<std::recursive_mutex> lock (DbConnection::mutex());
        if (DbConnection::handle() != nullptr)
            sqlite3_trace_v2 (DbConnection::handle(), 0, nullptr, nullptr);
        current = nullptr;
    }

    double heldSeconds = 0;

private:
    static int onOpen (sqlite3* db, char**, const void*)
    {
        watch (db);
        return SQLITE_OK;
    }

    static void watch (sqlite3* db) { sqlite3_trace_v2 (db, SQLITE_TRACE_PROFILE, onStatementEnd, nullptr); }

    static int onStatementEnd (unsigned, void*, void* statement, void*)
    {
        auto* w = current;
        if (w == nullptr)
            return 0;
        const juce::String sql (sqlite3_sql (static_cast<sqlite3_stmt*> (statement)));
        if (sql.startsWithIgnoreCase ("BEGIN"))
            w->begun = std::chrono::steady_clock::now();
        else if (sql.startsWithIgnoreCase ("COMMIT") || sql.startsWithIgnoreCase ("END")
                 || (sql.startsWithIgnoreCase ("ROLLBACK") && ! sql.containsIgnoreCase (" TO ")))
            w->heldSeconds += secondsOf (std::chrono::steady_clock::now() - w->begun);
        return 0;
    }

    static inline WriteLockWatch* current = nullptr;
    std::chrono::steady_clock::time_point begun;
};

/** The winery with the accounts, and the 50,000-entry statement of each kind of new account; for
    a re-import also a copy of it with that statement imported once. */
struct LockFiles
{
    LockFiles (NewAccounts kind, bool importedBefore, int entryCount)
        : copy ("winery-lock-" + juce::String (entryCount) + ".db"), accounts (kind), entries (entryCount)
    {
        if (copy.error.isNotEmpty())
            return;
        showLanguageFiles (copy.bench);
        addAccounts (copy.bench.file);
        statement = copy.bench.folder.getChildFile ("statement-" + juce::String (entries) + ".xml");
        statement.replaceWithText (statementText (entries, kWineryIban, kind));
        if (! importedBefore || ! vindoro::fiscal::FiscalLibraries::initialise())
            return;
        imported = copy.bench.freshCopy ("winery-imported.db");
        copy.bench.properties.getUserSettings()->setValue ("dbfilename", imported.getFullPathName());
        if (const auto once = importRoad (statement, entries); once.failed || once.booked != entries)
            error = "the statement was not booked whole before its re-import";
        copy.bench.properties.getUserSettings()->setValue ("dbfilename", copy.bench.file.getFullPathName());
        SqlitetoXml::disconnect();
    }

    /** A copy of the database each round starts from. */
    juce::File roundCopy (const char* name = "import.db") const
    {
        if (imported == juce::File())
            return copy.bench.freshCopy (name);
        SqlitetoXml::disconnect();
        auto round = copy.bench.folder.getChildFile (name);
        round.deleteFile();
        imported.copyFileTo (round);
        return round;
    }

    WineryCopy copy;
    NewAccounts accounts;
    int entries;
    juce::File statement, imported;
    juce::String error;
};

/** The files of each kind and size of import, made once in a run and shared by the benchmarks. */
LockFiles& lockFiles (NewAccounts kind, bool importedBefore, int entries)
{
    static std::map<std::tuple<int, bool, int>, std::unique_ptr<LockFiles>> made;
    auto& files = made[{ (int) kind, importedBefore, entries }];
    if (files == nullptr)
        files = std::make_unique<LockFiles> (kind, importedBefore, entries);
    return *files;
}

/** One import of the file, as the program's worker imports it, into a fresh copy of the round's
    database: its lock, its whole time and the rows it wrote. A round that did not book the file
    whole (or, imported again, wrote rows) fails the benchmark. */
struct ImportRound
{
    double lockMs = 0, importMs = 0;
    /** The memory the import took at its peak above what the process held before it. */
    long peakKb = 0;
    juce::String wrote;
};

ImportRound importRound (benchmark::State& state, LockFiles& f, bool again)
{
    auto& bench = f.copy.bench;
    const auto importDb = f.roundCopy();
    const auto before = again ? writtenRows (importDb) : juce::String();
    bench.properties.getUserSettings()->setValue ("dbfilename", importDb.getFullPathName());
    ImportRound out;
    {
        WriteLockWatch watch;
        const ResidentPeak peak;
        const auto t0 = std::chrono::steady_clock::now();
        const auto done = importRoad (f.statement, f.entries);
        out.importMs = secondsOf (std::chrono::steady_clock::now() - t0) * 1000;
        out.peakKb = peak.aboveKb();
        if (done.failed || done.booked != (again ? 0 : f.entries) || (again && done.recognised != f.entries))
            state.SkipWithError (again ? "the statement imported again was not recognised whole" : "the statement was not booked whole");
        out.lockMs = watch.heldSeconds * 1000;
    }
    bench.properties.getUserSettings()->setValue ("dbfilename", bench.file.getFullPathName());
    SqlitetoXml::disconnect();
    out.wrote = writtenRows (importDb);
    if (again && out.wrote != before)
        state.SkipWithError ("the re-import wrote rows");
    importDb.deleteFile();
    return out;
}

/** How long the bare inserts of `rows` alone (no reads) held the write lock on a fresh copy of
    the round's database, in ms. */
double bareAlone (LockFiles& f, const std::vector<BareEntry>& rows)
{
    const auto bareDb = f.roundCopy ("bare.db");
    double held = 0;
    bareParseAndInsert (f.statement, bareDb, bareIdsOf (f.copy.bench.file, kWineryIban), rows, ImportReads(), &held);
    bareDb.deleteFile();
    return held * 1000;
}

/** The statement onto the winery's own account, the one that already holds every statement of
    its twenty years: how long the import holds the write lock, imported as the program's worker
    imports it, against the bare inserts of the same rows. Imported again, it writes nothing.
    `smaller`, given for the larger file, is the 50,000-entry file of the same kind it is held to. */
void writeLockAgainstBare (benchmark::State& state, LockFiles& f, bool again, LockFiles* smaller = nullptr)
{
    if (! f.copy.use (state))
        return;
    if (f.error.isNotEmpty())
    {
        state.SkipWithError (f.error.toRawUTF8());
        return;
    }
    if (! vindoro::fiscal::FiscalLibraries::initialise())
    {
        state.SkipWithError ("libxml2 could not be set up");
        return;
    }
    SlovenianInForce slovenian;
    if (! slovenian.loaded (state))
        return;
    auto& bench = f.copy.bench;
    const int entries = f.entries;
    const auto ids = bareIdsOf (bench.file, kWineryIban);
    state.counters["account_entries"] = (double) idOf (bench.file, "SELECT COUNT(*) FROM transakcija t JOIN bizpisek b ON b.id=t.bizpisek "
                                                                   "WHERE b.iban=" + juce::String (ids.ownAccount));
    // Imported again, the program writes nothing: the bare side reads as it did and inserts nothing.
    const auto rows = again ? std::vector<BareEntry>() : bareEntries (entries, f.accounts);
    const auto bare = [&] (const juce::File& bareDb, const ImportReads& r, double* held) {
        bareParseAndInsert (f.statement, bareDb, ids, rows, r, held);
    };
    const auto reads = importReads (state, bench, f.statement, entries, [&] (const char* name) { return f.roundCopy (name); },
                                    [&] (const juce::File& bareDb, const ImportReads& r) { bare (bareDb, r, nullptr); });
    if (! reads)
        return;
    double importLock = 0, bareLock = 0, importSeconds = 0;
    long leastPeakKb = std::numeric_limits<long>::max();
    juce::String programWrote, bareWrote;
    for (auto _ : state)
    {
        const auto bareDb = f.roundCopy ("bare.db");
        double held = 0;
        bare (bareDb, *reads, &held);
        bareLock += held;
        bareWrote = writtenRows (bareDb);
        bareDb.deleteFile();

        const auto round = importRound (state, f, again);
        importLock += round.lockMs / 1000;
        importSeconds += round.importMs / 1000;
        leastPeakKb = std::min (leastPeakKb, round.peakKb);
        programWrote = round.wrote;
    }
    if (! sameRowsWritten (state, programWrote, bareWrote))
        return;
    const auto rounds = (double) state.iterations();
    state.counters["lock_ms"] = importLock * 1000 / rounds;
    state.counters["bare_lock_ms"] = bareLock * 1000 / rounds;
    state.counters["lock_to_bare_ratio"] = bareLock > 0 ? importLock / bareLock : 0;
    state.counters["import_ms"] = importSeconds * 1000 / rounds;
    state.counters["peak_mb"] = (double) leastPeakKb / 1024;
    state.SetItemsProcessed (state.iterations() * entries);
    if (smaller == nullptr || ! smaller->copy.use (state))
        return;
    // Held to the smaller file of the same kind, the two imported in turn (the least each took):
    // within 4 when the cost grows with the file alone. The machine's pace drifts over the minutes
    // between two benchmarks by more than the growth measured. The library's own share is measured
    // in the same turns: the same rows inserted bare, alone, right after the program's round of
    // the same file, so that each pair of figures comes from the same moment of the machine. Its
    // indexes of texts (the entries' keys, the accounts, the parties' names) take each row at its
    // place, and the deeper they grow the more each costs.
    ImportRound least { 1e300, 1e300, std::numeric_limits<long>::max(), {} }, leastSmaller = least;
    const auto keepLeast = [] (ImportRound& into, const ImportRound& round) {
        into.lockMs = std::min (into.lockMs, round.lockMs);
        into.importMs = std::min (into.importMs, round.importMs);
        into.peakKb = std::min (into.peakKb, round.peakKb);
    };
    const auto smallerRows = again ? std::vector<BareEntry>() : bareEntries (smaller->entries, smaller->accounts);
    double leastBare = 1e300, leastSmallerBare = 1e300;
    for (int pair = 0; pair < kLinearPairs; ++pair)
    {
        smaller->copy.use (state);
        keepLeast (leastSmaller, importRound (state, *smaller, again));
        if (! again)
            leastSmallerBare = std::min (leastSmallerBare, bareAlone (*smaller, smallerRows));
        f.copy.use (state);
        keepLeast (least, importRound (state, f, again));
        if (! again)
            leastBare = std::min (leastBare, bareAlone (f, rows));
    }
    if (! again)
    {
        state.counters["least_bare_lock_ms"] = leastBare;
        state.counters["least_50k_bare_lock_ms"] = leastSmallerBare;
        state.counters["bare_lock_to_50k_ratio"] = leastBare / leastSmallerBare;
        // Above 1 where the lock grows faster than the library's own inserts of the same rows.
        state.counters["lock_growth_to_bare_growth"] = (least.lockMs / leastSmaller.lockMs) / (leastBare / leastSmallerBare);
    }
    state.counters["least_lock_ms"] = least.lockMs;
    state.counters["least_import_ms"] = least.importMs;
    state.counters["least_50k_lock_ms"] = leastSmaller.lockMs;
    state.counters["least_50k_import_ms"] = leastSmaller.importMs;
    state.counters["lock_to_50k_ratio"] = least.lockMs / leastSmaller.lockMs;
    state.counters["import_to_50k_ratio"] = least.importMs / leastSmaller.importMs;
    // The memory at the import's peak, its file's own entries held while they are decided: within
    // 4 of the smaller file's where it grows with the file alone.
    state.counters["least_peak_mb"] = (double) least.peakKb / 1024;
    state.counters["least_50k_peak_mb"] = (double) leastSmaller.peakKb / 1024;
    state.counters["peak_to_50k_ratio"] = (double) least.peakKb / (double) std::max (1L, leastSmaller.peakKb);
}

/** New counterparties whose numbers fail their check digits: no account is made for them. */
void BM_WineryStatementImportWriteLock (benchmark::State& state)
{
    writeLockAgainstBare (state, lockFiles (NewAccounts::invalid, false, kLockEntries), false);
}

/** Every new counterparty's number valid: an account and a party each. */
void BM_WineryStatementImportWriteLockValidAccounts (benchmark::State& state)
{
    writeLockAgainstBare (state, lockFiles (NewAccounts::valid, false, kLockEntries), false);
}

/** The same statement (valid accounts) imported again: every entry recognised, nothing written. */
void BM_WineryStatementReimportWriteLock (benchmark::State& state)
{
    writeLockAgainstBare (state, lockFiles (NewAccounts::valid, true, kLockEntries), true);
}

/** Four times the entries, valid accounts: against the 50,000 of the same run. */
void BM_WineryStatementImportWriteLockValidAccounts200k (benchmark::State& state)
{
    auto& smaller = lockFiles (NewAccounts::valid, false, kLockEntries);
    writeLockAgainstBare (state, lockFiles (NewAccounts::valid, false, kLinearEntries), false, &smaller);
}

/** Four times the entries imported again: against the 50,000 of the same run. */
void BM_WineryStatementReimportWriteLock200k (benchmark::State& state)
{
    auto& smaller = lockFiles (NewAccounts::valid, true, kLockEntries);
    writeLockAgainstBare (state, lockFiles (NewAccounts::valid, true, kLinearEntries), true, &smaller);
}

void BM_StatementImportAgainstBare (benchmark::State& state)
{
    auto& f = files();
    f.use();
    importAgainstBare (state, f, f.statement);
}

void BM_WineryStatementImportAgainstBare (benchmark::State& state)
{
    auto& f = wineryFiles();
    if (! f.copy.use (state))
        return;
    state.counters["documents"] = (double) f.counts.documents;
    state.counters["statement_entries"] = (double) f.counts.statementEntries;
    importAgainstBare (state, f.copy.bench, f.statement);
}
} // namespace

BENCHMARK (BM_StatementImportAgainstBare)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_WineryStatementImportAgainstBare)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_WineryStatementImportWriteLock)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_WineryStatementImportWriteLockValidAccounts)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_WineryStatementReimportWriteLock)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_WineryStatementImportWriteLockValidAccounts200k)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_WineryStatementReimportWriteLock200k)->Unit (benchmark::kMillisecond)->Iterations (1);
