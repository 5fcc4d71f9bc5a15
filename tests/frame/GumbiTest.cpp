// The button bar: buttons built from the opener's list, the layout of the button row, and the
// bar's answers about its buttons.
#include "support/WindowTestParts.h"
#include "frame/Gumbi.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Buttons come out in the reverse of the list's order: Cancel, Save, Select gives Save at position
// 0 and Cancel at 1, while Select, added with its last flag true, gets no button.
TEST (Gumbi, BuildsTheOpenersListRightToLeftWithActionOnlyCodes)
{
    vtest::LogCapture log;
    // The opener is declared before the bar, so it outlives the bar that works with its list.
    wtest::RecordingOpener opener;
    opener.addButton ("Cancel", 0);
    opener.addButton ("Save", 1);
    opener.addButton ("Select", 7, false, true);

    // A bare new, since the bar deletes its content. The opener is set before the bar is built,
    // because the constructor already makes the buttons from its list.
    auto* content = new wtest::RecordingContent();
    content->opener = &opener;
    Gumbi bar ("Okno", content);

    ASSERT_EQ (bar.getNumButtons(), 2);
    EXPECT_EQ (bar.getButton (0)->getButtonText(), "Save");
    EXPECT_EQ (bar.getButton (1)->getButtonText(), "Cancel");
    EXPECT_EQ (bar.getButton (0)->getCommandID(), 1);
    EXPECT_EQ (bar.getButton (1)->getCommandID(), 0);
    // Keyboard focus runs from the content at 1 through the buttons from left to right, starting
    // at 2.
    EXPECT_EQ (bar.getButton (0)->getExplicitFocusOrder(), 2);
    EXPECT_EQ (bar.getButton (1)->getExplicitFocusOrder(), 3);
    EXPECT_EQ (content->getExplicitFocusOrder(), 1);
    // Code 7 counts although it has no button: the answer follows the opener's list, not the
    // buttons on the bar.
    for (int code : { 0, 1, 7 })
        EXPECT_TRUE (bar.hasButton (code)) << code;
    EXPECT_FALSE (bar.hasButton (3));

    // The opener's records learn their buttons; the action-only record gets none.
    EXPECT_EQ (opener.buttonList[1].button.getComponent(), bar.getButton (0));
    // Save stands at position 0 in the bar, so this index is not its place there.
    EXPECT_EQ (opener.buttonList[1].index, 1);
    EXPECT_EQ (opener.buttonList[0].button.getComponent(), bar.getButton (1));
    EXPECT_EQ (opener.buttonList[2].button.getComponent(), nullptr);
    EXPECT_TRUE (log.contains ("creating button Save, command: 1, idx: 1 focus order:2"));
    // The content's own 320 x 160 with the bar's margins, never below the bar's bare 300 x 200.
    EXPECT_EQ (bar.getWidth(), 324);
    EXPECT_EQ (bar.getHeight(), 200);
}

// A hidden button is still made and counted, and it keeps its place in the reversed order: Close
// at 0, the hidden Print at 1.
TEST (Gumbi, HiddenRecordsGetHiddenButtons)
{
    wtest::RecordingOpener opener;
    opener.addButton ("Print", 8, false);
    opener.addButton ("Close", 0);
    auto* content = new wtest::RecordingContent();
    content->opener = &opener;
    Gumbi bar ("Okno", content);

    ASSERT_EQ (bar.getNumButtons(), 2);
    EXPECT_TRUE (bar.getButton (0)->isVisible());
    EXPECT_FALSE (bar.getButton (1)->isVisible());
}

TEST (Gumbi, WithoutAnOpenerShowsOkAndCancelAndKnowsNoCodes)
{
    vtest::LogCapture log;
    Gumbi bar ("Okno", new wtest::RecordingContent());

    ASSERT_EQ (bar.getNumButtons(), 2);
    EXPECT_EQ (bar.getButton (0)->getCommandID(), 1);
    EXPECT_EQ (bar.getButton (1)->getCommandID(), 0);
    // The range takes in 0 and 1, the codes of the two buttons just checked: without an opener's
    // list, hasButton is false even for those.
    for (int code = 0; code <= 17; ++code)
        EXPECT_FALSE (bar.hasButton (code)) << code;
    EXPECT_TRUE (log.contains ("WARNING KWindow parent has not setup information - using OK and Cancel buttons only"));
}

TEST (Gumbi, EmptyListGivesNoButtonsAndTheContentTakesTheWholeBar)
{
    wtest::RecordingOpener opener;
    auto* content = new wtest::RecordingContent();
    content->opener = &opener;
    Gumbi bar ("Okno", content);
    bar.setSize (400, 300);

    EXPECT_EQ (bar.getNumButtons(), 0);
    // Without buttons no strip is kept at the bottom; just the margin of 2 on each side comes off,
    // 400 - 4 by 300 - 4.
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (2, 2, 396, 296));
}

TEST (Gumbi, ButtonPositionOutsideTheBarGivesNull)
{
    vtest::LogCapture log;
    Gumbi bar ("Okno", new wtest::RecordingContent());

    EXPECT_NE (bar.getButton (1), nullptr);
    // With two buttons, position 2 is the first one past the end.
    EXPECT_EQ (bar.getButton (2), nullptr);
    EXPECT_EQ (bar.getButton (-1), nullptr);
    EXPECT_EQ (bar.getButton (1000), nullptr);
    EXPECT_TRUE (log.contains ("idex of button 2"));
}

