#pragma once
// How a text that comes from outside the program (a name in a certificate, a service's message) is
// shown in a box or kept in a journal: what it says, without what would hide, steer or smear the
// text around it. The Unicode properties decide, as the ICU library the system carries knows
// them, so that a block or a character added to Unicode is judged like the rest of its kind.
// Pure functions, safe on any thread.
#include <juce_core/juce_core.h>

/** The text with every control, line or paragraph separator and bidirectional control made a
    blank; every other format character, private-use character, surrogate and default-ignorable
    code point (a zero-width space or joiner, a soft hyphen, a filler, a variation selector, a tag,
    an Arabic number sign) left out; and of the combining marks on one base character, from
    whatever block, the first two kept. */
juce::String plainOutsideText (const juce::String& text);
