/*
 * Lays out the recapitulative statement page by page, with the same code for counting and for
 * drawing: a null output means that pieces are measured through the printer and nothing is drawn.
 * Each piece takes its room from the top of a rectangle passed by reference, so the order of calls
 * is the order on paper. layout() first sets the printer and output that the helpers use, then
 * places the title block, the table over as many pages as it needs, and the closing sections one
 * by one, with a new page when one does not fit.
 */
#include "reports/gui/RekapitObrazec.h"

#include "core/Log.h"
#include "partners/OwnCompany.h"
#include "partners/StripTaxPrefix.h"
#include "print/VindorPrintSettings.h"
#include "print/myPrint.h"
#include "widgets/PregledBaze.h"

namespace
{
// The closing section after which the lines move to the right-hand column.
constexpr size_t kColumnSection = 6;

juce::String key (const char* name)
{
    return juce::translate (juce::String ("obrazec_RPO_") + name);
}

// Never called: key() builds these names at run time, so only here do they stand whole.
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("obrazec_RPO_rekapit"); TRANS ("obrazec_RPO_zbirno"); TRANS ("obrazec_RPO_zbirno2"); TRANS ("obrazec_RPO_zbirno3");
    TRANS ("obrazec_RPO_id_ddv"); TRANS ("obrazec_RPO_naziv"); TRANS ("obrazec_RPO_naslov"); TRANS ("obrazec_RPO_id_ddv_zastopnik");
    TRANS ("obrazec_RPO_tabela1_naslov"); TRANS ("obrazec_RPO_valuta"); TRANS ("obrazec_RPO_resnicnost"); TRANS ("obrazec_RPO_datum");
    TRANS ("obrazec_RPO_podpis"); TRANS ("obrazec_RPO_odgovorna"); TRANS ("obrazec_RPO_kontaktna"); TRANS ("obrazec_RPO_telefon");
}

void log (const juce::String& message)
{
    vindoro::vlog (RekapitObrazec::kLogSource, message);
}
} // namespace

RekapitObrazec::RekapitObrazec (PregledBaze& t, VindorPrintSettings& s, juce::String first, juce::String last)
    : table (t), settings (s), firstDay (std::move (first)), lastDay (std::move (last))
{
}

// The height is 1.5 times the given size, so 2.0 asks for the points of about 3 mm. Needs the
// printer that layout() sets.
void RekapitObrazec::setFont (double mm, bool bold)
{
    font = juce::Font ((float) printer->mmToPoints (mm) * 1.5f);
    font.setBold (bold);
}

bool RekapitObrazec::text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j)
{
    return printer->printText (output, font, area, printer, t, j, false);
}

bool RekapitObrazec::space (juce::Rectangle<int>& a, double mm)
{
    return printer->printVSpace (a, printer, (float) mm);
}

// Keeps the right edge and moves the left one. An area already as narrow as the column stays as it
// is, so a second call changes nothing.
void RekapitObrazec::toColumn (juce::Rectangle<int>& a)
{
    const int width = printer->mmToPoints (kColumnMm);
    if (a.getWidth() > width)
        a.setLeft (a.getRight() - width);
}

void RekapitObrazec::titleBlock (juce::Rectangle<int>& a)
{
    const auto& own = getPodjetje();
    const auto left = juce::Justification::left, centred = juce::Justification::centred;
    // The form's name is the tax authority's and is never translated.
    setFont (2.0, false);
    text (a, "Obrazec RP-O", left);
    space (a, 9);
    setFont (3.0, true);
    text (a, key ("rekapit"), centred);
    space (a, 6);
    text (a, key ("zbirno"), centred);
    text (a, key ("zbirno2") + firstDay + key ("zbirno3") + lastDay, centred);
    space (a, 4.5);
    setFont (2.5, false);
    text (a, key ("id_ddv") + stripTaxPrefix (own.davcna), left);
    space (a, 5.5);
    text (a, key ("naziv") + own.dolgoime, left);
    text (a, key ("naslov") + own.naslov, left);
    space (a, 5.5);
    text (a, key ("id_ddv_zastopnik"), left);
    space (a, 13);

    const int inset = printer->mmToPoints (5);
    setFont (2.5, true);
    // The heading and the currency are written into copies of the area, so both start at the same
    // height; the area itself then moves down by the inset alone.
    auto heading = a.withTrimmedLeft (inset);
    text (heading, key ("tabela1_naslov"), left);
    setFont (2.5, false);
    auto currency = a.withTrimmedRight (inset);
    text (currency, key ("valuta"), juce::Justification::right);
    a.removeFromTop (juce::jmin (a.getHeight(), inset));
}

