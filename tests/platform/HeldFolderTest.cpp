// What the program reads back (a kept reply, a message it wrote) it takes as its own: it is read
// only from a folder nobody else may put anything into, only when it is a plain file of the
// user's, and never waited for: a pipe at its name is refused at once.
#include "platform/HeldFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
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
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::TempFolder temp;
        const auto folder = temp.file ("odgovori");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0700), 0);
        ASSERT_TRUE (folder.getChildFile (kReadBackName).replaceWithText (kReadBackContent));
        c.arrange (folder);
        if (HasFatalFailure())
            return;

        juce::String why;
        const auto read = HeldFolder::readFrom (folder, kReadBackName, 1024, &why);
        if (c.why.isEmpty())
        {
            ASSERT_TRUE (read.has_value()) << why;
            EXPECT_EQ (read->toString(), kReadBackContent);
        }
        else
        {
            EXPECT_FALSE (read.has_value());
            EXPECT_TRUE (why.contains (c.why)) << why;
        }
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
