#pragma once
// A window opened from a row of another window's form (a chooser) holds that window while it is
// open: the owner takes no click and no key. A click on the owner brings the chooser forward with
// the keyboard; a key given to the owner (a window manager may activate it while the chooser
// stands in front, or before it has shown the chooser) goes on to the chooser, as typed there.
// Made by the chooser's window when it opens and let go when it closes; the owner may go first.
// Main thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VindorWindow;

class OwnerHold
{
public:
    /** Holds `owner` for `chooser`, the part of the owner that held the keyboard included. */
    OwnerHold (VindorWindow& chooser, juce::ResizableWindow& owner);
    ~OwnerHold();

    /** The window held; null once it has gone. */
    juce::ResizableWindow* getOwner() const;

    /** The part of a window that takes its keyboard while a chooser holds the window; null when
        none holds it. */
    static juce::Component* keyboardTakerOf (juce::Component& window);

private:
    class Pane;
    std::unique_ptr<Pane> pane;

    JUCE_DECLARE_NON_COPYABLE (OwnerHold)
};
