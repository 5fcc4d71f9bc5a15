#pragma once
// Opens a finished file (a preview) in the desktop's default viewer. A replaceable object, so tests
// can see what would be opened without starting a viewer; the real one uses xdg-open.
#include <juce_core/juce_core.h>

#include <functional>

class FileOpener
{
public:
    virtual ~FileOpener() = default;

    /** Asks the desktop to open the file and waits a moment for its answer; false when no program
        could be started for it or the desktop said none took it. */
    virtual bool open (const juce::File& file);

    /** Asks the desktop to open the file and returns at once: false only when the desktop's opener
        could not be started. Whether a program took the file comes later, however long the
        desktop takes to say: `answered` is called with it on the message thread. An opener that
        knows at once (a test's) answers through `open` before it returns. */
    virtual bool openWithoutWaiting (const juce::File& file, std::function<void (bool opened)> answered);

    /** The opener in force: the desktop's unless a test installed another. */
    static FileOpener& get();
    /** Installs an opener (not owned); nullptr restores the desktop's. */
    static void set (FileOpener* replacement);
};
