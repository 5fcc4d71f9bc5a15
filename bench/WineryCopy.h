#pragma once
// The cached generated twenty-year winery (WineryGenerator: small by default, full with
// VINDORO_BENCH_SCALE=full) copied into a benchmark file's own BenchDatabase. Each file names its
// own copy, because the benchmarks of a file change theirs; the generated database itself is made
// or found once per size and seed.
#include "CachedCopy.h"
#include "WineryGenerator.h"

class WineryCopy : public CachedCopy
{
public:
    /** The seed every winery benchmark generates with, so they all share one cached database. */
    static constexpr juce::uint32 kSeed = 20072026;

    /** Finds or generates the cached database and copies it to `fileName` in a folder of its own. */
    explicit WineryCopy (const juce::String& fileName);

    /** The last generated year, the one the benchmarks measure. */
    int lastYear = 0;
};

/** The rows of a query's tree (the children of its "DATA"); -1 when there is no result. */
inline int rowsOfTree (const std::unique_ptr<juce::XmlElement>& tree)
{
    auto* data = tree != nullptr ? tree->getChildByName ("DATA") : nullptr;
    return data != nullptr ? data->getNumChildElements() : -1;
}
