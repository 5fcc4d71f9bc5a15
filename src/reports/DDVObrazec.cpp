/*
 * Lays out and draws a form page by page through a myPrint target, and answers how many pages it
 * took. layout() drives everything: each page gets its footer, then whichever part is still
 * unfinished continues, in the order header, title and head, statistics rows, closing block. What
 * is finished is kept in locals that outlive the page loop, so a `continue` means "go on with this
 * on a new page". The small helpers work on the printer, output and font members, which layout()
 * sets first; they must not run before it.
 */
#include "reports/DDVObrazec.h"

#include "core/Log.h"
#include "partners/OwnCompany.h"
#include "partners/StripTaxPrefix.h"

namespace
{
[[maybe_unused]] void declareTranslationKeys()
{
    TRANS ("obrazec_ddv_1"); TRANS ("obrazec_ddv_id_ddv"); TRANS ("obrazec_ddv_naziv"); TRANS ("obrazec_ddv_naslov");
    TRANS ("obrazec_ddv_id_ddv_zastopnik"); TRANS ("obrazec_ddv_tabela1_naslov"); TRANS ("obrazec_ddv_valuta");
    TRANS ("obrazec_ddv_resnicnost"); TRANS ("obrazec_ddv_datum"); TRANS ("obrazec_ddv_podpis");
    TRANS ("obrazec_ddv_odgovorna"); TRANS ("obrazec_ddv_kontaktna"); TRANS ("obrazec_ddv_telefon");
    TRANS ("ddvizdaniracuni_stats_p51"); TRANS ("ddvizdaniracuni_stats_p52");
}

// The closing block, one step at a time; from kRightColumn on it keeps to the right 70 mm.
constexpr int kClosingSteps = 14;
constexpr int kRightColumn = 9;

// Swaps the dot for the translated decimal mark. TRANS answers the key itself when there is no
// translation, and the key would then stand inside the number.
juce::String twoDecimals (vindoro::Amount a)
{
    return a.toSql().replace (".", TRANS ("decimalna_vejica"));
}
} // namespace

DDVObrazec::DDVObrazec (juce::String t, vindoro::Amount d, Statistics s)
    : title (std::move (t)), difference (d), statistics (std::move (s))
{
}

// With a difference of 12.50 this line shows 12,50 and toClaim shows 0,00; with -12.50 this one
// shows 0,00 and toClaim -12,50.
juce::String DDVObrazec::toPay (vindoro::Amount d)
{
    return TRANS ("ddvizdaniracuni_stats_p51") + twoDecimals (d > vindoro::Amount() ? d : vindoro::Amount());
}

juce::String DDVObrazec::toClaim (vindoro::Amount d)
{
    return TRANS ("ddvizdaniracuni_stats_p52") + twoDecimals (d < vindoro::Amount() ? d : vindoro::Amount());
}

bool DDVObrazec::text (juce::Rectangle<int>& area, const juce::String& t, juce::Justification j)
{
    return printer->printText (output, font, area, printer, t, j, false);
}

// mmToPoints answers whole points, so the size is already an integer before the factor: 7 points
// become a height of 10.5.
void DDVObrazec::setFont (double mm, bool bold)
{
    font.setHeight ((float) printer->mmToPoints (mm) * 1.5f);
    font.setBold (bold);
}

bool DDVObrazec::space (juce::Rectangle<int>& a, double mm)
{
    return printer->printVSpace (a, printer, (float) mm);
}

void DDVObrazec::firstPage (juce::Rectangle<int>& a)
{
    // A line that does not fit is left out: the block is the form's head, the fields follow.
    const auto& own = getPodjetje();
    const auto left = juce::Justification::left;
    space (a, 4.5);
    setFont (2.5, false);
    text (a, TRANS ("obrazec_ddv_id_ddv") + stripTaxPrefix (own.davcna), left);
    space (a, 5.5);
    text (a, TRANS ("obrazec_ddv_naziv") + own.dolgoime, left);
    text (a, TRANS ("obrazec_ddv_naslov") + own.naslov, left);
    space (a, 5.5);
    text (a, TRANS ("obrazec_ddv_id_ddv_zastopnik"), left);
    space (a, 6.0);
    // heading and currency are both copies of the area, so they share one line and neither moves
    // `a`; the 5 mm space at the end is what steps past them.
    auto heading = a.withTrimmedLeft (printer->mmToPoints (2.0));
    setFont (2.5, true);
    text (heading, TRANS ("obrazec_ddv_tabela1_naslov"), left);
    auto currency = a.withTrimmedRight (printer->mmToPoints (2.0));
    setFont (2.5, false);
    text (currency, TRANS ("obrazec_ddv_valuta"), juce::Justification::right);
    space (a, 5.0);
}

