/*
 * Turns harvest rows into declaration sheets, by parcel and then by variety, and prints or only
 * measures them. The constructor groups the rows; layout builds each Sheet as a title block plus a
 * list of closures, the steps, and layoutSheet runs these down the page. A step returning false is
 * retried on the next page, unless it already had a page to itself. Steps share printer, output
 * and font, so layout must set these first. Parcel sheets must be laid out before variety sheets,
 * because their row steps store the document codes that the variety rows print.
 */
#include "reports/TrgatevObrazec.h"

#include "core/DateTime.h"
#include "core/Log.h"
#include "core/TextHelpers.h"
#include "partners/OwnCompany.h"

namespace
{
constexpr float kFrameWidth = 0.75f;
// Height of one table line. Column titles take two or three of these, a row takes one, and the
// signature block uses it to check its room.
constexpr double kRowMm = 4.5;
// A row or header takes its height plus this sliver, so stacked frames never overlap.
constexpr double kRowGap = 0.375;

// Looks the text up at run time under the form's prefix, so "ime" becomes
// "porocilo_trgatevporocilo_ime". JUCE hands back the key itself when the language file lacks it,
// so a missing entry shows up on the printed page.
juce::String key (const char* name)
{
    return juce::translate (juce::String ("porocilo_trgatevporocilo_") + name);
}

juce::String dateText (const juce::String& stored)
{
    // The stored text is parsed by assigning it to a DateTime. The output pattern is itself a
    // translatable text, so a language file can change the order of the date's parts.
    DateTime d;
    d = stored;
    return d.time.formatted (TRANS ("%Y-%m-%d"));
}

juce::String masaText (const juce::XmlElement* row)
{
    // A row without the attribute reads as 0.0, so it is formatted as a zero mass and not left
    // blank.
    return formatDecimal2 (row->getDoubleAttribute ("masa"));
}

// The form's and the table's keys stay literal so the language-file check finds them.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("porocilo_trgatevporocilo_menu_porocila"); TRANS ("porocilo_trgatevporocilo_naslov_porocila");
    TRANS ("porocilo_trgatevporocilo_kmgmid"); TRANS ("porocilo_trgatevporocilo_naziv");
    TRANS ("porocilo_trgatevporocilo_parcela"); TRANS ("porocilo_trgatevporocilo_sorta");
    TRANS ("porocilo_trgatevporocilo_datum"); TRANS ("porocilo_trgatevporocilo_masa");
    TRANS ("porocilo_trgatevporocilo_volumen"); TRANS ("porocilo_trgatevporocilo_ratio");
    TRANS ("porocilo_trgatevporocilo_opomba"); TRANS ("porocilo_trgatevporocilo_tid");
    TRANS ("porocilo_trgatevporocilo_pid"); TRANS ("porocilo_trgatevporocilo_parid");
    TRANS ("porocilo_trgatevporocilo_sid"); TRANS ("porocilo_trgatevporocilo_stats_kmgmid");
    TRANS ("porocilo_trgatevporocilo_stats_masa"); TRANS ("porocilo_trgatevporocilo_stats_volumen");
    TRANS ("porocilo_trgatevporocilo_stats_ratio"); TRANS ("porocilo_trgatevporocilo_zapst1");
    TRANS ("porocilo_trgatevporocilo_zapst0"); TRANS ("porocilo_trgatevporocilo_naslovobrazca1");
    TRANS ("porocilo_trgatevporocilo_ime"); TRANS ("porocilo_trgatevporocilo_register");
    TRANS ("porocilo_trgatevporocilo_3"); TRANS ("porocilo_trgatevporocilo_parcela2");
    TRANS ("porocilo_trgatevporocilo_zapst2"); TRANS ("porocilo_trgatevporocilo_sorta2");
    TRANS ("porocilo_trgatevporocilo_datum2"); TRANS ("porocilo_trgatevporocilo_kolicina");
    TRANS ("porocilo_trgatevporocilo_kol_pridelano"); TRANS ("porocilo_trgatevporocilo_kol_prodano");
    TRANS ("porocilo_trgatevporocilo_sladkor2"); TRANS ("porocilo_trgatevporocilo_sifra2");
    TRANS ("porocilo_trgatevporocilo_st_obrazca_za_sifro"); TRANS ("porocilo_trgatevporocilo_zapst_za_sifro");
    TRANS ("porocilo_trgatevporocilo_opomba2"); TRANS ("porocilo_trgatevporocilo_4");
    TRANS ("porocilo_trgatevporocilo_imekupca"); TRANS ("porocilo_trgatevporocilo_registerkupca");
    TRANS ("porocilo_trgatevporocilo_krajdatum"); TRANS ("porocilo_trgatevporocilo_podpislevo");
    TRANS ("porocilo_trgatevporocilo_podpisdesno"); TRANS ("porocilo_trgatevporocilo_naslovobrazca2");
    TRANS ("porocilo_trgatevporocilo_3a"); TRANS ("porocilo_trgatevporocilo_3-1");
    TRANS ("porocilo_trgatevporocilo_3-1b"); TRANS ("porocilo_trgatevporocilo_3-2");
    TRANS ("porocilo_trgatevporocilo_3-2b"); TRANS ("porocilo_trgatevporocilo_3-3");
    TRANS ("porocilo_trgatevporocilo_3-3a"); TRANS ("porocilo_trgatevporocilo_3-3b");
    TRANS ("porocilo_trgatevporocilo_3-4"); TRANS ("porocilo_trgatevporocilo_stolpec1");
    TRANS ("porocilo_trgatevporocilo_stolpec2"); TRANS ("porocilo_trgatevporocilo_stolpec3");
    TRANS ("porocilo_trgatevporocilo_stolpec4"); TRANS ("porocilo_trgatevporocilo_podpis");
}

