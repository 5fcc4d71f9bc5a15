#include "reports/FadnVinoWalk.h"

#include "core/DateTime.h"
#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "ledger/Opravilo.h"
#include "reports/ZalogaVina.h"
#include "warehouse/GoodsRecords.h"
#include "warehouse/ZalogaArtiklov.h"

#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

using vindoro::Litres;
using vindoro::Quantity;
using Op = OperationType;

namespace
{
constexpr int kIssuedInvoice = 0;
constexpr int kIssuedCorrective = 2;
constexpr int kNotBottledWine = 2;

// The columns a movement is written into, and the row attributes set for every movement: names
// made once, as a name made from text is looked up in the process's pool under its lock.
const juce::Identifier kPridelano ("pridelano"), kProdano ("prodano"), kPredelava ("predelava"), kKalo ("kalo"), kNone;
const juce::Identifier kOznaka ("oznaka"), kVrstaVina ("vrstavina"), kZacetno ("zacetno"), kKoncno ("koncno"), kPosoda ("posoda"),
    kHramba ("hramba"), kRowNumber ("_rownumber_");

void log (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("PorociloFADNVino::") + method, message);
}

std::vector<juce::XmlElement*> itemsOf (const juce::XmlElement* list)
{
    std::vector<juce::XmlElement*> rows;
    if (list != nullptr)
        for (auto* row : list->getChildWithTagNameIterator ("ITEM"))
            rows.push_back (row);
    return rows;
}

bool isInvoiceOperation (int oid)
{
    return oid == Op::invoice || oid == Op::receivedInvoice || oid == Op::otherDocument || oid == Op::receivedOtherDocument;
}

/** Operations described by the varieties in their vessels (an invoice only for its wine). */
bool isDescribedByVessels (int oid)
{
    return oid == Op::wineTransfer || oid == Op::loss || oid == Op::openingWine || oid == Op::wineCare || oid == Op::wineWriteOff
        || isInvoiceOperation (oid);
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

Litres litresIn (const juce::XmlElement& row, const juce::Identifier& column)
{
    return Litres::fromColumn (row.getStringAttribute (column)).value_or (Litres());
}

void addLitres (juce::XmlElement& row, const juce::Identifier& column, Litres amount)
{
    if (column.isValid())
        row.setAttribute (column, (litresIn (row, column) + amount).toSql());
}

/** Count x litres per piece, both with four decimals, to hundredths of a litre (halves away from zero). */
Litres litresOf (Quantity count, Quantity perPiece)
{
    const __int128 product = (__int128) count.count() * perPiece.count();   // 10^-8 litres
    const __int128 half = product < 0 ? -500000 : 500000;
    return Litres::fromHundredths ((std::int64_t) ((product + half) / 1000000));
}

bool isSale (int invoiceKind)
{
    return invoiceKind == kIssuedInvoice || invoiceKind == kIssuedCorrective;
}

/** The rows of one entry, one per written movement: the first movement goes into the entry's
    own row, every later one into a fresh copy of the entry's row as it was, appended behind the
    last, so the entry's rows stay together and the walk goes on behind them. */
class RowSequence
{
public:
    RowSequence (juce::XmlElement& entryRow, std::vector<juce::XmlElement*>& reportRows)
        : current (&entryRow), data (reportRows), blank (entryRow)
    {
    }

    juce::XmlElement* row()
    {
        if (pending)
        {
            current = new juce::XmlElement (blank);
            data.push_back (current);
            pending = false;
        }
        return current;
    }

    void wrote (bool written)
    {
        if (! written)
            return;
        rows.push_back (current);
        pending = true;
    }

    std::vector<juce::XmlElement*> rows;

private:
    juce::XmlElement* current;
    std::vector<juce::XmlElement*>& data;
    juce::XmlElement blank;
    bool pending = false;
};

/** The report's rows taken out of their list for the walk, which reads and inserts them by
    position: the list is singly linked, so doing that in place costs the square of the rows.
    Whatever happens, the rows go back into the list in their order, the walked ones first. */
class FadnDetachedRows
{
public:
    explicit FadnDetachedRows (juce::XmlElement& list) : data (list)
    {
        // Taking the first child each time is constant: the list is never searched.
        while (auto* first = data.getFirstChildElement())
        {
            data.removeChildElement (first, false);
            input.push_back (first);
        }
        walked.reserve (input.size());
    }

    ~FadnDetachedRows()
    {
        for (size_t k = next; k < input.size(); ++k)
            walked.push_back (input[k]);
        putBack (false);
    }

    /** Ends the walk: the rows marked deleted are freed, the others go back in order. */
    void finish()
    {
        next = input.size();
        putBack (true);
    }

    std::vector<juce::XmlElement*> input;
    std::vector<juce::XmlElement*> walked;
    size_t next = 0;

private:
    void putBack (bool dropDeleted)
    {
        // Prepending in reverse keeps the rebuild linear in the row count.
        for (auto it = walked.rbegin(); it != walked.rend(); ++it)
        {
            if (dropDeleted && SQLtoXml::isDeleted (*it))
                delete *it;
            else
                data.prependChildElement (*it);
        }
        walked.clear();
    }

    juce::XmlElement& data;
};
} // namespace

