#include "core/OutsideText.h"

#include "core/TextHelpers.h"

#include <string>

namespace
{
bool showsNothing (juce::juce_wchar c)
{
    return c == 0x00ad || c == 0x034f || c == 0x115f || c == 0x1160 || c == 0x17b4 || c == 0x17b5 || (c >= 0x180b && c <= 0x180f)
           || (c >= 0x200b && c <= 0x200f) || (c >= 0x2060 && c <= 0x206f) || c == 0x3164 || (c >= 0xfe00 && c <= 0xfe0f)
           || c == 0xfeff || c == 0xffa0 || (c >= 0xfff0 && c <= 0xfffb) || (c >= 0x1bca0 && c <= 0x1bca3)
           || (c >= 0x1d173 && c <= 0x1d17a) || (c >= 0xe0000 && c <= 0xe0fff);
}

// The blocks of marks that combine with the character before them.
bool isCombiningMark (juce::juce_wchar c)
{
    return (c >= 0x0300 && c <= 0x036f) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05c7)
           || (c >= 0x0610 && c <= 0x061a) || (c >= 0x064b && c <= 0x065f) || c == 0x0670 || (c >= 0x06d6 && c <= 0x06ed)
           || (c >= 0x0e31 && c <= 0x0e3a && c != 0x0e32 && c != 0x0e33) || (c >= 0x0e47 && c <= 0x0e4e)
           || (c >= 0x1ab0 && c <= 0x1aff) || (c >= 0x1dc0 && c <= 0x1dff) || (c >= 0x20d0 && c <= 0x20ff)
           || (c >= 0xfe20 && c <= 0xfe2f);
}
} // namespace

juce::String plainOutsideText (const juce::String& text)
{
    // Two marks carry every accent a letter of the languages shown here takes; more only smear.
    constexpr int kMarksKept = 2;
    // Gathered apart and made a string once: a juce::String grown a character at a time reads
    // itself whole at every step, and a refusal can be megabytes long.
    std::basic_string<juce::juce_wchar> plain;
    plain.reserve ((size_t) text.length());
    int marks = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isLayoutControl (c))
        {
            plain += juce::juce_wchar (' ');
            marks = 0;
        }
        else if (showsNothing (c))
            continue;
        else if (isCombiningMark (c))
        {
            if (++marks <= kMarksKept)
                plain += c;
        }
        else
        {
            plain += c;
            marks = 0;
        }
    }
    return juce::String (juce::CharPointer_UTF32 (plain.c_str()));
}
