#pragma once
// A folder made for one use and held while that use lasts: 0700 under a name nobody could know
// before, locked by this process until it lets the folder go. A process killed or crashed while it
// held one leaves it behind, but no lock: whoever comes next finds it abandoned and removes it.
// It is made only where nobody else can rearrange the folders on the way: each one, from the root
// down, is the user's or root's, and one that others may write into keeps each one's entries apart
// (the sticky bit, as /tmp has it). It is made, written into, read, emptied and removed through
// descriptors of the folders checked on the way, never by its path again, so a folder swapped for
// a link meanwhile leads nothing elsewhere. Owned by its user (the key copies of a fiscal message or an e-invoice);
// one object, one folder.
#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

class HeldFolder
{
public:
    HeldFolder() = default;
    ~HeldFolder();

    HeldFolder (const HeldFolder&) = delete;
    HeldFolder& operator= (const HeldFolder&) = delete;

    /** What became of a make. */
    struct Made
    {
        enum class Kind
        {
            made,
            refused,   // a folder on the way is another user's or open to others' rearranging: `why` names it
            failed     // a folder on the way could not be made or is no folder: `why` is the system's reason
        };
        Kind kind = Kind::made;
        juce::String why;
    };

    /** Makes a new folder in `parent` named `prefix` and six more characters, and holds it (a
        folder held before is let go first). Folders missing on the way are made, 0700, once the
        folder above each is found fit; a link on the way counts as the folder it leads to. */
    Made make (const juce::File& parent, const juce::String& prefix);

    /** The folder held, or none. */
    const juce::File& get() const { return folder; }

    /** Writes the new file `name` into the folder held, through the descriptor it was made and
        checked through, never by its path (FileReplace::writeNewIn): a folder swapped for a link
        meanwhile takes nothing elsewhere. Fails when no folder is held. */
    juce::Result writeNew (const juce::String& name, const void* data, size_t size) const;

    /** The file `name` of the folder held, read through the same descriptor as writeNew writes,
        never by its path; nothing when no folder is held or the file is missing, no plain file
        (a link included) or larger than `maxSize`. */
    std::optional<juce::MemoryBlock> readBack (const juce::String& name, size_t maxSize) const;

    /** How a folder that stays is used, and so what it must keep from others. One the program
        only writes into may let others put files of their own beside its files when it keeps
        each one's entries apart (the sticky bit). One it reads back from (a kept reply, a message
        it reads again) must be the user's alone, as readFrom asks: what it holds is taken as the
        program's own. The same rule is asked where the folder is checked or written into and
        where it is read back, so that nothing is written where it could not be read again. */
    enum class Use
    {
        writtenOnly,
        readBack
    };

    /** Whose a file read back may be, and whose its folder: the user's alone (what the program
        wrote and takes back as its own), or the user's or root's (a file of trusted certificates,
        which the system keeps too). Either way nobody else may write into the folder. */
    enum class Owners
    {
        user,
        userOrRoot
    };

    /** Writes the file `name` into `folder`, a folder that stays (a message folder, say), through a
        descriptor opened one folder after another from the root and checked on the way as make
        checks it: refused, with the folder named, when another user could rearrange it, or, for a
        folder read back (`use`), put anything into it. Missing folders on the way are made, 0700.
        Created exclusively for the user alone (`replace` false: refused when anything, a link
        included, has that name), or put over what has it with `mode` (true: a link there is
        replaced, never followed); FileReplace::landed is told. A file the disk did not take is
        `failed`, `why` the parts FileReplace's failures give. */
    static Made writeInto (const juce::File& folder, const juce::String& name, const void* data, size_t size, bool replace,
                           int mode, Use use = Use::writtenOnly);

