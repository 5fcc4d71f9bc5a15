// The window manager: finishing tracked windows, deleting them on a later message, and
// restacking what remains newest on top with the focus where the user left it.
#include "support/WindowTestParts.h"
#include "frame/KWManager.h"
#include "frame/VindorWindow.h"
#include "platform/gui/DesktopStacking.h"
#include "support/ServerPixels.h"
#include "support/StackingOrder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using wtest::pump;

/** Owns a plain desktop component the way a window callback owns its window. */
struct OwningCallback : KWManager::Callback
{
    // Both references point at locals of the test, and the manager deletes the callback on a later
    // message. A test therefore has to pump before it returns, or the destructor would count into
    // a variable that is gone.
    OwningCallback (std::vector<int>& finished, int& deleted) : finished (finished), deleted (deleted)
    {
        window.setSize (200, 100);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
    }
    ~OwningCallback() override { ++deleted; }
    void kwFinished (int value) override { finished.push_back (value); }

    std::vector<int>& finished;
    int& deleted;
    // Held by value, so deleting the callback destroys the window with it. A test must not delete
    // the window separately.
    juce::Component window;
};

/** A window of one colour, owned the way a window callback owns its window. */
struct PlainWindowCallback : KWManager::Callback
{
    // Fills its whole area with one colour, so a single pixel read from the screen tells which
    // window is in front at that point.
    struct Plain : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
        juce::Colour colour;
    };

    PlainWindowCallback (juce::Colour colour, juce::Rectangle<int> bounds)
    {
        window.colour = colour;
        window.setBounds (bounds);
        window.addToDesktop (0);
        window.setVisible (true);
    }
    void kwFinished (int) override {}
    Plain window;
};

// A window that goes uncovers a part of the one behind, which the server asks the program to
// paint; it is painted without anything more from the person (no key, no click, no move).
TEST (KWManager, WhatAClosedWindowUncoversIsPaintedWithoutFurtherInput)
{
    ASSERT_NE (wtest::serverPixelsDisplay(), nullptr);
    auto* manager = KWManager::getInstance();
    // The list stays on the stack and is never registered, so the manager never owns it. The form
    // has to come from the heap because attachCallback hands it over to be deleted.
    PlainWindowCallback list (juce::Colours::red, { 100, 100, 300, 200 });
    auto* form = new PlainWindowCallback (juce::Colours::blue, { 150, 150, 200, 100 });
    manager->registerKWindow (&form->window);
    manager->attachCallback (&form->window, form);
    // The list covers x 100 to 400 and y 100 to 300, the form x 150 to 350 and y 150 to 250. The
    // point (250, 200) lies inside both, so it turns from blue to red when the form goes.
    const juce::Point<int> uncovered (250, 200);
    auto shows = [&] (juce::Colour colour)
    {
        return wtest::waitFor ([&] { return wtest::shownAt (uncovered) == colour; }, 5000);
    };
    ASSERT_TRUE (shows (juce::Colours::blue)) << "the form was never on the screen";

    // Round 0 ends the form opened above. Later rounds need a new one, since ending a form gets it
    // deleted. Each waits for blue first, so that the red seen afterwards can't be left over from
    // before the form was drawn.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        if (round > 0)
        {
            form = new PlainWindowCallback (juce::Colours::blue, { 150, 150, 200, 100 });
            manager->registerKWindow (&form->window);
            manager->attachCallback (&form->window, form);
            ASSERT_TRUE (shows (juce::Colours::blue));
        }
        // Nothing is sent to the program from here on: it only turns its message loop.
        manager->endKWindow (&form->window, 0);
        EXPECT_TRUE (shows (juce::Colours::red)) << "the uncovered part shows " << wtest::shownAt (uncovered)->toDisplayString (false);
    }
}

// With no item to hold it, the callback is deleted inside attachCallback itself: the count is 1
// without any pump, and no result is reported. The pointer is dangling from then on.
TEST (KWManager, CallbackForAnUnregisteredComponentIsDeletedAtOnce)
{
    std::vector<int> finished;
    int deleted = 0;
    auto* callback = new OwningCallback (finished, deleted);
    KWManager::getInstance()->attachCallback (&callback->window, callback);
    EXPECT_EQ (deleted, 1);
    EXPECT_TRUE (finished.empty());

    // Null arguments must leave the list as it was. The count is compared with its earlier value
    // because the manager is shared and may already hold windows.
    const int before = KWManager::getInstance()->getNumKWindows();
    KWManager::getInstance()->registerKWindow (nullptr);
    KWManager::getInstance()->attachCallback (nullptr, nullptr);
    EXPECT_EQ (KWManager::getInstance()->getNumKWindows(), before);
}