// One row to lay out: the widths the buttons ask for, then the expected x and width of each. The x
// values count from the row's left edge, and the three lists run in parallel.
struct RowCase
{
    const char* name;
    int rowWidth;
    std::vector<int> natural;
    std::vector<int> x;
    std::vector<int> width;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in RowCase's namespace; a
// failing case is then shown by its name.
void PrintTo (const RowCase& c, std::ostream* os) { *os << c.name; }

class ButtonRowLayout : public ::testing::TestWithParam<RowCase> {};

TEST_P (ButtonRowLayout, PlacesButtons)
{
    const auto c = GetParam();
    juce::Array<int> widths;
    for (auto w : c.natural)
        widths.add (w);
    // The row starts at 10, 50 rather than at zero, so a layout that ignored the row's origin
    // would fail.
    const auto placed = Gumbi::layoutButtonRow ({ 10, 50, c.rowWidth, 25 }, widths);

    ASSERT_EQ ((size_t) placed.size(), c.x.size());
    for (size_t i = 0; i < c.x.size(); ++i)
    {
        EXPECT_EQ (placed[(int) i].getX() - 10, c.x[i]) << c.name << " button " << i;
        EXPECT_EQ (placed[(int) i].getWidth(), c.width[i]) << c.name << " button " << i;
        EXPECT_EQ (placed[(int) i].getY(), 50);
        EXPECT_EQ (placed[(int) i].getHeight(), 25);
    }
}

// In the first case 3 * 60 plus two gaps of 4 is 188, and (300 - 188) / 2 puts the first button at
// 56. In the second, 188 exceeds 150: the widths drop to 40 and the step from button to button is
// 42, so the gaps shrink too, to 2. The uneven pair takes 84 of 200, which gives 58, then 58 + 50
// + 4 = 112. Test names allow no spaces or commas, hence the index in place of the description.
INSTANTIATE_TEST_SUITE_P (Gumbi, ButtonRowLayout,
    ::testing::Values (RowCase { "fits, centred with gaps of 4", 300, { 60, 60, 60 }, { 56, 120, 184 }, { 60, 60, 60 } },
                       RowCase { "too wide, shrunk in proportion", 150, { 60, 60, 60 }, { 12, 54, 96 }, { 40, 40, 40 } },
                       RowCase { "one button centred", 100, { 40 }, { 30 }, { 40 } },
                       RowCase { "uneven widths keep their own", 200, { 50, 30 }, { 58, 112 }, { 50, 30 } }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

TEST (Gumbi, ResizedPutsTheRowAtTheBottomAndTheContentAbove)
{
    wtest::RecordingOpener opener;
    opener.addButton ("Cancel", 0);
    opener.addButton ("OK", 1);
    auto* content = new wtest::RecordingContent();
    content->opener = &opener;
    Gumbi bar ("Okno", content);
    bar.setSize (600, 400);

    // The framework's own style: a 15-pixel label font gives a row of 25.
    const int row = 25;
    for (int i = 0; i < 2; ++i)
    {
        // The row rests on the bottom margin: 400 - 2 - 25 = 373.
        EXPECT_EQ (bar.getButton (i)->getY(), 400 - 2 - row);
        EXPECT_EQ (bar.getButton (i)->getHeight(), row);
    }
    EXPECT_LT (bar.getButton (0)->getRight(), bar.getButton (1)->getX());
    EXPECT_EQ (bar.getButton (1)->getX() - bar.getButton (0)->getRight(), 4);
    // Centred as a group.
    EXPECT_NEAR (bar.getButton (0)->getX() - 2, 598 - bar.getButton (1)->getRight(), 1);
    // The cast cuts 0.3 * 25 = 7.5 down to 7, so the content is 396 - 25 - 7 = 364 high and ends
    // at 366, 7 pixels above the row.
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (2, 2, 596, 396 - row - (int) (0.3f * row)));
}

TEST (Gumbi, KeysAreLoggedAndPassedOn)
{
    vtest::LogCapture log;
    Gumbi bar ("Okno", new wtest::RecordingContent());
    // False means the key was not used, so JUCE offers it to the parent component next; 97 in the
    // log is the code of 'a'.
    EXPECT_FALSE (bar.keyPressed (juce::KeyPress ('a', 0, 'a')));
    EXPECT_TRUE (log.contains ("<Gumbi::keyPressed> INFO key pressed:97"));
}

TEST (Gumbi, DeletingTheBarDeletesItsContentAndLogsTheTitle)
{
    vtest::LogCapture log;
    // A SafePointer turns null when its component is deleted, so it can be asked after the bar's
    // scope has ended.
    juce::Component::SafePointer<juce::Component> content;
    {
        auto* c = new wtest::RecordingContent();
        content = c;
        Gumbi bar ("Moje okno", c);
    }
    EXPECT_EQ (content.getComponent(), nullptr);
    EXPECT_TRUE (log.contains ("**********Closing window:Moje okno****************"));
}
} // namespace
