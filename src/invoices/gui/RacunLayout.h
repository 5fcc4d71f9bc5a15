#pragma once
// Where the document window puts its panels, the item list and the tool bar: a pure function of
// the window's size, its panels' content heights, the document's status and the tool box's width,
// so that it is tested without a window.
#include <juce_graphics/juce_graphics.h>

/** The rectangles of the document window's parts. */
struct RacunLayout
{
    juce::Rectangle<int> all, items, glava, kupec, narocilo, summary, opombe, vsota, toolbar, payment, placilo,
        opombePlacila;
};

/** What the layout depends on. */
struct RacunLayoutInput
{
    int width = 0, height = 0;
    int glavaHeight = 0, kupecHeight = 0, narociloHeight = 0;
    int vsotaHeight = 0, opombeHeight = 0;
    int placiloHeight = 0, opombePlacilaHeight = 0;
    int status = 0;
    int toolboxWidth = 0; // 0: the viewport shows no tool box
    int itemRowHeight = 0; // a line of the item list: the quick receipt keeps a few in view
    int itemsWidth = 0;   // the item list with every column whole
    int glavaLeastWidth = 0; // the header's names whole and, beside them, a line of the buyer's address
};

/** Where `Racun::resized` puts everything; the payment panels get room only from status 50 on. */
RacunLayout computeRacunLayout (const RacunLayoutInput& in);

/** The width a document window asks for: its item list's columns whole beside the tool bar's
    buttons whole, and never less than 800 (the screen may hold less: the window is then cut
    down to it). */
int documentWholeWidth (const RacunLayoutInput& in);

/** The quick receipt's layout: its header column at the top left as tall as all its rows, the
    quick buttons' area (`narocilo`) beside it to the right edge, `kupec` empty, and below them the
    item list, tool bar and closing panels as in the document window. A window too low for all of
    that keeps a few item lines in view below the header, whose rows then scroll. */
RacunLayout computeQuickReceiptLayout (const RacunLayoutInput& in);

/** The quick receipt's least content size: as wide as its lines and tool bar are whole, the
    header whole, below it the closing panels (and once paid the payment panels) whole and a few
    item lines. */
juce::Point<int> quickReceiptLeastSize (const RacunLayoutInput& in);
