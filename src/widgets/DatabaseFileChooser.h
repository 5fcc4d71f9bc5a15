#pragma once
// Asks the user for a database file to write or to read, for the files of an import or for the
// text file of an export. Used by the backup and restore rows, the start-up backup offer, the bank
// statement import and the browsers' export. A replaceable object, so tests choose the file in
// place of a person; the real one is the program's modal chooser (ChooserBrowser).
#include <juce_gui_basics/juce_gui_basics.h>

class DatabaseFileChooser
{
public:
    virtual ~DatabaseFileChooser() = default;

    /** A file to write, asking before an existing one is overwritten; File() when cancelled. */
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::String& patterns);
    /** An existing file to read; File() when cancelled. */
    virtual juce::File chooseFileToLoad (const juce::String& title, const juce::String& patterns);
    /** One or more existing files to read, in the framework's own browser; empty when cancelled. */
    virtual juce::Array<juce::File> chooseFilesToLoad (const juce::String& title, const juce::String& patterns);

    /** The chooser in force: the framework's unless a test installed another. */
    static DatabaseFileChooser& get();
    /** Installs a chooser (not owned); nullptr restores the framework's. */
    static void set (DatabaseFileChooser* replacement);
};
