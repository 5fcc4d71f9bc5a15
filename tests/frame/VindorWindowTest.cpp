// Launched windows under a real X server: normal and modal windows answering their opener by a
// click, the title-bar close, closing with children, saved positions, and the references that
// openers and parents keep to windows that are gone; on screens of their own, windows that open
// whole with a window manager's frame and reopen where they were left, at the desktop's scale 1
// and 2.
#include "support/WindowTestParts.h"
#include "frame/Gumbi.h"
#include "frame/KWManager.h"
#include "frame/VindorWindow.h"
#include "support/OwnScreen.h"
#include "support/ScriptedAnswerer.h"
#include "support/ServerPixels.h"
#include "support/TestSupport.h"
#include "support/XInput.h"
#include "support/StackingOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using wtest::pump;

class VindorWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Nothing a test opened may outlive it.
        wtest::closeOpenWindows();
    }

    vtest::TestSettings settings;

    /** The place the window titled `title` remembers ("x y width height"), none when empty, and a
        content of that size to open in it. */
    wtest::RecordingContent* rememberedContent (const juce::String& title, const char* remembered, int width, int height)
    {
        if (juce::String (remembered).isEmpty())
            settings.user().removeValue (VindorWindow::positionKey (title));
        else
            settings.user().setValue (VindorWindow::positionKey (title), remembered);
        auto* content = new wtest::RecordingContent();
        content->setSize (width, height);
        return content;
    }
};

TEST_F (VindorWindowTest, NormalWindowAnswersItsOpenerByAClickAndIsDeletedAfterwards)
{
    vtest::LogCapture log;
    juce::StringArray journal;
    wtest::RecordingOpener opener;
    opener.addButton ("Cancel", 0);
    opener.addButton ("Save", 1);
    auto* content = new wtest::RecordingContent (&journal);
    juce::Component::SafePointer<juce::Component> contentAlive (content);

    auto* window = VindorWindow::launchNormal ("Urejanje", content, &opener, &opener);
    opener.currentChild = window;
    pump();

    EXPECT_TRUE (window->isShowing());
    EXPECT_EQ (content->opener.get(), &opener);
    EXPECT_EQ (content->myWindow.get(), static_cast<KWindow*> (window));
    EXPECT_EQ (window->getName(), "Urejanje");
    ASSERT_NE (window->getButton (0), nullptr);
    EXPECT_EQ (window->getButton (0)->getButtonText(), "Save");
    EXPECT_TRUE (window->hasButton (1));
    const int tracked = KWManager::getInstance()->getNumKWindows();

    window->getButton (0)->triggerClick();
    pump();

    ASSERT_EQ (opener.answers.size(), 1u);
    EXPECT_EQ (opener.answers[0].source, static_cast<KWindow*> (window));
    EXPECT_EQ (opener.answers[0].exitValue, 1);
    EXPECT_EQ (journal, juce::StringArray ({ "ok", "prepareToClose:content" }));
    EXPECT_EQ (contentAlive.getComponent(), nullptr) << "the window and its content are deleted after the click";
    EXPECT_EQ (opener.currentChild.get(), nullptr);
    EXPECT_EQ (KWManager::getInstance()->getNumKWindows(), tracked - 1);
    EXPECT_TRUE (log.contains ("<NormalKWindowCallback::kwFinished> here:1"));
    EXPECT_TRUE (log.contains ("<VindorWindow::~VindorWindow> inside Urejanje"));
}

TEST_F (VindorWindowTest, ModalWindowAnswersByAClickAndLeavesTheModalState)
{
    vtest::LogCapture log;
    wtest::RecordingOpener opener;
    opener.addButton ("Cancel", 0);
    opener.addButton ("Print", 8);
    auto* content = new wtest::RecordingContent();
    juce::Component::SafePointer<juce::Component> contentAlive (content);
    content->setExplicitFocusOrder (0);

    auto* window = VindorWindow::launchModal ("Tiskanje", content, &opener, &opener);
    pump();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getModalComponent (0), window);
    EXPECT_EQ (window->getButton (0)->getButtonText(), "Print");

    // Print answers nobody and leaves the window open.
    window->getButton (0)->triggerClick();
    pump();
    EXPECT_EQ (window->getExitValue(), 8);
    EXPECT_TRUE (opener.answers.empty());
    EXPECT_TRUE (window->isCurrentlyModal());

    window->getButton (1)->triggerClick();
    pump();
    ASSERT_EQ (opener.answers.size(), 1u);
    EXPECT_EQ (opener.answers[0].exitValue, 0);
    EXPECT_EQ (contentAlive.getComponent(), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (log.contains ("<VindorWindow::closeKW> exiting modal state"));
    EXPECT_TRUE (log.contains ("<VindorWindowCallback::modalStateFinished> here:0"));
    EXPECT_TRUE (log.contains ("<VindorWindowCallback::modalStateFinished> after modalCallback to parent"));
}

