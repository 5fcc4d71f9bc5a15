#pragma once
// Where a fiscal message or an e-invoice keeps the PEM copies of the company's key and certificate
// while it needs them: glued to the text of the setting "tempfolder" when that leads to a folder of
// the user's alone (made 0700 when missing), else in a folder made for this one use (0700, a name of
// its own in the temporary folder). Owned by the message or the e-invoice: the copies, and a folder
// made for them, go when it removes them or ends, whatever the outcome.
#include <juce_core/juce_core.h>

class KeyCopyFolder
{
public:
    KeyCopyFolder() = default;
    ~KeyCopyFolder();

    KeyCopyFolder (const KeyCopyFolder&) = delete;
    KeyCopyFolder& operator= (const KeyCopyFolder&) = delete;

    /** Readies the place for the setting's text. Empty when it is ready; otherwise why not, in the
        parts myexceptions::myException::translateMessage shows (FolderMaker::kCannotCreate first). */
    juce::String prepare (const juce::String& tempfolderSetting);

    /** The path of the copy called `name`; removeCopies deletes it. */
    juce::String copyPath (const juce::String& name);

    /** Deletes every copy named so far, and the folder made for them. */
    void removeCopies();

private:
    juce::String prefix;    // the text a copy's name is glued to
    juce::File ownFolder;   // made for this use alone, or none
    juce::StringArray copies;
};
