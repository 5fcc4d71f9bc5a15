/*
 * Turns the finished stock figures into a paged form. layout sets up the pass (printer, output,
 * font, row height, column widths), gets the form from sections as an ordered list of steps, and
 * puts as many of them on a page as fit. A step receives the free area, takes its share off the
 * top and returns true, or returns false when there is too little room. The steps share the
 * members font, printer and output, so a step that writes sets the font it needs, and layout has
 * to fill these members before the first step runs.
 */
#include "reports/PrijavaZalogObrazec.h"

#include "core/Log.h"
#include "partners/OwnCompany.h"

namespace
{
constexpr float kFrameWidth = 0.75f;
// Table row height in millimetres; layout turns it into points once per pass, and both tables and
// their header cells are built from that one value.
constexpr double kRowMm = 4.5;
// A row or header takes its height plus this sliver, so stacked frames never overlap.
constexpr double kRowGap = 0.375;

juce::String key (const char* name)
{
    // The name "leto" looks up "porocilo_prijavazalogvina_leto". A key without a translation comes
    // back unchanged, so the form then shows the full key.
    return juce::translate (juce::String ("porocilo_prijavazalogvina_") + name);
}

// The form's and the table's keys stay literal so the language-file check finds them.
[[maybe_unused]] void declareTranslationKeys()
{
    // key() joins its names at run time, so a name newly passed to it has to be added here in
    // full.
    TRANS ("porocilo_prijavazalogvina_kmgmid"); TRANS ("porocilo_prijavazalogvina_ime");
    TRANS ("porocilo_prijavazalogvina_register"); TRANS ("porocilo_prijavazalogvina_SI");
    TRANS ("porocilo_prijavazalogvina_kakovostno"); TRANS ("porocilo_prijavazalogvina_dezelno");
    TRANS ("porocilo_prijavazalogvina_namizno"); TRANS ("porocilo_prijavazalogvina_brezoznake");
    TRANS ("porocilo_prijavazalogvina_leto"); TRANS ("porocilo_prijavazalogvina_kolicina");
    TRANS ("porocilo_prijavazalogvina_belo"); TRANS ("porocilo_prijavazalogvina_rdece");
    TRANS ("porocilo_prijavazalogvina_EU"); TRANS ("porocilo_prijavazalogvina_EU_poreklo");
    TRANS ("porocilo_prijavazalogvina_EU_geografsko"); TRANS ("porocilo_prijavazalogvina_EU_sorto");
    TRANS ("porocilo_prijavazalogvina_EU_brez"); TRANS ("porocilo_prijavazalogvina_belo_l");
    TRANS ("porocilo_prijavazalogvina_rdece_l"); TRANS ("porocilo_prijavazalogvina_izvenEU");
    TRANS ("porocilo_prijavazalogvina_drugo"); TRANS ("porocilo_prijavazalogvina_Most");
    TRANS ("porocilo_prijavazalogvina_Zgoscen"); TRANS ("porocilo_prijavazalogvina_Rekti");
    TRANS ("porocilo_prijavazalogvina_Podpis"); TRANS ("Print_PageNumber_footer");
}

// Same order as stockdeclaration::kHomeClasses, which table.home follows. homeHeader and homeRow
// both go through the columns from the left, so reordering one alone puts figures under the wrong
// title.
const char* const kClassHeaders[] = { "kakovostno", "dezelno", "namizno", "brezoznake" };
const char* const kEuHeaders[] = { "EU_poreklo", "EU_geografsko", "EU_sorto", "EU_brez" };

void log (const juce::String& message)
{
    vindoro::vlog (PrijavaZalogObrazec::kLogSource, message);
}
} // namespace

PrijavaZalogObrazec::PrijavaZalogObrazec (stockdeclaration::Table t, juce::String formTitle)
    : table (std::move (t)), title (std::move (formTitle))
{
}

