#pragma once
// Keeps a message box over the window it belongs to while it is shown, whatever the moment it was
// asked at: over its owner when the owner is on the screen; over the window the person works in
// (else the program's frontmost window) while the owner is not on the screen yet, as a window's
// part still being built, or when there is none; and again each time that window comes up or is
// moved (a window manager placing a window it has just framed). Lives as long as the box; main
// thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class BoxOverOwner : private juce::Timer
{
public:
    BoxOverOwner (juce::TopLevelWindow& box, juce::Component* owner);
    ~BoxOverOwner() override;

    /** Centres the box over the window it belongs to now, and follows that window from here on. */
    void place();

private:
    void timerCallback() override;
    /** Where the box belongs now: the owner on the screen, or the window of the person's work. */
    juce::Component* placeOver() const;

    juce::TopLevelWindow& box;
    juce::Component::SafePointer<juce::Component> owner;
    juce::Component::SafePointer<juce::Component> placedOver;
    juce::Rectangle<int> placedOverBounds;

    JUCE_DECLARE_NON_COPYABLE (BoxOverOwner)
};
