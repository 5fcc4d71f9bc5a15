/*
 * Turns numbers into text in the current language's form, reads them back, and builds small pieces
 * of SQL. formatDecimal picks one of three forms, all with a point, and puts the translated
 * separator in last; the parsers go the other way and make the separator a point first. A
 * per-thread pointer names the innermost live HeldTranslations, whose map `translated` consults,
 * while the plural functions ask juce::translate directly.
 */
#include "core/TextHelpers.h"
#include "core/Amount.h"
#include "core/DateTime.h"

#include <cmath>
#include <climits>
#include <cstdio>
#include <sstream>
#include <string>

namespace
{
constexpr double kFixedFormLimit = 1.0e20;

// The fixed form for 1 to 6 decimals: the display rule of the exact amount types, written from
// the double so that amounts beyond the 64-bit count (about 9e16 with two decimals) still print.
juce::String fixedForm (double x, int decimals)
{
    char buffer[400];
    // The value is already scaled to a whole magnitude, so only digits are printed here; the sign
    // comes from x afterwards.
    std::snprintf (buffer, sizeof (buffer), "%.0f", vindoro::decimal::roundedScaledMagnitude (x, decimals));
    const auto text = vindoro::decimal::digitsWithPoint (juce::String (buffer), decimals);
    return x < 0 ? "-" + text : text;
}

juce::String generalForm (double x, int significantDigits)
{
    std::ostringstream out;
    out.precision (significantDigits);
    out << x;
    return juce::String (out.str());
}

juce::String wholeNumber (double x)
{
    const double rounded = std::round (x); // halves away from zero
    // The largest finite double has 309 digits before the point, so sign and terminator fit too.
    char buffer[400];
    std::snprintf (buffer, sizeof (buffer), "%.0f", rounded);
    juce::String text (buffer);
    // A negative value that rounds to zero keeps its sign, as the fixed form writes -0.00.
    if (x < 0 && ! text.startsWithChar ('-'))
        text = "-" + text;
    return text;
}
} // namespace

namespace
{
// The innermost holder on this thread, null when none lives; each holder links to the one around
// it through `outer`.
thread_local HeldTranslations* heldOnThisThread = nullptr;
}

HeldTranslations::HeldTranslations() : outer (heldOnThisThread)
{
    heldOnThisThread = this;
}

HeldTranslations::~HeldTranslations()
{
    // Holders must end in the reverse order of their making, on the same thread, or this would put
    // back the wrong one; local variables do so by themselves.
    heldOnThisThread = outer;
}

juce::String translated (const juce::String& key)
{
    auto* held = heldOnThisThread;
    if (held == nullptr)
        return juce::translate (key);
    // Only the innermost map is searched: a nested run starts empty and looks its keys up again.
    const auto found = held->held.find (key);
    if (found != held->held.end())
        return found->second;
    return held->held.emplace (key, juce::translate (key)).first->second;
}

juce::String decimalSeparator()
{
    return translated ("decimalna_vejica");
}

juce::String formatDecimal (double x, int decimals)
{
    juce::String text;
    // Tested first because NaN fails every range comparison and an infinity has no digits to
    // round.
    if (std::isnan (x) || std::isinf (x))
        text = generalForm (x, 6);
    else if (decimals >= 1 && decimals <= 6 && x > -kFixedFormLimit && x < kFixedFormLimit)
        text = fixedForm (x, decimals);
    else if (decimals <= 0)
        text = wholeNumber (x);
    else
        text = generalForm (x, decimals);
    // Last, so it reaches the general form too: with a comma, 1.5e20 to 2 decimals reads
    // "1,5e+20".
    return text.replace (".", decimalSeparator());
}

namespace
{
// Indexed by pluralForm's result, so form 3 is "_5", which also serves 0 and, in the two-form
// rule, every count but 1.
const char* const kFormSuffixes[] = { "_1", "_2", "_3", "_5" };

bool countsOneAndRest()
{
    // A missing key comes back as itself, so a table without "plural_rule" gets the four-form
    // rule.
    return juce::translate ("plural_rule") == "en";
}
} // namespace

int pluralForm (juce::int64 count)
{
    const juce::int64 n = count < 0 ? -count : count;
    if (countsOneAndRest())
        return n == 1 ? 0 : 3;
    switch (n % 100)
    {
        case 1: return 0;
        case 2: return 1;
        case 3:
        case 4: return 2;
        default: return 3;
    }
}

juce::String countText (juce::int64 count, const juce::String& key)
{
    return juce::String (count) + " " + juce::translate (key + kFormSuffixes[pluralForm (count)]);
}

