#pragma once
// A road of the program measured beside the same reads stepped bare, in the same run, so the ratio
// between them says what the program adds to SQLite's work whatever the machine's speed.
#include "BareRows.h"
#include "SameWork.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

/** True when the road found at least `fewest` rows and every baseline as many; otherwise the
    benchmark is failed with every count named ("<name>: rows 12, bare rows 11, ..."), for a ratio
    of different rows, or of a near-empty fixture, would measure nothing. */
inline bool sameRows (benchmark::State& state, const juce::String& name, int rows,
                      std::initializer_list<std::pair<const char*, int>> baselines, int fewest = 1)
{
    bool same = rows >= std::max (1, fewest);
    auto message = name + ": rows " + juce::String (rows) + (rows < fewest ? " (fewer than " + juce::String (fewest) + ")" : juce::String());
    for (const auto& [what, count] : baselines)
    {
        same = same && count == rows;
        message << ", " << what << " " << count;
    }
    if (! same)
        state.SkipWithError (message.toRawUTF8());
    return same;
}

/** False, with the benchmark failed and both texts named from their first difference, unless two
    sides of a booking benchmark wrote the same rows (`program` and `bare`: a text of what each
    wrote, made the same way). */
inline bool sameRowsWritten (benchmark::State& state, const juce::String& program, const juce::String& bare)
{
    if (program == bare && program.isNotEmpty())
        return true;
    int at = 0;
    while (at < program.length() && program[at] == bare[at])
        ++at;
    const auto near = [at] (const juce::String& text) { return text.substring (juce::jmax (0, at - 40), at + 80).replace ("\n", " / "); };
    const auto message = "different rows written, from: program " + near (program) + "; bare " + near (bare);
    state.SkipWithError (message.toRawUTF8());
    return false;
}

/** Runs `measured` (a road of the program giving back how many rows it shows) beside its own reads
    stepped bare on a read-only connection of its own to `file`, alternately: the statements one
    untimed run of the road read, after a first untimed run (which learns what a program run learns
    once, as a report's fonts), every column of every row read. The road must show at least
    `fewest` rows, or the benchmark is failed. Reports the rows, each side's mean time and
    "<name>_to_bare_ratio". */
template <typename Measured>
void besideItsReads (benchmark::State& state, const juce::File& file, Measured measured, const char* name, int fewest = 1)
{
    BareDb bare (file);
    measured();
    std::vector<Read> reads;
    {
        SameWork work ({ bare.get() });
        reads = work.readsOf (state, bare.get(), [&] { measured(); });
        if (reads.empty())
            return;
    }
    double measuredMs = 0, bareMs = 0;
    int rows = 0;
    RowSet bareRows;
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = stepStatements (bare.get(), reads);
        bareMs += juce::Time::getMillisecondCounterHiRes() - t;
        t = juce::Time::getMillisecondCounterHiRes();
        rows = measured();
        measuredMs += juce::Time::getMillisecondCounterHiRes() - t;
    }
    if (! sameRows (state, name, rows, {}, fewest) || ! sameRows (state, juce::String ("bare ") + name, bareRows.rows, {}, rows))
        return;
    state.counters["rows"] = rows;
    state.counters["bare_rows"] = bareRows.rows;
    state.counters["bare_ms"] = bareMs / (double) state.iterations();
    state.counters[juce::String (name + juce::String ("_ms")).toStdString()] = measuredMs / (double) state.iterations();
    state.counters[juce::String (name + juce::String ("_to_bare_ratio")).toStdString()] = measuredMs / bareMs;
}
