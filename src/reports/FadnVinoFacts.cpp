#include "reports/FadnVinoFacts.h"

#include "core/Log.h"
#include "db/RowCursor.h"
#include "db/SqlitetoXml.h"
#include "ledger/Opravilo.h"
#include "warehouse/GoodsRecords.h"

#include <set>
#include <tuple>
#include <unordered_set>

using vindoro::Litres;
using vindoro::Quantity;
using Op = OperationType;

namespace
{
constexpr int kGoodsNotBottledWine = 2;

void logFacts (const juce::String& message)
{
    vindoro::vlog ("PorociloFADNVino::runThread", message);
}

/** The entries' own conditions on `g`: their dates, when bounded. */
juce::String entriesWithin (const FadnVinoWalk::Dates& dates)
{
    if (dates.first.isEmpty() || dates.last.isEmpty())
        return "1";
    return "g.datum>='" + SqlitetoXml::sqlEscapeQuotes (dates.first) + "' AND g.datum<='" + SqlitetoXml::sqlEscapeQuotes (dates.last) + "'";
}

/** An article's description: a bottled wine with its bottle and vintage, other goods by name. */
juce::String articleDescription()
{
    return "CASE WHEN a.tip=" + juce::String (TipRecord::bottledWine)
         + " THEN a.ime || ', ' || m.volumen || e.oznaka || ', ' || ser.letnik ELSE a.ime END";
}
} // namespace

// The candidates are the declarations of the entry's vessels dated at or before the entry, then the
// moved wines' varieties; outflows before inflows, within them the latest declaration first and a
// wine last, ties in that order. The colour is the first candidate's. The description is the first
// candidate among the first appearance of each text, so a text that appeared with a lower rank
// (an older declaration, an inflow) keeps that rank, as the description has always been chosen.
const FadnVinoWalk::Facts::Described& FadnVinoWalk::Facts::byVessels (int gid)
{
    if (describedEntry == gid)
        return described;
    describedEntry = gid;
    described = {};

    struct Candidate
    {
        const juce::String* name;
        const juce::String* datum;   // null for a wine
        int rank;
        int colour;
    };
    const auto before = [] (const Candidate& a, const Candidate& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.datum == nullptr || b.datum == nullptr)
            return a.datum != nullptr && b.datum == nullptr;
        return a.datum->compare (*b.datum) > 0;
    };

    const auto moved = movedWines.find (gid);
    if (moved == movedWines.end())
        return described;
    std::vector<Candidate> candidates;
    const auto date = entryDates.find (gid);
    if (date != entryDates.end() && date->second.isNotEmpty())
        for (const auto& m : moved->second)
            if (m.vessel)
                if (const auto found = declarations.find (m.posoda); found != declarations.end())
                    for (const auto& d : found->second)
                        if (d.datum.compare (date->second) <= 0)
                            candidates.push_back ({ &d.name, &d.datum, -m.smer, d.colour });
    for (const auto& m : moved->second)
        if (m.sortaid > 1)
            candidates.push_back ({ &m.name, nullptr, -m.smer, m.colour });
    if (candidates.empty())
        return described;

    const Candidate* first = nullptr;
    const Candidate* firstText = nullptr;
    std::unordered_set<juce::String> seen;
    for (const auto& c : candidates)
    {
        if (first == nullptr || before (c, *first))
            first = &c;
        if (seen.insert (*c.name).second && (firstText == nullptr || before (c, *firstText)))
            firstText = &c;
    }
    described = { *firstText->name, first->colour };
    return described;
}

// Each query reads the entries by their dates through the journal's date index, then their rows by
// the entry's index: the CROSS JOIN keeps the journal outermost, where SQLite would otherwise walk
// every movement of all the years in the entry index's order to spare the grouping a sort.
juce::String FadnVinoWalk::wineMovementQuery (const Dates& dates)
{
    // The documents' kind is looked up per entry, not joined: two documents on one entry made
    // each movement two rows, and the sums counted its litres twice.
    return "SELECT p.glavna AS gid,p.posoda AS posoda, p.smer AS smer,SUM(p.volumen) AS volumen,SUM(k.volumen) AS kalo,"
           "IFNULL((SELECT MAX(r.tip) FROM racun AS r WHERE r.glavna=p.glavna),-1) AS rtip FROM glavna AS g CROSS JOIN pretok AS p "
           "ON p.glavna=g.id LEFT JOIN kalo AS k ON k.glavna=p.glavna AND k.vino=p.vino AND p.smer=" + juce::String (2) + " WHERE "
           + entriesWithin (dates) + " AND p.active=1 GROUP BY p.glavna,p.posoda,p.smer ORDER BY p.glavna,p.posoda,p.smer";
}