void log (const juce::String& message)
{
    // The messages go out under the source name kLogSource, which is not this class's name; search
    // the log for that one.
    vindoro::vlog (TrgatevObrazec::kLogSource, message);
}
} // namespace

// Keeps the raw row pointers without owning them, so the XML they point into must outlive this
// object, and none may be null. A row lacking "parid" or "sid" reads as 0 and is grouped under
// that number.
TrgatevObrazec::TrgatevObrazec (std::vector<juce::XmlElement*> rowsToDeclare, bool isSelection)
    : rows (std::move (rowsToDeclare)), selection (isSelection)
{
    // Collects the distinct parcels and varieties in order of first appearance, which later
    // becomes the order of the sheets and so decides their numbers.
    for (auto* row : rows)
    {
        const int parcel = row->getIntAttribute ("parid");
        const int variety = row->getIntAttribute ("sid");
        if (std::find (parcels.begin(), parcels.end(), parcel) == parcels.end())
            parcels.push_back (parcel);
        if (std::find (varieties.begin(), varieties.end(), variety) == varieties.end())
            varieties.push_back (variety);
    }
    // Volumes run parallel to varieties, index for index, so they are sized only once that list is
    // complete. Rows with sid 4, 7, 4 and volumes 100, 50, 20 give varieties {4, 7} and volumes
    // {120, 50}.
    varietyVolumes.assign (varieties.size(), vindoro::Litres());
    for (auto* row : rows)
    {
        // The search cannot fail: the loop above has entered every row's sid.
        const auto at = std::find (varieties.begin(), varieties.end(), row->getIntAttribute ("sid"));
        varietyVolumes[(size_t) (at - varieties.begin())] += vindoro::Litres::fromColumn (*row, "volumen");
    }
}

// Shares the width out in eighteenths: 1, 4.25, 2.75, 4.5 (split in two), 2.5, and the remaining 3
// or so. Each share is cut to whole points and the last column takes what is left, so the sum is
// exactly the width. For 500 that gives 27, 118, 76, 62, 63, 69 and 85.
std::vector<int> TrgatevObrazec::parcelColumns (int width)
{
    const double w = width;
    const int c1 = (int) (w / 18.0), c2 = (int) (4.25 * w / 18.0), c3 = (int) (2.75 * w / 18.0);
    const int c4 = (int) (4.5 * w / 18.0), c5 = (int) (2.5 * w / 18.0);
    // The second half is taken as a difference, so an odd c4 loses no point: 125 splits into 62
    // and 63.
    const int c4a = c4 / 2;
    return { c1, c2, c3, c4a, c4 - c4a, c5, width - c1 - c2 - c3 - c4 - c5 };
}

