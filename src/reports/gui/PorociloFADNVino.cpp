/*
 * Runs the report's data load as a walk on a worker thread and hands the finished tree to the
 * table on the calling thread. The two sides share three members: request goes in, walked and
 * totals come out. reloadData sets request before the launch and takes walked after it, so the
 * launch has to return only when runThread is done. The totals stay behind for the footer, which
 * is drawn here and not by the base class.
 */
#include "reports/gui/PorociloFADNVino.h"

#include "print/myPrint.h"
#include "reports/gui/FadnReportOpening.h"

namespace
{
constexpr int kRowNumberColumn = 1;
constexpr int kEntryColumn = 2;
constexpr int kPartyColumn = 5;
constexpr int kColourColumn = 8;
} // namespace

PorociloFADNVino::PorociloFADNVino()
    : PregledBaze (FadnVinoWalk::baseQuery() + " WHERE 0 LIMIT 0", false, columnSpecification())
{
    FadnReportOpening::open (*this, printLayout, "PorociloFADNVino", 3);
    auto& header = getTable().getHeader();
    header.setSortColumnId (kRowNumberColumn, true);
    header.setColumnVisible (kEntryColumn, false);
    header.setColumnVisible (kPartyColumn, false);
    header.setColumnVisible (kColourColumn, false);
    header.setStretchToFitActive (false);
}

PorociloFADNVino::~PorociloFADNVino() = default;

const TableColumnSpec& PorociloFADNVino::columnSpecification()
{
    static const TableColumnSpec spec (
        "porocilofadnvino_",
        { { "_rownumber_", CellType::wholeCentred, 4 }, { "gid", CellType::wholeCentred, 5 }, { "datum", CellType::date, 15 },
          { "opravilo", CellType::translated, 10 }, { "vindor", CellType::textCentred, 10 }, { "oznaka", CellType::longText, 25 },
          { "vrstavina", CellType::wineColour, 5 }, { "em", CellType::textCentred, 4 }, { "zacetno", CellType::amount, 15 },
          { "pridelano", CellType::amount, 15 }, { "prodano", CellType::amount, 15 }, { "turisticna", CellType::amount, 15 },
          { "poraba", CellType::amount, 15 }, { "pokrmljeno", CellType::amount, 15 }, { "predelava", CellType::amount, 15 },
          { "seme", CellType::amount, 15 }, { "kalo", CellType::amount, 15 }, { "koncno", CellType::amount, 15 } },
        { "oid", "pvmax", "pamax" },
        { { "oznaka", StatKind::title }, { "pridelano", StatKind::sum }, { "prodano", StatKind::sum }, { "turisticna", StatKind::sum },
          { "poraba", StatKind::sum }, { "pokrmljeno", StatKind::sum }, { "predelava", StatKind::sum }, { "seme", StatKind::sum },
          { "kalo", StatKind::sum } });
    return spec;
}

juce::String PorociloFADNVino::getPogoj()
{
    return FadnVinoWalk::periodConditions (pogoji, startDate, endDate, getLimit());
}

juce::String PorociloFADNVino::composeTitle()
{
    return FadnReportOpening::title ("porocilofadnvino_naslov_porocila", startDate, endDate);
}

void PorociloFADNVino::reloadData()
{
    naslov = composeTitle();

    // The walk reads the period's entries itself, on the worker thread; the table keeps what it
    // shows until a walk ends.
    request = { pogoji, startDate, endDate, limit };
    // Cleared so that a tree found after the launch can only come from this walk. Both tests must
    // pass before the table changes; otherwise its old rows stay.
    walked.reset();
    if (launchProgressThread (this) && walked != nullptr)
    {
        attach (std::move (walked));
        invalidateRowIndex();
        tableList.deselectAllRows();
        // The selection belongs to the rows just replaced, so it is dropped before the table is
        // refreshed and the referenced row is looked up anew.
        selectedRow = nullptr;
        updateTableContent();
        selectReferencedRow();
    }
    walked.reset();
}

void PorociloFADNVino::runThread (Progress& thread)
{
    // Failure is the starting result, and it turns to 1 only when the walk has returned a tree.
    setThreadResult (0);
    totals = {};
    walked.reset();
    FadnVinoWalk walk (*this);
    walked = walk.run (request, thread);
    // Copied out because the walk is a local and ends with this method, while the footer is
    // printed later.
    totals = walk.getTotals();
    setThreadResult (walked != nullptr ? 1 : 0);
}

int PorociloFADNVino::printTableStats (myPrint* output, juce::Rectangle<int> area, int, int& usedBottom)
{
    // Set first, so a footer that does not fit reports no space used.
    usedBottom = area.getY();
    auto font = printLayout.printFont;
    font.setBold (false);
    const float border = printLayout.cellBorder;
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (font, FadnVinoWalk::footerText (totals), (float) area.getX() + border,
                             (float) area.getY() + font.getHeight(), (float) area.getWidth() - 2.0f * border,
                             juce::Justification::right);
    // With a top of 700, a border of 2 and text 30.4 high, the height is 34.4: a bottom of 780
    // holds it, and usedBottom becomes 735, rounded up so that what follows cannot touch the text.
    const float height = 2.0f * border + glyphs.getBoundingBox (0, -1, true).getHeight();
    if ((float) area.getY() + height > (float) area.getBottom())
        return 1;
    // Without an output this is a measuring pass: the same answer and usedBottom come back, but
    // nothing is drawn.
    if (output != nullptr)
    {
        output->setFill (juce::FillType (juce::Colours::black));
        juce::Path path;
        glyphs.createPath (path);
        output->fillPath (path, juce::AffineTransform());
    }
    usedBottom = area.getY() + (int) std::ceil (height);
    return 0;
}