juce::String FadnVinoWalk::movedWinesQuery (const Dates& dates)
{
    // Inactive movements too: they still name what was in the vessels.
    return "SELECT p.glavna AS gid,p.posoda AS posoda,p.smer AS smer,posoda.id IS NOT NULL AS vessel,IFNULL(sorta.id,0) AS sortaid,"
           "IFNULL(sorta.sorta || ' ' || vino.letnik,'') AS imena,IFNULL(sorta.tip,0) AS tip FROM glavna AS g CROSS JOIN pretok AS p ON "
           "p.glavna=g.id LEFT JOIN posoda ON posoda.id=p.posoda LEFT JOIN vino ON vino.id=p.vino LEFT JOIN sorta ON "
           "sorta.id=vino.sorta WHERE " + entriesWithin (dates) + " ORDER BY g.datum,g.id,p.id";
}

juce::String FadnVinoWalk::declarationsQuery (const Dates& dates)
{
    juce::String upTo;
    if (dates.last.isNotEmpty())
        upTo = " AND g2.datum<='" + SqlitetoXml::sqlEscapeQuotes (dates.last) + "'";
    return "SELECT t.posoda AS posoda,g2.datum AS datum,IFNULL(tipsorta.sorta || ' ' || t.letnik,'') AS imena,"
           "IFNULL(tipsorta.tip,0) AS tip FROM tipizacija AS t JOIN posoda ON posoda.id=t.posoda JOIN glavna AS g2 ON "
           "g2.id=t.glavna JOIN sorta AS tipsorta ON tipsorta.id=t.sorta WHERE tipsorta.id>1 AND g2.datum IS NOT NULL" + upTo
           + " ORDER BY t.posoda,t.id";
}

juce::String FadnVinoWalk::harvestsQuery (const Dates& dates)
{
    return "SELECT t.glavna AS gid,IFNULL(sorta.sorta || ' ' || vino.letnik,'') AS oznaka,IFNULL(sorta.tip,0) AS tip FROM glavna AS g "
           "CROSS JOIN trgatev AS t ON t.glavna=g.id LEFT JOIN vino ON vino.id=t.vino LEFT JOIN sorta ON sorta.id=vino.sorta WHERE "
           + entriesWithin (dates) + " AND g.opravilo=" + juce::String (Op::harvest) + " ORDER BY g.datum,g.id,t.id";
}

juce::String FadnVinoWalk::bottlingsQuery (const Dates& dates)
{
    return "SELECT s.glavna AS gid,IFNULL(" + articleDescription() + ",'') AS oznaka,IFNULL(CASE WHEN a.tip=" + juce::String (TipRecord::bottledWine)
         + " THEN sorta.tip ELSE " + juce::String (kGoodsNotBottledWine) + " END,0) AS tip FROM glavna AS g CROSS JOIN steklenicenje AS s ON "
           "s.glavna=g.id LEFT JOIN artikel AS a ON a.id=s.artikel LEFT JOIN serija AS ser ON ser.id=a.link LEFT JOIN model AS m ON "
           "m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota LEFT JOIN sorta ON sorta.id=ser.sorta WHERE " + entriesWithin (dates)
         + " AND g.opravilo=" + juce::String (Op::bottling) + " ORDER BY g.datum,g.id,s.id";
}

juce::String FadnVinoWalk::storageEntriesQuery (const std::vector<int>& storageEntries)
{
    // Litres per bottle through the bottle model's unit, as the bottled stock counts them, so that
    // the rows and the stock totals agree whatever unit a model is kept in.
    juce::StringArray ids;
    for (const int id : storageEntries)
        ids.add (juce::String (id));
    return "SELECT h.id AS hramba,IFNULL(" + articleDescription() + ",'') AS oznaka,CASE WHEN a.tip=" + juce::String (TipRecord::bottledWine)
         + " THEN m.volumen * e.SI / 1e-3 END AS vol1 FROM hramba AS h LEFT JOIN artikel AS a ON a.id=h.artikel "
           "LEFT JOIN serija AS ser ON ser.id=a.link LEFT JOIN model AS m ON m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota "
           "WHERE h.id IN (" + ids.joinIntoString (",") + ")";
}

juce::String FadnVinoWalk::documentKindsQuery (const std::vector<int>& entries)
{
    juce::StringArray ids;
    for (const int id : entries)
        ids.add (juce::String (id));
    return "SELECT r.glavna AS gid,r.tip AS tip FROM racun AS r WHERE r.glavna IN (" + ids.joinIntoString (",") + ") ORDER BY r.id";
}