TEST_F (VindorWindowTest, PositionIsSavedUnderTheTitleAndRestored)
{
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);

    auto* first = VindorWindow::launchNormal ("Pozicija", new wtest::RecordingContent(), &opener, &opener);
    pump();
    const auto centred = first->getBounds();
    first->setBounds (123, 145, 410, 290);
    pump();
    const auto moved = first->getBounds();
    first->closeKW();
    pump();

    const auto saved = settings.user().getValue ("Pozicija:pos");
    EXPECT_TRUE (saved.isNotEmpty());
    EXPECT_EQ (juce::Rectangle<int>::fromString (saved), moved) << saved;

    auto* second = VindorWindow::launchNormal ("Pozicija", new wtest::RecordingContent(), &opener, &opener);
    pump();
    EXPECT_EQ (second->getBounds(), moved);
    second->closeKW();
    pump();

    // A title never saved opens centred at the bar's size.
    auto* other = VindorWindow::launchNormal ("Nikoli shranjeno", new wtest::RecordingContent(), &opener, &opener);
    pump();
    EXPECT_EQ (other->getBounds(), centred);
    EXPECT_EQ (other->getBounds().getCentre(),
               juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre());
    other->closeKW();
    pump();
}

// Every window opens whole inside the screen's work area: a position remembered on a larger
// screen or partly off this one is moved and cut down to it, and a content that asks for more
// than the screen opens at the screen's size, wherever its opener stands.
TEST_F (VindorWindowTest, AWindowOpensWholeInsideTheScreensWorkArea)
{
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    struct Case { const char* remembered; int contentWidth, contentHeight; };
    const Case cases[] = {
        { "", 2 * 1600, 600 },                      // wider than any screen here
        { "", 500, 3 * 1000 },                      // taller
        { "900 500 1000 700", 320, 160 },           // remembered half off the right and bottom edges
        { "-300 -200 600 400", 320, 160 },          // off the left and top edges
        { "100 50 1900 1300", 320, 160 },           // remembered on a larger screen
        { "1590 990 400 300", 320, 160 },           // nearly all of it off the screen
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.remembered) + " / " + juce::String (c.contentWidth) + "x" + juce::String (c.contentHeight));
        const juce::String title ("Zaslon");
        auto* content = rememberedContent (title, c.remembered, c.contentWidth, c.contentHeight);
        auto* window = VindorWindow::launchNormal (title, content, &opener, &opener);
        pump();
        EXPECT_TRUE (area.contains (window->getScreenBounds())) << window->getScreenBounds().toString() << " in " << area.toString();
        EXPECT_GE (window->getWidth(), 300);
        EXPECT_GE (window->getHeight(), 200);
        window->closeKW();
        pump();
    }
}

/** Whether the framework's bounds of a window are where the server holds it: the same in the
    server's pixels, each of the framework's units being `scale` of them (a half rounds either way). */
bool heldAlike (juce::Rectangle<int> framework, juce::Rectangle<int> server, double scale)
{
    const auto pixels = framework.toDouble() * scale;
    const double slack = scale / 2.0;
    return std::abs (pixels.getX() - server.getX()) <= slack && std::abs (pixels.getY() - server.getY()) <= slack
           && std::abs (pixels.getRight() - server.getRight()) <= slack && std::abs (pixels.getBottom() - server.getBottom()) <= slack;
}

/** Whole with its frame on the screen as the server holds them, and held there by the program too. */
bool standsWhole (juce::Component& window, double scale)
{
    const auto shown = wtest::onServer (window);
    return shown && wtest::screenOnServer().contains (shown->framed) && heldAlike (window.getScreenBounds(), shown->window, scale);
}

juce::String whereItStands (juce::Component& window)
{
    const auto shown = wtest::onServer (window);
    return "on the server " + (shown ? shown->toString() : juce::String ("nowhere")) + " of " + wtest::screenOnServer().toString()
           + ", the program holding it at " + window.getScreenBounds().toString();
}

bool frameIsKnown (juce::Component& window)
{
    auto* peer = window.getPeer();
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize {};
    return frame && frame->getTop() > 0;
}

/** The scale the child's screen asks for, and the framework's, which must be that one. */
double theScreensScale()
{
    const auto scale = wtest::OwnScreen::takeTheDesktopsScale();
    EXPECT_EQ (scale, juce::SystemStats::getEnvironmentVariable (wtest::OwnScreen::kScaleVariable, "1").getDoubleValue())
        << "the framework does not work at the desktop's scale";
    return scale;
}

