// The children of the crash tests, forked from a copy of the program started once: each gets the
// environment the parent has when it starts it (without what the parent removed since that copy
// started), names its temporary files apart from its siblings' (as a process started anew does),
// is killed after the marks the parent counts, and ends well only when its work did.
#include "support/TestChild.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr const char* kSayingChild = "TestChildFork.DISABLED_SaysWhatItWasGiven";
constexpr const char* kWordVariable = "VINDORO_CHILD_TEST_WORD";
constexpr const char* kFailVariable = "VINDORO_CHILD_TEST_FAIL";
constexpr const char* kGoneVariable = "VINDORO_CHILD_TEST_GONE";

/** Says on its error output the word the parent gave and the name of a temporary file, then makes
    three marks; fails when asked to. */
void sayWhatIWasGiven()
{
    const char* word = std::getenv (kWordVariable);
    const char* gone = std::getenv (kGoneVariable);
    char folder[4096] = {};
    if (getcwd (folder, sizeof (folder)) == nullptr)
        std::snprintf (folder, sizeof (folder), "(none)");
    std::fprintf (stderr, "given=%s\ngone=%s\nfile=%s\npid=%ld\nfolder=%s\n", word != nullptr ? word : "", gone != nullptr ? gone : "(none)",
                  juce::File::createTempFile ("x").getFullPathName().toRawUTF8(), (long) getpid(), folder);
    std::fflush (stderr);
    vtest::LogMarks marks;
    for (int step = 0; step < 3; ++step)
        juce::Logger::writeToLog ("step");
    if (std::getenv (kFailVariable) != nullptr)
        ADD_FAILURE() << "asked to fail";
}

const vtest::ChildWork kSayingChildWork (kSayingChild, sayWhatIWasGiven);

constexpr const char* kWaitingChild = "TestChildFork.DISABLED_WaitsToBeKilled";
constexpr const char* kParentOfAWaitingChild = "TestChildFork.DISABLED_StartsAChildThatWaitsToBeKilled";

/** A child that does nothing until it is killed, as one booking until its parent kills it. */
void waitToBeKilled()
{
    for (;;)
        pause();
}

const vtest::ChildWork kWaitingChildWork (kWaitingChild, waitToBeKilled);

constexpr const char* kParentOfEndingChildren = "TestChildFork.DISABLED_LeavesChildrenThatEndByThemselves";
constexpr const char* kParentOfALateChild = "TestChildFork.DISABLED_LeavesAChildThatEndsTenSecondsAfterIt";
constexpr const char* kParentOfAStuckChild = "TestChildFork.DISABLED_LeavesAChildThatNeverEnds";
constexpr const char* kSettingsTool = "/usr/bin/gsettings"; // the framework's way to the desktop's settings

/** The value the child said after `key` ("given=", "file="). */
juce::String said (const vtest::TestChild& child, const char* key)
{
    return child.lastWords().fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf ("\n", false, false);
}
} // namespace

// Run only as the child of the test below.
TEST (TestChildFork, DISABLED_SaysWhatItWasGiven)
{
    sayWhatIWasGiven();
}

// A child works in the folder its parent works in as it asks for it, as a child the parent spawned
// would, wherever the copy that forks it was started: a test that worked in a folder of its own
// and removed it when it ended leaves the children of the tests after it where they belong.
TEST (TestChildFork, EachChildWorksInTheFolderItsParentWorksInWhenItAsks)
{
    const auto home = juce::File::getCurrentWorkingDirectory();
    std::unique_ptr<vtest::ChildServer> forks;
    {
        vtest::TempFolder gone;
        ASSERT_TRUE (gone.get().setAsCurrentWorkingDirectory());
        forks = vtest::ChildServer::launch();
        ASSERT_TRUE (home.setAsCurrentWorkingDirectory());
    }
    ASSERT_NE (forks, nullptr);
    vtest::TempFolder elsewhere;
    for (const auto& folder : { home, elsewhere.get() })
    {
        SCOPED_TRACE (folder.getFullPathName());
        ASSERT_TRUE (folder.setAsCurrentWorkingDirectory());
        vtest::TestChild child (kSayingChild, false, -1, forks.get());
        ASSERT_TRUE (home.setAsCurrentWorkingDirectory());
        ASSERT_TRUE (child.started());
        EXPECT_TRUE (child.wait()) << child.lastWords();
        EXPECT_EQ (said (child, "folder="), folder.getFullPathName());
    }
}

TEST (TestChildFork, EachChildHasTheParentsEnvironmentItsOwnNamesAndEndsAsItsWorkDid)
{
    setenv (kWordVariable, "first", 1);
    vtest::TestChild first (kSayingChild);
    setenv (kWordVariable, "second", 1);
    vtest::TestChild second (kSayingChild);
    ASSERT_TRUE (first.started() && second.started());
    int marks = 0;
    EXPECT_FALSE (first.killAfter (1 << 30, &marks)) << first.lastWords();
    EXPECT_EQ (marks, 3);
    EXPECT_FALSE (second.killAfter (1 << 30)) << second.lastWords();
    EXPECT_EQ (said (first, "given="), "first");
    EXPECT_EQ (said (second, "given="), "second");
    EXPECT_NE (said (first, "file="), said (second, "file=")) << "two children name the same temporary file";

    // Killed after a mark it made; and a work that fails ends badly.
    {
        vtest::TestChild killed (kSayingChild);
        ASSERT_TRUE (killed.started());
        EXPECT_TRUE (killed.killAfter (2));
    }
    setenv (kFailVariable, "1", 1);
    vtest::TestChild failing (kSayingChild);
    unsetenv (kFailVariable);
    ASSERT_TRUE (failing.started());
    EXPECT_TRUE (failing.killAfter (1 << 30));
    unsetenv (kWordVariable);
}