PrijavaZalogObrazec::Geometry PrijavaZalogObrazec::geometry (int width)
{
    // Rounding down keeps the cells inside the area. A width of 530 gives q 132.5, y 54, x 78.5,
    // wd 39 and e 66. The cells use 132 of q, so red gets 132 - 54 - 39 = 39 points, and 2 points
    // stay free at the right edge of the four columns.
    Geometry g;
    g.q = 0.25 * width;
    g.y = (int) (0.41 * g.q);
    g.x = g.q - g.y;
    g.wd = (int) (0.5 * g.x);
    g.e = (int) (0.5 * g.q);
    return g;
}

void PrijavaZalogObrazec::setFont (double mm, bool bold)
{
    // Needs printer, so it works only once layout has set it. The height stays in force for later
    // texts and for the steps that measure lines with font.getHeight().
    font.setHeight ((float) printer->mmToPoints (mm) * 1.5f);
    font.setBold (bold);
}

bool PrijavaZalogObrazec::text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j, bool fitted)
{
    // The call is made even while output is null, because its result tells a step such as a
    // heading whether the text could be placed.
    return printer->printText (output, font, area, printer, t, j, fitted);
}

void PrijavaZalogObrazec::frame (juce::Rectangle<int> cell)
{
    printer->printBorders (output, cell, printer, kFrameWidth);
}

bool PrijavaZalogObrazec::space (juce::Rectangle<int>& a, double mm)
{
    return printer->printVSpace (a, printer, (float) mm);
}

// The cell is a copy, so the caller's rectangle stays as it was. The result is dropped: a value
// that cannot be placed does not make its row fail.
void PrijavaZalogObrazec::cellText (juce::Rectangle<int> cell, const juce::String& t, juce::Justification j)
{
    // Cells are drawn after their frame (a frame paints its inside white) and hold one line.
    text (cell, t, j, true);
}

bool PrijavaZalogObrazec::headerCell (juce::Rectangle<int> cell, const juce::String& t)
{
    frame (cell);
    // The header font is nearly a row high: only the sides keep off the frame.
    auto inner = cell.reduced (1, 0);
    const int lineHeight = (int) std::ceil (font.getHeight());
    // A label too wide for a cell less than two lines high also goes this way, as there is no
    // second line to wrap onto.
    if (font.getStringWidthFloat (t) <= (float) inner.getWidth() || inner.getHeight() < 2 * lineHeight)
    {
        // Centres the line vertically: with 26 points inside and a line of 11, (26 - 11) / 2 = 7
        // points come off the top. jmax stops a font higher than the cell from giving a negative
        // trim.
        inner.removeFromTop (juce::jmax (0, (inner.getHeight() - lineHeight) / 2));
        return text (inner, t, juce::Justification::centred, true);
    }
    // A long label of a two-row cell wraps onto its second line.
    return text (inner, t, juce::Justification::centred, false) || text (inner, t, juce::Justification::centred, true);
}

// layout calls this directly on the first page, without a trial run, and no result is checked, so
// the area has to be high enough for it.
void PrijavaZalogObrazec::titleBlock (juce::Rectangle<int>& a)
{
    const auto& own = getPodjetje();
    const auto left = juce::Justification::left;
    setFont (2.5, false);
    text (a, key ("kmgmid") + " " + own.kmgmid, left, false);
    space (a, 12);
    setFont (3.0, true);
    text (a, title, juce::Justification::centred, false);
    space (a, 12);
    setFont (2.5, false);
    // Copied before the name is written, so the register label starts at the same height as the
    // name, at the right edge.
    auto beside = a;
    text (a, key ("ime") + " " + own.ime, left, false);
    text (beside, key ("register"), juce::Justification::right, false);
    space (a, 4.5);
}

