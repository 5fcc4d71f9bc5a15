/*
 * Lays out the browser's rows as a framed table with an optional statistics row or block, split
 * over pages, and as fixed-width receipt text. report drives the page loop: tableInit, or
 * tableResize on later pages, puts widths, row height and page count into the browser's
 * printLayout, and the row and statistics printing reads them from there, so a layout call must
 * come first. A null output skips the drawing here but keeps the same page breaks. receipt works
 * in characters instead, yet overwrites printRows and printWidths in the same printLayout.
 */
#include "widgets/BrowserPrintout.h"

#include "core/Log.h"
#include "print/myPrint.h"
#include "print/VindorPrintSettings.h"
#include "widgets/PregledBaze.h"
#include "widgets/Statistika.h"

using vindoro::vlog;

namespace
{
// Thickness of the black frame on each side of a cell, in the units of the page area.
struct Insets { float top, right, bottom, left; };

// The frame is what stays visible of a black rectangle after a smaller one is filled over it. A
// 100 by 20 cell at the origin with insets of 0.2 and a right one of 0.4 is refilled from (0.2,
// 0.2) to (99.6, 19.8). Whatever was drawn in the cell before is covered, so the text has to come
// after this call; the fill is left black for it.
void fillFramedCell (myPrint* output, juce::Rectangle<float> cell, Insets in, const juce::FillType& inside)
{
    if (output == nullptr)
        return;
    output->setFill (juce::FillType (juce::Colours::black));
    output->fillRect (cell);
    output->setFill (inside);
    output->fillRect (juce::Rectangle<float>::leftTopRightBottom (cell.getX() + in.left, cell.getY() + in.top,
                                                                  cell.getRight() - in.right, cell.getBottom() - in.bottom));
    output->setFill (juce::FillType (juce::Colours::black));
}

// Text is drawn as filled outlines in whatever fill is current, so the caller's last setFill
// decides its colour.
void fillGlyphs (myPrint* output, const juce::GlyphArrangement& glyphs)
{
    if (output == nullptr)
        return;
    juce::Path path;
    glyphs.createPath (path);
    output->fillPath (path, juce::AffineTransform());
}

// For text that must stay inside its box: JUCE wraps it up to maxLines, then squeezes or shortens
// it. A maxLines below 1 is taken as 1.
void printFitted (myPrint* output, const juce::Font& font, const juce::String& text, juce::Rectangle<float> box,
                  juce::Justification justification, int maxLines)
{
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification, juce::jmax (1, maxLines));
    fillGlyphs (output, glyphs);
}

// The setting that limits the printout to summary rows. tableInit counts rows by it and printRows
// picks rows by it, so both must see the same value or the page count stops matching the rows.
const juce::Identifier kZbirnik ("zbirnik");
} // namespace

// The rows in print order, as pointers into the browser's own data, valid only while that XML is
// left unchanged. The index in this list is the row number used for paging, not the index in the
// data.
std::vector<juce::XmlElement*> BrowserPrintout::printableRows (bool summariesOnly)
{
    std::vector<juce::XmlElement*> rows;
    if (auto* d = browser.getData())
        for (auto* row : d->getChildIterator())
        {
            if (row->getBoolAttribute ("deleted"))
                continue;
            // With summariesOnly and a browser that has no summary rows, every row is dropped and
            // the table prints as empty.
            if (summariesOnly && ! (browser.summaryRows && row->getBoolAttribute ("ign_stats")))
                continue;
            rows.push_back (row);
        }
    return rows;
}

std::vector<BrowserPrintout::PrintColumn> BrowserPrintout::visibleResultColumns()
{
    std::vector<PrintColumn> out;
    if (browser.columns == nullptr)
        return out;
    auto& header = browser.tableList.getHeader();
    int position = 0;
    for (auto* column : browser.columns->getChildWithTagNameIterator ("COLUMN"))
    {
        // Counted before the visibility test, so hidden columns use up a number: with the second
        // of three hidden, the positions are 1 and 3. layOutRowTexts compares it with the number
        // from getDelnaStatistikaColumn, where 0 stands for no column.
        ++position;
        const int id = column->getIntAttribute ("columnId", 0);
        if (header.getIndexOfColumnId (id, false) >= 0 && header.isColumnVisible (id))
            out.push_back ({ column->getStringAttribute ("name"), position });
    }
    return out;
}

// Also the null check for browser.statistika: printStatsRow and statsBlock use the pointer without
// testing it again and rely on this having returned true.
bool BrowserPrintout::printsStatsRow() const
{
    return browser.columnSpec.valid && ! browser.columnSpec.statColumns.isEmpty() && browser.statistika != nullptr;
}

