/*
 * Prints the invoice list as a fixed order of blocks spread over as many pages as they need. The
 * report loop starts a page, fills it from the current mark until a block does not fit, and
 * carries the mark to the next page. The blocks share one area, whose top moves down as they
 * print, and one font, so each block depends on what the one before it left. With no output given
 * the same steps run, but no new sheet is started.
 */
#include "accounts/gui/InvoiceListPrintout.h"

#include "accounts/InvoiceList.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "core/Log.h"
#include "print/myPrint.h"
#include "widgets/BrowserPrintout.h"

#include <algorithm>

namespace
{
// The list's own name in the log: the printed blocks are read back from it.
void logPrintout (const juce::String& message)
{
    vindoro::vlog ("PregledBazeRacun::printReport", message);
}

juce::String sumOfTotals (const juce::StringArray& texts)
{
    return vindoro::InvoiceList::sumOfTexts (texts).toText();
}
} // namespace

// The six totals are copied as texts here, so a later change in the list does not reach a printout
// already made.
InvoiceListPrintout::InvoiceListPrintout (PregledBazeRacun& listToPrint, myPrint& printerToUse,
                                          const VindorPrintSettings& dialogSettings)
    : list (listToPrint), printer (printerToUse), settings (dialogSettings)
{
    for (int i = 0; i < 6; ++i)
        values[i] = list.totals[i].toString();
}

int InvoiceListPrintout::report (juce::Rectangle<int> area, myPrint* target, int totalPages)
{
    output = target;
    // The table's job gets the whole page area, before startPage takes the footer off it.
    BrowserPrintout (list).startJob (area);

    // The mark is the first block not yet printed.
    int mark = header;
    int page = 0;
    // Leaving by the break skips the increment, so page stays the index of the last page: a report
    // that ends with page at 2 returns 3.
    for (;; ++page)
    {
        rest = startPage (area, page, totalPages);
        const bool placed = fillPage (mark, page);
        // Asked before the check on placed, so a last page whose remaining blocks finish without
        // taking room is no error.
        if (mark >= done)
            break;
        if (! placed)
        {
            // A block higher than an empty page would start pages for ever.
            logPrintout ("ERROR: a part of the list does not fit on an empty page");
            // Zero pages is the sign of failure for the caller; sheets already started are not
            // taken back.
            list.errorMessage = TRANS ("Print_Error_01");
            return 0;
        }
    }
    return page + 1;
}

juce::Rectangle<int> InvoiceListPrintout::startPage (juce::Rectangle<int> area, int page, int totalPages)
{
    if (page > 0 && output != nullptr)
    {
        logPrintout (juce::String::formatted ("starting a new page %d", page));
        output->newPage (page);
    }
    auto a = area;
    // The footer takes 5% of the full height: of 1000 units it gets 50 and the blocks 950. It has
    // a font of its own, so the blocks' shared font is left alone.
    auto footer = a.removeFromBottom ((int) (area.getHeight() * 0.05));
    juce::Font footerFont (12.0f);
    printer.printFooter (output, footerFont, footer, &printer, page + 1, totalPages);
    return a;
}

bool InvoiceListPrintout::fillPage (int& mark, int page)
{
    bool placed = false;
    bool nextPage = false;
    while (mark < done && ! nextPage)
    {
        // Whether a block placed something is judged by the moved top, not by its result: a table
        // part prints rows and still answers false while more of its pages follow, and that page
        // must count as filled.
        const int topBefore = rest.getY();
        const bool fitted = printBlock (mark, page);
        if (rest.getY() != topBefore)
            placed = true;
        if (fitted)
        {
            logPrintout ("block " + juce::String (mark) + " page " + juce::String (page + 1));
            ++mark;
        }
        else if (mark == title)
        {
            // The title does not fit the first page: the rest goes on from the second page without it.
            ++mark;
            nextPage = true;
        }
        else
            nextPage = true;
    }
    return placed;
}

bool InvoiceListPrintout::printBlock (int block, int page)
{
    // Every page that reaches the totals sets their font again (a page may start with them).
    if (block >= heading && block <= sumRow)
    {
        // The table leaves its own font size in the shared font, so the totals cannot rely on what
        // they find there.
        font.setBold (false);
        font.setHeight (1.5f * (float) printer.mmToPoints (2.5));
    }
    switch (block)
    {
        case header:
            return printer.printHeader (output, font, rest, &printer);
        case title:
            return printTitle (page);
        case table:
            return printTablePart (page);
        case space9:
            return printer.printVSpace (rest, &printer, 9.0f);
        case heading:
            return printTotalsHeading();
        case space2a:
        case space2b:
            return printer.printVSpace (rest, &printer, 2.0f);
        case openRow:
        case intimeRow:
        case paidRow:
        case sumRow:
            return printTotalsBlock (block);
        case space4:
            return printer.printVSpace (rest, &printer, 4.0f);
        case signature:
            return printer.printKrajUporabnik (output, font, rest, &printer, TRANS ("Porocilo pripravil"));
        default:
            return true;
    }
}

