#include "warehouse/ZalogaArtiklov.h"

#include "core/Amount.h"
#include "core/DateTime.h"
#include "core/Log.h"
#include "db/RowAppender.h"
#include "db/RowCursor.h"
#include "warehouse/GoodsRecords.h"
#include "warehouse/StockRows.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace
{
const char* const kMethod = "ZalogaArtiklov::reloadPregled";

// Volumes are summed in ten-thousandths of a litre, so that the replay of many movements never
// drifts, and brought to the report's hundredths once, at the end.
std::int64_t tenThousandthsOf (double litres)
{
    return std::isfinite (litres) ? std::llround (litres * 10000.0) : 0;
}

vindoro::Litres litresOf (std::int64_t tenThousandths)
{
    const auto half = tenThousandths < 0 ? -50 : 50;
    return vindoro::Litres::fromHundredths ((tenThousandths + half) / 100);
}

vindoro::Quantity quantityOf (const juce::XmlElement& row, const char* name)
{
    return vindoro::Quantity::fromColumn (row, name);
}

juce::String numberText (double value)
{
    return juce::String (value);
}

juce::String litresText (std::int64_t tenThousandths)
{
    return numberText (tenThousandths / 10000.0);
}
} // namespace

ZalogaArtiklov::ZalogaArtiklov (SqlitetoXml* db)
    : Pregled (db)
{
}

ZalogaArtiklov::~ZalogaArtiklov() = default;

const juce::String& ZalogaArtiklov::baseQuery()
{
    static const juce::String query = [] {
        const juce::String wine (TipRecord::bottledWine);
        return "SELECT a.ime AS artikelime,sk.ime AS skladisceime,CASE WHEN sk.konsig > 1 THEN "
               "SUBSTR(REPLACE(REPLACE(st.ime,CHAR(13),''),CHAR(10),' '),1,20) || CASE WHEN LENGTH(st.ime) > 20 "
               "THEN '...' ELSE '' END ELSE '' END AS lastnik,CASE WHEN a.tip=" + wine
               + " THEN s.letnik || '-' || s.oznaka  ELSE '' END AS serija,CASE WHEN a.tip=" + wine
               + " THEN m.oznaka ELSE '' END AS steklenica,CASE WHEN a.tip=" + wine
               + " THEN kv.oznaka  ELSE '' END AS kvaliteta,CASE WHEN a.tip=" + wine
               + " THEN h.stevilo * m.volumen * e.SI / 1e-3 ELSE 0 END AS volumen,h.stevilo AS stevilo,a.id AS aid,"
                 "sk.id AS skid,h.id AS hid " + juce::String (kFromMarker)
               + "  LEFT JOIN artikel AS a ON a.id=h.artikel LEFT JOIN skladisce AS sk ON sk.id=h.skladisce "
                 "LEFT JOIN stranka AS st ON st.id=sk.konsig LEFT JOIN serija AS s ON s.id=a.link "
                 "LEFT JOIN kvaliteta AS kv ON kv.id=s.kvaliteta LEFT JOIN model AS m ON m.id=s.model "
                 "LEFT JOIN enota AS e ON e.id=m.enota";
    }();
    return query;
}

juce::String ZalogaArtiklov::movementsAfterQuery (const juce::String& startDate, const juce::String& kinds, const juce::String& from,
                                                  const juce::String& before)
{
    // One row per movement, in the journal's order (by date, then entry, then movement), read
    // through the journal's date index: the work follows the movements after the day, however far
    // back it lies. Only the movements of the kinds counted are read on (the set of their storage
    // entries is made once): a movement of any other kind would match no stock row. The CROSS JOIN
    // keeps the journal's dates outermost, whatever the condition on the movement.
    const auto bound = [] (const char* op, const juce::String& date) {
        return date.isEmpty() ? juce::String() : " AND g.datum" + juce::String (op) + "'" + SqlitetoXml::sqlEscapeQuotes (date) + "'";
    };
    const auto ofKinds = kinds.isEmpty() ? juce::String() : " AND p.hramba IN (" + storageEntriesQuery (kinds) + ")";
    return "SELECT p.hramba AS hid,p.smer AS smer,p.kolicina AS kolicina,g.id AS gid,g.datum AS datum,p.id AS id FROM glavna AS g CROSS JOIN "
           "prenos AS p ON p.glavna=g.id WHERE g.datum>'" + SqlitetoXml::sqlEscapeQuotes (startDate) + "'" + bound (">=", from) + bound ("<", before)
         + ofKinds + " ORDER BY g.datum,g.id";
}