int BrowserPrintout::tableHeight (const juce::Font& font)
{
    // One line more than the rows, for the header. A font 12 high gives lines of 16, so nine rows
    // need 160; without a model only the single line of 16 is counted.
    return (int) (((int) font.getHeight() + 4) * (browser.tableList.getModel() != nullptr ? browser.getNumRows() + 1 : 1));
}

void BrowserPrintout::startJob (juce::Rectangle<int> pageArea)
{
    // Assigned rather than raised, so a larger area from an earlier job does not linger. Later
    // tableInit calls can only increase it, and the checks for rows that fit on no page compare
    // against it.
    browser.printLayout.largestArea = (float) (pageArea.getHeight() - footerHeight (pageArea));
}

// Computes the whole layout from scratch for this area and font and returns the page count, 0 when
// there is nothing to print. It draws nothing, and it resets rowOffset, which tableResize has to
// restore afterwards.
int BrowserPrintout::tableInit (myPrint*, juce::Rectangle<int> area, const juce::Font& font, VindorPrintSettings& settings)
{
    auto& l = browser.printLayout;
    l.cellBorder = settings.getFloat ("tablecellborder") * font.getHeight();
    const bool summariesOnly = settings.getValue (kZbirnik).getValue();
    l.printRows = (int) printableRows (summariesOnly).size();
    if (printsStatsRow())
    {
        vlog ("PregledBaze::printTableInit", "Stejem tudi zadnjo summary vrstico");
        // The statistics row takes a place like any other row, so that it can start a page of its
        // own: 39 rows at 39 per page make two pages with it.
        ++l.printRows;
    }

    const auto shown = visibleResultColumns();
    l.printWidths.clearQuick();
    float sum = 0.0f;
    for (const auto& c : shown)
    {
        float w = 0.0f;
        if (browser.columnSpec.valid)
        {
            const int i = browser.columnSpec.indexOfColumn (c.name);
            // Only the proportions matter, as the widths are scaled to the area below; that is why
            // the table's own font can measure them. A column missing from the spec or with a
            // width under 1 gets a fixed 10.
            w = (i >= 0 && browser.columnSpec.widthAt (i) >= 1)
                    ? browser.tableFont.getStringWidthFloat (juce::String::repeatedString ("X", browser.columnSpec.widthAt (i)))
                    : 10.0f;
        }
        else
        {
            for (auto* row : printableRows (summariesOnly))
                w = juce::jmax (w, (float) row->getStringAttribute (c.name).length());
        }
        l.printWidths.add (w);
        sum += w;
    }
    // Widths that add up to nothing (no spec, no values) share the area equally.
    for (auto& w : l.printWidths)
        w = sum > 0.0f ? w * (float) area.getWidth() / sum : (float) area.getWidth() / (float) l.printWidths.size();

    // Takes the maximum because the area may be just the rest of a partly used page, which must
    // not lower the limit set by startJob.
    l.largestArea = juce::jmax (l.largestArea, (float) area.getHeight());
    l.printFont = font;
    l.rowHeight = 2.0f * l.cellBorder + font.getHeight();
    // With a font 10 high, a border of 1 and two header lines, the row height is 12 and the header
    // height 22. An area 500 high then holds (500 - 22) / 12 = 39 rows, and 100 rows need 3 pages.
    l.headerHeight = font.getHeight() * (float) (int) settings.getValue ("headerlines").getValue() + 2.0f * l.cellBorder;
    // At least one row per page, however large the font: the page count never divides by zero.
    l.rowsPerPage = juce::jmax (1, (int) (((float) area.getHeight() - l.headerHeight) / juce::jmax (0.01f, l.rowHeight)));
    l.pageCount = l.printRows / l.rowsPerPage + (l.printRows % l.rowsPerPage != 0 ? 1 : 0);
    l.rowOffset = 0;
    vlog ("PregledBaze::printTableInit", juce::String::formatted ("Printing setup total %d rows - %d rows per page x %d pages available %d",
                                                                  l.printRows, l.rowsPerPage, l.pageCount, area.getHeight()));
    return l.pageCount;
}

