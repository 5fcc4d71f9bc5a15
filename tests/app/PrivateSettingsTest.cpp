// The settings hold the fiscal, e-invoice and register passwords: from the first start on, their
// folder is its owner's alone and so is the file after every save, while the program runs.
#include "app/PrivateSettings.h"
#include "app/StartupSettings.h"
#include "platform/FileReplace.h"
#include "support/TestChild.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace privatesettingstest
{
// The permission bits as "ls" writes them in octal, or "none" for a name that is not there.
juce::String modeOf (const juce::File& f)
{
    struct stat info {};
    if (::stat (f.getFullPathName().toRawUTF8(), &info) != 0)
        return "none";
    char text[8] = {};
    std::snprintf (text, sizeof (text), "%04o", (unsigned int) (info.st_mode & 0777));
    return text;
}

// Runs the message loop until `done` holds or the time is up; whether it holds.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        wtest::pump (20);
    }
    return true;
}

// Waits without a message loop, for the state of another process; whether `done` holds.
bool waitUntil (const std::function<bool()>& done, int timeoutMs)
{
    for (int waited = 0; ! done(); waited += 50)
    {
        if (waited >= timeoutMs)
            return false;
        juce::Thread::sleep (50);
    }
    return true;
}
} // namespace privatesettingstest

using privatesettingstest::modeOf;

TEST (PrivateSettings, FolderAndFileStayTheOwnersAloneThroughEverySave)
{
    vtest::TempFolder home;
    auto options = vindoro::startup::settingsOptions();
    const auto folder = home.file (".config").getChildFile ("Vindoro");
    options.folderName = folder.getFullPathName();
    options.millisecondsBeforeSaving = 200; // the program's delay, shortened: the test waits on the file

    juce::ApplicationProperties properties;
    vindoro::startup::PrivateSettings settings (properties, options);
    auto& user = settings.user();
    EXPECT_EQ (modeOf (folder), "0700") << "the folder is made before the file is first read";
    EXPECT_FALSE (user.getFile().exists());

    // Each save writes the file anew: each must leave it private.
    for (const auto& [key, value] : { std::pair { "furs_password", "Tajno-1" }, std::pair { "ajpes_password", "Tajno-2" } })
    {
        SCOPED_TRACE (key);
        user.setValue (key, value);
        ASSERT_TRUE (privatesettingstest::pumpUntil ([&] { return user.getFile().loadFileAsString().contains (value); }, 20000))
            << "the change was not saved";
        EXPECT_EQ (modeOf (user.getFile()), "0600");
        EXPECT_EQ (modeOf (folder), "0700");
    }

    // The save at shut-down, without waiting for the delay.
    user.setValue ("furs_password", "Tajno-3");
    EXPECT_TRUE (settings.saveNow());
    EXPECT_TRUE (user.getFile().loadFileAsString().contains ("Tajno-3"));
    EXPECT_EQ (modeOf (user.getFile()), "0600");
}

// The whole program on a home folder with nothing in it yet: the settings folder, which the
// shipped database is also copied into, and the file of the first save are private at once.
TEST (PrivateSettings, AFirstStartOnAnEmptyHomeIsPrivateWhileTheProgramRuns)
{
    const auto program = vtest::resourcesFolder().getParentDirectory().getChildFile ("Vindoro");
    if (! program.existsAsFile())
        GTEST_SKIP() << "the program is not built";
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";

    vtest::TempFolder temp;
    const auto home = temp.file ("home"), output = temp.file ("output.txt");
    ASSERT_TRUE (home.createDirectory());
    const auto folder = home.getChildFile (".config").getChildFile ("Vindoro");
    const auto file = folder.getChildFile ("Vindoro.settings");

    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        // The single-instance socket: another Vindoro on this machine must not take this start over.
        setenv ("XDG_RUNTIME_DIR", home.getFullPathName().toRawUTF8(), 1);
        freopen (output.getFullPathName().toRawUTF8(), "w", stdout);
        freopen (output.getFullPathName().toRawUTF8(), "a", stderr);
        execl (program.getFullPathName().toRawUTF8(), "Vindoro", (char*) nullptr);
        _exit (127);
    }
    ASSERT_GT (pid, 0);
    int status = 0;
    const auto running = [&] { return waitpid (pid, &status, WNOHANG) == 0; };

    // The first start writes its defaults; they are saved while the start-up's first warning waits.
    const bool saved = privatesettingstest::waitUntil ([&] { return file.existsAsFile() || ! running(); }, 180000);
    const bool stillRunning = running();
    if (saved && stillRunning)
    {
        EXPECT_EQ (modeOf (folder), "0700");
        // The file is made private in the step that saves it; another process may look in between.
        privatesettingstest::waitUntil ([&] { return modeOf (file) == "0600"; }, 10000);
        EXPECT_EQ (modeOf (file), "0600");
        EXPECT_TRUE (running()) << "checked while the program runs";
    }
    if (running())
    {
        kill (pid, SIGKILL);
        waitpid (pid, &status, 0);
    }
    ASSERT_TRUE (saved && stillRunning) << "no settings saved by the running program:\n" << output.loadFileAsString();
}

