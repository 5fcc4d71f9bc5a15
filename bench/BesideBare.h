#pragma once
// A road of the program measured beside the minimal query for the same rows, in the same run, so
// the ratio between them says what the program adds whatever the machine's speed.
#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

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

/** Runs `measured` and `bare` alternately; both must give the same number of rows, above zero,
    or the benchmark is failed with both counts. Reports the rows, each side's mean time and
    "<name>_to_bare_ratio". One round of each runs untimed first: a report's first load also
    sets up its window once (its fonts), and the first allocation of a run
    pays for freeing the trees the benchmark before it left, neither of which a reload pays. */
template <typename Measured, typename Bare>
void besideBare (benchmark::State& state, Measured measured, Bare bare, const char* name, int fewest = 1)
{
    double measuredMs = 0, bareMs = 0;
    int rows = 0, bareRows = 0;
    bare();
    measured();
    for (auto _ : state)
    {
        auto t = juce::Time::getMillisecondCounterHiRes();
        bareRows = bare();
        bareMs += juce::Time::getMillisecondCounterHiRes() - t;
        t = juce::Time::getMillisecondCounterHiRes();
        rows = measured();
        measuredMs += juce::Time::getMillisecondCounterHiRes() - t;
    }
    if (! sameRows (state, name, rows, { { "bare rows", bareRows } }, fewest))
        return;
    state.counters["rows"] = rows;
    state.counters["bare_ms"] = bareMs / (double) state.iterations();
    state.counters[juce::String (name + juce::String ("_ms")).toStdString()] = measuredMs / (double) state.iterations();
    state.counters[juce::String (name + juce::String ("_to_bare_ratio")).toStdString()] = measuredMs / bareMs;
}