// Lays the table out again in the middle of a job, when a page offers a different height from the
// one before, and keeps the next row to print the same. The returned count still runs from page 0.
int BrowserPrintout::tableResize (myPrint* output, juce::Rectangle<int> area, const juce::Font& font, int page,
                                  VindorPrintSettings& settings)
{
    auto& l = browser.printLayout;
    // Must be worked out before printTableInit, which overwrites both rowsPerPage and rowOffset.
    const int first = page * l.rowsPerPage + l.rowOffset;
    vlog ("PregledBaze::printTableResize", juce::String::formatted ("page:%d prej je %d strani, offset je %d", page, l.pageCount, l.rowOffset));
    browser.printTableInit (output, area, font, settings);
    // Chosen so that page * rowsPerPage + rowOffset gives first again, and it may be negative. If
    // page 0 held 10 rows and page 1 holds 40, first is 10 and the offset is -30.
    l.rowOffset = first - page * l.rowsPerPage;
    if (first < l.printRows)
    {
        // Continuing that example with 100 rows: 100 + 30 = 130, which at 40 per page makes 4
        // pages. Page 0 has the first 10 rows and pages 1 to 3 the other 90.
        const int left = l.printRows - l.rowOffset;
        l.pageCount = left / l.rowsPerPage + (left % l.rowsPerPage != 0 ? 1 : 0);
        vlog ("PregledBaze::printTableResize", juce::String::formatted ("page:%d sedaj je %d strani, offset %d", page, l.pageCount, l.rowOffset));
        return l.pageCount;
    }
    return 0;
}

// Fixed paging: the rows follow from the page number and the layout, and each row is exactly one
// row high.
int BrowserPrintout::tablePage (myPrint* output, juce::Rectangle<int> area, int page, int& usedBottom, VindorPrintSettings& settings)
{
    return printRows (output, area, 0, true, page, usedBottom, settings);
}

// Free paging: rows are as high as their text and printing goes on until the area is full. A
// result above 0 is the firstRow for the next call; when it equals the number of rows, only the
// statistics row is left.
int BrowserPrintout::tableFromRow (myPrint* output, juce::Rectangle<int> area, int firstRow, int& usedBottom,
                                   VindorPrintSettings& settings)
{
    return printRows (output, area, firstRow, false, 0, usedBottom, settings);
}

// Draws the title over the leading columns and the statistics under their own columns, and returns
// the y below the row. The caller has checked that the row fits.
float BrowserPrintout::printStatsRow (myPrint* output, juce::Rectangle<int> area, float y)
{
    auto& l = browser.printLayout;
    const auto shown = visibleResultColumns();
    const auto title = browser.statistika->getTitle();
    float labelEnd = (float) area.getX();
    juce::GlyphArrangement label;
    if (title.isNotEmpty())
    {
        auto bold = l.printFont.boldened();
        const auto text = juce::translate (title);
        const float w = bold.getStringWidthFloat (text);
        // Only laid out here: the frame's width is not known until the first statistics column is
        // found, and the frame would paint over text drawn earlier.
        label.addFittedText (bold, text, (float) area.getX() + l.cellBorder, y + l.cellBorder, w, l.rowHeight - 2.0f * l.cellBorder,
                             juce::Justification::centred, 1);
        labelEnd = (float) area.getX() + (float) (int) (w + 2.0f * l.cellBorder);
    }

    // The first visible column at or after the label's end that has a statistic.
    int firstStats = (int) shown.size();
    float x = (float) area.getX();
    std::vector<float> starts;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        starts.push_back (x);
        // With columns starting at 0, 100 and 200 and a label ending at 120, the search begins at
        // the column at 200. Without a title labelEnd is the left edge, so the first column
        // qualifies too.
        if (firstStats == (int) shown.size() && x >= labelEnd && browser.statistika->hasStats (shown[i].name))
            firstStats = (int) i;
        // Steps by whole units, as printRows does, so the statistics stand exactly under their
        // columns: a width of 100.7 moves the next start by 100.
        x += (float) (int) l.printWidths[(int) i];
    }
    if (title.isNotEmpty())
    {
        // With no statistic to the right of the label, the title's frame runs to the table's right
        // edge and the loop below draws nothing.
        const float labelRight = firstStats < (int) shown.size() ? starts[(size_t) firstStats] : x;
        fillFramedCell (output, { (float) area.getX(), y, labelRight - (float) area.getX(), l.rowHeight }, { 0.3f, 0.2f, 0.5f, 0.5f },
                        juce::FillType (juce::Colours::white));
        fillGlyphs (output, label);
    }
    for (int i = firstStats; i < (int) shown.size(); ++i)
    {
        const bool last = i == (int) shown.size() - 1;
        const juce::Rectangle<float> cell (starts[(size_t) i], y, l.printWidths[i], l.rowHeight);
        fillFramedCell (output, cell, { 0.3f, last ? 0.5f : 0.2f, 0.5f, 0.2f }, juce::FillType (juce::Colours::white));
        const auto& name = shown[(size_t) i].name;
        // Columns without a statistic keep their empty frame, so the row has no gaps after the
        // label.
        if (! browser.statistika->hasStats (name))
            continue;
        auto inner = cell.reduced (l.cellBorder);
        if (browser.statistika->getStats (name).kind == StatKind::label)
        {
            printFitted (output, l.printFont, browser.columnSpec.statsLabelFor (name), inner, juce::Justification::centred, 2);
        }
        else
        {
            auto justification = juce::Justification (juce::Justification::centred);
            // The statistics are kept as a row of the same shape as the data, so the browser
            // formats and aligns them like ordinary cells.
            const auto text = browser.getTextForCell (browser.statistika->getStatsRow(), name, justification);
            printFitted (output, l.printFont, text, inner, justification, 2);
        }
    }
    return y + (float) (int) l.rowHeight;
}

