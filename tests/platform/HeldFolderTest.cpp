// What the program reads back (a kept reply, a message it wrote) it takes as its own: it is read
// only from a folder nobody else may put anything into, only when it is a plain file of the
// user's, and never waited for: a pipe at its name is refused at once.
#include "platform/HeldFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace
{
// Another user's ids, as Debian gives them to "nobody".
constexpr uid_t kNobodyUid = 65534;
constexpr gid_t kNobodyGid = 65534;

const char* const kReadBackName = "sporocilo_reply.xml";
const char* const kReadBackContent = "<odgovor/>";

/** A folder as a case leaves it (it exists, 0700, with the files in it), and what the refusal
    names; empty: the folder is taken. */
struct FolderCase
{
    const char* name;
    std::function<void (const juce::File& folder)> arrange;
    juce::String why;
};

/** An arrangement that gives the folder `m` as its mode. */
std::function<void (const juce::File&)> withMode (mode_t m)
{
    return [m] (const juce::File& folder) { ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), m), 0); };
}

/** An arrangement that gives the file `name` of the folder `m` as its mode. */
std::function<void (const juce::File&)> fileWithMode (const char* name, mode_t m)
{
    return [name, m] (const juce::File& folder) { ASSERT_EQ (::chmod (folder.getChildFile (name).getFullPathName().toRawUTF8(), m), 0); };
}

/** An arrangement that gives the file `name` of the folder to another user's group, with `m`. */
std::function<void (const juce::File&)> fileOfAnotherGroup (const char* name, mode_t m)
{
    return [name, m] (const juce::File& folder) {
        const auto path = folder.getChildFile (name).getFullPathName();
        ASSERT_EQ (::chown (path.toRawUTF8(), (uid_t) -1, kNobodyGid), 0);
        ASSERT_EQ (::chmod (path.toRawUTF8(), m), 0);
    };
}

/** One entry of a file's access list as the kernel keeps it: a tag, the rights, the id it names. */
struct AclEntry
{
    uint16_t tag, rights;
    uint32_t id;
};
constexpr uint16_t kOwner = 0x01, kNamedUser = 0x02, kOwningGroup = 0x04, kNamedGroup = 0x08, kMask = 0x10, kOthers = 0x20;
constexpr uint32_t kNoId = 0xFFFFFFFF;

/** An arrangement that gives the file `name` of the folder the access list of `entries`, written
    as setfacl writes it (the mode's group bits then show the mask). */
std::function<void (const juce::File&)> fileWithAccessList (const char* name, std::vector<AclEntry> entries)
{
    return [name, entries] (const juce::File& folder) {
        std::vector<unsigned char> list;
        const auto put = [&list] (uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                list.push_back ((unsigned char) (value >> (8 * i)));
        };
        put (2, 4); // the list's version
        for (const auto& e : entries)
        {
            put (e.tag, 2);
            put (e.rights, 2);
            put (e.id, 4);
        }
        ASSERT_EQ (::setxattr (folder.getChildFile (name).getFullPathName().toRawUTF8(), "system.posix_acl_access", list.data(),
                               list.size(), 0),
                   0)
            << std::strerror (errno);
    };
}

/** Each case's folder, made `mode` with the file to read back in it and arranged, read from for
    `owners`: the file's bytes where the case takes it, else a refusal that names what it says. */
void expectReadFrom (const FolderCase* begin, const FolderCase* end, mode_t mode, HeldFolder::Owners owners)
{
    for (const auto* c = begin; c != end; ++c)
    {
        SCOPED_TRACE (c->name);
        vtest::TempFolder temp;
        const auto folder = temp.file ("odgovori");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), mode), 0);
        ASSERT_TRUE (folder.getChildFile (kReadBackName).replaceWithText (kReadBackContent));
        c->arrange (folder);
        if (::testing::Test::HasFatalFailure())
            return;

        juce::String why;
        const auto read = HeldFolder::readFrom (folder, kReadBackName, 1024, &why, owners);
        if (c->why.isEmpty())
        {
            ASSERT_TRUE (read.has_value()) << why;
            EXPECT_EQ (read->toString(), kReadBackContent);
            continue;
        }
        EXPECT_FALSE (read.has_value());
        EXPECT_TRUE (why.contains (c->why)) << why;
    }
}
} // namespace

