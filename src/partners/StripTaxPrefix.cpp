#include "partners/StripTaxPrefix.h"

namespace
{
const char* const kVatPrefixes[] = { "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "EL", "ES", "FI", "FR", "HR", "HU",
                                     "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "XI", "GR" };
const char* const kSeparators = " .-/\t";
} // namespace

bool isVatPrefix (const juce::String& twoLetters)
{
    const auto code = twoLetters.toUpperCase();
    for (auto* prefix : kVatPrefixes)
        if (code == prefix)
            return true;
    return false;
}

juce::String stripTaxPrefix (const juce::String& text)
{
    const auto t = text.trim();
    if (t.length() < 3 || ! isVatPrefix (t.substring (0, 2)))
        return t;
    const auto rest = t.substring (2).trimCharactersAtStart (kSeparators);
    return rest.isEmpty() ? t : rest;
}
