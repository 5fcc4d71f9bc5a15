// The board as the opener of the function windows, with real framework windows standing in for
// the function windows that later subsystems wire in.
#include "support/BoardWiring.h"
#include "support/WindowTestParts.h"
#include "frame/KWManager.h"
#include "app/MainContentComponent.h"
#include "frame/VindorWindow.h"
#include "platform/gui/DesktopStacking.h"
#include "support/StackingOrder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using wtest::pump;

// Has the signature that setLauncher takes, so one function can serve each board code; the title,
// opener and setup component pass through unchanged.
KWindow* launchStandIn (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    return VindorWindow::launchNormal (title, new wtest::RecordingContent(), opener, openerSetup);
}

// Listed in the order of the board's buttons, because indexOfCode uses the position in this array
// as the button index.
constexpr int kBoardCodes[] = { 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13 };

class MainContentWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The launchers go in before the board is built, so that its buttons come up enabled. They
        // are set through a static call and would outlast this fixture, which is why TearDown
        // unwires them.
        for (int code : kBoardCodes)
            MainContentComponent::setLauncher (code, launchStandIn);
        board = std::make_unique<MainContentComponent>();
        board->removeIntroScreen();
    }

    void TearDown() override
    {
        // The windows have the board as their opener, so they are closed and the message queue is
        // pumped while it still exists.
        board->closeAllChildWindows();
        pump();
        board.reset();
        wtest::unwireBoard();
        pump();
    }

    int indexOfCode (int code) const
    {
        for (int i = 0; i < (int) std::size (kBoardCodes); ++i)
            if (kBoardCodes[i] == code)
                return i;
        // press does not check for -1, so it must be given a code from kBoardCodes.
        return -1;
    }

    // Returns the window now tracked for that button, or null when the click opened none.
    // triggerClick only posts the click, so nothing has happened before the pump.
    KWindow* press (int code)
    {
        const int index = indexOfCode (code);
        board->getButton (index)->triggerClick();
        pump();
        return board->getOpenWindow (index);
    }

    // What a function window does when it answers its opener.
    static void answer (KWindow* window, int exitValue)
    {
        // The exit value comes first, since the board reads it while handling the notification.
        window->setExitValue (exitValue);
        window->notifyListener();
        pump();
    }

    vtest::TestSettings settings;
    vtest::LogCapture log;
    std::unique_ptr<MainContentComponent> board;
};
} // namespace

TEST_F (MainContentWindowsTest, WiredButtonsAreEnabledAndOpenTheirWindowWithItsButtons)
{
    for (int i = 0; i < board->getNumButtons(); ++i)
        EXPECT_TRUE (board->getButton (i)->isEnabled());

    // Code 6 is index 5, the stock entry with seven window buttons. The window title has its own
    // key, "Zaloge", while the button's key is "Zaloga".
    auto* window = press (6);
    ASSERT_NE (window, nullptr);
    auto* vw = dynamic_cast<VindorWindow*> (window);
    ASSERT_NE (vw, nullptr);
    EXPECT_EQ (vw->getName(), juce::translate ("Zaloge"));
    // The transfer notes' two buttons are the stock window's own.
    for (int code : { 0, 12, 3, 5, 6, 13, 14 })
        EXPECT_TRUE (window->hasButton (code)) << code;
    EXPECT_TRUE (board->getChildWindows().contains (window)) << "board windows close with the main window";
}

