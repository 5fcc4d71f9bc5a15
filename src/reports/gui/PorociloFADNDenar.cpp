/*
 * Loads the money lines of a period in two steps on the calling thread: one query brings the rows,
 * then FadnDenar fills the amounts into that same result. The constructor opens the table on the
 * same query text with a condition that matches nothing, so the columns exist before a period is
 * chosen. Printing is left to the base class, with one column shown just for the statistics.
 */
#include "reports/gui/PorociloFADNDenar.h"

#include "reports/FadnDenar.h"
#include "reports/gui/FadnReportOpening.h"

namespace
{
constexpr int kColourColumn = 9;
} // namespace

PorociloFADNDenar::PorociloFADNDenar()
    : PregledBaze (FadnDenar::queryText() + " WHERE 0", false, columnSpecification())
{
    FadnReportOpening::open (*this, printLayout, "PorociloFADNDenar", 2);
    auto& header = getTable().getHeader();
    header.setColumnVisible (kColourColumn, false);
    // The id is 15 although the column list has 13 entries: header ids are not positions in that
    // list, so check them when the query's columns change.
    header.setColumnVisible (kDifferenceColumn, false);
    header.setStretchToFitActive (true);
}

PorociloFADNDenar::~PorociloFADNDenar() = default;

const TableColumnSpec& PorociloFADNDenar::columnSpecification()
{
    static const TableColumnSpec spec (
        "porocilofadndenar_",
        { { "_rownumber_", CellType::wholeCentred, 3 }, { "rtip", CellType::documentKind, 7 }, { "oznaka", CellType::text, 10 },
          { "datum", CellType::date, 12 }, { "opis", CellType::longText, 30 }, { "vrstavina", CellType::wineColour, 8 },
          { "ddv", CellType::number, 6 }, { "kolicina", CellType::amountTotal, 7 }, { "em", CellType::textCentred, 4 },
          { "prejemek", CellType::amount, 13 }, { "izdatek", CellType::amount, 13 }, { "razlika", CellType::amount, 13 },
          { "dejavnost", CellType::itemKind, 20 } },
        { "pridx", "rid", "pid" },
        { { "oznaka", StatKind::title }, { "prejemek", StatKind::sum }, { "izdatek", StatKind::sum },
          { "razlika:prejemek:izdatek", StatKind::dif } });
    return spec;
}

juce::String PorociloFADNDenar::getPogoj()
{
    return FadnDenar::conditions (pogoji, startDate, endDate, getLimit());
}

juce::String PorociloFADNDenar::composeTitle()
{
    return FadnReportOpening::title ("porocilofadndenar_naslov_porocila", startDate, endDate);
}

void PorociloFADNDenar::reloadData()
{
    naslov = composeTitle();
    sqlQuery (FadnDenar::queryText() + " WHERE " + getPogoj());
    if (! FadnDenar::fillAmounts (*this, getData()))
    {
        // Its rows went with the amounts: the table must know it holds none.
        attach (forgetResult());
        setErrorMessage (TRANS ("SQL error 2:") + " " + lastError);
    }
    updateTableContent();
    selectReferencedRow();
}

int PorociloFADNDenar::printTableStats (myPrint* output, juce::Rectangle<int> area, int startIndex, int& usedBottom)
{
    // The column is visible only while the base class prints the statistics, where razlika stands
    // for prejemek less izdatek: 500 and 320 give 180. The answer waits in a local because the
    // column must be hidden again before returning.
    auto& header = getTable().getHeader();
    header.setColumnVisible (kDifferenceColumn, true);
    const int answer = PregledBaze::printTableStats (output, area, startIndex, usedBottom);
    header.setColumnVisible (kDifferenceColumn, false);
    return answer;
}
