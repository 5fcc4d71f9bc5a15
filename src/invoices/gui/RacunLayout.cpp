#include "invoices/gui/RacunLayout.h"

namespace
{
// The quick receipt's header column: the document window's third of the width, and never so
// narrow that the buyer's address and its "..." button are squeezed beside the rows' names.
constexpr float kQuickHeaderShare = 0.33f;
constexpr int kQuickHeaderLeastWidth = 320;
// What the quick receipt keeps below its header at the least: a few lines of the item list, which
// a shop's counter sale needs in view, and the list's column header and its totals strip.
constexpr int kQuickLeastItemRows = 4;
constexpr int kQuickItemListExtraRows = 2;

int quickItemsLeastHeight (const RacunLayoutInput& in)
{
    return (kQuickLeastItemRows + kQuickItemListExtraRows) * in.itemRowHeight;
}
// A document window is never narrower than this, whatever its parts ask.
constexpr int kDocumentLeastWidth = 800;
// The tool bar's buttons show their captions whole, up to this share of the width; the lines keep the rest.
constexpr float kToolbarMostShare = 1.0f / 3.0f;
// Without a tool box (a window that shows none) the tool bar keeps a fifth.
constexpr float kToolbarShareWithoutBox = 0.2f;

// Below the header: the closing panels at the bottom, the payment panels above them once the
// document is paid, the tool bar at the right and the item list in the rest.
void layOutBelowHeader (RacunLayout& out, juce::Rectangle<int> area, const RacunLayoutInput& in)
{
    const int w = in.width, h = in.height;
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

    const int toolbarWidth = in.toolboxWidth > 0 ? juce::jmin (in.toolboxWidth, (int) ((float) w * kToolbarMostShare))
                                                 : (int) ((float) w * kToolbarShareWithoutBox);
    out.toolbar = area.removeFromRight (toolbarWidth);
    out.items = area;
}
} // namespace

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

    layOutBelowHeader (out, area, in);
    return out;
}

RacunLayout computeQuickReceiptLayout (const RacunLayoutInput& in)
{
    const int w = in.width, h = in.height;
    RacunLayout out;
    out.all = { 0, 0, w, h };
    auto area = out.all;

    // The header column shows every row, the buyer's among them, however tall the rows are (the
    // window's least height keeps room for them where the screen has it); the quick buttons fill
    // the strip beside it. A window lower than that (a laptop's screen) keeps the totals, the
    // payment panels and a few item lines whole below the header, whose rows then scroll.
    const int summary = juce::jmin (juce::jmax (in.vsotaHeight, in.opombeHeight), (int) (h * 0.2));
    const int payment = in.status >= 50 ? juce::jmin (juce::jmax (in.placiloHeight, in.opombePlacilaHeight), (int) (h * 0.2)) : 0;
    const int headerRoom = juce::jmax (0, h - summary - payment - quickItemsLeastHeight (in));
    auto topRow = area.removeFromTop (juce::jlimit (0, headerRoom, in.glavaHeight));
    out.glava = topRow.removeFromLeft (
        juce::jmin (w, juce::jmax ((int) ((float) w * kQuickHeaderShare), kQuickHeaderLeastWidth, in.glavaLeastWidth)));
    out.narocilo = topRow;

    layOutBelowHeader (out, area, in);
    return out;
}

int documentWholeWidth (const RacunLayoutInput& in)
{
    return juce::jmax (kDocumentLeastWidth, in.itemsWidth + in.toolboxWidth);
}

juce::Point<int> quickReceiptLeastSize (const RacunLayoutInput& in)
{
    // The closing panels and, once the receipt is paid, the payment panels each take at most a
    // fifth of the height: the least height shows them whole below the header and a few lines.
    const int summary = juce::jmax (in.vsotaHeight, in.opombeHeight);
    const int payment = in.status >= 50 ? juce::jmax (in.placiloHeight, in.opombePlacilaHeight) : 0;
    const int height = juce::jmax (in.glavaHeight + summary + payment + quickItemsLeastHeight (in),
                                   5 * juce::jmax (summary, payment));
    return { documentWholeWidth (in), height };
}
