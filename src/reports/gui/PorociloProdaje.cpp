/*
 * Serves four reports with one class, steered by the Report kind fixed at construction. Two kinds
 * list invoices by party and two list single items; that split decides the columns, the sorting
 * and the place where the query's tail is joined. A reload builds the title, runs the kind's query
 * with the conditions from getPogoj, fills the amounts into the loaded rows and then refreshes the
 * table. The small classes at the end only choose a kind and a name.
 */
#include "reports/gui/PorociloProdaje.h"

#include "core/DateTime.h"
#include "reports/TaxFileQueries.h"

namespace
{
using salesreports::Report;

// Header column ids, as the queries give their columns.
constexpr int kCustomerColumn = 3, kLabelColumn = 2, kVatColumn = 5;
// The invoice reports sum their items: without a grouping, no item would still give one row.
constexpr const char* kNoRows = " WHERE 0 GROUP BY r.id";
constexpr int kItemYearColumn = 1, kItemVolumeColumn = 9, kItemGrossColumn = 12, kItemStatusColumn = 13;

const char* titleKey (Report report)
{
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later. The last kind leaves the switch and takes the key returned below it.
    switch (report)
    {
        case Report::byCustomer: return "porociloprodajepokupcu_naslov_porocila";
        case Report::bySupplier: return "porociloprodajepodobavitelju_naslov_porocila";
        case Report::itemSales: return "porociloprodajeartiklov_naslov_porocila";
        case Report::itemDeliveries: break;
    }
    return "porocilodobaveartiklov_naslov_porocila";
}

// Separates the documents the business issues from those it receives. This is a different split
// from salesreports::listsItems: item sales are issued and item deliveries are not, yet both list
// items.
bool issued (Report report)
{
    return report == Report::byCustomer || report == Report::itemSales;
}

// Column keys are made of a specification's prefix and a column name, such as
// pregledbazeartikel_k_ and leto, with stats_ between them for the statistics. The full forms
// stand here, so a column added to a specification needs its keys in this list.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("porociloprodajepokupcu_naslov_porocila"); TRANS ("porociloprodajepodobavitelju_naslov_porocila");
    TRANS ("porociloprodajeartiklov_naslov_porocila"); TRANS ("porocilodobaveartiklov_naslov_porocila");
    TRANS ("racunpregled_kupec"); TRANS ("racunpregled_dobavitelj");
    TRANS ("pregledbazeartikel_k_leto"); TRANS ("pregledbazeartikel_k_oznaka"); TRANS ("pregledbazeartikel_k_kupec");
    TRANS ("pregledbazeartikel_k_datum"); TRANS ("pregledbazeartikel_k_znesek"); TRANS ("pregledbazeartikel_k_ddv");
    TRANS ("pregledbazeartikel_k_skupaj"); TRANS ("pregledbazeartikel_k_placano"); TRANS ("pregledbazeartikel_k_stats_oznaka");
    TRANS ("pregledbazeartikel_k_stats_znesek"); TRANS ("pregledbazeartikel_k_stats_ddv"); TRANS ("pregledbazeartikel_k_stats_skupaj");
    TRANS ("pregledbazeartikel_k_stats_placano");
    TRANS ("pregledbazeartikel_d_leto"); TRANS ("pregledbazeartikel_d_oznaka"); TRANS ("pregledbazeartikel_d_kupec");
    TRANS ("pregledbazeartikel_d_datum"); TRANS ("pregledbazeartikel_d_znesek"); TRANS ("pregledbazeartikel_d_ddv");
    TRANS ("pregledbazeartikel_d_skupaj"); TRANS ("pregledbazeartikel_d_placano"); TRANS ("pregledbazeartikel_d_stats_oznaka");
    TRANS ("pregledbazeartikel_d_stats_znesek"); TRANS ("pregledbazeartikel_d_stats_ddv"); TRANS ("pregledbazeartikel_d_stats_skupaj");
    TRANS ("pregledbazeartikel_d_stats_placano");
    TRANS ("pregledbazeartikel_p_leto"); TRANS ("pregledbazeartikel_p_oznaka"); TRANS ("pregledbazeartikel_p_kupec");
    TRANS ("pregledbazeartikel_p_datum"); TRANS ("pregledbazeartikel_p_aime"); TRANS ("pregledbazeartikel_p_lot");
    TRANS ("pregledbazeartikel_p_volumen"); TRANS ("pregledbazeartikel_p_stevilo"); TRANS ("pregledbazeartikel_p_cena");
    TRANS ("pregledbazeartikel_p_znesek"); TRANS ("pregledbazeartikel_p_ddv"); TRANS ("pregledbazeartikel_p_skupaj");
    TRANS ("pregledbazeartikel_p_rstatus"); TRANS ("pregledbazeartikel_p_stats_oznaka"); TRANS ("pregledbazeartikel_p_stats_volumen");
    TRANS ("pregledbazeartikel_p_stats_stevilo"); TRANS ("pregledbazeartikel_p_stats_znesek"); TRANS ("pregledbazeartikel_p_stats_ddv");
    TRANS ("pregledbazeartikel_p_stats_skupaj");
}

