/*
 * Shows the wine stock of one day as a table whose rows a worker thread computes. The browser is
 * also the database object of the inherited stock computation. A reload starts the progress
 * window, runThread computes the result and notes in explained whether the stock adds up, and
 * reloadData then takes the result, sorts it and restores the selection. The code here updates the
 * table and its header only after the worker has ended.
 */
#include "reports/gui/PorociloZalogVina.h"

#include "core/DateTime.h"
#include "frame/MessageBoxes.h"

namespace
{
constexpr int kCellarColumn = 2;
constexpr int kColourColumn = 4;
constexpr int kVesselIdColumn = 9;
constexpr int kInformationIcon = 3;
} // namespace

// WHERE 0 matches no row, so the first query only supplies the columns and the rows wait for
// reloadData.
PorociloZalogVina::PorociloZalogVina()
    : PregledBaze (withColours (baseQuery().replace (kFromMarker, "FROM zaloga AS z")) + " WHERE 0", false, columnSpecification()),
      ZalogaVina (nullptr)
{
    setDatabase (this);
    setName ("PorociloZalogVina");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix ("PorociloZalogVina");
    settings.setValue ("fontsizetable", 12);
    settings.setValue ("headerlines", 1);
    settings.setValue ("papersize", 0);
    summaryRows = true;
    auto& header = getTable().getHeader();
    header.setSortColumnId (kCellarColumn, true);
    header.setColumnVisible (kColourColumn, false);
    header.setColumnVisible (kVesselIdColumn, false);
    header.setStretchToFitActive (true);
}

PorociloZalogVina::~PorociloZalogVina() = default;

const TableColumnSpec& PorociloZalogVina::columnSpecification()
{
    static const TableColumnSpec spec ("porocilozalogvina_",
                                       { { "posodaoznaka", CellType::textCentred, 15 }, { "kletime", CellType::textCentred, 15 },
                                         { "tipizacija", CellType::textCentred, 25 }, { "tip", CellType::textCentred, 5 },
                                         { "letnik", CellType::wholeCentred, 10 }, { "count", CellType::wholeCentred, 5 },
                                         { "volumen", CellType::amountTotal, 15 }, { "posodaid", CellType::wholeCentred, 3 } },
                                       { "zid", "vinoid", "kletid", "tipsortaid", "sorta", "sortatip", "vinoletnik" },
                                       { { "posodaoznaka", StatKind::title }, { "volumen", StatKind::sum } });
    return spec;
}

// The time in the text is dropped: 2024-03-05 08:00 becomes the end of 5 March.
void PorociloZalogVina::setStartDate (const juce::String& text)
{
    DateTime day;
    day = text;
    startDate = day.toSqlDayEnd();
}

void PorociloZalogVina::reloadData()
{
    // A date years back sums millions of movements: the stock is computed on a worker thread
    // behind a progress window, and the rows change hands here, on the message thread.
    explained = true;
    const bool finished = launchProgressThread (this);
    // The result is taken whether or not the run finished, but only a finished one is shown.
    if (auto result = takeResult(); finished && result != nullptr)
    {
        stealAllData (result);
    }
    else if (getData() != nullptr)
    {
        // No stock computed on half the data, nor one cancelled: the report shows no rows.
        getData()->deleteAllChildElements();
        attach (forgetResult());
    }
    // The row index and the selection belong to the previous rows, so both are dropped before the
    // new ones are used.
    invalidateRowIndex();
    tableList.deselectAllRows();
    selectedRow = nullptr;
    if (finished && ! explained)
        showMessageOK (kInformationIcon, TRANS ("porocilozalogvina_naslov_porocila"), TRANS ("opozorilo negativne vrednosti zalog"), this);

    auto& header = getTable().getHeader();
    // The rows come in the computation's order, so the header's sorting is applied again; id 0
    // means no column is sorted.
    if (const int sortColumn = header.getSortColumnId(); sortColumn != 0)
        sortOrderChanged (sortColumn, header.isSortedForwards());
    updateTableContent();
    selectReferencedRow();
}

void PorociloZalogVina::runThread (Progress& thread)
{
    // The progress object is attached for this run only and detached before the result is
    // reported.
    steps.attach (&thread);
    explained = reloadPregled();
    steps.attach (nullptr);
    setThreadResult (thread.threadShouldExit() ? 0 : 1);
}
