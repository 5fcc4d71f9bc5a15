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
#include "widgets/PrintPage.h"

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

    void draw (myPrint* output) const { PrintPage::drawGlyphs (output, glyphs); }
};

/** The buyer's and the recipient's addresses side by side; the setting says which goes left. */
Block partiesBlock (juce::Rectangle<int> area, int partyHeight, int pozicija, myPrint& printer, const String& buyer,
                    const String& recipient)
{
    Block b;
    auto strip = area.withHeight (partyHeight);
    auto left = strip.removeFromLeft ((int) (strip.getWidth() * 0.5));
    auto right = strip;
    if (pozicija != 1 && pozicija != 10)
        vindoro::vlog (kSource, "ERROR: racun_kupec_pozicija je " + String (pozicija));
    const auto buyerHalf = pozicija == 10 ? left : right;
    const auto recipientHalf = pozicija == 10 ? right : left;
    const int inset = printer.mmToPoints (10);
    auto party = [&] (juce::Rectangle<int> half, const String& caption, const String& address)
    {
        half = half.reduced (inset).reduced (4);
        const auto small = plain (8.0f);
        float y = (float) half.getY();
        b.add (small, caption + ":", (float) half.getX(), y, (float) half.getWidth(), lineStep (small), juce::Justification::topLeft, 1);
        y += lineStep (small);
        auto big = plain (14.0f);
        printer.adjustFontSize (big, address, half);
        b.add (big, address, (float) half.getX(), y, (float) half.getWidth(), lineStep (big) * 5.0f, juce::Justification::topLeft, 5);
    };
    party (buyerHalf, TRANS ("Kupec"), buyer);
    party (recipientHalf, TRANS ("Prejemnik"), recipient);
    b.height = partyHeight;
    return b;
}

Block titleBlock (juce::Rectangle<int> area, const String& title)
{
    Block t;
    const juce::Font titleFont (24.0f, juce::Font::bold);
    t.add (titleFont, title, (float) area.getX(), (float) area.getY() + 30.0f, (float) area.getWidth(), lineStep (titleFont),
           juce::Justification::topLeft, 1);
    t.measure (area.getY(), (float) area.getY() + 30.0f);
    return t;
}

Block datesBlock (juce::Rectangle<int> area, const DateTime& date, const DateTime& due)
{
    Block d;
    const auto dateFont = plain (10.0f);
    const float y = (float) area.getY() + 4.0f;
    const float w = (float) area.getWidth() / 3.0f;
    d.add (dateFont, TRANS ("printOpomin date") + ": " + date.time.formatted ("%Y-%m-%d"), (float) area.getX(), y, w,
           lineStep (dateFont), juce::Justification::topLeft, 1);
    d.add (dateFont, TRANS ("printOpomin valuta") + ": " + due.time.formatted ("%Y-%m-%d"), (float) area.getX(),
           y + lineStep (dateFont), w, lineStep (dateFont), juce::Justification::topLeft, 1);
    d.measure (area.getY(), y);
    d.height += 4;
    return d;
}

/** A long text of up to 100 lines, `gap` under the area's top. */
Block textBlock (juce::Rectangle<int> area, const String& text, const juce::Font& font, float gap)
{
    Block r;
    r.add (font, text, (float) area.getX() + 2.0f, (float) area.getY() + gap, (float) area.getWidth() - 4.0f, lineStep (font) * 100.0f,
           juce::Justification::topLeft, 100);
    r.measure (area.getY(), (float) area.getY() + gap);
    return r;
}

/** The amounts under the table, as the window shows them; the interest only when there is one. */
struct ReminderTotals
{
    String skupaj, placano, obresti, stroski, zaPlacilo;
};

Block totalsBlock (juce::Rectangle<int> area, const ReminderTotals& totals)
{
    Block b;
    auto box = area.withTrimmedLeft ((int) (area.getWidth() * 0.6)).reduced (4);
    const auto label = plain (12.0f);
    const juce::Font big (16.0f, juce::Font::bold);
    const bool withInterest = totals.obresti.isNotEmpty();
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
    row (label, totals.skupaj, juce::Justification::topRight);
    row (label, totals.placano, juce::Justification::topRight);
    if (withInterest)
        row (label, totals.obresti, juce::Justification::topRight);
    row (label, totals.stroski, juce::Justification::topRight);
    row (big, totals.zaPlacilo, juce::Justification::topRight);
    b.height = (int) std::ceil (y) - area.getY();
    return b;
}

