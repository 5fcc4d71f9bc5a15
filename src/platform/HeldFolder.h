#pragma once
// A folder made for one use and held while that use lasts: 0700 under a name nobody could know
// before, locked by this process until it lets the folder go. A process killed or crashed while it
// held one leaves it behind, but no lock: whoever comes next finds it abandoned and removes it.
// Owned by its user (the key copies of a fiscal message or an e-invoice); one object, one folder.
#include <juce_core/juce_core.h>

class HeldFolder
{
public:
    HeldFolder() = default;
    ~HeldFolder();

    HeldFolder (const HeldFolder&) = delete;
    HeldFolder& operator= (const HeldFolder&) = delete;

    /** Makes a new folder in `parent` named `prefix` and six more characters, and holds it (a
        folder held before is let go first). Empty when it is made; otherwise the system's reason. */
    juce::String make (const juce::File& parent, const juce::String& prefix);

    /** The folder held, or none. */
    const juce::File& get() const { return folder; }

    /** Deletes the folder with everything in it and lets it go. */
    void release();

    /** Deletes each folder in `parent` named `prefix` and six more characters that is this user's,
        no link, and held by no living process: what a process that ended without letting go left. */
    static void removeAbandoned (const juce::File& parent, const juce::String& prefix);

private:
    juce::File folder;
    int lock = -1; // the folder opened and locked while it is held
};
