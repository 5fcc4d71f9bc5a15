/*
 * Sums wine sales in memory instead of in SQL: two fetches bring the items, winesales::summarise
 * groups them, and each group becomes one row. The table still needs a result of its own, so an
 * empty query with the right columns is run and the rows are written into its tree. The period
 * setters must have run before a reload, because both the conditions and the title are built from
 * what they keep.
 */
#include "reports/gui/PorociloProdajaVinaTrgi.h"

#include "core/DateTime.h"
#include "reports/ProdajaVinaTrgi.h"

namespace
{
// The table's columns, with no rows: the header is built from it, the rows are the exact sums.
const char* const kShape = "SELECT '' AS kakovost,'' AS barva,'' AS trg,'' AS drzava,0.0 AS volumen,0.0 AS znesek,0.0 AS pcena WHERE 0";

[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("porocilo_prodajavina_potrgih"); TRANS ("porocilo_prodajavina_potrgih_naslov_porocila");
    TRANS ("porocilo_prodajavina_potrgih_kakovost"); TRANS ("porocilo_prodajavina_potrgih_barva");
    TRANS ("porocilo_prodajavina_potrgih_trg"); TRANS ("porocilo_prodajavina_potrgih_drzava");
    TRANS ("porocilo_prodajavina_potrgih_volumen"); TRANS ("porocilo_prodajavina_potrgih_znesek");
    TRANS ("porocilo_prodajavina_potrgih_pcena"); TRANS ("porocilo_prodajavina_potrgih_stats_kakovost");
    TRANS ("porocilo_prodajavina_potrgih_stats_volumen"); TRANS ("porocilo_prodajavina_potrgih_stats_znesek");
    TRANS ("porocilo_prodajavina_potrgih_stats_pcena");
}

juce::String shownDay (const juce::String& stored)
{
    DateTime day;
    day = stored;
    return day.time.formatted (TRANS ("%Y-%m-%d"));
}
} // namespace

PorociloProdajaVinaTrgi::PorociloProdajaVinaTrgi() : PregledBaze (kShape, false, columnSpecification())
{
    setName ("PorociloProdajaVinaTrgi");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix (kPrintPrefix);
    settings.setValue ("fontsizetable", 12);
    settings.setValue ("headerlines", 1);
    settings.setValue ("papersize", 0);
    auto& header = getTable().getHeader();
    header.setSortColumnId (1, true);
    header.setStretchToFitActive (true);
}

PorociloProdajaVinaTrgi::~PorociloProdajaVinaTrgi() = default;

const TableColumnSpec& PorociloProdajaVinaTrgi::columnSpecification()
{
    // The entry pcena:znesek:volumen makes the total price a ratio of the two sums, not a sum or
    // mean of the prices. With 100 litres for 500 and 300 litres for 900 it is 1400 / 400 = 3.50,
    // while the mean of 5.00 and 3.00 would be 4.00.
    static const TableColumnSpec spec ("porocilo_prodajavina_potrgih_",
                                       { { "kakovost", CellType::textCentred, 15 }, { "barva", CellType::textCentred, 10 },
                                         { "trg", CellType::text, 10 }, { "drzava", CellType::text, 10 },
                                         { "volumen", CellType::amountTotal, 15 }, { "znesek", CellType::amountTotal, 15 },
                                         { "pcena", CellType::quantity, 15 } },
                                       {},
                                       { { "kakovost", StatKind::title }, { "volumen", StatKind::sum }, { "znesek", StatKind::sum },
                                         { "pcena:znesek:volumen", StatKind::ratio } });
    return spec;
}

void PorociloProdajaVinaTrgi::setStartDate (const juce::String& text)
{
    // Each call appends a condition and replaces none, so a second date without clearing the
    // conditions first would leave both in force. The plain text is kept too, for the title.
    pogoji.add ("g.datum>='" + text + "'");
    startDate = text;
}

void PorociloProdajaVinaTrgi::setEndDate (const juce::String& text)
{
    pogoji.add ("g.datum<'" + text + "'");
    endDate = text;
}

juce::String PorociloProdajaVinaTrgi::getPogoj()
{
    // Works on a copy, so that repeated calls do not pile the invoice conditions up in pogoji. The
    // row limit is left out on purpose of the result: it counts groups, and cutting the items
    // would falsify their sums.
    auto conditions = pogoji;
    conditions.addArray (winesales::invoiceConditions());
    return conditions.joinIntoString (" AND ");
}

juce::String PorociloProdajaVinaTrgi::composeTitle()
{
    // The end is stored exclusive (the next day's start); the title names the period's last day.
    DateTime end;
    // For a period whose last day is 31 January, endDate holds the start of 1 February, and
    // previousDayNoon leads back to 31 January.
    end = endDate;
    return TRANS ("porocilo_prodajavina_potrgih_naslov_porocila") + TRANS ("Porocilo_od") + shownDay (startDate)
           + TRANS ("Porocilo_do") + end.previousDayNoon().formatted (TRANS ("%Y-%m-%d"));
}

void PorociloProdajaVinaTrgi::reloadData()
{
    naslov = composeTitle();

    const auto white = TRANS ("belovino"), red = TRANS ("rdecevino");
    const auto conditions = getPogoj();
    // Both fetches use the same conditions, so the two parts cover the same invoices. A fetch that
    // returns no tree passes null for its part.
    auto items = sqlFetch (winesales::itemSql (white, red, conditions));
    auto packs = sqlFetch (winesales::packItemSql (white, red, conditions));
    const auto groups = winesales::summarise (items != nullptr ? items->getChildByName ("DATA") : nullptr,
                                              packs != nullptr ? packs->getChildByName ("DATA") : nullptr);

    // The rows go into the tree of the shape query, so the browser counts them as its own.
    sqlQuery (juce::String (kShape) + getLimit());
    // The tree is taken out of the browser while rows are added and given back by attach below;
    // the row index is invalidated after that because the rows are new.
    auto tree = forgetResult();
    if (auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr)
    {
        const int limit = getLimitRows();
        for (const auto& g : groups)
        {
            // A negative limit means all groups, and zero means none. With a limit of 2 and three
            // groups, rows are added at counts 0 and 1 and the loop stops at 2; the groups shown
            // are still summed in full.
            if (limit >= 0 && data->getNumChildElements() >= limit)
                break;
            auto* row = data->createNewChildElement ("ITEM");
            row->setAttribute ("kakovost", g.kakovost);
            row->setAttribute ("barva", g.barva);
            row->setAttribute ("trg", g.trg);
            row->setAttribute ("drzava", g.countries.joinIntoString (","));
            row->setAttribute ("volumen", g.litres.toSql());
            row->setAttribute ("znesek", g.amount.toSql());
            // Zero litres have no price per litre: the cell stays empty.
            if (const auto price = g.pricePerLitre())
                row->setAttribute ("pcena", *price);
        }
    }
    attach (std::move (tree));
    invalidateRowIndex();
    updateTableContent();
    selectReferencedRow();
}
