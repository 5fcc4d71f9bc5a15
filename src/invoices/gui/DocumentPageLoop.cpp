#include "invoices/gui/DocumentPageLoop.h"

#include "core/DateTime.h"
#include "core/Globals.h"

namespace vindoro
{
PageLoop::Step partiesStep (PageLoop& l, myPrint& printer, juce::Rectangle<int> pageArea, int checkpoint,
                            const juce::String& buyer, const juce::String& recipient, const char* buyerKey)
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
        if (l.area.getHeight() < kupecpts && ! l.fresh)
        {
            l.log (juce::String::formatted ("preveliko za stran %d", l.page));
            return PageLoop::Step::endPage;
        }
        l.checkpoint = checkpoint + 1;
    }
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
        if (position != 1)
            l.log ("ERROR: racun_kupec_pozicija je " + juce::String (position));
        recipientBox = strip.removeFromLeft (half);
        buyerBox = strip;
    }
    const int margin = printer.mmToPoints (10);
    buyerBox = buyerBox.reduced (margin).reduced (2 * l.border);
    recipientBox = recipientBox.reduced (margin).reduced (2 * l.border);

    l.startBlock();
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
    party (buyerBox, juce::translate (buyerKey), buyer);
    party (recipientBox, TRANS ("Prejemnik"), recipient);
    l.draw();
    l.fresh = false;
    return PageLoop::Step::next;
}

juce::String printedDate (const juce::String& text)
{
    DateTime d;
    d = text;
    return d.time.formatted (TRANS ("%Y-%m-%d"));
}

int settingOr (VindorPrintSettings& settings, const char* key, int fallback)
{
    return settings.contains (key) ? (int) settings.getFloat (key) : fallback;
}
} // namespace vindoro
