// A chooser opened from a document comes in front of it and takes the keyboard, also where the
// window manager is busy while it opens and takes the new window only afterwards; while it is open
// the document takes no click (the person's click beside it, on "Dodaj prosto postavko", adds no
// line and brings the chooser forward), and the chooser's own "Zapri" closes it: every chooser of
// the cash desk and of a new invoice, ten times each (clicked beside in the first two), in a process
// of its own on a screen of its own under openbox.
#include "app/MainContentComponent.h"
#include "app/MainWindowCallback.h"
#include "frame/KWManager.h"
#include "invoices/gui/DocumentFixture.h"
#include "invoices/gui/IzjavaValButton.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "invoices/gui/Racun.h"
#include "support/BoardWiring.h"
#include "support/KeysOnAScreen.h"
#include "support/OwnScreen.h"
#include "support/StackingOrder.h"
#include "support/XInput.h"
#include "widgets/RegisterPicker.h"
#include "widgets/ValButtonPropertyComponent.h"

using namespace invtest;

namespace
{
class ChoosersInFront : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        vindoro::wireBoardWindows();
        main = new MainWindowCallback ("Vindoro");
        board = main->getWindow().getContent();
        board->removeIntroScreen();
        wtest::pump (200);
    }

    void TearDown() override
    {
        wtest::closeOpenWindows();
        if (main != nullptr)
            KWManager::getInstance()->endKWindow (&main->getWindow(), 0);
        wtest::pump (60);
        wtest::unwireBoard();
        DocumentFixture::TearDown();
    }

    VindorWindow* windowOfTheBoard (const juce::String& label)
    {
        const int index = wtest::boardButtonIndex (*board, label);
        if (index < 0 || ! wtest::settled (main->getWindow()) || ! wtest::xClickAt (*board->getButton (index), { 20, 10 }))
            return nullptr;
        if (! wtest::waitFor ([&] { return board->getOpenWindow (index) != nullptr; }, 15000))
            return nullptr;
        auto* window = dynamic_cast<VindorWindow*> (board->getOpenWindow (index));
        return window != nullptr && wtest::settled (*window) ? window : nullptr;
    }

    /** Opens each row of the document that chooses in a window of its own, ten times, each time
        with the window manager stopped from the click until the chooser is there; the chooser must
        then stand in front of the document and hold the keyboard. The person then clicks the
        document beside the chooser, on its "Dodaj prosto postavko": no line is added and the
        chooser comes forward again; its "Zapri" closes it. */
    void openEveryChooser (VindorWindow& document, std::initializer_list<juce::Component*> others)
    {
        auto* content = dynamic_cast<juce::Component*> (document.getAction());
        ASSERT_NE (content, nullptr);
        auto* racun = dynamic_cast<Racun*> (content);
        ASSERT_NE (racun, nullptr);
        auto* freeLine = racun->itemButtons[racun->buttonCodes.indexOf (kFreeLineCode)];
        ASSERT_NE (freeLine, nullptr);
        ASSERT_EQ (freeLine->getButtonText(), TRANS ("DodajProsto"));
        std::vector<ValButtonPropertyComponent*> rows;
        wtest::findChild<ValButtonPropertyComponent> (*content, [&] (ValButtonPropertyComponent& row)
        {
            if (row.isShowing() && row.isEnabled() && (dynamic_cast<RegisterPicker*> (&row) != nullptr || dynamic_cast<IzjavaValButton*> (&row) != nullptr))
                rows.push_back (&row);
            return false;
        });
        ASSERT_FALSE (rows.empty()) << document.getName() << " has no chooser";
        std::vector<juce::Component*> notChoosers (others);
        notChoosers.push_back (&document);
        notChoosers.push_back (&main->getWindow());
        auto newest = [&] () -> VindorWindow*
        {
            VindorWindow* found = nullptr;
            for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0 && found == nullptr;)
                if (auto* w = dynamic_cast<VindorWindow*> (juce::Desktop::getInstance().getComponent (i));
                    w != nullptr && w->isShowing() && std::find (notChoosers.begin(), notChoosers.end(), w) == notChoosers.end())
                    found = w;
            return found;
        };
        for (auto* row : rows)
            for (int round = 1; round <= 10; ++round)
            {
                SCOPED_TRACE (document.getName() + ": " + row->getName() + ", round " + juce::String (round));
                auto* button = wtest::findChild<juce::Button> (*row);
                ASSERT_NE (button, nullptr);
                ASSERT_TRUE (wtest::settled (document));
                // On a laptop's screen the document's header rows scroll: the person brings the
                // row into view before clicking it.
                bringIntoView (*row);
                ASSERT_TRUE (isUncovered (document, *button)) << row->getName() << " lies under another part of " << document.getName();
                VindorWindow* chooser = nullptr;
                {
                    wtest::OwnScreen::HeldManager busy;
                    ASSERT_TRUE (wtest::clickOn (*button));
                    ASSERT_TRUE (wtest::waitFor ([&] { return (chooser = newest()) != nullptr; }, 15000)) << "no chooser";
                }
                ASSERT_TRUE (wtest::settled (*chooser));
                EXPECT_TRUE (wtest::waitFor ([&] { return wtest::isAbove (*chooser, document); }, 5000))
                    << chooser->getName() << " stands behind " << document.getName() << "; " << wtest::desktopOrder();
                EXPECT_TRUE (wtest::waitFor ([&] { return chooser->getPeer() != nullptr && chooser->getPeer()->isFocused(); }, 5000))
                    << chooser->getName() << " never held the keyboard; " << wtest::whereKeysGo();

                if (round > kRoundsClickedBeside)
                {
                    chooser->closeKW();
                    ASSERT_TRUE (wtest::waitFor ([&] { return newest() == nullptr; }, 5000));
                    continue;
                }
                // Beside the chooser, on the document's own button.
                const int lines = racun->postavke->getNumRows();
                ASSERT_TRUE (besideTheChooser (*freeLine, *chooser)) << chooser->getName() << " covers " << freeLine->getButtonText();
                ASSERT_TRUE (wtest::xClickAt (*freeLine, freeLine->getLocalBounds().getCentre())) << wtest::xClickFault();
                wtest::pump (300);
                EXPECT_EQ (racun->postavke->getNumRows(), lines) << document.getName() << " took a click beside " << chooser->getName();
                EXPECT_TRUE (wtest::waitFor ([&] { return wtest::isAbove (*chooser, document); }, 5000))
                    << chooser->getName() << " went behind " << document.getName() << "; " << wtest::desktopOrder();
                EXPECT_TRUE (wtest::waitFor ([&] { return chooser->getPeer() != nullptr && chooser->getPeer()->isFocused(); }, 5000))
                    << chooser->getName() << " did not get the keyboard back; " << wtest::whereKeysGo();

                // The chooser's own "Zapri" answers at once.
                auto* close = wtest::windowButton (*chooser, TRANS ("Close"));
                ASSERT_NE (close, nullptr) << chooser->getName();
                ASSERT_TRUE (wtest::settled (*chooser));
                ASSERT_TRUE (wtest::xClickAt (*close, close->getLocalBounds().getCentre())) << wtest::xClickFault();
                EXPECT_TRUE (wtest::waitFor ([&] { return newest() == nullptr; }, 5000))
                    << chooser->getName() << " did not close on " << TRANS ("Close") << "; " << wtest::whereKeysGo();
                if (newest() != nullptr)
                    newest()->closeKW();
                ASSERT_TRUE (wtest::waitFor ([&] { return newest() == nullptr; }, 5000));
                EXPECT_EQ (racun->postavke->getNumRows(), lines);
                if (HasFailure())
                    return;
            }
    }

    /** Whether the part shows on the screen beside the chooser, not under it or its frame. */
    static bool besideTheChooser (juce::Component& part, VindorWindow& chooser)
    {
        auto area = chooser.getScreenBounds();
        if (auto* peer = chooser.getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
                area = frame->addedTo (area);
        return ! area.intersects (part.getScreenBounds());
    }

    static constexpr int kFreeLineCode = 6; // the tool bar's "DodajProsto"
    // The click beside a chooser fails alike every time: the first rounds show it.
    static constexpr int kRoundsClickedBeside = 2;

    /** Scrolls the view the row is in (if any) so that the row shows whole. */
    static void bringIntoView (juce::Component& row)
    {
        auto* view = row.findParentComponentOfClass<juce::Viewport>();
        auto* rows = view != nullptr ? view->getViewedComponent() : nullptr;
        if (rows == nullptr)
            return;
        const auto area = rows->getLocalArea (&row, row.getLocalBounds());
        const auto shown = view->getViewArea();
        if (area.getY() < shown.getY())
            view->setViewPosition (shown.getX(), area.getY());
        else if (area.getBottom() > shown.getBottom())
            view->setViewPosition (shown.getX(), area.getBottom() - shown.getHeight());
        wtest::pump (60);
    }

    /** Whether a click at the middle of `part` lands on it (or a part of it) in the window. */
    static bool isUncovered (juce::Component& window, juce::Component& part)
    {
        auto* at = window.getComponentAt (window.getLocalPoint (&part, part.getLocalBounds().getCentre()));
        return at != nullptr && (at == &part || part.isParentOf (at));
    }

    MainWindowCallback* main = nullptr;
    MainContentComponent* board = nullptr;
};
} // namespace