/** What the walk reads before it starts, by entry: its movements (rows of two result trees kept
    for the walk), the wines it moved, the vessels' declarations, the harvests' and bottlings'
    descriptions; and the stock models' rows by vessel and storage entry, so that carrying a
    movement costs the same whatever the number of vessels and storage entries. */
struct FadnVinoWalk::Facts
{
    struct Described
    {
        juce::String text;
        int colour = 0;
    };
    struct MovedWine
    {
        int posoda = 0, smer = 0, sortaid = 0, colour = 0;
        bool vessel = false;
        juce::String name;
    };
    struct Declaration
    {
        juce::String datum, name;
        int colour = 0;
    };

    Movements wineOf (int gid) const { return movementsOf (wine, gid); }
    Movements goodsOf (int gid) const { return movementsOf (goods, gid); }

    static Movements movementsOf (const std::unordered_map<int, std::vector<juce::XmlElement*>>& byEntry, int gid)
    {
        const auto found = byEntry.find (gid);
        return found != byEntry.end() ? Movements (found->second) : Movements();
    }

    /** The entry's description by the varieties in its vessels, and its colour: worked out once per entry. */
    const Described& byVessels (int gid);

    std::unique_ptr<juce::XmlElement> wineTree, goodsTree;
    std::unordered_map<int, std::vector<juce::XmlElement*>> wine, goods;
    std::unordered_map<int, juce::String> entryDates;
    std::unordered_map<int, std::vector<MovedWine>> movedWines;
    std::unordered_map<int, std::vector<Declaration>> declarations;   // by vessel, in booking order
    std::unordered_map<int, Described> harvests, bottlings;
    std::unordered_map<int, juce::String> storageEntries;
    std::unordered_map<int, juce::XmlElement*> vesselRows, storageRows;

    int describedEntry = 0;
    Described described;
};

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

FadnVinoWalk::FadnVinoWalk (SqlitetoXml& database) : db (database) {}

FadnVinoWalk::~FadnVinoWalk() = default;

juce::String FadnVinoWalk::openingMoment (const juce::String& startDate)
{
    if (startDate.isEmpty())
        return startDate;
    DateTime start;
    start = startDate;
    return (start.time - juce::RelativeTime::seconds (1)).formatted ("%Y-%m-%d %H:%M:%S");
}

const juce::String& FadnVinoWalk::baseQuery()
{
    static const juce::String query =
        "SELECT 0 AS _rownumber_,g.id AS gid,g.datum as datum,opravilo.ime AS opravilo,s.ime AS vindor,g.opravilo AS oid,"
        "'nepoznano' AS oznaka,' ' AS vrstavina,'l' AS em,0 AS zacetno,0 AS pridelano ,0 AS prodano,0 AS turisticna,"
        "0 AS poraba,0 AS pokrmljeno,0 AS predelava ,0 AS seme,0 AS kalo,0 AS koncno,MAX(pv.id) AS pvmax,MAX(pa.id) AS pamax "
        "FROM glavna AS g LEFT JOIN opravilo ON g.opravilo = opravilo.id LEFT JOIN stranka AS s ON s.id =  g.stranka "
        "LEFT JOIN pretok AS pv ON pv.glavna=g.id LEFT JOIN prenos AS pa ON pa.glavna=g.id ";
    return query;
}

juce::String FadnVinoWalk::periodConditions (juce::StringArray conditions, const juce::String& startDate,
                                            const juce::String& endDate, const juce::String& limitText)
{
    conditions.add ("(pv.id IS NOT NULL OR pa.id IS NOT NULL)");
    if (startDate.isNotEmpty())
        conditions.add ("g.datum >='" + SqlitetoXml::sqlEscapeQuotes (startDate) + "'");
    if (endDate.isNotEmpty())
        conditions.add ("g.datum<'" + SqlitetoXml::sqlEscapeQuotes (endDate) + "'");
    // Grouped by +g.id, the same groups as by g.id: without the unary plus SQLite walks every entry
    // of all the years in id order to spare the grouping a sort, instead of the period's entries
    // through the date index.
    return conditions.joinIntoString (" AND ") + " GROUP BY +g.id ORDER BY datum ASC " + limitText;
}

