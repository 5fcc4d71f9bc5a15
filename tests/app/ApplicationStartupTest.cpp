// The whole program under Xvfb, as a separate process on a fresh home folder: it starts on its
// own default database, shows the intro, then the board, and when its window is closed it shuts
// down and leaves "Shutting down logger" as the last line of its log.
#include "app/ApplicationStartup.h"
#include "support/ProgramOnScreen.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace juce;

namespace
{
constexpr uint32 kIntroGrey = 0xff4d4d4d;

void savePicture (const Image& image, const String& name)
{
    wtest::writePng (image, "/tmp/vindoro-shots/" + name + ".png");
}

bool isIntroGrey (const Image& image)
{
    // Points of the intro's margin, left of the version line and the logo.
    if (! image.isValid())
        return false;
    for (int y : { 40, image.getHeight() / 2, image.getHeight() - 60 })
        if (image.getPixelAt (4, y).getARGB() != kIntroGrey)
            return false;
    return true;
}

/** The program started as a person starts it, on an X server of its own, with a home folder of
    its own whose settings folder (`common`) is there and empty. */
class ProgramStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen = ptest::programScreen();
        if (! screen.program.existsAsFile())
            GTEST_SKIP() << "the program is not built";
        ASSERT_TRUE (screen.session != nullptr) << "cannot start and reach a private X server";
        ASSERT_TRUE (common.createDirectory());
    }

    ptest::ProgramScreen screen;
    vtest::TempFolder temp;
    const File home = temp.file ("home"), config = home.getChildFile (".config"), common = config.getChildFile ("Vindoro");
};

/** The same, only where the test can give a file to another user. */
class ProgramStartAsRoot : public ProgramStart
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to give a file to another user";
        ProgramStart::SetUp();
    }
};
} // namespace

TEST (ApplicationStartupTest, PicturesInBoardOrder)
{
    EXPECT_EQ (ApplicationStartup::vesselPictureNames(),
               StringArray ({ "buck2.svg", "cisterna.svg", "cisterna2.svg", "buck.svg", "plavnik.svg", "nomblot.svg", "jajce.svg" }));
    EXPECT_EQ (ApplicationStartup::articlePictureNames(), StringArray ({ "steklenica.svg", "skatla.svg" }));
    for (const auto& name : ApplicationStartup::vesselPictureNames())
        EXPECT_NE (juce::Drawable::createFromImageFile (vtest::resourcesFolder().getChildFile (name)), nullptr) << name;
    for (const auto& name : ApplicationStartup::articlePictureNames())
        EXPECT_NE (juce::Drawable::createFromImageFile (vtest::resourcesFolder().getChildFile (name)), nullptr) << name;
    EXPECT_TRUE (ImageFileFormat::loadFrom (vtest::resourcesFolder().getChildFile ("logo.png")).isValid());
    EXPECT_TRUE (ImageFileFormat::loadFrom (vtest::resourcesFolder().getChildFile ("les3.png")).isValid());
}

TEST_F (ProgramStart, OnAFreshDatabaseItShowsIntroThenBoardAndShutsDown)
{
    auto& x = *screen.session;
    {
        // A user who asked for a log file; everything else is a first start.
        PropertiesFile::Options options;
        options.storageFormat = PropertiesFile::storeAsXML;
        PropertiesFile settings (common.getChildFile ("Vindoro.settings"), options);
        settings.setValue ("logger_mode", 2);
        ASSERT_TRUE (settings.saveIfNeeded());
    }

    const pid_t pid = ptest::startProgram (screen, home, config);
    ASSERT_GT (pid, 0);

    // The main window is final once the start-up has logged it; before that the framework may
    // still replace its X window (title bar, icon).
    const auto logFile = common.getChildFile ("Vindoro.log");
    ::Window window = 0;
    int answered = 0;
    ptest::waitFor ([&] {
        if (logFile.loadFileAsString().contains ("launching mainwindow"))
            window = x.findWindow (pid, "Vindoro");
        return window != 0;
    }, 100, [&] (int look) {
        // A database without a user, premise, register or company warns before the window opens.
        if (look % 3 == 2 && ! logFile.loadFileAsString().contains ("launching mainwindow"))
            for (auto box : x.windowsOf (pid))
            {
                x.pressReturn (box);
                ++answered;
            }
    });
    if (window == 0)
        ptest::waitForExit (pid, 0);
    ASSERT_NE (window, 0u) << "the main window did not appear:\n" << home.getChildFile ("output.txt").loadFileAsString();

    // The first frames may still be on their way: look again until the intro is drawn.
    Image intro;
    ptest::waitFor ([&] { return isIntroGrey (intro); }, 300, [&] (int) { intro = x.capture (window); });
    savePicture (intro, "program-intro");
    EXPECT_TRUE (isIntroGrey (intro)) << "the board opens covered by the intro";

    // A click that reaches the window before it takes pointer input is lost on a busy machine (and
    // much slower under the sanitizers); as a person would, the test clicks again while the intro stays.
    Image board;
    ptest::waitFor ([&] { return board.isValid() && ! isIntroGrey (board); }, 300, [&] (int look) {
        if (look % 4 == 0)
            x.click (window, intro.getWidth() / 2, intro.getHeight() / 2);
        else
            board = x.capture (window);
    });
    savePicture (board, "program-board");
    EXPECT_FALSE (isIntroGrey (board)) << "a click on the logo shows the board; the program's windows, bottom to top: "
                                       << x.titlesOf (pid);

    // The close is asked again only while the program has not heard it: a second request to a
    // program already closing is not what a person does once.
    x.requestClose (window);
    const bool heard = ptest::waitFor ([&] { return logFile.loadFileAsString().contains ("staring here in main"); }, 200, [&] (int look) {
        if (look > 0 && look % 50 == 0)
            x.requestClose (window);
    });
    EXPECT_TRUE (heard) << "the program did not hear its window's close";
    const int status = ptest::waitForExit (pid, (int) ptest::kStepLimitMs);
    ASSERT_NE (status, -1) << "the program did not end after its window was closed:\n"
                           << common.getChildFile ("Vindoro.log").loadFileAsString().getLastCharacters (3000);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << status;

    EXPECT_GT (answered, 0) << "a fresh database warns at start";

    // The shipped database became the user's database, and the settings were saved.
    const auto database = common.getChildFile ("Vindoro.db");
    EXPECT_TRUE (database.existsAsFile());
    EXPECT_EQ (database.getSize(), vtest::shippedDatabase().getSize());
    PropertiesFile::Options options;
    options.storageFormat = PropertiesFile::storeAsXML;
    PropertiesFile saved (common.getChildFile ("Vindoro.settings"), options);
    EXPECT_EQ (saved.getIntValue ("settings_version"), 1);
    EXPECT_EQ (saved.getValue ("dbfilename"), database.getFullPathName());
    EXPECT_EQ (saved.getValue ("resourcespath"), vtest::resourcesFolder().getFullPathName());
    EXPECT_EQ (saved.getIntValue ("printborderbottom"), 25);

    StringArray lines;
    lines.addLines (common.getChildFile ("Vindoro.log").loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("Zaganjam Vindoro verzija 2.2.0 pripravljena "));
    const int closing = lines.indexOf (lines[lines.size() - 1]);
    EXPECT_TRUE (lines[closing].endsWith (" Shutting down logger")) << lines[closing];
    EXPECT_EQ (lines[closing].upToFirstOccurrenceOf (" Shutting", false, false).length(), 19) << "date and time first";
    StringArray order;
    for (const auto& line : lines)
        for (auto fragment : { "staring here in main", "done here in main", "Shutting down logger" })
            if (line.contains (fragment))
                order.add (fragment);
    EXPECT_EQ (order, StringArray ({ "staring here in main", "done here in main", "Shutting down logger" }));
}

