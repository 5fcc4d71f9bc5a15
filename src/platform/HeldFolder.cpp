#include "platform/HeldFolder.h"

#include "platform/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
constexpr int kUniqueCharacters = 6;  // as many as mkdtemp puts in place of "XXXXXX"
constexpr int kMostLinksFollowed = 40; // as the system follows at most
constexpr int kDeepestRemoved = 16;    // folders inside a held folder removed with it, at most this deep

std::function<void (const juce::File&)> removalHook, madeHook;

juce::String systemText (int error) { return juce::String::fromUTF8 (std::strerror (error)); }

// The reasons a refusal gives after what it names, one text each of the language files.
const char* const kReasons[] = { HeldFolder::kBelongsToAnother, HeldFolder::kOthersRearrange, HeldFolder::kOthersPutFiles,
                                 HeldFolder::kOthersMayChange, HeldFolder::kNoPlainFile,     HeldFolder::kIsLinkOfAnother,
                                 HeldFolder::kIsLink,          HeldFolder::kCutShort };

juce::String refusal (const juce::String& shown, const char* reason) { return shown + " " + reason; }

// The access list of a file as the kernel keeps it in its extended attribute: a version, then
// entries of a tag, the rights and the id they name.
constexpr uint32_t kAclVersion = 2;
constexpr uint16_t kAclNamedUser = 0x02, kAclOwningGroup = 0x04, kAclNamedGroup = 0x08, kAclMask = 0x10, kAclOthers = 0x20;
constexpr uint16_t kAclWrite = 0x02;
constexpr size_t kAclHeaderBytes = 4, kAclEntryBytes = 8;

/** Whether the access list of the open file lets anybody but its owner write into it: a named
    user (the owner named again aside), a group or all others, each as far as the list's mask lets
    it. A list that cannot be read as the kernel writes it is taken as one that lets them. */
bool accessListLetsOthersWrite (int fd, uid_t owner)
{
    unsigned char list[4096];
    const auto size = ::fgetxattr (fd, "system.posix_acl_access", list, sizeof (list));
    if (size < 0)
        return errno == ERANGE; // none (ENODATA), or a file system that keeps none: the mode says it all
    const auto read16 = [&list] (size_t at) { return (uint16_t) (list[at] | (list[at + 1] << 8)); };
    const auto read32 = [&list] (size_t at) { return (uint32_t) list[at] | ((uint32_t) list[at + 1] << 8) | ((uint32_t) list[at + 2] << 16) | ((uint32_t) list[at + 3] << 24); };
    if ((size_t) size < kAclHeaderBytes || ((size_t) size - kAclHeaderBytes) % kAclEntryBytes != 0 || read32 (0) != kAclVersion)
        return true;
    bool maskLets = true, othersMay = false;
    for (size_t at = kAclHeaderBytes; at < (size_t) size; at += kAclEntryBytes)
    {
        const auto tag = read16 (at);
        const bool writes = (read16 (at + 2) & kAclWrite) != 0;
        if (tag == kAclMask)
            maskLets = writes;
        else if (tag == kAclOthers && writes)
            return true;
        else if (writes && (tag == kAclOwningGroup || tag == kAclNamedGroup || (tag == kAclNamedUser && read32 (at + 4) != owner)))
            othersMay = true;
    }
    return othersMay && maskLets;
}

/** Why the open file `fd`, whose `info` was read through it, is not its owner's alone to change:
    empty when nobody else may write into it. Its group's or all others' write bit, or an access
    list that lets another user or group write, let them put into it what the program would take
    as its own, whether or not the folder keeps them out. */
juce::String whyOthersMayChange (int fd, const struct stat& info, const juce::String& shown)
{
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || accessListLetsOthersWrite (fd, info.st_uid))
        return refusal (shown, HeldFolder::kOthersMayChange);
    return {};
}

/** An open descriptor, closed when it goes. */
class Descriptor
{
public:
    explicit Descriptor (int opened = -1) : fd (opened) {}
    ~Descriptor() { reset(); }
    Descriptor (Descriptor&& other) noexcept : fd (std::exchange (other.fd, -1)) {}
    Descriptor& operator= (Descriptor&& other) noexcept
    {
        if (this != &other)
            reset (std::exchange (other.fd, -1));
        return *this;
    }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    int get() const { return fd; }
    int release() { return std::exchange (fd, -1); }
    void reset (int opened = -1)
    {
        if (fd >= 0)
            ::close (fd);
        fd = opened;
    }
    explicit operator bool() const { return fd >= 0; }

private:
    int fd;
};