// The table uses only 80% of the width, shared in fourteenths as 4, 1, 5 and the rest. A width of
// 500 leaves 400, cut into 114, 28, 142 and 116. The second column is a gap between the framed
// ones.
std::vector<int> TrgatevObrazec::varietyColumns (int width)
{
    const double w2 = 0.8 * width;
    const int d1 = (int) (4.0 * w2 / 14.0), d2 = (int) (w2 / 14.0), d3 = (int) (5.0 * w2 / 14.0);
    return { d1, d2, d3, (int) (w2 - d1 - d2 - d3) };
}

// Needs printer to be set, since the millimetres are converted by it. The font stays in force
// until the next call, so each step that writes sets its own first; it may be running right after
// a page break.
void TrgatevObrazec::setFont (double mm, bool bold)
{
    font.setHeight ((float) printer->mmToPoints (mm) * 1.5f);
    font.setBold (bold);
}

bool TrgatevObrazec::text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j, bool fitted)
{
    // The target and the measuring printer are passed separately: output may be null on a
    // measuring pass, while printer is set on both. Steps that return this result use it to say
    // whether they fitted.
    return printer->printText (output, font, area, printer, t, j, fitted);
}

void TrgatevObrazec::frame (juce::Rectangle<int> cell)
{
    printer->printBorders (output, cell, printer, kFrameWidth);
}

// Takes the cell by value, so neither the inset nor the text changes the caller's band. An empty
// text counts as success. The table steps ignore the result and rely on their own height check,
// made beforehand.
bool TrgatevObrazec::textInCell (juce::Rectangle<int> cell, const juce::String& t, juce::Justification j, bool inset,
                                 bool framed)
{
    // Framed before the inset, so the border follows the full cell and only the text moves in.
    if (framed)
        frame (cell);
    // Three points come off each side, so a cell 27 wide leaves 21 for text; a cell narrower than
    // 6 is held at zero width instead of going negative.
    if (inset)
        cell = { cell.getX() + 3, cell.getY(), juce::jmax (0, cell.getWidth() - 6), cell.getHeight() };
    return t.isEmpty() || text (cell, t, j);
}

bool TrgatevObrazec::space (juce::Rectangle<int>& area, double mm)
{
    return printer->printVSpace (area, printer, (float) mm);
}

juce::String TrgatevObrazec::placeAndDate() const
{
    // The date is the day of printing, not of the harvest.
    return key ("krajdatum") + " " + getPodjetje().naselje + ", " + juce::Time::getCurrentTime().formatted (TRANS ("%Y-%m-%d"));
}

juce::String TrgatevObrazec::sheetNumberText (int number) const
{
    // Number 0 marks the sheets of a selection, which get the wording for an unnumbered sheet.
    return number >= 1 ? key ("zapst1") + " " + juce::String (number) : key ("zapst0");
}

// Falls back to the first row when nothing matches, so rows must not be empty; layout checks that
// before it builds a sheet.
juce::XmlElement* TrgatevObrazec::firstRowWith (const char* attribute, int value) const
{
    for (auto* row : rows)
        if (row->getIntAttribute (attribute) == value)
            return row;
    return rows.front();
}

