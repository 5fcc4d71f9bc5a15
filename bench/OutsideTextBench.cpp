// A text from outside made plain for a box or the journal, at the size of the largest fiscal reply
// the program reads, against the framework turning that text into wide characters once
// ("plain_to_read_ratio"; aim: within 10 times, and not growing with the text: a string grown one
// character at a time would make it grow with the square of the length). The same text both
// ways; the plain text must keep every character of it.
#include "core/OutsideText.h"
#include "fiscal/Furs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
double secondsOf (std::chrono::steady_clock::duration d) { return std::chrono::duration<double> (d).count(); }

/** A refusal's text of about that many bytes: words with accented letters and a line break each line. */
juce::String longRefusal (int bytes)
{
    juce::MemoryOutputStream text;
    for (int line = 0; (int) text.getDataSize() < bytes; ++line)
        text << "Vrstica " << line << ": napačna vrednost v elementu TaxableAmount, šifra S009 čćž\n";
    return text.toUTF8();
}

void BM_PlainOutsideTextAgainstReadingIt (benchmark::State& state)
{
    const auto text = longRefusal ((int) state.range (0));
    double plainSeconds = 0, readSeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        const auto wide = text.toUTF32();
        const std::basic_string<juce::juce_wchar> read (wide.getAddress());
        benchmark::DoNotOptimize (read.data());
        const auto t1 = std::chrono::steady_clock::now();
        const auto plain = plainOutsideText (text);
        const auto t2 = std::chrono::steady_clock::now();
        // Only the line breaks change (to blanks): as many characters as were read.
        if ((size_t) plain.length() != read.size())
            state.SkipWithError ("the plain text lost characters");
        readSeconds += secondsOf (t1 - t0);
        plainSeconds += secondsOf (t2 - t1);
    }
    state.counters["plain_to_read_ratio"] = readSeconds > 0 ? plainSeconds / readSeconds : 0;
    state.counters["plain_ms"] = plainSeconds * 1000 / (double) state.iterations();
    state.SetBytesProcessed (state.iterations() * state.range (0));
}
} // namespace

BENCHMARK (BM_PlainOutsideTextAgainstReadingIt)
    ->Arg (256 * 1024)
    ->Arg (Furs::kMaxReplyBytes)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
