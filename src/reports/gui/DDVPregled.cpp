/*
 * Builds the VAT return table for a period and prints it as the return's form. A reload runs the
 * return query under the report's conditions, has the amounts of the documents computed for those
 * same conditions, and writes them into the rows; when they cannot be computed the table is
 * emptied and shows the reason. Printing draws no table of its own: it passes the title, the VAT
 * difference summed from the loaded rows and two callbacks for the statistics to the form. The
 * difference therefore needs a reload first, and `lastConditions` links building the query to
 * computing the amounts.
 */
#include "reports/gui/DDVPregled.h"

#include "core/DateTime.h"
#include "core/Log.h"
#include "reports/DDVObrazec.h"
#include "reports/TaxFileQueries.h"
#include "reports/VatBooks.h"
#include "widgets/Statistika.h"

namespace
{
// The keys are the prefix in columnSpecification joined to each column name, and again with
// `stats_` between them for the statistics columns. A column added or renamed there needs its keys
// changed here too.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("ddvizdaniracuni_datumddv"); TRANS ("ddvizdaniracuni_datumknjizenja"); TRANS ("ddvizdaniracuni_dokument");
    TRANS ("ddvizdaniracuni_kupec"); TRANS ("ddvizdaniracuni_davcna"); TRANS ("ddvizdaniracuni_p11");
    TRANS ("ddvizdaniracuni_p11a"); TRANS ("ddvizdaniracuni_p12"); TRANS ("ddvizdaniracuni_p13");
    TRANS ("ddvizdaniracuni_p14"); TRANS ("ddvizdaniracuni_p15"); TRANS ("ddvizdaniracuni_p21");
    TRANS ("ddvizdaniracuni_p22"); TRANS ("ddvizdaniracuni_p23"); TRANS ("ddvizdaniracuni_p23a");
    TRANS ("ddvizdaniracuni_p24"); TRANS ("ddvizdaniracuni_p24a"); TRANS ("ddvizdaniracuni_p25");
    TRANS ("ddvizdaniracuni_p25a"); TRANS ("ddvizdaniracuni_p26"); TRANS ("ddvizdaniracuni_p31");
    TRANS ("ddvizdaniracuni_p31a"); TRANS ("ddvizdaniracuni_p32"); TRANS ("ddvizdaniracuni_p32a");
    TRANS ("ddvizdaniracuni_p33"); TRANS ("ddvizdaniracuni_p34"); TRANS ("ddvizdaniracuni_p35");
    TRANS ("ddvizdaniracuni_p41"); TRANS ("ddvizdaniracuni_p42"); TRANS ("ddvizdaniracuni_p43");
    TRANS ("ddvizdaniracuni_stats_davcna"); TRANS ("ddvizdaniracuni_stats_p11"); TRANS ("ddvizdaniracuni_stats_p11a");
    TRANS ("ddvizdaniracuni_stats_p12"); TRANS ("ddvizdaniracuni_stats_p13"); TRANS ("ddvizdaniracuni_stats_p14");
    TRANS ("ddvizdaniracuni_stats_p15"); TRANS ("ddvizdaniracuni_stats_p21"); TRANS ("ddvizdaniracuni_stats_p22");
    TRANS ("ddvizdaniracuni_stats_p23"); TRANS ("ddvizdaniracuni_stats_p23a"); TRANS ("ddvizdaniracuni_stats_p24");
    TRANS ("ddvizdaniracuni_stats_p24a"); TRANS ("ddvizdaniracuni_stats_p25"); TRANS ("ddvizdaniracuni_stats_p25a");
    TRANS ("ddvizdaniracuni_stats_p26"); TRANS ("ddvizdaniracuni_stats_p31"); TRANS ("ddvizdaniracuni_stats_p31a");
    TRANS ("ddvizdaniracuni_stats_p32"); TRANS ("ddvizdaniracuni_stats_p32a"); TRANS ("ddvizdaniracuni_stats_p33");
    TRANS ("ddvizdaniracuni_stats_p34"); TRANS ("ddvizdaniracuni_stats_p35"); TRANS ("ddvizdaniracuni_stats_p41");
    TRANS ("ddvizdaniracuni_stats_p42"); TRANS ("ddvizdaniracuni_stats_p43");
}

// Fields getDDVDifference adds, and below them those it subtracts. The p11 to p15 and p31 to p35
// columns are summed under the table but do not enter the difference.
const char* const kOutputVat[] = { "p21", "p22", "p23", "p23a", "p24", "p24a", "p25", "p25a", "p26" };
const char* const kDeductibleVat[] = { "p41", "p42", "p43" };

juce::String shownDay (const juce::Time& t)
{
    return t.formatted (TRANS ("%Y-%m-%d"));
}
} // namespace

// `WHERE 0` matches no row, so the table opens empty with its columns in place until reloadData
// runs the real conditions.
DDVPregled::DDVPregled() : PregledBaze (vindoro::vatbooks::returnQuery() + " WHERE 0", false, columnSpecification())
{
    setName ("DDVPregled");
    // The amount columns are written by fill after the load: their NULL cells need not be held first.
    nullCellsLeftOut = true;
    auto& settings = printLayout.layoutSettings;
    settings.setPrefix ("DDVPregled");
    settings.setValue ("fontsizetable", 12);
    settings.setValue ("headerlines", 3);
    settings.setValue ("papersize", 0);
    auto& header = getTable().getHeader();
    header.setSortColumnId (1, true);
    // Thirty columns squeezed into the window would show none: they keep their widths and scroll.
    header.setStretchToFitActive (false);
}

