/*
 * Shows the article stock at the end of a chosen day in a sortable, printable table. reloadData
 * starts the computation and waits behind a progress window while runThread works on another
 * thread; the finished rows are then moved into the table on the message thread. The worker never
 * touches the shown rows itself.
 */
#include "warehouse/gui/PorociloZalogArtiklov.h"

#include "core/DateTime.h"

// The WHERE 0 condition matches no row, so the table opens empty and the costly stock computation
// waits for reloadData.
PorociloZalogArtiklov::PorociloZalogArtiklov()
    : PregledBaze (baseQuery().replace (kFromMarker, "FROM hramba AS h") + " WHERE 0", false, columnSpecification()),
      ZalogaArtiklov (this)
{
    setName ("PorociloZalogArtiklov");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix ("PorociloZalogArtiklov");
    settings.setValue ("fontsizetable", 10);
    settings.setValue ("headerlines", 1);
    settings.setValue ("papersize", 0);
    summaryRows = true;
    auto& header = getTable().getHeader();
    header.setSortColumnId (2, true);
    header.setColumnVisible (11, false);
    header.setStretchToFitActive (true);
}

PorociloZalogArtiklov::~PorociloZalogArtiklov() = default;

const TableColumnSpec& PorociloZalogArtiklov::columnSpecification()
{
    static const TableColumnSpec spec ("porocilozalogartiklov_",
                                       { { "artikelime", CellType::text, 20 }, { "skladisceime", CellType::textCentred, 10 },
                                         { "lastnik", CellType::textCentred, 15 }, { "serija", CellType::textCentred, 10 },
                                         { "steklenica", CellType::textCentred, 15 }, { "kvaliteta", CellType::textCentred, 10 },
                                         { "volumen", CellType::amountTotal, 15 }, { "stevilo", CellType::wholeRight, 15 },
                                         { "hid", CellType::wholeCentred, 3 } },
                                       { "aid", "skid" },
                                       { { "artikelime", StatKind::title }, { "volumen", StatKind::sum }, { "stevilo", StatKind::sum } });
    return spec;
}

void PorociloZalogArtiklov::setStartDate (const juce::String& text)
{
    DateTime day;
    day = text;
    startDate = day.toSqlDayEnd();
}

void PorociloZalogArtiklov::reloadData()
{
    // A day years back sums hundreds of thousands of movements: the stock is computed on a worker
    // thread behind a progress window, and the rows change hands here, on the message thread.
    const bool finished = launchProgressThread (this);
    // The result is taken even when the run did not finish, so rows of a broken-off run are not
    // left behind for a later one.
    if (auto result = takeResult(); finished && result != nullptr)
    {
        stealAllData (result);
    }
    else if (getData() != nullptr)
    {
        // No stock replayed on half the data, nor one cancelled: the report shows no rows.
        getData()->deleteAllChildElements();
        attach (forgetResult());
    }
    // Index and selection still refer to the replaced rows, so they are dropped before anything
    // reads the new ones.
    invalidateRowIndex();
    tableList.deselectAllRows();
    selectedRow = nullptr;

    auto& header = getTable().getHeader();
    // Fresh rows come in the computation's order, so the user's sorting is applied again; column
    // id 0 means no sorting is set.
    if (const int sortColumn = header.getSortColumnId(); sortColumn != 0)
        sortOrderChanged (sortColumn, header.isSortedForwards());
    updateTableContent();
    selectReferencedRow();
}

void PorociloZalogArtiklov::runThread (Progress& thread)
{
    // The progress object is attached only while the computation runs, so steps holds no pointer
    // to it afterwards. The result is 1 only if the computation succeeded and no stop was
    // requested, so a cancel in the last moment still gives 0.
    steps.attach (&thread);
    const bool computed = reloadPregled();
    steps.attach (nullptr);
    setThreadResult (computed && ! thread.threadShouldExit() ? 1 : 0);
}
