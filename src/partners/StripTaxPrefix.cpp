/*
 * Removes VAT country letters found in a fixed table and separately tests a Slovenian check digit;
 * that test takes bare digits, so a prefix must be stripped first.
 */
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
    // Letters followed by separators alone, such as "SI -", hold no number, so the trimmed text is
    // kept.
    return rest.isEmpty() ? t : rest;
}

bool isSlovenianTaxNumber (const juce::String& digits)
{
    if (digits.length() != 8 || ! digits.containsOnly ("0123456789") || digits[0] == '0')
        return false;
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (8 - i) * (digits[i] - '0');
    // For 1234567 the weighted sum is 112, the remainder 2 and the check digit 9, so 12345679
    // passes. A remainder of 0 gives 11, which no digit equals.
    int check = 11 - sum % 11;
    if (check == 10)
        check = 0;
    return check == digits[7] - '0';
}
