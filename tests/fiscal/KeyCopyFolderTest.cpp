// The folder of a message's key copies answers to nobody else: it goes only where every folder on
// the way is the user's or root's and none lets others rearrange its entries, and it is made and
// removed through the folders it was checked in, so a folder swapped for a link meanwhile leads
// the removal nowhere else.
#include "EInvoiceTestParts.h"
#include "FiscalTestParts.h"
#include "fiscal/KeyCopyFolder.h"
#include "platform/HeldFolder.h"
#include "support/Conformance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int kUsersFiles = 101;

int filesIn (const juce::File& folder) { return folder.getNumberOfChildFiles (juce::File::findFiles, "*"); }

/** A folder of the user's (0700) with that many files in it. */
void fillUsersFolder (const juce::File& folder, int files)
{
    folder.createDirectory();
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    for (int i = 0; i < files; ++i)
        folder.getChildFile ("dokument-" + juce::String (i) + ".txt").replaceWithText ("vsebina");
}

/** Lets the removal of folders go on unwatched again when it ends. */
struct RemovalHook
{
    explicit RemovalHook (std::function<void (const juce::File&)> hook) { HeldFolder::setRemovalHook (std::move (hook)); }
    ~RemovalHook() { HeldFolder::setRemovalHook ({}); }
};

/** Lets the making of folders go on unwatched again when it ends. */
struct MadeHook
{
    explicit MadeHook (std::function<void (const juce::File&)> hook) { HeldFolder::setMadeHook (std::move (hook)); }
    ~MadeHook() { HeldFolder::setMadeHook ({}); }
};