TEST (HeldFolder, AFileIsReadBackOnlyFromAFolderOfTheUsersAloneAndOnlyAsAPlainFileOfTheUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    const FolderCase cases[] = {
        { "the user's folder", [] (const juce::File&) {}, {} },
        { "a folder others may only look into", withMode (0755), {} },
        { "a folder others may write into", withMode (0777), "lets others" },
        { "a folder others may write into that keeps each one's entries apart", withMode (01777), "lets others put files into it" },
        { "a folder of the group's writing", withMode (0770), "lets others" },
        { "another user's folder",
          [] (const juce::File& folder) { ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), kNobodyUid, kNobodyGid), 0); },
          "belongs to another user" },
        { "another user's file",
          [] (const juce::File& folder) {
              ASSERT_EQ (::chown (folder.getChildFile (kReadBackName).getFullPathName().toRawUTF8(), kNobodyUid, kNobodyGid), 0);
          },
          "belongs to another user" },
        { "a pipe at its name",
          [] (const juce::File& folder) {
              ASSERT_TRUE (folder.getChildFile (kReadBackName).deleteFile());
              ASSERT_EQ (::mkfifo (folder.getChildFile (kReadBackName).getFullPathName().toRawUTF8(), 0600), 0);
          },
          "no plain file" },
        { "a link at its name",
          [] (const juce::File& folder) {
              const auto elsewhere = folder.getSiblingFile ("drugje.xml");
              ASSERT_TRUE (elsewhere.replaceWithText (kReadBackContent));
              ASSERT_TRUE (folder.getChildFile (kReadBackName).deleteFile());
              ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), folder.getChildFile (kReadBackName).getFullPathName().toRawUTF8()), 0);
          },
          "is a link" },
    };
    expectReadFrom (std::begin (cases), std::end (cases), 0700, HeldFolder::Owners::user);
}

// A file others may write into holds whatever they wrote, whoever owns it and whatever its folder
// keeps out: its group's or all others' write bit, or an access list that lets another user or
// group write, refuses it wherever it lies and whoever's it may be; one others may only read is
// read, and so is one whose access list names another only as far as its mask keeps them from
// writing.
TEST (HeldFolder, AFileOthersMayWriteIntoIsNeverReadBackWhateverItsFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user's group";
    const FolderCase cases[] = {
        { "a file of the user's alone", fileWithMode (kReadBackName, 0600), {} },
        { "a file others may read", fileWithMode (kReadBackName, 0644), {} },
        { "a file others may write into", fileWithMode (kReadBackName, 0666), "sporocilo_reply.xml lets others write into it" },
        { "a file all others may write into, its group not", fileWithMode (kReadBackName, 0646), "lets others write into it" },
        { "a file of another user's group that the group may write into", fileOfAnotherGroup (kReadBackName, 0664),
          "lets others write into it" },
        { "an access list that lets another user write",
          fileWithAccessList (kReadBackName, { { kOwner, 6, kNoId }, { kNamedUser, 6, kNobodyUid }, { kOwningGroup, 4, kNoId },
                                               { kMask, 6, kNoId }, { kOthers, 4, kNoId } }),
          "lets others write into it" },
        { "an access list that lets another group write",
          fileWithAccessList (kReadBackName, { { kOwner, 6, kNoId }, { kOwningGroup, 4, kNoId }, { kNamedGroup, 6, kNobodyGid },
                                               { kMask, 6, kNoId }, { kOthers, 4, kNoId } }),
          "lets others write into it" },
        { "an access list that lets another user only read",
          fileWithAccessList (kReadBackName, { { kOwner, 6, kNoId }, { kNamedUser, 4, kNobodyUid }, { kOwningGroup, 4, kNoId },
                                               { kMask, 4, kNoId }, { kOthers, 0, kNoId } }),
          {} },
        { "an access list whose mask keeps another user's write out",
          fileWithAccessList (kReadBackName, { { kOwner, 6, kNoId }, { kNamedUser, 6, kNobodyUid }, { kOwningGroup, 4, kNoId },
                                               { kMask, 4, kNoId }, { kOthers, 4, kNoId } }),
          {} },
    };
    for (const mode_t folderMode : { 0700, 0755, 0711 })
        for (const auto owners : { HeldFolder::Owners::user, HeldFolder::Owners::userOrRoot })
        {
            SCOPED_TRACE ("folder " + juce::String::formatted ("%o", (unsigned) folderMode) + (owners == HeldFolder::Owners::user ? ", the user's" : ", the user's or root's"));
            expectReadFrom (std::begin (cases), std::end (cases), folderMode, owners);
        }
}

