#pragma once
// The import's closing window for the entries it left: each beside the booked entry (or entries)
// it resembles, fact by fact in columns (statement and its day, booking and value day, amount,
// counterparty and account, reference, the bank's references, text), what differs marked, and a
// toggle to book it; a statement that may be a stored one is one line with one toggle for all its
// entries. Lines are whole (the list scrolls sideways past the screen's width), amounts and days
// as every window shows them. Nothing is ticked at first, so only what the person chose is booked.
// Shown modally on the message thread once the import has ended, before its closing message.
#include "bank/StatementImport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace LeftEntriesWindow
{
/** The name of the toggle that books the left entry at `index` (for a statement put to the
    person whole, the index of its first entry). */
juce::String toggleName (int index);

/** Shows the left entries over `owner` and returns, for each, whether the person chose to book it
    (none when the window was closed otherwise than by its OK). */
std::vector<bool> ask (const std::vector<Banka::Suspect>& left, juce::Component* owner);

/** When the import left entries: asks about them, books those chosen and counts them in the
    result's outcomes and report; a booking that could not be written is said in a warning. */
void settle (StatementImport::Result& result, juce::Component* owner);
} // namespace LeftEntriesWindow