/** An environment variable set while it lives. */
class Environment
{
public:
    Environment (const char* nameToSet, const juce::String& value) : name (nameToSet)
    {
        if (const char* old = std::getenv (name))
            saved = old;
        ::setenv (name, value.toRawUTF8(), 1);
    }
    ~Environment()
    {
        if (saved.has_value())
            ::setenv (name, saved->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> saved;
};

bool sameFolder (const juce::File& a, const juce::File& b)
{
    struct stat sa {}, sb {};
    return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

/** A small file system of its own mounted at a folder, with an owner and a mode. */
struct Mount
{
    juce::File at;
    juce::String options;
};

/** Runs `body` on a thread in a mount namespace of its own with `mounts` in place, and waits for
    it. Empty when it ran; otherwise why it could not (no right to make a namespace or to mount). */
juce::String withMounts (const std::vector<Mount>& mounts, const std::function<void()>& body)
{
    juce::String whyNot;
    std::thread thread ([&] {
        if (::unshare (CLONE_NEWNS) != 0)
        {
            whyNot = "cannot make a mount namespace: " + juce::String (std::strerror (errno));
            return;
        }
        if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        {
            whyNot = "cannot make the mounts private: " + juce::String (std::strerror (errno));
            return;
        }
        for (const auto& m : mounts)
        {
            m.at.createDirectory();
            if (::mount ("vindoro-shared", m.at.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV,
                         ("size=64k," + m.options).toRawUTF8()) != 0)
            {
                whyNot = "cannot mount a file system on " + m.at.getFullPathName() + ": " + juce::String (std::strerror (errno));
                return;
            }
        }
        body();
    });
    thread.join();
    return whyNot;
}
} // namespace

// A key folder is removed, abandoned by a process that was killed or at the end of its own
// message, and just before, the folder or the folder above it is swapped for a link to a folder of
// the user's elsewhere: the removal takes the key copies and touches nothing of that folder.
TEST (KeyCopyFolder, ItsRemovalReachesNothingOutsideWhateverIsSwappedMeanwhile)
{
    struct Places
    {
        vtest::TempFolder work;
        juce::File place = work.file ("place"), users = work.file ("users");
        juce::File usersNow = users;   // where the user's folder is after the swap
        juce::File keyCopy;            // where the key copy is after the swap
    };
    struct Swap
    {
        const char* name;
        std::function<void (const juce::File& keyFolder, Places&)> swap;
    };
    const Swap swaps[] = {
        { "the key folder for a link to the user's folder",
          [] (const juce::File& keyFolder, Places& p) {
              const auto moved = p.work.file ("moved");
              ASSERT_EQ (::rename (keyFolder.getFullPathName().toRawUTF8(), moved.getFullPathName().toRawUTF8()), 0);
              ASSERT_EQ (::symlink (p.users.getFullPathName().toRawUTF8(), keyFolder.getFullPathName().toRawUTF8()), 0);
              p.keyCopy = moved.getChildFile ("pkey.pem");
          } },
        { "the folder above it for a link to one where the user's folder has the key folder's name",
          [] (const juce::File& keyFolder, Places& p) {
              const auto old = p.work.file ("place-old"), elsewhere = p.work.file ("elsewhere");
              ASSERT_TRUE (elsewhere.createDirectory());
              p.usersNow = elsewhere.getChildFile (keyFolder.getFileName());
              ASSERT_EQ (::rename (p.users.getFullPathName().toRawUTF8(), p.usersNow.getFullPathName().toRawUTF8()), 0);
              ASSERT_EQ (::rename (p.place.getFullPathName().toRawUTF8(), old.getFullPathName().toRawUTF8()), 0);
              ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), p.place.getFullPathName().toRawUTF8()), 0);
              p.keyCopy = old.getChildFile (keyFolder.getFileName()).getChildFile ("pkey.pem");
          } },
    };
    struct Road
    {
        const char* name;
        std::function<void (const juce::String& setting, const juce::File& place)> run;
    };
    const Road roads[] = {
        { "an abandoned folder cleared before the next use",
          [] (const juce::String& setting, const juce::File& place) {
              // As a process killed in the middle of an exchange leaves it.
              const auto abandoned = place.getChildFile (juce::String (KeyCopyFolder::kFolderName) + "Ab12Cd");
              ASSERT_TRUE (abandoned.createDirectory());
              ::chmod (abandoned.getFullPathName().toRawUTF8(), 0700);
              ASSERT_TRUE (abandoned.getChildFile ("pkey.pem").replaceWithText ("kopija"));
              KeyCopyFolder::removeLeftovers (setting);
          } },
        { "the copies removed when their message ends",
          [] (const juce::String& setting, const juce::File&) {
              KeyCopyFolder copies;
              ASSERT_EQ (copies.prepare (setting), "");
              const char copy[] = "kopija";
              ASSERT_TRUE (copies.writeCopy ("pkey.pem", copy, sizeof (copy) - 1).wasOk());
              copies.removeCopies();
          } },
    };
    for (const auto& road : roads)
        for (const auto& swap : swaps)
        {
            SCOPED_TRACE (juce::String (road.name) + " / " + swap.name);
            Places p;
            fillUsersFolder (p.users, kUsersFiles);
            ASSERT_TRUE (p.place.createDirectory());
            ::chmod (p.place.getFullPathName().toRawUTF8(), 0700);
            int swapped = 0;
            // Only a folder of the test's own place: what other programs left elsewhere goes as it may.
            RemovalHook hook ([&] (const juce::File& folder) {
                if (folder.getParentDirectory() == p.place && swapped++ == 0)
                    swap.swap (folder, p);
            });
            road.run (p.place.getFullPathName() + "/", p.place);
            EXPECT_EQ (swapped, 1) << "no key folder was removed";
            EXPECT_EQ (filesIn (p.usersNow), kUsersFiles) << "files of the user's folder were removed";
            EXPECT_FALSE (p.keyCopy.exists()) << "the key copy stayed";
        }
}