// Each query reads the entries by their dates through the journal's date index, then their rows by
// the entry's index: the CROSS JOIN keeps the journal outermost, where SQLite would otherwise walk
// every movement of all the years in the entry index's order to spare the grouping a sort.
juce::String FadnVinoWalk::goodsMovementQuery (const Dates& dates)
{
    // Litres per bottle through the bottle model's unit, as the bottled stock counts them, so that
    // the rows and the stock totals agree whatever unit a model is kept in.
    const juce::String wine (TipRecord::bottledWine);
    return "SELECT p.glavna AS gid,p.hramba AS hramba,p.smer AS smer,SUM(p.kolicina) AS kolicina,m.volumen * e.SI / 1e-3 AS vol1,"
           "IFNULL(r.tip,-1) AS rtip FROM glavna AS g CROSS JOIN prenos AS p ON p.glavna=g.id LEFT JOIN hramba AS h ON h.id=p.hramba "
           "LEFT JOIN artikel AS a ON a.id=h.artikel LEFT JOIN serija AS ser ON ser.id=a.link AND a.tip=" + wine
           + " LEFT JOIN model AS m ON m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota "
             "LEFT JOIN racun AS r ON r.glavna=p.glavna WHERE " + entriesWithin (dates) + " AND a.tip=" + wine
           + " GROUP BY p.glavna,p.hramba,p.smer ORDER BY p.glavna,p.hramba,p.smer";
}

juce::String FadnVinoWalk::wineMovementQuery (const Dates& dates)
{
    return "SELECT p.glavna AS gid,p.posoda AS posoda, p.smer AS smer,SUM(p.volumen) AS volumen,SUM(k.volumen) AS kalo,"
           "IFNULL(MAX(r.tip),-1) AS rtip FROM glavna AS g CROSS JOIN pretok AS p ON p.glavna=g.id LEFT JOIN kalo AS k ON "
           "k.glavna=p.glavna AND k.vino=p.vino AND p.smer=" + juce::String (2) + " LEFT JOIN racun AS r ON r.glavna=p.glavna WHERE "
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
         + " THEN sorta.tip ELSE " + juce::String (kNotBottledWine) + " END,0) AS tip FROM glavna AS g CROSS JOIN steklenicenje AS s ON "
           "s.glavna=g.id LEFT JOIN artikel AS a ON a.id=s.artikel LEFT JOIN serija AS ser ON ser.id=a.link LEFT JOIN model AS m ON "
           "m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota LEFT JOIN sorta ON sorta.id=ser.sorta WHERE " + entriesWithin (dates)
         + " AND g.opravilo=" + juce::String (Op::bottling) + " ORDER BY g.datum,g.id,s.id";
}

juce::String FadnVinoWalk::storageEntriesQuery (const Dates& dates)
{
    return "SELECT h.id AS hramba,IFNULL(" + articleDescription() + ",'') AS oznaka FROM hramba AS h LEFT JOIN artikel AS a ON a.id=h.artikel "
           "LEFT JOIN serija AS ser ON ser.id=a.link LEFT JOIN model AS m ON m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota "
           "WHERE h.id IN (SELECT p.hramba FROM glavna AS g CROSS JOIN prenos AS p ON p.glavna=g.id WHERE " + entriesWithin (dates) + ")";
}

juce::String FadnVinoWalk::footerText (const Totals& t)
{
    return "\n" + TRANS ("porocilofadnvino_zalogepred") + ": " + t.before().toText() + "\n" + TRANS ("porocilofadnvino_zalogepo")
           + ": " + t.after().toText() + "\n" + TRANS ("porocilofadnvino_zalogerazlika") + ": " + (t.before() - t.after()).toText();
}

void FadnVinoWalk::releaseModels()
{
    wine.reset();
    bottles.reset();
    facts.reset();
}

