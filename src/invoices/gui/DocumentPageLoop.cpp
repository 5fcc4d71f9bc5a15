/*
 * Lays out blocks of a printed document on a shared PageLoop, whose area shrinks as blocks take
 * their height. A step moves the checkpoint on once its block is accepted; a block too tall for
 * the rest of a used page returns endPage with the checkpoint unmoved. The totals step records the
 * free space at its left and its page for the recapitulation, so it has to run first.
 */
#include "invoices/gui/DocumentPageLoop.h"

#include "core/DateTime.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "db/SqlitetoXml.h"
#include "invoices/StoredDocumentTotals.h"
#include "invoices/gui/VatRecapitulation.h"
#include "partners/OwnCompany.h"

namespace vindoro::pages
{
// The pattern is itself a translated text, so a language can reorder the date; without a
// translation it prints year, month, day.
juce::String printedDate (const juce::String& text)
{
    DateTime d;
    d = text;
    return d.time.formatted (TRANS ("%Y-%m-%d"));
}

juce::String ownPlace()
{
    const auto& place = getPodjetje().naselje;
    return place.isNotEmpty() ? place : TRANS ("Print_Racun_Kraj_manjka");
}

juce::String userText (const char* key)
{
    auto* props = getUserSettings();
    return props != nullptr ? props->getValue (key, {}) : juce::String();
}

// Asking whether the key exists keeps a stored 0 apart from a missing setting. The cast cuts the
// fraction off: 2.9 is read as 2.
int settingOr (VindorPrintSettings& settings, const char* key, int fallback)
{
    return settings.contains (key) ? (int) settings.getFloat (key) : fallback;
}

PageLoop::Step partiesStep (PageLoop& l, myPrint& printer, juce::Rectangle<int> pageArea, int checkpoint,
                            const juce::String& firstLabel, const juce::String& first, const juce::String& secondLabel,
                            const juce::String& second)
{
    int kupecpts = printer.mmToPoints (44);
    if (kupecpts < 1)
    {
        l.log (juce::String::formatted ("ERROR: kupecpts negativen: %d", kupecpts));
        kupecpts = (int) (pageArea.getHeight() * 0.1);
    }
    l.logBlock (checkpoint);
    if (l.due (checkpoint))
    {
        // Ending the page helps only if something already stands on it. On a fresh page the step
        // goes on with whatever height there is, or it would ask for new pages without end.
        if (l.area.getHeight() < kupecpts && ! l.fresh)
        {
            l.log (juce::String::formatted ("preveliko za stran %d", l.page));
            return PageLoop::Step::endPage;
        }
        l.checkpoint = checkpoint + 1;
    }
    // The parties are drawn on the first page alone; on later ones no height is taken from the
    // area.
    if (l.page != 0)
        return PageLoop::Step::next;

    auto strip = l.area.removeFromTop (juce::jmin (kupecpts, l.area.getHeight()));
    const int half = (int) (pageArea.getWidth() * 0.5);
    const int position = getUserSettings() != nullptr ? getUserSettings()->getIntValue ("racun_kupec_pozicija", 1) : 1;
    juce::Rectangle<int> buyerBox, recipientBox;
    if (position == 10)
    {
        buyerBox = strip.removeFromLeft (half);
        recipientBox = strip;
    }
    else
    {
        // Any other value is logged and laid out like 1, recipient left and buyer right, so a bad
        // setting still prints both parties.
        if (position != 1)
            l.log ("ERROR: racun_kupec_pozicija je " + juce::String (position));
        recipientBox = strip.removeFromLeft (half);
        buyerBox = strip;
    }
    // The margin comes off every side: 44 mm of strip leaves 24 mm of text height, less the
    // borders.
    const int margin = printer.mmToPoints (10);
    buyerBox = buyerBox.reduced (margin).reduced (2 * l.border);
    recipientBox = recipientBox.reduced (margin).reduced (2 * l.border);

    l.startBlock();
    // Position and font are set anew for each party, so both start at the top of their boxes and a
    // size fitted to the first one's long text does not carry over to the second.
    auto party = [&] (juce::Rectangle<int> box, const juce::String& label, const juce::String& text)
    {
        l.setFont (8.0f, false);
        l.y = box.getY();
        l.run (label + ":", (float) box.getX(), (float) box.getWidth(), 1, juce::Justification::topLeft);
        l.advance();
        l.setFont (14.0f, false);
        printer.adjustFontSize (l.font, text, box);
        l.run (text, (float) box.getX(), (float) box.getWidth(), 5, juce::Justification::topLeft);
        l.advance();
    };
    party (buyerBox, firstLabel, first);
    party (recipientBox, secondLabel, second);
    l.draw();
    l.fresh = false;
    return PageLoop::Step::next;
}

PageLoop::Step TotalsAndRecap::totals (int number, Racun& document)
{
    bool discount = parseDecimal2 (document.discountValue.toString()) > 0.0;
    // With a discount there are three values, otherwise two, in the order of the labels chosen
    // further down. The window's texts stay in use if the stored document is not found or its
    // method is unknown.
    auto values = discount ? juce::StringArray { document.discountValue.toString(), document.vsotaPopustText.toString(),
                                                 document.ddvPopustText.toString() }
                           : juce::StringArray { document.totalValue.toString(), document.vatValue.toString() };
    auto toPay = document.finalValue.toString();
    // A stored document prints its own totals, the very ones its recapitulation below sums and
    // every other output names; only a document not yet stored prints what its window computed.
    if (const auto record = document.getRacun(); record.id > 0)
    {
        SqlitetoXml db;
        bool found = false;
        const auto totals = storedRacunTotals (db, record.id, &found);
        if (found && totals.known)
        {
            auto text = [] (Amount a) { return formatDecimal2 (a.toDouble()); };
            // The record's discount decides here, whatever the window shows. For 100.00 at 22 %
            // with a 10 % discount the rows read 10.00, 90.00 and 19.80, and 109.80 is to pay.
            discount = ! record.popust.isZero();
            values = discount ? juce::StringArray { formatDecimal2 (record.popust.toDouble()), text (totals.vsotaPopust),
                                                    text (totals.ddvPopust) }
                              : juce::StringArray { text (totals.vsota), text (totals.ddv) };
            toPay = text (finalAmount (totals));
        }
    }
    // Chosen after the stored totals, which may have changed the discount flag; labels and values
    // must match in number or the rows would shift against each other.
    const auto labels = discount ? juce::StringArray { TRANS ("Discount"), TRANS ("Total WD"), TRANS ("Vat WD") }
                                 : juce::StringArray { TRANS ("Total"), TRANS ("Vat") };

    auto box = l.area;
    auto left = box.removeFromLeft ((int) (pageArea.getWidth() * 0.6));
    box = box.reduced (2 * l.border);
    l.startBlock();
    l.setFont (12.0f, false);
    l.y = box.getY();
    const auto x = (float) box.getX();
    const auto w = (float) box.getWidth();
    for (const auto& label : labels)
    {
        l.run (label, x, w, 1, juce::Justification::topLeft);
        l.advance();
    }
    l.setFont (16.0f, true);
    l.run (TRANS ("Print_Racun_topay"), x, w, 1, juce::Justification::topLeft);
    // Back to the top for the second column: labels and values share one box, left and right
    // justified, and line up because both passes use the same fonts in the same order.
    l.y = box.getY();
    l.setFont (12.0f, false);
    for (const auto& value : values)
    {
        l.run (value, x, w, 1, juce::Justification::topRight);
        l.advance();
    }
    l.setFont (16.0f, true);
    l.run (toPay, x, w, 1, juce::Justification::topRight);
    l.advance();

    l.logBlock (number);
    if (! l.due (number))
        return PageLoop::Step::next;
    // The block is laid out before this test because its height is known only then; nothing is
    // printed until draw.
    if (l.blockHeight() > l.area.getHeight())
    {
        if (l.fresh)
            return l.placeCut (number);
        l.log (juce::String::formatted ("preveliko za stran %d", l.page));
        return PageLoop::Step::endPage;
    }
    l.checkpoint = number + 1;
    l.draw();
    // Kept before the area shrinks, so that the recapitulation can start level with the totals.
    recapPart = left;
    recapPage = l.page;
    l.area.removeFromTop (juce::jlimit (0, l.area.getHeight(), l.y - l.area.getY()));
    l.fresh = false;
    return PageLoop::Step::next;
}

PageLoop::Step TotalsAndRecap::recap (int number, int racunId, float fontHeight, VindorPrintSettings& settings)
{
    // Beside the totals if they are on this page; after a page break, the same 60 % of the width
    // in what is left of the new page.
    auto left = recapPage == l.page ? recapPart : l.area.withWidth ((int) (pageArea.getWidth() * 0.6));
    left.removeFromTop (juce::jmin (5 * l.border, left.getHeight()));
    l.setFont (fontHeight, l.font.isBold());
    left.removeFromRight (2 * l.border);
    auto table = vindoro::makeVatRecapitulation ("WHERE p.racun=" + juce::String (racunId));
    const bool rows = table != nullptr && table->getNumRows() > 0;
    // Without VAT rows the need is 0, so an empty recapitulation never ends a page and just passes
    // the checkpoint on.
    const int needed = rows ? table->getPrintTableHeight (l.font) : 0;

    l.logBlock (number);
    if (! l.due (number))
        return PageLoop::Step::next;
    if (needed > left.getHeight() && ! l.fresh)
    {
        l.log (juce::String::formatted ("preveliko za stran %d", l.page));
        return PageLoop::Step::endPage;
    }
    l.checkpoint = number + 1;
    if (rows)
    {
        int bottom = left.getY();
        table->printTableInit (l.output, left, l.font, settings);
        table->printTablePage (l.output, left, 0, bottom, settings);
        // The area already starts below the totals, so only what the table reaches beyond that is
        // taken: with the area at 620, a table ending at 700 takes 80 and one ending at 600 takes
        // nothing.
        if (bottom > l.area.getY())
            l.area.removeFromTop (juce::jmin (bottom - l.area.getY(), l.area.getHeight()));
        l.fresh = false;
    }
    return PageLoop::Step::next;
}
} // namespace vindoro::pages
