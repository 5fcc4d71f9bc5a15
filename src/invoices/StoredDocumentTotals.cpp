#include "invoices/StoredDocumentTotals.h"

#include "db/SqlitetoXml.h"

namespace vindoro
{
RacunTotals storedRacunTotals (SqlitetoXml& db, int racunId, bool* found)
{
    const auto id = juce::String (racunId);
    auto head = db.sqlFetch ("SELECT popust,metoda FROM racun WHERE id=" + id);
    auto* headData = head != nullptr ? head->getChildByName ("DATA") : nullptr;
    auto* headRow = headData != nullptr ? headData->getFirstChildElement() : nullptr;
    if (found != nullptr)
        *found = headRow != nullptr;

    Percent popust;
    int metoda = 2;
    if (headRow != nullptr)
    {
        popust = Percent::fromColumn (*headRow, "popust");
        const auto stored = headRow->getStringAttribute ("metoda");
        const int m = stored.getIntValue();
        metoda = stored.isNotEmpty() && (m == 0 || m == 1) ? m : 2;
    }

    std::vector<RacunTotals::Line> lines;
    auto tree = db.sqlFetch ("SELECT p.id AS id,p.kolicina AS kolicina,p.cena AS cena,p.popust AS popust,"
                             "d.id AS ddvid,d.stopnja AS stopnja,d.tip AS tip FROM postavka AS p "
                             "LEFT JOIN ddv AS d ON d.id=p.ddv WHERE p.racun=" + id + " ORDER BY p.id");
    if (auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr)
        for (auto* item : data->getChildIterator())
        {
            RacunTotals::Line line;
            line.kolicina = Quantity::fromColumn (*item, "kolicina");
            line.cena = Quantity::fromColumn (*item, "cena");
            line.rabat = Percent::fromColumn (*item, "popust");
            line.stopnja = Percent::fromColumn (*item, "stopnja");
            line.ddvId = item->getIntAttribute ("ddvid", 0);
            line.ddvTip = item->getIntAttribute ("tip", 0);
            line.racun = id;
            line.id = item->getStringAttribute ("id");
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