// Style 0 is a grey band with bold white titles and no frames, style 1 has frames and bold titles,
// and other values have frames and the plain font.
void BrowserPrintout::printHeaderRow (myPrint* output, juce::Rectangle<int> area, const std::vector<PrintColumn>& shown,
                                      const std::vector<float>& starts, int headerStyle)
{
    auto& l = browser.printLayout;
    auto headerFont = l.printFont;
    if (headerStyle == 0 || headerStyle == 1)
        headerFont = headerFont.boldened();
    // Gets the number of header lines back from the layout: with the heights 22 and 12 and a
    // border of 1, 20 / 10 = 2. The lower bound keeps the divisor above zero.
    const int headerLines = (int) ((l.headerHeight - 2.0f * l.cellBorder) / juce::jmax (0.01f, l.rowHeight - 2.0f * l.cellBorder));
    for (int i = 0; i < (int) shown.size(); ++i)
    {
        const auto& name = shown[(size_t) i].name;
        const auto text = browser.columnSpec.titleFor (name);
        const juce::Rectangle<float> cell (starts[(size_t) i], (float) area.getY(), l.printWidths[i], l.headerHeight);
        if (headerStyle == 0)
        {
            if (output != nullptr)
            {
                output->setFill (juce::FillType (juce::Colour (0xFFAAAAAA)));
                output->fillRect (cell);
                // The titles are filled with the current fill, so this is what makes them white on
                // the grey.
                output->setFill (juce::FillType (juce::Colours::white));
            }
        }
        else
        {
            fillFramedCell (output, cell, { 0.2f, i == (int) shown.size() - 1 ? 0.4f : 0.2f, 0.2f, i == 0 ? 0.4f : 0.2f },
                            juce::FillType (juce::Colours::white));
        }
        if (headerLines < 2)
        {
            printFitted (output, headerFont, text, cell.reduced (l.cellBorder), juce::Justification::centred, juce::jmax (1, headerLines));
        }
        else
        {
            juce::GlyphArrangement glyphs;
            // The y given here is the baseline of the first line, hence one font height below the
            // cell's top. The text wraps at the cell width but is not shrunk to the cell's height.
            glyphs.addJustifiedText (headerFont, text, cell.getX() + l.cellBorder, cell.getY() + headerFont.getHeight(),
                                     cell.getWidth() - 2.0f * l.cellBorder, juce::Justification::centred);
            fillGlyphs (output, glyphs);
        }
    }
}

/** Lays out one row's cell texts from y; in page mode a row is one row high, otherwise as high
    as its tallest text. Returns the row's height. */
float BrowserPrintout::layOutRowTexts (juce::XmlElement* row, int summaryColumn, const std::vector<PrintColumn>& shown,
                                       const std::vector<float>& starts, float y, bool pageMode,
                                       std::vector<juce::GlyphArrangement>& texts)
{
    auto& l = browser.printLayout;
    float rowHeight = l.rowHeight;
    juce::Rectangle<float> bounds;
    if (! pageMode)
        browser.tableFont.setHeight (10.0f);
    for (int i = 0; i < (int) shown.size(); ++i)
    {
        auto justification = juce::Justification (juce::Justification::centred);
        // The summary text is used only in the one column the row summarises; both sides count
        // columns from 1 with the hidden ones included.
        const auto text = shown[(size_t) i].position == summaryColumn && summaryColumn > 0
                              ? browser.getTextForCellZbirnik (row, shown[(size_t) i].name, justification)
                              : browser.getTextForCell (row, shown[(size_t) i].name, justification);
        if (pageMode)
            texts[(size_t) i].addFittedText (l.printFont, text, starts[(size_t) i] + l.cellBorder, y + l.cellBorder,
                                             l.printWidths[i] - 2.0f * l.cellBorder, l.rowHeight - 2.0f * l.cellBorder,
                                             justification, 2);
        else
        {
            texts[(size_t) i].addJustifiedText (l.printFont, text, starts[(size_t) i] + l.cellBorder, y + l.printFont.getHeight(),
                                                l.printWidths[i] - 2.0f * l.cellBorder, justification);
            // An index of 0 and a count of -1 take in all glyphs. The union over the cells gives
            // the tallest text of the row: texts 12 and 36 high with a border of 1 make a row 37
            // high.
            bounds = bounds.isEmpty() ? texts[(size_t) i].getBoundingBox (0, -1, true)
                                      : bounds.getUnion (texts[(size_t) i].getBoundingBox (0, -1, true));
        }
    }
    if (! pageMode)
        rowHeight = bounds.getHeight() + l.cellBorder;
    return rowHeight;
}

