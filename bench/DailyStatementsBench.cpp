// A bank's export of a chosen range comes as one statement a day. The same entries imported as one
// statement over the whole range and as a file of one statement a day (365 days, and 730 days with
// a second year's entries), each on a fresh copy of the shipped database, in one run: the daily
// file's import against the one statement's ("daily_to_one_ratio"; aim: within 1.5), the 730 days
// against the 365 ("days_730_to_365_ratio"; aim: within 2.2, the entries doubled) and the peak of
// memory the 730-day import takes above what the process held before it, against the one
// statement's ("peak_730_to_one_ratio"; aim: within 1.5). The peak is the resident set's high
// water mark, reset through /proc/self/clear_refs before each import, less the resident set then.
// Beside it, the 730-day file decided again under the write lock because another workstation
// wrote meanwhile, against its booking without ("redecided_to_first_ratio"): the decision made
// again costs what the first one did. The rounds take each shape in turn and each figure is the
// least of its rounds, the machine's pace drifting; beside the time, the processor time the
// process took ("_cpu" figures), which another program's load on a shared machine moves less.
#include "BenchDatabase.h"
#include "bank/Banka.h"
#include "bank/BookedEntries.h"
#include "db/SqlitetoXml.h"
#include "fiscal/FiscalLibraries.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

namespace
{
constexpr int kEntriesADay = 20;
constexpr int kAccounts = 50;
constexpr const char* kOwnIban = "SI56191000000123438";

juce::String accountOf (int i) { return "SI5602010" + juce::String (i % kAccounts).paddedLeft ('0', 10); }

juce::String dayOf (int n)
{
    return (juce::Time (2025, 0, 1, 12, 0) + juce::RelativeTime::days (n)).formatted ("%Y-%m-%d");
}

juce::String amountText (juce::int64 cents) { return juce::String (cents / 100) + "." + juce::String (cents % 100).paddedLeft ('0', 2); }

juce::int64 centsOf (int entry) { return (entry % 997 + 1) * 100 + entry % 100; }

juce::String balance (const char* code, juce::int64 cents, const juce::String& day)
{
    return "<Bal><Tp><CdOrPrtry><Cd>" + juce::String (code) + "</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">" + amountText (cents)
           + "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>" + day + "</Dt></Dt></Bal>";
}

void writeEntry (juce::MemoryOutputStream& out, int entry, const juce::String& day)
{
    out << "<Ntry><Amt Ccy=\"EUR\">" << amountText (centsOf (entry)) << "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>"
        << "<BookgDt><Dt>" << day << "</Dt></BookgDt><ValDt><Dt>" << day << "</Dt></ValDt><AcctSvcrRef>R" << entry << "</AcctSvcrRef>"
        << "<BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT</SubFmlyCd></Fmly></Domn></BkTxCd><NtryDtls><TxDtls>"
        << "<RltdPties><Dbtr><Pty><Nm>Kupec " << entry % kAccounts << "</Nm></Pty></Dbtr><DbtrAcct><Id><IBAN>" << accountOf (entry)
        << "</IBAN></Id></DbtrAcct></RltdPties><RmtInf><Strd><CdtrRefInf><Ref>SI00 " << entry << "</Ref></CdtrRefInf><AddtlRmtInf>Racun "
        << entry << "</AddtlRmtInf></Strd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
}

/** The entries of `days` days, kEntriesADay a day, as one statement over the range or as one
    statement a day, each opening where the day before closed. */
juce::String fileOf (int days, bool daily)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">"
           "<BkToCstmrStmt><GrpHdr><MsgId>D</MsgId><CreDtTm>2027-01-01T08:00:00</CreDtTm></GrpHdr>\n";
    const auto statementHead = [&] (const juce::String& id, const juce::String& from, const juce::String& to, juce::int64 opening,
                                    juce::int64 closing, int entries) {
        out << "<Stmt><Id>" << id << "</Id><CreDtTm>" << to << "T20:00:00</CreDtTm><FrToDt><FrDtTm>" << from << "T00:00:00+01:00</FrDtTm><ToDtTm>"
            << to << "T23:59:59+01:00</ToDtTm></FrToDt><Acct><Id><IBAN>" << kOwnIban << "</IBAN></Id></Acct>" << balance ("OPBD", opening, from)
            << balance ("CLBD", closing, to) << "<TxsSummry><TtlNtries><NbOfNtries>" << entries << "</NbOfNtries></TtlNtries></TxsSummry>\n";
    };
    juce::int64 running = 0;
    if (! daily)
    {
        juce::int64 total = 0;
        for (int e = 0; e < days * kEntriesADay; ++e)
            total += centsOf (e);
        statementHead ("IZP-RANGE", dayOf (0), dayOf (days - 1), 0, total, days * kEntriesADay);
    }
    for (int d = 0; d < days; ++d)
    {
        const auto day = dayOf (d);
        if (daily)
        {
            juce::int64 moved = 0;
            for (int e = d * kEntriesADay; e < (d + 1) * kEntriesADay; ++e)
                moved += centsOf (e);
            statementHead ("IZP-" + day, day, day, running, running + moved, kEntriesADay);
            running += moved;
        }
        for (int e = d * kEntriesADay; e < (d + 1) * kEntriesADay; ++e)
            writeEntry (out, e, day);
        if (daily)
            out << "</Stmt>\n";
    }
    if (! daily)
        out << "</Stmt>\n";
    out << "</BkToCstmrStmt></Document>\n";
    return out.toString();
}

