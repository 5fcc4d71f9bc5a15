#include "reports/ZalogaVina.h"

#include "core/DateTime.h"
#include "core/Log.h"
#include "db/RowAppender.h"
#include "db/RowCursor.h"
#include "warehouse/StockRows.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

using vindoro::Litres;

namespace
{
constexpr int kWhite = 1;
constexpr int kRed = 0;

void log (const juce::String& message)
{
    vindoro::vlog (ZalogaVina::kMethod, message);
}

/** The fetched tree when it holds rows and their columns; else logged and null. */
std::unique_ptr<juce::XmlElement> fetched (SqlitetoXml& db, const juce::String& sql, const char* what)
{
    auto tree = db.sqlFetch (sql);
    if (tree == nullptr || tree->getChildByName ("DATA") == nullptr || tree->getChildByName ("COLUMNS") == nullptr)
    {
        log (juce::String (ZalogaVina::kQueryFailed) + " " + what);
        return nullptr;
    }
    return tree;
}

std::vector<juce::XmlElement*> itemsOf (juce::XmlElement* data)
{
    std::vector<juce::XmlElement*> rows;
    if (data != nullptr)
        for (auto* row : data->getChildWithTagNameIterator ("ITEM"))
            rows.push_back (row);
    return rows;
}

/** Appends `text` to the distinct non-empty texts kept in order of first appearance. */
void addDistinct (juce::StringArray& texts, const juce::String& text)
{
    if (text.isNotEmpty() && ! texts.contains (text))
        texts.add (text);
}
} // namespace

ZalogaVina::ZalogaVina (SqlitetoXml* db)
    : Pregled (db)
{
}

ZalogaVina::~ZalogaVina() = default;

const juce::String& ZalogaVina::baseQuery()
{
    static const juce::String query =
        "SELECT p.oznaka AS posodaoznaka,k.ime AS kletime,tipsorta.sorta AS tipizacija,CASE WHEN tipsorta.tip="
        + juce::String (kWhite) + " THEN '{belovino}' WHEN tipsorta.tip=" + juce::String (kRed)
        + " THEN '{rdecevino}' ELSE '' END AS tip,tipizacija.letnik AS letnik,v.sorta AS count,z.volumen AS volumen,"
          "z.id AS zid,z.posoda AS posodaid,z.vino AS vinoid,k.id AS kletid,tipsorta.id AS tipsortaid,s.sorta AS sorta,"
          "v.letnik AS vinoletnik,CASE WHEN s.tip="
        + juce::String (kWhite) + " THEN '{belovino}' WHEN s.tip=" + juce::String (kRed)
        + " THEN '{rdecevino}' ELSE '' END AS sortatip " + kFromMarker
        + "  LEFT JOIN posoda AS p ON p.id=z.posoda LEFT JOIN tipizacija ON tipizacija.id=p.tipizacija"
          " LEFT JOIN sorta AS tipsorta ON tipizacija.sorta=tipsorta.id LEFT JOIN klet AS k ON k.id=p.klet"
          " LEFT JOIN vino AS v ON v.id=z.vino LEFT JOIN sorta AS s ON s.id=v.sorta";
    return query;
}

juce::String ZalogaVina::withColours (const juce::String& sql)
{
    // The words go into quoted SQL text: a translation with an apostrophe must not end it.
    return sql.replace ("{belovino}", SqlitetoXml::sqlEscapeQuotes (TRANS ("belovino")))
        .replace ("{rdecevino}", SqlitetoXml::sqlEscapeQuotes (TRANS ("rdecevino")));
}

juce::String ZalogaVina::movementsAfterQuery (const juce::String& moment)
{
    // One row per movement, read through the journal's date index and then each entry's movements
    // through their entry index: that order is booking order, with no sort. The CROSS JOIN keeps the
    // journal's dates outermost; no condition on the movement's own columns, which could lead the
    // planner to scan every movement rather than the journal's dates after the moment.
    return "SELECT m.posoda AS posoda,m.vino AS vino,m.smer AS smer,m.volumen AS volumen,m.id AS id,g.id AS gid,g.datum AS datum,"
           "m.active AS active FROM glavna AS g CROSS JOIN pretok AS m ON m.glavna=g.id WHERE g.datum>'"
           + SqlitetoXml::sqlEscapeQuotes (moment) + "' ORDER BY g.datum,g.id,m.id";
}