// A variable the copy that forks had at its start, removed by the parent since, is gone in the child.
TEST (TestChildFork, AVariableTheParentRemovedIsGoneInTheChild)
{
    setenv (kGoneVariable, "stale", 1);
    const auto forks = vtest::ChildServer::launch();
    ASSERT_NE (forks, nullptr);
    unsetenv (kGoneVariable);
    vtest::TestChild child (kSayingChild, false, -1, forks.get());
    ASSERT_TRUE (child.started());
    EXPECT_FALSE (child.killAfter (1 << 30)) << child.lastWords();
    EXPECT_EQ (said (child, "gone="), "(none)");
}

// A child only asked for (its fork not waited for) is the one its own request forked, though a
// child asked for after it was started, and ended, before its parent looked at the first.
TEST (TestChildFork, AChildAskedForWithoutWaitingIsTheOneItsRequestForked)
{
    setenv (kWordVariable, "asked", 1);
    vtest::TestChild asked (kSayingChild, false, -1, vtest::ChildServer::get(), false);
    setenv (kWordVariable, "started", 1);
    vtest::TestChild started (kSayingChild);
    unsetenv (kWordVariable);
    ASSERT_TRUE (started.started());
    const pid_t startedPid = started.processId();
    EXPECT_FALSE (started.killAfter (1 << 30)) << started.lastWords();
    ASSERT_TRUE (asked.started());
    const pid_t askedPid = asked.processId();
    EXPECT_FALSE (asked.killAfter (1 << 30)) << asked.lastWords();
    EXPECT_EQ (said (asked, "given="), "asked");
    EXPECT_EQ (said (started, "given="), "started");
    EXPECT_EQ (said (asked, "pid=").getIntValue(), askedPid);
    EXPECT_EQ (said (started, "pid=").getIntValue(), startedPid);
}

// Run only as the children of the test below.
TEST (TestChildFork, DISABLED_WaitsToBeKilled)
{
    waitToBeKilled();
}

TEST (TestChildFork, DISABLED_StartsAChildThatWaitsToBeKilled)
{
    vtest::TestChild waiting (kWaitingChild);
    ASSERT_TRUE (waiting.started());
    [[maybe_unused]] const auto n = ::write (1, "@\n", 2);
    waiting.endStatus();
}

// A test program killed (a run's time limit, a crash) leaves no child of its behind, though the
// child would never end by itself.
TEST (TestChildFork, AChildIsGoneWhenTheProgramThatStartedItIsKilled)
{
    EXPECT_EQ (vtest::leftBehindBy (kParentOfAWaitingChild, 1), "");
}

// Run only as the programs of the test below. The first leaves what the framework leaves of its
// questions to the desktop's settings it stopped waiting for: one child ended and never reaped,
// and the settings tool itself asked as the framework asks it, whose answer the program never
// reads (its pipe full), so that it ends only as the program goes.
TEST (TestChildFork, DISABLED_LeavesChildrenThatEndByThemselves)
{
    const pid_t ended = fork();
    if (ended == 0)
        _exit (0);
    ASSERT_GT (ended, 0);
    siginfo_t info {};
    ASSERT_EQ (waitid (P_PID, (id_t) ended, &info, WEXITED | WNOWAIT), 0); // ended, still unreaped
    if (! juce::File (kSettingsTool).existsAsFile())
        return; // nor does the framework ask it
    int answer[2];
    ASSERT_EQ (pipe2 (answer, O_CLOEXEC | O_NONBLOCK), 0);
    while (::write (answer[1], "x", 1) == 1)
    {
    }
    ASSERT_EQ (fcntl (answer[1], F_SETFL, 0), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, answer[1], 1);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = { kSettingsTool, "get", "org.gnome.desktop.interface", "scaling-factor", nullptr };
    pid_t asked = -1;
    ASSERT_EQ (posix_spawn (&asked, argv[0], &actions, nullptr, const_cast<char**> (argv), environ), 0);
    posix_spawn_file_actions_destroy (&actions);
}

TEST (TestChildFork, DISABLED_LeavesAChildThatEndsTenSecondsAfterIt)
{
    const pid_t late = fork();
    if (late == 0)
    {
        sleep (10);
        _exit (0);
    }
    ASSERT_GT (late, 0);
}

TEST (TestChildFork, DISABLED_LeavesAChildThatNeverEnds)
{
    const pid_t stuck = fork();
    if (stuck == 0)
        waitToBeKilled();
    ASSERT_GT (stuck, 0);
}

// What a program leaves that has ended is reaped, and the framework's question it stopped waiting
// for is let end; anything else still standing is named at once, whether it would end by itself
// seconds later or never.
TEST (TestChildFork, WhatAProgramLeavesStandingIsNamedAtOnceButTheFrameworksQuestion)
{
    EXPECT_EQ (vtest::leftBehindBy (kParentOfEndingChildren), "");
    EXPECT_THAT (vtest::leftBehindBy (kParentOfALateChild), testing::HasSubstr ("left behind: "));
    EXPECT_THAT (vtest::leftBehindBy (kParentOfAStuckChild), testing::HasSubstr ("left behind: "));
}
