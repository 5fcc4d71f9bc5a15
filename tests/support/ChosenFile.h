#pragma once
// Chooses the file in place of a person: records what it was asked and answers with a set file.
#include "widgets/DatabaseFileChooser.h"

namespace dbtest
{
class ChosenFile : public DatabaseFileChooser
{
public:
    explicit ChosenFile (juce::File answer) : file (std::move (answer)) { DatabaseFileChooser::set (this); }
    ~ChosenFile() override { DatabaseFileChooser::set (nullptr); }

    juce::File chooseFileToSave (const juce::String& title, const juce::String& patterns) override
    {
        asked.add ("save|" + title + "|" + patterns);
        return file;
    }
    juce::File chooseFileToLoad (const juce::String& title, const juce::String& patterns) override
    {
        asked.add ("load|" + title + "|" + patterns);
        return file;
    }

    /** Several files at once: `files` when set, else the one file (none when it is unset). */
    juce::Array<juce::File> chooseFilesToLoad (const juce::String& title, const juce::String& patterns) override
    {
        asked.add ("load many|" + title + "|" + patterns);
        if (! files.isEmpty())
            return files;
        return file == juce::File() ? juce::Array<juce::File>() : juce::Array<juce::File> { file };
    }

    juce::File file;
    juce::Array<juce::File> files;
    juce::StringArray asked;
};
} // namespace dbtest
