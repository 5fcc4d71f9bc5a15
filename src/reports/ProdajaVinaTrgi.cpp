/*
 * Builds the two SQL texts for bottled wine sold and sums their rows into report groups. itemSql
 * reads items sold as a single bottle article, packItemSql the lines of items sold with a bill of
 * materials; the tests h.kosovnica<1 and h.kosovnica>0 keep an item from being counted in both.
 * summarise takes the rows of both results, splits each pack's amount over its lines, and adds
 * everything through one map keyed by quality, colour and market. It relies on the pack rows being
 * ordered by item, as packItemSql orders them.
 */
#include "reports/ProdajaVinaTrgi.h"

#include "db/SqlitetoXml.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace winesales
{
namespace
{
// These numbers are compared with database columns (d.id, s.tip, a.tip, r.tip, r.status), so they
// have to agree with the values stored there.
constexpr int kHomeCountry = 185;
constexpr int kWhiteKind = 1, kRedKind = 0;
constexpr int kBottleArticle = 2;
constexpr int kIssuedInvoice = 0, kIssuedCorrective = 2;
constexpr int kIssuedStatus = 30;

juce::String n (int value)
{
    return juce::String (value);
}

// The columns both queries share: quality, colour and market of the item's customer.
juce::String commonColumns()
{
    // Ends in a comma, so another column must follow. The home country is tested before d.eu and
    // so keeps its own name even if marked as EU; a country outside both with the code CH becomes
    // "Izvoz (CH)".
    return "k.oznaka AS kakovost,CASE WHEN s.tip=" + n (kWhiteKind) + " THEN '{belovino}' WHEN s.tip=" + n (kRedKind)
           + " THEN '{rdecevino}' ELSE '' END AS barva,CASE WHEN d.id=" + n (kHomeCountry)
           + " THEN d.ime ELSE CASE WHEN d.eu=1 THEN 'EU' ELSE 'Izvoz (' || d.kratica || ')' END END AS trg,d.kratica AS kratica,";
}

// Takes off the invoice's and the item's percentage discounts: 3 * 10.00 with 10 % and 5 % gives
// 30 * 0.9 * 0.95 = 25.65. The 1e-12 lifts a half that binary fractions hold slightly too low, so
// 1.005 rounds to 1.01.
const char* const kNetAmount = "ROUND(p.cena * p.kolicina * (1.0-r.popust*1e-2)*(1.0-p.popust*1e-2)+1e-12,2)";

// Needs the aliases p and a from the text before it.
const char* const kBatchAndInvoiceJoins =
    " LEFT JOIN serija AS ser ON ser.id=a.link LEFT JOIN kvaliteta AS k ON k.id=ser.kvaliteta"
    " LEFT JOIN sorta AS s ON s.id=ser.sorta LEFT JOIN model AS m ON m.id=ser.model LEFT JOIN enota AS e ON e.id=m.enota"
    " LEFT JOIN racun AS r ON p.racun=r.id LEFT JOIN glavna AS g ON g.id=r.glavna"
    " LEFT JOIN stranka AS kupec ON kupec.id=r.kupecracun LEFT JOIN drzava AS d ON d.id=kupec.drzava";

juce::String withColours (const juce::String& query, const juce::String& white, const juce::String& red)
{
    // The words land inside quoted SQL literals, so an unescaped quote would end the literal
    // early.
    return query.replace ("{belovino}", SqlitetoXml::sqlEscapeQuotes (white))
        .replace ("{rdecevino}", SqlitetoXml::sqlEscapeQuotes (red));
}

vindoro::Quantity quantityOf (const juce::XmlElement& row, const char* name)
{
    return vindoro::Quantity::fromColumn (row, name);
}

struct Key
{
    std::string kakovost, barva, trg;
    // The map's order is also the report's order. It compares UTF-8 bytes, so capitals come before
    // small letters.
    bool operator< (const Key& o) const { return std::tie (kakovost, barva, trg) < std::tie (o.kakovost, o.barva, o.trg); }
};

void add (std::map<Key, Group>& groups, const juce::XmlElement& row, vindoro::Litres litres, vindoro::Amount amount)
{
    const Key key { row.getStringAttribute ("kakovost").toStdString(), row.getStringAttribute ("barva").toStdString(),
                    row.getStringAttribute ("trg").toStdString() };
    auto [at, isNew] = groups.try_emplace (key);
    auto& g = at->second;
    if (isNew)
    {
        g.kakovost = row.getStringAttribute ("kakovost");
        g.barva = row.getStringAttribute ("barva");
        g.trg = row.getStringAttribute ("trg");
    }
    if (const auto code = row.getStringAttribute ("kratica"); code.isNotEmpty())
        g.countries.addIfNotAlreadyThere (code);
    g.litres += litres;
    g.amount += amount;
}
} // namespace

const juce::String& itemQuery()
{
    static const juce::String text =
        "SELECT " + commonColumns() + " p.kolicina * m.volumen * e.SI * 1e3 AS pvolumen,CASE WHEN h.kosovnica>0 THEN 0.0 ELSE 1.0 END * "
        + kNetAmount
        + " AS pznesek FROM postavka AS p LEFT JOIN hramba AS h ON h.id=p.link LEFT JOIN artikel AS a ON a.id=h.artikel"
        + kBatchAndInvoiceJoins;
    return text;
}

const juce::String& packItemQuery()
{
    // pznesek is the whole item's amount, repeated on each of its lines, so it must not be summed
    // over the rows. pvolumen belongs to the line: 5 packs with 2 bottles of 0.75 l give 7.5 l.
    static const juce::String text =
        "SELECT p.id AS pid," + commonColumns() + " kos.stevilo * p.kolicina * m.volumen * e.SI * 1e3 AS pvolumen," + kNetAmount
        + " AS pznesek,kos.stevilo AS kstevilo,a.cena AS acena,a.tip AS atip"
          " FROM postavka AS p LEFT JOIN hramba AS h ON h.id=p.link JOIN pkosovnica AS kos ON kos.kosovnica=h.kosovnica"
          " LEFT JOIN artikel AS a ON a.id=kos.artikel"
        + kBatchAndInvoiceJoins;
    return text;
}

juce::StringArray invoiceConditions()
{
    return { "r.tip IN (" + n (kIssuedInvoice) + "," + n (kIssuedCorrective) + ")", "r.status>=" + n (kIssuedStatus) };
}

juce::String itemSql (const juce::String& white, const juce::String& red, const juce::String& conditions)
{
    // conditions must not be empty, or the text would end in a bare AND.
    return withColours (itemQuery(), white, red) + " WHERE h.kosovnica<1 AND a.tip IN (" + n (kBottleArticle) + ") AND " + conditions;
}

juce::String packItemSql (const juce::String& white, const juce::String& red, const juce::String& conditions)
{
    // Every line of the bill is read, not only the bottles: the item's amount is split over all of them.
    return withColours (packItemQuery(), white, red) + " WHERE h.kosovnica>0 AND " + conditions + " ORDER BY p.id,kos.id";
}

std::optional<juce::String> Group::pricePerLitre() const
{
    if (litres.isZero())
        return std::nullopt;
    // amount / litres with four decimals: the amount's hundredths as ten-thousandths, times 100 / litre hundredths.
    const auto asQuantity = vindoro::Quantity::fromCount (amount.count() * 100);
    // For 25.65 over 9.00 litres: 2565 * 100 = 256500, times 100 / 900 is 28500, which reads
    // 2.8500.
    return asQuantity.scaledBy (100, litres.count(), vindoro::Rounding::halfUp).toSql();
}

std::vector<Group> summarise (const juce::XmlElement* itemRows, const juce::XmlElement* packRows)
{
    std::map<Key, Group> groups;
    if (itemRows != nullptr)
        for (auto* row : itemRows->getChildIterator())
            add (groups, *row, vindoro::Litres::fromColumn (*row, "pvolumen"), vindoro::Amount::fromColumn (*row, "pznesek"));

    if (packRows != nullptr)
    {
        std::vector<const juce::XmlElement*> lines;
        // Books one pack item. An amount of 20.00 over 2 bottles at 6.00 and a box at 3.00 is
        // split 12 : 3, so the bottles' group gets 16.00 and the box's 4.00 stays out of the
        // report.
        auto flush = [&groups, &lines]
        {
            if (lines.empty())
                return;
            std::vector<std::int64_t> byValue, byQuantity;
            bool anyValue = false;
            for (auto* line : lines)
            {
                const auto quantity = quantityOf (*line, "kstevilo");
                const auto price = quantityOf (*line, "acena");
                byValue.push_back (quantity.count() * price.count());
                byQuantity.push_back (quantity.count());
                anyValue = anyValue || byValue.back() > 0;
            }
            // A pack whose lines all cost nothing still sold its bottles: its amount goes by quantity.
            const auto shares = vindoro::splitLargestRemainder (vindoro::Amount::fromColumn (*lines.front(), "pznesek"),
                                                                anyValue ? byValue : byQuantity);
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i]->getIntAttribute ("atip") == kBottleArticle)
                    add (groups, *lines[i], vindoro::Litres::fromColumn (*lines[i], "pvolumen"), shares[i]);
            lines.clear();
        };
        for (auto* row : packRows->getChildIterator())
        {
            // A new pid closes the item before it; rows of one item that were not adjacent would
            // be split as separate items, each with the full amount.
            if (! lines.empty() && lines.front()->getStringAttribute ("pid") != row->getStringAttribute ("pid"))
                flush();
            lines.push_back (row);
        }
        // The last item has no following row to close it.
        flush();
    }

    std::vector<Group> out;
    for (auto& [key, g] : groups)
    {
        g.countries.sort (false);
        out.push_back (g);
    }
    return out;
}
} // namespace winesales
