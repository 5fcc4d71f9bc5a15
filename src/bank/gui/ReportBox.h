#pragma once
// The report a person reads at the end of a long work (a statement import, a payment search): each
// line is shown whole in the rows of a list, a line wider than the box may be (as wide as the
// screen goes) going on in the rows below it, the list scrolling down for many lines, in a modal box
// that fits the screen with its button below the list. Nothing to say, no box. Where an answerer stands in
// for the person (tests), it is asked as one message box of the lines.
#include <juce_gui_basics/juce_gui_basics.h>

namespace ReportBox
{
/** Shows `lines` over `owner` until the person closes the box (OK, Return or Escape); a reason a
    booking just met (the disk, another workstation's lock) comes first. Message thread only. */
void show (int icon, const juce::String& title, const juce::StringArray& lines, juce::Component* owner);
} // namespace ReportBox