std::vector<ZalogaVina::NetMovement> ZalogaVina::changedPairs (std::vector<NetMovement> sums)
{
    // A pair whose movements cancel out changes nothing, unless a movement of it went no known way.
    std::erase_if (sums, [] (const NetMovement& s) { return s.undo == 0 && s.odd == 0; });
    // Two pairs last moved at one date keep the order of their vessel and wine, so the rows they
    // bring back come in the same order on every run.
    std::sort (sums.begin(), sums.end(), [] (const NetMovement& a, const NetMovement& b) {
        if (const int byDate = a.datum.compare (b.datum); byDate != 0)
            return byDate > 0;
        return a.posoda != b.posoda ? a.posoda < b.posoda : a.vino < b.vino;
    });
    return sums;
}

juce::String ZalogaVina::namedChangesQuery (const std::vector<NetMovement>& changes)
{
    // The changes' own figures go in as values, so that each row comes with its present names
    // from one read of the few hundred pairs, in the order given.
    const auto value = [] (std::int64_t v) { return v == NetMovement::kNull ? juce::String ("NULL") : juce::String (v); };
    juce::StringArray rows;
    rows.ensureStorageAllocated ((int) changes.size());
    for (size_t n = 0; n < changes.size(); ++n)
    {
        const auto& c = changes[n];
        rows.add ("(" + value (c.posoda) + "," + value (c.vino) + "," + value (c.id) + "," + value (c.gid) + "," + value (c.undo) + ","
                  + juce::String (c.odd) + "," + juce::String ((juce::int64) n) + ")");
    }
    const auto changed = "SELECT column1 AS posoda,column2 AS vino,column3 AS id,column4 AS gid,column5 AS undo,column6 AS odd,column7 AS n "
                         "FROM (VALUES " + rows.joinIntoString (",") + ")";
    return withColours (baseQuery()
                            .replace ("z.volumen AS volumen", "z.undo/100.0 AS volumen")
                            .replace (kFromMarker, ",z.undo AS undo,z.odd AS odd,z.gid AS gid FROM (" + changed + ") AS z")
                        + " ORDER BY z.n");
}

juce::String ZalogaVina::stockQuery (const juce::String& conditions, const juce::String& limitText)
{
    return withColours (baseQuery().replace (kFromMarker, "FROM zaloga AS z") + " WHERE " + conditions
                        + " ORDER BY kletime,posodaoznaka" + limitText);
}

juce::String ZalogaVina::declarationQuery (const juce::String& moment)
{
    // The unary plus keeps the journal's date index out of the inner query: with it the planner
    // walked every journal entry up to the moment, a cost that grew with the years kept, rather
    // than the declarations.
    return withColours (
        "SELECT t.posoda AS posoda,s.sorta AS sorta,t.letnik AS letnik,g.id AS gid,CASE WHEN s.tip=" + juce::String (kWhite)
        + " THEN '{belovino}' WHEN s.tip=" + juce::String (kRed)
        + " THEN '{rdecevino}' ELSE '' END AS tip FROM tipizacija AS t  LEFT JOIN sorta AS s ON s.id=t.sorta "
          " LEFT JOIN glavna AS g ON g.id=t.glavna  JOIN (SELECT t2.posoda AS posoda,MAX(g2.datum) AS datum FROM tipizacija AS t2"
          " LEFT JOIN glavna AS g2 ON g2.id=t2.glavna WHERE +g2.datum<='"
        + SqlitetoXml::sqlEscapeQuotes (moment) + "' GROUP BY t2.posoda) gt2 ON t.posoda=gt2.posoda AND g.datum=gt2.datum WHERE t.sorta>1");
}

juce::String ZalogaVina::getPogoj()
{
    // The window's conditions stay as given; this load's own are added to a copy.
    auto conditions = pogoji;
    conditions.add ("p.active > 0");
    return conditions.joinIntoString (" AND ");
}

Litres ZalogaVina::volumeOf (const juce::XmlElement& row)
{
    return Litres::fromColumn (row, "volumen");
}