TEST_F (MainContentWindowsTest, WhileAWindowIsTrackedEveryButtonOnlyBringsItForward)
{
    auto* harvest = press (1);
    ASSERT_NE (harvest, nullptr);
    // Counted with the harvest window already open, so a second function window would show as one
    // more. The cover below is a plain JUCE window and does not enter this count.
    const int windows = KWManager::getInstance()->getNumKWindows();

    // The person went on working in another window, which now lies over the harvest window.
    auto* harvestWindow = dynamic_cast<juce::Component*> (harvest);
    ASSERT_NE (harvestWindow, nullptr);
    juce::DocumentWindow cover ("cover", juce::Colours::grey, 0);
    // Reaches 20 pixels past the harvest window on each side, so that window is completely hidden.
    cover.setBounds (harvestWindow->getScreenBounds().expanded (20));
    cover.setVisible (true);
    DesktopStacking::raise (cover);
    pump();
    ASSERT_TRUE (wtest::isAbove (cover, *harvestWindow));

    EXPECT_EQ (press (2), nullptr);
    EXPECT_EQ (KWManager::getInstance()->getNumKWindows(), windows) << "no transfer window opens";
    // The log names button 0, whose window is open, and not the button just pressed.
    EXPECT_TRUE (log.contains ("<MainContentComponent::buttonClicked> okno " + board->getButton (0)->getButtonText()
                               + " je se odprto"));
    EXPECT_TRUE (wtest::isAbove (*harvestWindow, cover)) << "the open window is not where the person sees it";
    // The argument true also accepts focus held by a child of the window.
    EXPECT_TRUE (harvestWindow->hasKeyboardFocus (true));
}

TEST_F (MainContentWindowsTest, AnswersFreeTheBoardAsEachWindowKindRequires)
{
    struct Case { int code; int exitValue; bool staysOpen; };
    const Case cases[] = {
        { 1, 0, true }, { 1, 1, true }, { 5, 0, true }, { 10, 3, true }, { 11, 0, true },
        { 13, 1, false },  // a finished receipt: the board closes the register window
        { 13, 4, true },   // anything else leaves it open, untracked
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.code) + "/" + juce::String (c.exitValue));
        auto* window = press (c.code);
        ASSERT_NE (window, nullptr);
        // The board may delete the window while handling the answer, so its survival is read
        // through this reference and not through the raw pointer.
        KWindowRef alive (window);
        // Several cases share an exit value; without clearing, a line logged by an earlier case
        // could satisfy the check.
        log.clear();

        answer (window, c.exitValue);
        EXPECT_TRUE (log.contains ("<MainContentComponent::changeListenerCallback> exit state:" + juce::String (c.exitValue)));
        EXPECT_EQ (board->getOpenWindow (indexOfCode (c.code)), nullptr) << "the board is free again";
        EXPECT_EQ (alive.get() != nullptr, c.staysOpen);

        // A window left open is no longer tracked by the board, so the case closes it itself
        // before the next one starts.
        if (auto* w = alive.get())
            w->closeKW();
        pump();
    }
}

TEST_F (MainContentWindowsTest, UntrackedSenderIsLoggedAndIgnored)
{
    auto* tracked = press (9);
    ASSERT_NE (tracked, nullptr);

    // The stranger gets a different opener, so the board has no entry for it and its lookup ends
    // at -1.
    wtest::RecordingOpener other;
    auto* stranger = VindorWindow::launchNormal ("Tuje okno", new wtest::RecordingContent(), &other, &other);
    board->changeListenerCallback (stranger);
    board->changeListenerCallback (nullptr);
    EXPECT_TRUE (log.contains ("<MainContentComponent::changeListenerCallback> FATAL ERROR: kwindows index -1"));
    EXPECT_EQ (board->getOpenWindow (indexOfCode (9)), tracked);
    stranger->closeKW();

    juce::TextButton foreign;
    // buttonClicked looks for a tracked window before it looks up the button, so an unknown button
    // is reported only after the answer below has freed the board.
    board->buttonClicked (&foreign);
    EXPECT_FALSE (log.contains ("FATAL ERROR: buttons index -1")) << "a tracked window comes first";
    answer (tracked, 0);
    board->buttonClicked (&foreign);
    EXPECT_TRUE (log.contains ("<MainContentComponent::buttonClicked> FATAL ERROR: buttons index -1"));
}
