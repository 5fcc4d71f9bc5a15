/*
 * Fills a benchmark's database file from one that a callback finds, with `error` carrying a
 * failure of copyCached into each later use.
 */
#include "CachedCopy.h"

CachedCopy::CachedCopy (const juce::String& fileName) : bench (fileName, BenchDatabase::Start::noFile) {}

bool CachedCopy::copyCached (const std::function<juce::File (juce::String& why)>& find)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto source = find (error);
    findSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    if (source == juce::File() || ! source.copyFileTo (bench.file))
    {
        // A reason that `find` gave is kept; the general text stands in when it gave none or the
        // copy failed.
        if (error.isEmpty())
            error = "the cached database could not be copied";
        return false;
    }
    bench.use();
    return true;
}

bool CachedCopy::use (benchmark::State& state)
{
    if (error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return false;
    }
    bench.use();
    return true;
}