// Under a window manager a window's frame (its title bar and borders) takes room of the screen
// too: the window with its frame opens whole inside the work area, also when the manager frames
// it only after the program has placed it (a busy machine: the manager is held meanwhile, and
// then either leaves the window where it stood with the title bar above it or moves it by a
// frame the program placed it without). Run with openbox on a laptop's 1366 x 768, and on a screen
// of twice its pixels where the desktop scales programs by 2, in a process of its own each.
TEST_F (VindorWindowTest, DISABLED_AFramedWindowOpensWholeInsideTheScreensWorkArea)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    const auto scale = theScreensScale();
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    struct Case { const char* remembered; int contentWidth, contentHeight; bool managerBusy; };
    const Case cases[] = {
        { "", 500, 3 * 1000, false },            // taller than the screen
        { "", 600, 700, false },                 // fits without its frame, not with it
        { "100 60 900 600", 320, 160, false },   // remembered where the frame's title bar is off the bottom
        { "", 500, 3 * 1000, true },
        { "", 600, 700, true },
        { "100 0 600 700", 320, 160, true },     // remembered at the screen's top edge
        { "100 60 900 600", 320, 160, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.remembered) + " / " + juce::String (c.contentWidth) + "x" + juce::String (c.contentHeight)
                      + (c.managerBusy ? " / framed late" : ""));
        const juce::String title ("Okvir");
        auto* content = rememberedContent (title, c.remembered, c.contentWidth, c.contentHeight);
        VindorWindow* window = nullptr;
        {
            std::optional<wtest::OwnScreen::HeldManager> busy;
            if (c.managerBusy)
            {
                busy.emplace();
                ASSERT_TRUE (busy->isHeld()) << "no window manager to hold";
            }
            window = VindorWindow::launchNormal (title, content, &opener, &opener);
            pump (150);
        }
        ASSERT_TRUE (wtest::waitFor ([&] { return frameIsKnown (*window); })) << "no window manager framed the window";
        // Placed again once framed, perhaps a moment later.
        EXPECT_TRUE (wtest::waitFor ([&] { return standsWhole (*window, scale); })) << whereItStands (*window);
        window->closeKW();
        pump();
    }
}

TEST (FramedWindowOnAScreen, AWindowWithItsFrameOpensWholeOnALaptopsScreenAtEveryScale)
{
    for (const int scale : { 1, 2 })
    {
        wtest::OwnScreen screen (1366 * scale, 768 * scale, wtest::OwnScreen::Manager::openbox, scale);
        juce::String output;
        EXPECT_TRUE (screen.runTest ("VindorWindowTest.DISABLED_AFramedWindowOpensWholeInsideTheScreensWorkArea", output))
            << "at scale " << scale << "\n" << output;
    }
}

/** Moves and resizes a window as a person does, to `to` in the server's pixels: through the
    window manager (as its pager asks), or without one, as another program may. */
