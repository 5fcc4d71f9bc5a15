#pragma once
// The program's one top-level window, holding the main board. Owned by MainWindowCallback, which
// the window manager owns; its close button closes every window opened from the board, then quits.
// Every other request to end the program takes the same close, so a board window the person keeps
// open (a document being corrected) keeps the program running whichever way the end was asked.
#include <juce_gui_basics/juce_gui_basics.h>

class MainContentComponent;

class MainWindow final : public juce::DocumentWindow
{
public:
    static constexpr juce::uint32 kBackground = 0xFFD3D3D3;

    explicit MainWindow (const juce::String& title);
    ~MainWindow() override;

    void closeButtonPressed() override;

    MainContentComponent* getContent() const { return content; }

    /** The program's main window, or nullptr while none is open. */
    static MainWindow* getOpen();
    /** True once a close has closed every window of the board: nothing holds the program. */
    bool hasClosedTheBoard() const { return boardClosed; }

private:
    MainContentComponent* content = nullptr;
    // Set from the first close until it is settled: a close that comes again meanwhile (a second
    // request from the window manager while the windows are asked, or before the quit takes hold)
    // is the same close, not another one.
    bool closing = false;
    bool boardClosed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
