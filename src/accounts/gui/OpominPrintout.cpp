// The reminder's pages: one call lays out every page. Each page gets its footer, then the blocks
// in a fixed order (header, parties, title, dates, reminder text, the invoice table, totals,
// notes, issued-by); a block already placed on an earlier page is skipped, and a block that does
// not fit under what the page holds moves to the next page. A block that does not fit even on an
// empty page is cut to the page, so the loop always ends.
#include "accounts/gui/Opomin.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "print/myPrint.h"
#include "widgets/BrowserPrintout.h"
#include "widgets/CalendarButtonPropertyComponent.h"
#include "widgets/PregledBaze.h"

#include <cmath>

using juce::String;

namespace
{
constexpr const char* kSource = "Opomin::printReport";
constexpr const char* kTooBig = "preveliko za stran %d";

enum Checkpoint
{
    start = 0,
    header,
    parties,
    title,
    dates,
    text,
    totals,
    notes,
    issuedBy
};

const char* blockName (int checkpoint)
{
    static const char* const names[] = { "", "header", "parties", "title", "dates", "text", "totals", "notes", "issuedBy" };
    return names[checkpoint];
}

float lineStep (const juce::Font& f)
{
    return f.getHeight() + 2.0f;
}

juce::Font plain (float height)
{
    return juce::Font (height, juce::Font::plain);
}

/** One block laid out at the top of the page area: its glyphs, the texts it shows and the height
    it takes from the area's top (its gap included). */
struct Block
{
    juce::GlyphArrangement glyphs;
    juce::StringArray texts;
    juce::Array<juce::Rectangle<int>> boxes;
    int height = 0;

    void add (const juce::Font& font, const String& s, float x, float y, float w, float h, juce::Justification j, int lines)
    {
        glyphs.addFittedText (font, s, x, y, w, h, j, lines, 1.0f);
        texts.add (s);
        boxes.add (juce::Rectangle<float> (x, y, w, h).toNearestInt());
    }

    /** The height from `top` to the bottom of the glyphs, at least `minimum`. */
    void measure (int top, float minimumBottom)
    {
        float bottom = minimumBottom;
        if (glyphs.getNumGlyphs() > 0)
            bottom = juce::jmax (bottom, glyphs.getBoundingBox (0, -1, true).getBottom());
        height = (int) std::ceil (bottom) - top;
    }

    /** Leaves out the glyphs below `bottom`: what an empty page cannot hold. */
    void clipTo (float bottom)
    {
        for (int i = glyphs.getNumGlyphs(); --i >= 0;)
            if (glyphs.getGlyph (i).getBounds().getBottom() > bottom)
                glyphs.removeRangeOfGlyphs (i, 1);
    }

    void draw (myPrint* output) const
    {
        if (output == nullptr || glyphs.getNumGlyphs() == 0)
            return;
        juce::Path path;
        glyphs.createPath (path);
        output->setFill (juce::FillType (juce::Colours::black));
        output->fillPath (path, juce::AffineTransform());
    }
};
} // namespace

