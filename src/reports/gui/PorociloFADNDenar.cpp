#include "reports/gui/PorociloFADNDenar.h"

#include "core/DateTime.h"
#include "reports/FadnDenar.h"

namespace
{
constexpr int kColourColumn = 9;

/** The day of a stored date text; the day before it for a period's end, which is stored as the
    start of the day after the last one (taken back from noon, so a clock change cannot skip a day). */
juce::String shownDay (const juce::String& sqlText, bool dayBefore)
{
    DateTime day;
    day = sqlText;
    return (dayBefore ? day.previousDayNoon() : day.time).formatted (TRANS ("%Y-%m-%d"));
}
} // namespace

PorociloFADNDenar::PorociloFADNDenar()
    : PregledBaze (FadnDenar::queryText() + " WHERE 0", false, columnSpecification())
{
    setName ("PorociloFADNDenar");
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix ("PorociloFADNDenar");
    settings.setValue ("fontsizetable", 10);
    settings.setValue ("headerlines", 2);
    settings.setValue ("papersize", 1);
    auto& header = getTable().getHeader();
    header.setColumnVisible (kColourColumn, false);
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

void PorociloFADNDenar::reloadData()
{
    naslov = TRANS ("porocilofadndenar_naslov_porocila");
    if (startDate.isNotEmpty())
        naslov += TRANS ("Porocilo_od") + shownDay (startDate, false);
    if (endDate.isNotEmpty())
        naslov += TRANS ("Porocilo_do") + shownDay (endDate, true);
    sqlQuery (FadnDenar::queryText() + " WHERE " + getPogoj());
    FadnDenar::fillAmounts (*this, getData());
    updateTableContent();
    selectReferencedRow();
}

int PorociloFADNDenar::printTableStats (myPrint* output, juce::Rectangle<int> area, int startIndex, int& usedBottom)
{
    auto& header = getTable().getHeader();
    header.setColumnVisible (kDifferenceColumn, true);
    const int answer = PregledBaze::printTableStats (output, area, startIndex, usedBottom);
    header.setColumnVisible (kDifferenceColumn, false);
    return answer;
}