bool PrijavaZalogObrazec::homeRow (juce::Rectangle<int>& a, const Geometry& g, int k)
{
    // Tested before anything is framed, so a refused row leaves the area untouched. With a row
    // height of 13 the area must be at least 14 points high, since 13.375 > 13 refuses.
    if (rowHeight + kRowGap > a.getHeight())
        return false;
    const int qi = (int) g.q;
    auto band = a.withHeight (rowHeight);
    for (size_t c = 0; c < table.home.size(); ++c)
    {
        const auto& column = table.home[c];
        // Classes can have different numbers of vintages while the table runs to the longest. A
        // class that has run out still gets its three empty frames, which keeps the grid whole.
        const bool filled = k < (int) column.vintages.size();
        auto cell = band.removeFromLeft (qi);
        auto vintage = cell.removeFromLeft (g.y);
        auto white = cell.removeFromLeft (g.wd);
        auto red = cell;
        frame (vintage);
        frame (white);
        frame (red);
        if (! filled)
            continue;
        vintage = vintage.reduced (1);
        // The text size comes from the cell, not from setFont: a 13 point row leaves 11 points
        // after one is taken off at the top and bottom.
        font.setHeight ((float) vintage.getHeight());
        font.setBold (false);
        cellText (vintage, juce::String (column.vintages[(size_t) k]), juce::Justification::centred);
        white = white.reduced (1);
        red = red.reduced (1);
        font.setHeight ((float) red.getHeight());
        cellText (red, column.red[(size_t) k].toText(), juce::Justification::right);
        cellText (white, column.white[(size_t) k].toText(), juce::Justification::right);
    }
    a.removeFromTop ((int) (rowHeight + kRowGap));
    return true;
}

/** The column titles of the home table. */
bool PrijavaZalogObrazec::homeHeader (juce::Rectangle<int>& a, const Geometry& g)
{
    const int qi = (int) g.q;
    if (3 * rowHeight + kRowGap > a.getHeight())
        return false;
    setFont (2.5, false);
    auto top = a.withHeight (rowHeight);
    // Below the class name the vintage cell spans two rows. Cutting it off first leaves the
    // quantity cell, whose upper row takes the common title and whose lower row is split into
    // white and red with the same g.y and g.wd as in homeRow.
    auto band = a.withTrimmedTop (rowHeight).withHeight (2 * rowHeight);
    for (const char* header : kClassHeaders)
    {
        headerCell (top.removeFromLeft (qi), key (header));
        auto cell = band.removeFromLeft (qi);
        headerCell (cell.removeFromLeft (g.y), key ("leto"));
        headerCell (cell.removeFromTop (rowHeight), key ("kolicina"));
        headerCell (cell.removeFromLeft (g.wd), key ("belo"));
        headerCell (cell, key ("rdece"));
    }
    a.removeFromTop ((int) (3 * rowHeight + kRowGap));
    return true;
}

/** The column titles of the table of other EU states. */
bool PrijavaZalogObrazec::euHeader (juce::Rectangle<int>& a, const Geometry& g)
{
    const int qi = (int) g.q;
    if (3 * rowHeight + kRowGap > a.getHeight())
        return false;
    setFont (2.5, false);
    // Here the class title gets the two rows, so that a long label can wrap, and the white and red
    // titles share the third.
    auto band = a.withHeight (2 * rowHeight);
    auto below = a.withTrimmedTop (2 * rowHeight).withHeight (rowHeight);
    for (const char* header : kEuHeaders)
    {
        headerCell (band.removeFromLeft (qi), key (header));
        auto cell = below.removeFromLeft (qi);
        headerCell (cell.removeFromLeft (g.e), key ("belo_l"));
        headerCell (cell, key ("rdece_l"));
    }
    a.removeFromTop ((int) (3 * rowHeight + kRowGap));
    return true;
}