int Opomin::printReport (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                         int totalPages)
{
    auto log = [] (const String& message) { vindoro::vlog (kSource, message); };
    auto* user = getUserSettings();
    const int pozicija = user != nullptr ? user->getIntValue ("racun_kupec_pozicija", 1) : 1;
    const String issuer = user != nullptr ? user->getValue ("uporabnikdolgoime", {}) : String();
    const float notesFont = juce::jmax (1.0f, (float) settings.getFloat ("fontsizenotes"));

    placed.clear();
    int checkpoint = start;
    int nextRow = 0;
    bool tableStarted = false;
    bool tableDone = table == nullptr || table->getNumRows() == 0;
    bool tableRefusedOnce = false;
    if (table != nullptr)
        BrowserPrintout (*table).startJob (pageArea);

    int partyHeight = printer.mmToPoints (44);
    if (partyHeight < 1)
    {
        log (String::formatted ("ERROR: kupecpts negativen: %d", partyHeight));
        partyHeight = (int) (pageArea.getHeight() * 0.1);
    }

    int page = 0;
    for (;; ++page)
    {
        if (page >= myPrint::kMaxPagesPerJob)
        {
            --page;
            break;
        }
        if (page > 0 && output != nullptr)
        {
            log (String::formatted ("starting a new page %d", page));
            output->newPage (page);
        }
        auto area = pageArea;
        {
            auto footer = area.removeFromBottom ((int) (pageArea.getHeight() * 0.05)).reduced (4);
            const auto font = plain (8.0f);
            Block f;
            f.add (font, getFooterText (printer, page + 1, totalPages), (float) footer.getX(), (float) footer.getY(),
                   (float) footer.getWidth(), lineStep (font) * 3.0f, juce::Justification::centredTop, 3);
            f.draw (output);
        }
        const int emptyTop = area.getY();

        /** Places one block laid out at the area's top: true when it was drawn (or skipped as
            drawn before), false when the layout must go to the next page. */
        auto place = [&] (int number, Block& b) -> bool
        {
            const bool skip = checkpoint >= number;
            log (String::formatted ("page:%d checkpoint:%d - %s this_checkpoint:%d %s", page, checkpoint, "true", number,
                                    skip ? "SKIPPING" : "PRINTING"));
            if (skip)
                return true;
            if (area.getHeight() < b.height)
            {
                log (String::formatted (kTooBig, page));
                if (area.getY() > emptyTop)
                    return false;
                // Taller than an empty page: what fits is printed, on a page of its own.
                b.clipTo ((float) area.getBottom());
                b.height = area.getHeight();
            }
            b.draw (output);
            placed.push_back ({ blockName (number), page, { area.getX(), area.getY(), area.getWidth(), b.height }, b.texts, b.boxes });
            checkpoint = number;
            area.removeFromTop (b.height);
            return true;
        };

        if (checkpoint < header)
        {
            juce::Font font (12.0f);
            const int before = area.getY();
            if (printer.printHeader (output, font, area, &printer))
            {
                placed.push_back ({ blockName (header), page, { area.getX(), before, area.getWidth(), area.getY() - before }, {}, {} });
                checkpoint = header;
            }
            else if (page == 0)
                continue;
            else
            {
                log ("ERROR: document header does not fit on a page, left out");
                checkpoint = header;
            }
        }

        // Parties, title, dates and the reminder text belong at the start of the reminder: on the
        // first page, or at the top of the next one when the first could not hold them.
        if (checkpoint < text)
        {
            Block b;
            if (checkpoint < parties)
            {
                auto strip = area.withHeight (partyHeight);
                auto left = strip.removeFromLeft ((int) (strip.getWidth() * 0.5));
                auto right = strip;
                if (pozicija != 1 && pozicija != 10)
                    log ("ERROR: racun_kupec_pozicija je " + String (pozicija));
                const auto buyerHalf = pozicija == 10 ? left : right;
                const auto recipientHalf = pozicija == 10 ? right : left;
                const int inset = printer.mmToPoints (10);
                auto party = [&] (juce::Rectangle<int> half, const String& caption, const String& address)
                {
                    half = half.reduced (inset).reduced (4);
                    const auto small = plain (8.0f);
                    float y = (float) half.getY();
                    b.add (small, caption + ":", (float) half.getX(), y, (float) half.getWidth(), lineStep (small),
                           juce::Justification::topLeft, 1);
                    y += lineStep (small);
                    auto big = plain (14.0f);
                    printer.adjustFontSize (big, address, half);
                    b.add (big, address, (float) half.getX(), y, (float) half.getWidth(), lineStep (big) * 5.0f,
                           juce::Justification::topLeft, 5);
                };
                party (buyerHalf, TRANS ("Kupec"), kupecValue.toString());
                party (recipientHalf, TRANS ("Prejemnik"), prejemnikValue.toString());
                b.height = partyHeight;
                if (! place (parties, b))
                    continue;
            }

            Block t;
            const juce::Font titleFont (24.0f, juce::Font::bold);
            t.add (titleFont, getTitleText(), (float) area.getX(), (float) area.getY() + 30.0f, (float) area.getWidth(),
                   lineStep (titleFont), juce::Justification::topLeft, 1);
            t.measure (area.getY(), (float) area.getY() + 30.0f);
            if (! place (title, t))
                continue;

            Block d;
            const auto dateFont = plain (10.0f);
            const float y = (float) area.getY() + 4.0f;
            const float w = (float) area.getWidth() / 3.0f;
            d.add (dateFont, TRANS ("printOpomin date") + ": " + datumRow->getDateTime().time.formatted ("%Y-%m-%d"),
                   (float) area.getX(), y, w, lineStep (dateFont), juce::Justification::topLeft, 1);
            d.add (dateFont, TRANS ("printOpomin valuta") + ": " + rokRow->getDateTime().time.formatted ("%Y-%m-%d"),
                   (float) area.getX(), y + lineStep (dateFont), w, lineStep (dateFont), juce::Justification::topLeft, 1);
            d.measure (area.getY(), y);
            d.height += 4;
            if (! place (dates, d))
                continue;

            const auto reminderText = besediloValue.toString();
            if (reminderText.isNotEmpty())
            {
                Block r;
                const auto font = plain (11.0f);
                r.add (font, reminderText, (float) area.getX() + 2.0f, (float) area.getY() + 10.0f, (float) area.getWidth() - 4.0f,
                       lineStep (font) * 100.0f, juce::Justification::topLeft, 100);
                r.measure (area.getY(), (float) area.getY() + 10.0f);
                if (! place (text, r))
                    continue;
            }
            checkpoint = text;
        }

        if (! tableDone)
        {
            if (area.getHeight() <= 10)
                continue;
            area.removeFromTop (10);
            const juce::Font tableFont (10.0f);
            if (! tableStarted)
            {
                table->printTableInit (output, area, tableFont, settings);
                tableStarted = true;
            }
            const int firstRow = nextRow;
            int used = area.getY();
            const int next = table->printTableFromRow (output, area, nextRow, used, settings);
            const auto& layout = table->getPrintLayout();
            // 0 also answers a first row that did not fit under what the page already holds:
            // nothing below the column titles was printed, and the table starts on the next page.
            const bool refused = next == 0 && firstRow == 0 && layout.printRows > 0
                                 && used <= area.getY() + (int) layout.headerHeight && ! tableRefusedOnce;
            placed.push_back ({ "table", page, { area.getX(), area.getY(), area.getWidth(), used - area.getY() }, {}, {} });
            area.setTop (juce::jmin (area.getBottom(), used));
            if (refused)
            {
                tableRefusedOnce = true;
                placed.pop_back();
                continue;
            }
            if (next > 0)
            {
                nextRow = next;
                continue;
            }
            tableDone = true;
        }

        {
            Block b;
            auto box = area.withTrimmedLeft ((int) (area.getWidth() * 0.6)).reduced (4);
            const auto label = plain (12.0f);
            const juce::Font big (16.0f, juce::Font::bold);
            const bool withInterest = obrestiValue.toString().isNotEmpty();
            float y = (float) box.getY();
            auto row = [&] (const juce::Font& f, const String& s, juce::Justification j)
            {
                b.add (f, s, (float) box.getX(), y, (float) box.getWidth(), lineStep (f), j, 1);
                y += lineStep (f);
            };
            row (label, TRANS ("izdaniracuni_Skupaj"), juce::Justification::topLeft);
            row (label, TRANS ("izdaniracuni_Placano"), juce::Justification::topLeft);
            if (withInterest)
                row (label, TRANS ("obresti"), juce::Justification::topLeft);
            row (label, TRANS ("stroski opomina"), juce::Justification::topLeft);
            row (big, TRANS ("Print_Racun_topay"), juce::Justification::topLeft);
            y = (float) box.getY();
            row (label, skupajValue.toString(), juce::Justification::topRight);
            row (label, placanoValue.toString(), juce::Justification::topRight);
            if (withInterest)
                row (label, obrestiValue.toString(), juce::Justification::topRight);
            row (label, stroskiValue.toString(), juce::Justification::topRight);
            row (big, zaPlaciloValue.toString(), juce::Justification::topRight);
            b.height = (int) std::ceil (y) - area.getY();
            if (! place (totals, b))
                continue;
        }

        const auto notesText = opombeValue.toString();
        if (notesText.isNotEmpty())
        {
            Block b;
            const auto font = plain (notesFont);
            b.add (font, notesText, (float) area.getX() + 2.0f, (float) area.getY() + 20.0f, (float) area.getWidth() - 4.0f,
                   lineStep (font) * 100.0f, juce::Justification::topLeft, 100);
            b.measure (area.getY(), (float) area.getY() + 20.0f);
            if (! place (notes, b))
                continue;
        }

        {
            Block b;
            const auto font = plain (12.0f);
            const float x = (float) area.getX() + 20.0f, w = (float) area.getWidth() - 40.0f;
            const float y = (float) area.getY() + 20.0f;
            b.add (font, TRANS ("Opomin_issued_by"), x, y, w, lineStep (font) * 2.0f, juce::Justification::topRight, 2);
            b.add (font, issuer, x, y + lineStep (font), w, lineStep (font) * 2.0f, juce::Justification::topRight, 2);
            b.measure (area.getY(), y);
            if (! place (issuedBy, b))
                continue;
        }
        break;
    }
    return page + 1;
}