void moveAsThePerson (juce::Component& window, juce::Rectangle<int> to, bool managed)
{
    auto* display = wtest::serverPixelsDisplay();
    auto* peer = window.getPeer();
    if (display == nullptr || peer == nullptr)
        return;
    const auto w = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    if (managed)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom (display, "_NET_MOVERESIZE_WINDOW", 0);
        event.xclient.format = 32;
        constexpr long kStaticGravity = 10, kAllFour = 0xf << 8, kFromAPager = 2 << 12;
        event.xclient.data.l[0] = kStaticGravity | kAllFour | kFromAPager;
        event.xclient.data.l[1] = to.getX();
        event.xclient.data.l[2] = to.getY();
        event.xclient.data.l[3] = to.getWidth();
        event.xclient.data.l[4] = to.getHeight();
        XSendEvent (display, DefaultRootWindow (display), 0, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    else
        XMoveResizeWindow (display, w, to.getX(), to.getY(), (unsigned int) to.getWidth(), (unsigned int) to.getHeight());
    XSync (display, 0);
}

// A window opens again where it was left, to the pixel: moved and resized by the program or by the
// person, closed and opened twice, it stands where it stood when it was closed, in the
// framework's units and in the server's pixels; so does a place stored by an earlier version. Run on screens of their own, without a window
// manager and under openbox at the desktop's scale 1, and under openbox at scale 2 (the framework
// reads the desktop's scale only where a window manager tells the screen's work area).
TEST_F (VindorWindowTest, DISABLED_AWindowReopensWhereItWasLeft)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    const auto scale = theScreensScale();
    const bool managed = juce::SystemStats::getEnvironmentVariable (wtest::OwnScreen::kManagerVariable, "-1").getIntValue() > 0;
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    struct Move { const char* who; bool byThePerson; juce::Rectangle<int> to; };
    const Move moves[] = {
        { "the program", false, { 201, 151, 421, 301 } },               // in the framework's units
        { "the person", true, { 333, 217, 503, 289 } },                 // in the server's pixels
        { "the person, to even pixels", true, { 400, 240, 600, 400 } },
    };
    for (const auto& move : moves)
    {
        SCOPED_TRACE (move.who);
        const juce::String title ("Ponovno " + juce::String (move.who));
        settings.user().removeValue (VindorWindow::positionKey (title));
        auto* window = VindorWindow::launchNormal (title, new wtest::RecordingContent(), &opener, &opener);
        ASSERT_TRUE (wtest::standsStill (*window)) << whereItStands (*window);
        const auto before = wtest::onServer (*window);
        if (move.byThePerson)
            moveAsThePerson (*window, move.to, managed);
        else
            window->setBounds (move.to);
        // A busy window manager carries out the person's move later than the window stands still
        // for a moment: where it was left is read only once the move has begun.
        ASSERT_TRUE (wtest::waitFor ([&] { return wtest::onServer (*window) != before; }, 15000)) << whereItStands (*window);
        ASSERT_TRUE (wtest::standsStill (*window)) << whereItStands (*window);
        const auto left = window->getScreenBounds();
        const auto leftOnServer = wtest::onServer (*window);
        ASSERT_TRUE (leftOnServer.has_value());
        window->closeKW();
        pump();
        const auto saved = settings.user().getValue (VindorWindow::positionKey (title));
        for (int reopened = 1; reopened <= 2; ++reopened)
        {
            window = VindorWindow::launchNormal (title, new wtest::RecordingContent(), &opener, &opener);
            ASSERT_TRUE (wtest::standsStill (*window)) << whereItStands (*window);
            const auto shown = wtest::onServer (*window);
            ASSERT_TRUE (shown.has_value());
            const auto again = "opened " + juce::String (reopened) + " times again, remembered as \"" + saved + "\"";
            EXPECT_EQ (window->getScreenBounds().toString(), left.toString()) << again;
            // A person's move may leave the window between two of the framework's units, where
            // the program cannot say it: there it opens on the nearest.
            if (leftOnServer->window == (left.toDouble() * scale).toNearestInt())
                EXPECT_EQ (shown->window.toString(), leftOnServer->window.toString()) << again;
            else
                EXPECT_TRUE (heldAlike (left, shown->window, scale)) << again << "; on the server " << shown->toString();
            window->closeKW();
            pump();
        }
    }

    // As earlier versions stored the place: its four numbers in the framework's units, and under
    // a window manager those followed by the frame it drew (" frame top left bottom right", in
    // the framework's units), which a window not framed yet would take as a move by that frame.
    const juce::Rectangle<int> kept { 211, 163, 431, 297 };
    juce::StringArray storedTexts { kept.toString() };
    {
        auto* probe = VindorWindow::launchNormal ("Okvir", new wtest::RecordingContent(), &opener, &opener);
        ASSERT_TRUE (wtest::standsStill (*probe)) << whereItStands (*probe);
        if (managed)
        {
            ASSERT_TRUE (wtest::waitFor ([&] { return frameIsKnown (*probe); }));
            const auto frame = *probe->getPeer()->getFrameSizeIfPresent();
            storedTexts.add (kept.toString() + " frame " + juce::String (frame.getTop()) + " " + juce::String (frame.getLeft()) + " "
                             + juce::String (frame.getBottom()) + " " + juce::String (frame.getRight()));
        }
        probe->closeKW();
        pump();
    }
    for (const auto& stored : storedTexts)
    {
        SCOPED_TRACE ("stored as \"" + stored + "\"");
        const juce::String title ("Shranjeno " + juce::String (storedTexts.indexOf (stored)));
        settings.user().setValue (VindorWindow::positionKey (title), stored);
        auto* window = VindorWindow::launchNormal (title, new wtest::RecordingContent(), &opener, &opener);
        ASSERT_TRUE (wtest::standsStill (*window)) << whereItStands (*window);
        EXPECT_EQ (window->getScreenBounds().toString(), kept.toString()) << whereItStands (*window);
        const auto shown = wtest::onServer (*window);
        ASSERT_TRUE (shown.has_value());
        EXPECT_EQ (shown->window.toString(), (kept.toDouble() * scale).toNearestInt().toString()) << whereItStands (*window);
        window->closeKW();
        pump();
    }
}

// The framework lets go of a window's picture when it was not painted for three seconds and, as it
// paints it again, asks the server for the window's place anew, by the frame it knows in its own
// units rounded down: under a window manager whose frame is not a whole number of units (openbox's
// border of one pixel at scale 2) a window standing still moved a pixel, long after it was placed.
// Painted again twice after that pause, it stays where it stood to the pixel.
TEST_F (VindorWindowTest, DISABLED_AWindowPaintedAgainAfterAPauseStaysWhereItStood)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    theScreensScale();
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    auto* window = VindorWindow::launchNormal ("Pri miru", new wtest::RecordingContent(), &opener, &opener);
    ASSERT_TRUE (wtest::standsStill (*window)) << whereItStands (*window);
    const auto stood = wtest::onServer (*window);
    ASSERT_TRUE (stood.has_value());
    for (int pause = 1; pause <= 2; ++pause)
    {
        // Longer than the framework keeps the picture of a window it does not paint: nothing
        // tells when it has let go of it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (3500);
        window->repaint();
        ASSERT_TRUE (wtest::standsStill (*window)) << whereItStands (*window);
        const auto shown = wtest::onServer (*window);
        ASSERT_TRUE (shown.has_value());
        EXPECT_EQ (shown->window.toString(), stood->window.toString()) << "painted again after pause " << pause;
    }
    window->closeKW();
    pump();
}