// Shared by tablePage and tableFromRow. Each call draws the column header again, then rows until
// the page's share is used up, the area is full or the rows end. usedBottom gets the y under the
// last thing drawn, so the caller can go on below it.
int BrowserPrintout::printRows (myPrint* output, juce::Rectangle<int> area, int first, bool pageMode, int page,
                                int& usedBottom, VindorPrintSettings& settings)
{
    auto& l = browser.printLayout;
    const bool summariesOnly = settings.getValue (kZbirnik).getValue();
    const int headerStyle = (int) settings.getValue ("headerstyle").getValue();
    const auto shown = visibleResultColumns();
    const auto rows = printableRows (summariesOnly);
    const bool withStatsRow = printsStatsRow();
    if (output != nullptr)
        output->setFill (juce::FillType (juce::Colours::black));

    std::vector<float> starts;
    float x = (float) area.getX();
    for (int i = 0; i < (int) shown.size(); ++i)
    {
        starts.push_back (x);
        x += (float) (int) l.printWidths[i];
    }
    const float tableRight = x;
    // The closing line under the table. Every way out of this function draws it, including the one
    // where a row moves to the next page.
    const auto rule = [&] (float y)
    {
        if (output != nullptr)
        {
            output->setFill (juce::FillType (juce::Colours::black));
            output->fillRect ({ (float) area.getX(), y, tableRight - (float) area.getX(), 0.4f });
        }
    };

    printHeaderRow (output, area, shown, starts, headerStyle);

    float y = (float) area.getY() + (float) (int) l.headerHeight;
    // Header style 0 leaves the fill white.
    if (output != nullptr)
        output->setFill (juce::FillType (juce::Colours::black));

    const int firstRow = pageMode ? page * l.rowsPerPage + l.rowOffset : first;
    const int pageEnd = pageMode ? firstRow + l.rowsPerPage : std::numeric_limits<int>::max();
    const int total = (int) rows.size();
    // rowOffset can be negative after a resize, so the start is held at the first row.
    int index = juce::jmax (0, firstRow);

    for (; index < total && index < pageEnd; ++index)
    {
        auto* row = rows[(size_t) index];
        const int summaryColumn = summariesOnly ? browser.getDelnaStatistikaColumn (row) : 0;
        std::vector<juce::GlyphArrangement> texts (shown.size());
        // The texts are placed at the current y before it is known whether the row fits. If it
        // does not, they are thrown away and laid out again at the next call's y.
        const float rowHeight = layOutRowTexts (row, summaryColumn, shown, starts, y, pageMode, texts);

        if (y + (float) (int) rowHeight > (float) area.getBottom())
        {
            // The column header is added because it is repeated on each page. With a largest area
            // of 700, a header of 22 and a row of 690, the sum of 712 means the row is left out; y
            // stays, so the next row takes its place.
            if ((float) (int) rowHeight + l.headerHeight > l.largestArea)
            {
                // Not even an empty page holds this row: retrying it on every page would never end.
                vlog ("PregledBaze::printTableFromRowOrPage", "ERROR: vrstica " + juce::String (index)
                                                                 + " ne gre na prazno stran, izpuscena");
                continue;
            }
            // The row would fit on an emptier page, so the table is closed here and the caller
            // starts the next one with this row.
            rule (y);
            vlog ("PregledBaze::printTableFromRowOrPage", "prevelika vrstica " + juce::String (index) + ", damo na drugo stran");
            usedBottom = (int) y;
            return index;
        }

        for (int i = 0; i < (int) shown.size(); ++i)
        {
            const juce::Rectangle<float> cell (starts[(size_t) i], y, l.printWidths[i], rowHeight);
            // Row colours are used only in the full listing; summaries print on white.
            const auto fill = row->hasAttribute ("bkg_colour") && ! summariesOnly ? juce::FillType (SQLtoXml::getBkgColour (row))
                                                                                   : juce::FillType (juce::Colours::white);
            // The first cell's left side and the last cell's right side are thicker, which gives
            // the table a stronger outer edge.
            fillFramedCell (output, cell, { 0.2f, i == (int) shown.size() - 1 ? 0.4f : 0.2f, 0.2f, i == 0 ? 0.4f : 0.2f }, fill);
            fillGlyphs (output, texts[(size_t) i]);
        }
        y += (float) (int) rowHeight;
    }

    // The statistics row counts as the last printable row.
    if (withStatsRow && index == total && total < pageEnd)
    {
        if (y + (float) (int) l.rowHeight <= (float) area.getBottom())
            y = printStatsRow (output, area, y);
        else if (! pageMode)
        {
            rule (y);
            usedBottom = (int) y;
            return total;
        }
        else
            // Page mode never comes back for it: say so, as for every other block left out.
            vlog ("PregledBaze::printTableFromRowOrPage", "ERROR: vrstica statistike ne gre na stran " + juce::String (page)
                                                             + ", izpuscena");
    }

    rule (y);
    usedBottom = (int) y;
    // report ignores this value and pages by the layout's page count.
    if (pageMode && index < total)
        return index;
    return 0;
}