void ZalogaVina::setVolume (juce::XmlElement& row, Litres volume)
{
    row.setAttribute ("volumen", volume.toSql());
}

bool ZalogaVina::reloadPregled()
{
    setScratch (nullptr);
    if (target == nullptr)
    {
        log (kNoDatabase);
        return false;
    }
    const auto cellar = getKlet();
    writeTitle (cellar);

    steps.show (0);
    auto rows = loadPresentStock();
    if (rows == nullptr || ! steps.stillWanted())
        return false;
    steps.show (1);
    if (! undoMovementsAfter (*rows, startDate) || ! steps.stillWanted())
        return false;
    steps.show (2);
    keepCellar (*rows, cellar.id);
    dropEmptyWines (*rows);
    foldByVessel (*rows);
    rows->keepFirst (limit);
    if (! applyDeclarations (*rows, startDate))
        return false;

    bool allNonNegative = true;
    for (auto* row : itemsOf (rows->getData()))
        if (volumeOf (*row) < Litres())
            allNonNegative = false;
    setScratch (rows.release());
    return allNonNegative;
}

void ZalogaVina::writeTitle (const KletRecord& cellar)
{
    naslov = titleFor (cellar);
}

juce::String ZalogaVina::titleFor (const KletRecord& cellar) const
{
    DateTime moment;
    moment = startDate;
    auto title = TRANS ("porocilozalogvina_naslov_porocila");
    if (cellar.id > 0)
        title += " " + TRANS ("porocilozalogvina_naslov_dodatno") + " \"" + cellar.ime + "\"";
    return title + TRANS ("Porocilo_dne") + moment.time.formatted (TRANS ("%Y-%m-%d"));
}

juce::String ZalogaVina::composeTitle()
{
    return titleFor (getKlet());
}

std::unique_ptr<StockRows> ZalogaVina::loadPresentStock()
{
    // No row limit here: a vessel cut off the present stock would come back from its movements
    // alone, with a wrong volume. The limit cuts the finished rows.
    auto tree = fetched (*target, stockQuery (getPogoj(), {}), "stock");
    if (tree == nullptr)
        return nullptr;
    return StockRows::of (std::move (tree));
}

void ZalogaVina::observeMovementsAfter (MovementObserver onEach)
{
    observer = std::move (onEach);
}

bool ZalogaVina::sumMovementsAfter (const juce::String& moment, std::vector<NetMovement>& sums)
{
    // Summed per vessel and wine as they are read, each movement rounded to hundredths first, as
    // the stock holds them; the first movement of the newest date names the change.
    struct PairHash
    {
        size_t operator() (const std::pair<std::int64_t, std::int64_t>& p) const
        {
            return std::hash<std::int64_t>() (p.first * 1000003 + p.second);
        }
    };
    std::unordered_map<std::pair<std::int64_t, std::int64_t>, size_t, PairHash> byPair;
    byPair.reserve (1024);
    std::vector<int> newestDate;   // per pair, the number of its newest date
    StockRows::MovementDates dates;
    vindoro::RowCursor cursor (*target, movementsAfterQuery (moment));
    while (cursor.next())
    {
        // Each cell read once: a year's movements are a few hundred thousand rows.
        const bool noVessel = cursor.isNull (0), noWine = cursor.isNull (1), noDirection = cursor.isNull (2), noLitres = cursor.isNull (3);
        const std::int64_t vessel = cursor.integer (0), wineId = cursor.integer (1), smer = cursor.integer (2), id = cursor.integer (4),
                           gid = cursor.integer (5);
        const std::int64_t posoda = noVessel ? NetMovement::kNull : vessel, vino = noWine ? NetMovement::kNull : wineId;
        dates.at (cursor, gid, 6);
        const double volumen = cursor.real (3);
        if (observer)
            observer ({ (int) gid, (int) vessel, (int) wineId, (int) smer, volumen, cursor.integer (7) == 1, id });

        auto [found, isNew] = byPair.try_emplace ({ posoda, vino }, sums.size());
        if (isNew)
        {
            auto& fresh = sums.emplace_back();
            fresh.posoda = posoda;
            fresh.vino = vino;
            newestDate.push_back (0);
        }
        auto& sum = sums[found->second];
        if (! noDirection)
        {
            // A NULL litres moves nothing, as SQL's sum leaves it out.
            const std::int64_t amount = noLitres ? 0 : StockRows::scaledAmount (volumen, 100);
            sum.undo += smer == 1 ? -amount : (smer == 2 ? amount : 0);
            sum.odd += (smer == 1 || smer == 2) ? 0 : 1;
        }
        if (auto& newest = newestDate[found->second]; dates.number() > newest)
        {
            newest = dates.number();
            sum.datum = dates.datum();
            sum.id = id;
            sum.gid = gid;
        }
    }
    if (cursor.failed())
    {
        log (juce::String (kQueryFailed) + " movements " + cursor.error);
        return false;
    }
    return true;
}