namespace privatesettingstest
{
constexpr const char* kCrashingChild = "PrivateSettingsChild.DISABLED_CrashesWithTheSettingsOpen";
// What the parent names to the crashing child.
constexpr const char* kCrashFolderVariable = "VINDORO_CRASH_FOLDER";       // its working folder, where a core lands
constexpr const char* kSettingsFolderVariable = "VINDORO_SETTINGS_FOLDER"; // the settings' folder
constexpr const char* kOpenVariable = "VINDORO_SETTINGS_OPEN";             // "1": the settings are open at the crash

/** In the child: core files allowed as a user's shell may, the settings opened (when asked), then
    SIGQUIT. */
void crashWithTheSettingsOpen()
{
    const char* where = std::getenv (kCrashFolderVariable);
    const char* folder = std::getenv (kSettingsFolderVariable);
    ASSERT_TRUE (where != nullptr && folder != nullptr);
    if (::chdir (where) != 0)
        _exit (2);
    rlimit core {};
    ::getrlimit (RLIMIT_CORE, &core);
    core.rlim_cur = core.rlim_max == RLIM_INFINITY || core.rlim_max > (1u << 20) ? (rlim_t) (1u << 20) : core.rlim_max;
    ::setrlimit (RLIMIT_CORE, &core);
    ::prctl (PR_SET_DUMPABLE, 1, 0, 0, 0);
    if (juce::String (std::getenv (kOpenVariable)) == "1")
    {
        auto options = vindoro::startup::settingsOptions();
        options.folderName = juce::String::fromUTF8 (folder);
        juce::ApplicationProperties properties;
        vindoro::startup::PrivateSettings settings (properties, options);
        if (settings.user().getValue ("furs_password").isEmpty())
            _exit (3);
        ::raise (SIGQUIT);
    }
    ::raise (SIGQUIT);
    _exit (4);
}

const vtest::ChildWork kCrashingWork (kCrashingChild, crashWithTheSettingsOpen);

/** How a child that opened the settings in `folder` (or did nothing, when `open` is false) and
    then took SIGQUIT in the folder `where` ended, as waitpid tells it: a process of its own,
    forked from a copy of this program that runs no thread. */
int crashedChildStatus (const juce::String& folder, const juce::File& where, bool open)
{
    setenv (kCrashFolderVariable, where.getFullPathName().toRawUTF8(), 1);
    setenv (kSettingsFolderVariable, folder.toRawUTF8(), 1);
    setenv (kOpenVariable, open ? "1" : "", 1);
    vtest::TestChild child (kCrashingChild, true);
    return child.started() ? child.endStatus() : -1;
}
} // namespace privatesettingstest

// Run only as the child of the crash test below, which names its folders in the environment.
TEST (PrivateSettingsChild, DISABLED_CrashesWithTheSettingsOpen)
{
    privatesettingstest::crashWithTheSettingsOpen();
}

// The settings hold the certificates' passwords from the start to the end of the program, an
// exchange or none: a crash at any time leaves no core file with them.
TEST (PrivateSettings, ACrashWhileTheSettingsHoldAPasswordLeavesNoCoreFile)
{
    vtest::TempFolder home;
    auto options = vindoro::startup::settingsOptions();
    options.folderName = home.file ("Vindoro").getFullPathName();
    {
        juce::ApplicationProperties properties;
        vindoro::startup::PrivateSettings settings (properties, options);
        settings.user().setValue ("furs_password", "Tajno geslo 7!");
        ASSERT_TRUE (settings.saveNow());
    }
    const auto crashes = home.file ("crashes");
    ASSERT_TRUE (crashes.createDirectory());

    // Without the settings, the crash leaves its core where the system puts one: else this system
    // writes none and nothing here could tell.
    const int bare = privatesettingstest::crashedChildStatus (options.folderName, crashes, false);
    ASSERT_TRUE (WIFSIGNALED (bare) && WTERMSIG (bare) == SIGQUIT) << bare;
    if (! WCOREDUMP (bare))
        GTEST_SKIP() << "this system writes no core files (" << juce::File ("/proc/sys/kernel/core_pattern").loadFileAsString().trim() << ")";
    crashes.deleteRecursively();
    ASSERT_TRUE (crashes.createDirectory());

    const int loaded = privatesettingstest::crashedChildStatus (options.folderName, crashes, true);
    ASSERT_TRUE (WIFSIGNALED (loaded) && WTERMSIG (loaded) == SIGQUIT) << "the child did not crash as asked: " << loaded;
    EXPECT_FALSE (WCOREDUMP (loaded));
    EXPECT_EQ (crashes.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// The settings file is written for its owner alone from its first byte, whatever the umask: never
// first with the usual mode and made private only afterwards.
TEST (PrivateSettings, TheSettingsFileIsWrittenForItsOwnerAloneFromItsFirstByte)
{
    vtest::TempFolder home;
    auto options = vindoro::startup::settingsOptions();
    options.folderName = home.file ("Vindoro").getFullPathName();
    juce::StringArray landed;
    FileReplace::setLandedHook ([&] (const juce::File& file) { landed.add (file.getFileName() + " " + modeOf (file)); });
    const auto everyone = ::umask (0);
    {
        juce::ApplicationProperties properties;
        vindoro::startup::PrivateSettings settings (properties, options);
        settings.user().setValue ("furs_password", "Tajno geslo 7!");
        EXPECT_TRUE (settings.saveNow());
        EXPECT_EQ (juce::PropertiesFile (options).getValue ("furs_password"), "Tajno geslo 7!");
    }
    ::umask (everyone);
    FileReplace::setLandedHook ({});
    EXPECT_EQ (landed, juce::StringArray ({ "Vindoro.settings 0600" }));
}