// Prints the statistics as a two-column list of labels and values, used below the table or without
// it. Returns 0 when finished, otherwise the startIndex for the next area. It needs printFont,
// cellBorder and largestArea from an earlier tableInit.
int BrowserPrintout::statsBlock (myPrint* output, juce::Rectangle<int> area, int startIndex, int& usedBottom)
{
    usedBottom = area.getY();
    if (! printsStatsRow())
        return 0;
    auto& l = browser.printLayout;
    auto font = l.printFont;
    font.setBold (false);
    if (output != nullptr)
        output->setFill (juce::FillType (juce::Colours::black));

    const auto shown = visibleResultColumns();
    std::vector<juce::String> names;
    for (const auto& c : shown)
        if (browser.statistika->hasStats (c.name))
            names.push_back (c.name);

    // First pass: the widest value sets the width of the right-hand column, which must be known
    // before a label can be laid out.
    float valueWidth = 0.0f;
    bool anyValue = false;
    const auto valueText = [&] (const juce::String& name, juce::Justification& j)
    { return browser.getTextForCell (browser.statistika->getStatsRow(), name, j); };
    for (const auto& name : names)
    {
        if (browser.statistika->getStats (name).kind == StatKind::label)
            continue;
        anyValue = true;
        auto j = juce::Justification (juce::Justification::centred);
        juce::GlyphArrangement glyphs;
        glyphs.addJustifiedText (font, valueText (name, j), 0.0f, 0.0f, (float) area.getWidth() - 2.0f * l.cellBorder,
                                 juce::Justification::centredRight);
        valueWidth = juce::jmax (valueWidth, 2.5f * l.cellBorder + glyphs.getBoundingBox (0, -1, true).getWidth());
    }
    // Labels alone are not worth a block, and usedBottom already says that nothing was used.
    if (! anyValue)
        return 0;

    auto labels = area;
    // The values take their width from the right and the labels keep the rest of the area.
    const auto values = labels.removeFromRight ((int) (valueWidth + l.cellBorder));
    float y = (float) area.getY();
    // A startIndex of -1 means not started yet and begins at the first entry, the same as 0.
    const int start = juce::jmax (0, startIndex);
    for (int i = start; i < (int) names.size(); ++i)
    {
        const auto& name = names[(size_t) i];
        juce::GlyphArrangement labelGlyphs, valueGlyphs;
        // An entry of the label kind keeps just this height and no text, so it shows as a thin
        // empty row between the others.
        float height = 2.0f * l.cellBorder;
        if (browser.statistika->getStats (name).kind != StatKind::label)
        {
            labelGlyphs.addJustifiedText (font, browser.columnSpec.statsLabelFor (name), (float) labels.getX() + l.cellBorder,
                                          y + font.getHeight(), (float) labels.getWidth() - 2.0f * l.cellBorder, juce::Justification::centredLeft);
            auto j = juce::Justification (juce::Justification::centred);
            valueGlyphs.addJustifiedText (font, valueText (name, j), (float) values.getX() + l.cellBorder, y + font.getHeight(),
                                          (float) values.getWidth() - 2.0f * l.cellBorder, juce::Justification::centredRight);
            // The union covers whichever of the two wraps to more lines, so label and value share
            // one height.
            height += labelGlyphs.getBoundingBox (0, -1, true).getUnion (valueGlyphs.getBoundingBox (0, -1, true)).getHeight();
        }
        if (y + height > (float) area.getBottom())
        {
            if (height > l.largestArea)
            {
                // Not even an empty area holds this row: leave it out rather than retry it forever.
                vlog ("PregledBaze::printTableStats", "ERROR: statistika " + name + " ne gre na prazno stran, izpuscena");
                continue;
            }
            usedBottom = (int) y;
            // Nothing of the block fitted yet: -1 (start again from the first), never 0 (complete).
            return i == 0 ? -1 : i;
        }
        const bool lastRow = i == (int) names.size() - 1;
        // The thicker top and bottom belong to the first and last entry of the whole list, not to
        // the part that lands on one page.
        const Insets in { i == 0 ? 0.5f : 0.3f, 0.2f, lastRow ? 0.5f : 0.2f, 0.2f };
        fillFramedCell (output, { (float) labels.getX(), y, (float) labels.getWidth(), height }, in, juce::FillType (juce::Colours::white));
        fillFramedCell (output, { (float) values.getX(), y, (float) values.getWidth(), height }, in, juce::FillType (juce::Colours::white));
        fillGlyphs (output, labelGlyphs);
        fillGlyphs (output, valueGlyphs);
        // Cut to whole units: from 100 with a height of 14.6 the next row starts at 114, so
        // neighbouring frames touch without a gap.
        y = (float) (int) (y + height);
    }
    usedBottom = (int) y;
    return 0;
}