bool FadnVinoWalk::loadFacts (const std::vector<juce::XmlElement*>& rows)
{
    facts = std::make_unique<Facts>();
    auto& f = *facts;
    Dates dates;
    bool bounded = true;
    for (auto* row : rows)
    {
        const auto datum = row->getStringAttribute ("datum");
        f.entryDates[row->getIntAttribute ("gid", 0)] = datum;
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

    const auto fetch = [this] (const juce::String& sql, const char* what) -> std::unique_ptr<juce::XmlElement> {
        auto tree = db.sqlFetch (sql);
        if (tree == nullptr || tree->getChildByName ("DATA") == nullptr)
        {
            log ("runThread", juce::String (kFactsFailed) + " (" + what + ") " + db.lastError);
            return nullptr;
        }
        return tree;
    };
    const auto byEntry = [] (const juce::XmlElement& tree, std::unordered_map<int, std::vector<juce::XmlElement*>>& index) {
        for (auto* row : tree.getChildByName ("DATA")->getChildWithTagNameIterator ("ITEM"))
            index[row->getIntAttribute ("gid", 0)].push_back (row);
    };

    f.wineTree = fetch (wineMovementQuery (dates), "wine");
    if (f.wineTree == nullptr)
        return false;
    byEntry (*f.wineTree, f.wine);
    f.goodsTree = fetch (goodsMovementQuery (dates), "goods");
    if (f.goodsTree == nullptr)
        return false;
    byEntry (*f.goodsTree, f.goods);

    auto tree = fetch (movedWinesQuery (dates), "moved wines");
    if (tree == nullptr)
        return false;
    for (auto* row : tree->getChildByName ("DATA")->getChildWithTagNameIterator ("ITEM"))
        f.movedWines[row->getIntAttribute ("gid", 0)].push_back (
            { row->getIntAttribute ("posoda", 0), row->getIntAttribute ("smer", 0), row->getIntAttribute ("sortaid", 0),
              row->getIntAttribute ("tip", 0), row->getIntAttribute ("vessel", 0) != 0, row->getStringAttribute ("imena") });

    tree = fetch (declarationsQuery (dates), "declarations");
    if (tree == nullptr)
        return false;
    for (auto* row : tree->getChildByName ("DATA")->getChildWithTagNameIterator ("ITEM"))
        f.declarations[row->getIntAttribute ("posoda", 0)].push_back (
            { row->getStringAttribute ("datum"), row->getStringAttribute ("imena"), row->getIntAttribute ("tip", 0) });

    // An entry's description is its first harvest's or bottling's, as a look-up by the entry finds it.
    for (auto [sql, what, into] : { std::tuple (harvestsQuery (dates), "harvests", &f.harvests),
                                    std::tuple (bottlingsQuery (dates), "bottlings", &f.bottlings) })
    {
        tree = fetch (sql, what);
        if (tree == nullptr)
            return false;
        for (auto* row : tree->getChildByName ("DATA")->getChildWithTagNameIterator ("ITEM"))
            into->try_emplace (row->getIntAttribute ("gid", 0), Facts::Described { row->getStringAttribute ("oznaka"), row->getIntAttribute ("tip", 0) });
    }

    tree = fetch (storageEntriesQuery (dates), "storage entries");
    if (tree == nullptr)
        return false;
    for (auto* row : tree->getChildByName ("DATA")->getChildWithTagNameIterator ("ITEM"))
        f.storageEntries.try_emplace (row->getIntAttribute ("hramba", 0), row->getStringAttribute ("oznaka"));
    return true;
}

juce::XmlElement* FadnVinoWalk::vesselRow (ZalogaVina& stock, int posoda)
{
    const bool indexed = facts != nullptr && &stock == wine.get();
    if (indexed)
        if (const auto found = facts->vesselRows.find (posoda); found != facts->vesselRows.end())
            return found->second;
    auto* s = stock.findPosoda (posoda);
    if (s == nullptr)
        s = stock.addPosoda (posoda, {});
    if (s != nullptr && indexed)
        facts->vesselRows.emplace (posoda, s);
    return s;
}

juce::XmlElement* FadnVinoWalk::storageRow (ZalogaArtiklov& bottled, int hramba)
{
    const bool indexed = facts != nullptr && &bottled == bottles.get();
    if (indexed)
        if (const auto found = facts->storageRows.find (hramba); found != facts->storageRows.end())
            return found->second;
    auto* h = bottled.findHramba (hramba);
    if (h == nullptr)
        h = bottled.addHramba (hramba, 0.0);
    if (h != nullptr && indexed)
        facts->storageRows.emplace (hramba, h);
    return h;
}

bool FadnVinoWalk::run (juce::XmlElement& result, const juce::String& startDate, PorociloPogoj::Progress& thread)
{
    totals = {};
    const auto moment = openingMoment (startDate);

    thread.setStatusMessage (TRANS ("Loading") + " " + TRANS ("porocilozalogvina_naslov_porocila"));
    wine = std::make_unique<ZalogaVina> (&db);
    wine->setStartDate (moment);
    wine->reloadPregled();   // a vessel below zero is logged there; the walk carries it all the same
    if (wine->getStock() == nullptr)
    {
        log ("runThread", kModelFailed);
        releaseModels();
        return false;
    }
    totals.wineBefore = wine->getTotalVolume();

    thread.setStatusMessage (TRANS ("Loading") + " " + TRANS ("porocilozalogartiklov_naslov_porocila"));
    bottles = std::make_unique<ZalogaArtiklov> (&db);
    bottles->setStartDate (moment);
    if (! bottles->reloadPregled() || bottles->getStock() == nullptr)
    {
        log ("runThread", kModelFailed);
        releaseModels();
        return false;
    }
    totals.bottledBefore = Litres::fromStoredDouble (bottles->getTotalVolume()).value_or (Litres());

    auto* data = result.getChildByName ("DATA");
    if (thread.threadShouldExit() || data == nullptr)
    {
        releaseModels();
        return false;
    }

    FadnDetachedRows rows (*data);
    if (! loadFacts (rows.input))
    {
        releaseModels();
        return false;
    }
    // The models' first row of each vessel and storage entry, as their own look-ups find them.
    for (auto* row : itemsOf (wine->getStock()->getData()))
        facts->vesselRows.emplace (row->getIntAttribute ("posodaid", 0), row);
    for (auto* row : itemsOf (bottles->getStock()->getData()))
        facts->storageRows.emplace (row->getIntAttribute ("hid", 0), row);

    const int n = (int) rows.input.size();
    const auto preparing = TRANS ("Preparing") + " ";
    const auto ofRows = "/" + juce::String (n);
    for (; rows.next < rows.input.size(); ++rows.next)
    {
        const int i = (int) rows.next;
        thread.setProgress ((i + 1) / (double) n);
        thread.setStatusMessage (preparing + juce::String (i + 1) + ofRows);
        if (thread.threadShouldExit())
        {
            releaseModels();
            return false;
        }
        auto* row = rows.input[rows.next];
        rows.walked.push_back (row);
        const int gid = row->getIntAttribute ("gid", 0);
        const int oid = row->getIntAttribute ("oid", 0);
        const auto goodsList = facts->goodsOf (gid);
        const auto wineList = facts->wineOf (gid);

        switch (oid)
        {
            case Op::harvest:
            case Op::loss:
            case Op::wineCare:
                dodajTrgatev (row, wine.get(), wineList);
                break;
            case Op::bottling:
                dodajSteklenicenje (row, wine.get(), bottles.get(), goodsList, wineList, rows.walked);
                break;
            case Op::wineTransfer:
            case Op::openingWine:
            case Op::wineWriteOff:
                dodajPretok (row, wine.get(), wineList, rows.walked);
                break;
            case Op::invoice:
            case Op::receivedInvoice:
            case Op::otherDocument:
            case Op::receivedOtherDocument:
                dodajRacun (row, wine.get(), bottles.get(), goodsList, wineList, rows.walked);
                break;
            case Op::transferNote:
            case Op::repacking:
            case Op::goodsWriteOff:
            case Op::goodsIncrease:
            case Op::goodsMove:
                dodajPrenos (row, bottles.get(), goodsList, rows.walked);
                break;
            default:
                log ("runThread", "ERROR: ne poznam opravila ali pa opravilo nima veze z porocilom. ID opravila:" + juce::String (oid)
                                      + " ime opravila:" + row->getStringAttribute ("opravilo") + " glavna:" + juce::String (gid));
                SQLtoXml::setDeleted (row, true);
                break;
        }
    }
    if (thread.threadShouldExit())
    {
        releaseModels();
        return false;
    }

    const int total = (int) rows.walked.size();
    const auto finishing = TRANS ("Finishing") + " ";
    const auto ofTotal = "/" + juce::String (total);
    int k = 0;
    for (auto* row : rows.walked)
        if (! SQLtoXml::isDeleted (row))
        {
            row->setAttribute (kRowNumber, ++k);
            thread.setProgress (k / (double) total);
            thread.setStatusMessage (finishing + juce::String (k) + ofTotal);
        }

    thread.setProgress (-1.0);
    thread.setStatusMessage (TRANS ("Finishing"));
    if (thread.threadShouldExit())
    {
        releaseModels();
        return false;
    }

    rows.finish();
    totals.wineAfter = wine->getTotalVolume();
    totals.bottledAfter = Litres::fromStoredDouble (bottles->getTotalVolume()).value_or (Litres());
    releaseModels();
    return true;
}

//==============================================================================
bool FadnVinoWalk::dodajPretok (const juce::Identifier& in, const juce::Identifier& out, juce::XmlElement* row,
                                const juce::XmlElement* movement, ZalogaVina* stock)
{
    if (row == nullptr || movement == nullptr || stock == nullptr)
    {
        log ("dodajPretok", "ERROR: ni podane vrstice pretoka ali glavne ali zalogevina");
        return false;
    }
    const int gid = row->getIntAttribute ("gid", 0);
    const int oid = row->getIntAttribute ("oid", 0);
    const int posoda = movement->getIntAttribute ("posoda", 0);
    const int smer = movement->getIntAttribute ("smer", 0);
    const auto v = Litres::fromColumn (*movement, "volumen");
    const auto k = Litres::fromColumn (*movement, "kalo");
    log ("dodajPretok", "gid:" + juce::String (gid) + " oid:" + juce::String (oid) + " posoda:" + juce::String (posoda) + " smer:"
                            + juce::String (smer) + " kolicina:" + v.toSql() + " kalo:" + k.toSql());

    row->setAttribute (kOznaka, getOznaka (gid, oid, 0));
    row->setAttribute (kVrstaVina, getVrstaVina (gid, oid));

    auto* s = vesselRow (*stock, posoda);
    if (s == nullptr)
        return false;
    auto volume = ZalogaVina::volumeOf (*s);
    row->setAttribute (kZacetno, volume.toSql());

    if (smer == 1)
    {
        volume += v;
        ZalogaVina::setVolume (*s, volume);
        if (in.isValid())
            addLitres (*row, in, v);
        else
            addLitres (*row, out, -v);
    }
    else if (smer == 2)
    {
        volume -= v;
        ZalogaVina::setVolume (*s, volume);
        if (out.isValid())
            addLitres (*row, out, v - k);
        else
            addLitres (*row, in, k - v);
        addLitres (*row, kKalo, k);
    }
    else
    {
        log ("dodajPretok", "ERROR: ne poznam smeri:" + juce::String (smer));
    }
    row->setAttribute (kKoncno, volume.toSql());

    if (! row->hasAttribute ("posoda") || row->getIntAttribute ("posoda") == posoda)
        row->setAttribute (kPosoda, posoda);
    else
        log ("dodajPretok", "ERROR: belezimo pretok iz dveh razlicnih posod v isto vrstico");
    return true;
}

bool FadnVinoWalk::dodajPrenos (const juce::Identifier& in, const juce::Identifier& out, juce::XmlElement* row,
                                const juce::XmlElement* movement, ZalogaArtiklov* bottled)
{
    if (row == nullptr || movement == nullptr || bottled == nullptr)
    {
        log ("dodajPrenos", "ERROR: ni podane vrstice pretoka ali glavne ali zalogeartiklov");
        return false;
    }
    const int gid = row->getIntAttribute ("gid", 0);
    const int oid = row->getIntAttribute ("oid", 0);
    const int hramba = movement->getIntAttribute ("hramba", 0);
    const int smer = movement->getIntAttribute ("smer", 0);
    const auto n = Quantity::fromColumn (*movement, "kolicina");
    const auto u = Quantity::fromColumn (*movement, "vol1");
    const auto v = litresOf (n, u);
    log ("dodajPrenos", "gid:" + juce::String (gid) + " oid:" + juce::String (oid) + " hramba:" + juce::String (hramba) + " smer:"
                            + juce::String (smer) + " kolicina:" + n.toSql() + " volumen:" + v.toSql());

    row->setAttribute (kOznaka, getOznaka (gid, oid, hramba));

    auto* h = storageRow (*bottled, hramba);
    if (h == nullptr)
        return false;
    auto count = Quantity::fromColumn (*h, "stevilo");
    auto volume = Litres::fromColumn (*h, "volumen");
    row->setAttribute (kZacetno, litresOf (count, u).toSql());

    if (smer == 1)
    {
        count += n;
        volume += v;
        if (in.isValid())
            addLitres (*row, in, v);
        else
            addLitres (*row, out, -v);
    }
    else if (smer == 2)
    {
        count -= n;
        volume -= v;
        if (out.isValid())
            addLitres (*row, out, v);
        else
            addLitres (*row, in, -v);
    }
    else
    {
        log ("dodajPrenos", "ERROR: ne poznam smeri prenosa:" + juce::String (smer));
    }
    h->setAttribute ("stevilo", count.toSql());
    h->setAttribute ("volumen", volume.toSql());
    row->setAttribute (kKoncno, litresOf (count, u).toSql());

    if (! row->hasAttribute ("hramba") || row->getIntAttribute ("hramba") == hramba)
        row->setAttribute (kHramba, hramba);
    else
        log ("dodajPrenos", "ERROR: belezimo prenos iz dveh razlicnih hramb v isto vrstico");
    return true;
}

//==============================================================================
void FadnVinoWalk::dodajTrgatev (juce::XmlElement* row, ZalogaVina* stock, Movements wineMovements)
{
    if (row == nullptr || stock == nullptr)
    {
        log ("dodajTrgatev", "ERROR: manjka ena tabela");
        return;
    }
    int written = 0;
    for (auto* movement : wineMovements)
        if (dodajPretok (kPridelano, kKalo, row, movement, stock))
            ++written;
    if (written != 1)
    {
        log ("dodajTrgatev", "ERROR: trgatev stevilo pretokov:" + juce::String (written) + " != 1.");
        SQLtoXml::setDeleted (row, true);
    }
}

void FadnVinoWalk::dodajSteklenicenje (juce::XmlElement* row, ZalogaVina* stock, ZalogaArtiklov* bottled,
                                       Movements goodsMovements, Movements wineMovements, std::vector<juce::XmlElement*>& data)
{
    if (row == nullptr || stock == nullptr || bottled == nullptr)
    {
        log ("dodajSteklenicenje", "ERROR: manjka ena tabela");
        return;
    }
    auto* bottleRow = new juce::XmlElement (*row);
    data.push_back (bottleRow);

    int wineWritten = 0;
    for (auto* movement : wineMovements)
        if (dodajPretok (kPridelano, kPredelava, row, movement, stock))
            ++wineWritten;
    if (wineWritten != 1)
    {
        log ("dodajSteklenicenje", "ERROR: steklenicenje stevilo pretokov:" + juce::String (wineWritten) + " != 1.");
        return;
    }
    int goodsWritten = 0;
    for (auto* movement : goodsMovements)
        if (dodajPrenos (kPridelano, kPredelava, bottleRow, movement, bottled))
            ++goodsWritten;
    if (goodsWritten > 0)
        return;
    // The wine did leave its vessel: its row stays, the bottle row without bottles goes.
    log ("dodajSteklenicenje", "ERROR: steklenicenje stevilo prenosov:" + juce::String (goodsWritten) + " != 1.");
    SQLtoXml::setDeleted (bottleRow, true);
}

void FadnVinoWalk::dodajPretok (juce::XmlElement* row, ZalogaVina* stock, Movements wineMovements,
                                std::vector<juce::XmlElement*>& data)
{
    if (row == nullptr || stock == nullptr)
    {
        log ("dodajPretok", "ERROR: manjka ena tabela");
        return;
    }
    const int oid = row->getIntAttribute ("oid", 0);
    RowSequence rows (*row, data);
    for (auto* movement : wineMovements)
    {
        bool written = false;
        if (oid == Op::wineTransfer)
            written = dodajPretok (kNone, kNone, rows.row(), movement, stock);
        else if (oid == Op::openingWine || oid == Op::wineWriteOff)
            written = dodajPretok (kPridelano, kKalo, rows.row(), movement, stock);
        else
            log ("dodajPretok", "ERROR: ne poznam opravila:" + juce::String (oid));
        rows.wrote (written);
    }
    const int w = (int) rows.rows.size();
    log ("dodajPretok", "INFO: pretok stevilo pretokov:" + juce::String (w));

    // Every transfer stays listed, with or without a loss: the vessels' rows of one wine become
    // one row, whose stocks are the sums over the vessels and whose loss is the transfer's.
    if (w > 1)
        for (size_t a = 0; a < rows.rows.size(); ++a)
        {
            auto* first = rows.rows[a];
            if (SQLtoXml::isDeleted (first))
                continue;
            for (size_t b = a + 1; b < rows.rows.size(); ++b)
            {
                auto* later = rows.rows[b];
                if (SQLtoXml::isDeleted (later) || later->getStringAttribute ("oznaka") != first->getStringAttribute ("oznaka"))
                    continue;
                for (const auto& column : { kZacetno, kPridelano, kKalo, kKoncno })
                    addLitres (*first, column, litresIn (*later, column));
                SQLtoXml::setDeleted (later, true);
                break;
            }
        }
    if (w == 0)
        SQLtoXml::setDeleted (row, true);
}

void FadnVinoWalk::dodajRacun (juce::XmlElement* row, ZalogaVina* stock, ZalogaArtiklov* bottled, Movements goodsMovements,
                               Movements wineMovements, std::vector<juce::XmlElement*>& data)
{
    if (row == nullptr || stock == nullptr || bottled == nullptr)
    {
        log ("dodajRacun", "ERROR: manjka ena tabela");
        return;
    }
    RowSequence rows (*row, data);
    for (auto* movement : wineMovements)
    {
        const bool sale = isSale (movement->getIntAttribute ("rtip", -1));
        rows.wrote (dodajPretok (sale ? kNone : kPridelano, sale ? kProdano : kNone, rows.row(), movement, stock));
    }
    for (auto* movement : goodsMovements)
    {
        const bool sale = isSale (movement->getIntAttribute ("rtip", -1));
        rows.wrote (dodajPrenos (sale ? kNone : kPridelano, sale ? kProdano : kNone, rows.row(), movement, bottled));
    }
    log ("dodajRacun", "INFO: racun stevilo prenosov:" + juce::String ((int) rows.rows.size()));
    if (rows.rows.empty())
        SQLtoXml::setDeleted (row, true);
}

void FadnVinoWalk::dodajPrenos (juce::XmlElement* row, ZalogaArtiklov* bottled, Movements goodsMovements,
                                std::vector<juce::XmlElement*>& data)
{
    if (row == nullptr || bottled == nullptr)
    {
        log ("dodajPrenos", "ERROR: manjka ena tabela");
        return;
    }
    const int oid = row->getIntAttribute ("oid", 0);
    RowSequence rows (*row, data);
    for (auto* movement : goodsMovements)
    {
        bool written = false;
        if (oid == Op::repacking)
            written = dodajPrenos (kPridelano, kPredelava, rows.row(), movement, bottled);
        else if (oid == Op::goodsWriteOff || oid == Op::goodsIncrease)
            written = dodajPrenos (kPridelano, kKalo, rows.row(), movement, bottled);
        else if (oid == Op::transferNote || oid == Op::goodsMove)
        {
            // A move between stores changes the bottled stock but is no FADN quantity.
            auto* moved = rows.row();
            written = dodajPrenos (kNone, kNone, moved, movement, bottled);
            if (written)
                SQLtoXml::setDeleted (moved, true);
        }
        else
            log ("dodajPrenos", "ERROR: ne poznam opravila:" + juce::String (oid));
        rows.wrote (written);
    }
    log ("dodajPrenos", "INFO: prenos stevilo prenosov:" + juce::String ((int) rows.rows.size()));
    if (rows.rows.empty())
        SQLtoXml::setDeleted (row, true);
}

//==============================================================================
juce::String FadnVinoWalk::getOznaka (int gid, int oid, int hramba)
{
    if (facts == nullptr)
        return {};
    const auto textOf = [] (const auto& byKey, int key) -> juce::String {
        const auto found = byKey.find (key);
        if (found == byKey.end())
            return {};
        if constexpr (std::is_same_v<std::decay_t<decltype (found->second)>, juce::String>)
            return found->second;
        else
            return found->second.text;
    };
    if (oid == Op::harvest)
        return textOf (facts->harvests, gid);
    if (oid == Op::bottling)
        return textOf (facts->bottlings, gid);
    if (oid == Op::transferNote || oid == Op::repacking || oid == Op::goodsWriteOff || oid == Op::goodsIncrease || oid == Op::goodsMove
        || (isInvoiceOperation (oid) && hramba > 0))
        return textOf (facts->storageEntries, hramba);
    if (isDescribedByVessels (oid))
        return facts->byVessels (gid).text;
    return "Neznano";
}

int FadnVinoWalk::getVrstaVina (int gid, int oid)
{
    if (facts == nullptr)
        return 0;
    const auto colourOf = [] (const std::unordered_map<int, Facts::Described>& byEntry, int key) {
        const auto found = byEntry.find (key);
        return found != byEntry.end() ? found->second.colour : 0;
    };
    if (oid == Op::harvest)
        return colourOf (facts->harvests, gid);
    if (oid == Op::bottling)
        return colourOf (facts->bottlings, gid);
    if (isDescribedByVessels (oid))
        return facts->byVessels (gid).colour;
    return kNotBottledWine;
}