juce::String ZalogaArtiklov::storageEntriesQuery (const juce::String& kinds)
{
    return "SELECT kh.id FROM hramba AS kh JOIN artikel AS ka ON ka.id=kh.artikel WHERE ka.tip IN (" + kinds + ")";
}

juce::String ZalogaArtiklov::changedEntriesQuery (const std::vector<int>& storageEntries, const juce::String& kinds)
{
    juce::StringArray ids;
    for (const int id : storageEntries)
        ids.add (juce::String (id));
    return baseQuery().replace (kFromMarker, ",CASE WHEN a.tip=" + juce::String (TipRecord::bottledWine)
                                                 + " THEN m.volumen * e.SI / 1e-3 ELSE 0 END AS unitlitres FROM hramba AS h")
           + " WHERE h.id IN (" + ids.joinIntoString (",") + ") AND a.tip IN (" + kinds + ")";
}

juce::String ZalogaArtiklov::stockQuery (const juce::String& conditions)
{
    return baseQuery().replace (kFromMarker, "FROM hramba AS h") + " WHERE " + conditions + " ORDER BY skladisceime,artikelime";
}

juce::String ZalogaArtiklov::getPogoj()
{
    pogoji.add ("h.active > 0");
    pogoji.add ("a.tip IN (" + kinds + ")");
    return PorociloPogoj::getPogoj();
}

void ZalogaArtiklov::observeMovementsAfter (MovementObserver onEach, const juce::String& before)
{
    observer = std::move (onEach);
    everyKindBefore = before;
}

void ZalogaArtiklov::countOnlyBottledWine()
{
    kinds = juce::String (TipRecord::bottledWine);
}

bool ZalogaArtiklov::reloadPregled()
{
    if (target == nullptr)
    {
        vindoro::vlog (kMethod, kNoDatabase);
        return false;
    }
    const auto warehouse = getSkladisce();
    writeTitle (warehouse);
    setScratch (nullptr);

    steps.show (0);
    auto rows = loadPresentStock();
    if (rows == nullptr || ! steps.stillWanted())
        return false;
    steps.show (1);
    if (! undoMovementsAfter (*rows, startDate) || ! steps.stillWanted())
        return false;
    steps.show (2);
    dropEmptyAndOtherWarehouses (*rows, warehouse.id);
    // The row limit cuts the rows shown, after the whole undo.
    rows->keepFirst (limit);
    setScratch (rows.release());
    return true;
}

void ZalogaArtiklov::writeTitle (const SkladisceRecord& warehouse)
{
    naslov = titleFor (warehouse);
}

juce::String ZalogaArtiklov::titleFor (const SkladisceRecord& warehouse) const
{
    DateTime day;
    day = startDate;
    auto title = warehouse.id < 1 ? TRANS ("porocilozalogartiklov_naslov_porocila")
                                  : TRANS ("porocilozalogartiklov_naslov_porocila_enoskladisce") + " \"" + warehouse.ime + "\"";
    return title + TRANS ("Porocilo_dne") + day.time.formatted (TRANS ("%Y-%m-%d"));
}

juce::String ZalogaArtiklov::composeTitle()
{
    return titleFor (getSkladisce());
}

juce::StringArray ZalogaArtiklov::movementReads (const juce::String& day) const
{
    // For an observer, all of them, or those before its bound, after which a second read in the
    // same order takes only the kinds counted.
    if (! observer)
        return { movementsAfterQuery (day, kinds) };
    if (everyKindBefore.isEmpty())
        return { movementsAfterQuery (day, {}) };
    return { movementsAfterQuery (day, {}, {}, everyKindBefore), movementsAfterQuery (day, kinds, everyKindBefore) };
}

