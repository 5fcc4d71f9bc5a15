#include "accounts/gui/RStatusColorsPrenosnica.h"

RStatusColorsPrenosnica::RStatusColorsPrenosnica()
{
    const StatusTexts names;
    addEntry (10, withAlphaByte (juce::Colours::blue, 0.4), names.of (10));
    addEntry (20, withAlphaByte (juce::Colours::blue, 0.3), names.of (20));
    // An issued transfer note is done with: it is green where an invoice would still wait for payment.
    addEntry (30, withAlphaByte (juce::Colours::green, 0.3), TRANS ("RacunStatus_prenosnicaizdana"));
    addEntry (26, withAlphaByte (juce::Colours::grey, 0.3), names.of (26));
}