/** The one row of the table of other EU states. */
bool PrijavaZalogObrazec::euRow (juce::Rectangle<int>& a, const Geometry& g)
{
    const int qi = (int) g.q;
    if (rowHeight + kRowGap > a.getHeight())
        return false;
    auto band = a.withHeight (rowHeight);
    for (size_t j = 0; j < table.euWhite.size(); ++j)
    {
        // Cut with the same qi and g.e as in euHeader, so the values stand under their titles.
        auto cell = band.removeFromLeft (qi);
        auto white = cell.removeFromLeft (g.e);
        auto red = cell;
        frame (white);
        frame (red);
        white = white.reduced (1);
        red = red.reduced (1);
        font.setHeight ((float) white.getHeight());
        font.setBold (false);
        cellText (white, table.euWhite[j].toText(), juce::Justification::right);
        cellText (red, table.euRed[j].toText(), juce::Justification::right);
    }
    a.removeFromTop ((int) (rowHeight + kRowGap));
    return true;
}

/** The wine outside the EU, white and red. */
bool PrijavaZalogObrazec::outsideEuBlock (juce::Rectangle<int>& a)
{
    const auto left = juce::Justification::left;
    const int blockHeight = printer->mmToPoints (13);
    if (blockHeight > a.getHeight())
        return false;
    // Has to come before the widths and the line height are measured below, as both depend on the
    // current font.
    setFont (3.0, false);
    auto block = a.withHeight (blockHeight);
    auto label = block.withWidth (printer->mmToPoints (113));
    text (label, key ("izvenEU"), left, false);
    const auto whiteLine = key ("belo") + " " + table.outsideWhite.toText() + " l";
    const auto redLine = key ("rdece") + " " + table.outsideRed.toText() + " l";
    auto values = block.withTrimmedLeft (printer->mmToPoints (113));
    // The right margin of the value band is kept only where the values still fit beside it:
    // on A4 with margins the label and the margin together are wider than the page.
    const int widest = (int) std::ceil (juce::jmax (font.getStringWidthFloat (whiteLine), font.getStringWidthFloat (redLine)));
    // A value band 97 mm wide would keep 7 mm beside the margin; a line wider than that gets the
    // whole band instead.
    if (values.getWidth() - printer->mmToPoints (90) >= widest)
        values = values.withTrimmedRight (printer->mmToPoints (90));
    const int lineHeight = (int) std::ceil (font.getHeight());
    auto top = values.withHeight (lineHeight);
    // Measured up from the bottom edge, so the red line ends with the block whatever the font
    // height is.
    auto bottom = values.withTop (values.getBottom() - lineHeight);
    text (top, whiteLine, juce::Justification::right, true);
    text (bottom, redLine, juce::Justification::right, true);
    a.removeFromTop (blockHeight);
    return true;
}

/** The other products, must, concentrate and rectified must. */
bool PrijavaZalogObrazec::otherProductsBlock (juce::Rectangle<int>& a)
{
    const auto left = juce::Justification::left;
    setFont (3.0, false);
    const double lineHeight = font.getHeight() + 1.5;
    if (3 * lineHeight > a.getHeight())
        return false;
    auto block = a.withHeight ((int) (3 * lineHeight));
    auto label = block.removeFromLeft (printer->mmToPoints (37));
    text (label, key ("drugo"), left, false);
    int row = 0;
    for (const char* product : { "Most", "Zgoscen", "Rekti" })
    {
        // Each top is rounded from the full product, so fractions do not add up: a line height of
        // 14.25 gives tops at 0, 14 and 28.
        auto line = block.withTrimmedTop ((int) (row++ * lineHeight)).withHeight ((int) lineHeight);
        text (line, key (product) + "            0 l", left, false);
    }
    a.removeFromTop ((int) (3 * lineHeight));
    return true;
}