Block signatureBlock (juce::Rectangle<int> area, const String& issuer)
{
    Block b;
    const auto font = plain (12.0f);
    const float x = (float) area.getX() + 20.0f, w = (float) area.getWidth() - 40.0f;
    const float y = (float) area.getY() + 20.0f;
    b.add (font, TRANS ("Opomin_issued_by"), x, y, w, lineStep (font) * 2.0f, juce::Justification::topRight, 2);
    b.add (font, issuer, x, y + lineStep (font), w, lineStep (font) * 2.0f, juce::Justification::topRight, 2);
    b.measure (area.getY(), y);
    return b;
}

/** The part of a page still free and what the layout has placed so far. */
struct PageCursor
{
    juce::Rectangle<int> area;
    int emptyTop;
    int page;
    myPrint* output;
    int& checkpoint;
    std::vector<Opomin::PlacedBlock>& placed;

    /** Places one block laid out at the area's top: true when it was drawn (or skipped as drawn
        before), false when the layout must go to the next page. */
    bool place (int number, Block& b)
    {
        const bool skip = checkpoint >= number;
        vindoro::vlog (kSource, String::formatted ("page:%d checkpoint:%d - %s this_checkpoint:%d %s", page, checkpoint, "true", number,
                                                   skip ? "SKIPPING" : "PRINTING"));
        if (skip)
            return true;
        if (area.getHeight() < b.height)
        {
            vindoro::vlog (kSource, String::formatted (kTooBig, page));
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
    }
};

/** How far the invoice table is printed, carried from page to page. */
struct TableProgress
{
    int nextRow = 0;
    bool started = false;
    bool refusedOnce = false;
    bool done = false;
};

/** Prints the table's rows from where the last page ended; true when the page is full and the
    layout goes on on the next one. */
bool printTableRows (PageCursor& cursor, PregledBaze& table, TableProgress& at, VindorPrintSettings& settings)
{
    auto& area = cursor.area;
    if (area.getHeight() <= 10)
        return true;
    area.removeFromTop (10);
    const juce::Font tableFont (10.0f);
    if (! at.started)
    {
        table.printTableInit (cursor.output, area, tableFont, settings);
        at.started = true;
    }
    const int firstRow = at.nextRow;
    int used = area.getY();
    const int next = table.printTableFromRow (cursor.output, area, at.nextRow, used, settings);
    const auto& layout = table.getPrintLayout();
    // 0 also answers a first row that did not fit under what the page already holds: nothing
    // below the column titles was printed, and the table starts on the next page.
    const bool refused = next == 0 && firstRow == 0 && layout.printRows > 0 && used <= area.getY() + (int) layout.headerHeight
                         && ! at.refusedOnce;
    cursor.placed.push_back ({ "table", cursor.page, { area.getX(), area.getY(), area.getWidth(), used - area.getY() }, {}, {} });
    area.setTop (juce::jmin (area.getBottom(), used));
    if (refused)
    {
        at.refusedOnce = true;
        cursor.placed.pop_back();
        return true;
    }
    if (next > 0)
    {
        at.nextRow = next;
        return true;
    }
    at.done = true;
    return false;
}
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
    TableProgress tableAt;
    tableAt.done = table == nullptr || table->getNumRows() == 0;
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
        if (! PrintPage::begin (page, output, kSource))
        {
            --page;
            break;
        }
        const auto free = PrintPage::drawFooter (pageArea, getFooterText (printer, page + 1, totalPages), output);
        PageCursor cursor { free, free.getY(), page, output, checkpoint, placed };
        auto& area = cursor.area;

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
            if (checkpoint < parties)
            {
                auto b = partiesBlock (area, partyHeight, pozicija, printer, kupecValue.toString(), prejemnikValue.toString());
                if (! cursor.place (parties, b))
                    continue;
            }
            auto t = titleBlock (area, getTitleText());
            if (! cursor.place (title, t))
                continue;
            auto d = datesBlock (area, datumRow->getDateTime(), rokRow->getDateTime());
            if (! cursor.place (dates, d))
                continue;
            const auto reminderText = besediloValue.toString();
            if (reminderText.isNotEmpty())
            {
                auto r = textBlock (area, reminderText, plain (11.0f), 10.0f);
                if (! cursor.place (text, r))
                    continue;
            }
            checkpoint = text;
        }

        if (! tableAt.done && printTableRows (cursor, *table, tableAt, settings))
            continue;

        auto totalsAtEnd = totalsBlock (area, { skupajValue.toString(), placanoValue.toString(), obrestiValue.toString(),
                                                stroskiValue.toString(), zaPlaciloValue.toString() });
        if (! cursor.place (totals, totalsAtEnd))
            continue;
        const auto notesText = opombeValue.toString();
        if (notesText.isNotEmpty())
        {
            auto b = textBlock (area, notesText, plain (notesFont), 20.0f);
            if (! cursor.place (notes, b))
                continue;
        }
        auto issued = signatureBlock (area, issuer);
        if (! cursor.place (issuedBy, issued))
            continue;
        break;
    }
    return page + 1;
}
