/*
 * Checks the board's geometry as plain arithmetic, then the board component on top of a test
 * settings store. The geometry tests hand an area, a button height and a button count to a static
 * function and compare rectangles, so they need no window. The component tests create the settings
 * object before the board, because the board takes its size from there and a later board must find
 * the changed size again.
 */
#include "app/IntroScreen.h"
#include "frame/LookAndFeel_Vindor.h"
#include "app/MainBoardLayout.h"
#include "app/MainContentComponent.h"
#include "app/VindorTabbedComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace juce;
using vindoro::MainBoardLayout;

TEST (MainBoardLayoutTest, TwoColumnsInAStripUnderTheTabs)
{
    // The row pitch is the button height plus 2. Eleven buttons in two columns take 6 rows, so the
    // tabs end at 600 - 240 = 360, less an inset of 2 on each side. A button is 400 - 2 x 16 = 368
    // wide and 40 - 2 x 2 = 36 high.
    const auto layout = MainBoardLayout::compute ({ 0, 0, 800, 600 }, 38, 11);
    ASSERT_EQ (layout.buttons.size(), 11u);
    EXPECT_EQ (layout.tabs, Rectangle<int> (2, 2, 796, 356)) << "strip of 6 x 40 = 240";
    EXPECT_EQ (layout.buttons[0], Rectangle<int> (16, 362, 368, 36));
    // The left column fills first: index 5 ends it at the bottom, and index 6 starts the right
    // column at the top.
    EXPECT_EQ (layout.buttons[5], Rectangle<int> (16, 562, 368, 36));
    EXPECT_EQ (layout.buttons[6], Rectangle<int> (416, 362, 368, 36));
    EXPECT_EQ (layout.buttons[10], Rectangle<int> (416, 522, 368, 36));

    // Odd widths: the half is an integer division.
    const auto odd = MainBoardLayout::compute ({ 0, 0, 801, 600 }, 25, 11);
    EXPECT_EQ (odd.buttons[6].getX(), 16 + 400);
    EXPECT_EQ (odd.buttons[0].getHeight(), 23);
}

TEST (MainBoardLayoutTest, LowBoardCutsTheUpperRowsOff)
{
    // The strip keeps its 240 pixels and hangs from the bottom edge, so the first row starts at
    // 100 - 240 + 2 = -138, while the height of the tabs stops at 0.
    const auto layout = MainBoardLayout::compute ({ 0, 0, 800, 100 }, 38, 11);
    EXPECT_EQ (layout.tabs.getHeight(), 0);
    EXPECT_EQ (layout.buttons[5].getBottom(), 100 - 2);
    EXPECT_EQ (layout.buttons[0].getY(), 100 - 240 + 2);

    // Half of 40 is 20, less than the two side insets together: 20 - 32 = -12 has to come out as
    // 0.
    const auto narrow = MainBoardLayout::compute ({ 0, 0, 40, 600 }, 38, 11);
    EXPECT_EQ (narrow.buttons[0].getWidth(), 0);
}

TEST (MainContentComponentTest, ElevenButtonsInBoardOrder)
{
    vtest::TestSettings settings;
    MainContentComponent board;

    const char* labels[] = { "Trgatev", "Pretok", "Opravilo", "Steklenice", "Kleti", "Zaloga",
                             "PregledIzdRacunov", "PregledRacunov", "Porocila", "Stranke", "Blagajna" };
    // 7 and 12 are not used, so a code is no index: code 13 stands at index 10.
    const int codes[] = { 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13 };
    // No function window is built into the program yet, so no board button may pretend to open
    // one; each subsystem that brings its window turns its own entry on here.
    const bool enabled[] = { false, false, false, false, false, false, false, false, false, false, false };
    const auto& entries = MainContentComponent::boardEntries();
    ASSERT_EQ (board.getNumButtons(), 11);
    ASSERT_EQ (entries.size(), 11u);
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_STREQ (entries[(size_t) i].labelKey, labels[i]);
        EXPECT_EQ (entries[(size_t) i].code, codes[i]);
        EXPECT_EQ (board.getButton (i)->getButtonText(), translate (labels[i]));
        EXPECT_EQ (board.getButton (i)->isEnabled(), enabled[i]) << labels[i];
    }

    // The stock window ends its bar with the two transfer-note buttons.
    EXPECT_EQ (entries[5].windowButtons.size(), 7u);
    EXPECT_EQ (entries[5].windowButtons[2].second, 3);
    EXPECT_STREQ (entries[5].windowButtons[5].first, "PrenosButton");
    EXPECT_EQ (entries[5].windowButtons[5].second, 13);
    EXPECT_STREQ (entries[5].windowButtons[6].first, "PrenosButton2");
    EXPECT_EQ (entries[5].windowButtons[6].second, 14);
    EXPECT_EQ (entries[10].windowButtons.front().second, 2) << "the cash register closes after a question";
}

TEST (MainContentComponentTest, SizeComesFromAndGoesToTheSettings)
{
    vtest::TestSettings settings;
    {
        MainContentComponent board;
        EXPECT_EQ (board.getBounds(), Rectangle<int> (0, 0, 800, 600));
        board.setSize (1000, 700);
    }
    // Read after the board is gone, so it does not matter here whether the size is stored on
    // resizing or on destruction.
    EXPECT_EQ (settings.user().getIntValue ("WindowWidth"), 1000);
    EXPECT_EQ (settings.user().getIntValue ("WindowHeight"), 700);

    MainContentComponent board;
    EXPECT_EQ (board.getWidth(), 1000);
    EXPECT_EQ (board.getHeight(), 700);
    ASSERT_NE (board.getTabs(), nullptr);
    EXPECT_EQ (board.getTabs()->getName(), "VindorTabbedComponent");
    EXPECT_EQ (board.getTabs()->getNumTabs(), 4);
    const StringArray tabNames { translate ("Logs"), translate ("Settings"), translate ("Uporabnik"), translate ("O programu") };
    EXPECT_EQ (board.getTabs()->getTabNames(), tabNames);
}
