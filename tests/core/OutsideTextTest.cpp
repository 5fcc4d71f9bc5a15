// A text from outside (a name in a certificate, a service's message) as a box or a journal keeps
// it: each kind of character the Unicode properties name, from blocks all over the code space, is
// made a blank, left out or kept; a pile of combining marks keeps two whatever block its marks
// come from; the letters of the world's scripts pass as they are. As a stored line (a name, a
// description) it is also one line without blanks at its ends, cut to its column's length however
// long it comes; and the first character a form would have to refuse is named with its place.
#include "core/OutsideText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace
{
using Chars = std::initializer_list<juce::juce_wchar>;

juce::String text (Chars chars)
{
    const std::basic_string<juce::juce_wchar> wide (chars);
    return juce::String (juce::CharPointer_UTF32 (wide.c_str()));
}

/** "a", the character, "b": how the cleaner treats the character alone between two letters. */
juce::String between (juce::juce_wchar c) { return text ({ 'a', c, 'b' }); }

juce::String hex (juce::juce_wchar c) { return "U+" + juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 4); }
} // namespace

TEST (OutsideText, EachKindOfCharacterIsBlankedDroppedOrKeptByItsProperties)
{
    struct Kind
    {
        const char* name;
        Chars chars;
        const char* shownAs; // "a b", "ab" or "a?b" (kept)
    };
    const Kind kinds[] = {
        { "controls: tab, line feed, the C1 controls, delete", { 0x01, 0x09, 0x0a, 0x1f, 0x7f, 0x85, 0x9f }, "a b" },
        { "line and paragraph separators", { 0x2028, 0x2029 }, "a b" },
        { "bidirectional controls, marks, embeddings, overrides and isolates",
          { 0x061c, 0x200e, 0x200f, 0x202a, 0x202b, 0x202c, 0x202d, 0x202e, 0x2066, 0x2067, 0x2068, 0x2069 }, "a b" },
        { "format characters of the Arabic, Syriac, Kaithi, Egyptian, shorthand and tag blocks",
          { 0x0600, 0x0601, 0x0602, 0x0603, 0x0604, 0x0605, 0x06dd, 0x070f, 0x0890, 0x08e2, 0x110bd, 0x110cd, 0x13430, 0x13438,
            0x1bca0, 0x1bca3, 0x1d173, 0xfff9, 0xfffb, 0xe0001, 0xe0041, 0xe007f },
          "ab" },
        { "format characters that show nothing: zero-width spaces and joiners, a soft hyphen, a byte order mark",
          { 0x00ad, 0x180e, 0x200b, 0x200c, 0x200d, 0x2060, 0x2064, 0xfeff }, "ab" },
        { "private use, in the basic plane and the two private planes", { 0xe000, 0xf8ff, 0xf0000, 0xffffd, 0x100000, 0x10fffd }, "ab" },
        { "default-ignorable characters that are no format character: fillers, variation selectors, a grapheme joiner",
          { 0x034f, 0x115f, 0x1160, 0x17b4, 0x180b, 0x180f, 0x3164, 0xfe00, 0xfe0f, 0xffa0, 0xe0100, 0xe01ef }, "ab" },
        { "default-ignorable code points not assigned yet", { 0x2065, 0xfff0, 0xe0080, 0xe0fff }, "ab" },
        { "noncharacters, two of which no XML document may hold", { 0xfdd0, 0xfdef, 0xfffe, 0xffff, 0x1fffe, 0x10ffff }, "ab" },
        { "spaces, symbols and letters", { ' ', 0xa0, 0x3000, 0xfffc, 0xfffd, 0x20ac, 0x1f377, 0x10d, 0x416, 0x5d9, 0x627, 0x4e2d }, "a?b" },
    };
    for (const auto& kind : kinds)
        for (const auto c : kind.chars)
        {
            const juce::String expected = juce::String (kind.shownAs) == "a?b" ? between (c) : juce::String (kind.shownAs);
            EXPECT_EQ (plainOutsideText (between (c)), expected) << kind.name << ": " << hex (c);
        }
}