TEST (VindorWindowOnAScreen, AWindowPaintedAgainAfterAPauseStaysWhereItStoodAtEveryScale)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runAtEveryScale ("VindorWindowTest.DISABLED_AWindowPaintedAgainAfterAPauseStaysWhereItStood", failed)) << failed;
}

// The server's word that a window moved may reach the framework along with the answer to a
// question it asked the server meanwhile: it then waits in the framework's queue with nothing left
// to read on the connection. It is taken at once all the same, not at the person's next key or
// click: a window moved by another program (or by its window manager) and closed before any input
// was left where the framework last heard of it.
TEST_F (VindorWindowTest, AMoveHeardAlongWithAnAnswerIsTakenWithoutFurtherInput)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    auto* display = wtest::serverPixelsDisplay();
    ASSERT_NE (display, nullptr);
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    auto* window = VindorWindow::launchNormal ("Premaknjeno", new wtest::RecordingContent(), &opener, &opener);
    ASSERT_TRUE (wtest::standsStill (*window)) << whereItStands (*window);
    const auto scale = window->getPeer()->getPlatformScaleFactor();
    for (const int step : { 1, 2, 3 })
    {
        SCOPED_TRACE ("move " + juce::String (step));
        const auto to = window->getScreenBounds().translated (29 * step, 17 * step);
        const auto w = (::Window) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle();
        XMoveWindow (display, w, juce::roundToInt (to.getX() * scale), juce::roundToInt (to.getY() * scale));
        XSync (display, 0);
        // A question of the framework's to the server: its answer brings the word of the move along.
        juce::ignoreUnused (juce::Desktop::getMousePosition());
        EXPECT_TRUE (wtest::waitFor ([&] { return window->getScreenBounds() == to; }, 3000))
            << "the framework holds " << window->getScreenBounds().toString() << ", moved to " << to.toString();
    }
    window->closeKW();
    pump();
}

TEST (VindorWindowOnAScreen, AWindowReopensWhereItWasLeftWithAndWithoutAWindowManagerAtEveryScale)
{
    juce::String failed;
    EXPECT_TRUE (wtest::OwnScreen::runAtEveryScale ("VindorWindowTest.DISABLED_AWindowReopensWhereItWasLeft", failed)) << failed;
}

// A window opened from another opens in front of it, where the person looks for it: an editor
// opened from its list a moment after the person clicked into the list (a window manager keeps a
// new window from taking the keyboard of the one the person works in, and puts it under that
// one), and one the manager frames only after the program asked for it in front (a busy
// machine), each a few times running. Run under openbox, in a process of its own.
TEST_F (VindorWindowTest, DISABLED_ANewWindowOpensInFrontOfItsOpener)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << wtest::OwnScreen::kNoScreen << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "(none)");
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    auto* listContent = new wtest::OpenerContent (nullptr, "list");
    listContent->addButton ("Close", 0);
    auto* list = VindorWindow::launchNormal ("Seznam", listContent, &opener, &opener);
    ASSERT_TRUE (wtest::standsStill (*list)) << whereItStands (*list);
    struct Case { const char* how; bool clickFirst, managerBusy; };
    const Case cases[] = { { "just after a click into the list", true, false },
                           { "framed late", false, true },
                           { "framed late, just after a click into the list", true, true } };
    for (const auto& c : cases)
        for (int time = 1; time <= 3; ++time)
        {
            SCOPED_TRACE (juce::String (c.how) + ", time " + juce::String (time));
            if (c.clickFirst)
                ASSERT_TRUE (wtest::xClickAt (*listContent, listContent->getLocalBounds().getCentre())) << wtest::xClickFault();
            VindorWindow* editor = nullptr;
            {
                std::optional<wtest::OwnScreen::HeldManager> busy;
                if (c.managerBusy)
                {
                    busy.emplace();
                    ASSERT_TRUE (busy->isHeld()) << "no window manager to hold";
                }
                editor = VindorWindow::launchNormal ("Urejanje", new wtest::RecordingContent(), listContent, listContent);
                pump (150);
            }
            ASSERT_TRUE (wtest::standsStill (*editor)) << whereItStands (*editor);
            EXPECT_TRUE (wtest::isAbove (*editor, *list)) << "the editor opened behind its list";
            editor->closeKW();
            pump();
            ASSERT_TRUE (wtest::standsStill (*list)) << whereItStands (*list);
        }
    list->closeKW();
    pump();
}

TEST (VindorWindowOnAScreen, ANewWindowOpensInFrontOfItsOpenerUnderAWindowManager)
{
    wtest::OwnScreen screen (1366, 768, wtest::OwnScreen::Manager::openbox);
    juce::String output;
    EXPECT_TRUE (screen.runTest ("VindorWindowTest.DISABLED_ANewWindowOpensInFrontOfItsOpener", output)) << output;
}

