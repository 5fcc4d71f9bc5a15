// What the program reads back (a kept reply, a message it wrote) it takes as its own: it is read
// only from a folder nobody else may put anything into, only when it is a plain file of the
// user's, and never waited for: a pipe at its name is refused at once.
#include "platform/HeldFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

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