bool ZalogaArtiklov::readStorageEntriesCounted (std::unordered_set<int>& counted)
{
    vindoro::RowCursor cursor (*target, storageEntriesQuery (kinds));
    while (cursor.next())
        counted.insert ((int) cursor.integer (0));
    if (cursor.failed())
    {
        vindoro::vlog (kMethod, juce::String (kMovementsFailed) + " " + cursor.error);
        return false;
    }
    return true;
}

std::unique_ptr<StockRows> ZalogaArtiklov::loadPresentStock()
{
    auto rows = StockRows::of (target->sqlFetch (stockQuery (getPogoj())));
    if (rows == nullptr)
        vindoro::vlog (kMethod, kStockFailed);
    return rows;
}

bool ZalogaArtiklov::undoMovementsAfter (StockRows& rows, const juce::String& day)
{
    // What moved after the day, summed per storage entry as it is read, each movement rounded to
    // ten-thousandths of a piece first; the newest entry (the first of the latest date) names the
    // change in the log. No row limit: an undo of part of the movements would give a wrong stock.
    struct Change
    {
        std::int64_t undo = 0;
        int odd = 0;
        juce::String datum;
        int gid = 0;
        int newest = 0;   // the number of its newest date
    };
    std::map<int, Change> changes;   // by storage entry
    // An observer hears the movements of other kinds too, read in one pass with those counted here.
    std::unordered_set<int> counted;
    const bool everyKind = (bool) observer;
    if (everyKind && ! readStorageEntriesCounted (counted))
        return false;
    StockRows::MovementDates dates;
    for (const auto& read : movementReads (day))
    {
        vindoro::RowCursor cursor (*target, read);
        while (cursor.next())
        {
            const int hid = (int) cursor.integer (0);
            const int smer = (int) cursor.integer (1);
            const double kolicina = cursor.real (2);
            const int gid = (int) cursor.integer (3);
            dates.at (cursor, gid, 4);
            const bool counts = ! everyKind || counted.contains (hid);
            if (observer)
                observer ({ gid, dates.datum(), hid, smer, kolicina, counts, cursor.integer (5) });
            if (! counts)
                continue;
            auto& change = changes[hid];
            const std::int64_t amount = StockRows::scaledAmount (kolicina, 10000);
            change.undo += smer == 1 ? -amount : (smer == 2 ? amount : 0);
            change.odd += (smer == 1 || smer == 2) ? 0 : 1;
            if (dates.number() > change.newest)
            {
                change.newest = dates.number();
                change.datum = dates.datum();
                change.gid = gid;
            }
        }
        if (cursor.failed())
        {
            vindoro::vlog (kMethod, juce::String (kMovementsFailed) + " " + cursor.error);
            return false;
        }
    }
    // An entry whose movements cancel out changes nothing.
    std::vector<int> changed;
    for (const auto& [hid, change] : changes)
        if (hid >= 1 && (change.undo != 0 || change.odd > 0))
            changed.push_back (hid);
    if (changed.empty())
        return true;

    // The changed entries' present names and litres per piece, in one read.
    auto named = target->sqlFetch (changedEntriesQuery (changed, kinds));
    if (named == nullptr || named->getChildByName ("DATA") == nullptr)
    {
        vindoro::vlog (kMethod, kMovementsFailed);
        return false;
    }
    std::unordered_map<int, juce::XmlElement*> names;
    for (auto* row : named->getChildByName ("DATA")->getChildWithTagNameIterator ("ITEM"))
        names.emplace (row->getIntAttribute ("hid", 0), row);

    // Newest change first, ties by storage entry, as the rows a change brings back are listed.
    std::stable_sort (changed.begin(), changed.end(), [&changes] (int a, int b) { return changes[a].datum.compare (changes[b].datum) > 0; });

    std::unordered_map<int, juce::XmlElement*> byHid;
    for (auto* row : rows.getData()->getChildWithTagNameIterator ("ITEM"))
        if (const int hid = row->getIntAttribute ("hid", 0); hid >= 1)
            byHid.emplace (hid, row);

    vindoro::RowAppender appender (*rows.getData());
    for (const int hid : changed)
    {
        const auto found = names.find (hid);
        if (found == names.end())
            continue;   // the storage entry is gone, or of a kind not counted
        const auto& change = changes[hid];
        const auto undo = vindoro::Quantity::fromCount (change.undo);
        const juce::String gid (change.gid);
        if (change.odd > 0)
            vindoro::vlog (kMethod, "ERROR: nepoznana smer prenosa (prenosov:" + juce::String (change.odd) + ") hid:" + juce::String (hid)
                                        + " glavna:" + gid);

        auto* row = byHid.contains (hid) ? byHid[hid] : nullptr;
        auto pieces = undo;
        if (row != nullptr)
        {
            pieces += quantityOf (*row, "stevilo");
        }
        else
        {
            // The entry has no present row (emptied and withdrawn since the day): it comes back
            // with its present names, holding what its movements took out since.
            row = rows.appendCopy (appender, *found->second);
        }
        // Litres of the pieces held on the day, by the entry's bottle.
        const auto litres = tenThousandthsOf (pieces.toDouble() * found->second->getDoubleAttribute ("unitlitres", 0.0));
        if (pieces.isNegative() || litres < 0)
            vindoro::vlog (kMethod, "ERROR: smer prenosa je ven, vendar v hrambi je premalo. stevilo:" + numberText (pieces.toDouble())
                                        + " volumen:" + litresText (litres) + " glavna:" + gid);
        row->setAttribute ("stevilo", numberText (pieces.toDouble()));
        row->setAttribute ("volumen", litresOf (litres).toSql());
    }
    appender.finish();
    return true;
}