// The customer and the supplier report have the same columns and statistics; the prefix alone
// differs, which gives each its own set of translated headings.
TableColumnSpec partySpec (const char* prefix)
{
    return TableColumnSpec (prefix,
                            { { "leto", CellType::textCentred, 5 }, { "oznaka", CellType::text, 10 }, { "kupec", CellType::longText, 25 },
                              { "datum", CellType::date, 15 }, { "znesek", CellType::amount, 10 }, { "ddv", CellType::amount, 10 },
                              { "skupaj", CellType::amount, 10 }, { "placano", CellType::amount, 10 } },
                            { "id", "link", "link2", "addv", "enota", "parent", "tip", "active", "racunid" },
                            { { "oznaka", StatKind::title }, { "znesek", StatKind::sum }, { "ddv", StatKind::sum },
                              { "skupaj", StatKind::sum }, { "placano", StatKind::sum } });
}
} // namespace

// The base class is built before the member report is set, so the query and the columns are chosen
// from the parameter kind. That works for columnSpecification because it is static.
PorociloProdaje::PorociloProdaje (Report kind, const char* className)
    : PregledBaze (salesreports::query (kind) + kNoRows, false, columnSpecification (kind)),
      StrankaListener (1),
      report (kind)
{
    clearConditions();
    // A negative limit stands for no limit, so the report starts out showing the whole period.
    setLimit (-1);
    setName (className);
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix (className);
    settings.setValue ("fontsizetable", 10);
    settings.setValue ("headerlines", 1);
    settings.setValue ("papersize", 0);

    auto& header = getTable().getHeader();
    if (salesreports::listsItems (kind))
    {
        // Item reports start on the label column with four columns hidden. The ids belong to the
        // item query and must not be mixed with those of the invoice reports, where the same
        // number can mean another column.
        header.setSortColumnId (kLabelColumn, true);
        for (int id : { kItemYearColumn, kItemVolumeColumn, kItemGrossColumn, kItemStatusColumn })
            header.setColumnVisible (id, false);
    }
    else
    {
        // The sort column is also what the summary rows group by, so the customer report opens
        // with one group per customer, while the supplier report opens on the label column.
        header.setSortColumnId (kind == Report::byCustomer ? kCustomerColumn : kLabelColumn, true);
        header.setColumnVisible (kVatColumn, false);
    }
    header.setStretchToFitActive (true);
    summaryRows = true;
}

PorociloProdaje::~PorociloProdaje() = default;

const TableColumnSpec& PorociloProdaje::columnSpecification (Report kind)
{
    // All three specifications are built on the first call, whatever the kind, and then shared, so
    // the returned reference stays valid after the call.
    static const TableColumnSpec customers = partySpec ("pregledbazeartikel_k_");
    static const TableColumnSpec suppliers = partySpec ("pregledbazeartikel_d_");
    // Two result columns are called ddv: the row keeps the later, the article's VAT rate id, so
    // both stay hidden.
    static const TableColumnSpec items ("pregledbazeartikel_p_",
                                        { { "leto", CellType::wholeCentred, 5 }, { "oznaka", CellType::text, 10 },
                                          { "kupec", CellType::longText, 25 }, { "datum", CellType::date, 12 },
                                          { "aime", CellType::longText, 10 }, { "lot", CellType::text, 30 },
                                          { "volumen", CellType::amountTotal, 10 }, { "stevilo", CellType::wholeCentred, 10 },
                                          { "cena", CellType::amount, 10 }, { "znesek", CellType::amount, 10 },
                                          { "ddv", CellType::amount, 10 }, { "skupaj", CellType::amount, 10 },
                                          { "rstatus", CellType::translated, 10 } },
                                        { "id", "link", "link2", "ddv", "enota", "parent", "tip", "active", "racunid",
                                          "postavkaid" },
                                        { { "oznaka", StatKind::title }, { "volumen", StatKind::sum }, { "stevilo", StatKind::sum },
                                          { "znesek", StatKind::sum }, { "ddv", StatKind::sum }, { "skupaj", StatKind::sum } });
    switch (kind)
    {
        case Report::byCustomer: return customers;
        case Report::bySupplier: return suppliers;
        // Sales and deliveries of items share one specification, and with it their translated
        // headings.
        case Report::itemSales:
        case Report::itemDeliveries: break;
    }
    return items;
}

