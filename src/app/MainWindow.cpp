#include "app/MainWindow.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "app/MainContentComponent.h"

using namespace juce;

MainWindow::MainWindow (const String& title)
    : DocumentWindow (title, Colour (kBackground), DocumentWindow::allButtons, true)
{
    String resources;
    if (auto* settings = getUserSettings())
        resources = settings->getValue ("resourcespath", {});
    const auto icon = ImageCache::getFromFile (File (resources + "/logo.png"));
    if (icon.isValid())
        setIcon (icon);

    setUsingNativeTitleBar (true);
    content = new MainContentComponent();
    setContentOwned (content, true);
    centreWithSize (getWidth(), getHeight());
    setResizable (true, false);
    setVisible (true);
    // The window itself takes no keyboard: when the window system activates it (after a click into
    // one of its rows, or its first focus-in, which comes at no fixed time) the part that holds the
    // keyboard keeps it, and what is typed next goes there.
    setWantsKeyboardFocus (false);
    setFocusContainerType (FocusContainerType::focusContainer);
}

MainWindow::~MainWindow()
{
    clearContentComponent();
}

void MainWindow::closeButtonPressed()
{
    if (closing)
    {
        vindoro::vlog ("VindorApplication::MainWindow::closeButtonPressed", "already closing");
        return;
    }
    closing = true;

    if (content != nullptr)
    {
        vindoro::vlog ("VindorApplication::MainWindow::closeButtonPressed", "staring here in main");
        const bool allClosed = content->closeAllChildWindows();
        vindoro::vlog ("VindorApplication::MainWindow::closeButtonPressed", "done here in main");
        // A window the person chose to go on working in (a document being corrected) keeps the
        // program running.
        if (! allClosed)
        {
            vindoro::vlog ("VindorApplication::MainWindow::closeButtonPressed", "a window stays open, the program goes on");
            closing = false;
            return;
        }
    }

    boardClosed = true;
    if (auto* app = JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

MainWindow* MainWindow::getOpen()
{
    for (int i = TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* board = dynamic_cast<MainWindow*> (TopLevelWindow::getTopLevelWindow (i)))
            return board;
    return nullptr;
}