// Rebuilds all sheets on each call, so a measuring pass and a drawing pass go through the same
// steps. The target printer must be valid in both, and no rows means no pages.
int TrgatevObrazec::layout (juce::Rectangle<int> area, myPrint& target, myPrint* drawTo)
{
    printer = &target;
    output = drawTo;
    font = juce::Font (12.0f);

    std::vector<Sheet> parcelSheets, varietySheets;
    if (! rows.empty())
    {
        // The first parcel and variety only choose the row that heads the sheet. Number 0 switches
        // off the row filters, so both sheets list every picked row.
        if (selection)
        {
            parcelSheets.push_back (parcelSheet (parcels.front(), area.getWidth(), 0));
            varietySheets.push_back (varietySheet (varieties.front(), area.getWidth(), 0));
        }
        else
        {
            // One counter runs through both loops: three parcels and two varieties are numbered 1
            // to 3 and then 4 and 5.
            int number = 0;
            for (int parcel : parcels)
                parcelSheets.push_back (parcelSheet (parcel, area.getWidth(), ++number));
            for (int variety : varieties)
                varietySheets.push_back (varietySheet (variety, area.getWidth(), ++number));
        }
    }

    int pages = 0;
    // Keep this order: laying out a parcel row writes its "sifradokumenta", which the variety
    // sheets read. The first sheet uses the page already open; each sheet counts at least one
    // page, so pages > 0 makes all later ones start a new page.
    for (auto* part : { &parcelSheets, &varietySheets })
        for (size_t i = 0; i < part->size(); ++i)
            pages += layoutSheet ((*part)[i], (int) i + 1, pages > 0, area);

    log ("printed pages:" + juce::String (pages));
    return pages;
}

// Runs the steps in order and returns the number of pages they took. With output null no page is
// opened, but the count advances just the same.
int TrgatevObrazec::layoutSheet (Sheet& sheet, int sheetIndex, bool startsNewPage, juce::Rectangle<int> area)
{
    if (startsNewPage && output != nullptr)
    {
        log (juce::String::formatted ("starting a new obrazec %d", sheetIndex));
        // Page numbers handed to newPage start again at 0 for each sheet.
        output->newPage (0);
    }

    // Lives outside the page loop, so a new page resumes at the step that did not fit.
    size_t next = 0;
    int page = 0;
    for (;; ++page)
    {
        log ("printing page:" + juce::String (page));
        if (page > 0 && output != nullptr)
        {
            log (juce::String::formatted ("starting a new page %d", page));
            output->newPage (page);
        }
        // A fresh copy for each page; the steps shorten it from the top as they use up room.
        auto a = area;
        // Only the first page carries the title block. The column titles are an ordinary step too,
        // so they are not repeated on later pages.
        if (page == 0)
        {
            log ("printing title page:" + juce::String (page));
            sheet.titleBlock (a);
        }

        // Tells a full page from a step that is too big. Page 0 is exempt, as the title block has
        // already used some of it; a step failing there gets a whole page next. After that each
        // page completes or drops at least one step, so the loop ends.
        int doneOnThisPage = 0;
        while (next < sheet.steps.size())
        {
            // A failed step is run again from its start, so a step should check its room before it
            // draws, or part of it would appear on both pages.
            if (sheet.steps[next] (a))
            {
                ++next;
                ++doneOnThisPage;
                continue;
            }
            // First on a page of its own and still too big: no later page will take it either.
            if (page > 0 && doneOnThisPage == 0)
            {
                // The dropped step does not raise doneOnThisPage, so the next step is judged by
                // the same rule on this page.
                log (juce::String::formatted (kTooBigForPage, page));
                ++next;
                continue;
            }
            break;
        }
        // Leaves before page is raised, so it still holds the index of the last page used and no
        // empty page follows.
        if (next >= sheet.steps.size())
            break;
    }
    log ("debug16:" + juce::String (page));
    return page + 1;
}

/** The head of a parcel's sheet: the holding, the sheet's number, the title, the grower and the parcel. */
void TrgatevObrazec::parcelTitle (juce::Rectangle<int>& a, juce::XmlElement* r, int number)
{
    const auto left = juce::Justification::left;
    setFont (2.5, false);
    // Copied before the first text shortens the area, so the sheet number lands on the same line
    // at the right edge.
    auto beside = a;
    text (a, key ("kmgmid") + " " + r->getStringAttribute ("kmgmid"), left);
    text (beside, sheetNumberText (number), juce::Justification::right);
    space (a, 12);
    setFont (3.0, true);
    text (a, key ("naslovobrazca1"), juce::Justification::centred);
    space (a, 12);
    setFont (3.0, false);
    text (a, key ("ime") + " " + r->getStringAttribute ("naziv"), left);
    space (a, 4.5);
    text (a, key ("register"), left);
    space (a, 4.5);
    setFont (3.0, true);
    text (a, key ("3"), left);
    space (a, 4.5);
    // A selection may mix parcels, so its sheet gets a blank line to fill in instead of a parcel
    // name.
    text (a, key ("parcela2") + " " + (number >= 1 ? r->getStringAttribute ("parcela") : juce::String::repeatedString ("_", 55)), left);
    space (a, 4.5);
}

