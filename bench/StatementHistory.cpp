#include "StatementHistory.h"

#include "DailyStatementFiles.h"
#include "WineryGenerator.h"
#include "bank/Banka.h"
#include "core/MyExceptions.h"
#include "db/SqlitetoXml.h"
#include "fiscal/FiscalLibraries.h"

#include <sqlite3.h>

#include <cmath>

using namespace daily_files;

namespace
{
// A change of the history's files comes with a new revision number.
constexpr int kRevision = 2;
constexpr Style kStyle = Style::winery;
constexpr int kFirstYear = 2005;
constexpr int kYears = 20;

/** Day 0 is 1 January 2025: the first day of `year` counted from it. */
int firstDayOf (int year)
{
    return (int) std::lround ((juce::Time (year, 0, 1, 12, 0) - juce::Time (2025, 0, 1, 12, 0)).inDays());
}

juce::String digestOf (const juce::String& text)
{
    juce::uint64 fnv = 14695981039346656037ull;   // FNV-1a
    for (auto* c = text.toRawUTF8(); *c != 0; ++c)
        fnv = (fnv ^ (juce::uint8) *c) * 1099511628211ull;
    return juce::String::toHexString ((juce::int64) fnv);
}

/** How the program stores a statement and its entry, read from the history's first day: its day,
    its facts and its first entry's facts, as a digest. Empty (with `error`) when it is not read. */
juce::String storedForm (const juce::File& folder, juce::String& error)
{
    const auto sample = folder.getChildFile ("sample.xml");
    int first = -kHistoryDays;
    while (entriesOn (first, kStyle) == 0)
        ++first;
    sample.replaceWithText (fileOf (first, 1, true, kWineryOpening, kStyle));
    try
    {
        const Banka banka (sample);
        const auto& statement = banka.getStatements().front();
        return digestOf (statement.datum + statement.identity() + statement.items.front().factsKey());
    }
    catch (const myexceptions::BankaException& e)
    {
        error = "the sample day was not read: " + juce::String (e.what());
        return {};
    }
}

int countOf (const juce::File& file, const juce::String& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int n = -1;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step (st) == SQLITE_ROW)
        n = sqlite3_column_int (st, 0);
    sqlite3_finalize (st);
    sqlite3_close (db);
    return n;
}

/** Imports the twenty years into `database` (the shipped one with the accounts added), a year's
    file at a time, through the program's own import; false with `error` when one was not booked
    whole. `bench`'s settings name the file while it is built. */
bool importYears (BenchDatabase& bench, const juce::File& database, juce::String& error)
{
    bench.settings().setValue ("dbfilename", database.getFullPathName());
    SqlitetoXml::disconnect();
    const auto yearFile = bench.folder.getChildFile ("year.xml");
    juce::int64 running = kWineryOpening;
    bool ok = true;
    for (int year = kFirstYear; ok && year < kFirstYear + kYears; ++year)
    {
        const int first = firstDayOf (year), days = firstDayOf (year + 1) - first;
        yearFile.replaceWithText (fileOf (first, days, true, running, kStyle));
        running += movementOf (first, days, kStyle);
        try
        {
            Banka banka (yearFile);
            int count = 0;
            banka.saveNakazila (&count, 0, nullptr);
            if (banka.getBooked() != entriesIn (first, days, kStyle))
            {
                error = "the year " + juce::String (year) + " was booked with " + juce::String (banka.getBooked()) + " entries";
                ok = false;
            }
        }
        catch (const myexceptions::BankaException& e)
        {
            error = "the year " + juce::String (year) + " was not imported: " + juce::String (e.what());
            ok = false;
        }
    }
    SqlitetoXml::disconnect();
    yearFile.deleteFile();
    bench.settings().setValue ("dbfilename", bench.file.getFullPathName());
    return ok;
}

/** The cached history, built unless the cache already has it; an empty File (and `error`) when it
    could not be built. */
juce::File cachedHistory (BenchDatabase& bench, juce::String& error)
{
    const auto form = storedForm (bench.folder, error);
    if (form.isEmpty())
        return {};
    const auto folder = winerygen::cacheFolder();
    folder.createDirectory();
    const auto target = folder.getChildFile ("statements-" + juce::String (kYears) + "y-" + juce::String (kEntriesADay) + "-r" + juce::String (kRevision)
                                             + "-" + winerygen::shippedDigest() + "-" + form + ".db");
    if (target.existsAsFile())
        return target;
    // A name of its own for each build: another run building the same file at once must not
    // write into this one. The whole file is renamed into place.
    const auto part = target.getSiblingFile (target.getFileNameWithoutExtension() + "-" + juce::Uuid().toString() + ".part");
    if (! juce::File (VINDORO_SHIPPED_DB).copyFileTo (part))
    {
        error = "cannot copy the shipped database to " + part.getFullPathName();
        return {};
    }
    addAccounts (part, kStyle);
    const bool ok = importYears (bench, part, error);
    if (ok && countOf (part, "SELECT COUNT(*) FROM transakcija") != entriesIn (-kHistoryDays, kHistoryDays, kStyle))
        error = "the history holds another number of entries than imported";
    if (! ok || error.isNotEmpty() || ! part.moveFileTo (target))
    {
        if (error.isEmpty())
            error = "cannot write " + target.getFullPathName();
        part.deleteFile();
        return {};
    }
    return target;
}
} // namespace

StatementHistory::StatementHistory (const juce::String& fileName) : CachedCopy (fileName)
{
    if (! vindoro::fiscal::FiscalLibraries::initialise())
        error = "libxml2 could not be set up";
    else if (copyCached ([this] (juce::String& why) { return cachedHistory (bench, why); }))
        closing = kWineryOpening + movementOf (-kHistoryDays, kHistoryDays, kStyle);
}
