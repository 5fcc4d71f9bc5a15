#include "reports/FadnVinoWalk.h"

#include "core/Log.h"
#include "db/SqlitetoXml.h"
#include "reports/FadnVinoFacts.h"

#include <algorithm>
#include <utility>

// The period's entries: the report's query, and the cheaper read of a walk with a start, whose
// opening stock reads every wine movement of the period anyway.

namespace
{
// The report's columns up to its look-ups of an entry's newest movements, and its tables. An
// entry's newest movement is the last of its index range, reached by one step back; a MAX over
// the range ran the aggregate over all of it for every entry. The unary plus keeps the column an
// expression, as the MAX was, so the result names no table column for it.
constexpr const char* kOwnColumns = "g.id AS gid,g.datum as datum,opravilo.ime AS opravilo,s.ime AS vindor,g.opravilo AS oid,";
constexpr const char* kSharedColumns = "'nepoznano' AS oznaka,' ' AS vrstavina,'l' AS em,0 AS zacetno,0 AS pridelano ,0 AS prodano,0 AS turisticna,"
                                       "0 AS poraba,0 AS pokrmljeno,0 AS predelava ,0 AS seme,0 AS kalo,0 AS koncno,";
constexpr const char* kNewestWine = "(SELECT +pv.id FROM pretok AS pv WHERE pv.glavna=g.id ORDER BY pv.id DESC LIMIT 1) AS pvmax,";
constexpr const char* kNewestGoods = "(SELECT +pa.id FROM prenos AS pa WHERE pa.glavna=g.id ORDER BY pa.id DESC LIMIT 1) AS pamax ";
constexpr const char* kEntriesFrom = "FROM glavna AS g LEFT JOIN opravilo ON g.opravilo = opravilo.id LEFT JOIN stranka AS s ON s.id =  g.stranka ";
constexpr const char* kOrder = " ORDER BY datum ASC,g.id ASC ";

/** `conditions` and the period's bounds, when given. */
juce::StringArray withinPeriod (juce::StringArray conditions, const juce::String& startDate, const juce::String& endDate)
{
    if (startDate.isNotEmpty())
        conditions.add ("g.datum >='" + SqlitetoXml::sqlEscapeQuotes (startDate) + "'");
    if (endDate.isNotEmpty())
        conditions.add ("g.datum<'" + SqlitetoXml::sqlEscapeQuotes (endDate) + "'");
    return conditions;
}

/** A row's text of a NULL cell in a column of `kind` (the type of the result's first row), as a read gives it. */
juce::String nullText (int kind)
{
    return kind == 1 || kind == 2 ? juce::String ("0") : juce::String();
}
} // namespace

const juce::String& FadnVinoWalk::baseQuery()
{
    static const juce::String query = juce::String ("SELECT 0 AS _rownumber_,") + kOwnColumns + kSharedColumns + kNewestWine + kNewestGoods + kEntriesFrom;
    return query;
}

juce::String FadnVinoWalk::periodConditions (juce::StringArray conditions, const juce::String& startDate,
                                            const juce::String& endDate, const juce::String& limitText)
{
    // The movements are looked up per entry through their entry index: joined to the entries, an
    // entry with several wine and several goods movements became their product, sorted back into
    // one row per entry by a grouping.
    conditions.insert (0, "(EXISTS (SELECT 1 FROM pretok AS pv WHERE pv.glavna=g.id) OR EXISTS (SELECT 1 FROM prenos AS pa WHERE pa.glavna=g.id))");
    return withinPeriod (conditions, startDate, endDate).joinIntoString (" AND ") + kOrder + limitText;
}

juce::String FadnVinoWalk::entriesQuery (const juce::StringArray& conditions, const juce::String& startDate, const juce::String& endDate)
{
    const auto where = withinPeriod (conditions, startDate, endDate);
    return juce::String ("SELECT ") + kOwnColumns + "NULL AS pvmax,NULL AS pamax " + kEntriesFrom + "WHERE "
         + (where.isEmpty() ? juce::String ("1") : where.joinIntoString (" AND ")) + kOrder;
}

const juce::String& FadnVinoWalk::Facts::Entries::cell (size_t entry, int column) const
{
    static const juce::String none;
    if (column < 0 || (size_t) column >= names.size())
        return none;
    if (const int c = own[(size_t) column]; c >= 0)
    {
        const size_t at = entry * cells.names.size() + (size_t) c;
        return at < cells.texts.size() ? cells.texts[at] : none;
    }
    return (size_t) column < shared.size() ? shared[(size_t) column] : none;
}

