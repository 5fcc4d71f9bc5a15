#pragma once
// The invoice list on paper: the printer's header, the title on the first page, the table page by
// page, the overdue, not-yet-due and paid totals with their sum, and the signature line, each page
// with its footer. Made on the stack for one call of PregledBazeRacun::printReport; a block that
// does not fit goes on the next page, a title too tall for the first page is left out.
#include "print/VindorPrintSettings.h"

#include <juce_graphics/juce_graphics.h>

class PregledBazeRacun;
class myPrint;

class InvoiceListPrintout
{
public:
    /** The table prints with its own copy of the dialog's settings. */
    InvoiceListPrintout (PregledBazeRacun& listToPrint, myPrint& printer, const VindorPrintSettings& settings);

    /** As PregledBazeRacun::printReport: the number of pages, 0 (with the list's error message)
        when a block does not fit on an empty page. */
    int report (juce::Rectangle<int> area, myPrint* output, int totalPages);

private:
    // The blocks in order. The table is one block that prints one of its pages per page until it
    // is done.
    enum Block
    {
        header,
        title,
        table,
        space9,
        heading,
        space2a,
        openRow,
        intimeRow,
        paidRow,
        space2b,
        sumRow,
        space4,
        signature,
        done
    };

    /** Starts page `page` (a new sheet after the first) and prints its footer; the area above it. */
    juce::Rectangle<int> startPage (juce::Rectangle<int> area, int page, int totalPages);
    /** Places blocks from `mark` on until one does not fit; false when none placed anything. */
    bool fillPage (int& mark, int page);
    /** One block on the rest of the page; false when it does not fit. */
    bool printBlock (int block, int page);
    bool printTitle (int page);
    bool printTablePart (int page);
    bool printTotalsHeading();
    bool printTotalsRow (const juce::String& rowSum, const juce::String& label, const juce::String& vat,
                         const juce::String& net);
    bool printTotalsBlock (int block);
    /** The four narrow columns on the right of the line (sums, Total, Vat, label: right to left). */
    void placeColumns();
    void printColumnTexts (const juce::String& label, const juce::String& vat, const juce::String& net);

    PregledBazeRacun& list;
    myPrint& printer;
    VindorPrintSettings settings;
    myPrint* output = nullptr;
    juce::Font font { 12.0f };
    juce::Rectangle<int> rest;
    juce::Rectangle<int> columns[4];
    juce::String values[6];
};
