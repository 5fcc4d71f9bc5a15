#pragma once
// How a text that comes from outside the program (a name in a certificate, a service's message) is
// shown in a box or kept in a journal: what it says, without what would hide, steer or smear the
// text around it. Pure functions, safe on any thread.
#include <juce_core/juce_core.h>

/** The text with every layout control (isLayoutControl) made a blank, every character that shows
    nothing (a zero-width space or joiner, a soft hyphen, a byte order mark, a filler, a variation
    selector, a tag) left out, and of combining marks in a row the first two kept. */
juce::String plainOutsideText (const juce::String& text);
