#include "reports/FadnVinoFacts.h"

#include "core/Log.h"
#include "db/RowCursor.h"
#include "db/SqlitetoXml.h"
#include "ledger/Opravilo.h"
#include "warehouse/GoodsRecords.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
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

juce::String idList (const std::vector<int>& ids)
{
    juce::StringArray texts;
    for (const int id : ids)
        texts.add (juce::String (id));
    return texts.joinIntoString (",");
}

/** An article's description: a bottled wine with its bottle and vintage, other goods by name. */
juce::String articleDescription()
{
    return "CASE WHEN a.tip=" + juce::String (TipRecord::bottledWine)
         + " THEN a.ime || ', ' || m.volumen || e.oznaka || ', ' || ser.letnik ELSE a.ime END";
}
} // namespace

bool FadnVinoWalk::isInvoiceOperation (int oid)
{
    return oid == Op::invoice || oid == Op::receivedInvoice || oid == Op::otherDocument || oid == Op::receivedOtherDocument;
}

// The candidates are, per moved vessel, the declaration in force at the entry (the latest dated at
// or before it; of two on one date the one booked first), then the moved wines' varieties;
// outflows before inflows, within them the latest declaration first and a wine last, ties in that
// order. The colour is the first candidate's. The description is the first candidate among the
// first appearance of each text, so a text that appeared with a lower rank (an inflow) keeps that
// rank, as the description has always been chosen. A vessel's older declarations are no
// candidates: they name the wine it held then, not what the entry moved.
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

    const auto entry = entries.find (gid);
    if (entry == entries.end() || entry->second.moved.count == 0)
        return described;
    const auto moved = std::span (movedWines).subspan (entry->second.moved.from, entry->second.moved.count);
    std::vector<Candidate> candidates;
    candidates.reserve (2 * moved.size());
    if (const auto* date = entry->second.datum; date != nullptr && date->isNotEmpty())
        for (const auto& m : moved)
            if (existingVessels.contains (m.posoda))
                if (const auto* d = declarationInForce (m.posoda, *date))
                    candidates.push_back ({ &d->name, &d->datum, -m.smer, d->colour });
    for (const auto& m : moved)
        if (const auto wine = wines.find (m.vino); wine != wines.end() && wine->second.sortaid > 1)
            candidates.push_back ({ &wine->second.name, nullptr, -m.smer, wine->second.colour });
    if (candidates.empty())
        return described;

    const Candidate* first = nullptr;
    const Candidate* firstText = nullptr;
    // At most two candidates per movement: a text's first appearance is found by looking back.
    for (size_t k = 0; k < candidates.size(); ++k)
    {
        const auto& c = candidates[k];
        if (first == nullptr || before (c, *first))
            first = &c;
        const bool seen = std::any_of (candidates.begin(), candidates.begin() + (std::ptrdiff_t) k,
                                       [&c] (const Candidate& earlier) { return *earlier.name == *c.name; });
        if (! seen && (firstText == nullptr || before (c, *firstText)))
            firstText = &c;
    }
    described = { *firstText->name, first->colour };
    return described;
}

const FadnVinoWalk::Facts::Declaration* FadnVinoWalk::Facts::declarationInForce (int posoda, const juce::String& date) const
{
    const auto found = declarations.find (posoda);
    if (found == declarations.end())
        return nullptr;
    // Ordered by date, those of one date in booking order: the last dated at or before the entry
    // names the date in force, and the first of that date is the one in force.
    const auto& list = found->second;
    const auto byDate = [] (const Declaration& d, const juce::String& datum) { return d.datum.compare (datum) < 0; };
    const auto after = std::upper_bound (list.begin(), list.end(), date,
                                         [] (const juce::String& datum, const Declaration& d) { return datum.compare (d.datum) < 0; });
    if (after == list.begin())
        return nullptr;
    return &*std::lower_bound (list.begin(), after, std::prev (after)->datum, byDate);
}

