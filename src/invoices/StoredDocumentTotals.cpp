#include "invoices/StoredDocumentTotals.h"

#include "db/SqlitetoXml.h"

namespace vindoro
{
RacunTotals::Line storedLine (const juce::XmlElement& row, const char* vatKindColumn)
{
    RacunTotals::Line line;
    line.kolicina = Quantity::fromColumn (row, "kolicina");
    line.cena = UnitPrice::fromColumn (row, "cena");
    line.rabat = Percent::fromColumn (row, "popust");
    line.stopnja = Percent::fromColumn (row, "stopnja");
    line.ddvId = row.getIntAttribute ("ddvid", 0);
    line.ddvTip = row.getIntAttribute (vatKindColumn, 0);
    line.id = row.getStringAttribute ("id");
    return line;
}

RacunTotals storedRacunTotals (SqlitetoXml& db, int racunId, bool* found)
{
    const auto id = juce::String (racunId);
    auto head = db.sqlFetch ("SELECT popust,metoda FROM racun WHERE id=" + id);
    auto* headData = head != nullptr ? head->getChildByName ("DATA") : nullptr;
    auto* headRow = headData != nullptr ? headData->getFirstChildElement() : nullptr;
    if (found != nullptr)
        *found = headRow != nullptr;

    Percent popust;
    int metoda = 0;
    if (headRow != nullptr)
    {
        popust = Percent::fromColumn (*headRow, "popust");
        metoda = RacunTotals::methodOf (headRow->getStringAttribute ("metoda"));
    }

    std::vector<RacunTotals::Line> lines;
    auto tree = db.sqlFetch ("SELECT p.id AS id,p.kolicina AS kolicina,p.cena AS cena,p.popust AS popust,"
                             "d.id AS ddvid,d.stopnja AS stopnja,d.tip AS tip FROM postavka AS p "
                             "LEFT JOIN ddv AS d ON d.id=p.ddv WHERE p.racun=" + id + " ORDER BY p.id");
    if (auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr)
        for (auto* item : data->getChildIterator())
        {
            auto line = storedLine (*item);
            line.racun = id;
            lines.push_back (line);
        }
    return RacunTotals::compute (lines, popust, metoda);
}

Amount finalAmount (const RacunTotals& totals, bool net)
{
    return net ? totals.vsotaPopust : totals.vsotaPopust + totals.ddvPopust;
}

void vatLinesOf (const RacunTotals& totals, DDVVrstica (&lines)[3])
{
    for (int kind = 1; kind <= 3; ++kind)
    {
        auto& line = lines[kind - 1];
        line = DDVVrstica();
        // Highest rate first, so the first of a kind is the one the fiscal message names.
        for (const auto& rate : totals.rates)
            if (rate.ddvTip == kind)
            {
                line.Stopnja = rate.stopnja.toSql();
                line.Osnova = rate.osnova.toSql();
                line.Znesek = rate.ddv.toSql();
                break;
            }
    }
}
} // namespace vindoro