TEST (OutsideText, APileOfCombiningMarksKeepsTwoWhateverTheirBlock)
{
    // Nonspacing, spacing and enclosing marks of the Latin, Cyrillic, Indic, Lao, Tibetan, CJK,
    // Kharoshthi, musical and Mende Kikakui blocks: six of one mark on a letter keep two.
    const juce::juce_wchar marks[] = { 0x0301, 0x0483, 0x0488, 0x0900, 0x0903, 0x0ec8, 0x0f71, 0x1ab0, 0x1dc0, 0x20dd,
                                       0x2de0, 0x302a, 0xa66f, 0xa670, 0xfe20, 0x10a0f, 0x1d167, 0x1e8d0, 0x1e944 };
    for (const auto m : marks)
        EXPECT_EQ (plainOutsideText (text ({ 'Z', m, m, m, m, m, m, 'a' })), text ({ 'Z', m, m, 'a' })) << hex (m);

    struct Case
    {
        const char* name;
        juce::String value, shown;
    };
    const Case cases[] = {
        { "marks of different blocks count together", text ({ 'a', 0x0301, 0x2de0, 0x1d167, 0x0e48, 'b' }), text ({ 'a', 0x0301, 0x2de0, 'b' }) },
        { "a character left out between marks gives them no new base", text ({ 'a', 0x0301, 0x200b, 0x0301, 0xfe0f, 0x0301, 'b' }),
          text ({ 'a', 0x0301, 0x0301, 'b' }) },
        { "a blank is a new base", text ({ 'a', 0x0301, 0x0301, 0x0a, 0x0301, 0x0301, 0x0301 }), text ({ 'a', 0x0301, 0x0301, ' ', 0x0301, 0x0301 }) },
        { "marks with no base before them", text ({ 0x0301, 0x0301, 0x0301, 'a' }), text ({ 0x0301, 0x0301, 'a' }) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (plainOutsideText (c.value), c.shown) << c.name;
}

TEST (OutsideText, TheWorldsScriptsPassAsTheyAre)
{
    const char* const texts[] = {
        "Vinska klet Žiga Čuček, d.o.o., Šmarje — 12 % DDV",
        "c\xcc\x8c s\xcc\x8c z\xcc\x8c e\xcc\x81\xcc\x88",   // letters with one and two marks, not composed
        "Вино и ракия", "οἶνος ἐρυθρός", "نبيذ أحمر", "יין אדום", "红葡萄酒", "ワイン", "शराब की बोतल", "ไวน์แดง", "Rượu vang đỏ", "🍷🍇",
    };
    for (const auto* t : texts)
    {
        const auto value = juce::String::fromUTF8 (t);
        EXPECT_EQ (plainOutsideText (value), value) << t;
    }
}

// The largest reply the program reads, full of what the cleaner takes out: the result is the clean
// text, piece for piece (how long it takes is the benchmark's to say).
TEST (OutsideText, AFourMegabyteTextIsCleanedWhole)
{
    const auto hostile = juce::String::fromUTF8 ("Vrstica \xd8\x80napa\xc4\x8dna\xe2\x80\x8b vrednost ") + text ({ 'Z', 0x0301, 0x2de0, 0x0900, 0x1d167, 0xe000, 0x06dd, 0x0a });
    const auto clean = juce::String::fromUTF8 ("Vrstica napa\xc4\x8dna vrednost ") + text ({ 'Z', 0x0301, 0x2de0, ' ' });
    juce::MemoryOutputStream whole, expected;
    while (whole.getDataSize() < 4 * 1024 * 1024)
    {
        whole << hostile;
        expected << clean;
    }
    const auto cleaned = plainOutsideText (whole.toUTF8());
    EXPECT_EQ (cleaned.length(), expected.toUTF8().length());
    EXPECT_TRUE (cleaned == expected.toUTF8());
}

TEST (OutsideText, AStoredLineIsPlainOneLineAndNoLongerThanItsColumn)
{
    struct Case
    {
        const char* name;
        juce::String value;
        int maxLength;
        juce::String stored;
    };
    const auto two = text ({ 'Z', 0x0301, 0x0301 });
    const Case cases[] = {
        { "a control and line breaks between words", text ({ 'A', 'n', 'a', 0x1b, 0x0d, 0x0a, ' ', ' ', 'N', 'o', 'v', 'a', 'k' }), 100, "Ana Novak" },
        { "a bidi override and isolates around the words", text ({ 0x202e, 'A', 'n', 'a', 0x2066, ' ', 'N', 'o', 'v', 'a', 'k', 0x2069 }), 100, "Ana Novak" },
        { "zero-width characters, a soft hyphen and tags inside a word", text ({ 'A', 0x200b, 'n', 0x00ad, 'a', 0xe0041, 0xe007f }), 100, "Ana" },
        { "nothing but what is left out", text ({ 0x200b, 0x202e, 0x1b, 0xe0041 }), 100, "" },
        { "cut to its length", "Vinska klet", 6, "Vinska" },
        { "cut at a blank, which does not end it", "Ana Novak", 4, "Ana" },
        { "a length of nothing", "Ana", 0, "" },
        { "letters with their marks pass", juce::String::fromUTF8 ("Žiga Čuček e\xcc\x81\xcc\x88"), 100,
          juce::String::fromUTF8 ("Žiga Čuček e\xcc\x81\xcc\x88") },
    };
    for (const auto& c : cases)
        EXPECT_EQ (plainOutsideLine (c.value, c.maxLength), c.stored) << c.name;

    // Four megabytes of one name: two million marks on one letter, then letters enough for any column.
    std::basic_string<juce::juce_wchar> marks (2'000'000, 0x0301);
    const auto piled = "Z" + juce::String (juce::CharPointer_UTF32 (marks.c_str())) + "ala";
    ASSERT_GE (piled.getNumBytesAsUTF8(), (size_t) 4'000'000);
    EXPECT_EQ (plainOutsideLine (piled, 100), two + "ala");
    EXPECT_EQ (plainOutsideLine (juce::String::repeatedString ("ab ", 1'500'000), 100), juce::String::repeatedString ("ab ", 33) + "a");
}

TEST (OutsideText, TheFirstCharacterAFormRefusesIsNamedWithItsPlace)
{
    struct Case
    {
        const char* name;
        juce::String value;
        int index;
        juce::juce_wchar character;
    };
    const Case cases[] = {
        { "a plain name", juce::String::fromUTF8 ("Žiga Čuček, d.o.o."), -1, 0 },
        { "two marks on a letter", text ({ 'e', 0x0301, 0x0308, 'b' }), -1, 0 },
        { "an escape", text ({ 'A', 'n', 'a', 0x1b, 'B' }), 3, 0x1b },
        { "a tab", "Ana\tNovak", 3, 0x09 },
        { "a right-to-left override", text ({ 'a', 0x202e, 'b' }), 1, 0x202e },
        { "a zero-width space", text ({ 'a', 'b', 0x200b }), 2, 0x200b },
        { "a tag", text ({ 'a', 0xe0041 }), 1, 0xe0041 },
        { "a third mark on one letter", text ({ 'Z', 0x0301, 0x0301, 0x0301 }), 3, 0x0301 },
    };
    for (const auto& c : cases)
    {
        const auto found = firstUnplainCharacter (c.value);
        EXPECT_EQ (found.index, c.index) << c.name;
        EXPECT_EQ (found.character, c.character) << c.name;
        EXPECT_EQ (found.found(), plainOutsideText (c.value) != c.value) << c.name;
    }
}