bool ZalogaVina::undoMovementsAfter (StockRows& rows, const juce::String& moment)
{
    std::vector<NetMovement> sums;
    if (! sumMovementsAfter (moment, sums))
        return false;
    const auto changes = changedPairs (std::move (sums));
    std::unique_ptr<juce::XmlElement> moved;
    if (! changes.empty())
    {
        moved = fetched (*target, namedChangesQuery (changes), "movements");
        if (moved == nullptr)
            return false;
    }

    std::map<std::pair<int, int>, std::vector<juce::XmlElement*>> byVesselAndWine;
    for (auto* row : itemsOf (rows.getData()))
        byVesselAndWine[{ row->getIntAttribute ("posodaid", 0), row->getIntAttribute ("vinoid", 0) }].push_back (row);

    const auto movedRows = itemsOf (moved != nullptr ? moved->getChildByName ("DATA") : nullptr);
    vindoro::RowAppender appender (*rows.getData());
    for (auto* change : movedRows)
    {
        const auto undo = Litres::fromHundredths (change->getStringAttribute ("undo").getLargeIntValue());
        const auto gid = change->getStringAttribute ("gid");
        if (const int odd = change->getIntAttribute ("odd", 0); odd > 0)
            log ("ERROR: nepoznana smer prenosa (pretokov:" + juce::String (odd) + ") posoda:" + change->getStringAttribute ("posodaid")
                 + " vino:" + change->getStringAttribute ("vinoid") + " glavna:" + gid);

        const std::pair<int, int> key { change->getIntAttribute ("posodaid", 0), change->getIntAttribute ("vinoid", 0) };
        if (key.first <= 0 || key.second <= 0)
            continue;
        if (auto found = byVesselAndWine.find (key); found != byVesselAndWine.end())
        {
            for (auto* row : found->second)
            {
                const auto volume = volumeOf (*row) + undo;
                setVolume (*row, volume);
                if (volume < Litres())
                    log ("ERROR: smer prenosa je ven, vendar v zalogi je premalo.  volumen:" + volume.toSql() + " glavna:" + gid);
            }
            continue;
        }

        // The wine has no row now (moved on or emptied since): it comes back with its present names.
        auto* row = rows.appendCopy (appender, *change);
        setVolume (*row, undo);
        if (undo < Litres())
            log ("ERROR: smer prenosa je ven, vendar v zalogi ni ustreznega vnosa. volumen:" + undo.toSql() + " glavna:" + gid);
    }
    appender.finish();
    log ("dodali smo pretoke(vnosov:" + juce::String ((int) movedRows.size()) + ") in zaloga je sedaj st.vnosov:"
         + juce::String (rows.getNumRows()));
    return true;
}

void ZalogaVina::keepCellar (SQLtoXml& rows, int cellarId)
{
    if (cellarId > 0)
        for (auto* row : itemsOf (rows.getData()))
            if (row->getIntAttribute ("kletid", 0) != cellarId)
                SQLtoXml::setDeleted (row, true);
    rows.removeDeleted();
    log ("odstranili smo posode iz drugih kleti in zaloga je sedaj st.vnosov:" + juce::String (rows.getNumRows()));
}

void ZalogaVina::dropEmptyWines (SQLtoXml& rows)
{
    // Emptiness is judged per wine, before the vessel's wines are added up.
    for (auto* row : itemsOf (rows.getData()))
        if (volumeOf (*row) == Litres())
            SQLtoXml::setDeleted (row, true);
    rows.removeDeleted();
    log ("odstranili smo prazne zaloge in zaloga je sedaj st.vnosov:" + juce::String (rows.getNumRows()));
}