/** The folder `name` in the folder `in`, opened as itself: a link there is not followed. */
Descriptor openFolderIn (int in, const char* name) { return Descriptor (::openat (in, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)); }

/** Why nobody but this user (and root) decides what the folder holds: empty when so. A folder of
    another user's may be emptied or rearranged by that user; one others may write into, unless it
    keeps each one's entries apart (the sticky bit), by anybody. */
juce::String whyOthersDecide (int folder, const juce::String& shown)
{
    struct stat info {};
    if (::fstat (folder, &info) != 0)
    {
        const int error = errno;
        return shown + ": " + systemText (error);
    }
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return refusal (shown, HeldFolder::kBelongsToAnother);
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
        return refusal (shown, HeldFolder::kOthersRearrange);
    return {};
}

/** Whether `owner` is one of `owners`. */
bool ownedBy (uid_t owner, HeldFolder::Owners owners)
{
    return owner == ::geteuid() || (owners == HeldFolder::Owners::userOrRoot && owner == 0);
}

/** Why what the folder holds may be another's: empty when it is the user's alone, as a folder
    made for a key is (or, for `owners` that take root's, root's). Others who may write into it
    may have put anything there, whether or not it keeps each one's entries apart, and another
    user's folder holds what that user chose. */
juce::String whyNotUsersAlone (int folder, const juce::String& shown, HeldFolder::Owners owners = HeldFolder::Owners::user)
{
    struct stat info {};
    if (::fstat (folder, &info) != 0)
    {
        const int error = errno;
        return shown + ": " + systemText (error);
    }
    if (! ownedBy (info.st_uid, owners))
        return refusal (shown, HeldFolder::kBelongsToAnother);
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return refusal (shown, HeldFolder::kOthersPutFiles);
    return {};
}

/** Why the entry `name` of `folder` is no file of the user's to read: empty when it is a plain
    file of the user's alone, or missing. A link, a pipe, another user's file or one others may
    write into is never taken for one. */
