/*
 * Turns a page of journal rows into display lines and passes them to a target. The static loadPage
 * runs the whole path: it connects, reads the rows by offset or by key, builds the lines through
 * load and reports the page's outer keys. The rows must be read, and the offset and page size set,
 * before load runs, because load picks an error line or a list from the first and the page links
 * from the others.
 */
#include "operations/LogsBoxLoader.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "db/SQLtoXml.h"
#include "db/SqlRow.h"
#include "ledger/OpraviloLogDetails.h"

#include <algorithm>

using juce::String;

namespace
{
void log (const char* method, const String& message)
{
    vindoro::vlog (String ("LogsBoxLoader::") + method, message);
}

String dayOf (const DateTime& when)
{
    return when.time.formatted (juce::translate ("%Y-%m-%d"));
}
} // namespace

LogsBoxLoader::LogsBoxLoader (Target* targetIn, const juce::XmlElement* data, SqlitetoXml* dbIn)
    : target (targetIn), db (dbIn)
{
    if (data != nullptr)
    {
        for (auto* row : data->getChildIterator())
            rows.push_back ({ row->getIntAttribute ("id", 0), row->getStringAttribute ("datum"), row->getStringAttribute ("ime"),
                              row->getStringAttribute ("vindor"), row->getIntAttribute ("opraviloid", 0) });
        // Set even when there were no rows, so that load tells an empty journal from a failed
        // read.
        rowsRead = true;
    }
    log ("LogsBoxLoader", "ready");
}

LogsBoxLoader::~LogsBoxLoader() = default;

namespace
{
// Ends inside the WHERE clause, so callers add conditions with AND. The left joins keep entries
// whose operation or customer row does not exist. readRows takes the columns by position, so their
// order must match there.
const char* const kPageSelect =
    "SELECT g.id,g.datum as datum,opravilo.ime AS ime,stranka.ime AS vindor,g.opravilo AS opraviloid FROM glavna AS g "
    "LEFT JOIN opravilo ON g.opravilo = opravilo.id LEFT JOIN stranka ON stranka.id = g.stranka "
    // The entry a new database ships with is there for the rows that point to it, not for
    // the user: a new installation's journal starts empty.
    "WHERE NOT (g.id=1 AND g.opravilo=13 AND g.datum='2016-01-01 12:00:00' AND IFNULL(g.opomba,'')='') ";
} // namespace

// Negative arguments become 0; SQLite would take a negative LIMIT as no limit at all.
String LogsBoxLoader::pageQuery (int offset, int size)
{
    // Entries of one date in id order too, so that no entry is shown twice or skipped from one
    // page to the next when many share a date.
    return String (kPageSelect) + "ORDER BY g.datum DESC, g.id DESC LIMIT " + String (juce::jmax (0, offset)) + ","
         + String (juce::jmax (0, size));
}

String LogsBoxLoader::pageQuery (From from, const PageKey& key, int size)
{
    // The date bounds the range the date index walks; the id orders the entries of one date, as
    // the list orders them, so a page neither repeats nor skips an entry of its neighbour's date.
    // An offset would step over every newer entry on each page, twenty years of them at the end.
    const auto datum = "'" + sqlEscape (key.datum) + "'";
    const String id (key.id);
    const String limit = " LIMIT " + String (juce::jmax (0, size));
    // With a key of date D and id 7, the entries of date D that match are ids above 7 for
    // newerThan, 7 and below for atOrOlderThan, and below 7 for olderThan.
    switch (from)
    {
        case From::offset:
            return {};
        // Ascending, so that LIMIT keeps the entries nearest the key; descending would give the
        // newest of the whole journal.
        case From::newerThan:
            return String (kPageSelect) + "AND g.datum>=" + datum + " AND (g.datum>" + datum + " OR g.id>" + id
                 + ") ORDER BY g.datum, g.id" + limit;
        case From::atOrOlderThan:
            return String (kPageSelect) + "AND g.datum<=" + datum + " AND (g.datum<" + datum + " OR g.id<=" + id
                 + ") ORDER BY g.datum DESC, g.id DESC" + limit;
        case From::olderThan:
        default:
            return String (kPageSelect) + "AND g.datum<=" + datum + " AND (g.datum<" + datum + " OR g.id<" + id
                 + ") ORDER BY g.datum DESC, g.id DESC" + limit;
    }
}

bool LogsBoxLoader::loadPage (Target* target, int offset, int size)
{
    return loadPage (target, offset, size, From::offset, {}, nullptr, nullptr);
}

bool LogsBoxLoader::loadPage (Target* target, int offset, int size, From from, const PageKey& key, PageKey* first, PageKey* last)
{
    SQLtoXml db;
    return loadPage (target, db, offset, size, from, key, first, last);
}

