#pragma once
// Where the program's file choosers start: the folder in which a file (or a folder) was last
// chosen in any of them, kept in the user settings while it is there, else the person's home
// folder; never the folder the program happened to be started from. Every chooser remembers what
// it was given through here.
#include <juce_core/juce_core.h>

class ChooserFolder
{
public:
    /** The folder a chooser opens in. */
    static juce::File start();
    /** Remembers where a choice was made: a chosen file's folder, or a chosen folder itself. */
    static void remember (const juce::File& chosen);

    static constexpr const char* kSetting = "FileChooser:folder";
};
