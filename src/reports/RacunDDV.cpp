/*
 * Totals VAT per rate by running two queries over the same WHERE text: one gives a row per rate,
 * the other the single invoice lines. The lines are cut into invoices, each is totalled by
 * RacunTotals, and the results are summed by rate id and written over the money cells of the rate
 * rows. RacunDDV picks one row by VAT kind from that filled tree. ClosingVatConditions stands
 * beside this path: it gathers conditions, and its dates must be set before getPogoj() joins them.
 */
#include "reports/RacunDDV.h"

#include "core/Log.h"
#include "db/SqlitetoXml.h"
#include "invoices/StoredDocumentTotals.h"

#include <algorithm>
#include <map>

namespace vindoro
{
namespace
{
// Constants are written into the texts once, when they are first asked for.
const juce::String& lineQuery()
{
    // The aliases p, d and r match those of rateQuery(), because the same WHERE text is appended
    // to both. The invoice's discount and method repeat on each of its lines, so they need no
    // query of their own.
    static const juce::String text =
        "SELECT p.racun AS racun,p.id AS id,p.kolicina AS kolicina,p.cena AS cena,p.popust AS popust,"
        "d.id AS ddvid,d.stopnja AS stopnja,d.tip AS tip,r.popust AS rpopust,r.metoda AS metoda "
        "FROM postavka AS p LEFT JOIN ddv AS d ON d.id=p.ddv LEFT JOIN racun AS r ON r.id=p.racun ";
    return text;
}
} // namespace

const juce::String& VatByRate::rateQuery()
{
    // The base and VAT columns only shape the result; fill() writes their values.
    static const juce::String text =
        "SELECT d.id,d.stopnja AS Stopnja,"
        "SUM(ROUND(p.kolicina*p.cena*(1.0-p.popust*1e-2)*(1.0-r.popust*1e-2)+1e-12,2)) AS Osnova,"
        "0.0 AS Znesek,d.opis AS Opis,d.tip AS tip,d.active AS active "
        "FROM postavka AS p LEFT JOIN ddv AS d ON d.id=p.ddv LEFT JOIN racun AS r ON r.id=p.racun ";
    return text;
}

std::vector<VatByRate::Row> VatByRate::compute (SqlitetoXml& query, const juce::String& where)
{
    std::vector<Row> out;
    // The loop below recognises an invoice's end by a change of racun, so its lines must arrive
    // together. Unsorted, one invoice would be totalled in several pieces.
    auto tree = query.sqlFetch (lineQuery() + where + " ORDER BY p.racun,p.id");
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    if (data == nullptr)
        return out;

    std::map<int, Row> sums;
    auto addInvoice = [&] (const std::vector<RacunTotals::Line>& lines, Percent popust, int metoda)
    {
        if (lines.empty())
            return;
        const auto totals = RacunTotals::compute (lines, popust, metoda);
        for (const auto& rate : totals.rates)
        {
            // An id not yet in the map starts at zero. If two invoices charge 2.21 and 0.55 under
            // rate id 3, its znesek ends at 2.76.
            auto& row = sums[rate.ddvId];
            row.ddvId = rate.ddvId;
            row.osnova = row.osnova + rate.osnova;
            row.znesek = row.znesek + rate.ddv;
        }
    };

    juce::String racun;
    std::vector<RacunTotals::Line> lines;
    Percent popust;
    int metoda = 2;
    for (auto* item : data->getChildIterator())
    {
        const auto thisRacun = item->getStringAttribute ("racun");
        if (thisRacun != racun)
        {
            // The finished invoice is added while popust and metoda still hold its values. Before
            // the first invoice the list is empty and the call does nothing.
            addInvoice (lines, popust, metoda);
            lines.clear();
            racun = thisRacun;
            popust = Percent::fromColumn (*item, "rpopust");
            metoda = RacunTotals::methodOf (item->getStringAttribute ("metoda"));
        }
        auto line = storedLine (*item);
        line.racun = thisRacun;
        lines.push_back (line);
    }
    // No change of racun follows the last invoice, so without this call its VAT would be missing.
    addInvoice (lines, popust, metoda);

    for (auto& [id, row] : sums)
        out.push_back (row);
    return out;
}

void VatByRate::fill (juce::XmlElement* data, const std::vector<Row>& rows)
{
    if (data == nullptr)
        return;
    for (auto* item : data->getChildIterator())
    {
        const int id = item->getIntAttribute ("id", 0);
        // Matched by id, not by position: the totals come in id order, the tree in order of
        // falling rate. A rate without a total gets zeros.
        const auto found = std::find_if (rows.begin(), rows.end(), [id] (const Row& r) { return r.ddvId == id; });
        const Row row = found != rows.end() ? *found : Row { id, {}, {} };
        item->setAttribute ("Osnova", row.osnova.toSql());
        item->setAttribute ("Znesek", row.znesek.toSql());
        // The lines without a rate: the query reads their NULL rate as 0, the table shows none.
        if (id == 0)
            item->setAttribute ("Stopnja", juce::String());
    }
}

std::unique_ptr<juce::XmlElement> VatByRate::fetch (SqlitetoXml& query, const juce::String& where)
{
    auto tree = query.sqlFetch (rateQuery() + where + kTail);
    if (tree == nullptr || tree->getChildByName ("DATA") == nullptr)
        return nullptr;
    fill (tree->getChildByName ("DATA"), compute (query, where));
    return tree;
}

ClosingVatConditions::ClosingVatConditions (int g, int p, int r) : group (g), premise (p), cashRegister (r) {}

void ClosingVatConditions::setStartDate (const juce::String& text)
{
    addCondition ("r.datum>='" + SqlitetoXml::sqlEscapeQuotes (text) + "'");
    startDate = text;
}

void ClosingVatConditions::setEndDate (const juce::String& text)
{
    // With an end of 2024-02-01, an invoice dated 2024-02-01 belongs to the next period, so
    // adjoining periods count none twice.
    addCondition ("r.datum<'" + SqlitetoXml::sqlEscapeQuotes (text) + "'");
    endDate = text;
}

juce::String ClosingVatConditions::getPogoj()
{
    // A copy, so that asking twice does not add the fixed conditions to pogoji twice.
    juce::StringArray all (pogoji);
    all.add ("r.status>=30");
    all.add ("r.tip IN (0,2)");
    if (group == 1)
        all.add ("r.nacinplacila IN (2,3,1)");
    else if (group == 2)
        all.add ("r.nacinplacila IN (5,6,7)");
    if (cashRegister > 0)
        all.add ("r.blagajna=" + juce::String (cashRegister));
    if (premise > 0)
        all.add ("r.fubprem=" + juce::String (premise));
    return all.joinIntoString (" AND ");
}
} // namespace vindoro