bool InvoiceListPrintout::printTitle (int page)
{
    // The title belongs to the first page only.
    if (page > 0)
        return true;
    const auto text = TRANS ("PregledRacunov_printtitle") + " "
                      + vindoro::InvoiceList::kindName ((int) list.tipValue.getValue()) + "\n\n";
    return printer.printTitle (output, font, rest, &printer, text);
}

bool InvoiceListPrintout::printTablePart (int page)
{
    font.setHeight (settings.getFloat ("fontsizetable"));
    // The report's page index is also the table's: the first page sets the table up, and each
    // later one fits it again to the room left, giving the number of table pages anew.
    const int count = page == 0 ? list.printTableInit (output, rest, font, settings)
                                : list.printTableResize (output, rest, font, page, settings);
    if (page < count || count == 0)
    {
        int usedBottom = rest.getY();
        list.printTablePage (output, rest, page, usedBottom, settings);
        // The top moves to where the table ended, but never up and never past the bottom: with
        // room from 100 to 900, an end at 950 gives 900 and one at 80 gives 100.
        rest.setTop (juce::jlimit (rest.getY(), rest.getBottom(), usedBottom));
    }
    // With 3 table pages, pages 0 and 1 answer false and force a new page; page 2 answers true,
    // and the totals follow below it. An empty list is finished at once.
    return list.getNumRows() == 0 || count == 0 || count == page + 1;
}

bool InvoiceListPrintout::printTotalsHeading()
{
    // Placed before the text prints, because printing moves the top of the area down and the
    // columns would start a line too low.
    placeColumns();
    if (! printer.printText (output, font, rest, &printer, TRANS ("Vsota"), juce::Justification::right, false))
        return false;
    printColumnTexts (TRANS ("Stanje racuna"), TRANS ("Vat"), TRANS ("Total"));
    return true;
}

bool InvoiceListPrintout::printTotalsBlock (int block)
{
    // The values are the net and VAT of the open, not-yet-due and paid groups, in that order.
    const auto* v = values;
    switch (block)
    {
        case openRow:
            return printTotalsRow (sumOfTotals ({ v[0], v[1] }), TRANS ("OpenTotal"), v[1], v[0]);
        case intimeRow:
            return printTotalsRow (sumOfTotals ({ v[2], v[3] }), TRANS ("IntimeTotal"), v[3], v[2]);
        case paidRow:
            return printTotalsRow (sumOfTotals ({ v[4], v[5] }), TRANS ("PaidTotal"), v[5], v[4]);
        default:
            // With nets 100, 50, 30 and VAT 22, 11, 6 the row shows 219 as its sum, 39 as VAT and
            // 180 as net.
            return printTotalsRow (sumOfTotals ({ v[0], v[1], v[2], v[3], v[4], v[5] }), TRANS ("Vsota"),
                                   sumOfTotals ({ v[1], v[3], v[5] }), sumOfTotals ({ v[0], v[2], v[4] }));
    }
}

bool InvoiceListPrintout::printTotalsRow (const juce::String& rowSum, const juce::String& label, const juce::String& vat,
                                          const juce::String& net)
{
    // Only the text across the whole width decides whether the row fits; the columns share its line.
    placeColumns();
    if (! printer.printText (output, font, rest, &printer, rowSum, juce::Justification::right, false))
        return false;
    printColumnTexts (label, vat, net);
    return true;
}

void InvoiceListPrintout::placeColumns()
{
    // Each column is 12% of the width, cut to a whole number: from 0 to 510 that is 61, and the
    // columns start at 449, 388, 327 and 266.
    const int cw = (int) (0.12 * rest.getWidth());
    int right = rest.getRight();
    for (auto& c : columns)
    {
        c = juce::Rectangle<int> (right - cw, rest.getY(), cw, rest.getHeight());
        right -= cw;
    }
}

void InvoiceListPrintout::printColumnTexts (const juce::String& label, const juce::String& vat, const juce::String& net)
{
    // A text that wraps in its narrow column pushes the next line down instead of running into it.
    auto labelArea = columns[3], vatArea = columns[2], netArea = columns[1];
    // Each text prints in a copy of its column, whose top then tells how far down it went. The
    // first column is not used here, as the row's sum already stands there.
    printer.printText (output, font, labelArea, &printer, label, juce::Justification::left, false);
    printer.printText (output, font, vatArea, &printer, vat, juce::Justification::right, false);
    printer.printText (output, font, netArea, &printer, net, juce::Justification::right, false);
    // The lowest of the four ends becomes the new top: with the sum ending at 212 and a wrapped
    // label at 224, the next line starts at 224.
    rest.setTop (juce::jmin (rest.getBottom(),
                             std::max ({ rest.getY(), labelArea.getY(), vatArea.getY(), netArea.getY() })));
}
