#pragma once
// Readies the glyphs of the characters the program writes, in its own font, plain and bold. The
// framework's typeface loads a character's outline, and walks every kerning pair of the font for
// it, the first time it measures or draws that character: the first window that meets many
// characters at once (the bank's thousands of left entries, measured whole for their columns) did
// that work while the person waited for it to open. What is readied stays with the typeface for
// the process. One is started by the start-up once the main window stands, and owned by it; it
// runs on the message thread (the framework's typefaces are not to be shared with another thread)
// in short steps, each a message of its own, so the person's clicks and the windows' paints go
// between them; a window opened before it ends loads what it meets itself.
#include <juce_gui_basics/juce_gui_basics.h>

class GlyphReadiness
{
public:
    /** The characters the program writes: those of Slovenian and English and of the names and
        texts the bank's counterparties bring (Latin with its accented letters), with the signs of
        money, quotation and dashes. */
    static const juce::String& programCharacters();

    explicit GlyphReadiness (juce::String charactersToReady = programCharacters());

    /** Readies the next few characters in the program's font as the default look and feel gives
        it, plain and bold; false once every character is ready. Message thread only. */
    bool readyNextFew();

    /** Readies the rest in steps on the message thread's queue, one step a message. */
    void start();

    /** Whether every character has been readied. */
    bool isReady() const;

private:
    void postStep();

    const juce::String characters;
    int readied = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GlyphReadiness)
    JUCE_DECLARE_NON_COPYABLE (GlyphReadiness)
};
