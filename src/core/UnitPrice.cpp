#include "core/UnitPrice.h"

#include <limits>

namespace vindoro
{
std::optional<UnitPrice> UnitPrice::fromColumn (const juce::String& stored)
{
    auto text = stored.trim();
    if (text.isEmpty() || ! text.containsOnly ("+-0123456789.eE"))
        return std::nullopt;
    const bool negative = text.startsWithChar ('-');
    if (text.startsWithChar ('-') || text.startsWithChar ('+'))
        text = text.substring (1);
    int exponent = 0;
    if (const int e = text.indexOfAnyOf ("eE"); e >= 0)
    {
        const auto power = text.substring (e + 1);
        const auto digits = power.trimCharactersAtStart ("+-");
        if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 4)
            return std::nullopt;
        exponent = power.startsWithChar ('-') ? -digits.getIntValue() : digits.getIntValue();
        text = text.substring (0, e);
    }
    const int point = text.indexOfChar ('.');
    const auto whole = point >= 0 ? text.substring (0, point) : text;
    const auto fraction = point >= 0 ? text.substring (point + 1) : juce::String();
    if ((whole.isEmpty() && fraction.isEmpty()) || ! whole.containsOnly ("0123456789") || ! fraction.containsOnly ("0123456789"))
        return std::nullopt;

    // All digits as one whole number with the point `places` in from its end after the exponent:
    // digits beyond the tenth decimal decide only the rounding.
    const auto digits = whole + fraction;
    const int shift = places - fraction.length() + exponent; // the power of ten the digits are taken at
    __int128 count = 0;
    bool roundUp = false;
    const int kept = digits.length() + juce::jmin (0, shift);
    for (int i = 0; i < digits.length(); ++i)
    {
        const int digit = digits[i] - '0';
        if (i < kept)
        {
            count = count * 10 + digit;
            if (count > std::numeric_limits<std::int64_t>::max())
                return std::nullopt;
        }
        else if (i == kept)
            roundUp = digit >= 5;
    }
    for (int i = 0; i < shift; ++i)
    {
        count *= 10;
        if (count > std::numeric_limits<std::int64_t>::max())
            return std::nullopt;
    }
    if (roundUp)
        ++count;
    if (count > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return fromCount ((std::int64_t) (negative ? -count : count));
}

} // namespace vindoro