// The settings folder of the user's own left open to everybody (0777), another user's CA file put
// into it meanwhile: the program, started as a person starts it, refuses the folder before
// anything of the start repairs or reads it. Its box names the folder and what to do; the folder
// keeps its mode, nothing is written into it and nothing of it is used.
TEST_F (ProgramStartAsRoot, ASettingsFolderOpenToOthersIsRefusedBeforeAnythingRepairsOrReadsIt)
{
    auto& x = *screen.session;
    const auto settingsFile = common.getChildFile ("Vindoro.settings");
    const String settingsText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"logger_mode\" val=\"2\"/>\n</PROPERTIES>\n";
    ASSERT_TRUE (settingsFile.replaceWithText (settingsText));
    const auto settingsBefore = settingsFile.loadFileAsString();
    const auto theirCa = common.getChildFile ("cacerts.pem");
    ASSERT_TRUE (theirCa.replaceWithText ("-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n"));
    ASSERT_EQ (::chown (theirCa.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    ASSERT_EQ (::chmod (common.getFullPathName().toRawUTF8(), 0777), 0);
    const auto namesBefore = common.findChildFiles (File::findFilesAndDirectories, false).size();

    const pid_t pid = ptest::startProgram (screen, home, config);
    ASSERT_GT (pid, 0);
    // Its first window, or its end: whatever it shows first comes after the folder was decided on.
    int status = -1;
    ::Window shown = 0;
    ptest::waitFor ([&] {
        if (waitpid (pid, &status, WNOHANG) == pid)
            return true;
        const auto windows = x.windowsOf (pid);
        shown = windows.empty() ? 0 : windows.back();
        return shown != 0;
    }, 100);
    const auto said = [&] { return home.getChildFile ("output.txt").loadFileAsString(); };
    struct stat folder {};
    ASSERT_EQ (::stat (common.getFullPathName().toRawUTF8(), &folder), 0);
    EXPECT_EQ (folder.st_mode & 07777, 0777u) << "the folder was made private before it was refused";

    const bool refused = said().contains (common.getFullPathName()) && said().contains ("lets others");
    EXPECT_TRUE (refused) << "the start did not refuse the folder; it said:\n" << said();
    if (shown != 0 && refused)
    {
        // A person reads the box and presses Return; the program then ends by itself.
        ptest::waitFor ([&] {
            if (waitpid (pid, &status, WNOHANG) == pid)
                return true;
            for (auto box : x.windowsOf (pid))
                x.pressReturn (box);
            return false;
        }, 300);
    }
    if (kill (pid, 0) == 0 && waitpid (pid, &status, WNOHANG) == 0)
    {
        ADD_FAILURE() << "the program went on; its windows: " << x.titlesOf (pid);
        ptest::waitForExit (pid, 0);
    }

    ASSERT_EQ (::stat (common.getFullPathName().toRawUTF8(), &folder), 0);
    EXPECT_EQ (folder.st_mode & 07777, 0777u);
    EXPECT_EQ (settingsFile.loadFileAsString(), settingsBefore);
    EXPECT_EQ (common.findChildFiles (File::findFilesAndDirectories, false).size(), namesBefore)
        << "something was written into the refused folder";
}
