#pragma once
// The shipped Slovenian language in force while a benchmark runs, loaded as start-up loads it:
// through the settings of the benchmark's database, which name the folder of the language files.
// The program runs with its translations loaded, so whatever looks texts up is measured as it
// runs; benchmarks that load none run without a table.
#include "BenchDatabase.h"
#include "core/VindorLanguage.h"

#include <benchmark/benchmark.h>

/** Where start-up finds the language files, written into `bench`'s settings: the folder the
    shipped database is built into. */
inline void showLanguageFiles (BenchDatabase& bench)
{
    bench.settings().setValue ("resourcespath", juce::File (VINDORO_SHIPPED_DB).getParentDirectory().getFullPathName());
    bench.settings().setValue ("folder_nw", juce::String (juce::File::getSeparatorString()));
}

struct SlovenianInForce
{
    /** Loads the language through the settings in use (see showLanguageFiles). */
    SlovenianInForce() = default;
    /** Points `bench`'s settings at the language files first. */
    explicit SlovenianInForce (BenchDatabase& bench) : language ((showLanguageFiles (bench), VindorLanguage())) {}
    ~SlovenianInForce() { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    /** False, with the benchmark failed, when the language file was not found. */
    bool loaded (benchmark::State& state) const
    {
        if (TRANS ("Loading") == "Nalagam")
            return true;
        state.SkipWithError ("the shipped Slovenian language file was not loaded");
        return false;
    }

    VindorLanguage language;
};
