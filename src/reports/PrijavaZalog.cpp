/*
 * Builds the SQL that lists the wine in stock by origin, quality class, vintage and colour, and
 * sorts the rows it gives into the declaration's table. stockQuery joins loose bottles, bottles in
 * packs and wine in vessels into one union whose three parts must name the same columns in the
 * same order. The part texts are built once and hold placeholders in braces; the words and variety
 * ids of a Words object go in at each call. buildTable knows a colour only by its word, so it must
 * be given the same white and red words as the query.
 */
#include "reports/PrijavaZalog.h"

#include "core/Globals.h"
#include "db/SqlitetoXml.h"

namespace stockdeclaration
{
namespace
{
constexpr int kHomeCountry = 185;
constexpr int kWhiteKind = 1, kRedKind = 0;
constexpr int kBottleArticle = 2;
constexpr int kPlainQuality = 1;           // the table-wine grade a wine without variety name has
constexpr int kUndeclaredHomeClass = 2;    // undeclared home vessel wine counts as quality wine
constexpr int kNoVarietyClass = 0;         // also the class of both foreign origins

juce::String n (int value)
{
    return juce::String (value);
}

// The argument is the alias of a joined variety table. A variety of another kind, or none at all,
// gives an empty colour, which buildTable logs and leaves out of the sums.
juce::String colourCase (const char* variety)
{
    const juce::String v (variety);
    return "CASE WHEN " + v + ".tip=" + n (kWhiteKind) + " THEN '{belovino}' WHEN " + v + ".tip=" + n (kRedKind)
           + " THEN '{rdecevino}' ELSE '' END";
}

// The words land inside single-quoted SQL literals, where an apostrophe in a translation would end
// the literal early.
juce::String quoted (const juce::String& word)
{
    return SqlitetoXml::sqlEscapeQuotes (word);
}
} // namespace

Words Words::fromLanguage()
{
    Words w;
    w.white = TRANS ("belovino");
    w.red = TRANS ("rdecevino");
    // This word and the next are joined directly to the cellar's or warehouse's name, so the space
    // between must come from the word itself.
    w.inCellar = TRANS ("log_v kleti ");
    w.inWarehouse = TRANS ("log_skladisce ");
    if (auto* settings = getUserSettings())
    {
        // Without settings the two ids keep the values a new Words starts with.
        w.whiteNoVariety = settings->getIntValue ("belo_brez_oznake_id", 1);
        w.redNoVariety = settings->getIntValue ("rdece_brez_oznake_id", 1);
    }
    return w;
}

// Litres are bottles times the model's volume times the unit's factor times 1000: 10 bottles of
// 0.75 with a factor of 0.001 give 7.5. An article without model or unit gives NULL, which SUM
// skips. Bottled wine counts as home wine whatever its parcel.
const juce::String& storageQuery()
{
    static const juce::String text =
        "SELECT 'SI' AS trg,k.oznaka AS kakovost,ser.letnik AS leto," + colourCase ("s")
        + " AS barva,h.stevilo * m.volumen * e.SI * 1e3 AS pvolumen,k.id AS kakovostid,"
          "a.ime || ' {vskladiscu}' || skl.ime AS opis FROM hramba AS h LEFT JOIN artikel AS a ON a.id=h.artikel"
          " LEFT JOIN skladisce AS skl ON skl.id=h.skladisce LEFT JOIN serija AS ser ON ser.id=a.link"
          " LEFT JOIN kvaliteta AS k ON k.id=ser.kvaliteta LEFT JOIN sorta AS s ON s.id=ser.sorta"
          " LEFT JOIN model AS m ON m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota";
    return text;
}

// The inner join gives one row per article in the pack, so a mixed pack is split over its wines.
// The pack's count multiplies the storage entry's: 6 bottles in each of 10 packs at 0.75 litres
// give 45. The alias `a` is the article inside the pack here, so the shared conditions test the
// bottle and not the pack.
const juce::String& packStorageQuery()
{
    static const juce::String text =
        "SELECT 'SI' AS trg,k.oznaka AS kakovost,ser.letnik AS leto," + colourCase ("s")
        + " AS barva,kos.stevilo * h.stevilo * m.volumen * e.SI * 1e3 AS pvolumen,k.id AS kakovostid,"
          "a.ime || ' {vskladiscu}' || skl.ime AS opis FROM hramba AS h JOIN pkosovnica AS kos ON kos.kosovnica=h.kosovnica"
          " LEFT JOIN skladisce AS skl ON skl.id=h.skladisce LEFT JOIN artikel AS a ON a.id=kos.artikel"
          " LEFT JOIN serija AS ser ON ser.id=a.link LEFT JOIN kvaliteta AS k ON k.id=ser.kvaliteta"
          " LEFT JOIN sorta AS s ON s.id=ser.sorta LEFT JOIN model AS m ON m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota";
    return text;
}

const juce::String& cellarQuery()
{
    // Home wine is wine of a parcel in the home country; a vessel is declared when its declaration
    // row exists above the placeholder row 1. A NULL anywhere makes a test false, so wine without
    // parcel or country falls through to outside the EU.
    static const juce::String text = [] {
        // The CASEs for label, vintage and class must branch alike, or a row would carry one
        // class's label and another's id. A declared home wine of a listed variety with quality 1
        // gets class 0; the same variety with quality 3 keeps 3 and that quality's own label. Home
        // rows carry the country's `kratica`, which has to equal kHome for buildTable to count
        // them.
        const juce::String home = "drz.id=" + n (kHomeCountry), declared = "t.id>1";
        const juce::String noVariety = "ts.id IN ({brezoznakesorte}) AND k.id=" + n (kPlainQuality);
        return "SELECT CASE WHEN " + home + " THEN drz.kratica WHEN drz.eu=1 THEN 'EU' ELSE 'izven EU' END AS trg,"
               "CASE WHEN " + home + " THEN CASE WHEN " + declared + " THEN CASE WHEN " + noVariety
               + " THEN 'Namizno brez oznake sorte' ELSE k.oznaka END ELSE 'Kakovostno' END"
                 " WHEN drz.eu=1 THEN 'Brez oznak' ELSE 'Ni oznake' END AS kakovost,"
                 "CASE WHEN " + home + " THEN CASE WHEN " + declared + " THEN t.letnik ELSE v.letnik END ELSE 0 END AS leto,"
                 "CASE WHEN " + declared + " THEN " + colourCase ("ts") + " ELSE " + colourCase ("s") + " END AS barva,"
                 "z.volumen AS pvolumen,"
                 "CASE WHEN " + home + " THEN CASE WHEN " + declared + " THEN CASE WHEN " + noVariety + " THEN "
               + n (kNoVarietyClass) + " ELSE k.id END ELSE " + n (kUndeclaredHomeClass) + " END ELSE " + n (kNoVarietyClass)
               + " END AS kakovostid,"
                 "p.oznaka || ' {vkleti}' || klet.ime AS opis"
                 " FROM zaloga AS z LEFT JOIN posoda AS p ON p.id=z.posoda LEFT JOIN klet ON klet.id=p.klet"
                 " LEFT JOIN tipizacija AS t ON t.id=p.tipizacija LEFT JOIN sorta AS ts ON ts.id=t.sorta"
                 " LEFT JOIN kvaliteta AS k ON k.id=t.kvaliteta LEFT JOIN vino AS v ON v.id=z.vino"
                 " LEFT JOIN sorta AS s ON s.id=v.sorta LEFT JOIN parcela AS par ON par.id=v.parcela"
                 " LEFT JOIN drzava AS drz ON drz.id=par.drzava";
    }();
    return text;
}

// Both bottle parts of stockQuery use these conditions, so they may name only aliases that both
// have, such as `a` and `h`.
juce::StringArray storageConditions()
{
    return { "a.tip IN (" + n (kBottleArticle) + ")", "h.active>0", "h.stevilo>0" };
}

// `conditions` follows an AND, so it must not be empty, and an OR in it needs its own brackets.
// The text ends behind the subquery without a GROUP BY: run as it stands, SUM folds all stock into
// one row, so a grouping has to be appended to get rows per class, vintage and colour.
juce::String stockQuery (const Words& words, const juce::String& conditions)
{
    const auto colours = [&words] (const juce::String& part)
    {
        return part.replace ("{belovino}", quoted (words.white)).replace ("{rdecevino}", quoted (words.red));
    };
    // These ids fill an IN list, so the same id twice, as with both defaults, does no harm.
    const juce::String noVarietyIds = n (words.whiteNoVariety) + "," + n (words.redNoVariety);

    juce::String sql = "SELECT opis,trg,kakovost,leto,barva,SUM(pvolumen) AS volumen,kakovostid FROM ";
    // The tests `kosovnica<1` here and `kosovnica>0` in the next part exclude each other, so no
    // storage entry is counted both as loose bottles and as a pack.
    sql << " (" << colours (storageQuery()) << " WHERE h.kosovnica<1 AND " << conditions;
    sql << " UNION ALL " << colours (packStorageQuery()) << " WHERE h.kosovnica>0 AND " << conditions;
    sql << " UNION ALL " << colours (cellarQuery()).replace ("{brezoznakesorte}", noVarietyIds)
        << " WHERE p.active=1 AND z.volumen>0 ) AS sql3 ";
    return sql.replace ("{vkleti}", quoted (words.inCellar)).replace ("{vskladiscu}", quoted (words.inWarehouse));
}

// Home wine is booked in a first pass, by class and vintage, and foreign wine in a second, by
// colour alone. `log` may be empty; the table comes out the same.
Table buildTable (const std::vector<const juce::XmlElement*>& rows, const juce::String& white, const juce::String& red,
                  const std::function<void (const juce::String&)>& log)
{
    const auto say = [&log] (const juce::String& line)
    {
        if (log)
            log (line);
    };
    // Logs from the last row to the first. Testing before the decrement keeps the unsigned index
    // from wrapping when there are no rows.
    for (size_t i = rows.size(); i-- > 0;)
    {
        const auto& r = *rows[i];
        say ("row:" + r.getStringAttribute ("trg") + " " + r.getStringAttribute ("kakovostid") + " "
             + r.getStringAttribute ("leto") + " " + r.getStringAttribute ("barva") + " " + r.getStringAttribute ("volumen"));
    }
    const auto unknownColour = [&say] (size_t index, const juce::String& colour)
    { say ("ERROR in row:" + juce::String ((int) index) + " nepoznana barva:" + colour); };

    Table table;
    for (size_t c = 0; c < kHomeClasses.size(); ++c)
    {
        auto& column = table.home[c];
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& r = *rows[i];
            // The origin must be tested along with the class, because foreign rows carry class 0
            // too.
            if (r.getStringAttribute ("trg") != kHome || r.getIntAttribute ("kakovostid") != kHomeClasses[c])
                continue;
            const int year = r.getIntAttribute ("leto");
            const auto colour = r.getStringAttribute ("barva");
            const auto litres = vindoro::Litres::fromColumn (r, "volumen");
            // Tested before the vintage is looked up, so a row of unknown colour adds no empty
            // vintage to the column.
            if (colour != white && colour != red)
            {
                unknownColour (i, colour);
                continue;
            }
            const auto at = std::find (column.vintages.begin(), column.vintages.end(), year);
            // Taken before the push, which invalidates `at`. For a new vintage it equals the old
            // size, the index the new entry gets: with 2020 and 2021 present, 2022 gives 2. The
            // three lists grow together, so one index serves them all.
            size_t k = (size_t) (at - column.vintages.begin());
            if (at == column.vintages.end())
            {
                column.vintages.push_back (year);
                column.white.emplace_back();
                column.red.emplace_back();
            }
            else
                say ("idx:" + juce::String ((int) k) + " leto:" + juce::String (year) + " barva:" + colour
                     + " vol:" + litres.toSql());
            // Two grades of one class give two rows of one vintage and colour: both count.
            (colour == white ? column.white[k] : column.red[k]) += litres;
        }
        // The longest column sets the row count; shorter ones have fewer entries than that, so a
        // reader must check each column's own size.
        table.rowCount = std::max (table.rowCount, (int) column.vintages.size());
    }
    say ("Stevilo vseh letnikov je:" + juce::String (table.rowCount));

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& r = *rows[i];
        const auto origin = r.getStringAttribute ("trg");
        const auto colour = r.getStringAttribute ("barva");
        const auto litres = vindoro::Litres::fromColumn (r, "volumen");
        // Already booked or logged in the first pass; going on would report home wine as an
        // unknown origin.
        if (origin == kHome)
            continue;
        if (origin != kEu && origin != kOutsideEu)
        {
            say ("ERROR in row:" + juce::String ((int) i) + " nepoznani trg:" + origin);
            continue;
        }
        if (colour != white && colour != red)
        {
            unknownColour (i, colour);
            continue;
        }
        // EU wine has no grade or vintage on the declaration: it is all "without any mark".
        if (origin == kEu)
            (colour == white ? table.euWhite[3] : table.euRed[3]) += litres;
        else
            (colour == white ? table.outsideWhite : table.outsideRed) += litres;
    }
    return table;
}
} // namespace stockdeclaration
