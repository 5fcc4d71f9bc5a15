#include "frame/CloseAfterTheClick.h"

#include "frame/KWManager.h"
#include "frame/VindorWindow.h"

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

/** When the program handled the person's last press, by its own clock, and where. */
class ClickTimes : private juce::MouseListener,
                   public juce::DeletedAtShutdown
{
public:
    static ClickTimes& get()
    {
        if (instance == nullptr)
            instance = new ClickTimes();
        return *instance;
    }

    ~ClickTimes() override
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        instance = nullptr;
    }

    /** Whether the last press handled fell on `window` within a double click's time. */
    bool pressedLately (juce::Component& window) const
    {
        return isPartOfWindow (window, pressedOn.getComponent())
               && juce::Time::getMillisecondCounter() - handledAt < (juce::uint32) juce::MouseEvent::getDoubleClickTimeout();
    }

private:
    ClickTimes() { juce::Desktop::getInstance().addGlobalMouseListener (this); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        pressedOn = e.eventComponent;
        handledAt = juce::Time::getMillisecondCounter();
    }

    static inline ClickTimes* instance = nullptr;
    juce::Component::SafePointer<juce::Component> pressedOn;
    juce::uint32 handledAt = 0;
};

/** Whether the window manager still counts the window open (a child window holding work keeps it). */
bool stillOpen (const juce::Component* window)
{
    auto* manager = KWManager::getInstanceWithoutCreating();
    if (manager == nullptr || window == nullptr)
        return false;
    for (int i = 0; i < manager->getNumKWindows(); ++i)
        if (manager->getKWindow (i) == window)
            return true;
    return false;
}

/** Laid over a window waiting for the rest of its click: takes that rest, and gives every key it
    gets to `onKey`. */
class RestOfTheClick : public juce::Component
{
public:
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (onKey)
            onKey (key);
        return true;
    }

    // A key's press and release stays here.
    bool keyStateChanged (bool) override { return true; }

    std::function<void (const juce::KeyPress&)> onKey;
};

/** Holds a window open while the person's click in it goes on, then closes it; deletes itself
    once the window has gone. The click has ended once the button is up and a double click's time
    has gone by since the last press in the window, by the program's own clock (the times the
    window system stamps its events with are not compared with it), or at once when the person
    goes on: a press elsewhere, or a key. The window has answered already: the window it answered
    takes that press where it falls and those keys as typed, never the window that is going. */
class CloseWhenTheClickEnds : private juce::Timer,
                              private juce::MouseListener
{
public:
    CloseWhenTheClickEnds (juce::Component& windowToClose, VindorWindow* answeredWindow)
        : window (&windowToClose), answered (answeredWindow)
    {
        // The rest of the click ends on the window as a whole: its parts, picked from already, take
        // no second press (a vessel or a tile would open a window of its own on a double click).
        // Laid over the window itself, not into its content, whose layout counts on its own parts.
        catcher.setInterceptsMouseClicks (true, false);
        catcher.setAlwaysOnTop (true);
        windowToClose.addAndMakeVisible (catcher);
        catcher.setBounds (windowToClose.getLocalBounds());
        if (answered != nullptr)
        {
            // What is typed from now on is meant for the window answered, also while this one still
            // holds the keyboard (the click was in it, and a double click's second press brings it
            // forward with the keyboard): it goes on there in the order typed, as the window would
            // take it once this one had gone.
            catcher.setWantsKeyboardFocus (true);
            catcher.onKey = [this] (const juce::KeyPress& key) { handOn (key); };
            if (isPartOfWindow (windowToClose, juce::Component::getCurrentlyFocusedComponent()))
                catcher.grabKeyboardFocus();
        }
        juce::Desktop::getInstance().addGlobalMouseListener (this);
        startTimer (kClickEndLookMs);
    }

    ~CloseWhenTheClickEnds() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

private:
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (window == nullptr || closing)
            return;
        if (isPartOfWindow (*window, e.eventComponent))
        {
            lastPress = juce::Time::getMillisecondCounter();
            return;
        }
        // A press elsewhere (a button of the form, right after the pick): the person has gone on.
        // The window goes before that press's click completes, so whatever the click opens (a
        // question, a window) comes over the form and no later raise of the form covers it.
        close();
        if (auto* manager = KWManager::getInstanceWithoutCreating())
            manager->handleUpdateNowIfNeeded();
    }

    void handOn (const juce::KeyPress& key)
    {
        close();
        if (auto* to = answered.getComponent())
            to->typeInto (key);
    }

    void close()
    {
        if (closing)
            return;
        closing = true;
        if (auto* kw = dynamic_cast<KWindow*> (window.getComponent()))
            kw->closeKW();
    }

    void timerCallback() override
    {
        if (! closing)
        {
            if (window != nullptr && (buttonHeld() || juce::Time::getMillisecondCounter() - lastPress < (juce::uint32) juce::MouseEvent::getDoubleClickTimeout()))
                return;
            close();
        }
        // Keys still reaching the catcher go on until the window has gone; a window kept open (a
        // child of it holding work) takes its own again.
        if (window != nullptr && ! stillOpen (window.getComponent()))
            return;
        stopTimer();
        delete this;
    }

    static bool buttonHeld() { return juce::Desktop::getInstance().getMainMouseSource().isDragging(); }

    juce::Component::SafePointer<juce::Component> window;
    juce::Component::SafePointer<VindorWindow> answered;
    RestOfTheClick catcher;
    juce::uint32 lastPress = juce::Time::getMillisecondCounter();
    bool closing = false;
};
} // namespace

void closeAfterTheClick (KWindow& window)
{
    // A pick by a click reaches here while its button is down, as it is let go, or a moment later
    // where the chooser hears of the click through a change message: a press in the window within
    // a double click's time is a click under way. The press's time is the framework's, taken from
    // the window system's stamp against the program's clock at its first event; an event read late
    // then only shows the press later, which holds the window, never closes it early. A program
    // busy when the press came reads it late, stamped long before: the time it handled the press
    // counts too, as the rest of that double click is already on its way to this window.
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto* component = dynamic_cast<juce::Component*> (&window);
    const bool pressedLately = juce::Time::getCurrentTime() - mouse.getLastMouseDownTime()
                                   < juce::RelativeTime::milliseconds (juce::MouseEvent::getDoubleClickTimeout())
                               || (component != nullptr && ClickTimes::get().pressedLately (*component));
    if (component == nullptr || ! (mouse.isDragging() || pressedLately) || ! isPartOfWindow (*component, mouse.getComponentUnderMouse()))
    {
        window.closeKW();
        return;
    }
    // Its answer is given: the window it chose for takes the person's clicks and keys again at once,
    // as it would once this one had gone; only the rest of the click still ends here.
    VindorWindow* answered = nullptr;
    if (auto* chooser = dynamic_cast<VindorWindow*> (&window))
    {
        answered = chooser->answeredWindow();
        chooser->letOwnerGo();
    }
    new CloseWhenTheClickEnds (*component, answered);
}

void noteClickTimes()
{
    ClickTimes::get();
}
} // namespace vindoro
