#pragma once
// How a text that comes from outside the program (a name in a certificate, a service's message, a
// name or a text in a bank statement, a register's page, a text pasted into a form) is shown in a
// box, kept in a journal or stored: what it says, without what would hide, steer or smear the
// text around it. The Unicode properties decide, as the ICU library the system carries knows
// them, so that a block or a character added to Unicode is judged like the rest of its kind.
// Pure functions, safe on any thread; each reads the text once.
#include <juce_core/juce_core.h>

/** The text with every control, line or paragraph separator and bidirectional control made a
    blank; every other format character, private-use character, surrogate, noncharacter and
    default-ignorable code point (a zero-width space or joiner, a soft hyphen, a filler, a
    variation selector, a tag, an Arabic number sign) left out; and of the combining marks on one
    base character, from whatever block, the first two kept. What is left is a text every XML
    document can carry. */
juce::String plainOutsideText (const juce::String& text);

/** The text as one line of a stored name or description: plain as above, each run of white space
    one blank, none at either end, and at most `maxLength` characters (the column's length). The
    reading stops once the line is full, however long the text. */
juce::String plainOutsideLine (const juce::String& text, int maxLength);

/** The first character of the text that plainOutsideText would change (blank, leave out, or drop
    as a third mark on one base), as its place from 0 and its code point; none for a plain text.
    Tabs and line breaks count too. */
struct UnplainCharacter
{
    int index = -1;
    juce::juce_wchar character = 0;
    bool found() const { return index >= 0; }
};
UnplainCharacter firstUnplainCharacter (const juce::String& text);