// Prints footer, document header, table and statistics in that order and returns the number of
// pages. Each turn of the loop is one page: continue moves on to the next page with the work left,
// and break ends the job once all parts are done.
int BrowserPrintout::report (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& originalSettings, myPrint* output,
                             int totalPages)
{
    VindorPrintSettings settings (originalSettings);
    juce::Font font (12.0f);
    bool headerPlaced = false;
    bool tableDone = ! browser.printsTable();
    bool statsDone = ! browser.printsStats();
    int statsIndex = -1;
    int page = 0;
    // Has to come before any layout, since it sets the height that decides whether a row can ever
    // fit.
    startJob (area);

    for (;; ++page)
    {
        // The first page is taken as already started, so only later ones are announced to the
        // output.
        if (page > 0 && output != nullptr)
        {
            vlog ("PregledBaze::printReport", juce::String::formatted ("starting a new page %d", page));
            output->newPage (page);
        }
        auto body = area;
        // Taken off first and with the same footerHeight as in startJob, so an empty page's body
        // is exactly the largestArea set there.
        auto footer = body.removeFromBottom (footerHeight (area));
        printer.printFooter (output, font, footer, &printer, page + 1, totalPages);

        if (! headerPlaced)
        {
            if (printer.printHeader (output, font, body, &printer))
                headerPlaced = true;
            else if (page == 0)
                continue;
            else
            {
                // It did not fit on an empty page either: it never will.
                vlog ("PregledBaze::printReport", "ERROR: document header does not fit on a page, left out");
                headerPlaced = true;
            }
        }

        if (! tableDone)
        {
            font.setHeight (settings.getFloat ("fontsizetable"));
            // Later pages usually have more room, as the document header is printed once, so the
            // rows per page are worked out anew there without losing the place.
            const int m = page == 0 ? browser.printTableInit (output, body, font, settings)
                                    : browser.printTableResize (output, body, font, page, settings);
            // m is 0 for a table without rows, which still gets its column headings.
            if (page < m || m == 0)
            {
                int used = body.getY();
                browser.printTablePage (output, body, page, used, settings);
                // Lowers the top of the free area to below the table, so the statistics can follow
                // on the same page. The limit keeps the height from going negative.
                body.setTop (juce::jmin (body.getBottom(), used));
            }
            if (page + 1 >= m || browser.printLayout.printRows == 0)
                tableDone = true;
            else
                continue;
        }

        if (! statsDone)
        {
            font.setHeight (11.0f);
            // Only before the first entry is placed: this puts the smaller font and its border
            // into the layout. When the list continues on another page, that layout is kept.
            if (statsIndex < 0)
                browser.printTableInit (output, body, font, settings);
            int used = body.getY();
            const int r = browser.printTableStats (output, body, statsIndex, used);
            body.setTop (juce::jmin (body.getBottom(), used));
            // The page limit stops a block that keeps asking for another page. A result of -1 goes
            // back into statsIndex, so the next page lays out again and starts from the first
            // entry.
            if (r != 0 && page < myPrint::kMaxPagesPerJob)
            {
                statsIndex = r;
                continue;
            }
            statsDone = true;
        }
        break;
    }
    return page + 1;
}

