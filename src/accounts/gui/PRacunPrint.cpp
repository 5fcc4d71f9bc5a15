// The printed received document: the own company as the buyer beside the supplier, the title and
// the details on the first page, the item lines over as many pages as they need, then the totals
// beside the VAT recap, the notes and the issued-by lines, on the shared page loop.
#include "accounts/gui/PRacun.h"

#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "invoices/DocumentCodeTables.h"
#include "invoices/RacunNumbering.h"
#include "invoices/gui/DocumentPageLoop.h"
#include "invoices/gui/NacinPlacila.h"
#include "invoices/gui/RacunStatus.h"
#include "partners/OwnCompany.h"
#include "partners/StrankaTexts.h"

using namespace vindoro::pages;

// The blocks that only this printout has are lambdas here; the others come from the page loop and
// the closing object. Each lambda asks l.due with its own code before it places anything, so a
// block that is already done is passed over when a later page runs the same steps.
int PRacun::printReport (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                         int totalPages)
{
    PageLoop l ("PRacun::printReport", pageArea, printer, output, 228);
    TotalsAndRecap closing (l, pageArea);
    // A received document names no recipient: its buyer is always the own company.
    const auto buyer = getStrankaAddressText (getPodjetje(), 0);

    // l.page counts from 0, so the first page is printed as number 1.
    auto footer = [&] { l.footer (getFooterText (l.page + 1, totalPages, true)); };

    // Three columns share one top edge. With an area 600 wide, w is 200 and the columns start 0,
    // 206 and 412 from its left side.
    auto detailsBlock = [&]() -> PageLoop::Step
    {
        l.startBlock();
        l.setFont (10.0f, false);
        const int y0 = l.area.getY() + 4;
        const int w = l.area.getWidth() / 3;
        auto column = [&] (int x, const juce::StringArray& lines)
        {
            // Back to the common top; without this the second column would start below the last
            // line of the first.
            l.y = y0;
            for (const auto& line : lines)
            {
                l.run (line, (float) x, (float) w, 1, juce::Justification::topLeft);
                l.advance();
            }
        };
        column (l.area.getX(), { TRANS ("Receive date") + ": " + printedDate (racun.datumopravila),
                                 TRANS ("Due date") + ": " + printedDate (racun.datumvalute),
                                 TRANS ("Print_Racun_Kraj") + ownPlace() + "," + printedDate (racun.datum) });
        juce::StringArray delivery { TRANS ("Delivery nr.") + ": " + dobavnicaValue.toString() };
        // The delivery number's line is printed even when it is empty, the order number's only
        // when there is one.
        if (narocilnicaValue.toString().isNotEmpty())
            delivery.add (TRANS ("Order nr.") + ": " + narocilnicaValue.toString());
        column (l.area.getX() + w + 6, delivery);
        juce::StringArray state;
        // The texts come from the window's own choice components. Where a component is null or of
        // another class, its line is left out.
        if (auto* methods = dynamic_cast<NacinPlacila*> (nacinplacilaComp))
            state.add (TRANS ("Nacin placila") + ": " + TRANS (methods->getText (racun.nacinplacila)));
        if (auto* states = dynamic_cast<RacunStatus*> (statusComp))
            state.add (TRANS ("Stanje racuna") + ": " + states->getText (racun.status));
        column (l.area.getX() + 2 * w + 12, state);

        l.logBlock (403);
        if (! l.due (403))
            return PageLoop::Step::next;
        const auto step = l.place (403, 4);
        // A gap of 4 below the block, or whatever is left of the area when that is less.
        if (step == PageLoop::Step::next)
            l.area.removeFromTop (juce::jmin (4, l.area.getHeight()));
        return step;
    };

    auto notesBlock = [&]() -> PageLoop::Step
    {
        const auto notes = besediloValue.toString();
        // Without notes the step is passed before a block is started, so no gap is left for them.
        if (notes.isEmpty())
            return PageLoop::Step::next;
        l.startBlock();
        l.y = l.area.getY() + 40;
        l.setFont (12.0f, false);
        l.run (notes, (float) (l.area.getX() + 2), (float) (l.area.getWidth() - 4), 100, juce::Justification::topLeft);
        l.logBlock (523);
        return l.due (523) ? l.place (523, 40) : PageLoop::Step::next;
    };

    auto issuedByBlock = [&]() -> PageLoop::Step
    {
        // Kinds 10 and 12 take their names from the received kinds; a kind of 9 or below takes its
        // name from the other table.
        const auto kinds = racun.tip > 9 ? makePRacunTipChoices() : makeRacunTipChoices();
        l.startBlock();
        l.y = l.area.getY() + 20;
        l.setFont (12.0f, false);
        for (const auto& line : { kinds.getText (racun.tip) + TRANS ("Print_Racun_issued_by"), userText ("uporabnik") })
        {
            l.run (line, (float) (l.area.getX() + 20), (float) (l.area.getWidth() - 40), 2, juce::Justification::topRight);
            l.advance();
        }
        l.logBlock (550);
        // As the last block of the document it answers finish, not next, when there is nothing
        // left to place.
        if (! l.due (550))
            return PageLoop::Step::finish;
        const auto step = l.place (550, 20);
        // Placed, whole or cut to an empty page: nothing follows it.
        return l.due (550) ? step : PageLoop::Step::finish;
    };

    return l.runPages ([&]() -> PageLoop::Step
    {
        footer();
        if (l.due (265))
            VINDORO_STEP (l.placeHelper (265, [&] (juce::Rectangle<int>& a) { return printer.printHeader (output, l.font, a, &printer); },
                                         false));
        // In this window kupecValue holds the supplier, so it goes under the supplier's caption
        // and the own company under the buyer's.
        VINDORO_STEP (partiesStep (l, printer, pageArea, 277, TRANS ("Dobavitelj"), kupecValue.toString(), TRANS ("Kupec"), buyer));
        if (l.page == 0)
        {
            VINDORO_STEP (l.title (345, makeRacunOznaka (racun, false) + racun.oznaka, 30));
            VINDORO_STEP (detailsBlock());
        }
        l.setFont (12.0f, false);
        VINDORO_STEP (l.itemTable (postavke, settings));
        VINDORO_STEP (closing.totals (486, *this));
        VINDORO_STEP (closing.recap (501, racun.id, 12.0f, settings));
        VINDORO_STEP (notesBlock());
        return issuedByBlock();
    });
}
