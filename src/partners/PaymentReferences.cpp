#include "partners/PaymentReferences.h"

#include <algorithm>
#include <iterator>
#include <string>

juce::String normaliseIban (juce::String text)
{
    // A number written as it is kept (capitals and digits alone, as most files write it) stays
    // as it is, without a copy: a statement's every entry comes through here.
    bool kept = true;
    for (auto p = text.getCharPointer(); kept && ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    if (kept)
        return text;
    return text.toUpperCase().retainCharacters ("QWERTZUIOPASDFGHJKLYXCVBNM1234567890");
}

namespace
{
// The length of an IBAN in each country of the IBAN registry: a number of another length passes
// the check digits all the same (a digit dropped or doubled can), so the length is checked first.
struct CountryLength
{
    const char* code;
    int length;
};
constexpr CountryLength kLengths[] = {
    { "AD", 24 }, { "AE", 23 }, { "AL", 28 }, { "AT", 20 }, { "AZ", 28 }, { "BA", 20 }, { "BE", 16 }, { "BG", 22 },
    { "BH", 22 }, { "BI", 27 }, { "BR", 29 }, { "BY", 28 }, { "CH", 21 }, { "CR", 22 }, { "CY", 28 }, { "CZ", 24 },
    { "DE", 22 }, { "DJ", 27 }, { "DK", 18 }, { "DO", 28 }, { "EE", 20 }, { "EG", 29 }, { "ES", 24 }, { "FI", 18 },
    { "FK", 18 }, { "FO", 18 }, { "FR", 27 }, { "GB", 22 }, { "GE", 22 }, { "GI", 23 }, { "GL", 18 }, { "GR", 27 },
    { "GT", 28 }, { "HR", 21 }, { "HU", 28 }, { "IE", 22 }, { "IL", 23 }, { "IQ", 23 }, { "IS", 26 }, { "IT", 27 },
    { "JO", 30 }, { "KW", 30 }, { "KZ", 20 }, { "LB", 28 }, { "LC", 32 }, { "LI", 21 }, { "LT", 20 }, { "LU", 20 },
    { "LV", 21 }, { "LY", 25 }, { "MC", 27 }, { "MD", 24 }, { "ME", 22 }, { "MK", 19 }, { "MN", 20 }, { "MR", 27 },
    { "MT", 31 }, { "MU", 30 }, { "NI", 28 }, { "NL", 18 }, { "NO", 15 }, { "OM", 23 }, { "PK", 24 }, { "PL", 28 },
    { "PS", 29 }, { "PT", 25 }, { "QA", 29 }, { "RO", 24 }, { "RS", 22 }, { "RU", 33 }, { "SA", 24 }, { "SC", 31 },
    { "SD", 18 }, { "SE", 24 }, { "SI", 19 }, { "SK", 24 }, { "SM", 27 }, { "SO", 23 }, { "ST", 25 }, { "SV", 28 },
    { "TL", 23 }, { "TN", 24 }, { "TR", 26 }, { "UA", 29 }, { "VA", 22 }, { "VG", 24 }, { "XK", 20 }, { "YE", 30 },
};

/** The registry's length for the country, 0 for a country the table does not know. */
int registeredLength (const juce::String& code)
{
    for (const auto& c : kLengths)
        if (code == c.code)
            return c.length;
    return 0;
}
} // namespace

bool isValidIban (const juce::String& text)
{
    const auto iban = normaliseIban (text);
    if (iban.length() < 5 || iban.length() > 34 || ! juce::CharacterFunctions::isLetter (iban[0])
        || ! juce::CharacterFunctions::isLetter (iban[1]) || ! juce::CharacterFunctions::isDigit (iban[2])
        || ! juce::CharacterFunctions::isDigit (iban[3]))
        return false;
    if (const int length = registeredLength (iban.substring (0, 2)); length > 0 && iban.length() != length)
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

namespace
{
// Every kind of white space a bank's file or a paste can put into a reference: the blank, tabs and
// line ends, the no-break and typographic spaces, the ideographic one, and the invisible ones
// (zero-width space and joiners, word joiner, byte-order mark).
constexpr juce::juce_wchar kWhiteSpace[] = { 0x09,   0x0a,   0x0b,   0x0c,   0x0d,   0x20,   0x85,   0xa0,   0x1680, 0x2000,
                                             0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200a,
                                             0x200b, 0x200c, 0x200d, 0x2028, 0x2029, 0x202f, 0x205f, 0x2060, 0x3000, 0xfeff };

bool isWhiteSpace (juce::juce_wchar c)
{
    // Most characters of a reference are printable ASCII, where the blank is the only white space.
    if (c > 0x20 && c < 0x7f)
        return false;
    return std::find (std::begin (kWhiteSpace), std::end (kWhiteSpace), c) != std::end (kWhiteSpace);
}
} // namespace

juce::String normaliseReference (const juce::String& text)
{
    // Gathered as bytes: every entry of a statement and every document an upgrade fills in come
    // through here, and a text appended a character at a time made a string of each.
    std::string kept;
    kept.reserve (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto start = p.getAddress();
        const auto c = p.getAndAdvance();
        // SQL's UPPER changes a-z only: other letters stay as they are on both sides.
        if (c >= 'a' && c <= 'z')
            kept += (char) (c - 'a' + 'A');
        else if (! isWhiteSpace (c))
            kept.append (start, (size_t) (p.getAddress() - start));
    }
    return juce::String::fromUTF8 (kept.data(), (int) kept.size());
}

juce::StringArray sqlNormalisingSteps (const juce::String& source, const juce::String& target)
{
    // SQLite's parser takes some twenty nested calls; half the kinds of white space per step.
    constexpr size_t kPerStep = std::size (kWhiteSpace) / 2;
    juce::StringArray steps;
    for (size_t first = 0; first < std::size (kWhiteSpace); first += kPerStep)
    {
        juce::String expression (first == 0 ? source : target);
        for (size_t i = first; i < std::min (first + kPerStep, std::size (kWhiteSpace)); ++i)
            expression = "REPLACE(" + expression + ",char(" + juce::String ((int) kWhiteSpace[i]) + "),'')";
        steps.add (expression);
    }
    steps.set (steps.size() - 1, "UPPER(" + steps[steps.size() - 1] + ")");
    return steps;
}