//==============================================================================
namespace
{
// One receipt column: width in characters, align as L, R or C.
struct PosColumn { juce::String name; int width; char align; };

// Reads name:width:alignment. "item:12:L" gives item, 12 and left; "item:8R", with a single colon,
// takes both from the same part and gives 8 and right; "item:12" is centred. A missing or negative
// width becomes 0, and L is looked for before R.
PosColumn splitPosColumn (const juce::String& text)
{
    PosColumn c;
    c.name = text.upToFirstOccurrenceOf (":", false, false);
    const int first = text.indexOfChar (':'), last = text.lastIndexOfChar (':');
    const auto widthText = first < 0 ? juce::String() : first == last ? text.substring (first + 1) : text.substring (first + 1, last);
    c.width = juce::jmax (0, widthText.getIntValue());
    const auto alignment = last < 0 ? text : text.substring (last + 1);
    c.align = alignment.containsIgnoreCase ("L") ? 'L' : alignment.containsIgnoreCase ("R") ? 'R' : 'C';
    return c;
}

// Only pads and never cuts, so callers shorten the text first. Centring pads the left up to half
// the width and then the right: "abc" in 10 becomes two blanks, abc and five blanks.
juce::String alignToWidth (const juce::String& text, const PosColumn& c)
{
    switch (c.align)
    {
        case 'L': return text.paddedRight (' ', c.width);
        case 'R': return text.paddedLeft (' ', c.width);
        default: return text.paddedLeft (' ', c.width / 2).paddedRight (' ', c.width);
    }
}

// One blank between cells while the receipt line has room, else the line ends.
void appendCellSeparator (juce::String& text, int lineWidth)
{
    // The text may already hold many lines, so only the part after the last line break is
    // measured. With a line of 20 and cells of 12 and 7, the first is followed by a blank and the
    // second reaches 20 and ends the line.
    const auto currentLine = text.fromLastOccurrenceOf ("\n", false, false);
    text << (currentLine.length() < lineWidth ? " " : "\n");
}
} // namespace

// Builds the table for a receipt printer as plain text: titles, a line of dashes, then the rows.
// The caller's list decides the columns and their order, so the table's visible columns play no
// part.
juce::String BrowserPrintout::receipt (int lineWidth, const juce::StringArray& columnList)
{
    const auto separator = juce::String ("-").paddedLeft ('-', lineWidth) + "\n";
    auto& l = browser.printLayout;
    l.printRows = 0;
    if (auto* d = browser.getData())
        for (auto* row : d->getChildIterator())
            if (! row->getBoolAttribute ("deleted"))
                ++l.printRows;
    vlog ("PregledBaze::printTablePOS", "prestel vrstice:" + juce::String (l.printRows));
    if (printsStatsRow())
    {
        vlog ("PregledBaze::printTablePOS", "Stejem tudi zadnjo summary vrstico");
        ++l.printRows;
    }
    vlog ("PregledBaze::printTablePOS", "prestel vrstice skupaj z summary:" + juce::String (l.printRows));
    l.printWidths.clearQuick();

    std::vector<PosColumn> cols;
    juce::String line;
    vlog ("PregledBaze::printTablePOS", "printam header");
    for (const auto& text : columnList)
    {
        const auto c = splitPosColumn (text);
        cols.push_back (c);
        // Character counts here, not page units; a later tableInit replaces them.
        l.printWidths.add ((float) c.width);
        auto title = browser.columnSpec.titleFor (c.name);
        // In a width of 8, "Description" becomes "Descrip.", so the full stop shows that the title
        // was cut.
        if (title.length() > c.width)
            title = title.substring (0, c.width - 1) + ".";
        line << alignToWidth (title, c);
        appendCellSeparator (line, lineWidth);
    }
    auto result = line + separator;
    line.clear();

    if (auto* d = browser.getData())
        for (auto* row : d->getChildIterator())
        {
            if (row->getBoolAttribute ("deleted"))
                continue;
            // No line break is written for a row as such: the line ends only when the cells and
            // the blanks between them reach lineWidth. Widths of 20 and 11 fill a line of 32
            // exactly, so each row ends its own line.
            for (const auto& c : cols)
            {
                auto justification = juce::Justification (juce::Justification::centred);
                // The column's own alignment applies; the justification the browser reports for
                // the cell is not used here.
                line << alignToWidth (browser.getTextForCell (row, c.name, justification).trim().substring (0, c.width), c);
                appendCellSeparator (line, lineWidth);
            }
        }
    result << line;
    vlog ("PregledBaze::printTablePOS", "koncal printanje tabele:" + result);
    return result;
}
