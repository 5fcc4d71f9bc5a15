#pragma once
// Where a fiscal message or an e-invoice keeps the PEM copies of the company's key and certificate
// while it needs them: a folder of this use's own (0700, a name nobody could know before, held while
// it is used), its name glued to the text of the setting "tempfolder". It goes there only when no
// one else can rearrange the folders on the way (each the user's or root's, none open to others'
// writing unless it keeps each one's entries apart, as /tmp does); otherwise the setting is refused
// with the reason in the log, and the folder goes to the system's temporary folder, or, where that
// is no better, to the user's home folder. Owned by the message or the e-invoice: the copies and
// their folder go when it removes them or ends, whatever the outcome; what a process killed
// meanwhile left goes before the next use and at start-up.
#include "platform/HeldFolder.h"

#include <juce_core/juce_core.h>

class KeyCopyFolder
{
public:
    KeyCopyFolder() = default;
    ~KeyCopyFolder();

    KeyCopyFolder (const KeyCopyFolder&) = delete;
    KeyCopyFolder& operator= (const KeyCopyFolder&) = delete;

    /** Readies a folder for the setting's text, after removing what dead processes left there.
        Empty when it is ready; otherwise why not, in the parts
        myexceptions::myException::translateMessage shows (FolderMaker::kCannotCreate first). */
    juce::String prepare (const juce::String& tempfolderSetting);

    /** The path of the copy called `name`; removeCopies deletes it. */
    juce::String copyPath (const juce::String& name);

    /** Writes the copy called `name` into the folder readied, through the folder's own descriptor
        (HeldFolder::writeNew), for the user alone from its first byte. */
    juce::Result writeCopy (const juce::String& name, const void* data, size_t size) const;

    /** The copy called `name` as writeCopy wrote it, read through the folder's own descriptor;
        nothing when it is not there whole. */
    std::optional<juce::MemoryBlock> readCopy (const juce::String& name) const;

    /** Deletes every copy, and their folder. */
    void removeCopies();

    /** Removes the key-copy folders that processes which ended without removing them (killed,
        crashed) left wherever the setting's text and the places after it lead; those of a process
        at work stay. */
    static void removeLeftovers (const juce::String& tempfolderSetting);

    /** How a key-copy folder's name begins (after the setting's glued text, if any). */
    static constexpr const char* kFolderName = "vindoro-keys-";

private:
    HeldFolder folder;
};