TEST_F (ChoosersInFront, DISABLED_OfTheCashDesk)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    auto* desk = windowOfTheBoard (TRANS ("Blagajna"));
    ASSERT_NE (desk, nullptr) << "no cash desk; " << wtest::whereKeysGo();
    openEveryChooser (*desk, {});
}

TEST_F (ChoosersInFront, DISABLED_OfANewInvoice)
{
    ASSERT_NE (wtest::xInputDisplay(), nullptr) << wtest::OwnScreen::kNoScreen;
    auto* list = windowOfTheBoard (TRANS ("PregledIzdRacunov"));
    ASSERT_NE (list, nullptr) << "no invoice list; " << wtest::whereKeysGo();
    auto* insert = wtest::findChild<juce::TextButton> (*list, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("Insert") && b.isShowing(); });
    ASSERT_NE (insert, nullptr);
    ASSERT_TRUE (wtest::xClickAt (*insert, insert->getLocalBounds().getCentre()));
    VindorWindow* document = nullptr;
    ASSERT_TRUE (wtest::waitFor ([&] { return (document = wtest::newestWindowBut ({ list, &main->getWindow() })) != nullptr; }, 15000));
    ASSERT_TRUE (wtest::settled (*document));
    openEveryChooser (*document, { list });
}

TEST (ChoosersInFrontUnderOpenbox, OfTheCashDesk)
{
    wtest::OwnScreen screen (1366, 768, wtest::OwnScreen::Manager::openbox);
    juce::String output;
    EXPECT_TRUE (screen.runTest ("ChoosersInFront.DISABLED_OfTheCashDesk", output)) << output;
}

TEST (ChoosersInFrontUnderOpenbox, OfANewInvoice)
{
    wtest::OwnScreen screen (1366, 768, wtest::OwnScreen::Manager::openbox);
    juce::String output;
    EXPECT_TRUE (screen.runTest ("ChoosersInFront.DISABLED_OfANewInvoice", output)) << output;
}