void ZalogaVina::foldByVessel (SQLtoXml& rows)
{
    // One row per vessel: its first row absorbs the later ones.
    std::map<int, juce::XmlElement*> firstOfVessel;
    struct Folded
    {
        Litres volume;
        std::set<int> varieties;
        int vintage = 0;
        juce::StringArray names, colours;
    };
    std::map<juce::XmlElement*, Folded> folded;
    for (auto* row : itemsOf (rows.getData()))
    {
        auto [first, isNew] = firstOfVessel.emplace (row->getIntAttribute ("posodaid", 0), row);
        auto& f = folded[first->second];
        f.volume += volumeOf (*row);
        if (const int variety = row->getIntAttribute ("count", 0); variety > 1)
            f.varieties.insert (variety);
        if (const int vintage = row->getIntAttribute ("vinoletnik", 0); vintage > 0 && (f.vintage == 0 || vintage < f.vintage))
            f.vintage = vintage;
        addDistinct (f.names, row->getStringAttribute ("sorta"));
        addDistinct (f.colours, row->getStringAttribute ("sortatip"));
        if (! isNew)
            SQLtoXml::setDeleted (row, true);
    }
    for (auto& [row, f] : folded)
    {
        setVolume (*row, f.volume);
        row->setAttribute ("count", (int) f.varieties.size());
        row->setAttribute ("vinoletnik", f.vintage);
        row->setAttribute ("sorta", f.names.joinIntoString (","));
        row->setAttribute ("sortatip", f.colours.joinIntoString (","));
    }
    rows.removeDeleted();
    log ("grupirali smo zaloge po posodah in zaloga je sedaj st.vnosov:" + juce::String (rows.getNumRows()));
}

bool ZalogaVina::applyDeclarations (SQLtoXml& rows, const juce::String& moment)
{
    auto declarations = fetched (*target, declarationQuery (moment), "declarations");
    if (declarations == nullptr)
        return false;
    const auto declarationRows = itemsOf (declarations->getChildByName ("DATA"));
    std::map<int, juce::XmlElement*> byVessel;   // the first declaration of each vessel
    for (auto* d : declarationRows)
        if (const int posoda = d->getIntAttribute ("posoda", 0); posoda > 0)
            byVessel.emplace (posoda, d);

    for (auto* row : itemsOf (rows.getData()))
    {
        if (auto found = byVessel.find (row->getIntAttribute ("posodaid", 0)); found != byVessel.end())
        {
            row->setAttribute ("letnik", found->second->getIntAttribute ("letnik", 0));
            row->setAttribute ("tipizacija", found->second->getStringAttribute ("sorta"));
            row->setAttribute ("tip", found->second->getStringAttribute ("tip"));
        }
        else
        {
            row->setAttribute ("letnik", row->getStringAttribute ("vinoletnik"));
            row->setAttribute ("tipizacija", row->getStringAttribute ("sorta"));
            row->setAttribute ("tip", row->getStringAttribute ("sortatip"));
        }
    }
    log ("spremenili smo tipizacije (vnosov:" + juce::String ((int) declarationRows.size()) + ")posod in zaloga je sedaj st.vnosov:"
         + juce::String (rows.getNumRows()));
    return true;
}

Litres ZalogaVina::getTotalVolume()
{
    if (scratch == nullptr || scratch->getData() == nullptr)
    {
        vindoro::vlog ("ZalogaVina::getTotalVolume", kNoResult);
        return {};
    }
    Litres total;
    for (auto* row : itemsOf (scratch->getData()))
        total += volumeOf (*row);
    return total;
}

juce::XmlElement* ZalogaVina::findPosoda (int posodaId)
{
    if (scratch == nullptr)
        return nullptr;
    return getRowByReference ("posodaid", posodaId);
}

juce::XmlElement* ZalogaVina::addPosoda (int posodaId, Litres volume)
{
    auto* rows = dynamic_cast<StockRows*> (scratch.get());
    if (rows == nullptr)
        return nullptr;
    auto* row = rows->appendRow();
    if (row != nullptr)
    {
        row->setAttribute ("posodaid", posodaId);
        setVolume (*row, volume);
    }
    return row;
}