const TableColumnSpec& DDVPregled::columnSpecification()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The 25 amount columns have the same names in the column list and in the sums; `davcna` is
    // the one statistics column that holds a title instead of a sum.
    constexpr auto a = CellType::amountBlankZero;
    constexpr auto s = StatKind::sum;
    static const TableColumnSpec spec (
        "ddvizdaniracuni_",
        { { "datumddv", CellType::date, 15 }, { "datumknjizenja", CellType::date, 15 }, { "dokument", CellType::textCentred, 15 },
          { "kupec", CellType::text, 25 }, { "davcna", CellType::textCentred, 15 }, { "p11", a, 10 }, { "p11a", a, 10 },
          { "p12", a, 10 }, { "p13", a, 10 }, { "p14", a, 10 }, { "p15", a, 10 }, { "p21", a, 10 }, { "p22", a, 10 },
          { "p23", a, 10 }, { "p23a", a, 10 }, { "p24", a, 10 }, { "p24a", a, 10 }, { "p25", a, 10 }, { "p25a", a, 10 },
          { "p26", a, 10 }, { "p31", a, 10 }, { "p31a", a, 10 }, { "p32", a, 10 }, { "p32a", a, 10 }, { "p33", a, 10 },
          { "p34", a, 10 }, { "p35", a, 10 }, { "p41", a, 10 }, { "p42", a, 10 }, { "p43", a, 10 } },
        { vindoro::vatbooks::kDocumentColumn },
        { { "davcna", StatKind::title }, { "p11", s }, { "p11a", s }, { "p12", s }, { "p13", s }, { "p14", s }, { "p15", s },
          { "p21", s }, { "p22", s }, { "p23", s }, { "p23a", s }, { "p24", s }, { "p24a", s }, { "p25", s }, { "p25a", s },
          { "p26", s }, { "p31", s }, { "p31a", s }, { "p32", s }, { "p32a", s }, { "p33", s }, { "p34", s }, { "p35", s },
          { "p41", s }, { "p42", s }, { "p43", s } });
    return spec;
}

juce::String DDVPregled::getPogoj()
{
    // The fixed conditions go into this object before the base class is asked for its text.
    vindoro::vatbooks::addFixedConditions (*this, "0,2,10,12");
    // Kept without the sorting tail, because reloadData passes the bare conditions on to compute.
    lastConditions = PorociloPogoj::getPogoj();
    return lastConditions + vindoro::vatbooks::tail ("datumddv ASC");
}

juce::String DDVPregled::composeTitle()
{
    DateTime start, end;
    start = startDate;
    end = endDate;
    // The end day shown comes from previousDayNoon(), not from the end date itself: an end date of
    // 1 February reads as 31 January.
    return TRANS ("obrazec_ddv_1") + TRANS ("Porocilo_od") + shownDay (start.time) + TRANS ("Porocilo_do") + shownDay (end.previousDayNoon());
}

void DDVPregled::reloadData()
{
    naslov = composeTitle();
    // getPogoj is called while this query text is put together and sets `lastConditions`; compute
    // below relies on that, so the query has to come first.
    sqlQuery (vindoro::vatbooks::returnQuery() + " WHERE " + getPogoj() + getLimit());
    if (const auto figures = vindoro::vatbooks::compute (*this, lastConditions))
        vindoro::vatbooks::fill (getData(), vindoro::vatbooks::returnFields(), *figures);
    else
    {
        // Rows without their documents' figures would show a return of nothing owed.
        const auto reason = vindoro::taxfiles::amountsNotRead (lastError);
        if (auto* data = getData())
            data->deleteAllChildElements();
        attach (forgetResult());
        setErrorMessage (reason);
    }
    // Sorting waits until the amounts are filled in, since a sort by an amount column would
    // otherwise order the rows by values not yet written. The content and the selection follow, on
    // the final order.
    getTable().getHeader().reSortTable();
    updateTableContent();
    selectReferencedRow();
}

// Sums exact amounts row by row. A row with p22 = 220.00 and p41 = 50.00 gives 170.00 to pay; a
// second row with only p41 = 200.00 brings the total to -30.00, to claim back.
vindoro::Amount DDVPregled::getDDVDifference()
{
    if (getStatistika() == nullptr)
    {
        vindoro::vlog ("DDVPregled::getDDVDifference", "ERROR: no stats");
        return {};
    }
    vindoro::Amount d;
    if (auto* data = getData())
        for (auto* row : data->getChildIterator())
        {
            // Deleted rows and those marked as ignored by the statistics are left out of the
            // difference.
            if (row->getBoolAttribute ("deleted") || isIgnStatsRow (row))
                continue;
            for (auto* name : kOutputVat)
                d += vindoro::Amount::fromColumn (*row, name);
            for (auto* name : kDeductibleVat)
                d -= vindoro::Amount::fromColumn (*row, name);
        }
    return d;
}

int DDVPregled::printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                             int totalPages)
{
    // printTableInit gets this copy, so the caller's settings are not the ones handed to it. The
    // callbacks below hold the copy by reference and the report by pointer: they are valid only
    // during this call, which is enough because the form is laid out before it returns.
    VindorPrintSettings copy (settings);
    DDVObrazec::Statistics stats {
        [this, &copy] (myPrint* out, juce::Rectangle<int> a, const juce::Font& font) { printTableInit (out, a, font, copy); },
        [this] (myPrint* out, juce::Rectangle<int> a, int index, int& used) { return printTableStats (out, a, index, used); }
    };
    DDVObrazec form (composeTitle(), getDDVDifference(), std::move (stats));
    return form.layout (area, printer, output, totalPages);
}
