#pragma once
// File identity and whole-file replacement as the file system sees them. Owned by the data
// layer's database copies: a target is never left half-written, and two different files are
// never taken for one because their names differ only in letter case.
#include <juce_core/juce_core.h>

#include <functional>

class FileReplace
{
public:
    /** True when both names lead to the same existing file (device and inode), links included. */
    static bool isSameFile (const juce::File& a, const juce::File& b);

    /** Replaces `target` by a copy of `source`: the copy goes to a temporary file in the target's
        folder, reaches the disk, and is then renamed over the target, so a failure leaves the old
        target whole. An empty folder at `target` is replaced; anything else that is not a file refuses. */
    static bool copyOver (const juce::File& source, const juce::File& target);

    /** Replaces `target` by a file that `make` writes at the name it is given: a new empty file
        beside the target, its owner's alone. Only once `make` answered that the file is whole
        does it reach the disk, take the permission bits of `modeOf` and the target's name, so a
        failure anywhere leaves the old target whole and nothing new behind. An empty folder at
        `target` is replaced; anything else that is not a file refuses. */
    static bool makeOver (const juce::File& target, const juce::File& modeOf, const std::function<bool (const juce::File& made)>& make);

    /** How a write the file system did not take is named, in the parts
        myexceptions::myException::translateMessage shows (texts of the language files). The
        database's transactions name a disk that refused a statement with the same two texts. */
    static constexpr const char* kDiskFull = "the disk is full: the data could not be written; free some space and try again";
    static constexpr const char* kDiskError =
        "the disk reported a read or write error: the data could not be written; check the disk and try again";
    static constexpr const char* kNotWritten = "the file could not be written:";

    /** The one writer of every file that leaves the program (a message, a reply kept as proof, an
        e-invoice, an export). Replaces `target` by these bytes the same way as copyOver: a new file
        beside it, created for its owner alone and given `mode` only once written, flushed to the
        disk, renamed over the target, each step through one descriptor of the target's folder, so a
        folder renamed meanwhile takes nothing elsewhere. Whatever stood at that name, a planted link
        included, is replaced, never followed. Ok only when the file system took every byte; otherwise the old
        target is whole, no new file is left, and the failure says why: kDiskFull (no space, or the
        user's quota), kDiskError (the device's own error), else kNotWritten, "*" and the system's text. */
    static juce::Result writeOver (const juce::File& target, const void* data, size_t size, int mode);

    /** Writes a new file `name` into the folder open on the descriptor `folder`, never by a path:
        created there for its owner alone (0600) from its first byte, refused when anything, a link
        included, already has that name. Ok only when the file system took every byte, flushed;
        otherwise no file is left and the failure says why, as writeOver's does. */
    static juce::Result writeNewIn (int folder, const juce::String& name, const void* data, size_t size);

    /** Replaces the file `name` of the folder open on the descriptor `folder` by these bytes, as
        writeOver does, never by a path: whatever had that name, a link included, is replaced, not
        followed. */
    static juce::Result writeOverIn (int folder, const juce::String& name, const void* data, size_t size, int mode);

    /** Called with each file the moment a writer of this class (or a folder writing through one)
        has put it in place, for tests that change it there; none by default. */
    static void setLandedHook (std::function<void (const juce::File&)> hook);
    /** Tells the landed hook, if any, that `file` is in place. */
    static void landed (const juce::File& file);

    /** Makes `file` its owner's alone (mode 0600), creating it empty when missing; a link at
        that name is not followed. Whether it now is. */
    static bool keepPrivate (const juce::File& file);

    /** Makes `folder` its owner's alone (mode 0700), when it exists. Whether it now is. */
    static bool keepFolderPrivate (const juce::File& folder);
};
