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
#include "DailyStatementFiles.h"
#include "ResidentPeak.h"
#include "StatementHistory.h"
#include "bank/Banka.h"
#include "bank/BookedEntries.h"
#include "db/SqlitetoXml.h"
#include "fiscal/FiscalLibraries.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

using namespace daily_files;

namespace
{
struct Import
{
    double seconds = 0, cpuSeconds = 0;
    long peakKb = 0;
    int booked = 0, skipped = 0;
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

/** What an import times. */
enum class Timed
{
    whole,              // the decision and the booking
    bookingAfterWrite,  // the booking alone, another workstation having written a row after the decision:
                        // the booking decides again under the write lock
    lock,               // the write lock alone (from BEGIN to COMMIT), after the decision
    lockAfterWrite      // the same, a row written after the decision
};

/** One import of `statement` on a fresh copy of `base` (the bench's database when none is given),
    settled on the disk before the import as a workstation's file is, timed as `timed` says; the
    copy is kept as `keepAs` where one is given. */
struct ImportOf
{
    juce::File statement;
    Timed timed = Timed::whole;
    juce::File base = {}, keepAs = {};
    /** What another workstation writes after the decision, where one does. */
    juce::String written = "INSERT INTO stranka(ime,dolgoime,drzava,tipstranke,active) VALUES('Drugi','',185,8,1)";
};

Import importOnce (BenchDatabase& bench, const ImportOf& what)
{
    SqlitetoXml::disconnect();
    const auto copy = bench.folder.getChildFile ("import.db");
    settledCopy (what.base == juce::File() ? bench.file : what.base, copy);
    bench.settings().setValue ("dbfilename", copy.getFullPathName());
    Import out;
    const ResidentPeak peak;
    {
        Banka banka (what.statement);
        int count = 0;
        if (what.timed != Timed::whole)
        {
            banka.setNakazila();
            if (what.timed != Timed::lock)
            {
                SqlitetoXml::disconnect();
                sqlite3* db = nullptr;
                sqlite3_open (copy.getFullPathName().toRawUTF8(), &db);
                sqlite3_exec (db, what.written.toRawUTF8(), nullptr, nullptr, nullptr);
                sqlite3_close (db);
            }
            if (what.timed == Timed::bookingAfterWrite)
                measure (out, [&] { banka.saveNakazila (&count, 0, nullptr); });
            else
            {
                measure (out, [&] { banka.writeNakazila (&count, 0, nullptr); });
                banka.keepBooked();
            }
        }
        else
            measure (out, [&] {
                banka.setNakazila();
                banka.saveNakazila (&count, 0, nullptr);
            });
        out.booked = banka.getBooked();
        out.skipped = banka.getSkipped();
    }
    out.peakKb = peak.aboveKb();
    bench.settings().setValue ("dbfilename", bench.file.getFullPathName());
    SqlitetoXml::disconnect();
    if (what.keepAs != juce::File())
        copy.moveFileTo (what.keepAs);
    copy.deleteFile();
    return out;
}

/** The least time, processor time and peak of each figure over the rounds. */
void keepLeast (Import& least, const Import& run)
{
    const auto less = [] (auto kept, auto now) { return kept == 0 ? now : std::min (kept, now); };
    least.seconds = less (least.seconds, run.seconds);
    least.cpuSeconds = less (least.cpuSeconds, run.cpuSeconds);
    least.peakKb = less (least.peakKb, run.peakKb);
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
    if (! ResidentPeak().works)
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
        s.file.replaceWithText (fileOf (0, s.days, s.daily));
    }
    Import redecided;
    for (auto _ : state)
    {
        // In turn, the least of each: the machine's pace drifts.
        for (auto& s : shapes)
        {
            const auto run = importOnce (bench, { s.file });
            if (run.booked != s.days * kEntriesADay)
                state.SkipWithError ("a file was not booked whole");
            keepLeast (s.least, run);
        }
        // Against the 730-day file's own import just before it in the round.
        keepLeast (redecided, importOnce (bench, { shapes[3].file, Timed::bookingAfterWrite }));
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
// The year after twenty years of a winery's business-day statements (StatementHistory: imported
// by the program, so each stored statement and entry keeps the facts a later import compares by,
// beside the winery's parties and documents), on a fresh copy of that history each time: a year of
// business-day statements stamped at the local offset (summer and winter) opening where the history
// closed, against the same entries as one statement ("daily_to_one_ratio"; aim: within 1.5, as on
// a fresh account); each file imported again where it was imported once, which books nothing
// ("again_daily_to_one_ratio"; aim: within 1.5); the year's business-day statements with the
// weeks and months a bank also sends over them in one file, each entry on its day's, its week's
// and its month's statement, booked once and recognised on the other two, against the one
// statement ("nested_to_one_ratio"; aim: within 1.5), and again where it was imported once
// ("again_nested_to_one_ratio"; aim: within 1.5): the stored statements within a week or month
// are read once for the file, not for each statement; one day's statement against the same file on
// a fresh account ("day_to_fresh_ratio"; aim: within 1.5: the years stored cost it nothing); the
// first month's statement where its business days' statements were stored before, its entries
// all recognised on them, against the same file on a fresh account ("month_to_fresh_ratio"; aim:
// within 1.5); and the
// daily file's write lock (from its BEGIN to its COMMIT, after the decision) where another
// workstation stored a statement of the same account (of a later week) after the decision, against
// the lock where nothing was written ("lock_after_write_to_lock_ratio"; aim: within 1.5): other
// workstations wait for it. The least of each figure over the rounds, time and processor time ("_cpu"),
// and for the year's files the peak of memory each import takes ("_peak_kb"; the nested file's
// against the one statement's: "peak_nested_to_one_ratio").
void BM_DailyStatementsAfterTwentyYears (benchmark::State& state)
{
    StatementHistory history ("history.db");
    if (! history.use (state))
        return;
    constexpr int kDays = 365;
    // One day's import takes milliseconds, as long as a busy machine's stalls: the least of more
    // turns of it than of the year's files.
    constexpr int kDayTurns = 5;
    const int yearEntries = entriesIn (0, kDays, Style::winery);
    enum class Form
    {
        one,
        daily,
        nested
    };
    struct Shape
    {
        const char* name;
        Form form;
        int statementsAnEntry;   // the statements of the file that hold each entry
        juce::File file, imported;
        Import first, again;
    };
    Shape shapes[] = { { "one", Form::one, 1, {}, {}, {}, {} }, { "daily", Form::daily, 1, {}, {}, {}, {} },
                       { "nested", Form::nested, 3, {}, {}, {}, {} } };
    const auto& folder = history.bench.folder;
    for (auto& s : shapes)
    {
        s.file = folder.getChildFile (juce::String (s.name) + ".xml");
        s.file.replaceWithText (s.form == Form::nested ? nestedFileOf (0, kDays, history.closing, Style::winery)
                                                       : fileOf (0, kDays, s.form == Form::daily, history.closing, Style::winery));
        // The history with the file imported once, for the file's import again.
        s.imported = folder.getChildFile (juce::String (s.name) + "-imported.db");
        if (importOnce (history.bench, { s.file, Timed::whole, {}, s.imported }).booked != yearEntries)
        {
            state.SkipWithError ("a file was not booked whole on the history");
            return;
        }
    }
    // The first business day after the history, on it and on the shipped database with the
    // winery's accounts, parties and documents alone.
    int day = 0;
    while (entriesOn (day, Style::winery) == 0)
        ++day;
    const auto dayFile = folder.getChildFile ("day.xml");
    dayFile.replaceWithText (fileOf (day, 1, true, history.closing, Style::winery));
    const auto fresh = folder.getChildFile ("fresh.db");
    juce::File (VINDORO_SHIPPED_DB).copyFileTo (fresh);
    addAccounts (fresh, Style::winery);
    // The first month as one statement, on the history where its days' statements were imported,
    // and on the fresh account.
    constexpr int kMonthDays = 31;
    const int monthEntries = entriesIn (0, kMonthDays, Style::winery);
    const auto monthFile = folder.getChildFile ("month.xml"), monthDailies = folder.getChildFile ("month-dailies.xml");
    monthFile.replaceWithText (fileOf (0, kMonthDays, false, history.closing, Style::winery));
    monthDailies.replaceWithText (fileOf (0, kMonthDays, true, history.closing, Style::winery));
    const auto dailiesStored = folder.getChildFile ("month-dailies.db");
    if (importOnce (history.bench, { monthDailies, Timed::whole, {}, dailiesStored }).booked != monthEntries)
    {
        state.SkipWithError ("the month's days were not booked whole on the history");
        return;
    }
    // Another workstation's statement of the same account, of a later week, with an entry.
    const auto later = dayOf (kDays + 7);
    const juce::String otherStatement = "BEGIN;INSERT INTO bizpisek(oznaka,datum,datumuvoza,iban) SELECT 'IZP-" + later + "','" + later
                                        + " 00:00:00','" + later + " 08:00:00',id FROM iban WHERE iban='" + kOwnIban + "';"
                                        "INSERT INTO transakcija(bizpisek,oznaka,datum,sklic,breme,dobro,iban) SELECT MAX(id),'Racun','" + later
                                        + "','SI00 1',0,12.5,1 FROM bizpisek;COMMIT;";
    Import lock, lockAfterWrite, onHistory, onFresh, monthOnDays, monthOnFresh;
    auto& daily = shapes[1];
    for (auto _ : state)
    {
        // In turn, the least of each: the machine's pace drifts.
        for (auto& s : shapes)
        {
            const auto first = importOnce (history.bench, { s.file });
            const auto again = importOnce (history.bench, { s.file, Timed::whole, s.imported });
            const int held = s.statementsAnEntry * yearEntries;
            if (first.booked != yearEntries || first.skipped != held - yearEntries || again.booked != 0 || again.skipped != held)
                state.SkipWithError ("a file was not booked whole, or booked again");
            keepLeast (s.first, first);
            keepLeast (s.again, again);
        }
        for (int turn = 0; turn < kDayTurns; ++turn)
        {
            const auto dayOnHistory = importOnce (history.bench, { dayFile });
            const auto dayOnFresh = importOnce (history.bench, { dayFile, Timed::whole, fresh });
            if (dayOnHistory.booked != kEntriesADay || dayOnFresh.booked != kEntriesADay)
                state.SkipWithError ("the day's statement was not booked whole");
            keepLeast (onHistory, dayOnHistory);
            keepLeast (onFresh, dayOnFresh);
            const auto monthOnItsDays = importOnce (history.bench, { monthFile, Timed::whole, dailiesStored });
            const auto monthAlone = importOnce (history.bench, { monthFile, Timed::whole, fresh });
            if (monthOnItsDays.booked != 0 || monthOnItsDays.skipped != monthEntries || monthAlone.booked != monthEntries)
                state.SkipWithError ("the month's statement was not recognised on its days, or not booked whole alone");
            keepLeast (monthOnDays, monthOnItsDays);
            keepLeast (monthOnFresh, monthAlone);
        }
        keepLeast (lock, importOnce (history.bench, { daily.file, Timed::lock }));
        const auto afterWrite = importOnce (history.bench, { daily.file, Timed::lockAfterWrite, {}, {}, otherStatement });
        if (afterWrite.booked != yearEntries)
            state.SkipWithError ("the file decided again under the lock was not booked whole");
        keepLeast (lockAfterWrite, afterWrite);
    }
    const auto figures = [&] (const std::string& name, const Import& least) {
        state.counters[name + "_ms"] = least.seconds * 1000;
        state.counters[name + "_cpu_ms"] = least.cpuSeconds * 1000;
    };
    for (const auto& s : shapes)
    {
        figures (s.name, s.first);
        figures (std::string (s.name) + "_again", s.again);
        state.counters[std::string (s.name) + "_peak_kb"] = (double) s.first.peakKb;
        state.counters[std::string (s.name) + "_again_peak_kb"] = (double) s.again.peakKb;
    }
    figures ("day", onHistory);
    figures ("day_fresh", onFresh);
    figures ("month", monthOnDays);
    figures ("month_fresh", monthOnFresh);
    figures ("lock", lock);
    figures ("lock_after_write", lockAfterWrite);
    state.counters["history_find_s"] = history.findSeconds;
    const auto ratios = [&] (const std::string& name, const Import& measured, const Import& against) {
        state.counters[name + "_ratio"] = measured.seconds / against.seconds;
        state.counters[name + "_cpu_ratio"] = measured.cpuSeconds / against.cpuSeconds;
    };
    ratios ("daily_to_one", shapes[1].first, shapes[0].first);
    ratios ("again_daily_to_one", shapes[1].again, shapes[0].again);
    ratios ("nested_to_one", shapes[2].first, shapes[0].first);
    ratios ("again_nested_to_one", shapes[2].again, shapes[0].again);
    state.counters["peak_nested_to_one_ratio"] = (double) shapes[2].first.peakKb / (double) std::max (1L, shapes[0].first.peakKb);
    state.counters["peak_again_nested_to_one_ratio"] = (double) shapes[2].again.peakKb / (double) std::max (1L, shapes[0].again.peakKb);
    ratios ("day_to_fresh", onHistory, onFresh);
    ratios ("month_to_fresh", monthOnDays, monthOnFresh);
    ratios ("lock_after_write_to_lock", lockAfterWrite, lock);
}
} // namespace

// Two rounds: on a history of twenty years each round imports each of the year's three files
// twice, the day's and the month's statements five times each on the history and on a fresh
// account, and the daily file twice more for its lock.
BENCHMARK (BM_DailyStatementsAfterTwentyYears)->Unit (benchmark::kMillisecond)->Iterations (2);

namespace
{
/** A statement of the entries of days [first, last), those the bank books on each day (`style`),
    opening at `opening` cents, as read (the decision alone is measured: nothing is parsed or
    stored). `toTheCent`: a winery's amounts as its invoices with their tax give them, to the cent
    (its fees as they are), fewer of them alike. */
Banka::Statement statementOf (int first, int last, juce::int64 opening, Style style = Style::calendar, bool toTheCent = false)
{
    Banka::Statement s;
    s.oznaka = "IZP-" + dayOf (first) + "-" + dayOf (last - 1);
    s.datum = dayOf (last - 1) + " 00:00:00";
    s.openingDay = dayOf (first);
    s.closingDay = dayOf (last - 1);
    s.opening = vindoro::Amount::fromHundredths (opening);
    for (int d = first; d < last; ++d)
        for (int e = d * kEntriesADay; e < d * kEntriesADay + entriesOn (d, style); ++e)
        {
            Banka::Item item;
            item.ntry = (int) s.items.size() + 1;
            item.debit = isDebit (e, style);
            item.amount = vindoro::Amount::fromHundredths (centsOf (e, style) + (toTheCent && ! isFee (e, style) ? (e * 7) % 49 + 1 : 0));
            item.day = item.bookingDay = item.valueDay = item.statementDay = dayOf (d);
            if (isFee (e, style))
                item.opis = "Provizija za vodenje racuna";
            else
            {
                item.counterparty = item.trIban = accountOf (partyOf (e, style));
                item.trIme = "Kupec " + juce::String (partyOf (e, style));
                item.ref = "SI00" + juce::String (e);
                item.opis = "Racun " + juce::String (e);
            }
            item.acctSvcrRef = "R" + juce::String (e);
            s.movement += item.debit ? -item.amount : item.amount;
            s.items.push_back (item);
        }
    if (! s.items.empty())
    {
        s.firstBooked = s.items.front().day;
        s.lastBooked = s.items.back().day;
    }
    s.closing = *s.opening + s.movement;
    return s;
}

/** The time and processor time the decision of `file` takes against what was read for it
    (`known`, nothing stored where none is given), into `out`; how many of its entries it books,
    recognises and leaves to the person. */
struct Decided
{
    int booked = 0, recognised = 0, left = 0;
};
Decided decideTimed (Import& out, const std::vector<Banka::Statement>& file, std::vector<booked::Known> known = {})
{
    if (known.empty())
    {
        known.resize (file.size());
        for (auto& k : known)
            k.account = 2;
    }
    booked::FileDecision decided;
    measure (out, [&] { decided = booked::decide (file, std::move (known)); });
    Decided counts;
    for (const auto& d : decided.statements)
    {
        counts.booked += d.count (booked::EntryDecision::Way::book);
        counts.recognised += d.count (booked::EntryDecision::Way::recognised);
        counts.left += d.count (booked::EntryDecision::Way::left);
    }
    return counts;
}

/** The time the decision of `file` takes; `recognised`: how many of its entries it recognised. */
double decideSeconds (const std::vector<Banka::Statement>& file, int* recognised = nullptr)
{
    Import timed;
    const auto counts = decideTimed (timed, file);
    if (recognised != nullptr)
        *recognised = counts.recognised;
    return timed.seconds;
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

namespace
{
// A month of a busy account (a winery's: hundreds of entries, amounts that repeat) after the month
// before, stored, which it opens where that one closed. Where the stored month's rows do not show
// all it holds (the entries of its last business day were recognised on that day's statement,
// imported first), any entry of the new month may be one it holds out of view; against the same
// where its rows show all it holds ("out_of_view_to_in_view_ratio"; aim: within 1.5), with the
// amounts of the files (multiples of 50 cents) and to the cent ("cents_" figures), whose sums a
// search of the balances can spread over millions of cents. The decision alone, as read; either
// way every entry is booked and none asked: the two months' days do not meet.
void BM_DailyStatementsAfterAMonthOutOfView (benchmark::State& state)
{
    constexpr int kNovember = 304, kDecember = 334, kYearEnd = 365;
    struct Amounts
    {
        std::string name;
        Banka::Statement november, december;
        Import inView, outOfView;
    };
    Amounts amounts[] = { { "", {}, {}, {}, {} }, { "cents_", {}, {}, {}, {} } };
    for (auto& a : amounts)
    {
        const bool toTheCent = ! a.name.empty();
        a.november = statementOf (kNovember, kDecember, kWineryOpening, Style::winery, toTheCent);
        a.november.id = 1;
        a.december = statementOf (kDecember, kYearEnd, a.november.closing->hundredths(), Style::winery, toTheCent);
    }
    // What the import reads for December: the month before, stored with its rows.
    const auto knownWith = [] (const Banka::Statement& november, bool allInView) {
        const auto lastDay = november.lastBooked;
        std::vector<booked::StoredEntry> rows;
        for (const auto& item : november.items)
            if (allInView || item.day != lastDay)
            {
                auto row = booked::StoredEntry::of (item, november, (int) rows.size() + 1);
                row.key = item.factsKey();
                row.written = nullptr;
                rows.push_back (std::move (row));
            }
        std::vector<booked::Known> known (1);
        known[0].account = 2;
        known[0].add (booked::StoredStatement::of (november, november.id, std::move (rows)));
        return known;
    };
    for (auto _ : state)
    {
        // In turn, the least of each.
        for (auto& a : amounts)
            for (const bool allInView : { true, false })
            {
                Import run;
                const auto counts = decideTimed (run, { a.december }, knownWith (a.november, allInView));
                if (counts.booked != (int) a.december.items.size() || counts.left != 0)
                    state.SkipWithError ("the month after was not booked whole, or some of it was asked");
                keepLeast (allInView ? a.inView : a.outOfView, run);
            }
    }
    state.counters["entries"] = (double) amounts[0].december.items.size();
    for (const auto& a : amounts)
    {
        state.counters[a.name + "in_view_ms"] = a.inView.seconds * 1000;
        state.counters[a.name + "in_view_cpu_ms"] = a.inView.cpuSeconds * 1000;
        state.counters[a.name + "out_of_view_ms"] = a.outOfView.seconds * 1000;
        state.counters[a.name + "out_of_view_cpu_ms"] = a.outOfView.cpuSeconds * 1000;
        state.counters[a.name + "out_of_view_to_in_view_ratio"] = a.outOfView.seconds / a.inView.seconds;
        state.counters[a.name + "out_of_view_to_in_view_cpu_ratio"] = a.outOfView.cpuSeconds / a.inView.cpuSeconds;
    }
}
} // namespace

BENCHMARK (BM_DailyStatementsAfterAMonthOutOfView)->Unit (benchmark::kMillisecond)->Iterations (5);
