#include "reports/ZalogaVina.h"

#include "core/DateTime.h"
#include "core/Log.h"
#include "db/RowAppender.h"

#include <map>
#include <set>

using vindoro::Litres;

namespace
{
constexpr int kWhite = 1;
constexpr int kRed = 0;

/** The result rows: a tree fetched elsewhere, counting the rows the undo appends. */
class StockRows : public SQLtoXml
{
public:
    using SQLtoXml::SQLtoXml;
    juce::XmlElement* appendRow()
    {
        if (data == nullptr)
            return nullptr;
        auto* row = data->createNewChildElement ("ITEM");
        ++numRows;
        return row;
    }
    /** A row put in by `appender` (constant time) when it finishes: the replay of a past date
        may bring back a row for each of thousands of movements. */
    juce::XmlElement* appendRow (vindoro::RowAppender& appender)
    {
        ++numRows;
        return appender.append ("ITEM");
    }
};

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

juce::String ZalogaVina::movementQuery (const juce::String& moment, const juce::String& limitText)
{
    return withColours (baseQuery().replace (kFromMarker,
                                             ",z.smer AS smer,g.id AS gid FROM pretok AS z LEFT JOIN glavna AS g ON g.id=z.glavna ")
                        + " WHERE g.datum>'" + SqlitetoXml::sqlEscapeQuotes (moment) + "' ORDER BY g.datum DESC" + limitText);
}

juce::String ZalogaVina::stockQuery (const juce::String& conditions, const juce::String& limitText)
{
    return withColours (baseQuery().replace (kFromMarker, "FROM zaloga AS z") + " WHERE " + conditions
                        + " ORDER BY kletime,posodaoznaka" + limitText);
}

juce::String ZalogaVina::declarationQuery (const juce::String& moment)
{
    return withColours (
        "SELECT t.posoda AS posoda,s.sorta AS sorta,t.letnik AS letnik,g.id AS gid,CASE WHEN s.tip=" + juce::String (kWhite)
        + " THEN '{belovino}' WHEN s.tip=" + juce::String (kRed)
        + " THEN '{rdecevino}' ELSE '' END AS tip FROM tipizacija AS t  LEFT JOIN sorta AS s ON s.id=t.sorta "
          " LEFT JOIN glavna AS g ON g.id=t.glavna  JOIN (SELECT t2.posoda AS posoda,MAX(g2.datum) AS datum FROM tipizacija AS t2"
          " LEFT JOIN glavna AS g2 ON g2.id=t2.glavna WHERE g2.datum<='"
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
    DateTime moment;
    moment = startDate;
    naslov = TRANS ("porocilozalogvina_naslov_porocila");
    if (cellar.id > 0)
        naslov += " " + TRANS ("porocilozalogvina_naslov_dodatno") + " \"" + cellar.ime + "\"";
    naslov += TRANS ("Porocilo_dne") + moment.time.formatted (TRANS ("%Y-%m-%d"));

    // No row limit on the queries: an undo of part of the movements, or a vessel cut off the
    // present stock and brought back by its movements alone, gives a wrong volume. The limit
    // cuts the finished rows.
    auto movements = fetched (*target, movementQuery (startDate, {}), "movements");
    if (movements == nullptr)
        return false;
    auto stockTree = fetched (*target, stockQuery (getPogoj(), {}), "stock");
    if (stockTree == nullptr)
        return false;
    auto rows = std::make_unique<StockRows> (std::move (stockTree));

    juce::StringArray columnNames;
    for (auto* column : rows->getColumns()->getChildWithTagNameIterator ("COLUMN"))
        columnNames.add (column->getStringAttribute ("name"));

    // Every stock row by its vessel and wine, with its litres kept exact beside the element.
    struct Held
    {
        juce::XmlElement* row;
        Litres volume;
    };
    std::vector<Held> held;
    std::map<std::pair<int, int>, std::vector<size_t>> byVesselAndWine;
    const auto remember = [&] (juce::XmlElement* row, Litres volume) {
        held.push_back ({ row, volume });
        byVesselAndWine[{ row->getIntAttribute ("posodaid", 0), row->getIntAttribute ("vinoid", 0) }].push_back (held.size() - 1);
    };
    for (auto* row : itemsOf (rows->getData()))
        remember (row, volumeOf (*row));

    const auto movementRows = itemsOf (movements->getChildByName ("DATA"));
    vindoro::RowAppender appender (*rows->getData());
    for (auto* movement : movementRows)
    {
        const int posoda = movement->getIntAttribute ("posodaid", 0);
        const int vino = movement->getIntAttribute ("vinoid", 0);
        if (posoda <= 0 || vino <= 0)
            continue;
        const int smer = movement->getIntAttribute ("smer", 0);
        const auto gid = movement->getStringAttribute ("gid");
        const auto volume = volumeOf (*movement);

        if (auto found = byVesselAndWine.find ({ posoda, vino }); found != byVesselAndWine.end())
        {
            for (auto index : found->second)
            {
                auto& h = held[index];
                if (smer == 1)
                {
                    h.volume -= volume;
                    if (h.volume < Litres())
                        log ("ERROR: smer prenosa je ven, vendar v zalogi je premalo.  volumen:" + h.volume.toSql() + " glavna:" + gid);
                }
                else if (smer == 2)
                    h.volume += volume;
                else
                    log ("ERROR: nepoznana smer prenosa:" + juce::String (smer) + " glavna:" + gid);
            }
            continue;
        }

        // The wine has no row now (moved on or emptied since): it comes back with the movement's names.
        auto* row = rows->appendRow (appender);
        for (const auto& name : columnNames)
            row->setAttribute (name, movement->getStringAttribute (name));
        auto start = volume;
        if (smer == 1)
        {
            start = -volume;
            log ("ERROR: smer prenosa je ven, vendar v zalogi ni ustreznega vnosa. volumen:" + start.toSql() + " glavna:" + gid);
        }
        else if (smer != 2)
        {
            log ("ERROR: nepoznana smer prenosa pri novem vnosu v zalogo smer:" + juce::String (smer) + " glavna:" + gid);
        }
        remember (row, start);
    }
    appender.finish();
    log ("dodali smo pretoke(vnosov:" + juce::String ((int) movementRows.size()) + ") in zaloga je sedaj st.vnosov:"
         + juce::String ((int) held.size()));
    movements.reset();

    for (auto& h : held)
        setVolume (*h.row, h.volume);

    const auto countLeft = [&rows] {
        rows->removeDeleted();
        return juce::String (rows->getNumRows());
    };
    if (cellar.id > 0)
        for (auto& h : held)
            if (h.row->getIntAttribute ("kletid", 0) != cellar.id)
                SQLtoXml::setDeleted (h.row, true);
    log ("odstranili smo posode iz drugih kleti in zaloga je sedaj st.vnosov:" + countLeft());

    // Emptiness is judged per wine, before the vessel's wines are added up.
    held.clear();   // the rows of other cellars are gone; what is left carries its litres
    for (auto* row : itemsOf (rows->getData()))
        if (volumeOf (*row) == Litres())
            SQLtoXml::setDeleted (row, true);
    log ("odstranili smo prazne zaloge in zaloga je sedaj st.vnosov:" + countLeft());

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
    for (auto* row : itemsOf (rows->getData()))
    {
        const int posoda = row->getIntAttribute ("posodaid", 0);
        auto [first, isNew] = firstOfVessel.emplace (posoda, row);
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
    log ("grupirali smo zaloge po posodah in zaloga je sedaj st.vnosov:" + countLeft());

    if (limit >= 0)
    {
        int kept = 0;
        for (auto* row : itemsOf (rows->getData()))
            if (kept++ >= limit)
                SQLtoXml::setDeleted (row, true);
        rows->removeDeleted();
    }

    auto declarations = fetched (*target, declarationQuery (startDate), "declarations");
    if (declarations == nullptr)
        return false;
    const auto declarationRows = itemsOf (declarations->getChildByName ("DATA"));
    for (auto* row : itemsOf (rows->getData()))
    {
        const int posoda = row->getIntAttribute ("posodaid", 0);
        juce::XmlElement* declaration = nullptr;
        for (auto* d : declarationRows)
            if (const int p = d->getIntAttribute ("posoda", 0); p > 0 && p == posoda)
            {
                declaration = d;
                break;
            }
        if (declaration != nullptr)
        {
            row->setAttribute ("letnik", declaration->getIntAttribute ("letnik", 0));
            row->setAttribute ("tipizacija", declaration->getStringAttribute ("sorta"));
            row->setAttribute ("tip", declaration->getStringAttribute ("tip"));
        }
        else
        {
            row->setAttribute ("letnik", row->getStringAttribute ("vinoletnik"));
            row->setAttribute ("tipizacija", row->getStringAttribute ("sorta"));
            row->setAttribute ("tip", row->getStringAttribute ("sortatip"));
        }
    }
    log ("spremenili smo tipizacije (vnosov:" + juce::String ((int) declarationRows.size()) + ")posod in zaloga je sedaj st.vnosov:"
         + juce::String (rows->getNumRows()));
    declarations.reset();

    bool allNonNegative = true;
    for (auto* row : itemsOf (rows->getData()))
        if (volumeOf (*row) < Litres())
            allNonNegative = false;
    setScratch (rows.release());
    return allNonNegative;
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
