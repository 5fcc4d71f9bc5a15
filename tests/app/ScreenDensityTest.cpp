// The board and the harvest window, in the shipped Slovenian language under the program's own
// look, on screens that report 96 or 192 dots per inch at the desktop's scale 1 or 2: the text and
// every window keep one size in the framework's logical units, the screen's pixels being those
// times the scale. Each screen runs in a child on an X server of its own (the framework reads its
// screens once per process); the child says what it measured and the parent compares.
#include "app/MainContentComponent.h"
#include "app/MainWindow.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/VindorWindow.h"
#include "partners/PartnersDb.h"
#include "partners/gui/PartnerWindows.h"
#include "platform/gui/DesktopScale.h"
#include "support/BoardWiring.h"
#include "support/OwnScreen.h"
#include "support/ServerPixels.h"
#include "support/WindowTestParts.h"

using namespace ptest;

namespace
{
const char* const kMeasured = "MEASURED ";

class ScreenDensity : public PartnersDb
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
        PartnersDb::SetUp();
    }

    void TearDown() override
    {
        closeAllWindows();
        wtest::unwireBoard();
        pump();
        PartnersDb::TearDown();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }
};

juce::String sizeOf (juce::Rectangle<int> r) { return juce::String (r.getWidth()) + "x" + juce::String (r.getHeight()); }

/** Opens the harvest window with the board's button, as its click does: the window, nullptr when
    none opened; where the button stands in `buttonBounds`. */
VindorWindow* openHarvest (MainContentComponent& board, juce::Rectangle<int>& buttonBounds)
{
    for (int i = 0; i < board.getNumButtons(); ++i)
        if (board.getButton (i)->getButtonText() == TRANS ("Trgatev"))
        {
            buttonBounds = board.getButton (i)->getBounds();
            board.getButton (i)->triggerClick();
            pump (100);
            return dynamic_cast<VindorWindow*> (board.getOpenWindow (i));
        }
    return nullptr;
}

/** The program's look installed as the start-up installs it, before any window is built, and the
    board opened under it; the windows and the look go at the end. */