void ZalogaArtiklov::dropEmptyAndOtherWarehouses (SQLtoXml& rows, int warehouseId)
{
    for (auto* row : rows.getData()->getChildWithTagNameIterator ("ITEM"))
    {
        const int hid = row->getIntAttribute ("hid", 0);
        if (hid < 1)
            continue;
        const auto pieces = quantityOf (*row, "stevilo");
        row->setAttribute ("stevilo", numberText (pieces.toDouble()));
        row->setAttribute ("volumen", litresOf (tenThousandthsOf (row->getDoubleAttribute ("volumen", 0.0))).toSql());
        if (pieces.isZero())
        {
            vindoro::vlog (kMethod, "hid:" + juce::String (hid) + " je prazen stevilo:" + numberText (pieces.toDouble()));
            SQLtoXml::setDeleted (row, true);
        }
        else if (warehouseId > 0 && row->getIntAttribute ("skid", 0) != warehouseId)
        {
            SQLtoXml::setDeleted (row, true);
        }
    }
    rows.removeDeleted();
}

double ZalogaArtiklov::getTotalVolume()
{
    if (scratch == nullptr || scratch->getData() == nullptr)
    {
        vindoro::vlog ("ZalogaArtiklov::getTotalVolume", kNoResult);
        return 0.0;
    }
    std::int64_t total = 0;
    for (auto* row : scratch->getData()->getChildWithTagNameIterator ("ITEM"))
        total += tenThousandthsOf (row->getDoubleAttribute ("volumen", 0.0));
    return litresOf (total).toDouble();
}

juce::XmlElement* ZalogaArtiklov::addHramba (int hid, double stevilo)
{
    auto* rows = dynamic_cast<StockRows*> (scratch.get());
    if (rows == nullptr)
        return nullptr;
    auto* row = rows->appendRow();
    if (row != nullptr)
    {
        row->setAttribute ("hid", hid);
        row->setAttribute ("stevilo", numberText (stevilo));
    }
    return row;
}

juce::XmlElement* ZalogaArtiklov::findHramba (int hid)
{
    if (scratch == nullptr)
        return nullptr;
    return getRowByReference ("hid", hid);
}

bool isArtikelInactive (int artikelId, SqlitetoXml* db)
{
    std::unique_ptr<SQLtoXml> own;
    if (db == nullptr)
    {
        own = std::make_unique<SQLtoXml>();
        db = own.get();
    }
    const auto active = db->sqlQueryInt ("SELECT active FROM artikel WHERE id=" + juce::String (artikelId));
    return ! (db->ok && active > 0);
}
