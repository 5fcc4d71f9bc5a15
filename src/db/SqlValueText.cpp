/*
 * Converts between database values and their texts, and checks typed text before it is used as a
 * number. The conversions are lenient: they accept any input and saturate or fall back where it
 * does not fit. The checking functions report by their bool result whether a text qualifies, and
 * callers must look at it before using an output value. Nothing here keeps state, so the functions
 * can be called in any order.
 */
#include "db/SqlValueText.h"
#include "core/TextHelpers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace sqlvalue
{
namespace
{
bool isBlank (juce::juce_wchar c) { return juce::CharacterFunctions::isWhitespace (c); }
bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

juce::String formatReal (double value, bool shortest)
{
    char buffer[64];
    // Twenty significant digits show the stored double in detail: 0.1 becomes
    // 0.10000000000000000555, while the shortest form that reads back to the same double is 0.1.
    auto r = shortest ? std::to_chars (buffer, buffer + sizeof (buffer), value)
                      : std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 20);
    // to_chars writes no terminating zero, so the length has to come from the returned end
    // pointer.
    return juce::String (buffer, (size_t) (r.ptr - buffer));
}
} // namespace

juce::String fromUtf8Bytes (const char* bytes, int numBytes)
{
    if (bytes == nullptr || numBytes <= 0)
        return {};
    if (juce::CharPointer_UTF8::isValidString (bytes, numBytes))
        return juce::String::fromUTF8 (bytes, numBytes);
    // Bytes that are not valid UTF-8 are read as Latin-1, where each byte is one character, so the
    // text is kept rather than lost.
    return fromLatin1 (reinterpret_cast<const unsigned char*> (bytes), (size_t) numBytes);
}

juce::String formatReal20 (double value) { return formatReal (value, false); }
juce::String formatRealShortest (double value) { return formatReal (value, true); }

juce::int64 truncateToInt64 (double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan (value))
        return 0;
    // As a double this limit rounds up to 2^63, the first value that does not fit, hence >=.
    // Anything that passes both limits can be cast, which cuts towards zero: -2.7 gives -2.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<juce::int64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<juce::int64>::min();
    return (juce::int64) value;
}

// Reads blanks, one sign and then digits up to the first other character: "-12abc" gives -12, and
// a text without leading digits gives 0.
juce::int64 parseLeadingInt64 (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (isBlank (*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    // Accumulate negatively so the minimum fits, then saturate.
    constexpr auto lowest = std::numeric_limits<juce::int64>::min();
    juce::int64 value = 0;
    bool saturated = false;
    for (; isDigit (*p); ++p)
    {
        const int digit = (int) (*p - '0');
        // Tests whether value * 10 - digit would fall below the minimum before computing it, as
        // signed overflow is undefined. For "12" the value goes 0, -1, -12 and is negated at the
        // end.
        if (value < (lowest + digit) / 10)
        {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated)
        return negative ? lowest : std::numeric_limits<juce::int64>::max();
    if (negative)
        return value;
    // "9223372036854775808" reaches the minimum without saturating, and its negation does not fit,
    // so the maximum is returned.
    return value == lowest ? std::numeric_limits<juce::int64>::max() : -value;
}

bool parseCheckedInteger (const juce::String& text, juce::int64& value)
{
    const auto t = text.trim();
    const auto utf8 = t.toStdString();
    const char* first = utf8.data();
    const char* last = first + utf8.size();
    // from_chars accepts a minus but no plus, so a leading plus is skipped by hand.
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return false;
    auto r = std::from_chars (first, last, value);
    // The whole text must be used up: "12a" is refused, although `value` then already holds 12. A
    // number out of range is refused as well.
    return r.ec == std::errc() && r.ptr == last;
}

bool numberLiteral (const juce::String& text, juce::String& literal)
{
    const auto t = text.trim();
    auto p = t.getCharPointer();
    if (*p == '-' || *p == '+')
        ++p;
    int digits = 0;
    bool separator = false;
    for (;; ++p)
    {
        if (isDigit (*p))
            ++digits;
        else if ((*p == '.' || *p == ',') && ! separator)
            separator = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    // An exponent needs at least one digit, so "1e5" passes and "1e" does not.
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        if (! isDigit (*p))
            return false;
        while (isDigit (*p))
            ++p;
    }
    // A second separator ended the loop above and is still unread here, so "1,234.5" is refused.
    if (! p.isEmpty())
        return false;
    // The decimal comma becomes a point: "1,5" gives "1.5". On every refusal `literal` is left
    // untouched.
    literal = t.replaceCharacter (',', '.');
    return true;
}

bool isIntegerText (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (isBlank (*p))
        ++p;
    if (*p == '-' || *p == '+')
        ++p;
    if (! isDigit (*p))
        return false;
    while (isDigit (*p))
        ++p;
    while (isBlank (*p))
        ++p;
    return p.isEmpty();
}

bool isDecimalText (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (isBlank (*p))
        ++p;
    if (*p == '-' || *p == '+')
        ++p;
    int digits = 0;
    bool separator = false, trailing = false;
    for (; ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (isDigit (c))
        {
            // A digit after a blank is refused, so "1 234" does not count as one number.
            if (trailing)
                return false;
            ++digits;
        }
        else if (c == '.' || c == ',')
        {
            if (separator)
                return false;
            separator = true;
        }
        else if (isBlank (c))
            trailing = true;
        else
            return false;
    }
    // A sign or separator alone is no number, while ".5" and "5," are accepted; an exponent is
    // refused in the loop.
    return digits > 0;
}

bool isZeroOneText (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (isBlank (*p))
        ++p;
    return *p == '0' || *p == '1';
}
} // namespace sqlvalue