bool LogsBoxLoader::loadPage (Target* target, SqlitetoXml& db, int offset, int size, From from, const PageKey& key, PageKey* first,
                              PageKey* last)
{
    const bool connected = db.ensureConnected();
    // A null query object makes load show the connection error; a connected one whose query fails
    // leaves `rowsRead` false and gets the read error instead.
    LogsBoxLoader loader (target, nullptr, connected ? &db : nullptr);
    if (connected && loader.readRows (from == From::offset ? pageQuery (offset, size) : pageQuery (from, key, size))
        && from == From::newerThan)
        // Read oldest first to find the nearest newer entries; shown newest first like every page.
        std::reverse (loader.rows.begin(), loader.rows.end());
    loader.offset = offset;
    loader.pageSize = size;
    const bool shown = loader.load();
    // Taken after the reversal, so the first key is the newest entry in each direction of paging.
    if (loader.firstKey().isValid())
    {
        if (first != nullptr)
            *first = loader.firstKey();
        if (last != nullptr)
            *last = loader.lastKey();
    }
    return shown;
}

bool LogsBoxLoader::readRows (const String& sql)
{
    rows.clear();
    rowsRead = db != nullptr && db->sqlEachRow (sql, [this] (const vindoro::SqlRow& row) {
        rows.push_back ({ (int) row.integer (0), row.text (1), row.text (2), row.text (3), (int) row.integer (4) });
    });
    // A query that fails midway may already have added rows; they are dropped so that no partial
    // page remains.
    if (! rowsRead)
        rows.clear();
    return rowsRead;
}

LogsBoxLoader::PageKey LogsBoxLoader::keyOf (int index) const
{
    if (! juce::isPositiveAndBelow (index, (int) rows.size()))
        return {};
    const auto& row = rows[(size_t) index];
    return { row.datum, row.id };
}

LogsBoxLoader::PageKey LogsBoxLoader::firstKey() const
{
    return keyOf (0);
}

LogsBoxLoader::PageKey LogsBoxLoader::lastKey() const
{
    // Without rows this asks for index -1, which keyOf answers with an invalid key.
    return keyOf ((int) rows.size() - 1);
}

// `lines` and `kinds` run in parallel, so a line must be added here to keep its kind at the same
// index.
void LogsBoxLoader::addLine (const String& line, int kind)
{
    lines.add (line);
    kinds.add (kind);
}

int LogsBoxLoader::loadInit()
{
    lines.clear();
    kinds.clear();
    links.clear();
    const int count = (int) rows.size();
    log ("loadInit", "got number of rows:" + String (count));
    if (offset > 0)
        addLine (TRANS ("Prev Page"), LineKind::prevPage);
    texts.clear();
    if (db != nullptr && count > 0)
    {
        std::vector<Opravilo::LogDetails::Entry> entries;
        for (const auto& row : rows)
            entries.push_back ({ row.id, row.opravilo });
        // One call fetches the texts of the whole page; addEntry looks them up by id.
        texts = Opravilo::LogDetails::textsOf (entries, db);
    }
    return count;
}

bool LogsBoxLoader::addEntry (int index, String& lastDay)
{
    if (! juce::isPositiveAndBelow (index, (int) rows.size()))
        return false;
    const auto& row = rows[(size_t) index];

    DateTime when;
    when = row.datum;
    const auto day = dayOf (when);
    // The first row gets a header whatever `lastDay` holds. Rows of 3 May, 3 May and 2 May give
    // header, entry, entry, header, entry.
    if (index == 0 || day != lastDay)
        addLine ("  " + day, LineKind::dayHeader);
    lastDay = day;

    const auto& user = row.vindor;
    String line = TRANS ("logbullet") + " " + juce::translate (row.ime) + " (" + user + ") - ";
    const int id = row.id;
    String details;
    if (auto found = texts.find (id); found != texts.end())
        details = found->second;
    else
    {
        // Only for an id that the joint read left out; an entry found there with an empty text is
        // not read again.
        Opravilo::LogDetails one (id, row.opravilo, {}, user, db);
        one.reloadText();
        details = one.getText();
    }
    if (details.isNotEmpty())
        line << details;
    addLine (line, LineKind::entry);
    return true;
}

void LogsBoxLoader::addNextPage()
{
    addLine (TRANS ("Next Page"), LineKind::nextPage);
}

bool LogsBoxLoader::load()
{
    // Must come before the plain test of `db`, which would treat a failed read as a page with no
    // entries.
    if (db != nullptr && ! rowsRead)
    {
        // The page could not be read: say so rather than show an empty journal.
        lines.clear();
        kinds.clear();
        links.clear();
        addLine (TRANS ("log_napaka_branja"), LineKind::error);
    }
    else if (db != nullptr)
    {
        const int count = loadInit();
        String lastDay = dayOf (DateTime());
        int built = 0;
        for (int i = 0; i < count; ++i)
            if (addEntry (i, lastDay))
                ++built;
        // A full page is the sign that more may follow: with a size of 15, 15 entries add the link
        // and 14 do not. The test for above 0 keeps a page size of 0 from adding it.
        if (built > 0 && built == pageSize)
            addNextPage();
    }
    else
    {
        lines.clear();
        kinds.clear();
        links.clear();
        addLine (TRANS ("Connection to database failed. Please check username and password."), LineKind::error);
    }
    return setText();
}

// The result, which load passes on, tells only whether a target received the lines; a page holding
// just an error line also gives true.
bool LogsBoxLoader::setText()
{
    if (target == nullptr)
    {
        log ("setText", kNoTarget);
        return false;
    }
    target->setLines (lines, links, kinds);
    return true;
}
