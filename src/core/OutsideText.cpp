#include "core/OutsideText.h"

#include <unicode/uchar.h>

#include <string>

namespace
{
enum class Shown
{
    asIs,
    blank,    // it would break or steer the line: a blank keeps the words apart
    nothing,  // it shows nothing of its own, or anything at all: it goes
    mark      // it combines with the character before it
};

Shown shownAs (juce::juce_wchar c)
{
    // Most of a reply is ASCII: its letters, digits and signs show as they are.
    if (c < 0x80)
        return c < 0x20 || c == 0x7f ? Shown::blank : Shown::asIs;

    const auto category = (UChar32) c <= UCHAR_MAX_VALUE ? U_GET_GC_MASK ((UChar32) c) : U_GC_CN_MASK;
    if ((category & (U_GC_CC_MASK | U_GC_ZL_MASK | U_GC_ZP_MASK)) != 0)
        return Shown::blank;
    if ((category & U_GC_CF_MASK) != 0)
        return u_hasBinaryProperty ((UChar32) c, UCHAR_BIDI_CONTROL) ? Shown::blank : Shown::nothing;
    if ((category & (U_GC_CO_MASK | U_GC_CS_MASK)) != 0)
        return Shown::nothing;
    // Outside the format characters the default-ignorable ones are marks (variation selectors, the
    // grapheme joiner), letters (the Hangul fillers) or code points not assigned yet.
    if ((category & (U_GC_MN_MASK | U_GC_LO_MASK | U_GC_CN_MASK)) != 0 && u_hasBinaryProperty ((UChar32) c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return Shown::nothing;
    return (category & U_GC_M_MASK) != 0 ? Shown::mark : Shown::asIs;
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
        switch (shownAs (c))
        {
            case Shown::asIs:
                plain += c;
                marks = 0;
                break;
            case Shown::blank:
                plain += juce::juce_wchar (' ');
                marks = 0;
                break;
            case Shown::nothing:
                // Left out, it gives the marks after it no base of their own.
                break;
            case Shown::mark:
                if (++marks <= kMarksKept)
                    plain += c;
                break;
        }
    }
    return juce::String (juce::CharPointer_UTF32 (plain.c_str()));
}