std::vector<PrijavaZalogObrazec::Section> PrijavaZalogObrazec::sections (const Geometry& g)
{
    const auto left = juce::Justification::left;
    std::vector<Section> s;
    // The steps capture this and read font, output and table when they run, not when they are
    // made. That is why layout can switch output off for a trial of the same step.
    auto heading = [this, left] (const char* name) -> Section
    {
        return [this, left, name] (juce::Rectangle<int>& a)
        {
            setFont (3.0, false);
            return text (a, key (name), left, false) && space (a, 4);
        };
    };
    auto gap = [this] (double mm) -> Section { return [this, mm] (juce::Rectangle<int>& a) { return space (a, mm); }; };

    s.push_back (heading ("SI"));
    s.push_back ([this, g] (juce::Rectangle<int>& a) { return homeHeader (a, g); });
    // One step per row lets a page break fall between any two rows. With no vintages the header
    // stands alone.
    for (int k = 0; k < table.rowCount; ++k)
        s.push_back ([this, g, k] (juce::Rectangle<int>& a) { return homeRow (a, g, k); });
    s.push_back (gap (5));
    s.push_back (heading ("EU"));
    s.push_back ([this, g] (juce::Rectangle<int>& a) { return euHeader (a, g); });
    s.push_back ([this, g] (juce::Rectangle<int>& a) { return euRow (a, g); });
    s.push_back (gap (5));
    s.push_back ([this] (juce::Rectangle<int>& a) { return outsideEuBlock (a); });
    s.push_back (gap (5));
    s.push_back ([this] (juce::Rectangle<int>& a) { return otherProductsBlock (a); });
    s.push_back (gap (5));
    s.push_back ([this] (juce::Rectangle<int>& a)
    {
        setFont (2.5, false);
        return printer->printKrajUporabnik (output, font, a, printer, key ("Podpis"));
    });
    return s;
}

// Pages break the same way with or without output, as fitting is tested with output null in both
// cases. The count returned by a pass without output can therefore serve as total for the drawing
// pass.
int PrijavaZalogObrazec::layout (juce::Rectangle<int> area, myPrint& target, myPrint* drawTo, int total)
{
    printer = &target;
    output = drawTo;
    font = juce::Font (12.0f);
    rowHeight = printer->mmToPoints (kRowMm);
    const auto g = geometry (area.getWidth());
    auto steps = sections (g);

    // Index of the first step not yet placed; it carries over from page to page.
    size_t next = 0;
    for (int p = 0;; ++p)
    {
        log ("printing page:" + juce::String (p));
        if (p > 0 && output != nullptr)
        {
            log (juce::String::formatted ("starting a new page %d", p));
            output->newPage (p);
        }
        auto a = area;
        setFont (2.5, false);
        // Later pages keep the number's strip free in both passes, so both lay out the same pages.
        auto strip = a.withHeight ((int) (font.getHeight() + 3));
        // The strip is a copy, so on the first page the number stands at the right of the title
        // block's first line and takes no room from it.
        if (total > 0)
            text (strip, TRANS ("Print_PageNumber_footer") + " " + juce::String (p + 1) + "/" + juce::String (total),
                  juce::Justification::right, false);
        if (p > 0)
            a.removeFromTop ((int) (font.getHeight() + 3));
        else
            titleBlock (a);

        int doneOnThisPage = 0;
        while (next < steps.size())
        {
            // Tried without drawing first, so a section that does not fit leaves nothing half drawn.
            auto trial = a;
            auto* drawing = output;
            output = nullptr;
            // A refused step may have changed trial, but a still holds the free area as it was.
            // output has to be restored before the real run, or nothing would be drawn.
            const bool fits = steps[next] (trial);
            output = drawing;
            if (! fits)
                break;
            steps[next] (a);
            ++next;
            ++doneOnThisPage;
        }
        if (next >= steps.size())
        {
            log ("printed pages:" + juce::String (p + 1));
            return p + 1;
        }
        // The first page is exempt, because its title block takes room that later pages have. From
        // then on each page places at least one step or the pass ends here, so the loop cannot run
        // forever.
        if (p > 0 && doneOnThisPage == 0)
        {
            // A page of its own did not take it: every later page would be the same.
            log (juce::String::formatted (kTooBigForPage, (int) next));
            return 0;
        }
    }
}
