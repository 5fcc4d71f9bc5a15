#pragma once
// The page walk the document pages share: numbered blocks laid out in page order over as many A4
// pages as they need. `checkpoint` is the number of the next block still to be placed, so a page
// that ends because a block did not fit starts again from the top and passes over everything
// placed already; a block too tall for an empty page is drawn cut where it stands, and a layout
// that runs past the page cap stops. The counting pass (no output) and the drawing pass read the
// same data, so they lay out the same pages.
#include "core/Log.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/Racun.h"
#include "print/myPrint.h"
#include "print/VindorPrintSettings.h"

#include <functional>
#include <limits>

namespace vindoro
{
// What one call lays out: the page it is on, the blocks placed so far, the free part of the page,
// and the glyphs of the block being placed.
class PageLoop
{
public:
    enum class Step { next, endPage, finish };

    PageLoop (const char* source, juce::Rectangle<int> page, myPrint& p, myPrint* out, int first)
        : logSource (source), pageArea (page), printer (p), output (out), checkpoint (first)
    {
    }

    void log (const juce::String& text) const { vindoro::vlog (logSource, text); }

    /** Starts page `page`: the whole area free, nothing placed yet. */
    void startPage()
    {
        if (page > 0 && output != nullptr)
        {
            log ("starting a new page " + juce::String (page));
            output->newPage (page);
        }
        area = pageArea;
        fresh = true;
        startBlock();
    }

    bool due (int number) const { return checkpoint <= number; }

    void logBlock (int number) const
    {
        log (juce::String::formatted ("page:%d checkpoint:%d - %s this_checkpoint:%d %s", page, checkpoint, "true", number,
                                      due (number) ? "PRINTING" : "SKIPPING"));
    }

    /** The footer text, centred in a strip of 5 % of the page at the bottom of the free area
        (inset on each side), which the strip leaves. */
    void footer (const juce::String& text, int inset)
    {
        auto strip = area.removeFromBottom ((int) (pageArea.getHeight() * 0.05)).reduced (inset);
        startBlock();
        setFont (8.0f, false);
        y = strip.getY();
        run (text, (float) strip.getX(), (float) strip.getWidth(), 3, juce::Justification::centredTop);
        draw();
    }

    void startBlock()
    {
        glyphs.clear();
        texts.clear();
    }

    void setFont (float height, bool bold)
    {
        font.setHeight (height);
        font.setBold (bold);
    }

    /** One text run of `lines` line heights at the cursor. */
    void run (const juce::String& text, float x, float width, int lines, juce::Justification justification)
    {
        const float box = lineHeight() * (float) lines;
        glyphs.addFittedText (font, text, x, (float) y, width, box, justification, lines, 1.0f);
        texts.add ({ text, { x, (float) y, width, box } });
    }

    void advance() { y = (int) ((float) y + lineHeight()); }
    float lineHeight() const { return (float) space + font.getHeight(); }

    int blockHeight() const
    {
        return glyphs.getNumGlyphs() > 0 ? glyphs.getBoundingBox (0, -1, true).getSmallestIntegerContainer().getHeight() : 0;
    }

    /** Fills the block's glyphs on the output, only those lying wholly above `clipBottom`. */
    void draw (float clipBottom = std::numeric_limits<float>::max())
    {
        if (output == nullptr)
            return;
        juce::GlyphArrangement shown;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            if (glyphs.getGlyph (i).getBounds().getBottom() <= clipBottom)
                shown.addGlyph (glyphs.getGlyph (i));
        juce::Path path;
        shown.createPath (path);
        output->setFill (juce::Colours::black);
        output->fillPath (path, juce::AffineTransform());
        for (auto& t : texts)
            if (t.box.getY() < clipBottom)
                output->noteText (t.text, t.box);
    }

    /** Places the laid-out block when it fits `offset` below the top of the free area. A block
        that does not fit even as the first one after the footer never will: it is drawn cut to
        the free area and the page ends, so the next block starts on the next page. */
    Step place (int number, int offset)
    {
        const int height = blockHeight();
        if (height + offset <= area.getHeight())
        {
            checkpoint = number + 1;
            draw();
            area.removeFromTop (offset + height);
            fresh = false;
            return Step::next;
        }
        if (fresh)
            return placeCut (number);
        log (juce::String::formatted ("preveliko za stran %d", page));
        return Step::endPage;
    }

