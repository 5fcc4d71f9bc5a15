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
} // namespace

TEST_F (ScreenDensity, DISABLED_BoardAndHarvestSayTheirLogicalSizes)
{
    const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (primary, nullptr) << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    const auto scale = wtest::OwnScreen::takeTheDesktopsScale();
    const auto dpi = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->dpi;

    // Installed as the start-up installs it, before any window is built.
    LookAndFeel_Vindor look;
    look.setDefaultSansSerifTypefaceName ("DejaVu Sans");
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    {
        vindoro::wireBoardWindows();
        MainWindow main ("Vindoro");
        main.getContent()->removeIntroScreen();
        ASSERT_TRUE (wtest::standsStill (main));
        auto& board = *main.getContent();
        juce::String measured;
        measured << "font " << juce::String (look.getDefaultFontSize()) << " row " << defaultRowHeight();
        for (int i = 0; i < board.getNumButtons(); ++i)
            if (board.getButton (i)->getButtonText() == TRANS ("Trgatev"))
            {
                measured << " board-button " << sizeOf (board.getButton (i)->getBounds());
                board.getButton (i)->triggerClick();
                pump (100);
                auto* harvest = dynamic_cast<VindorWindow*> (board.getOpenWindow (i));
                ASSERT_NE (harvest, nullptr);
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
            }
        std::printf ("%s%s\n", kMeasured, measured.toRawUTF8());
        closeAllWindows();
        pump (50);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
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
