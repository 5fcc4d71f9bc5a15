#include "frame/CloseAfterTheClick.h"

namespace vindoro
{
namespace
{
// How often a window held for its click looks whether the click has ended.
constexpr int kClickEndLookMs = 15;

bool isPartOfWindow (juce::Component& window, const juce::Component* part)
{
    return part != nullptr && (part == &window || window.isParentOf (part));
}

/** Holds a window open while the person's click in it goes on, then closes it; deletes itself.
    The click has ended once the button is up and a double click's time has gone by since the
    last press in the window, by the program's own clock (the times the window system stamps its
    events with are not compared with it). */
class CloseWhenTheClickEnds : private juce::Timer,
                              private juce::MouseListener
{
public:
    explicit CloseWhenTheClickEnds (juce::Component& windowToClose) : window (&windowToClose)
    {
        // The rest of the click ends on the window as a whole: its parts, picked from already, take
        // no second press (a vessel or a tile would open a window of its own on a double click).
        // Laid over the window itself, not into its content, whose layout counts on its own parts.
        catcher.setInterceptsMouseClicks (true, false);
        catcher.setAlwaysOnTop (true);
        windowToClose.addAndMakeVisible (catcher);
        catcher.setBounds (windowToClose.getLocalBounds());
        juce::Desktop::getInstance().addGlobalMouseListener (this);
        startTimer (kClickEndLookMs);
    }

    ~CloseWhenTheClickEnds() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

private:
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (window != nullptr && isPartOfWindow (*window, e.eventComponent))
            lastPress = juce::Time::getMillisecondCounter();
    }

    void timerCallback() override
    {
        if (window != nullptr && (buttonHeld() || juce::Time::getMillisecondCounter() - lastPress < (juce::uint32) juce::MouseEvent::getDoubleClickTimeout()))
            return;
        stopTimer();
        if (auto* closing = dynamic_cast<KWindow*> (window.getComponent()))
            closing->closeKW();
        delete this;
    }

    static bool buttonHeld() { return juce::Desktop::getInstance().getMainMouseSource().isDragging(); }

    juce::Component::SafePointer<juce::Component> window;
    juce::Component catcher;
    juce::uint32 lastPress = juce::Time::getMillisecondCounter();
};
} // namespace

void closeAfterTheClick (KWindow& window)
{
    // A pick by a click reaches here while its button is down, as it is let go, or a moment later
    // where the chooser hears of the click through a change message: a press in the window within
    // a double click's time is a click under way. The press's time is the framework's, taken from
    // the window system's stamp against the program's clock at its first event; an event read late
    // then only shows the press later, which holds the window, never closes it early.
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto* component = dynamic_cast<juce::Component*> (&window);
    const bool pressedLately = juce::Time::getCurrentTime() - mouse.getLastMouseDownTime()
                               < juce::RelativeTime::milliseconds (juce::MouseEvent::getDoubleClickTimeout());
    if (component == nullptr || ! (mouse.isDragging() || pressedLately) || ! isPartOfWindow (*component, mouse.getComponentUnderMouse()))
    {
        window.closeKW();
        return;
    }
    new CloseWhenTheClickEnds (*component);
}
} // namespace vindoro