TEST_F (VindorWindowTest, TitleBarCloseClicksCancelOrClosesWithExitValueZero)
{
    struct Case { std::vector<std::pair<const char*, int>> buttons; const char* expectedAction; int notifications; };
    const std::vector<Case> cases {
        { { { "Cancel", 0 }, { "Save", 1 } }, "cancel", 1 },
        { { { "Print", 8 } }, "", 1 },
    };

    for (auto& c : cases)
    {
        wtest::RecordingOpener opener;
        for (auto& [label, code] : c.buttons)
            opener.addButton (label, code);
        juce::StringArray journal;
        auto* content = new wtest::RecordingContent (&journal);
        juce::Component::SafePointer<juce::Component> alive (content);
        auto* window = VindorWindow::launchNormal ("Zapiranje", content, &opener, &opener);
        pump();
        window->setExitValue (8);

        window->closeButtonPressed();
        EXPECT_EQ (journal.joinIntoString (","), juce::String (c.expectedAction) + (*c.expectedAction ? "," : "") + "prepareToClose:content");
        pump();

        ASSERT_EQ (opener.answers.size(), (size_t) c.notifications);
        EXPECT_EQ (opener.answers[0].exitValue, 0);
        EXPECT_EQ (alive.getComponent(), nullptr);
    }
}

TEST_F (VindorWindowTest, ClosingAParentClosesItsChildrenFirst)
{
    vtest::LogCapture log;
    juce::StringArray journal;
    wtest::RecordingOpener mainOpener;
    mainOpener.addButton ("Close", 0);
    auto* parentContent = new wtest::OpenerContent (&journal, "parent");
    auto* parent = VindorWindow::launchNormal ("Stars", parentContent, &mainOpener, &mainOpener);

    parentContent->addButton ("Close", 0);
    juce::Array<juce::Component::SafePointer<juce::Component>> children;
    for (auto name : { "a", "b", "c" })
    {
        auto* child = new wtest::RecordingContent (&journal, name);
        children.add (child);
        VindorWindow::launchNormal (juce::String ("Otrok ") + name, child, parentContent, parentContent);
    }
    pump();
    EXPECT_EQ (parentContent->getChildWindows().size(), 3);

    parent->closeKW();
    EXPECT_EQ (journal, juce::StringArray ({ "prepareToClose:a", "prepareToClose:b", "prepareToClose:c", "prepareToClose:parent" }));
    EXPECT_TRUE (parentContent->getChildWindows().isEmpty());
    EXPECT_TRUE (log.contains ("3 child windows to close"));
    EXPECT_TRUE (log.contains ("closing all 3 child windows"));
    for (auto name : { "a", "b", "c" })
        EXPECT_TRUE (settings.user().containsKey (juce::String ("Otrok ") + name + ":pos"));
    pump();
    for (auto& c : children)
        EXPECT_EQ (c.getComponent(), nullptr);
}

TEST_F (VindorWindowTest, ClosingTwiceDeletesOnce)
{
    vtest::LogCapture log;
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    auto* window = VindorWindow::launchNormal ("Dvakrat", new wtest::RecordingContent(), &opener, &opener);
    pump();
    window->closeKW();
    window->closeKW();
    pump();
    int finished = 0;
    for (auto& line : log.lines())
        finished += line.contains ("<NormalKWindowCallback::kwFinished>") ? 1 : 0;
    EXPECT_EQ (finished, 1);
}

TEST_F (VindorWindowTest, AWindowDeletedByAnotherRoadLeavesNoDanglingReference)
{
    juce::StringArray journal;
    wtest::RecordingOpener mainOpener;
    mainOpener.addButton ("Close", 0);
    auto* parentContent = new wtest::OpenerContent (&journal, "parent");
    auto* parent = VindorWindow::launchNormal ("Stars", parentContent, &mainOpener, &mainOpener);

    parentContent->addButton ("Close", 0);
    auto* childContent = new wtest::RecordingContent (&journal, "child");
    auto* child = VindorWindow::launchNormal ("Otrok", childContent, parentContent, parentContent);
    parentContent->currentChild = child;
    pump();
    ASSERT_EQ (parentContent->getChildWindows().size(), 1);

    // Hiding finishes the window without closeKW; the manager deletes it on the next message.
    child->setVisible (false);
    pump();

    EXPECT_EQ (parentContent->currentChild.get(), nullptr);
    EXPECT_TRUE (parentContent->getChildWindows().isEmpty());
    EXPECT_FALSE (journal.contains ("prepareToClose:child"));
    parentContent->closeAllChildWindows(); // must not reach the deleted window
    EXPECT_EQ (parentContent->answers, 0);
    parent->closeKW();
    pump();
}

TEST_F (VindorWindowTest, AnOpenerDeletedBeforeItsChildIsNotCalled)
{
    juce::StringArray journal;
    auto opener = std::make_unique<wtest::RecordingOpener>();
    opener->addButton ("Save", 1);
    auto* content = new wtest::RecordingContent (&journal);
    juce::Component::SafePointer<juce::Component> alive (content);
    auto* window = VindorWindow::launchNormal ("Sirota", content, nullptr, opener.get());
    pump();

    opener.reset();
    EXPECT_EQ (content->opener.get(), nullptr);
    window->getButton (0)->triggerClick(); // answers, but nobody is listening any more
    pump();
    EXPECT_EQ (journal, juce::StringArray ({ "ok", "prepareToClose:content" }));
    EXPECT_EQ (alive.getComponent(), nullptr);
}

