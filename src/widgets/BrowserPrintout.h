#pragma once
// The record browser on paper: the table page by page or from a row on, its statistics row and
// block, the whole report between the printer's header and footer, and the receipt text. Made on
// the stack for one call of the browser's print virtuals; the layout it computes stays in the
// browser (getPrintLayout), so the pages of one job agree with each other.
#include <juce_graphics/juce_graphics.h>

#include <vector>

class PregledBaze;
class VindorPrintSettings;
class myPrint;

class BrowserPrintout
{
public:
    explicit BrowserPrintout (PregledBaze& browserToPrint) : browser (browserToPrint) {}

    /** Starts a print job on pages of this area: what an empty page holds below its footer is
        measured anew for every job (a row taller than it is left out), never kept from a job
        on another page size. */
    void startJob (juce::Rectangle<int> pageArea);
    /** The footer's part at the bottom of every page of a browser's or journal's printout. */
    static int footerHeight (juce::Rectangle<int> pageArea) { return (int) (pageArea.getHeight() * 0.05); }

    int tableHeight (const juce::Font& font);
    int tableInit (myPrint* output, juce::Rectangle<int> area, const juce::Font& font, VindorPrintSettings& settings);
    int tableResize (myPrint* output, juce::Rectangle<int> area, const juce::Font& font, int page, VindorPrintSettings& settings);
    int tablePage (myPrint* output, juce::Rectangle<int> area, int page, int& usedBottom, VindorPrintSettings& settings);
    int tableFromRow (myPrint* output, juce::Rectangle<int> area, int firstRow, int& usedBottom, VindorPrintSettings& settings);
    int statsBlock (myPrint* output, juce::Rectangle<int> area, int startIndex, int& usedBottom);
    int report (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& originalSettings, myPrint* output, int totalPages);
    juce::String receipt (int lineWidth, const juce::StringArray& columnList);

private:
    struct PrintColumn { juce::String name; int position; };

    int printRows (myPrint* output, juce::Rectangle<int> area, int first, bool pageMode, int page, int& usedBottom,
                   VindorPrintSettings& settings);
    std::vector<juce::XmlElement*> printableRows (bool summariesOnly);
    std::vector<PrintColumn> visibleResultColumns();
    bool printsStatsRow() const;
    float printStatsRow (myPrint* output, juce::Rectangle<int> area, float y);
    void printHeaderRow (myPrint* output, juce::Rectangle<int> area, const std::vector<PrintColumn>& shown,
                         const std::vector<float>& starts, int headerStyle);
    float layOutRowTexts (juce::XmlElement* row, int summaryColumn, const std::vector<PrintColumn>& shown,
                          const std::vector<float>& starts, float y, bool pageMode, std::vector<juce::GlyphArrangement>& texts);

    PregledBaze& browser;
};