// Each query reads the entries by their dates through the journal's date index, then their rows by
// the entry's index: the CROSS JOIN keeps the journal outermost, where SQLite would otherwise walk
// every movement of all the years in the entry index's order to spare the grouping a sort. The
// movements are read once, in booking order, and summed per entry, vessel and direction as they
// are read: grouped by the database, a year's movements went through a sort and a loss look-up
// each, which cost more than the rest of the walk's reading.
juce::String FadnVinoWalk::movedWinesQuery (const Dates& dates)
{
    // The movements alone: their wines and vessels are a few hundred, read apart once each rather
    // than joined to every movement.
    return "SELECT p.glavna AS gid,p.posoda AS posoda,p.smer AS smer,p.vino AS vino,p.volumen AS volumen,p.active AS active FROM glavna AS g "
           "CROSS JOIN pretok AS p ON p.glavna=g.id WHERE " + entriesWithin (dates) + " ORDER BY g.datum,g.id,p.id";
}

juce::String FadnVinoWalk::winesQuery (const std::vector<int>& wines)
{
    return "SELECT vino.id AS vino,IFNULL(sorta.id,0) AS sortaid,IFNULL(sorta.sorta || ' ' || vino.letnik,'') AS imena,IFNULL(sorta.tip,0) AS tip "
           "FROM vino LEFT JOIN sorta ON sorta.id=vino.sorta WHERE vino.id IN (" + idList (wines) + ")";
}

juce::String FadnVinoWalk::vesselsQuery (const std::vector<int>& vessels)
{
    return "SELECT posoda.id AS posoda FROM posoda WHERE posoda.id IN (" + idList (vessels) + ")";
}

juce::String FadnVinoWalk::lossesQuery (const Dates& dates)
{
    return "SELECT k.glavna AS gid,k.vino AS vino,k.volumen AS volumen FROM glavna AS g CROSS JOIN kalo AS k ON k.glavna=g.id WHERE "
           + entriesWithin (dates) + " ORDER BY g.datum,g.id,k.id";
}