    Step placeCut (int number)
    {
        log (juce::String::formatted ("ERROR: blok %d ne gre na prazno stran %d, odrezan", number, page));
        checkpoint = number + 1;
        draw ((float) area.getBottom());
        area.removeFromTop (area.getHeight());
        return Step::endPage;
    }

    /** A layout helper of the print target that places its own block (header, issued-by,
        signature): false when it did not fit. On a fresh page it is laid into a free area as
        tall as it needs and drawn cut to the page's real one. */
    Step placeHelper (int number, const std::function<bool (juce::Rectangle<int>&)>& helper, bool endsCall)
    {
        if (helper (area))
        {
            checkpoint = number + 1;
            fresh = false;
            return endsCall ? Step::finish : Step::next;
        }
        if (! fresh)
            return Step::endPage;
        log (juce::String::formatted ("ERROR: blok %d ne gre na prazno stran %d, odrezan", number, page));
        auto tall = area.withHeight (1000000);
        auto* context = dynamic_cast<juce::LowLevelGraphicsContext*> (output);
        if (context != nullptr)
        {
            context->saveState();
            context->clipToRectangle (area);
        }
        helper (tall);
        if (context != nullptr)
            context->restoreState();
        checkpoint = number + 1;
        area.removeFromTop (area.getHeight());
        return endsCall ? Step::finish : Step::endPage;
    }

    /** The item list's table from this page on, in the font set before; endPage while rows are left. */
    Step itemTable (PregledBazePostavka* list, VindorPrintSettings& settings)
    {
        if (tableDone)
            return Step::next;
        if (list == nullptr)
        {
            tableDone = true;
            return Step::next;
        }
        // The table counts its pages from the one it starts on: the first page when the blocks
        // above it fitted there, a later one when they pushed it on.
        if (tableFirstPage < 0)
            tableFirstPage = page;
        const int tablePage = page - tableFirstPage;
        const int n = tablePage == 0 ? list->printTableInit (output, area, font, settings)
                                     : list->printTableResize (output, area, font, tablePage, settings);
        if (tablePage < n || n == 0)
        {
            int bottom = area.getY();
            list->printTablePage (output, area, tablePage, bottom, settings);
            area.removeFromTop (juce::jlimit (0, area.getHeight(), bottom - area.getY()));
            fresh = false;
        }
        // A later page with no rows left ends the table whatever the count said before.
        if (list->getNumRows() > 0 && tablePage + 1 != n && ! (tablePage > 0 && n == 0))
            return Step::endPage;
        tableDone = true;
        return Step::next;
    }

    /** Runs the page's blocks over pages until one of them finishes the call; 0 when the layout
        runs past the page cap. */
    int runPages (const std::function<Step()>& pageBlocks)
    {
        for (page = 0; page < Racun::kMaxPagesPerCopy; ++page)
        {
            startPage();
            if (pageBlocks() == Step::finish)
                return page + 1;
        }
        log ("ERROR: vec kot " + juce::String (Racun::kMaxPagesPerCopy) + " strani, izpis ustavljen");
        return 0;
    }

    const char* logSource;
    juce::Rectangle<int> pageArea;
    myPrint& printer;
    myPrint* output;
    int checkpoint;
    int page = 0;
    bool tableDone = false;
    int tableFirstPage = -1;
    bool fresh = true;
    juce::Rectangle<int> area;
    int border = 2, space = 2;
    juce::Font font { 12.0f };
    int y = 0;

private:
    struct Text
    {
        juce::String text;
        juce::Rectangle<float> box;
    };
    juce::GlyphArrangement glyphs;
    juce::Array<Text> texts;
};

// Runs a block's steps in order until one of them ends the page or the call.
#define VINDORO_STEP(expr)                                                                                             \
    if (const auto step_ = (expr); step_ != PageLoop::Step::next)                                                      \
        return step_;

/** The parties side by side on page 0, the buyer's side right unless "racun_kupec_pozicija" is
    10; later pages pass the block. `checkpoint` is the block's number in the page log; the buyer's
    side is labelled with the translation of `buyerKey`. */
PageLoop::Step partiesStep (PageLoop& l, myPrint& printer, juce::Rectangle<int> pageArea, int checkpoint,
                            const juce::String& buyer, const juce::String& recipient, const char* buyerKey = "Kupec");

/** A stored date as the pages print it, in the translation of "%Y-%m-%d". */
juce::String printedDate (const juce::String& text);

/** The print setting as a whole number, `fallback` when the dialog has none. */
int settingOr (VindorPrintSettings& settings, const char* key, int fallback);
} // namespace vindoro