int PorociloProdaje::getStrankaTip() const
{
    // Has to agree with getStrankaNaslov below: both ask issued, so the kinds of party offered and
    // the label beside them cannot drift apart.
    return issued (report) ? kCustomerKinds : kSupplierKinds;
}

juce::String PorociloProdaje::getStrankaNaslov() const
{
    return issued (report) ? TRANS ("racunpregled_kupec") : TRANS ("racunpregled_dobavitelj");
}

juce::String PorociloProdaje::getPogoj()
{
    // A copy keeps the dates and picks out of pogoji. They are read afresh on each call, so a
    // changed period or party replaces the former one instead of adding to it.
    auto all = pogoji;
    all.addArray (salesreports::conditions (report, startDate, endDate,
                                            { getStranka (1).id, getSerija().id, getArtikel().id }));
    const auto joined = all.joinIntoString (" AND ");
    // The item reports get their tail here, the invoice reports in reloadData, so each query has
    // it exactly once. Moving one side without the other would drop the tail or write it twice.
    // Since reloadData puts WHERE in front of this text, the joined conditions must not be empty.
    return salesreports::listsItems (report) ? joined + salesreports::tail (report, getLimit()) : joined;
}

juce::String PorociloProdaje::composeTitle()
{
    auto title = TRANS (titleKey (report));
    // A side of the period that is not set is left out of the title: with only endDate given, the
    // report's name is followed directly by the part for the last day.
    if (startDate.isNotEmpty())
    {
        DateTime first;
        first = startDate;
        title += TRANS ("Porocilo_od") + first.time.formatted (TRANS ("%Y-%m-%d"));
    }
    if (endDate.isNotEmpty())
    {
        // The end is kept exclusive (the next day's start); the title names the period's last day.
        DateTime end;
        end = endDate;
        title += TRANS ("Porocilo_do") + end.previousDayNoon().formatted (TRANS ("%Y-%m-%d"));
    }
    return title;
}

void PorociloProdaje::reloadData()
{
    naslov = composeTitle();
    const bool items = salesreports::listsItems (report);
    sqlQuery (salesreports::query (report) + " WHERE " + getPogoj() + (items ? juce::String() : salesreports::tail (report, getLimit())));
    // Must follow the query, because it works on the rows just loaded, and must come before the
    // sorting below, because the summary rows need the amounts. On failure the table ends up empty
    // instead of showing rows without amounts.
    if (! salesreports::fillAmounts (*this, report, getData()))
    {
        // The rows went with their amounts: the table is told, and the person why.
        attach (forgetResult());
        setErrorMessage (vindoro::taxfiles::amountsNotRead (lastError));
    }
    // The invoice reports stand grouped by the header's column with their summary rows after
    // every reload; the item reports keep the query's date order until the person sorts them.
    if (! items)
        getTable().getHeader().reSortTable();
    // Runs after a failed load as well, so that the table shows the rows are gone.
    updateTableContent();
    selectReferencedRow();
}

// The string becomes both the component's name and the prefix of the print settings, so it has to
// differ between the four reports; two with the same name would share one set of layout settings.
PorociloProdajePoKupcu::PorociloProdajePoKupcu() : PorociloProdaje (Report::byCustomer, "PorociloProdajePoKupcu") {}
PorociloProdajePoDobavitelju::PorociloProdajePoDobavitelju() : PorociloProdaje (Report::bySupplier, "PorociloProdajePoDobavitelju") {}
PorociloProdajeArtiklov::PorociloProdajeArtiklov() : PorociloProdaje (Report::itemSales, "PorociloProdajeArtiklov") {}
PorociloDobaveArtiklov::PorociloDobaveArtiklov() : PorociloProdaje (Report::itemDeliveries, "PorociloDobaveArtiklov") {}