/** The column titles of a parcel's table, two rows high. */
bool TrgatevObrazec::parcelColumnTitles (juce::Rectangle<int>& a, const std::vector<int>& columns)
{
    const auto left = juce::Justification::left, centred = juce::Justification::centred;
    log ("debug3:0");
    setFont (2.2, true);
    const int rowH = printer->mmToPoints (kRowMm);
    // Asks for three lines though the titles fill two, so that they are not left at the foot of a
    // page without a row below them.
    if (3 * rowH + kRowGap > a.getHeight())
        return false;
    // A separate band is cut up into cells; the area itself is shortened only at the end, once
    // everything is placed.
    auto band = a.withHeight (2 * rowH);
    textInCell (band.removeFromLeft (columns[0]), key ("zapst2"), centred, false, true);
    textInCell (band.removeFromLeft (columns[1]), key ("sorta2"), left, true, true);
    textInCell (band.removeFromLeft (columns[2]), key ("datum2"), centred, false, true);
    // The two quantity columns share a heading: one cell across both on the upper line, then one
    // each on the lower.
    auto quantity = band.removeFromLeft (columns[3] + columns[4]);
    textInCell (quantity.removeFromTop (rowH), key ("kolicina"), centred, false, true);
    textInCell (quantity.removeFromLeft (columns[3]), key ("kol_pridelano"), centred, false, true);
    textInCell (quantity, key ("kol_prodano"), centred, false, true);
    textInCell (band.removeFromLeft (columns[5]), key ("sladkor2"), left, true, true);
    // The last cell takes whatever remains of the band, which equals the seventh width, so that
    // entry is not read.
    textInCell (band, key ("sifra2"), left, true, true);
    // The cast drops the fraction: with lines of 13 points, 26.375 becomes 26. The sliver
    // therefore counts only in the height check above.
    a.removeFromTop ((int) (2 * rowH + kRowGap));
    return true;
}