// The settings and the database beside them are taken as the user's only from a folder that is:
// one another user owns, or others may write into, may hold what they chose, and nothing of it is
// used; one others may only look into is made the user's alone.
TEST (HeldFolder, AFolderIsClaimedAsTheUsersOwnOnlyWhereNobodyElseCouldHavePutAnythingInIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    const FolderCase cases[] = {
        { "the user's folder", [] (const juce::File&) {}, {} },
        { "a folder made anew", [] (const juce::File& folder) { ASSERT_TRUE (folder.deleteRecursively()); }, {} },
        { "a folder others may only look into", withMode (0755), {} },
        { "a folder others may write into", withMode (0777), "lets others" },
        { "a folder others may write into that keeps each one's entries apart", withMode (01777), "lets others put files into it" },
        { "another user's folder",
          [] (const juce::File& folder) { ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), kNobodyUid, kNobodyGid), 0); },
          "belongs to another user" },
        { "another user's database beside the settings",
          [] (const juce::File& folder) {
              ASSERT_EQ (::chown (folder.getChildFile ("Vindoro.db").getFullPathName().toRawUTF8(), kNobodyUid, kNobodyGid), 0);
          },
          "Vindoro.db belongs to another user" },
        { "a pipe in place of the settings",
          [] (const juce::File& folder) {
              ASSERT_TRUE (folder.getChildFile ("Vindoro.settings").deleteFile());
              ASSERT_EQ (::mkfifo (folder.getChildFile ("Vindoro.settings").getFullPathName().toRawUTF8(), 0600), 0);
          },
          "Vindoro.settings is no plain file" },
        { "settings others may write into", fileWithMode ("Vindoro.settings", 0666), "Vindoro.settings lets others write into it" },
        { "settings others may write into, in a folder others may only look into",
          [] (const juce::File& folder) {
              withMode (0755) (folder);
              fileWithMode ("Vindoro.settings", 0666) (folder);
          },
          "Vindoro.settings lets others write into it" },
        { "settings others may write into, in a folder others may only pass",
          [] (const juce::File& folder) {
              withMode (0711) (folder);
              fileWithMode ("Vindoro.settings", 0646) (folder);
          },
          "Vindoro.settings lets others write into it" },
        { "a database beside them that another user's group may write into", fileOfAnotherGroup ("Vindoro.db", 0664),
          "Vindoro.db lets others write into it" },
        { "settings whose access list lets another user write",
          fileWithAccessList ("Vindoro.settings", { { kOwner, 6, kNoId }, { kNamedUser, 6, kNobodyUid }, { kOwningGroup, 4, kNoId },
                                                   { kMask, 6, kNoId }, { kOthers, 4, kNoId } }),
          "Vindoro.settings lets others write into it" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::TempFolder temp;
        const auto folder = temp.file ("Vindoro");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0700), 0);
        ASSERT_TRUE (folder.getChildFile ("Vindoro.settings").replaceWithText ("<PROPERTIES/>"));
        ASSERT_TRUE (folder.getChildFile ("Vindoro.db").replaceWithText ("baza"));
        c.arrange (folder);
        if (HasFatalFailure())
            return;
        const auto modeOf = [] (const juce::File& f) {
            struct stat info {};
            return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 07777 : 0u;
        };
        const auto folderBefore = modeOf (folder), settingsBefore = modeOf (folder.getChildFile ("Vindoro.settings"));

        const auto claimed = HeldFolder::claimOwn (folder, { "Vindoro.settings", "Vindoro.db" });
        if (c.why.isEmpty())
        {
            EXPECT_EQ (claimed.kind, HeldFolder::Made::Kind::made) << claimed.why;
            struct stat info {};
            ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_EQ (info.st_mode & 07777, 0700u);
        }
        else
        {
            EXPECT_EQ (claimed.kind, HeldFolder::Made::Kind::refused);
            EXPECT_TRUE (claimed.why.contains (c.why)) << claimed.why;
            EXPECT_TRUE (claimed.why.contains (folder.getFullPathName())) << claimed.why;
            // Refused as it was found: nothing is made private that others had their hands on.
            EXPECT_EQ (modeOf (folder), folderBefore);
            EXPECT_EQ (modeOf (folder.getChildFile ("Vindoro.settings")), settingsBefore);
        }
    }
}