std::unique_ptr<juce::XmlElement> FadnVinoWalk::readEntries (const Request& request)
{
    auto& q = facts->queried;
    const auto reportQuery = [&request] (bool firstRowOnly) {
        const int rows = firstRowOnly ? (request.limit == 0 ? 0 : 1) : request.limit;
        return baseQuery() + " WHERE "
             + periodConditions (request.conditions, request.startDate, request.endDate, rows >= 0 ? " LIMIT " + juce::String (rows) : juce::String());
    };
    // With a start, the report's first row gives the result's columns and the cells every row
    // shares (a row differs from the others only in its entry's own columns); the entries' own
    // columns come by the cheaper read, kept to the report's entries once the movements are read.
    const bool fromOpening = openingMoment (request.startDate).isNotEmpty();
    SqlitetoXml::Cells first;
    auto result = db.sqlFetchCells (reportQuery (fromOpening), fromOpening ? first : q.cells);
    if (result != nullptr && fromOpening && db.sqlFetchCells (entriesQuery (request.conditions, request.startDate, request.endDate), q.cells) == nullptr)
        result.reset();
    if (result == nullptr || result->getChildByName ("DATA") == nullptr)
    {
        vindoro::vlog ("PorociloFADNVino::runThread", kEntriesFailed);
        return {};
    }
    q.names = fromOpening ? std::move (first.names) : q.cells.names;
    q.shared = std::move (first.texts);
    for (const auto& name : q.names)
    {
        const auto found = std::find (q.cells.names.begin(), q.cells.names.end(), name);
        q.own.push_back (found != q.cells.names.end() ? (int) (found - q.cells.names.begin()) : -1);
    }
    const auto columnOf = [&q] (const char* name) {
        const auto found = std::find (q.names.begin(), q.names.end(), juce::Identifier (name));
        return found != q.names.end() ? (int) (found - q.names.begin()) : -1;
    };
    q.gid = columnOf ("gid");
    q.oid = columnOf ("oid");
    q.datum = columnOf ("datum");
    q.oznaka = columnOf ("oznaka");
    q.opravilo = columnOf ("opravilo");
    q.pvmax = columnOf ("pvmax");
    q.pamax = columnOf ("pamax");
    // Each entry's id and operation are read from their texts once, here, as a row's attribute
    // reads them (0 when missing).
    const size_t n = q.cells.names.empty() ? 0 : q.cells.texts.size() / q.cells.names.size();
    q.gids.resize (n);
    q.oids.resize (n);
    facts->walkedEntries.reserve (n);
    facts->newestWine.assign (n, 0);
    facts->newestGoods.assign (n, 0);
    for (size_t k = 0; k < n; ++k)
    {
        q.gids[k] = q.cell (k, q.gid).getIntValue();
        q.oids[k] = q.cell (k, q.oid).getIntValue();
        if (q.gids[k] != 0)
            facts->walkedEntries.emplace (q.gids[k], (std::uint32_t) k);
    }
    return result;
}

void FadnVinoWalk::keepMovedEntries (const juce::XmlElement& result, int limit)
{
    auto& q = facts->queried;
    // The newest wine and goods movements of the entries that moved any came with the opening
    // stocks' reads of the period's movements.
    const auto& newestWine = facts->newestWine;
    const auto& newestGoods = facts->newestGoods;

    // A look-up that found nothing reads as the text of a NULL of its column's type, the type of
    // the report's first row.
    const auto nullOf = [&result] (const char* name) {
        if (auto* columns = result.getChildByName ("COLUMNS"))
            for (auto* column : columns->getChildWithTagNameIterator ("COLUMN"))
                if (column->getStringAttribute ("name") == name)
                    return nullText (column->getIntAttribute ("type", 0));
        return juce::String();
    };
    const auto noWine = nullOf ("pvmax"), noGoods = nullOf ("pamax");
    const int wineCell = q.pvmax >= 0 ? q.own[(size_t) q.pvmax] : -1;
    const int goodsCell = q.pamax >= 0 ? q.own[(size_t) q.pamax] : -1;

    // The kept entries' cells move forward in place.
    const size_t width = q.cells.names.size();
    auto& texts = q.cells.texts;
    size_t kept = 0;
    for (size_t k = 0; k < q.count() && (limit < 0 || kept < (size_t) limit); ++k)
    {
        const auto wine = newestWine[k], goods = newestGoods[k];
        if (wine == 0 && goods == 0)
            continue;
        if (k != kept)
            for (size_t c = 0; c < width; ++c)
                texts[kept * width + c] = std::move (texts[k * width + c]);
        if (wineCell >= 0)
            texts[kept * width + (size_t) wineCell] = wine != 0 ? juce::String (wine) : noWine;
        if (goodsCell >= 0)
            texts[kept * width + (size_t) goodsCell] = goods != 0 ? juce::String (goods) : noGoods;
        q.gids[kept] = q.gids[k];
        q.oids[kept] = q.oids[k];
        ++kept;
    }
    texts.resize (kept * width);
    q.gids.resize (kept);
    q.oids.resize (kept);
}