struct BoardOnScreen
{
    BoardOnScreen()
    {
        look.setDefaultSansSerifTypefaceName ("DejaVu Sans");
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        vindoro::wireBoardWindows();
        main = std::make_unique<MainWindow> ("Vindoro");
        main->getContent()->removeIntroScreen();
    }
    ~BoardOnScreen()
    {
        closeAllWindows();
        pump (50);
        main.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    LookAndFeel_Vindor look;
    std::unique_ptr<MainWindow> main;
};

/** In a child on a screen of its own: the desktop's settings tool held from answering while this
    holds, as a loaded machine holds it (a module of the tool's, which every tool this process
    starts from now on loads), and answering once released. */
class HeldSettingsTool
{
public:
    HeldSettingsTool()
    {
        const auto modules = vtest::resourcesFolder().getParentDirectory().getChildFile ("settings-tool-modules");
        held = hold.create().wasOk() && modules.getChildFile ("libvindoro_settings_tool_hold.so").existsAsFile();
        setenv ("GIO_EXTRA_MODULES", modules.getFullPathName().toRawUTF8(), 1);
        setenv ("VINDORO_HOLD_SETTINGS_TOOL", hold.getFullPathName().toRawUTF8(), 1);
    }
    ~HeldSettingsTool() { release(); }
    bool isHeld() const { return held; }
    void release() { hold.deleteFile(); }

private:
    juce::File hold = juce::File::createTempFile ("vindoro-settings-tool-held");
    bool held = false;
};

/** The program's windows in the framework's units and, checked against them, in the server's
    pixels: each the desktop's factor times as large. */
juce::String measureAtScale (MainWindow& main, juce::Component& harvest, double scale)
{
    juce::String measured;
    for (auto [name, window] : { std::pair<const char*, juce::Component*> { "board", &main }, { "harvest", &harvest } })
    {
        const auto shown = wtest::onServer (*window);
        if (! shown.has_value())
        {
            ADD_FAILURE() << name << " is not on the server";
            continue;
        }
        EXPECT_EQ (shown->window.getWidth(), juce::roundToInt (window->getWidth() * scale)) << name << " " << shown->toString();
        EXPECT_EQ (shown->window.getHeight(), juce::roundToInt (window->getHeight() * scale)) << name << " " << shown->toString();
        // Where the person sees it: on the screen, whatever the scale.
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        EXPECT_TRUE (display != nullptr && display->totalArea.contains (window->getScreenBounds()))
            << name << " at " << window->getScreenBounds().toString() << " off the screen";
        measured << " " << name << " " << sizeOf (window->getBounds());
    }
    return measured;
}

/** The program's start on a desktop at scale 2 whose settings tool answers after the framework
    stopped waiting (the framework then took the screen's 96 dpi for scale 1); the answer comes
    before the first window opens or while the windows are open. */
void startWithTheDesktopsFactorLate (bool windowsOpenFirst)
{
    auto& desktop = juce::Desktop::getInstance();
    ASSERT_NE (desktop.getDisplays().getPrimaryDisplay(), nullptr) << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    ASSERT_TRUE (juce::File ("/usr/bin/gsettings").existsAsFile()) << "the desktop's settings tool is not installed";
    HeldSettingsTool tool;
    ASSERT_TRUE (tool.isHeld()) << "the settings tool's module is not built";
    // As the program starts: the framework scales it and reads the screens, asking the tool.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    const_cast<juce::Displays&> (desktop.getDisplays()).refresh();
    ASSERT_EQ (desktop.getDisplays().getPrimaryDisplay()->scale, 1.0) << "the framework had the desktop's factor in time";

    vindoro::DesktopScale desktopScale;
    desktopScale.ask();
    if (! windowsOpenFirst)
        tool.release();
    desktopScale.applyOnceAnswered (windowsOpenFirst ? 0 : 10000);
    // Answered before the first window: that window opens at the desktop's factor, not at 1 to be
    // resized a moment later.
    if (! windowsOpenFirst)
        EXPECT_EQ (desktop.getDisplays().getPrimaryDisplay()->scale, 2.0) << "the answer was not applied before the first window";

    BoardOnScreen screen;
    auto& main = *screen.main;
    ASSERT_TRUE (wtest::standsStill (main));
    juce::Rectangle<int> button;
    auto* harvest = openHarvest (*main.getContent(), button);
    ASSERT_NE (harvest, nullptr);
    ASSERT_TRUE (wtest::standsStill (*harvest));
    if (windowsOpenFirst)
    {
        std::printf ("%sbefore%s\n", kMeasured, measureAtScale (main, *harvest, 1.0).toRawUTF8());
        tool.release();
        EXPECT_TRUE (wtest::waitFor ([&] { return desktop.getDisplays().getPrimaryDisplay()->scale == 2.0; }, 20000))
            << "the desktop's factor was not taken";
        EXPECT_TRUE (wtest::standsStill (main));
        EXPECT_TRUE (wtest::standsStill (*harvest));
    }
    EXPECT_EQ (desktop.getDisplays().getPrimaryDisplay()->scale, 2.0);
    std::printf ("%safter%s\n", kMeasured, measureAtScale (main, *harvest, 2.0).toRawUTF8());
    const auto name = juce::String ("/tmp/vindoro-shots/late-factor-") + (windowsOpenFirst ? "windows-first" : "answer-first");
    wtest::writePng (wtest::snapshot (*harvest), name + "-harvest.png");
}
} // namespace

TEST_F (ScreenDensity, DISABLED_BoardAndHarvestSayTheirLogicalSizes)
{
    const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (primary, nullptr) << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    const auto scale = wtest::OwnScreen::takeTheDesktopsScale();
    const auto dpi = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->dpi;

    BoardOnScreen screen;
    auto& main = *screen.main;
    ASSERT_TRUE (wtest::standsStill (main));
    juce::String measured;
    measured << "font " << juce::String (screen.look.getDefaultFontSize()) << " row " << defaultRowHeight();
    juce::Rectangle<int> button;
    auto* harvest = openHarvest (*main.getContent(), button);
    ASSERT_NE (harvest, nullptr);
    measured << " board-button " << sizeOf (button);
    ASSERT_TRUE (wtest::standsStill (*harvest));
    measured << " harvest " << sizeOf (harvest->getBounds());
    // The server's pixels are the logical size times the scale.
    const auto shown = wtest::onServer (*harvest);
    ASSERT_TRUE (shown.has_value());
    EXPECT_EQ (shown->window.getWidth(), juce::roundToInt (harvest->getWidth() * scale)) << shown->toString();
    EXPECT_EQ (shown->window.getHeight(), juce::roundToInt (harvest->getHeight() * scale)) << shown->toString();
    const auto clipped = wtest::clippedParts (*harvest);
    EXPECT_TRUE (clipped.isEmpty()) << clipped.joinIntoString ("\n");
    const auto name = "/tmp/vindoro-shots/density-" + juce::String (juce::roundToInt (dpi)) + "dpi-scale" + juce::String (scale);
    wtest::writePng (wtest::snapshot (*harvest), name + "-harvest.png");
    wtest::writePng (wtest::snapshot (main), name + "-board.png");
    std::printf ("%s%s\n", kMeasured, measured.toRawUTF8());
}

