#include "invoices/gui/RacunLayout.h"

RacunLayout computeRacunLayout (const RacunLayoutInput& in)
{
    const int w = in.width, h = in.height;
    RacunLayout out;
    out.all = { 0, 0, w, h };
    auto area = out.all;

    // The header's six rows and their names, the longest "Datum opravljene storitve", want more
    // than a fifth of the width and a quarter of the height of a window a screen holds.
    const int top = juce::jmin (juce::jmax (in.glavaHeight, in.kupecHeight, in.narociloHeight), (int) (h * 0.3));
    auto topRow = area.removeFromTop (top);
    out.glava = topRow.removeFromLeft ((int) (w * 0.33));
    out.narocilo = topRow.removeFromRight ((int) (w * 0.3));
    out.kupec = topRow;

    const int summaryHeight = juce::jmin (juce::jmax (in.vsotaHeight, in.opombeHeight), (int) (h * 0.2));
    out.summary = area.removeFromBottom (summaryHeight);
    auto summary = out.summary;
    out.opombe = summary.removeFromLeft ((int) (w * 0.7));
    out.vsota = summary;

    if (in.status >= 50)
    {
        // Room for the four payment rows, "Seznam plačil" the last, in a window a screen holds.
        const int paymentHeight = juce::jmin (juce::jmax (in.placiloHeight, in.opombePlacilaHeight), (int) (h * 0.2));
        out.payment = area.removeFromBottom (paymentHeight);
        auto payment = out.payment;
        out.opombePlacila = payment.removeFromRight ((int) (payment.getWidth() * 0.6));
        out.placilo = payment;
    }

    int toolbarWidth = (int) (w * 0.2);
    if (in.toolboxWidth > 0 && in.toolboxWidth < toolbarWidth)
        toolbarWidth = in.toolboxWidth;
    out.toolbar = area.removeFromRight (toolbarWidth);
    out.items = area;
    return out;
}
