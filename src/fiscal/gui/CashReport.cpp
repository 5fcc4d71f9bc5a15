/*
 * Lists the invoices that match a set of conditions and adds up their money columns. Construction
 * runs a query without results and sets up printing, sorting and the columns first shown. The rows
 * come with reloadData(), which takes the caption and the WHERE text from the conditions at that
 * moment, so changed conditions show only after another reload. sumOf() then works on the rows
 * last loaded.
 */
#include "fiscal/gui/CashReport.h"

namespace
{
constexpr int kLabelColumn = 1;
// Read as positions in columnSpecification(), counted from 1, these are oznakaracuna, Datum,
// Avtor, Kupec, Skupaj and Placano. A column inserted ahead of them shifts the numbers.
const int kShownAtStart[] = { 5, 7, 11, 12, 19, 20 };
} // namespace

// The condition 0 matches no row. getPogoj() cannot serve here, because the Conditions base is
// constructed after PregledBaze.
CashReport::CashReport (int paymentMethod, int premise, int cashRegister)
    : PregledBaze (cashreport::queryText() + " WHERE 0", false, columnSpecification()),
      cashreport::Conditions (paymentMethod, premise, cashRegister)
{
    setName ("CashReport");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix ("CashReport");
    settings.setValue ("fontsizetable", 11);
    settings.setValue ("headerlines", 2);
    settings.setValue ("papersize", 1);

    auto& header = getTable().getHeader();
    header.setSortColumnId (kLabelColumn, true);
    header.setStretchToFitActive (false);
    // Passing false counts hidden columns too, so the limit stays at 23 while columns are being
    // hidden. Counting visible ones, the loop would stop after id 14 and leave 15 to 18 showing.
    for (int id = 1; id <= header.getNumColumns (false); ++id)
        header.setColumnVisible (id, std::find (std::begin (kShownAtStart), std::end (kShownAtStart), id) != std::end (kShownAtStart));
}

const TableColumnSpec& CashReport::columnSpecification()
{
    static const TableColumnSpec spec (
        "cashreport_",
        { { "oznakapp", CellType::textCentred, 5 }, { "Blagajna", CellType::textCentred, 5 }, { "Leto", CellType::wholeCentred, 5 },
          { "Zaporedna", CellType::wholeCentred, 5 }, { "oznakaracuna", CellType::textCentred, 10 }, { "Dobavnica", CellType::textCentred, 5 },
          { "Datum", CellType::date, 15 }, { "DatumOpr", CellType::date, 15 }, { "Rok", CellType::date, 15 },
          { "datumprejeto", CellType::date, 15 }, { "Avtor", CellType::textCentred, 15 }, { "Kupec", CellType::multiLine, 25 },
          { "Naslov", CellType::textCentred, 15 }, { "Dostava", CellType::textCentred, 10 }, { "Placilo", CellType::textCentred, 10 },
          { "Popust", CellType::number, 5 }, { "DDV", CellType::amount, 15 }, { "Znesek", CellType::amount, 15 },
          { "Skupaj", CellType::amount, 15 }, { "Placano", CellType::amount, 15 }, { "DatumPlacila", CellType::date, 15 },
          { "sklic", CellType::textCentred, 10 }, { "kopija", CellType::wholeCentred, 5 } },
        { "id" },
        { { "oznakapp", StatKind::title }, { "DDV", StatKind::sum }, { "Znesek", StatKind::sum }, { "Skupaj", StatKind::sum },
          { "Placano", StatKind::sum } });
    return spec;
}

void CashReport::reloadData()
{
    naslov = caption();
    sqlQuery (cashreport::queryText() + " WHERE " + getPogoj());
    // The totals go into the rows before the sort and the redraw, so that both use the filled
    // figures.
    cashreport::fillExactTotals (getData(), *this);
    getTable().getHeader().reSortTable();
    updateTableContent();
    selectReferencedRow();
}

vindoro::Amount CashReport::sumOf (const char* column)
{
    vindoro::Amount sum;
    if (auto* data = getData())
        for (auto* row : data->getChildIterator())
            sum += vindoro::Amount::fromColumn (*row, column);
    return sum;
}
