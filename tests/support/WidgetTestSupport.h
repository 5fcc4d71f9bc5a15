#pragma once
// Small helpers of the tests that run components: the message loop, a child found by its type,
// synthetic mouse events, acting on a real alert window once it is up, and painting a component
// into a PNG under /tmp for a look by eye.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace wtest
{
/** Pumps the message loop so deferred deletions and async updates run. */
inline void pump (int ms = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** The first component of type T below `c` (depth first, a child before its own children), or null. */
template <typename T>
T* findChild (juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (auto* hit = dynamic_cast<T*> (child))
            return hit;
        if (auto* inner = findChild<T> (*child))
            return inner;
    }
    return nullptr;
}

/** The first component of type T below `c` that `matches`, or null. */
template <typename T>
T* findChild (juce::Component& c, const std::function<bool (T&)>& matches)
{
    for (auto* child : c.getChildren())
    {
        if (auto* hit = dynamic_cast<T*> (child); hit != nullptr && matches (*hit))
            return hit;
        if (auto* inner = findChild<T> (*child, matches))
            return inner;
    }
    return nullptr;
}

/** Acts on the next modal alert window, from inside its modal loop: a timer looks for a modal alert
    window that was not handled yet (a later one may be built at the same address). Gives up two
    seconds after nothing it waits behind stands, so a window that never comes leaves nothing
    running: while an alert acted on earlier is still up (an import's progress, however long the
    import takes on a loaded machine), the next one can only come after it. */
class AlertActor : private juce::Timer
{
public:
    static void whenOpens (std::function<void (juce::AlertWindow&)> act) { new AlertActor (std::move (act)); }

private:
    explicit AlertActor (std::function<void (juce::AlertWindow&)> a)
        : act (std::move (a)), deadline (juce::Time::getMillisecondCounter() + kPatience)
    {
        startTimer (10);
    }

    void timerCallback() override
    {
        auto* w = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (w != nullptr && ! w->getProperties().contains ("handled"))
        {
            stopTimer();
            w->getProperties().set ("handled", true);
            act (*w);
            delete this;
        }
        else if (w != nullptr)
        {
            deadline = juce::Time::getMillisecondCounter() + kPatience;
        }
        else if (juce::Time::getMillisecondCounter() > deadline)
        {
            stopTimer();
            delete this;
        }
    }

    static constexpr juce::uint32 kPatience = 2000;
    std::function<void (juce::AlertWindow&)> act;
    juce::uint32 deadline;
};

inline void whenAlertOpens (std::function<void (juce::AlertWindow&)> act) { AlertActor::whenOpens (std::move (act)); }

inline juce::MouseEvent mouseAt (juce::Component& c, int x, int y, int clicks = 1,
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> p ((float) x, (float) y);
    return juce::MouseEvent (source, p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, clicks, false);
}

/** Left-button presses and releases at a point of `target` as the window system delivers them,
    through its window's peer: whatever lies on top at that point takes them. `clicks` presses in
    quick succession make a double click; a new call is never part of an earlier one. False when
    the target is on no window. */
inline bool clickAt (juce::Component& target, juce::Point<int> local, int clicks = 1)
{
    auto* peer = target.getPeer();
    if (peer == nullptr)
        return false;
    static juce::int64 clock = juce::Time::currentTimeMillis();
    clock += 5000;
    const auto p = peer->getComponent().getLocalPoint (&target, local).toFloat();
    using Source = juce::MouseInputSource;
    // The pointer gets there first, as a real one does: a press takes the component found under
    // the pointer's last place in that window, which may be from before the window was laid out.
    peer->handleMouseEvent (Source::InputSourceType::mouse, p, juce::ModifierKeys(), Source::defaultPressure,
                            Source::defaultOrientation, clock += 20);
    for (int n = 0; n < clicks; ++n)
    {
        peer->handleMouseEvent (Source::InputSourceType::mouse, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                Source::defaultPressure, Source::defaultOrientation, clock += 20);
        peer->handleMouseEvent (Source::InputSourceType::mouse, p, juce::ModifierKeys(), Source::defaultPressure,
                                Source::defaultOrientation, clock += 20);
    }
    pump();
    return true;
}

/** Clicks the middle of `target` through its window (see clickAt). */
inline bool clickOn (juce::Component& target, int clicks = 1)
{
    return clickAt (target, target.getLocalBounds().getCentre(), clicks);
}

/** A key as the window system delivers it to the window of `anyInWindow`: to the component
    that holds the keyboard focus. False when the component is on no window. */
inline bool pressKey (juce::Component& anyInWindow, const juce::KeyPress& key)
{
    auto* peer = anyInWindow.getPeer();
    if (peer == nullptr)
        return false;
    peer->handleKeyPress (key);
    pump();
    return true;
}

/** Types the characters one key at a time (see pressKey). */
inline bool typeKeys (juce::Component& anyInWindow, const juce::String& text)
{
    for (auto c : text)
        if (! pressKey (anyInWindow, juce::KeyPress ((int) c, 0, c)))
            return false;
    return true;
}

/** What a window manager does to a window when it activates it again (after a window above it
    went, a drop-down closed, a window was raised): the window's keyboard focus is taken away and
    given back, as the window system reports it. False when the component is on no window. */
inline bool passFocusAround (juce::Component& anyInWindow)
{
    auto* peer = anyInWindow.getPeer();
    if (peer == nullptr)
        return false;
    peer->handleFocusLoss();
    pump();
    peer->handleFocusGain();
    pump();
    return true;
}

/** Pumps the message loop until `done` holds, up to `ms` (a loaded machine may need long). */
inline bool waitFor (const std::function<bool()>& done, int ms = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pump (20);
    }
    return true;
}

inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

/** Writes the picture to the file (its folder made when missing); false for no picture or a failed write. */
inline bool writePng (const juce::Image& image, const juce::String& path)
{
    if (! image.isValid())
        return false;
    juce::File file (path);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace wtest
