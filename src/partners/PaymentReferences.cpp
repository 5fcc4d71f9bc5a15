#include "partners/PaymentReferences.h"

juce::String normaliseIban (juce::String text)
{
    return text.toUpperCase().retainCharacters ("QWERTZUIOPASDFGHJKLYXCVBNM1234567890");
}

bool isValidIban (const juce::String& text)
{
    const auto iban = normaliseIban (text);
    if (iban.length() < 5 || iban.length() > 34 || ! juce::CharacterFunctions::isLetter (iban[0])
        || ! juce::CharacterFunctions::isLetter (iban[1]) || ! juce::CharacterFunctions::isDigit (iban[2])
        || ! juce::CharacterFunctions::isDigit (iban[3]))
        return false;
    // Digit by digit, so that a number of any length stays within an int.
    int remainder = 0;
    const auto rearranged = iban.substring (4) + iban.substring (0, 4);
    for (auto c : rearranged)
    {
        const int value = juce::CharacterFunctions::isDigit (c) ? (int) (c - '0') : (int) (c - 'A') + 10;
        remainder = (value < 10 ? remainder * 10 + value : remainder * 100 + value) % 97;
    }
    return remainder == 1;
}

juce::String groupByFour (juce::String text)
{
    juce::String out;
    for (int i = 0; i < text.length(); i += 4)
        out << text.substring (i, i + 4) << " ";
    return out.trim();
}