// The key copies of a fiscal message and of an e-invoice go into the folder that was made and
// checked: the moment it is made, it is swapped for a link to a folder of the user's, and the
// copies are written all the same into the folder made, nothing into the user's folder, and read
// back from there.
TEST (KeyCopyFolder, ItsCopiesGoIntoTheFolderMadeWhateverIsSwappedMeanwhile)
{
    struct Road
    {
        const char* name;
        std::function<void (vtest::EInvoiceFixture&)> run;
    };
    const Road roads[] = {
        { "a fiscal message", [] (vtest::EInvoiceFixture& f) { vtest::PremiseMessage message (&f.query, { .sign = false }); } },
        { "an e-invoice",
          [] (vtest::EInvoiceFixture& f) {
              // Signed with the copies of the folder made: they are read back as they were written.
              EXPECT_EQ (vtest::build (f.data()), "");
              EXPECT_TRUE (f.signedFile().existsAsFile());
          } },
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        vtest::EInvoiceFixture fixture;
        const auto users = fixture.work.file ("users"), moved = fixture.work.file ("moved");
        fillUsersFolder (users, kUsersFiles);
        int swapped = 0;
        MadeHook hook ([&] (const juce::File& keyFolder) {
            if (keyFolder.getParentDirectory() != fixture.work.get() || swapped++ > 0)
                return;
            ASSERT_EQ (::rename (keyFolder.getFullPathName().toRawUTF8(), moved.getFullPathName().toRawUTF8()), 0);
            ASSERT_EQ (::symlink (users.getFullPathName().toRawUTF8(), keyFolder.getFullPathName().toRawUTF8()), 0);
        });
        road.run (fixture);
        EXPECT_EQ (swapped, 1) << "no key folder was made";
        EXPECT_EQ (users.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), kUsersFiles);
        for (const auto& copy : users.findChildFiles (juce::File::findFiles, false, "*.pem"))
            ADD_FAILURE() << "a key copy was written into the user's folder: " << copy.getFileName();
    }
}

// The same, as another user would do it: while abandoned key folders are cleared, a thread keeps
// swapping one of them for a link to a folder of the user's and back, as fast as it can.
TEST (KeyCopyFolder, AClearingRacedByLinkSwapsRemovesNothingOutside)
{
    constexpr int kRounds = 20, kFiles = 20;
    vtest::TempFolder work;
    const auto place = work.file ("place"), users = work.file ("users"), aside = work.file ("place").getChildFile ("aside");
    ASSERT_TRUE (place.createDirectory());
    ::chmod (place.getFullPathName().toRawUTF8(), 0700);
    const auto abandoned = place.getChildFile (juce::String (KeyCopyFolder::kFolderName) + "Ab12Cd");
    int removed = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        fillUsersFolder (users, kFiles);
        fillUsersFolder (abandoned, kFiles);
        std::atomic<bool> done { false };
        std::thread swapper ([&] {
            const auto key = abandoned.getFullPathName().toStdString(), away = aside.getFullPathName().toStdString(),
                       target = users.getFullPathName().toStdString();
            while (! done)
            {
                if (::rename (key.c_str(), away.c_str()) != 0)
                    continue;
                ::symlink (target.c_str(), key.c_str());
                for (int i = 0; i < 100; ++i)
                    sched_yield();
                ::unlink (key.c_str());
                ::rename (away.c_str(), key.c_str());
            }
        });
        KeyCopyFolder::removeLeftovers (place.getFullPathName() + "/");
        done = true;
        swapper.join();
        removed += kFiles - filesIn (users);
        ::unlink (abandoned.getFullPathName().toRawUTF8());
        abandoned.deleteRecursively();
        aside.deleteRecursively();
    }
    EXPECT_EQ (removed, 0) << "of " << kRounds * kFiles << " files of the user's folder";
}

