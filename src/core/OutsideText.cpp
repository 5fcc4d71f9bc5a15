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
    // grapheme joiner), letters (the Hangul fillers) or code points not assigned yet. A noncharacter
    // is never assigned, and XML refuses two of them (U+FFFE, U+FFFF).
    if ((category & (U_GC_MN_MASK | U_GC_LO_MASK | U_GC_CN_MASK)) != 0 && u_hasBinaryProperty ((UChar32) c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return Shown::nothing;
    if ((category & U_GC_CN_MASK) != 0 && ((UChar32) c > UCHAR_MAX_VALUE || u_hasBinaryProperty ((UChar32) c, UCHAR_NONCHARACTER_CODE_POINT)))
        return Shown::nothing;
    return (category & U_GC_M_MASK) != 0 ? Shown::mark : Shown::asIs;
}

// Two marks carry every accent a letter of the languages shown here takes; more only smear.
constexpr int kMarksKept = 2;

/** Hands each character of the plain text to `keep`, in order, until it answers false. */
template <typename Keep>
void eachPlainCharacter (const juce::String& text, Keep&& keep)
{
    int marks = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        switch (shownAs (c))
        {
            case Shown::asIs:
                marks = 0;
                if (! keep (c))
                    return;
                break;
            case Shown::blank:
                marks = 0;
                if (! keep (juce::juce_wchar (' ')))
                    return;
                break;
            case Shown::nothing:
                // Left out, it gives the marks after it no base of their own.
                break;
            case Shown::mark:
                if (++marks <= kMarksKept && ! keep (c))
                    return;
                break;
        }
    }
}

// Gathered apart and made a string once: a juce::String grown a character at a time reads
// itself whole at every step, and a refusal can be megabytes long.
using Wide = std::basic_string<juce::juce_wchar>;

juce::String toString (const Wide& wide) { return juce::String (juce::CharPointer_UTF32 (wide.c_str())); }
} // namespace

juce::String plainOutsideText (const juce::String& text)
{
    Wide plain;
    plain.reserve ((size_t) text.length());
    eachPlainCharacter (text, [&plain] (juce::juce_wchar c)
    {
        plain += c;
        return true;
    });
    return toString (plain);
}

juce::String plainOutsideLine (const juce::String& text, int maxLength)
{
    Wide line;
    const auto most = (size_t) juce::jmax (0, maxLength);
    bool blankPending = false;
    eachPlainCharacter (text, [&] (juce::juce_wchar c)
    {
        if (juce::CharacterFunctions::isWhitespace (c))
        {
            blankPending = ! line.empty();
            return true;
        }
        if (line.size() + (blankPending ? 2 : 1) > most)
            return false;
        if (blankPending)
            line += juce::juce_wchar (' ');
        blankPending = false;
        line += c;
        return true;
    });
    return toString (line);
}

UnplainCharacter firstUnplainCharacter (const juce::String& text)
{
    int index = 0, marks = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();
        const auto shown = shownAs (c);
        marks = shown == Shown::mark ? marks + 1 : 0;
        if ((shown != Shown::asIs && shown != Shown::mark) || marks > kMarksKept)
            return { index, c };
    }
    return {};
}
