#pragma once
// A benchmark's own world: a temporary folder with a copy of the shipped database in it (or no
// file yet, for a benchmark that builds its own), user settings of its own naming that file, and
// a log that writes nothing, so the engines' log lines are still built but never written. Each
// benchmark adds its own rows on top; the destructor closes the connection, puts back the
// settings and the log it found and deletes the folder.
#include <juce_data_structures/juce_data_structures.h>

class BenchDatabase
{
public:
    enum class Start
    {
        shippedCopy,
        noFile
    };

    /** Copies the shipped database to `fileName` in a new temporary folder (unless told to leave
        the file to the benchmark) and points the process at it. */
    explicit BenchDatabase (const juce::String& fileName, Start start = Start::shippedCopy);
    ~BenchDatabase();

    /** Points the process at this database and log again where a later benchmark pointed it at its own. */
    void use();

    /** A copy of `file` named `name` beside it, made after closing the connection so the copy is whole;
        used where each round must start from the same rows. */
    juce::File freshCopy (const juce::String& name) const;

    juce::PropertiesFile& settings() { return *properties.getUserSettings(); }

    const juce::File folder;
    const juce::File file;
    juce::ApplicationProperties properties;

private:
    struct DiscardingLogger : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    DiscardingLogger quiet;
    juce::ApplicationProperties* previousProperties = nullptr;
    juce::Logger* previousLogger = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BenchDatabase)
};

/** `from` copied to `to` and flushed to the disk, as a user's file lies before an upgrade or an
    import: left in the system's cache, the copy is written out by the first flush of whatever runs
    on it, and that run's first commit was timed writing the benchmark's own copy of the file (the
    larger the file, the longer, in the processor time the kernel spends on it too). */
void settledCopy (const juce::File& from, const juce::File& to);
