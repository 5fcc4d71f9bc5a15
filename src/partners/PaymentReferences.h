#pragma once
// Texts of bank account numbers and payment references shared by the whole program: the stored
// normal form of an IBAN and its check digits and its display in blocks of four, and the form in
// which payment references are kept and compared. Owned by the partners subsystem; pure functions
// that never fail.
#include <juce_core/juce_core.h>

/** The text in capitals, keeping only A-Z and 0-9 (the form in which accounts are stored and compared). */
juce::String normaliseIban (juce::String text);

/** Whether the account number (normalised as above first) has the shape of an IBAN (two letters,
    two digits, then up to 30 letters and digits), the length the IBAN registry gives its country
    (a country the registry does not list is not held to one), and its check digits fit: the number with its
    first four characters moved to its end, letters read as 10..35, leaves 1 when divided by 97. */
bool isValidIban (const juce::String& text);

/** The text cut into pieces of four characters joined by single blanks, no blank at either end. */
juce::String groupByFour (juce::String text);

/** A payment reference as the program writes and compares references: without any white space
    (blanks, tabs, line ends, no-break, typographic and zero-width spaces), the letters a-z in
    capitals ("si00 12 345" -> "SI0012345"). Every other character stays, a model's hyphens too:
    the same form SQL gives (sqlNormalisedReference), so a stored form and a computed one agree. */
juce::String normaliseReference (const juce::String& text);

/** The SQL expressions that give normaliseReference of the text column `source` into the column
    `target`, to be assigned to `target` one after the other (SQL nests only so many calls in one
    expression): the first reads `source`, each later one `target`. NULL stays NULL. The database
    keeps every document's reference in this form beside it. */
juce::StringArray sqlNormalisingSteps (const juce::String& source, const juce::String& target);
