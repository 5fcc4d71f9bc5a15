// The transfer note's A4 pages: the company header, the issuer and the recipient (with their
// warehouses on an internal transfer), the title and date, the goods, the notes and two signature
// places. No prices, totals, VAT or payment: the note sells nothing.
#include "invoices/RacunNumbering.h"
#include "invoices/gui/DocumentPageLoop.h"
#include "invoices/gui/Prenosnica.h"

using vindoro::pages::PageLoop;

// Defines the note's parts as lambdas over one PageLoop, then hands runPages a step that calls
// them in print order. The blocks capture l by reference, so each reads the area, font and page as
// they stand when it is called, not when it is defined.
int Prenosnica::printReport (juce::Rectangle<int> pageArea, myPrint& printer, VindorPrintSettings& settings, myPrint* output,
                             int totalPages)
{
    PageLoop l ("Prenosnica::printReport", pageArea, printer, output, 655);
    l.border = vindoro::pages::settingOr (settings, "border", 2);
    l.space = vindoro::pages::settingOr (settings, "space", 2);

    // On an internal transfer the warehouses tell the two sides apart; between owners the parties do.
    auto partyText = [this] (const SkladisceRecord& warehouse, const juce::Value& party) {
        const auto text = party.toString();
        // With konsigMode the party's text stands alone; otherwise a line with the warehouse name
        // goes above it, so two sides with the same party text still differ.
        return konsigMode ? text : TRANS ("Skladisce") + ": " + warehouse.ime + "\n" + text;
    };

    auto titleBlock = [&]() -> PageLoop::Step {
        l.startBlock();
        l.setFont (24.0f, true);
        l.y = l.area.getY() + 30;
        // The text is laid out 30 below the top of the area, and place gets the same 30 below;
        // change the two together. The same holds for the 4 of the date and the 40 of the notes.
        l.run (makeRacunOznaka (racun, false) + racun.oznaka, (float) l.area.getX(), (float) l.area.getWidth(), 1,
               juce::Justification::topLeft);
        l.logBlock (779);
        // A block that is not due answers next, so the loop goes on to the part after it instead
        // of stopping here.
        return l.due (779) ? l.place (779, 30) : PageLoop::Step::next;
    };

    auto dateBlock = [&]() -> PageLoop::Step {
        l.startBlock();
        l.setFont (10.0f, false);
        l.y = l.area.getY() + 4;
        l.run (TRANS ("Prenosnica date") + ": " + vindoro::pages::printedDate (racun.datum), (float) l.area.getX(),
               (float) (l.area.getWidth() / 3), 1, juce::Justification::topLeft);
        l.logBlock (811);
        if (! l.due (811))
            return PageLoop::Step::next;
        const auto step = l.place (811, 4);
        // Only a step that lets the page go on takes the extra gap under the date. The jmin keeps
        // the cut within the area: with 3 left, 3 are removed, not 4.
        if (step == PageLoop::Step::next)
            l.area.removeFromTop (juce::jmin (4, l.area.getHeight()));
        return step;
    };

    auto notesBlock = [&]() -> PageLoop::Step {
        const auto notes = besediloValue.toString();
        // Empty notes leave before startBlock, so they take no room and log no block.
        if (notes.isEmpty())
            return PageLoop::Step::next;
        l.startBlock();
        l.setFont (12.0f, false);
        l.y = l.area.getY() + 40;
        l.run (notes, (float) (l.area.getX() + 2), (float) (l.area.getWidth() - 4), 100, juce::Justification::topLeft);
        l.logBlock (855);
        return l.due (855) ? l.place (855, 40) : PageLoop::Step::next;
    };

    return l.runPages ([&]() -> PageLoop::Step {
        // l.page counts from zero, so the first page's footer is given 1, next to the total the
        // caller passed in.
        l.footer (getFooterText (l.page + 1, totalPages, true));
        if (l.due (692))
            VINDORO_STEP (l.placeHelper (692, [&] (juce::Rectangle<int>& a) { return printer.printHeader (output, l.font, a, &printer); },
                                         false));
        VINDORO_STEP (vindoro::pages::partiesStep (l, printer, pageArea, 703, TRANS ("Izdajatelj"), partyText (skladisceIzdajatelja, kupecValue),
                                                   TRANS ("Prejemnik"), partyText (skladiscePrejemnika, prejemnikValue)));
        // Title and date belong to the first page alone; the footer, the parties and the goods
        // table are called outside this test.
        if (l.page == 0)
        {
            VINDORO_STEP (titleBlock());
            VINDORO_STEP (dateBlock());
        }
        // Sets the size for the goods again, because on the first page the date block has just
        // left the font at 10.
        l.setFont (12.0f, false);
        VINDORO_STEP (l.itemTable (postavke, settings));
        VINDORO_STEP (notesBlock());
        // The signatures are the last part, so when they are not due nothing remains and the run
        // ends here.
        if (! l.due (864))
            return PageLoop::Step::finish;
        return l.placeHelper (864,
                              [&] (juce::Rectangle<int>& a) {
                                  return printer.printUporabnikSignature (output, l.font, a, &printer,
                                                                          TRANS ("Print_Prenosnica_issued_by"),
                                                                          TRANS ("Print_Prenosnica_received_by"));
                              },
                              true);
    });
}

#undef VINDORO_STEP
