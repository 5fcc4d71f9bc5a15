#pragma once
// Creates the folders the program writes into, the first time they are needed. Used by every
// writer whose folder comes from a setting: a fresh installation has none of them yet.
// A folder that already exists is left as it is, its mode included (it may be a shared one).
#include <juce_core/juce_core.h>

class FolderMaker
{
public:
    enum class Access
    {
        shared,      // the user's usual mode (umask)
        ownerOnly    // 0700: keys, fiscal messages and their replies
    };

    /** Makes `folder` and its missing parents; every folder made here gets `access`. Fails, with the
        system's reason, for an empty or relative name, a file in the way or a folder that cannot be made. */
    static juce::Result make (const juce::File& folder, Access access);

    /** The same for a folder given as the text of a setting. */
    static juce::Result make (const juce::String& folderName, Access access);

    /** Makes each folder named by an absolute path (other names are left to their writers, whose
        own failures name them). The first that cannot be made gives the message, in the parts
        `myexceptions::myException::translateMessage` shows: kCannotCreate, then the folder and the
        reason. Empty when every folder is there. */
    static juce::String makeEach (const juce::StringArray& folderNames, Access access);

    static constexpr const char* kCannotCreate = "Cannot create the folder:";
};
