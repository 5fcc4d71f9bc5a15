#pragma once
// A database built once into the benchmarks' cache folder (the generated winery, the imported
// statement history) and copied into a benchmark file's own BenchDatabase, which the benchmarks of
// that file change as they please. On failure `error` says why, and every benchmark that uses the
// copy is skipped with it.
#include "BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <functional>

class CachedCopy
{
public:
    /** False, with the benchmark skipped for the reason, when the copy could not be made; otherwise
        makes this copy the connection's database again and returns true. */
    bool use (benchmark::State& state);

    BenchDatabase bench;
    juce::String error;
    /** How long finding (or building) the cached database took. */
    double findSeconds = 0;

protected:
    /** The copy as `fileName` in a folder of its own, not made yet. */
    explicit CachedCopy (const juce::String& fileName);

    /** Finds (or builds) the cached database through `find`, which names it or gives an empty File
        and says why in its argument, and copies it into `bench`; false, with `error`, when either
        failed. */
    bool copyCached (const std::function<juce::File (juce::String& why)>& find);

private:
    JUCE_DECLARE_NON_COPYABLE (CachedCopy)
};
