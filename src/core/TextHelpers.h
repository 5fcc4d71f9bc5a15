#pragma once
// Numbers written for users and read back from what they type, with the decimal separator of
// the current language (the translation of "decimalna_vejica", looked up at every call unless a
// run holds its translations), and a few SQL text builders. Owned by the application shell;
// pure functions, safe on any thread.
#include <juce_core/juce_core.h>

#include <map>

/** The decimal separator of the current language. */
juce::String decimalSeparator();

/** The text of `key` in the language in force, as juce::translate gives it; while a
    HeldTranslations lives on this thread, each key is looked up once for its life. */
juce::String translated (const juce::String& key);

/** While it lives, `translated` (and so every number written with the separator) remembers the
    text of each key it looked up on this thread. A lookup searches every key of the language,
    ignoring case: a run that writes the same few texts thousands of times (a booking of thousands
    of payments) holds them instead. Live it only for such a run, during which the language does
    not change; runs nest. */
class HeldTranslations
{
public:
    HeldTranslations();
    ~HeldTranslations();

    HeldTranslations (const HeldTranslations&) = delete;
    HeldTranslations& operator= (const HeldTranslations&) = delete;

private:
    friend juce::String translated (const juce::String& key);
    std::map<juce::String, juce::String> held;
    HeldTranslations* outer;
};

/** x with that many decimals, halves away from zero, the point replaced by the separator.
    With 0 decimals x is rounded to a whole number; above 6 decimals (or beyond 1e20) the
    stream's general form with that many significant digits is used. */
juce::String formatDecimal (double x, int decimals);
juce::String formatDecimal0 (double x);
juce::String formatDecimal1 (double x);
juce::String formatDecimal2 (double x);

/** Which of a counted word's four forms a count takes: 0 one, 1 two, 2 three and four, 3 the rest
    ("1 steklenica, 2 steklenici, 3 steklenice, 5 steklenic"). Slovenian reads the last two digits
    (101 takes the form of 1, 111 the form of 5); a language whose "plural_rule" reads "en" has
    one (exactly 1) and the rest. The sign does not count. */
int pluralForm (juce::int64 count);

/** The count and its word: the translation of key + "_1", "_2", "_3" or "_5" by pluralForm. */
juce::String countText (juce::int64 count, const juce::String& key);

/** SQL choosing the word for the integer `expression` by the same rule, as a quoted literal per
    form; the caller writes the number. */
juce::String countWordSql (const juce::String& expression, const juce::String& key);

/** floor(x) as a decimal integer, clamped to the 32-bit range. */
juce::String formatFloor (double x);

const char* boolToText (bool value);

/** The text read as a number, the separator (or a point) marking the decimals; not a number gives 0. */
double parseDecimal (const juce::String& text);
double parseDecimalFloor (const juce::String& text);
/** Like parseDecimal, with the digits after the given number of decimals cut off (never rounded). */
double parseDecimalTruncated (const juce::String& text, int decimals);
double parseDecimal2 (const juce::String& text);
double parseDecimal4 (const juce::String& text);

/** Whether the character steers how the text around it is laid out or read instead of showing: a
    control (C0, DEL, C1), the line or paragraph separator, or a bidirectional mark, embedding,
    override or isolate. Text from outside shows none of them as they are. */
bool isLayoutControl (juce::juce_wchar c);

/** Each byte as the character of that code (ISO 8859-1), NULs left out, in time linear in the bytes. */
juce::String fromLatin1 (const unsigned char* bytes, size_t numBytes);

/** Every single quote doubled; the caller adds the enclosing quotes. */
juce::String sqlEscape (const juce::String& text);
/** "GROUP_CONCAT(" + column + ",'" + separator + "')"; the separator goes in unchanged. */
juce::String sqlGroupConcat (const juce::String& column, const juce::String& separator);

/** The distinct integers of a blank-separated list such as "(12, 15, 12)", in order of first appearance. */
juce::Array<int> parseIntList (const juce::String& text);

/** x as formatDecimal writes it, with a point whatever the language: the form stored in SQL. */
juce::String formatDecimalPoint (double x, int decimals);

/** Whether typed text reads as a number once the language's separator is a point: an optional
    sign, digits, at most one point with digits around it; blanks at the ends are allowed and the
    empty text counts as a number (it reads as 0). */
bool isDecimalText (const juce::String& text);