// Only builds the steps; nothing is measured or drawn until layoutSheet runs them. They capture
// this function's locals by value because it has returned by then.
TrgatevObrazec::Sheet TrgatevObrazec::parcelSheet (int parcel, int width, int number)
{
    auto* r = firstRowWith ("parid", parcel);
    // Decided once from the heading row and applied to every row on the sheet, selections
    // included.
    const bool ownGrapes = r->getIntAttribute ("pid") == getPodjetje().id;
    const auto columns = parcelColumns (width);
    const auto left = juce::Justification::left, centred = juce::Justification::centred;
    Sheet sheet;

    sheet.titleBlock = [this, r, number] (juce::Rectangle<int>& a) { parcelTitle (a, r, number); };

    sheet.steps.push_back ([this, columns] (juce::Rectangle<int>& a) { return parcelColumnTitles (a, columns); });

    // Numbers the rows of this sheet alone. Each step keeps its own copy, so a row retried on the
    // next page keeps its number.
    int k = 0;
    for (auto* row : rows)
    {
        if (number >= 1 && row->getIntAttribute ("parid") != parcel)
            continue;
        ++k;
        sheet.steps.push_back ([this, row, k, number, ownGrapes, columns, left, centred] (juce::Rectangle<int>& a)
        {
            setFont (2.2, true);
            const int rowH = printer->mmToPoints (kRowMm);
            // Refuses before drawing anything. As heights are whole points, a row of 13 needs at
            // least 14 left.
            if (rowH + kRowGap > a.getHeight())
                return false;
            auto band = a.withHeight (rowH);
            textInCell (band.removeFromLeft (columns[0]), juce::String (k), centred, false, true);
            textInCell (band.removeFromLeft (columns[1]), row->getStringAttribute ("sorta"), left, true, true);
            textInCell (band.removeFromLeft (columns[2]), dateText (row->getStringAttribute ("datum")), centred, false, true);
            // The mass goes into just one of the two quantity columns: the first for the company's
            // own grapes, the second for those of others.
            textInCell (band.removeFromLeft (columns[3]), ownGrapes ? masaText (row) : juce::String(), centred, false, true);
            textInCell (band.removeFromLeft (columns[4]), ownGrapes ? juce::String() : masaText (row), centred, false, true);
            textInCell (band.removeFromLeft (columns[5]), {}, left, false, true);
            textInCell (band, {}, left, false, true);
            // Row 3 of sheet 2 yields the first label, "2 ", the second label and "3"; an
            // unnumbered sheet leaves ten spaces for the number. The code is stored on measuring
            // passes as well.
            const juce::String sheetPart = number >= 1 ? juce::String (number) + " " : juce::String::repeatedString (" ", 10);
            row->setAttribute ("sifradokumenta", key ("st_obrazca_za_sifro") + sheetPart + key ("zapst_za_sifro") + juce::String (k));
            a.removeFromTop ((int) (rowH + kRowGap));
            return true;
        });
    }

    // Wraps a line of text as a step. The text is fixed now, while the font is set at run time,
    // because the steps in between change it.
    auto textStep = [this] (double mm, bool bold, juce::String t, juce::Justification j, bool fitted = false) -> Step
    {
        return [this, mm, bold, t, j, fitted] (juce::Rectangle<int>& a)
        {
            setFont (mm, bold);
            return text (a, t, j, fitted);
        };
    };
    auto spaceStep = [this] (double mm) -> Step { return [this, mm] (juce::Rectangle<int>& a) { return space (a, mm); }; };

    // On a numbered sheet of grapes that are not its own, the company is the buyer and is named;
    // otherwise a blank line is left.
    const bool buyerNamed = number >= 1 && ! ownGrapes;
    auto& s = sheet.steps;
    s.push_back (textStep (2.0, false, key ("opomba2"), left));
    s.push_back (spaceStep (5));
    s.push_back (textStep (2.0, false, juce::String::repeatedString ("-", 198), centred, true));
    s.push_back (spaceStep (5));
    s.push_back (textStep (2.5, true, key ("4"), left));
    s.push_back (spaceStep (6));
    s.push_back (textStep (2.5, false,
                           key ("imekupca") + (buyerNamed ? getPodjetje().dolgoime : " " + juce::String::repeatedString ("_", 47)),
                           left));
    s.push_back (spaceStep (9));
    s.push_back (textStep (2.5, false, key ("registerkupca"), left));
    s.push_back (spaceStep (3));
    s.push_back (textStep (2.0, false, juce::String::repeatedString ("-", 199), centred, true));
    s.push_back (spaceStep (3));
    s.push_back (textStep (2.5, false, placeAndDate(), left));
    s.push_back (spaceStep (12));
    s.push_back ([this, width, left] (juce::Rectangle<int>& a)
    {
        setFont (2.5, true);
        // Makes sure both signature fields fit before either is written, so they are not split
        // between pages.
        if (3 * printer->mmToPoints (kRowMm) > a.getHeight())
            return false;
        // Copied while the area is untouched, so the right field starts level with the left; it is
        // then moved to the second half of the width.
        auto right = a;
        if (! text (a, key ("podpislevo"), left))
            return false;
        space (a, 3);
        text (a, juce::String::repeatedString ("_", 33), left);
        right.removeFromLeft ((int) (width / 2.0));
        text (right, key ("podpisdesno"), left);
        space (right, 3);
        text (right, juce::String::repeatedString ("_", 33), left);
        return true;
    });
    return sheet;
}