// Answers false when the step did not fit, and the caller then repeats the same step on the next
// page. Each text step sets its font itself because a page can begin at any step.
bool DDVObrazec::closingStep (int step, juce::Rectangle<int>& a)
{
    const auto left = juce::Justification::left;
    switch (step)
    {
        case 0: return space (a, 2.0);
        case 1:
        {
            // p51 and p52 share a line: the left one does not move the area on.
            setFont (2.0, false);
            auto line = a.withTrimmedLeft (printer->mmToPoints (1.0));
            return text (line, toPay (difference), left);
        }
        case 2:
        {
            setFont (2.0, false);
            auto line = a.withTrimmedRight (printer->mmToPoints (1.0));
            if (! text (line, toClaim (difference), juce::Justification::right))
                return false;
            // Takes over only the new top, so the margin trimmed on the right does not narrow the
            // steps that follow.
            a.setTop (line.getY());
            return true;
        }
        case 3: return space (a, 7.0);
        case 4: setFont (2.5, false); return text (a, TRANS ("obrazec_ddv_resnicnost"), left);
        case 5: return space (a, 5.0);
        case 6:
            setFont (2.5, false);
            return text (a, TRANS ("obrazec_ddv_datum") + juce::Time::getCurrentTime().formatted (TRANS ("%Y-%m-%d")), left);
        case 7: return space (a, 5.0);
        case 8: setFont (2.5, false); return text (a, TRANS ("obrazec_ddv_podpis"), left);
        case 9: setFont (2.5, false); return text (a, TRANS ("obrazec_ddv_odgovorna"), left);
        case 10: return space (a, 2.0);
        case 11: setFont (2.5, false); return text (a, TRANS ("obrazec_ddv_kontaktna"), left);
        case 12: return space (a, 2.0);
        case 13: setFont (2.5, false); return text (a, TRANS ("obrazec_ddv_telefon"), left);
        default: return true;
    }
}

int DDVObrazec::layout (juce::Rectangle<int> area, myPrint& p, myPrint* out, int totalPages)
{
    printer = &p;
    output = out;
    font = juce::Font (12.0f);
    bool headerPlaced = false;
    int statsIndex = -1;
    bool statsDone = false;
    int step = 0;

    for (int page = 0;; ++page)
    {
        if (page >= myPrint::kMaxPagesPerJob)
            return 0;
        if (page > 0 && output != nullptr)
        {
            vindoro::vlog (kLogSource, juce::String::formatted ("starting a new page %d", page));
            output->newPage (page);
        }
        auto body = area;
        // The footer takes 5 % off the bottom before anything else is placed: of a height of 800
        // it gets 40 and the body keeps 760.
        auto footer = body.removeFromBottom ((int) (area.getHeight() * 0.05));
        printer->printFooter (output, font, footer, printer, page + 1, totalPages);
        const int emptyTop = body.getY();

        if (! headerPlaced)
        {
            if (! printer->printHeader (output, font, body, printer))
            {
                // A header that fails on the first page gets one more try on the second, then the
                // layout gives up. The log's step number tells the parts apart: -1 header, -2
                // statistics, 0 and up the closing steps.
                if (page > 0)
                {
                    vindoro::vlog (kLogSource, juce::String::formatted (kTooBigForPage, -1));
                    return 0;
                }
                continue;
            }
            headerPlaced = true;
        }

        if (page == 0)
        {
            // A title that does not fit sends the fields to the next page; the rest of the head goes.
            if (! printer->printTitle (output, font, body, printer, title))
                continue;
            firstPage (body);
        }

        if (! statsDone)
        {
            setFont (2.0, false);
            // Runs again on the next page while the index is still below 0, that is when rows
            // answered -1 once more.
            if (statsIndex < 0 && statistics.init)
                statistics.init (output, body, font);
            int used = body.getY();
            const int before = statsIndex;
            const int next = statistics.rows ? statistics.rows (output, body, statsIndex, used) : 0;
            // Keeps the new top inside the body: with a body from 100 to 700, a used of 90 gives
            // 100 and 750 gives 700.
            body.setTop (juce::jmin (body.getBottom(), juce::jmax (body.getY(), used)));
            if (next != 0)
            {
                // The same index again with nothing used on an empty page means no progress, and
                // another page would not change that. Below a header the row still gets a fresh
                // page.
                if (next == before && body.getY() == emptyTop)
                {
                    vindoro::vlog (kLogSource, juce::String::formatted (kTooBigForPage, -2));
                    return 0;
                }
                statsIndex = next;
                continue;
            }
            statsDone = true;
        }

        // A page that resumes inside the right column starts with the full width again, so it is
        // narrowed here. When step 9 itself was cut, the loop narrows once more, and jmin leaves
        // the width as it is.
        if (step >= kRightColumn)
            body = body.removeFromRight (printer->mmToPoints (70.0));
        const int pageTop = body.getY();
        bool cut = false;
        while (step < kClosingSteps)
        {
            if (step == kRightColumn)
                body = body.removeFromRight (juce::jmin (body.getWidth(), printer->mmToPoints (70.0)));
            if (! closingStep (step, body))
            {
                if (body.getY() == pageTop && pageTop == emptyTop)
                {
                    vindoro::vlog (kLogSource, juce::String::formatted (kTooBigForPage, step));
                    return 0;
                }
                cut = true;
                break;
            }
            ++step;
        }
        if (cut)
            continue;
        return page + 1;
    }
}
