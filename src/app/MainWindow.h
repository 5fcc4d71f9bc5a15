#pragma once
// The program's one top-level window, holding the main board. Owned by MainWindowCallback, which
// the window manager owns; its close button closes every window opened from the board, then quits.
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

private:
    MainContentComponent* content = nullptr;
    // Set from the first close until it is settled: a close that comes again meanwhile (a second
    // request from the window manager while the windows are asked, or before the quit takes hold)
    // is the same close, not another one.
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