TEST (KWManager, TwoWindowsEndedInOneCallbackGoInOneUpdate)
{
    vtest::LogCapture log;
    std::vector<int> finished;
    int deleted = 0;
    auto* manager = KWManager::getInstance();
    const int before = manager->getNumKWindows();

    auto* first = new OwningCallback (finished, deleted);
    auto* second = new OwningCallback (finished, deleted);
    for (auto* cb : { first, second })
    {
        manager->registerKWindow (&cb->window);
        manager->attachCallback (&cb->window, cb);
    }
    // Index 0 is the window registered last, and older ones follow. With nothing open before,
    // indexes 0 and 1 are valid and 2, one past the end, gives null.
    EXPECT_EQ (manager->getNumKWindows(), before + 2);
    EXPECT_EQ (manager->getKWindow (0), &second->window);
    EXPECT_EQ (manager->getKWindow (1), &first->window);
    EXPECT_EQ (manager->getKWindow (before + 2), nullptr);

    // Ending a window takes it off the list at once, while its callback and component live on
    // until the message loop turns. That lets code still running inside the window finish.
    manager->endKWindow (&first->window, 5);
    manager->endKWindow (&second->window, 3);
    EXPECT_EQ (manager->getNumKWindows(), before);
    EXPECT_EQ (deleted, 0) << "deletion waits for a later message";

    pump();
    EXPECT_EQ (deleted, 2);
    // The results arrive newest window first, not in the order of ending: first was ended with 5
    // before second with 3, yet 3 is reported first.
    EXPECT_EQ (finished, (std::vector<int> { 3, 5 }));
    int updates = 0;
    for (auto& line : log.lines())
        updates += line.contains ("<KWManager::handleAsyncUpdate> tukaj") ? 1 : 0;
    EXPECT_EQ (updates, 1);
}

TEST (KWManager, HidingAWindowFinishesItAndDeletingItFinishesToo)
{
    std::vector<int> finished;
    int deleted = 0;
    auto* manager = KWManager::getInstance();
    const int before = manager->getNumKWindows();

    auto* hidden = new OwningCallback (finished, deleted);
    manager->registerKWindow (&hidden->window);
    manager->attachCallback (&hidden->window, hidden);
    // No endKWindow here: hiding the component is enough to take it off the list at once, and the
    // pump then deletes the callback.
    hidden->window.setVisible (false);
    EXPECT_EQ (manager->getNumKWindows(), before);
    pump();
    EXPECT_EQ (deleted, 1);

    // A component deleted behind the manager's back ends its item too; the item never touches it.
    auto component = std::make_unique<juce::Component>();
    component->setSize (100, 100);
    component->addToDesktop (0);
    component->setVisible (true);
    manager->registerKWindow (component.get());
    EXPECT_EQ (manager->getNumKWindows(), before + 1);
    // Nothing is attached to this component, so the test still owns it. The count must drop during
    // the delete itself, and the pump then lets the manager clear up an item whose component no
    // longer exists.
    component.reset();
    EXPECT_EQ (manager->getNumKWindows(), before);
    pump();
}

using wtest::stackingOrder;

// Opens real windows through one shared opener. The opener is a member and the windows are handed
// its address, so each test closes its windows and pumps before the fixture goes.
class KWManagerStacking : public ::testing::Test
{
protected:
    VindorWindow* open (const juce::String& title, wtest::RecordingContent* content)
    {
        // The opener is reused for each window, so the buttons of the previous call are cleared
        // first; otherwise the second window would be opened with two "Close" buttons.
        opener.clearButtons();
        opener.addButton ("Close", 0);
        return VindorWindow::launchNormal (title, content, &opener, &opener);
    }

    vtest::TestSettings settings;
    wtest::RecordingOpener opener;
};

TEST_F (KWManagerStacking, ClosingTheNewestBringsTheNextToFrontAndKeepsTheOldestBehind)
{
    auto* oldest = open ("Najstarejse", new wtest::RecordingContent());
    auto* middle = open ("Srednje", new wtest::RecordingContent());
    auto* newest = open ("Najnovejse", new wtest::RecordingContent());
    pump (100);
    DesktopStacking::raise (*oldest); // the user clicked the oldest meanwhile
    pump (100);
    // stackingOrder lists from back to front, so back() is the window on top. This confirms that
    // the raise took effect before the close is tried.
    EXPECT_EQ (stackingOrder ({ oldest, middle, newest }).back(), oldest);

    newest->closeKW();
    pump (100);

    // The manager's own order decides, not the desktop's: middle is the newest one left and comes
    // to the top, although oldest had been raised above it.
    EXPECT_EQ (stackingOrder ({ oldest, middle }), (std::vector<juce::Component*> { oldest, middle }));
    EXPECT_EQ (KWManager::getInstance()->getKWindow (0), middle);
    EXPECT_TRUE (middle->isActiveWindow() || middle->hasKeyboardFocus (true));

    middle->closeKW();
    oldest->closeKW();
    pump();
}

// Closing the front window must give the keyboard back to the editor remembered by the content
// behind it, and then forget that editor.
TEST_F (KWManagerStacking, AWindowBackInFrontGetsItsCellEditorFocusedAgain)
{
    vtest::LogCapture log;
    auto* browserContent = new wtest::RecordingContent();
    auto* editor = new juce::TextEditor();
    browserContent->addAndMakeVisible (editor);
    editor->setBounds (10, 10, 100, 24);
    auto* browser = open ("Brskalnik", browserContent);
    auto* editorWindow = open ("Urejevalnik", new wtest::RecordingContent());
    pump (100);
    // Set by hand once both windows are open, as if the user had been typing in this editor before
    // the second window came up.
    browserContent->lastEditor = editor;

    editorWindow->closeKW();
    pump (100);

    // The editor itself is still alive, so a null here means the manager cleared the reference
    // after using it.
    EXPECT_EQ (browserContent->lastEditor.getComponent(), nullptr);
    EXPECT_TRUE (log.contains ("<KWManager::bringKWindowToFront> imam celo m_kf"));
    EXPECT_TRUE (log.contains ("<KWManager::bringKWindowToFront> pozabim na last editor"));
    EXPECT_TRUE (editor->hasKeyboardFocus (false));

    browser->closeKW();
    pump();
    delete editor; // the test content does not own its children
}
} // namespace