juce::String countWordSql (const juce::String& expression, const juce::String& key)
{
    // The words are looked up while the SQL is built, which fixes the language then; escaping
    // keeps an apostrophe in a translation from ending the literal.
    auto word = [&key] (int form) { return "'" + sqlEscape (juce::translate (key + kFormSuffixes[form])) + "'"; };
    // The parentheses of ABS hold a compound expression together before %100 applies. A NULL
    // matches no WHEN and takes the ELSE word.
    const juce::String n = "ABS(" + expression + ")";
    if (countsOneAndRest())
        return "(CASE WHEN " + n + "=1 THEN " + word (0) + " ELSE " + word (3) + " END)";
    return "(CASE " + n + "%100 WHEN 1 THEN " + word (0) + " WHEN 2 THEN " + word (1) + " WHEN 3 THEN " + word (2)
           + " WHEN 4 THEN " + word (2) + " ELSE " + word (3) + " END)";
}

juce::String formatDecimal0 (double x) { return formatDecimal (x, 0); }
juce::String formatDecimal1 (double x) { return formatDecimal (x, 1); }
juce::String formatDecimal2 (double x) { return formatDecimal (x, 2); }

juce::String formatFloor (double x)
{
    // NaN would pass both limit checks below and reach the cast, which is undefined for a value
    // outside int.
    if (std::isnan (x))
        return "0";
    const double f = std::floor (x);
    if (f <= (double) INT_MIN)
        return juce::String (INT_MIN);
    if (f >= (double) INT_MAX)
        return juce::String (INT_MAX);
    return juce::String ((int) f);
}

const char* boolToText (bool value) { return value ? "true" : "false"; }

double parseDecimal (const juce::String& text)
{
    return vindoro::decimal::withPoint (text).getDoubleValue();
}

double parseDecimalFloor (const juce::String& text)
{
    return std::floor (parseDecimal (text));
}

double parseDecimalTruncated (const juce::String& text, int decimals)
{
    // Cutting the text rather than the double keeps typed digits: "0.29" stays 0.29, while 0.29 *
    // 100 as a double falls just below 29 and would truncate to 28.
    return vindoro::decimal::cutAfterDecimals (vindoro::decimal::withPoint (text), decimals).getDoubleValue();
}

double parseDecimal2 (const juce::String& text) { return parseDecimalTruncated (text, 2); }
double parseDecimal4 (const juce::String& text) { return parseDecimalTruncated (text, 4); }

bool isLayoutControl (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x2028 && c <= 0x202e)
           || (c >= 0x2066 && c <= 0x2069);
}

juce::String fromLatin1 (const unsigned char* bytes, size_t numBytes)
{
    // Made whole at once: a juce::String appended to reads itself to its end at every step.
    std::basic_string<juce::juce_wchar> wide;
    wide.reserve (numBytes);
    for (size_t i = 0; i < numBytes; ++i)
        if (bytes[i] != 0) // a string holds no NUL: it would end the text there
            wide += (juce::juce_wchar) bytes[i];
    return juce::String (juce::CharPointer_UTF32 (wide.c_str()));
}

juce::String sqlEscape (const juce::String& text)
{
    return text.replace ("'", "''");
}

juce::String sqlGroupConcat (const juce::String& column, const juce::String& separator)
{
    return "GROUP_CONCAT(" + column + ",'" + separator + "')";
}

juce::Array<int> parseIntList (const juce::String& text)
{
    // "(12, 15)" becomes "12, 15", and "()" becomes empty and gives an empty list.
    auto t = text.trimCharactersAtStart (" (,").trimCharactersAtEnd (" ),");
    juce::Array<int> result;
    if (t.isEmpty())
        return result;
    juce::StringArray items;
    // Only white space splits, so "12,15" without a blank is one item.
    items.addTokens (t, " \t\r\n", "");
    for (auto& item : items)
        result.addIfNotAlreadyThere (DateTime::readLeadingInt (item));
    return result;
}

juce::String formatDecimalPoint (double x, int decimals)
{
    const auto separator = decimalSeparator();
    auto text = formatDecimal (x, decimals);
    return separator == "." ? text : text.replace (separator, ".");
}

bool isDecimalText (const juce::String& text)
{
    const auto t = vindoro::decimal::withPoint (text).trim();
    if (t.isEmpty())
        return true;
    auto p = t.getCharPointer();
    if (*p == '-' || *p == '+')
        ++p;
    // A second point, an exponent or a blank inside fails at once: "1.2.3" and "1e5" are refused.
    int digits = 0, points = 0;
    for (; ! p.isEmpty(); ++p)
    {
        if (juce::CharacterFunctions::isDigit (*p))
            ++digits;
        else if (*p == '.' && points == 0)
            ++points;
        else
            return false;
    }
    // A lone sign or point is refused, while "5." and ".5" pass.
    return digits > 0;
}