juce::String FadnVinoWalk::entryDocumentsQuery (const std::vector<int>& entries)
{
    return "SELECT r.glavna AS gid,r.tip AS tip FROM racun AS r WHERE r.glavna IN (" + idList (entries) + ") ORDER BY r.glavna,r.id";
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

juce::String FadnVinoWalk::harvestsQuery (const std::vector<int>& entries)
{
    return "SELECT t.glavna AS gid,IFNULL(sorta.sorta || ' ' || vino.letnik,'') AS oznaka,IFNULL(sorta.tip,0) AS tip FROM trgatev AS t "
           "LEFT JOIN vino ON vino.id=t.vino LEFT JOIN sorta ON sorta.id=vino.sorta WHERE t.glavna IN (" + idList (entries)
           + ") ORDER BY t.glavna,t.id";
}

juce::String FadnVinoWalk::bottlingsQuery (const std::vector<int>& entries)
{
    return "SELECT s.glavna AS gid,IFNULL(" + articleDescription() + ",'') AS oznaka,IFNULL(CASE WHEN a.tip=" + juce::String (TipRecord::bottledWine)
         + " THEN sorta.tip ELSE " + juce::String (kGoodsNotBottledWine) + " END,0) AS tip FROM steklenicenje AS s "
           "LEFT JOIN artikel AS a ON a.id=s.artikel LEFT JOIN serija AS ser ON ser.id=a.link LEFT JOIN model AS m ON "
           "m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota LEFT JOIN sorta ON sorta.id=ser.sorta WHERE s.glavna IN (" + idList (entries)
         + ") ORDER BY s.glavna,s.id";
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

// What one loading of the facts reads along the way and drops at its end: each step reads one
// thing, and the later steps use what the earlier ones read.
struct FadnVinoWalk::FactsRead
{
    FactsRead (Facts& facts, const Dates& period) : f (facts), dates (period)
    {
        wineIds.reserve (kDistinctIds);
        vesselIds.reserve (kDistinctIds);
    }

    /** The walk's entries whose operation passes `wanted`, in the order read, each once. */
    template <typename Wanted>
    std::vector<int> entriesOf (Wanted wanted) const
    {
        std::vector<int> ids;
        const auto& q = f.queried;
        for (size_t k = 0; k < q.count(); ++k)
            if (q.gids[k] != 0 && wanted (q.oids[k]))
                ids.push_back (q.gids[k]);
        std::sort (ids.begin(), ids.end());
        ids.erase (std::unique (ids.begin(), ids.end()), ids.end());
        return ids;
    }

    /** The entry `gid` of the walk; null for an entry the walk does not book. */
    Facts::Entry* entry (int gid)
    {
        const auto found = f.entries.find (gid);
        return found != f.entries.end() ? &found->second : nullptr;
    }

    // A year moves a few hundred wines between a few hundred vessels: room for them from the start.
    static constexpr size_t kDistinctIds = 1024;

    Facts& f;
    Dates dates;
    // The losses by entry and wine, each loss with the outflows of its wine from the entry's vessels.
    std::unordered_map<std::uint64_t, std::vector<double>> losses;
    // The wines and vessels the entries moved, gathered as the movements are read.
    std::unordered_set<int> wineIds, vesselIds;
    // Whether the period's wine movements are those the opening stock handed over (Facts::wineAfter).
    bool movementsRead = false;
};

namespace
{
// Everything is read with a cursor into plain records: the walk reads each one once, and a
// row tree of a year's movements would cost more to build and free than the reading itself.
bool factsReadFailed (const vindoro::RowCursor& cursor, const char* what)
{
    if (! cursor.failed())
        return false;
    logFacts (juce::String (FadnVinoWalk::kFactsFailed) + " (" + what + ") " + cursor.error);
    return true;
}

vindoro::Quantity storedQuantity (const vindoro::RowCursor& c, int column)
{
    return c.isNull (column) ? Quantity() : Quantity::fromStoredDouble (c.real (column)).value_or (Quantity());
}

std::uint64_t entryAndWine (juce::int64 gid, juce::int64 vino)
{
    return (std::uint64_t) (std::uint32_t) gid << 32 | (std::uint32_t) vino;
}
} // namespace

bool FadnVinoWalk::loadFacts()
{
    if (facts == nullptr)
        facts = std::make_unique<Facts>();
    auto& f = *facts;
    const auto& queried = f.queried;
    Dates dates;
    bool bounded = true;
    f.entries.reserve (queried.count());
    for (size_t k = 0; k < queried.count(); ++k)
    {
        const auto& datum = queried.cell (k, queried.datum);
        f.entries[queried.gids[k]].datum = &datum;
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
    if (queried.count() == 0)
        return true;

    FactsRead read (f, dates);
    // Every entry dated after the opening moment: the opening stock's read held all their wine movements.
    read.movementsRead = f.wineMoment.isNotEmpty() && bounded && dates.first.compare (f.wineMoment) > 0;
    return readEntryDocuments (read) && readLosses (read) && readMovedWines (read) && describeMovedWines (read)
        && readDeclarations (read) && readDescriptions (read) && readMovedBottles (read);
}

bool FadnVinoWalk::readEntryDocuments (FactsRead& read)
{
    // The kind of each entry's documents: the first document's for its bottles, the largest for
    // its wine (an entry booked with two documents is one sale).
    // Only an invoice books by its document's kind: the other entries' documents are not read.
    const auto invoices = read.entriesOf ([] (int oid) { return FadnVinoWalk::isInvoiceOperation (oid); });
    if (invoices.empty())
        return true;
    vindoro::RowCursor c (db, entryDocumentsQuery (invoices));
    while (c.next())
    {
        auto* entry = read.entry ((int) c.integer (0));
        if (entry == nullptr)
            continue;
        const int kind = (int) c.integer (1);
        if (! entry->hasDocuments)
        {
            entry->hasDocuments = true;
            entry->firstDocument = kind;
        }
        if (! c.isNull (1))
            entry->largestDocument = std::max (entry->largestDocument.value_or (kind), kind);
    }
    return ! factsReadFailed (c, "documents");
}

bool FadnVinoWalk::readLosses (FactsRead& read)
{
    vindoro::RowCursor c (db, lossesQuery (read.dates));
    while (c.next())
        read.losses[entryAndWine (c.integer (0), c.integer (1))].push_back (c.isNull (2) ? 0.0 : c.real (2));
    return ! factsReadFailed (c, "losses");
}

bool FadnVinoWalk::readMovedWines (FactsRead& read)
{
    auto& f = read.f;
    const auto& losses = read.losses;
    // An entry's active movements summed per vessel and direction, in that order; an outflow
    // counted once for each loss of its wine, beside the loss, as a join of the two would. Summed
    // in Litres, each stored value read as itself: a sum of doubles could move a hundredth.
    struct Sum
    {
        int posoda, smer;
        Litres volumen, kalo;
    };
    // Both reads give the movements grouped by entry (in the entries' order of date and id), so
    // each entry's movements, and its sums, are appended to the flat lists as one slice.
    int movedGid = 0, summedGid = 0;
    Facts::Entry* movedEntry = read.entry (0);
    Facts::Entry* summedEntry = nullptr;
    std::vector<Sum> sums;
    const auto flush = [&] {
        if (sums.empty())
            return;
        // A handful per entry: sorted stably in place, where std::stable_sort would take a buffer each time.
        const auto before = [] (const Sum& a, const Sum& b) { return a.posoda != b.posoda ? a.posoda < b.posoda : a.smer < b.smer; };
        for (size_t i = 1; i < sums.size(); ++i)
            for (size_t k = i; k > 0 && before (sums[k], sums[k - 1]); --k)
                std::swap (sums[k], sums[k - 1]);
        const int rtip = summedEntry->largestDocument.value_or (-1);
        summedEntry->wine = { (std::uint32_t) f.wineMovements.size(), (std::uint32_t) sums.size() };
        for (const auto& sum : sums)
            f.wineMovements.push_back ({ sum.posoda, sum.smer, rtip, sum.volumen, sum.kalo });
        sums.clear();
    };
    const auto add = [&sums] (int posoda, int smer, Litres volumen, Litres kalo) {
        for (auto& sum : sums)
            if (sum.posoda == posoda && sum.smer == smer)
            {
                sum.volumen += volumen;
                sum.kalo += kalo;
                return;
            }
        sums.push_back ({ posoda, smer, volumen, kalo });
    };
    const auto take = [&] (int gid, int posoda, int smer, int vino, double stored, bool active) {
        if (gid != movedGid)
        {
            movedGid = gid;
            movedEntry = read.entry (gid);
            if (movedEntry != nullptr)
            {
                jassert (movedEntry->moved.count == 0);   // an entry's movements come together
                movedEntry->moved.from = (std::uint32_t) f.movedWines.size();
            }
        }
        if (movedEntry == nullptr)
            return;   // an entry the walk does not book
        f.movedWines.push_back ({ posoda, smer, vino });
        ++movedEntry->moved.count;
        read.wineIds.insert (vino);
        read.vesselIds.insert (posoda);
        if (! active)
            return;
        if (summedEntry == nullptr || gid != summedGid)
        {
            flush();
            summedGid = gid;
            summedEntry = movedEntry;
        }
        const auto volumen = Litres::fromStoredDouble (stored).value_or (Litres());
        const auto loss = smer == 2 ? losses.find (entryAndWine (gid, vino)) : losses.end();
        if (loss == losses.end())
            add (posoda, smer, volumen, Litres());
        else
            for (const double kalo : loss->second)
                add (posoda, smer, volumen, Litres::fromStoredDouble (kalo).value_or (Litres()));
    };
    if (read.movementsRead)
    {
        f.movedWines.reserve (f.wineAfter.size());
        for (const auto& m : f.wineAfter)
            take (m.gid, m.posoda, m.smer, m.vino, m.volumen, m.active);
        f.wineAfter = {};
        flush();
        return true;
    }
    vindoro::RowCursor c (db, movedWinesQuery (read.dates));
    while (c.next())
        take ((int) c.integer (0), (int) c.integer (1), (int) c.integer (2), (int) c.integer (3), c.real (4), c.integer (5) == 1);
    if (factsReadFailed (c, "moved wines"))
        return false;
    flush();
    return true;
}

bool FadnVinoWalk::describeMovedWines (FactsRead& read)
{
    if (read.f.movedWines.empty())
        return true;
    // The moved wines' varieties and names, and which of their vessels exist, once each.
    const auto sorted = [] (const std::unordered_set<int>& ids) {
        std::vector<int> list (ids.begin(), ids.end());
        std::sort (list.begin(), list.end());
        return list;
    };
    return readWines (read, sorted (read.wineIds)) && readVessels (read, sorted (read.vesselIds));
}

bool FadnVinoWalk::readWines (FactsRead& read, const std::vector<int>& wines)
{
    vindoro::RowCursor c (db, winesQuery (wines));
    while (c.next())
        read.f.wines.try_emplace ((int) c.integer (0), Facts::Wine { (int) c.integer (1), (int) c.integer (3), c.row().text (2) });
    return ! factsReadFailed (c, "wines");
}

bool FadnVinoWalk::readVessels (FactsRead& read, const std::vector<int>& vessels)
{
    vindoro::RowCursor c (db, vesselsQuery (vessels));
    while (c.next())
        read.f.existingVessels.insert ((int) c.integer (0));
    return ! factsReadFailed (c, "vessels");
}

bool FadnVinoWalk::readDeclarations (FactsRead& read)
{
    vindoro::RowCursor c (db, declarationsQuery (read.dates));
    while (c.next())
    {
        const auto row = c.row();
        read.f.declarations[(int) c.integer (0)].push_back ({ row.text (1), row.text (2), (int) c.integer (3) });
    }
    // Each vessel's declarations by date, those of one date in booking order, for the look-up of
    // the one in force at an entry.
    for (auto& [posoda, list] : read.f.declarations)
        std::stable_sort (list.begin(), list.end(), [] (const Facts::Declaration& a, const Facts::Declaration& b) {
            return a.datum.compare (b.datum) < 0;
        });
    return ! factsReadFailed (c, "declarations");
}

bool FadnVinoWalk::readDescriptions (FactsRead& read)
{
    // An entry's description is its first harvest's or bottling's, as a look-up by the entry finds it.
    const auto harvests = read.entriesOf ([] (int oid) { return oid == Op::harvest; });
    const auto bottlings = read.entriesOf ([] (int oid) { return oid == Op::bottling; });
    for (auto [sql, what, into] : { std::tuple (harvests.empty() ? juce::String() : harvestsQuery (harvests), "harvests", &read.f.harvests),
                                    std::tuple (bottlings.empty() ? juce::String() : bottlingsQuery (bottlings), "bottlings", &read.f.bottlings) })
    {
        if (sql.isEmpty())
            continue;
        vindoro::RowCursor c (db, sql);
        while (c.next())
            into->try_emplace ((int) c.integer (0), Facts::Described { c.row().text (1), (int) c.integer (2) });
        if (factsReadFailed (c, what))
            return false;
    }
    return true;
}

bool FadnVinoWalk::readMovedBottles (FactsRead& read)
{
    auto& f = read.f;
    // The bottles the entries moved, gathered by the opening stock's read: their storage entries'
    // descriptions and litres per bottle, each read once.
    if (f.goodsSums.empty())
        return true;
    std::vector<int> storage;
    for (const auto& [key, sum] : f.goodsSums)
        storage.push_back (std::get<1> (key));
    std::sort (storage.begin(), storage.end());
    storage.erase (std::unique (storage.begin(), storage.end()), storage.end());
    std::unordered_map<int, Quantity> perBottle;
    perBottle.reserve (storage.size());
    {
        vindoro::RowCursor c (db, storageEntriesQuery (storage));
        while (c.next())
        {
            const int hramba = (int) c.integer (0);
            f.storageEntries.try_emplace (hramba, c.row().text (1));
            perBottle.try_emplace (hramba, storedQuantity (c, 2));
        }
        if (factsReadFailed (c, "storage entries"))
            return false;
    }
    // The sums are ordered by entry first: each entry's bottles are one slice of the list.
    f.goodsMovements.reserve (f.goodsSums.size());
    int entryGid = 0;
    Facts::Entry* entry = nullptr;
    for (const auto& [key, sum] : f.goodsSums)
    {
        const auto [gid, hramba, smer] = key;
        if (entry == nullptr || gid != entryGid)
        {
            entryGid = gid;
            entry = read.entry (gid);
            if (entry == nullptr)
                continue;   // an entry the walk does not book
            entry->goods.from = (std::uint32_t) f.goodsMovements.size();
        }
        const auto bottle = perBottle.find (hramba);
        f.goodsMovements.push_back ({ hramba, smer, entry->hasDocuments ? entry->firstDocument : -1, sum,
                                      bottle != perBottle.end() ? bottle->second : Quantity() });
        ++entry->goods.count;
    }
    return true;
}