TEST_F (VindorWindowTest, ContentWithoutItsWindowPointerStillReachesTheWindowThroughItsParents)
{
    vtest::LogCapture log;
    wtest::RecordingOpener opener;
    opener.addButton ("Close", 0);
    auto* content = new wtest::RecordingContent();
    auto* window = VindorWindow::launchNormal ("Posredno", content, &opener, &opener);
    content->myWindow = nullptr;

    content->notifyKWindowListener();
    EXPECT_TRUE (log.contains ("trying to inform parent along hard way"));
    ASSERT_EQ (opener.answers.size(), 1u);
    EXPECT_EQ (opener.answers[0].source, static_cast<KWindow*> (window));
    window->closeKW();
    pump();
}

TEST_F (VindorWindowTest, OpenerClosingTheChildInsideTheClickLeavesOneDeletion)
{
    vtest::LogCapture log;
    wtest::RecordingOpener opener;
    opener.addButton ("Save", 1);
    opener.onAnswer = [&opener] (KWindow* source) { EXPECT_TRUE (opener.checkChildResult (source, 1, 3)); };
    auto* content = new wtest::RecordingContent();
    juce::Component::SafePointer<juce::Component> alive (content);
    auto* window = VindorWindow::launchNormal ("Dvojno zapiranje", content, &opener, &opener);
    opener.currentChild = window;

    window->getButton (0)->triggerClick();
    pump();

    EXPECT_EQ (alive.getComponent(), nullptr);
    EXPECT_EQ (opener.currentChild.get(), nullptr);
    int closes = 0, finished = 0;
    for (auto& line : log.lines())
    {
        closes += line.contains ("<VindorWindow::closeKW> inside Dvojno zapiranje") ? 1 : 0;
        finished += line.contains ("<NormalKWindowCallback::kwFinished> here:1") ? 1 : 0;
    }
    EXPECT_EQ (closes, 2) << "once by the opener, once by the bar";
    EXPECT_EQ (finished, 1);
}

TEST_F (VindorWindowTest, ListenerThatIsNoSetupGetsOkAndCancel)
{
    juce::Component plain;
    auto* window = VindorWindow::launchNormal ("Brez", new wtest::RecordingContent(), &plain, &plain);
    pump();
    EXPECT_EQ (window->getButton (0)->getCommandID(), 1);
    EXPECT_EQ (window->getButton (1)->getCommandID(), 0);
    EXPECT_FALSE (window->hasButton (1));
    EXPECT_EQ (window->getButton (2), nullptr);
    window->closeKW();
    pump();
}
TEST_F (VindorWindowTest, TitleBarCloseOfAWindowWithCloseAfterAskingAsksFirst)
{
    for (int answer : { 2, 1 })
    {
        vtest::ScriptedAnswerer answerer;
        answerer.then (answer);
        wtest::RecordingOpener opener;
        opener.addButton ("Close", 2);
        opener.addButton ("Print", 8);
        juce::StringArray journal;
        auto* content = new wtest::RecordingContent (&journal);
        juce::Component::SafePointer<juce::Component> alive (content);
        auto* window = VindorWindow::launchNormal ("Vprasanje", content, &opener, &opener);
        pump();

        window->closeButtonPressed();
        pump();
        ASSERT_EQ (answerer.asked.size(), 1u);
        EXPECT_EQ (answerer.asked[0].message, TRANS ("cancel edit question"));
        if (answer == 1)
        {
            ASSERT_EQ (opener.answers.size(), 1u);
            EXPECT_EQ (opener.answers[0].exitValue, 2);
            EXPECT_EQ (alive.getComponent(), nullptr);
        }
        else
        {
            EXPECT_TRUE (opener.answers.empty());
            ASSERT_NE (alive.getComponent(), nullptr);
            EXPECT_TRUE (window->isShowing());
            window->closeKW();
            pump();
        }
    }
}

struct FailureCase
{
    const char* name;
    bool cancelFails;
    std::vector<int> answers;
    size_t questions;
    bool closes;
    int exitValue;
    int closeCode = ButtonCode::cancel; // the code of the window's own close button
    const char* called = "ok,cancel";   // the actions run, in order
    bool keepsOpen = false;             // a content whose failures never close its window (the till)
};

/** A content whose failed actions leave its window open whatever is answered. */
struct ContentKeptOpenOnFailure : public wtest::RecordingContent
{
    using RecordingContent::RecordingContent;
    bool failureKeepsTheWindowOpen() const override { return true; }
};

