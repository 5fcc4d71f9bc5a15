#include "WineryCopy.h"

WineryCopy::WineryCopy (const juce::String& fileName) : bench (fileName, BenchDatabase::Start::noFile)
{
    const auto size = winerygen::chosenSize();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto source = winerygen::cachedDatabase (size, kSeed, error);
    findSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    if (source == juce::File() || ! source.copyFileTo (bench.file))
    {
        if (error.isEmpty())
            error = "the generated database could not be copied";
        return;
    }
    lastYear = size.firstYear + size.years - 1;
    bench.use();
}

bool WineryCopy::use (benchmark::State& state)
{
    if (error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return false;
    }
    bench.use();
    return true;
}
