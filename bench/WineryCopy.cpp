/*
 * Picks the winery's size, then has its cached database copied.
 */
#include "WineryCopy.h"

WineryCopy::WineryCopy (const juce::String& fileName) : CachedCopy (fileName)
{
    // When copyCached returns false, lastYear stays 0.
    const auto size = winerygen::chosenSize();
    if (copyCached ([&] (juce::String& why) { return winerygen::cachedDatabase (size, kSeed, why); }))
        lastYear = size.firstYear + size.years - 1;
}