// A folder the program reads back from (a kept reply, a message it reads again) is checked where it
// is written into by the rule it is read back by: one the check before a message admits is one the
// read-back takes, and a folder others may put files into is refused at both, never only at the
// second, after something was written there that can then not be read. A folder only written into
// may keep others' entries beside the program's where it keeps each one's apart.
TEST (HeldFolder, AFolderReadBackIsWrittenIntoOnlyByTheRuleItIsReadBackBy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> arrange;
        bool writtenOnly, readBack; // whether each use takes the folder
        const char* why;            // what a refusal for reading back names
    };
    const Case cases[] = {
        { "the user's folder", [] (const juce::File&) {}, true, true, "" },
        { "a folder others may only look into", withMode (0755), true, true, "" },
        { "a folder others may write into that keeps each one's entries apart", withMode (01777), true, false,
          "lets others put files into it" },
        { "a folder others may write into", withMode (0777), false, false, "lets others" },
        { "a folder of the group's writing", withMode (0770), false, false, "lets others" },
        { "another user's folder",
          [] (const juce::File& folder) { ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), kNobodyUid, kNobodyGid), 0); }, false,
          false, "belongs to another user" },
    };
    using Use = HeldFolder::Use;
    using Kind = HeldFolder::Made::Kind;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::TempFolder temp;
        const auto folder = temp.file ("odgovori");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0700), 0);
        c.arrange (folder);
        if (HasFatalFailure())
            return;

        EXPECT_EQ (HeldFolder::check (folder, Use::writtenOnly).kind == Kind::made, c.writtenOnly);
        const auto checked = HeldFolder::check (folder, Use::readBack);
        const auto written = HeldFolder::writeInto (folder, kReadBackName, kReadBackContent, std::strlen (kReadBackContent), false, 0600,
                                                    Use::readBack);
        juce::String why;
        const auto read = HeldFolder::readFrom (folder, kReadBackName, 1024, &why);
        EXPECT_EQ (checked.kind, written.kind) << checked.why << " / " << written.why;
        if (c.readBack)
        {
            EXPECT_EQ (written.kind, Kind::made) << written.why;
            ASSERT_TRUE (read.has_value()) << why;
            EXPECT_EQ (read->toString(), kReadBackContent);
            continue;
        }
        for (const auto& refusal : { checked.why, written.why })
            EXPECT_TRUE (refusal.contains (folder.getFullPathName()) && refusal.contains (c.why)) << refusal;
        EXPECT_EQ (written.kind, Kind::refused);
        EXPECT_FALSE (folder.getChildFile (kReadBackName).exists());
    }
}

// A file of trusted certificates is read as the user's or the system's own, from a folder nobody
// else may write into, and through a link only where the link too is the user's or root's.
TEST (HeldFolder, ATrustFileIsReadOnlyAsTheUsersOrRootsThroughTheirLinksAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const FolderCase cases[] = {
        { "the user's file", [] (const juce::File&) {}, {} },
        { "a link of the user's to the user's file",
          [] (const juce::File& folder) {
              const auto target = folder.getSiblingFile ("sistem");
              ASSERT_TRUE (target.createDirectory());
              ASSERT_TRUE (folder.getChildFile (kReadBackName).moveFileTo (target.getChildFile ("ca.pem")));
              ASSERT_EQ (::symlink ("../sistem/ca.pem", folder.getChildFile (kReadBackName).getFullPathName().toRawUTF8()), 0);
          },
          {} },
        { "a link of another user's",
          [] (const juce::File& folder) {
              const auto link = folder.getChildFile (kReadBackName);
              ASSERT_TRUE (link.moveFileTo (folder.getChildFile ("ca.pem")));
              ASSERT_EQ (::symlink ("ca.pem", link.getFullPathName().toRawUTF8()), 0);
              ASSERT_EQ (::lchown (link.getFullPathName().toRawUTF8(), kNobodyUid, kNobodyGid), 0);
          },
          "is a link of another user's" },
        { "a link of the user's into a folder others may write into",
          [] (const juce::File& folder) {
              const auto target = folder.getSiblingFile ("odprta");
              ASSERT_TRUE (target.createDirectory());
              ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 01777), 0);
              ASSERT_TRUE (folder.getChildFile (kReadBackName).moveFileTo (target.getChildFile ("ca.pem")));
              ASSERT_EQ (::symlink (target.getChildFile ("ca.pem").getFullPathName().toRawUTF8(),
                                    folder.getChildFile (kReadBackName).getFullPathName().toRawUTF8()),
                         0);
          },
          "lets others put files into it" },
        { "another user's file",
          [] (const juce::File& folder) {
              ASSERT_EQ (::chown (folder.getChildFile (kReadBackName).getFullPathName().toRawUTF8(), kNobodyUid, kNobodyGid), 0);
          },
          "belongs to another user" },
    };
    expectReadFrom (std::begin (cases), std::end (cases), 0755, HeldFolder::Owners::userOrRoot);
}