    /** The file `name` of `folder`, a folder that stays, read once through one descriptor: the
        folders on the way opened and checked from the root as writeInto checks them (none made),
        `folder` itself the user's alone (the user's, and nobody else may write into it, whether
        or not it keeps each one's entries apart; with Owners::userOrRoot, root's too), the file
        opened without following a link or waiting for a writer, and its bytes read from that
        descriptor alone. Nothing, with `why` told when given, when a folder on the way is refused
        or missing, or the file is missing, no plain file (a pipe, a link), another user's, one
        others may write into (its group's or all others' write bit, or an access list that lets
        another write) or larger than `maxSize`. With Owners::userOrRoot a link of the user's or root's at its name
        is followed, and what it leads to is read by the same rule. What is checked of the file
        is then checked of these bytes, and these bytes are what is used: whatever has its name a
        moment later changes nothing. */
    static std::optional<juce::MemoryBlock> readFrom (const juce::File& folder, const juce::String& name, size_t maxSize,
                                                      juce::String* why = nullptr, Owners owners = Owners::user);

    /** Whether `folder` is the user's alone, so that what it holds may be taken as the user's own
        (the settings, the database beside them): the folders on the way checked as writeInto checks
        them, missing ones made, 0700; `folder` the user's and nobody else may write into it; each
        of `names` in it, where there, a plain file of the user's that nobody else may write into,
        as readFrom asks (refused, never repaired: what others wrote into it is in it). A folder others may only look
        into is made the user's alone (0700). `refused`, with `why` naming the folder or the file
        and the reason, when another could have put anything there. */
    static Made claimOwn (const juce::File& folder, const juce::StringArray& names);

    /** Whether writeInto would write into `folder` for `use`: the folders on the way opened and
        checked as it opens them, missing ones made, 0700. */
    static Made check (const juce::File& folder, Use use = Use::writtenOnly);

    /** Why the file, which the program opens by its name (the database), is not its owner's alone
        to change: its mode or its access list lets its group, another user or all others write
        into it. Empty when nobody else may, or when it cannot be opened (whoever opens it next
        names that). Asked of the file as opened, a link followed. */
    static juce::String whyOthersMayWrite (const juce::File& file);

    /** The reasons a refusal ends with, after the folder or file it names: each a text of the
        language files, so that a refusal reaches the person in their language. */
    static constexpr const char* kBelongsToAnother = "belongs to another user";
    static constexpr const char* kOthersRearrange = "lets others rename and remove what is in it";
    static constexpr const char* kOthersPutFiles = "lets others put files into it";
    static constexpr const char* kOthersMayChange = "lets others write into it";
    static constexpr const char* kNoPlainFile = "is no plain file";
    static constexpr const char* kIsLinkOfAnother = "is a link of another user's";
    static constexpr const char* kIsLink = "is a link";
    static constexpr const char* kCutShort = "was cut short while it was read";
    /** Followed by the largest size the reader takes, in bytes: a reason with a value after it, so
        that the words are translated and the number stays as it is. */
    static constexpr const char* kLargerThan = "is larger than the most bytes it may hold:";

    /** A refusal of this class split into what it names and its reason (and the size after
        kLargerThan), the parts that myexceptions::myException::translateMessage translates one by
        one; a reason of the system or any other text as one part. */
    static juce::StringArray reasonParts (const juce::String& why);

    /** Deletes the folder with everything in it and lets it go. */
    void release();

    /** Deletes each folder in `parent` named `prefix` and six more characters that is this user's,
        no link, and held by no living process: what a process that ended without letting go left.
        Nothing happens where `parent` is no place this user alone decides about. */
    static void removeAbandoned (const juce::File& parent, const juce::String& prefix);

    /** Called with each folder just before it is emptied and removed, for tests that change
        the folders on the way there; none by default. */
    static void setRemovalHook (std::function<void (const juce::File&)> hook);

    /** Called with each folder just after it is made and held, before anything is put in it, for
        tests that change the folders on the way there; none by default. */
    static void setMadeHook (std::function<void (const juce::File&)> hook);

private:
    juce::File folder;
    juce::String name;  // the folder's name in its parent
    int parent = -1;    // the folder it was made in, opened through the checked chain
    int lock = -1;      // the folder itself, opened and locked while it is held
};