// A temporary-folder setting below a folder another user owns, or one that anybody may rearrange
// (a shared folder of a file server, mounted here as such), is refused with the reason, and the key
// folder goes to the system's temporary folder, or where that is no better, to the user's own
// folder. Root's folders that keep each one's entries apart (as /tmp does), and folders of the
// user's below them, take it; a link of the user's counts as the folder it leads to, and one of
// another user's, who could turn it elsewhere at any time, is refused.
TEST (KeyCopyFolder, GoesOnlyWhereEveryFolderOnTheWayIsTheUsersOrRoots)
{
    vtest::TempFolder work;
    const auto other = work.file ("drugega"), open = work.file ("odprta"), sticky = work.file ("skupna"), home = work.file ("dom");
    ASSERT_TRUE (home.createDirectory());
    ::chmod (home.getFullPathName().toRawUTF8(), 0700);
    ASSERT_EQ (::symlink (open.getFullPathName().toRawUTF8(), work.file ("do-odprte").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (sticky.getFullPathName().toRawUTF8(), work.file ("do-skupne").getFullPathName().toRawUTF8()), 0);
    // Mounted in the test's namespace, the shared folder's link is made there, by another user.
    const auto theirLink = sticky.getChildFile ("povezava");
    const std::vector<Mount> mounts = {
        { other, "uid=4242,gid=4242,mode=0755" },
        { open, "uid=0,gid=0,mode=0777" },
        { sticky, "uid=0,gid=0,mode=1777" },
    };
    struct Case
    {
        const char* name;
        juce::String setting;
        juce::File temporary;     // the system's temporary folder (TMPDIR)
        juce::File expected;      // where the key folder goes
        juce::String refused;     // the folder the log names as refused, if any
        juce::File notMade;       // a folder the setting names that must not be made
    };
    const Case cases[] = {
        { "another user's folder", other.getFullPathName() + "/", sticky, sticky, other.getFullPathName(), {} },
        { "a folder to make in another user's folder", other.getFullPathName() + "/kljuci/", sticky, sticky, other.getFullPathName(),
          other.getChildFile ("kljuci") },
        { "a folder to make in one anybody may rearrange", open.getFullPathName() + "/kljuci/", sticky, sticky, open.getFullPathName(),
          open.getChildFile ("kljuci") },
        { "a link to a folder anybody may rearrange", work.file ("do-odprte").getFullPathName() + "/", sticky, sticky, open.getFullPathName(), {} },
        { "root's folder that keeps each one's entries apart", sticky.getFullPathName() + "/", sticky, sticky, {}, {} },
        { "a folder of the user's made below it", sticky.getFullPathName() + "/moja/", sticky, sticky.getChildFile ("moja"), {}, {} },
        { "a link to it from the user's folder", work.file ("do-skupne").getFullPathName() + "/", open, sticky, {}, {} },
        { "the system's temporary folder no better", open.getFullPathName() + "/", open, home, open.getFullPathName(), {} },
        { "another user's link in a shared folder, to a folder of the user's", theirLink.getFullPathName() + "/", sticky, sticky,
          theirLink.getFullPathName(), {} },
    };
    Environment homeFolder ("HOME", home.getFullPathName());
    const auto whyNot = withMounts (mounts, [&] {
        ASSERT_EQ (::symlink (home.getFullPathName().toRawUTF8(), theirLink.getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (::lchown (theirLink.getFullPathName().toRawUTF8(), 4242, 4242), 0);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            Environment temporary ("TMPDIR", c.temporary.getFullPathName());
            vtest::LogCapture log;
            KeyCopyFolder copies;
            ASSERT_EQ (copies.prepare (c.setting), "");
            const auto keyFolder = juce::File (copies.copyPath ("pkey.pem")).getParentDirectory();
            EXPECT_TRUE (keyFolder.getFileName().startsWith (KeyCopyFolder::kFolderName)) << keyFolder.getFullPathName();
            EXPECT_TRUE (sameFolder (keyFolder.getParentDirectory(), c.expected)) << keyFolder.getFullPathName();
            struct stat info {};
            ASSERT_EQ (::stat (keyFolder.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_EQ (info.st_mode & 07777, 0700u);
            EXPECT_EQ (info.st_uid, ::geteuid());
            const auto lines = log.lines().joinIntoString ("\n");
            if (c.refused.isNotEmpty())
                EXPECT_TRUE (lines.contains ("tempfolder") && lines.contains (c.refused)) << lines;
            else
                EXPECT_FALSE (lines.contains ("refused")) << lines;
            if (c.notMade != juce::File())
                EXPECT_FALSE (c.notMade.exists());
            copies.removeCopies();
            EXPECT_FALSE (keyFolder.exists());
        }
    });
    if (whyNot.isNotEmpty())
    {
        // CI runs as root, where a namespace of its own is always allowed: there it must run.
        if (vtest::runningInCI())
            FAIL() << whyNot;
        GTEST_SKIP() << "needs the right to mount file systems in a namespace of its own: " << whyNot;
    }
}