/** The own account and the counterparties' ("Kupec 0", ... with the accounts accountOf gives),
    each account with its party, in the database `file`. */
void addAccounts (const juce::File& file)
{
    const auto sql = "BEGIN;INSERT INTO iban(stranka,banka,iban,active) VALUES(1,1,'" + juce::String (kOwnIban) + "',1);"
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i+1<" + juce::String (kAccounts) + ") "
                     "INSERT INTO stranka(ime,dolgoime,drzava,tipstranke,active) SELECT 'Kupec '||i,'',185,8,1 FROM n;"
                     "INSERT INTO iban(stranka,banka,iban,active) SELECT id,1,'SI5602010'||substr('0000000000'||substr(ime,7),-10),1 "
                     "FROM stranka WHERE ime GLOB 'Kupec [0-9]*';COMMIT;";
    sqlite3* db = nullptr;
    if (sqlite3_open (file.getFullPathName().toRawUTF8(), &db) == SQLITE_OK)
        sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr);
    sqlite3_close (db);
}

/** A line of /proc/self/status in kB ("VmRSS", "VmHWM"). */
long statusKb (const std::string& name)
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind (name + ":", 0) == 0)
            return std::stol (line.substr (name.size() + 1));
    return 0;
}

/** The resident set's high water mark set back to what is resident now. */
bool resetPeak()
{
    std::ofstream clear ("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

struct Import
{
    double seconds = 0, cpuSeconds = 0;
    long peakKb = 0;
    int booked = 0;
};

double secondsOf (std::chrono::steady_clock::duration d) { return std::chrono::duration<double> (d).count(); }

double cpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1e9;
}

/** The time and processor time `timed` takes, into `out`. */
template <typename Timed>
void measure (Import& out, Timed&& timed)
{
    const auto cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    timed();
    out.seconds = secondsOf (std::chrono::steady_clock::now() - t0);
    out.cpuSeconds = cpuSeconds() - cpu0;
}

/** Imports `statement` into a fresh copy of the bench's database; `writtenMeanwhile`: a row is
    written between the decision and the booking, as another workstation would, so that the
    booking decides again under the write lock (only the booking is timed then). */
Import importOnce (BenchDatabase& bench, const juce::File& statement, bool writtenMeanwhile = false)
{
    const auto copy = bench.freshCopy ("import.db");
    bench.settings().setValue ("dbfilename", copy.getFullPathName());
    Import out;
    malloc_trim (0);
    const long before = statusKb ("VmRSS");
    resetPeak();
    {
        Banka banka (statement);
        int count = 0;
        if (writtenMeanwhile)
        {
            banka.setNakazila();
            SqlitetoXml::disconnect();
            sqlite3* db = nullptr;
            sqlite3_open (copy.getFullPathName().toRawUTF8(), &db);
            sqlite3_exec (db, "INSERT INTO stranka(ime,dolgoime,drzava,tipstranke,active) VALUES('Drugi','',185,8,1)", nullptr, nullptr, nullptr);
            sqlite3_close (db);
            measure (out, [&] { banka.saveNakazila (&count, 0, nullptr); });
        }
        else
            measure (out, [&] {
                banka.setNakazila();
                banka.saveNakazila (&count, 0, nullptr);
            });
        out.booked = banka.getBooked();
    }
    out.peakKb = statusKb ("VmHWM") - before;
    bench.settings().setValue ("dbfilename", bench.file.getFullPathName());
    SqlitetoXml::disconnect();
    copy.deleteFile();
    return out;
}

void BM_DailyStatementsAgainstOne (benchmark::State& state)
{
    if (! vindoro::fiscal::FiscalLibraries::initialise())
    {
        state.SkipWithError ("libxml2 could not be set up");
        return;
    }
    BenchDatabase bench ("base.db");
    addAccounts (bench.file);
    if (! resetPeak())
    {
        state.SkipWithError ("the resident set's peak cannot be reset");
        return;
    }
    struct Shape
    {
        const char* name;
        int days;
        bool daily;
        juce::File file;
        Import least;
    };
    Shape shapes[] = { { "one365", 365, false, {}, {} }, { "daily365", 365, true, {}, {} }, { "one730", 730, false, {}, {} },
                       { "daily730", 730, true, {}, {} } };
    for (auto& s : shapes)
    {
        s.file = bench.folder.getChildFile (juce::String (s.name) + ".xml");
        s.file.replaceWithText (fileOf (s.days, s.daily));
    }
    Import redecided;
    const auto keepLeast = [] (Import& least, const Import& run) {
        const auto less = [] (auto kept, auto now) { return kept == 0 ? now : std::min (kept, now); };
        least.seconds = less (least.seconds, run.seconds);
        least.cpuSeconds = less (least.cpuSeconds, run.cpuSeconds);
        least.peakKb = less (least.peakKb, run.peakKb);
    };
    for (auto _ : state)
    {
        // In turn, the least of each: the machine's pace drifts.
        for (auto& s : shapes)
        {
            const auto run = importOnce (bench, s.file);
            if (run.booked != s.days * kEntriesADay)
                state.SkipWithError ("a file was not booked whole");
            keepLeast (s.least, run);
        }
        // Against the 730-day file's own import just before it in the round.
        keepLeast (redecided, importOnce (bench, shapes[3].file, true));
    }
    for (const auto& s : shapes)
    {
        state.counters[juce::String (s.name).toStdString() + "_ms"] = s.least.seconds * 1000;
        state.counters[juce::String (s.name).toStdString() + "_cpu_ms"] = s.least.cpuSeconds * 1000;
        state.counters[juce::String (s.name).toStdString() + "_peak_kb"] = (double) s.least.peakKb;
    }
    state.counters["daily_to_one_ratio"] = shapes[3].least.seconds / shapes[2].least.seconds;
    state.counters["daily365_to_one_ratio"] = shapes[1].least.seconds / shapes[0].least.seconds;
    state.counters["days_730_to_365_ratio"] = shapes[3].least.seconds / shapes[1].least.seconds;
    state.counters["peak_730_to_one_ratio"] = (double) shapes[3].least.peakKb / (double) std::max (1L, shapes[2].least.peakKb);
    state.counters["redecided_to_first_ratio"] = redecided.seconds / shapes[3].least.seconds;
    state.counters["daily_to_one_cpu_ratio"] = shapes[3].least.cpuSeconds / shapes[2].least.cpuSeconds;
    state.counters["daily365_to_one_cpu_ratio"] = shapes[1].least.cpuSeconds / shapes[0].least.cpuSeconds;
    state.counters["days_730_to_365_cpu_ratio"] = shapes[3].least.cpuSeconds / shapes[1].least.cpuSeconds;
    state.counters["redecided_to_first_cpu_ratio"] = redecided.cpuSeconds / shapes[3].least.cpuSeconds;
}
} // namespace