RacunDDV::RacunDDV (SqlitetoXml* q, const juce::String& whereText)
    : query (q), where (whereText), sql (vindoro::VatByRate::rateQuery() + whereText + vindoro::VatByRate::kTail)
{
}

DDVVrstica RacunDDV::getDDVVrstica (int kind)
{
    DDVVrstica out;
    if (query == nullptr)
        return out;
    auto tree = vindoro::VatByRate::fetch (*query, where);
    if (tree == nullptr)
        return out;
    // DATA needs no check here: fetch() returns null when it is absent.
    for (auto* item : tree->getChildByName ("DATA")->getChildIterator())
    {
        // An empty tip reads as the number 0, so without the second test the lines without a rate
        // would pass for kind 0.
        if (item->getStringAttribute ("tip").getIntValue() != kind || item->getStringAttribute ("tip").isEmpty())
            continue;
        out.Stopnja = vindoro::Percent::fromColumn (*item, "Stopnja").toSql();
        out.Osnova = vindoro::Amount::fromColumn (*item, "Osnova").toSql();
        out.Znesek = vindoro::Amount::fromColumn (*item, "Znesek").toSql();
        // The tail sorts the highest rate first, so with 22 and 9.5 under one kind the row for 22
        // is taken.
        break;
    }
    return out;
}
