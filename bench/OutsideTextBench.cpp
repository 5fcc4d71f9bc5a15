// A text from outside made plain for a box or the journal, at the size of the largest fiscal reply
// the program reads (4 MB), against the framework turning that text into wide characters once
// ("plain_to_read_ratio"; aim: within 10 times, and not growing with the text: a string grown one
// character at a time would make it grow with the square of the length). Two texts: a refusal as
// the service writes one (letters with accents, a line break each line: the plain text keeps every
// character of it), and one full of what the cleaner asks the Unicode properties about (combining
// marks of many blocks piled on letters, format, private-use and default-ignorable characters,
// Cyrillic and CJK letters), whose plain text must come out as long as its clean form.
#include "core/OutsideText.h"
#include "fiscal/Furs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
double secondsOf (std::chrono::steady_clock::duration d) { return std::chrono::duration<double> (d).count(); }

juce::String wide (std::initializer_list<juce::juce_wchar> chars)
{
    const std::basic_string<juce::juce_wchar> text (chars);
    return juce::String (juce::CharPointer_UTF32 (text.c_str()));
}

struct Sample
{
    juce::String text;
    int plainLength = 0; // characters of its plain form
};

/** A refusal's text of about that many bytes: words with accented letters and a line break each line. */
Sample longRefusal (int bytes)
{
    juce::MemoryOutputStream text;
    for (int line = 0; (int) text.getDataSize() < bytes; ++line)
        text << "Vrstica " << line << ": napačna vrednost v elementu TaxableAmount, šifra S009 čćž\n";
    const auto whole = text.toUTF8();
    return { whole, whole.length() }; // only the line breaks change (to blanks)
}

/** About that many bytes of what hides and smears, and how long its plain form is. */
Sample hostileText (int bytes)
{
    const auto piece = juce::String ("Napaka ") + wide ({ 0x0600, 0x200b, 'Z', 0x0301, 0x2de0, 0x0900, 0x1d167, 0x1e8d0, 0xe000, 0x06dd,
                                                          0x0416, 0x0438, 0x0301, 0xfe0f, 0x4e2d, 0x6587, 0x3164, 0xe0041, 0x202e, 0x0a });
    const int plainPiece = 7 + 3 + 3 + 2 + 2; // "Napaka ", Z with two marks, Жи́, 中文, two blanks
    juce::MemoryOutputStream text;
    int pieces = 0;
    for (; (int) text.getDataSize() < bytes; ++pieces)
        text << piece;
    return { text.toUTF8(), pieces * plainPiece };
}

void measure (benchmark::State& state, const Sample& sample)
{
    double plainSeconds = 0, readSeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        const auto utf32 = sample.text.toUTF32();
        const std::basic_string<juce::juce_wchar> read (utf32.getAddress());
        benchmark::DoNotOptimize (read.data());
        const auto t1 = std::chrono::steady_clock::now();
        const auto plain = plainOutsideText (sample.text);
        const auto t2 = std::chrono::steady_clock::now();
        if (plain.length() != sample.plainLength)
            state.SkipWithError ("the plain text is not the text's clean form");
        readSeconds += secondsOf (t1 - t0);
        plainSeconds += secondsOf (t2 - t1);
    }
    state.counters["plain_to_read_ratio"] = readSeconds > 0 ? plainSeconds / readSeconds : 0;
    state.counters["plain_ms"] = plainSeconds * 1000 / (double) state.iterations();
    state.SetBytesProcessed (state.iterations() * state.range (0));
}

void BM_PlainOutsideTextAgainstReadingIt (benchmark::State& state) { measure (state, longRefusal ((int) state.range (0))); }

void BM_PlainHostileTextAgainstReadingIt (benchmark::State& state) { measure (state, hostileText ((int) state.range (0))); }
} // namespace

BENCHMARK (BM_PlainOutsideTextAgainstReadingIt)
    ->Arg (256 * 1024)
    ->Arg (Furs::kMaxReplyBytes)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);

BENCHMARK (BM_PlainHostileTextAgainstReadingIt)
    ->Arg (256 * 1024)
    ->Arg (Furs::kMaxReplyBytes)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
