/*
 * Narrows the invoice list to transfer notes, with their own legend and row colours. The base
 * constructor leaves the first read to this class, so the constructor fixes the kind and the
 * columns first and reloads last.
 */
#include "accounts/gui/PregledPrenosnic.h"

#include "accounts/gui/RStatusColorsPrenosnica.h"

namespace
{
constexpr int kRok = 20, kNaslov = 24, kSkupaj = 30, kPlacano = 31;
} // namespace

PregledPrenosnic::PregledPrenosnic()
{
    setName ("PregledPrenosnic");
    printLayout.layoutSettings.setPrefix ("PregledPrenosnic");
    setTipPrenosnica();
    createStatusLegend();
    addCommandButton (TRANS ("IsciRacun"), isciRacun);

    auto& header = getTable().getHeader();
    // A read takes the columns visible when it starts, so visibility is settled before the reload;
    // otherwise a column shown later would need a second read.
    for (auto [id, visible] : { std::pair { kRok, false }, { kNaslov, true }, { kSkupaj, false }, { kPlacano, false } })
        if (header.isColumnVisible (id) != visible)
            header.setColumnVisible (id, visible);
    reload();
}

juce::Component* PregledPrenosnic::createStatusLegend()
{
    // The notes' own states, not the invoices': the same numbers mean other things here.
    setLegend (std::make_unique<RStatusColorsPrenosnica>());
    return getLegend();
}

vindoro::InvoiceList::RowColour PregledPrenosnic::rowColour (int status)
{
    switch (status)
    {
        case 10:
            return { juce::Colour (0xff0000ff), 0.4f };
        case 20:
            return { juce::Colour (0xff0000ff), 0.3f };
        case 30:
            return { juce::Colour (0xff008000), 0.3f };
        default:
            return { juce::Colour (0xffffffff), 1.0f };
    }
}

void PregledPrenosnic::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    if (selected)
        g.fillAll (juce::Colour (0xffadd8e6));
    const auto* item = rowAt (row);
    // A row without an item counts as status 0 and gets the default white. The tints of 10, 20 and
    // 30 are translucent, so the selection colour painted first shows through.
    const auto colour = rowColour (item != nullptr ? item->getIntAttribute ("status", 0) : 0);
    g.setColour (colour.colour.withAlpha (colour.alpha));
    g.fillRect (g.getClipBounds());
}