TrgatevObrazec::Sheet TrgatevObrazec::varietySheet (int variety, int width, int number)
{
    auto* s = firstRowWith ("sid", variety);
    vindoro::Litres volume;
    // A numbered sheet looks up its variety's total by position, relying on the two lists staying
    // parallel.
    if (number >= 1)
        volume = varietyVolumes[(size_t) (std::find (varieties.begin(), varieties.end(), variety) - varieties.begin())];
    else
        // The selection's sheet lists every picked row, so it states the volume of all of them.
        for (auto v : varietyVolumes)
            volume += v;

    const auto columns = varietyColumns (width);
    const auto left = juce::Justification::left, centred = juce::Justification::centred;
    Sheet sheet;

    sheet.titleBlock = [this, s, number, volume] (juce::Rectangle<int>& a)
    {
        const auto left = juce::Justification::left;
        // Here the company is the declarant, so id and name come from its own record and not from
        // the row as in parcelTitle.
        const auto& own = getPodjetje();
        setFont (2.5, false);
        auto beside = a;
        text (a, key ("kmgmid") + " " + own.kmgmid, left);
        text (beside, sheetNumberText (number), juce::Justification::right);
        space (a, 12);
        setFont (3.0, true);
        text (a, key ("naslovobrazca2"), juce::Justification::centred);
        space (a, 12);
        setFont (3.0, false);
        text (a, key ("ime") + " " + own.dolgoime, left);
        space (a, 4.5);
        text (a, key ("register"), left);
        space (a, 4.5);
        setFont (3.0, true);
        for (const auto& line : { key ("3a"), s->getStringAttribute ("sorta"), key ("3-1") + volume.toText() + key ("3-1b"),
                                  key ("3-2") + juce::String::repeatedString ("_", 19) + key ("3-2b"), key ("3-3") })
        {
            text (a, line, left);
            space (a, 4.5);
        }
        setFont (3.0, false);
        for (const auto& line : { key ("3-3a"), key ("3-3b") })
        {
            text (a, line, left);
            space (a, 4.5);
        }
        setFont (3.0, true);
        text (a, key ("3-4"), left);
        space (a, 4.5);
    };

    sheet.steps.push_back ([this, columns, left, centred] (juce::Rectangle<int>& a)
    {
        setFont (2.2, true);
        const int rowH = printer->mmToPoints (kRowMm);
        // The titles fill three lines; the fourth is asked for so that a first row can follow
        // them.
        if (4 * rowH + kRowGap > a.getHeight())
            return false;
        auto band = a.withHeight (3 * rowH);
        textInCell (band.removeFromLeft (columns[0]), key ("stolpec1"), centred, false, true);
        // Written without a frame, because this narrow column only separates the first one from
        // the rest of the table.
        textInCell (band.removeFromLeft (columns[1]), key ("stolpec2"), centred, false, false);
        textInCell (band.removeFromLeft (columns[2]), key ("stolpec3"), left, true, true);
        textInCell (band.removeFromLeft (columns[3]), key ("stolpec4"), left, true, true);
        a.removeFromTop ((int) (3 * rowH + kRowGap));
        return true;
    });

    for (auto* row : rows)
    {
        if (number >= 1 && row->getIntAttribute ("sid") != variety)
            continue;
        sheet.steps.push_back ([this, row, columns, centred] (juce::Rectangle<int>& a)
        {
            setFont (2.2, true);
            const int rowH = printer->mmToPoints (kRowMm);
            if (rowH + kRowGap > a.getHeight())
                return false;
            auto band = a.withHeight (rowH);
            // Written by this row's step on a parcel sheet earlier in the same layout; without it
            // the cell would be framed but empty.
            textInCell (band.removeFromLeft (columns[0]), row->getStringAttribute ("sifradokumenta"), centred, false, true);
            // Skips the gap column, keeping the cells after it in line with their titles.
            band.removeFromLeft (columns[1]);
            textInCell (band.removeFromLeft (columns[2]), {}, centred, false, true);
            textInCell (band.removeFromLeft (columns[3]), masaText (row), centred, false, true);
            a.removeFromTop ((int) (rowH + kRowGap));
            return true;
        });
    }

    sheet.steps.push_back ([this] (juce::Rectangle<int>& a) { return space (a, 14); });
    sheet.steps.push_back ([this, left] (juce::Rectangle<int>& a)
    {
        setFont (2.5, false);
        // Worked out when the step runs, unlike on the parcel sheet, where the text is fixed while
        // the sheet is being built.
        return text (a, placeAndDate(), left);
    });
    sheet.steps.push_back ([this] (juce::Rectangle<int>& a) { return space (a, 12); });
    sheet.steps.push_back ([this] (juce::Rectangle<int>& a)
    {
        setFont (2.5, true);
        return text (a, key ("podpis"), juce::Justification::right);
    });
    return sheet;
}