TEST (ScreenDensityOnScreens, BoardAndHarvestKeepOneLogicalSizeAt96And192DotsPerInchAtScale1And2)
{
    struct Screen
    {
        int dpi, scale;
    };
    const Screen screens[] = { { 96, 1 }, { 192, 2 }, { 96, 2 }, { 192, 1 } };
    juce::StringArray sizes;
    for (const auto& s : screens)
    {
        const auto where = juce::String (s.dpi) + " dpi at scale " + juce::String (s.scale);
        wtest::OwnScreen screen (1366 * s.scale, 768 * s.scale, wtest::OwnScreen::Manager::openbox, s.scale, s.dpi);
        juce::String output;
        EXPECT_TRUE (screen.runTest ("ScreenDensity.DISABLED_BoardAndHarvestSayTheirLogicalSizes", output)) << where << "\n" << output;
        juce::String measured;
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (kMeasured))
                measured = line.fromFirstOccurrenceOf (kMeasured, false, false);
        sizes.add (where + ": " + measured);
        EXPECT_TRUE (measured.contains ("harvest")) << where << "\n" << output;
        EXPECT_EQ (measured, sizes[0].fromFirstOccurrenceOf (": ", false, false)) << sizes.joinIntoString ("\n");
    }
}

TEST_F (ScreenDensity, DISABLED_TheDesktopsLateFactorComesBeforeTheFirstWindow)
{
    startWithTheDesktopsFactorLate (false);
}

TEST_F (ScreenDensity, DISABLED_TheDesktopsLateFactorComesWithTheWindowsOpen)
{
    startWithTheDesktopsFactorLate (true);
}

// A 96 dpi screen whose desktop asks for scale 2 through a settings tool that answers after the
// framework's 200 ms (as on a loaded machine): the board and the harvest window end at scale 2,
// twice as many of the screen's pixels for the same size in the framework's units, whether the
// answer comes before the first window or while they are open. Those sizes are the ones the open
// windows had at scale 1.
TEST (ScreenDensityOnScreens, TheDesktopsFactorAnsweredLateScalesTheWindowsAt96DotsPerInch)
{
    juce::StringArray measured;
    for (const auto* test : { "ScreenDensity.DISABLED_TheDesktopsLateFactorComesBeforeTheFirstWindow",
                              "ScreenDensity.DISABLED_TheDesktopsLateFactorComesWithTheWindowsOpen" })
    {
        wtest::OwnScreen screen (1366 * 2, 768 * 2, wtest::OwnScreen::Manager::openbox, 2, 96);
        juce::String output;
        EXPECT_TRUE (screen.runTest (test, output)) << test << "\n" << output;
        // A failure's report repeats the lines that follow it.
        juce::StringArray lines;
        for (const auto& line : juce::StringArray::fromLines (output))
            if (line.startsWith (kMeasured))
                lines.addIfNotAlreadyThere (line.fromFirstOccurrenceOf (" ", false, false));
        measured.addArray (lines);
    }
    // Answered first: after; windows first: before, after.
    ASSERT_EQ (measured.size(), 3) << measured.joinIntoString ("\n");
    const auto sizes = [] (const juce::String& line) { return line.fromFirstOccurrenceOf (" ", false, false); };
    EXPECT_EQ (sizes (measured[0]), sizes (measured[1])) << measured.joinIntoString ("\n");
    EXPECT_EQ (sizes (measured[2]), sizes (measured[1])) << measured.joinIntoString ("\n");
}
