#include "accounts/gui/RStatusColorsRacun.h"

RStatusColorsRacun::RStatusColorsRacun()
{
    const StatusTexts names;
    const auto blue = juce::Colours::blue, red = juce::Colours::red, green = juce::Colours::green,
               grey = juce::Colours::grey, purple = juce::Colours::purple;
    // The same colours and opacities the list paints its rows with.
    const struct { int status; juce::Colour colour; double alpha; } rows[] = {
        { 10, blue, 0.4 },  { 20, blue, 0.3 },  { 30, red, 0.2 },     { 30, red, 0.5 },
        { 50, red, 0.4 },   { 60, green, 0.3 }, { 26, grey, 0.3 },    { 40, red, 0.5 },
        { 41, purple, 0.5 }, { 51, purple, 0.45 }, { 61, purple, 0.2 },
    };
    for (const auto& row : rows)
    {
        // The first of the two rows of status 30 is the document not yet due.
        const bool inTime = &row == &rows[2];
        addEntry (row.status, withAlphaByte (row.colour, row.alpha), inTime ? TRANS ("RacunStatus_vroku") : names.of (row.status));
    }
}