juce::String whyNotOwnFileIn (int folder, const juce::String& name, const juce::String& shown)
{
    struct stat info {};
    if (::fstatat (folder, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    {
        const int error = errno;
        return error == ENOENT ? juce::String() : shown + ": " + systemText (error);
    }
    if (! S_ISREG (info.st_mode))
        return refusal (shown, HeldFolder::kNoPlainFile);
    if (info.st_uid != ::geteuid())
        return refusal (shown, HeldFolder::kBelongsToAnother);
    // Its access list is read through the file itself, and what is asked is what was opened.
    const Descriptor file (::openat (folder, name.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (! file || ::fstat (file.get(), &info) != 0)
    {
        const int error = errno;
        return shown + ": " + systemText (error);
    }
    if (! S_ISREG (info.st_mode))
        return refusal (shown, HeldFolder::kNoPlainFile);
    if (info.st_uid != ::geteuid())
        return refusal (shown, HeldFolder::kBelongsToAnother);
    return whyOthersMayChange (file.get(), info, shown);
}

struct Chain
{
    Descriptor folder;
    HeldFolder::Made outcome;
};

HeldFolder::Made failure (HeldFolder::Made::Kind kind, const juce::String& why) { return { kind, why }; }

Chain stopped (HeldFolder::Made::Kind kind, const juce::String& why)
{
    Chain chain;
    chain.outcome = failure (kind, why);
    return chain;
}

/** The folder at `there` failed with the system's `error` (taken before any other call may change it). */
Chain failedAt (const juce::String& there, int error) { return stopped (HeldFolder::Made::Kind::failed, there + ": " + systemText (error)); }

/** The link's text, or none when it cannot be read. */
std::optional<juce::String> linkText (int in, const char* name)
{
    std::vector<char> text (256);
    for (;;)
    {
        const auto n = ::readlinkat (in, name, text.data(), text.size());
        if (n < 0)
            return std::nullopt;
        if ((size_t) n < text.size())
            return juce::String::fromUTF8 (text.data(), (int) n);
        text.resize (text.size() * 2);
    }
}

/** Opens the folder `path` one folder after another from the root, each opened in the one before
    and checked before the next is looked for, so that what is checked is what is opened. A missing
    folder is made (0700) when asked; a link is followed from the folder it lies in. */
Chain openChain (const juce::String& path, bool makeMissing)
{
    using Kind = HeldFolder::Made::Kind;
    std::deque<juce::String> ahead;
    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
        ahead.push_back (part);

    std::vector<Descriptor> folders;
    std::vector<juce::String> shown { "/" };
    folders.emplace_back (::open ("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (! folders.back())
    {
        const int error = errno;
        return failedAt ("/", error);
    }
    if (const auto why = whyOthersDecide (folders.back().get(), "/"); why.isNotEmpty())
        return stopped (Kind::refused, why);

    int links = 0;
    while (! ahead.empty())
    {
        const auto part = ahead.front();
        ahead.pop_front();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
        {
            if (folders.size() > 1)
            {
                folders.pop_back();
                shown.pop_back();
            }
            continue;
        }
        const int here = folders.back().get();
        const auto name = part.toRawUTF8();
        const auto there = (shown.back() == "/" ? juce::String() : shown.back()) + "/" + part;
        struct stat info {};
        if (::fstatat (here, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno != ENOENT || ! makeMissing)
                return failedAt (there, errno);
            // Made with its final mode at once: a key must never sit, even briefly, in a folder others can read.
            if ((::mkdirat (here, name, 0700) != 0 && errno != EEXIST) || ::fstatat (here, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return failedAt (there, errno);
        }
        if (S_ISLNK (info.st_mode))
        {
            // In a folder others may write into, they may have put a link of theirs, which they can
            // turn elsewhere at any time: only the user's and root's own are followed.
            if (info.st_uid != ::geteuid() && info.st_uid != 0)
                return stopped (Kind::refused, refusal (there, HeldFolder::kIsLinkOfAnother));
            const auto target = linkText (here, name);
            if (! target.has_value() || ++links > kMostLinksFollowed)
                return failedAt (there, target.has_value() ? ELOOP : errno);
            const auto parts = juce::StringArray::fromTokens (*target, "/", "");
            for (int i = parts.size(); --i >= 0;)
                ahead.push_front (parts[i]);
            if (target->startsWithChar ('/'))
            {
                folders.resize (1);
                shown.resize (1);
            }
            continue;
        }
        if (! S_ISDIR (info.st_mode))
            return failedAt (there, ENOTDIR);
        auto next = openFolderIn (here, name);
        if (! next)
            return failedAt (there, errno);
        if (const auto why = whyOthersDecide (next.get(), there); why.isNotEmpty())
            return stopped (Kind::refused, why);
        folders.push_back (std::move (next));
        shown.push_back (there);
    }
    Chain chain;
    chain.folder = std::move (folders.back());
    return chain;
}

/** The names in a folder, read through a descriptor of its own. */
juce::StringArray namesIn (int folder)
{
    juce::StringArray names;
    const int listing = ::openat (folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    DIR* dir = ::fdopendir (listing);
    if (dir == nullptr)
    {
        ::close (listing);
        return names;
    }
    while (const auto* entry = ::readdir (dir))
        if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
            names.add (juce::String::fromUTF8 (entry->d_name));
    ::closedir (dir);
    return names;
}

/** Removes `name` from `parent` when it is still the folder `folder` is open on: whatever was put
    in its place meanwhile stays. */
void removeIfStillThere (int parent, const juce::String& name, int folder)
{
    struct stat held {}, named {};
    if (::fstat (folder, &held) == 0 && ::fstatat (parent, name.toRawUTF8(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        ::unlinkat (parent, name.toRawUTF8(), AT_REMOVEDIR);
}

/** Removes everything in the folder open on `folder`, through that descriptor: an entry swapped for
    a link is removed as the link, and nothing it leads to. */
void removeEverythingIn (int folder, int depth)
{
    for (const auto& name : namesIn (folder))
    {
        if (::unlinkat (folder, name.toRawUTF8(), 0) == 0 || (errno != EISDIR && errno != EPERM) || depth >= kDeepestRemoved)
            continue;
        const auto inner = openFolderIn (folder, name.toRawUTF8());
        struct stat info {};
        if (! inner || ::fstat (inner.get(), &info) != 0 || info.st_uid != ::geteuid())
            continue;
        removeEverythingIn (inner.get(), depth + 1);
        removeIfStillThere (folder, name, inner.get());
    }
}

/** Six characters nobody could know before. */
juce::String uniqueCharacters()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kUniqueCharacters] = {};
    if (::getrandom (bytes, sizeof (bytes), 0) != (ssize_t) sizeof (bytes))
        for (auto& b : bytes)
            b = (unsigned char) juce::Random::getSystemRandom().nextInt (256);
    juce::String text;
    for (const auto b : bytes)
        text += kAlphabet[b % (sizeof (kAlphabet) - 1)];
    return text;
}
} // namespace

HeldFolder::~HeldFolder() { release(); }

HeldFolder::Made HeldFolder::make (const juce::File& parentFolder, const juce::String& prefix)
{
    release();
    auto chain = openChain (parentFolder.getFullPathName(), true);
    if (chain.outcome.kind != Made::Kind::made)
        return chain.outcome;

    // Another process that clears abandoned folders may take a new one in the moment between its
    // making and its lock: then it is made again, under another name.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto candidate = prefix + uniqueCharacters();
        if (::mkdirat (chain.folder.get(), candidate.toRawUTF8(), 0700) != 0)
        {
            const int error = errno;
            if (error == EEXIST)
                continue;
            return failure (Made::Kind::failed, parentFolder.getChildFile (candidate).getFullPathName() + ": " + systemText (error));
        }
        auto made = openFolderIn (chain.folder.get(), candidate.toRawUTF8());
        struct stat info {};
        if (made && ::flock (made.get(), LOCK_EX | LOCK_NB) == 0 && ::fchmod (made.get(), 0700) == 0 && ::fstat (made.get(), &info) == 0
            && info.st_nlink > 0 && info.st_uid == ::geteuid())
        {
            folder = parentFolder.getChildFile (candidate);
            name = candidate;
            parent = chain.folder.release();
            lock = made.release();
            if (madeHook)
                madeHook (folder);
            return {};
        }
    }
    return failure (Made::Kind::failed, parentFolder.getFullPathName() + ": " + systemText (EBUSY));
}

juce::Result HeldFolder::writeNew (const juce::String& fileName, const void* data, size_t size) const
{
    return FileReplace::writeNewIn (lock, fileName, data, size);
}

namespace
{
/** The plain file `fileName` of the user's in the folder `in`, opened without following a link and
    without waiting (a pipe at its name would hold the read until someone wrote into it), and read
    whole from that one descriptor; nothing, with `why` told, when it is no plain file, another
    user's, larger than `maxSize` or cut short. */
std::optional<juce::MemoryBlock> readPlainFileIn (int in, const juce::String& fileName, size_t maxSize, juce::String* why = nullptr,
                                                  HeldFolder::Owners owners = HeldFolder::Owners::user)
{
    const auto refuse = [why] (const juce::String& reason) -> std::optional<juce::MemoryBlock> {
        if (why != nullptr)
            *why = reason;
        return std::nullopt;
    };
    if (in < 0 || fileName.isEmpty() || fileName.containsChar ('/'))
        return refuse (fileName + ": " + systemText (EINVAL));
    const int fd = ::openat (in, fileName.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        const int error = errno;
        return refuse (error == ELOOP ? refusal (fileName, HeldFolder::kIsLink) : fileName + ": " + systemText (error));
    }
    const Descriptor file (fd);
    struct stat about {};
    if (::fstat (fd, &about) != 0)
    {
        const int error = errno;
        return refuse (fileName + ": " + systemText (error));
    }
    if (! S_ISREG (about.st_mode))
        return refuse (refusal (fileName, HeldFolder::kNoPlainFile));
    if (! ownedBy (about.st_uid, owners))
        return refuse (refusal (fileName, HeldFolder::kBelongsToAnother));
    // What others may write into is theirs as much as the user's, whoever owns it and its folder.
    if (const auto reason = whyOthersMayChange (fd, about, fileName); reason.isNotEmpty())
        return refuse (reason);
    if ((size_t) about.st_size > maxSize)
        return refuse (refusal (fileName, HeldFolder::kLargerThan) + " " + juce::String ((juce::int64) maxSize));
    juce::MemoryBlock bytes ((size_t) about.st_size);
    size_t got = 0;
    while (got < bytes.getSize())
    {
        const auto n = ::read (fd, static_cast<char*> (bytes.getData()) + got, bytes.getSize() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += (size_t) n;
    }
    if (got != bytes.getSize())
        return refuse (refusal (fileName, HeldFolder::kCutShort));
    return bytes;
}
} // namespace

std::optional<juce::MemoryBlock> HeldFolder::readBack (const juce::String& fileName, size_t maxSize) const
{
    return readPlainFileIn (lock, fileName, maxSize);
}

namespace
{
/** readFrom, `links` links followed to get there. */
std::optional<juce::MemoryBlock> readFromFolder (const juce::File& folder, const juce::String& fileName, size_t maxSize,
                                                 juce::String* why, HeldFolder::Owners owners, int links)
{
    const auto refuse = [why] (const juce::String& reason) -> std::optional<juce::MemoryBlock> {
        if (why != nullptr)
            *why = reason;
        return std::nullopt;
    };
    if (folder.getFullPathName().isEmpty())
        return refuse (systemText (ENOENT));
    const auto chain = openChain (folder.getFullPathName(), false);
    if (chain.outcome.kind != HeldFolder::Made::Kind::made)
        return refuse (chain.outcome.why);
    // What is read back is taken as the program's own: only from a folder nobody else can put it in.
    if (const auto reason = whyNotUsersAlone (chain.folder.get(), folder.getFullPathName(), owners); reason.isNotEmpty())
        return refuse (reason);
    // The system names its trusted certificates by links of root's (/etc/ssl/certs): one of the
    // user's or root's, in a folder nobody else writes into, leads where they chose.
    struct stat entry {};
    if (owners == HeldFolder::Owners::userOrRoot && ! fileName.containsChar ('/')
        && ::fstatat (chain.folder.get(), fileName.toRawUTF8(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK (entry.st_mode))
    {
        if (! ownedBy (entry.st_uid, owners))
            return refuse (refusal (fileName, HeldFolder::kIsLinkOfAnother));
        const auto target = linkText (chain.folder.get(), fileName.toRawUTF8());
        if (! target.has_value() || links >= kMostLinksFollowed)
            return refuse (fileName + ": " + systemText (target.has_value() ? ELOOP : errno));
        const auto next = target->startsWithChar ('/') ? juce::File (*target) : folder.getChildFile (*target);
        return readFromFolder (next.getParentDirectory(), next.getFileName(), maxSize, why, owners, links + 1);
    }
    return readPlainFileIn (chain.folder.get(), fileName, maxSize, why, owners);
}
} // namespace

std::optional<juce::MemoryBlock> HeldFolder::readFrom (const juce::File& folder, const juce::String& fileName, size_t maxSize,
                                                       juce::String* why, Owners owners)
{
    return readFromFolder (folder, fileName, maxSize, why, owners, 0);
}

HeldFolder::Made HeldFolder::claimOwn (const juce::File& folder, const juce::StringArray& names)
{
    if (folder.getFullPathName().isEmpty())
        return failure (Made::Kind::failed, systemText (ENOENT));
    const auto chain = openChain (folder.getFullPathName(), true);
    if (chain.outcome.kind != Made::Kind::made)
        return chain.outcome;
    if (const auto why = whyNotUsersAlone (chain.folder.get(), folder.getFullPathName()); why.isNotEmpty())
        return failure (Made::Kind::refused, why);
    for (const auto& entry : names)
        if (const auto why = whyNotOwnFileIn (chain.folder.get(), entry, folder.getChildFile (entry).getFullPathName()); why.isNotEmpty())
            return failure (Made::Kind::refused, why);
    // Others could only look: nothing of theirs is in it, and from now on they cannot look either.
    struct stat info {};
    if (::fstat (chain.folder.get(), &info) != 0 || ((info.st_mode & 077) != 0 && ::fchmod (chain.folder.get(), 0700) != 0))
    {
        const int error = errno;
        return failure (Made::Kind::failed, folder.getFullPathName() + ": " + systemText (error));
    }
    return {};
}

namespace
{
/** The folder opened through the checked chain for writing into it for `use` (missing folders
    made), or why not. */
Chain openForUse (const juce::File& folder, HeldFolder::Use use)
{
    if (folder.getFullPathName().isEmpty())
        return stopped (HeldFolder::Made::Kind::failed, systemText (ENOENT));
    auto chain = openChain (folder.getFullPathName(), true);
    if (chain.outcome.kind != HeldFolder::Made::Kind::made || use != HeldFolder::Use::readBack)
        return chain;
    // What is written here is read back as the program's own: readFrom's rule, asked here too.
    if (const auto why = whyNotUsersAlone (chain.folder.get(), folder.getFullPathName()); why.isNotEmpty())
        return stopped (HeldFolder::Made::Kind::refused, why);
    return chain;
}
} // namespace

HeldFolder::Made HeldFolder::writeInto (const juce::File& folder, const juce::String& fileName, const void* data, size_t size,
                                        bool replace, int mode, Use use)
{
    const auto chain = openForUse (folder, use);
    if (chain.outcome.kind != Made::Kind::made)
        return chain.outcome;
    auto written = replace ? FileReplace::writeOverIn (chain.folder.get(), fileName, data, size, mode)
                           : FileReplace::writeNewIn (chain.folder.get(), fileName, data, size);
    if (written.failed())
        return failure (Made::Kind::failed, written.getErrorMessage());
    FileReplace::landed (folder.getChildFile (fileName));
    return {};
}

HeldFolder::Made HeldFolder::check (const juce::File& folder, Use use) { return openForUse (folder, use).outcome; }

juce::String HeldFolder::whyOthersMayWrite (const juce::File& file)
{
    const Descriptor opened (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (! opened || ::fstat (opened.get(), &info) != 0)
        return {};
    return whyOthersMayChange (opened.get(), info, file.getFullPathName());
}

juce::StringArray HeldFolder::reasonParts (const juce::String& why)
{
    for (const auto* reason : kReasons)
        if (why.endsWith (juce::String (" ") + reason))
            return { why.dropLastCharacters ((int) std::strlen (reason) + 1), reason };
    // The one reason with a value after it: the size stays a number in every language.
    const auto sized = juce::String (" ") + HeldFolder::kLargerThan + " ";
    if (const auto at = why.lastIndexOf (sized); at > 0)
        if (const auto size = why.substring (at + sized.length()); size.isNotEmpty() && size.containsOnly ("0123456789"))
            return { why.substring (0, at), HeldFolder::kLargerThan, size };
    return { why };
}

void HeldFolder::release()
{
    if (lock >= 0)
    {
        if (removalHook)
            removalHook (folder);
        removeEverythingIn (lock, 0);
        removeIfStillThere (parent, name, lock);
        ::close (lock);
    }
    if (parent >= 0)
        ::close (parent);
    lock = parent = -1;
    folder = juce::File();
    name.clear();
}

void HeldFolder::removeAbandoned (const juce::File& parentFolder, const juce::String& prefix)
{
    const auto chain = openChain (parentFolder.getFullPathName(), false);
    if (chain.outcome.kind != Made::Kind::made)
        return;
    for (const auto& entryName : namesIn (chain.folder.get()))
    {
        if (! entryName.startsWith (prefix) || entryName.length() != prefix.length() + kUniqueCharacters)
            continue;
        const auto entry = openFolderIn (chain.folder.get(), entryName.toRawUTF8());
        struct stat info {};
        if (! entry || ::fstat (entry.get(), &info) != 0 || info.st_uid != ::geteuid())
            continue;
        // The lock is free only when no living process holds the folder.
        if (::flock (entry.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (removalHook)
            removalHook (parentFolder.getChildFile (entryName));
        removeEverythingIn (entry.get(), 0);
        removeIfStillThere (chain.folder.get(), entryName, entry.get());
    }
}

void HeldFolder::setRemovalHook (std::function<void (const juce::File&)> hook) { removalHook = std::move (hook); }

void HeldFolder::setMadeHook (std::function<void (const juce::File&)> hook) { madeHook = std::move (hook); }
