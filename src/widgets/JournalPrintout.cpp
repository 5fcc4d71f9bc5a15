/*
 * Lays a journal out in one loop whose turns are pages: begin the page, take off the footer, then
 * place whatever is still due in what is left of `area`. A `continue` sends the rest to a new
 * page, a `break` ends the job. Three kinds of state survive a page change: the checkpoint for
 * blocks placed once, nextRow with the table flags, and the notes that something was already put
 * off once, which keep the loop from adding pages without end.
 */
#include "widgets/JournalPrintout.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "print/Letterhead.h"
#include "print/myPrint.h"
#include "widgets/BrowserPrintout.h"
#include "widgets/PregledBaze.h"
#include "widgets/PrintPage.h"

#include <cmath>

using juce::String;

namespace
{
constexpr const char* kTooBig = "preveliko za stran %d";

/** The closing block at the top of the area: place and date on the left, who prepared it on the right. */
juce::GlyphArrangement journalClosingBlock (juce::Rectangle<int> area, int& blockHeight)
{
    const float left = (float) area.getX() + 20.0f;
    const float width = (float) area.getWidth() - 40.0f;
    const float firstLine = (float) area.getY() + 20.0f;
    const float secondLine = firstLine + 12.0f;
    juce::Font small (10.0f, juce::Font::plain), large (12.0f, juce::Font::plain);
    auto town = currentLetterhead().naselje;
    if (town.isEmpty())
        town = TRANS ("Print_Racun_Kraj_manjka");
    const auto user = getUserSettings() != nullptr ? getUserSettings()->getValue ("uporabnik") : String();
    juce::GlyphArrangement block;
    block.addFittedText (small, TRANS ("Print_Racun_Kraj"), left, firstLine, width, 10.0f * 2.0f + 2.0f, juce::Justification::topLeft, 2);
    block.addFittedText (large, town + ", " + juce::Time::getCurrentTime().formatted (juce::translate ("%Y-%m-%d")), left, secondLine,
                         width, 12.0f * 2.0f + 2.0f, juce::Justification::topLeft, 2);
    block.addFittedText (small, TRANS ("Porocilo pripravil"), left, firstLine, width, 10.0f * 2.0f + 2.0f, juce::Justification::topRight, 2);
    block.addFittedText (large, user, left, secondLine, width, 12.0f * 2.0f + 2.0f, juce::Justification::topRight, 2);
    const auto bounds = block.getBoundingBox (0, -1, true);
    // The height is measured from the first line, not from the area's top, and has a floor for
    // when the texts are short. With the area at y 100 the lines start at 120 and 132, so it is at
    // least 132 + 12 - 120 = 24; the caller adds the 20 above.
    blockHeight = (int) std::ceil (juce::jmax (bounds.getBottom(), secondLine + 12.0f) - firstLine);
    return block;
}
} // namespace

int JournalPrintout::print (PregledBaze& journal, juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings,
                            myPrint* output, int totalPages) const
{
    const String source = String (logSource) + "::printReport";
    auto log = [&source] (const String& message) { vindoro::vlog (source, message); };
    auto logCheckpoint = [&log, output] (int page, int checkpoint, const char* block, int thisCheckpoint)
    {
        log (String::formatted ("page:%d checkpoint:%d - %s this_checkpoint:%d %s", page, checkpoint, block, thisCheckpoint,
                                output != nullptr ? "PRINTING" : "SKIPPING"));
    };

    // Number of the next block due: a block is placed while checkpoint is not above its own
    // number, then checkpoint is set one past it. This needs header < title < closing in
    // Checkpoints.
    int checkpoint = checkpoints.start;
    int nextRow = 0;
    bool tableStarted = false;
    bool tableDone = false;
    int refusedOnPage = -1;
    bool closingDeferred = false;
    juce::Font font (12.0f);
    // What an empty page holds below its footer, not what page 0 leaves under its header and title.
    BrowserPrintout (journal).startJob (pageArea);

    int page = 0;
    for (;; ++page)
    {
        if (! PrintPage::begin (page, output, source))
        {
            // The page was not begun, so it is not counted: a refusal at page 3 steps back to 2
            // and the function answers 3.
            --page;
            break;
        }
        auto area = PrintPage::drawFooter (pageArea, printer.getFooterText (page + 1, totalPages, true), output);

        if (checkpoint <= checkpoints.header)
        {
            if (printer.printHeader (output, font, area, &printer))
                checkpoint = checkpoints.header + 1;
            else if (page == 0)
                continue;
            else
            {
                // It did not fit on an empty page either: it never will.
                log ("ERROR: document header does not fit on a page, left out");
                checkpoint = checkpoints.header + 1;
            }
        }

        if (page == 0)
        {
            juce::Font titleFont (16.0f, juce::Font::bold);
            juce::GlyphArrangement glyphs;
            glyphs.addFittedText (titleFont, title, (float) area.getX(), (float) area.getY() + 20.0f, (float) area.getWidth(),
                                  16.0f + 2.0f, juce::Justification::topLeft, 1, 1.0f);
            const int height = (int) std::ceil (16.0f + 2.0f);
            logCheckpoint (page, checkpoint, "title", checkpoints.title);
            if (checkpoint <= checkpoints.title)
            {
                // 18 for the text and 20 above it: the title needs 38 free.
                if (area.getHeight() < height + 20)
                {
                    log (String::formatted (kTooBig, page));
                    continue;
                }
                checkpoint = checkpoints.title + 1;
                PrintPage::drawGlyphs (output, glyphs);
                area.removeFromTop (height + 20);
            }
        }

        if (! tableDone)
        {
            juce::Font tableFont (10.0f);
            if (! tableStarted)
            {
                // Once per job; later pages carry on with the layout made here.
                journal.printTableInit (output, area, tableFont, settings);
                tableStarted = true;
            }
            int used = area.getY();
            const int next = journal.printTableFromRow (output, area, nextRow, used, settings);
            const auto& layout = journal.getPrintLayout();
            // 0 also answers a first row that did not fit under what the page already holds:
            // nothing below the column titles was printed then, and the row goes to the next page.
            const bool firstRowRefused = next == 0 && nextRow == 0 && layout.printRows > 0
                                         && used <= area.getY() + (int) layout.headerHeight && refusedOnPage < 0;
            // What the rows used is taken off before the closing block is placed; the cap keeps
            // the remaining height from going below zero when `used` passes the bottom.
            area.setTop (juce::jmin (area.getBottom(), used));
            if (firstRowRefused)
            {
                // Only one refusal is put off. If the first row fails again on the next page,
                // refusedOnPage is no longer negative, the 0 is read as a finished table and the
                // loop moves on.
                refusedOnPage = page;
                continue;
            }
            if (next > 0)
            {
                nextRow = next;
                continue;
            }
            tableDone = true;
        }

        int blockHeight = 0;
        const auto block = journalClosingBlock (area, blockHeight);
        logCheckpoint (page, checkpoint, "closing", checkpoints.closing);
        if (checkpoint <= checkpoints.closing && area.getHeight() < blockHeight + 20)
        {
            log (String::formatted (kTooBig, page));
            if (closingDeferred)
                break; // not even a page of its own holds it
            // The next page skips the finished table and offers the block a fresh area; a second
            // failure ends the job above.
            closingDeferred = true;
            continue;
        }
        checkpoint = checkpoints.closing + 1;
        PrintPage::drawGlyphs (output, block);
        break;
    }
    return page + 1;
}
