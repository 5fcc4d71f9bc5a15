#include "invoices/StoredDocumentTotals.h"

#include "db/RowCursor.h"
#include "db/SqlValueText.h"
#include "db/SqlitetoXml.h"

#include <cmath>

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

/** A stored price as UnitPrice::fromColumn reads the text a row tree holds for it (the REAL's
    twenty digits rounded half away from zero at the tenth decimal), without making the text.
    Where the scaled double lies near a whole count of the tenth decimal (its error below 0.11 of
    one for prices under 100,000), the digits round to that count; a price near a half, or larger,
    is read from its text. */
UnitPrice storedPrice (double stored)
{
    const double scaled = stored * (double) UnitPrice::scale;
    const double nearest = std::nearbyint (scaled);
    if (std::abs (stored) < 1e5 && std::abs (scaled - nearest) < 0.25)
        return UnitPrice::fromCount ((std::int64_t) nearest);
    return UnitPrice::fromColumn (sqlvalue::formatReal20 (stored)).value_or (UnitPrice());
}

bool StoredVatRates::read (SqlitetoXml& db)
{
    byId.clear();
    RowCursor rows (db, "SELECT id,stopnja,tip FROM ddv");
    while (rows.next())
        byId[(int) rows.integer (0)] = { Percent::fromStoredDouble (rows.real (1)).value_or (Percent()), (int) rows.integer (2),
                                         ! rows.isNull (2) };
    return ! rows.failed();
}

bool StoredVatRates::apply (RacunTotals::Line& line) const
{
    if (const auto found = byId.find (line.ddvId); found != byId.end())
    {
        line.stopnja = found->second.stopnja;
        line.ddvTip = found->second.tip;
        return found->second.kindStored;
    }
    line.ddvId = 0;
    line.stopnja = Percent();
    line.ddvTip = 0;
    return false;
}

RacunTotals::Line storedLineAt (const RowCursor& row, int first, const StoredVatRates& rates)
{
    // A REAL's twenty-digit text read back gives the double itself: the stored-double rule sees
    // what it sees in a row tree; NULL reads as zero there and here.
    RacunTotals::Line line;
    line.kolicina = Quantity::fromStoredDouble (row.real (first)).value_or (Quantity());
    line.cena = storedPrice (row.real (first + 1));
    line.rabat = Percent::fromStoredDouble (row.real (first + 2)).value_or (Percent());
    if (! row.isNull (first + 3))
    {
        line.ddvId = (int) row.integer (first + 3);
        rates.apply (line);
    }
    return line;
}

int storedMethodAt (const RowCursor& row, int column)
{
    if (row.isNull (column))
        return RacunTotals::methodOf ({});
    // The stored values 0, 1 and 2 need no text; any other is read by the one rule from its text.
    const double stored = row.real (column);
    if (stored == 0.0 || stored == 1.0 || stored == 2.0)
        return (int) stored;
    return RacunTotals::methodOf (juce::String (stored));
}

RacunTotals storedRacunTotals (SqlitetoXml& db, int racunId, bool* found, std::vector<int>* lineIds)
{
    const auto id = juce::String (racunId);
    auto head = db.sqlFetch ("SELECT popust,metoda FROM racun WHERE id=?", { racunId });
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
                             "LEFT JOIN ddv AS d ON d.id=p.ddv WHERE p.racun=? ORDER BY p.id", { racunId });
    if (auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr)
        for (auto* item : data->getChildIterator())
        {
            auto line = storedLine (*item);
            line.racun = id;
            lines.push_back (line);
            if (lineIds != nullptr)
                lineIds->push_back (item->getIntAttribute ("id"));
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