bool FadnVinoWalk::loadFacts (const std::vector<juce::XmlElement*>& rows)
{
    if (facts == nullptr)
        facts = std::make_unique<Facts>();
    auto& f = *facts;
    Dates dates;
    bool bounded = true;
    static const juce::Identifier datumColumn ("datum"), gidColumn ("gid");
    for (auto* row : rows)
    {
        const auto datum = row->getStringAttribute (datumColumn);
        f.entryDates[row->getIntAttribute (gidColumn, 0)] = datum;
        if (datum.isEmpty())
            bounded = false;
        else
        {
            if (dates.first.isEmpty() || datum < dates.first)
                dates.first = datum;
            if (dates.last.isEmpty() || datum > dates.last)
                dates.last = datum;
        }
    }
    if (! bounded)
        dates = {};   // an entry without a date is found only by reading them all
    if (rows.empty())
        return true;

    // Everything is read with a cursor into plain records: the walk reads each one once, and a
    // row tree of a year's movements would cost more to build and free than the reading itself.
    const auto failed = [] (const vindoro::RowCursor& cursor, const char* what) {
        if (! cursor.failed())
            return false;
        logFacts (juce::String (kFactsFailed) + " (" + what + ") " + cursor.error);
        return true;
    };
    const auto litres = [] (const vindoro::RowCursor& c, int column) {
        return c.isNull (column) ? Litres() : Litres::fromStoredDouble (c.real (column)).value_or (Litres());
    };
    const auto quantity = [] (const vindoro::RowCursor& c, int column) {
        return c.isNull (column) ? Quantity() : Quantity::fromStoredDouble (c.real (column)).value_or (Quantity());
    };
    {
        vindoro::RowCursor c (db, wineMovementQuery (dates));
        while (c.next())
            f.wine[(int) c.integer (0)].push_back ({ (int) c.integer (1), (int) c.integer (2), (int) c.integer (5), litres (c, 3), litres (c, 4) });
        if (failed (c, "wine"))
            return false;
    }

    {
        vindoro::RowCursor c (db, movedWinesQuery (dates));
        while (c.next())
        {
            const auto row = c.row();
            f.movedWines[(int) c.integer (0)].push_back ({ (int) c.integer (1), (int) c.integer (2), (int) c.integer (4), (int) c.integer (6),
                                                           c.integer (3) != 0, row.text (5) });
        }
        if (failed (c, "moved wines"))
            return false;
    }
    {
        vindoro::RowCursor c (db, declarationsQuery (dates));
        while (c.next())
        {
            const auto row = c.row();
            f.declarations[(int) c.integer (0)].push_back ({ row.text (1), row.text (2), (int) c.integer (3) });
        }
        if (failed (c, "declarations"))
            return false;
    }
    // An entry's description is its first harvest's or bottling's, as a look-up by the entry finds it.
    for (auto [sql, what, into] : { std::tuple (harvestsQuery (dates), "harvests", &f.harvests),
                                    std::tuple (bottlingsQuery (dates), "bottlings", &f.bottlings) })
    {
        vindoro::RowCursor c (db, sql);
        while (c.next())
            into->try_emplace ((int) c.integer (0), Facts::Described { c.row().text (1), (int) c.integer (2) });
        if (failed (c, what))
            return false;
    }

    // The bottles the entries moved, gathered by the opening stock's read: their storage entries'
    // descriptions and litres per bottle, and the kind of the entries' documents, each read once.
    if (f.goodsSums.empty())
        return true;
    std::set<int> storage, documented;
    for (const auto& [key, sum] : f.goodsSums)
    {
        documented.insert (std::get<0> (key));
        storage.insert (std::get<1> (key));
    }
    std::unordered_map<int, Quantity> perBottle;
    {
        vindoro::RowCursor c (db, storageEntriesQuery ({ storage.begin(), storage.end() }));
        while (c.next())
        {
            const int hramba = (int) c.integer (0);
            f.storageEntries.try_emplace (hramba, c.row().text (1));
            perBottle.try_emplace (hramba, quantity (c, 2));
        }
        if (failed (c, "storage entries"))
            return false;
    }
    std::unordered_map<int, int> documentKinds;
    {
        vindoro::RowCursor c (db, documentKindsQuery ({ documented.begin(), documented.end() }));
        while (c.next())
            documentKinds.try_emplace ((int) c.integer (0), (int) c.integer (1));
        if (failed (c, "documents"))
            return false;
    }
    for (const auto& [key, sum] : f.goodsSums)
    {
        const auto [gid, hramba, smer] = key;
        const auto bottle = perBottle.find (hramba);
        const auto kind = documentKinds.find (gid);
        f.goods[gid].push_back ({ hramba, smer, kind != documentKinds.end() ? kind->second : -1,
                                  Quantity::fromStoredDouble (sum).value_or (Quantity()),
                                  bottle != perBottle.end() ? bottle->second : Quantity() });
    }
    return true;
}