std::vector<RekapitObrazec::Section> RekapitObrazec::closingSections()
{
    const auto left = juce::Justification::left;
    auto gap = [this] (double mm) -> Section { return [this, mm] (juce::Rectangle<int>& a) { return space (a, mm); }; };
    auto line = [this, left] (juce::String t) -> Section
    {
        // Each line sets its font itself, because it runs long after it is built, when the table's
        // smaller font may be in force. The text is captured by value, since the parameter is gone
        // by then.
        return [this, left, t] (juce::Rectangle<int>& a)
        {
            setFont (2.5, false);
            return text (a, t, left);
        };
    };
    std::vector<Section> s;
    s.push_back (gap (9));
    s.push_back (line (key ("resnicnost")));
    s.push_back (gap (5));
    s.push_back (line (key ("datum") + juce::Time::getCurrentTime().formatted (TRANS ("%Y-%m-%d"))));
    s.push_back (gap (5));
    s.push_back (line (key ("podpis")));
    // Three gaps and three lines stand before the column change, which gives it index 6; adding or
    // removing a section above means changing kColumnSection too.
    jassert (s.size() == kColumnSection);
    s.push_back ([this] (juce::Rectangle<int>& a)
    {
        toColumn (a);
        return true;
    });
    s.push_back (line (key ("odgovorna")));
    s.push_back (gap (2));
    s.push_back (line (key ("kontaktna")));
    s.push_back (gap (2));
    s.push_back (line (key ("telefon")));
    return s;
}

int RekapitObrazec::layout (juce::Rectangle<int> area, myPrint& target, myPrint* drawTo)
{
    printer = &target;
    output = drawTo;
    auto closing = closingSections();
    bool tableDone = false;
    size_t next = 0;

    for (int page = 0; page < myPrint::kMaxPagesPerJob; ++page)
    {
        if (page > 0 && output != nullptr)
        {
            log (juce::String::formatted ("starting a new page %d", page));
            output->newPage (page);
        }
        auto a = area;
        if (page == 0)
            titleBlock (a);

        const bool tableBefore = tableDone;
        if (! tableDone)
        {
            setFont (2.0, false);
            // Only page 0 has the title above the table, so the table's page count is worked out
            // again for the room a later page gives.
            const int pages = page == 0 ? table.printTableInit (output, a, font, settings)
                                        : table.printTableResize (output, a, font, page, settings);
            // An empty table still shows its column headers.
            if (page < pages || (pages == 0 && page == 0))
            {
                int usedBottom = a.getY();
                table.printTablePage (output, a, page, usedBottom, settings);
                a.setTop (juce::jlimit (a.getY(), a.getBottom(), usedBottom));
            }
            // With a table of three pages, pages 0 and 1 go round again here; page 2 goes on and
            // takes the closing sections below its last rows.
            if (table.getNumRows() > 0 && page + 1 < pages)
                continue;
            tableDone = true;
        }

        // The signature lines keep to their column on every page they reach.
        if (next > kColumnSection)
            toColumn (a);
        int placed = 0;
        while (next < closing.size())
        {
            // Tried without drawing first, so a section that does not fit leaves nothing half drawn.
            auto trial = a;
            // The trial works on a copy of the area with output null, so it only measures; output
            // must be back before the real call, or the section would take its room without being
            // drawn.
            auto* drawing = output;
            output = nullptr;
            const bool fits = closing[next] (trial);
            output = drawing;
            if (! fits)
                break;
            closing[next] (a);
            ++next;
            ++placed;
        }
        if (next >= closing.size())
            return page + 1;
        // tableBefore tells a page that began without the table from the one the table ended on.
        // After the latter, a section that did not fit gets another try on the next page.
        if (page > 0 && tableBefore && placed == 0)
        {
            // The section had a page to itself and did not fit: every later page would be the same.
            log (juce::String::formatted (kTooBigForPage, (int) next));
            return 0;
        }
    }
    log ("ERROR: the statement does not end within the pages of one job");
    return 0;
}