BENCHMARK (BM_DailyStatementsAgainstOne)->Unit (benchmark::kMillisecond)->Iterations (3);

namespace
{
/** A statement of the entries of days [first, last), kEntriesADay a day, opening at `opening`
    cents, as read (the decision alone is measured: nothing is parsed or stored). */
Banka::Statement statementOf (int first, int last, juce::int64 opening)
{
    Banka::Statement s;
    s.oznaka = "IZP-" + dayOf (first) + "-" + dayOf (last - 1);
    s.datum = dayOf (last - 1) + " 00:00:00";
    s.openingDay = dayOf (first);
    s.closingDay = dayOf (last - 1);
    s.opening = vindoro::Amount::fromHundredths (opening);
    for (int d = first; d < last; ++d)
        for (int e = d * kEntriesADay; e < (d + 1) * kEntriesADay; ++e)
        {
            Banka::Item item;
            item.ntry = e - first * kEntriesADay + 1;
            item.amount = vindoro::Amount::fromHundredths (centsOf (e));
            item.day = item.bookingDay = item.valueDay = item.statementDay = dayOf (d);
            item.counterparty = item.trIban = accountOf (e);
            item.trIme = "Kupec " + juce::String (e % kAccounts);
            item.ref = "SI00" + juce::String (e);
            item.opis = "Racun " + juce::String (e);
            item.acctSvcrRef = "R" + juce::String (e);
            s.movement += item.amount;
            s.items.push_back (item);
        }
    s.firstBooked = dayOf (first);
    s.lastBooked = dayOf (last - 1);
    s.closing = *s.opening + s.movement;
    return s;
}

/** The time the decision of `file` takes; `recognised`: how many of its entries it recognised. */
double decideSeconds (const std::vector<Banka::Statement>& file, int* recognised = nullptr)
{
    std::vector<booked::Known> known (file.size());
    for (auto& k : known)
        k.account = 2;
    const auto t0 = std::chrono::steady_clock::now();
    const auto decided = booked::decide (file, std::move (known));
    const auto seconds = secondsOf (std::chrono::steady_clock::now() - t0);
    if (recognised != nullptr)
    {
        *recognised = 0;
        for (const auto& d : decided.statements)
            *recognised += d.count (booked::EntryDecision::Way::recognised);
    }
    return seconds;
}

// A file of a statement over a year followed by the year's daily statements, which it holds: each
// day's statement is compared with the year's rows the file books, and recognises its entries
// there. Decided whole, against the year's statement and the days' statements each decided in a
// file of its own ("within_to_apart_ratio"; aim: within 1.5): what the file books is indexed
// once, not again for each statement it may hold.
void BM_DailyStatementsWithinTheirPeriod (benchmark::State& state)
{
    constexpr int kDays = 365;
    const auto year = statementOf (0, kDays, 0);
    std::vector<Banka::Statement> days;
    juce::int64 running = 0;
    for (int d = 0; d < kDays; ++d)
    {
        days.push_back (statementOf (d, d + 1, running));
        running = days.back().closing->hundredths();
    }
    auto within = days;
    within.insert (within.begin(), year);
    double together = 0, apart = 0;
    for (auto _ : state)
    {
        // In turn, the least of each.
        int recognised = 0;
        const auto both = decideSeconds (within, &recognised);
        if (recognised != kDays * kEntriesADay)
            state.SkipWithError ("the days' entries were not recognised on the year's statement");
        const auto each = decideSeconds ({ year }) + decideSeconds (days);
        together = together == 0 ? both : std::min (together, both);
        apart = apart == 0 ? each : std::min (apart, each);
    }
    state.counters["within_ms"] = together * 1000;
    state.counters["apart_ms"] = apart * 1000;
    state.counters["within_to_apart_ratio"] = together / apart;
}
} // namespace

BENCHMARK (BM_DailyStatementsWithinTheirPeriod)->Unit (benchmark::kMillisecond)->Iterations (3);