void PrintTo (const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedAction : public ::testing::TestWithParam<FailureCase>
{
protected:
    vtest::TestSettings settings;
};

TEST_P (FailedAction, AsksWhetherToFixTheError)
{
    const auto c = GetParam();
    vtest::LogCapture log;
    vtest::ScriptedAnswerer answerer;
    for (int a : c.answers)
        answerer.then (a);

    wtest::RecordingOpener opener;
    opener.addButton ("Close", c.closeCode);
    opener.addButton ("Save", 1);
    juce::StringArray journal;
    auto* content = c.keepsOpen ? new ContentKeptOpenOnFailure (&journal) : new wtest::RecordingContent (&journal);
    content->failOk = true;
    content->failCancel = c.cancelFails;
    juce::Component::SafePointer<juce::Component> alive (content);
    auto* window = VindorWindow::launchNormal ("Napaka", content, &opener, &opener);
    pump();

    window->getButton (0)->triggerClick();
    pump();

    ASSERT_EQ (answerer.asked.size(), c.questions) << c.name;
    const auto& q = answerer.asked[0];
    EXPECT_EQ (q.icon, vindoro::kIconWarning);
    EXPECT_EQ (q.title, TRANS ("Napaka"));
    if (c.keepsOpen)
    {
        // Only going back to fix it is offered: no answer closes the window.
        EXPECT_EQ (q.message, TRANS ("Error occured: ") + "manjka kupec.\n" + TRANS ("The window stays open to fix the error."));
        ASSERT_EQ (q.buttons.size(), 1u);
        EXPECT_EQ (q.buttons[0].text, TRANS ("OK"));
    }
    else
        EXPECT_EQ (q.message, TRANS ("Error occured: ") + "manjka kupec.\n" + TRANS ("Do you wish to fix this error?"));
    // A close that asks is asked as its button asks: the failure's "No" loses nothing unasked.
    if (c.closeCode == ButtonCode::cancelAsk && c.questions > 1)
        EXPECT_EQ (answerer.asked[1].message, TRANS ("cancel edit question"));
    journal.removeString ("prepareToClose:content");
    if (c.answers.front() == 2)
        EXPECT_EQ (journal.joinIntoString (","), juce::String (c.called)) << c.name;
    EXPECT_EQ (alive.getComponent() == nullptr, c.closes) << c.name;
    if (c.closes)
    {
        // The cancel action told the opener, with the exit value the bar set for it.
        ASSERT_EQ (opener.answers.size(), 1u);
        EXPECT_EQ (opener.answers[0].exitValue, c.exitValue);
    }
    else
    {
        EXPECT_EQ (window->getExitValue(), c.exitValue) << c.name;
        // Kept open by the failure's question, not by the close's own.
        if (c.closeCode == ButtonCode::cancel || c.keepsOpen)
            EXPECT_TRUE (log.contains ("going back to fix the problem"));
        window->closeKW();
        pump();
    }
}

INSTANTIATE_TEST_SUITE_P (VindorWindow, FailedAction,
    ::testing::Values (FailureCase { "no runs the cancel action, which closes", false, { 2 }, 1, true, 0 },
                       FailureCase { "yes keeps the window for fixing", false, { 1 }, 1, false, 1 },
                       FailureCase { "cancel keeps the window for fixing", false, { 0 }, 1, false, 1 },
                       FailureCase { "a failing cancel asks again", true, { 2, 0 }, 2, false, 0, ButtonCode::cancel, "ok,cancel" },
                       FailureCase { "no on a window whose close asks asks that question; its no keeps the window", false,
                                     { 2, 2 }, 2, false, ButtonCode::cancelAsk, ButtonCode::cancelAsk, "ok,cancelAsk" },
                       FailureCase { "no on a window whose close asks asks that question; its yes closes the window", false,
                                     { 2, 1 }, 2, true, ButtonCode::cancelAsk, ButtonCode::cancelAsk, "ok,cancelAsk" },
                       FailureCase { "a window kept open on failure offers only going back, even to a no", false,
                                     { 2 }, 1, false, 1, ButtonCode::cancelAsk, "ok", true }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });
} // namespace

namespace
{
// Renders a launched window with its bar to /tmp for a look by eye; checks only what a picture
// must show: the content above and the buttons in a row at the bottom.
TEST (VindorWindowPicture, RendersContentAboveTheButtonRow)
{
    vtest::TestSettings settings;
    wtest::RecordingOpener opener;
    opener.addButton ("Cancel", 0);
    opener.addButton ("Print", 8);
    opener.addButton ("Save", 1);
    auto* content = new wtest::RecordingContent();
    auto* window = VindorWindow::launchNormal ("Slika okna", content, &opener, &opener);
    window->setSize (480, 260);
    pump (100);

    auto image = window->createComponentSnapshot (window->getLocalBounds());
    EXPECT_TRUE (wtest::writePng (image, "/tmp/vindoro-framework-window.png"));
    // The content paints white; the window background around the buttons is light grey.
    EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, 20), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (3, image.getHeight() - 3), juce::Colour (0xFFD3D3D3));
    window->closeKW();
    pump();
}
} // namespace
