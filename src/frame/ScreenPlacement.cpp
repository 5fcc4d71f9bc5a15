#include "frame/ScreenPlacement.h"
#include "core/Log.h"
#include "platform/gui/DesktopStacking.h"

namespace
{
juce::BorderSize<int> frameOf (juce::Component& window)
{
    // Known once a window manager has framed the window; before that, and without one, none.
    // The server knows it before the framework does.
    if (const auto frame = DesktopStacking::frameOf (window))
        return *frame;
    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;
    return {};
}

/** A least size set before the window manager framed the window may not leave room for the
    frame, and the manager keeps the window at least that large. */
void fitLeastSize (juce::Component& window, juce::BorderSize<int> frame, juce::Rectangle<int> area)
{
    if (auto* resizable = dynamic_cast<juce::ResizableWindow*> (&window))
        if (auto* limits = resizable->getConstrainer())
        {
            const auto room = frame.subtractedFrom (area);
            if (limits->getMinimumWidth() > room.getWidth() || limits->getMinimumHeight() > room.getHeight())
                resizable->setResizeLimits (juce::jmin (limits->getMinimumWidth(), room.getWidth()),
                                            juce::jmin (limits->getMinimumHeight(), room.getHeight()),
                                            limits->getMaximumWidth(), limits->getMaximumHeight());
        }
}

// Until a window manager has framed a window and the server holds it where the framework thinks
// it stands, the framework's bounds do not say where the window with its frame is: a manager
// frames a window too tall for the screen with its frame by keeping the bottom in sight and the
// title bar above the screen's edge, where the window itself may not move at all (the framework
// hears of nothing), and a placement asked while the framework does not know the frame yet
// lands a frame's height off. So the server is looked at until the framed window stands whole
// there, and the window placed again meanwhile; then the watch ends, and the person may move
// the window where they like. Owned by the window (a property), so it goes with it.
class FramedPlacementWatch : public juce::ReferenceCountedObject,
                             private juce::Timer
{
public:
    explicit FramedPlacementWatch (juce::Component& w) : window (&w) {}
    ~FramedPlacementWatch() override { stopTimer(); }

    void restart()
    {
        looks = 0;
        wholeLooks = 0;
        staleSince = 0;
        startTimer (kInterval);
    }

    static inline const juce::Identifier kProperty { "framedPlacementWatch" };

private:
    static constexpr int kInterval = 20;
    // A window manager on a busy machine may frame a window seconds after it was shown.
    static constexpr int kMostLooks = 10 * 1000 / kInterval;
    // Whole on a few looks running: a request of the framework's still on its way would show.
    static constexpr int kWholeLooks = 3;
    // Longer than a manager on a busy machine takes to answer a request.
    static constexpr juce::uint32 kStaleMs = 200;

    void timerCallback() override
    {
        auto* w = window.getComponent();
        if (w == nullptr || ++looks > kMostLooks)
        {
            stopTimer();
            return;
        }
        auto* peer = w->getPeer();
        if (peer == nullptr || ! w->isVisible())
            return;
        const auto frame = DesktopStacking::frameOf (*w);
        const auto server = DesktopStacking::boundsOf (*w);
        if (! frame || ! server)
        {
            wholeLooks = 0;
            staleSince = 0;
            return;
        }
        const auto known = peer->getFrameSizeIfPresent();
        auto bounds = w->getScreenBounds();
        // The framework may not have heard yet of the frame or of where the server holds the
        // window (a request of its own on the way): a placement asked now would land off. Or it
        // never will: a manager that moves its frame tells the window so by a message that may
        // come before the move, and the frame is learnt from such messages too. What the server
        // holds a while is what the window is placed from.
        if (! known || *known != *frame || *server != bounds)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (*server != lastServer || staleSince == 0)
                staleSince = now;
            lastServer = *server;
            wholeLooks = 0;
            if (now - staleSince < kStaleMs || server->getWidth() != bounds.getWidth() || server->getHeight() != bounds.getHeight())
                return;
            bounds = *server;
        }
        else if (ScreenPlacement::workAreaFor (bounds).contains (frame->addedTo (bounds)))
        {
            if (++wholeLooks >= kWholeLooks)
                stopTimer();
            return;
        }
        wholeLooks = 0;
        staleSince = 0;
        const auto area = ScreenPlacement::workAreaFor (bounds);
        fitLeastSize (*w, *frame, area);
        const auto placed = ScreenPlacement::within (bounds, area, *frame);
        vindoro::vlog ("FramedPlacementWatch", w->getName() + ": the server holds " + server->toString() + " framed "
                                                + juce::String (frame->getTop()) + ", the framework " + w->getScreenBounds().toString()
                                                + (known ? " framed " + juce::String (known->getTop()) : juce::String (" unframed"))
                                                + "; placed again at " + placed.toString() + " (look " + juce::String (looks) + ")");
        placeAgain (*w, placed);
    }

    /** Asks for `placed` even where the framework believes the window stands there already (it
        asks only for a change): by way of a pixel less, which also has it learn the frame. */
    static void placeAgain (juce::Component& w, juce::Rectangle<int> placed)
    {
        if (w.getScreenBounds() == placed)
            w.setBounds (placed.withHeight (juce::jmax (1, placed.getHeight() - 1)));
        w.setBounds (placed);
    }

    juce::Component::SafePointer<juce::Component> window;
    juce::Rectangle<int> lastServer;
    int looks = 0;
    int wholeLooks = 0;
    juce::uint32 staleSince = 0;
};

void watchFraming (juce::Component& window)
{
    // A part of another window is placed with it; without a window manager nothing frames a
    // window, and it stands where it was placed.
    if (! window.isOnDesktop() && window.getParentComponent() != nullptr)
        return;
    if (! DesktopStacking::hasWindowManager())
        return;
    auto& properties = window.getProperties();
    auto* watch = dynamic_cast<FramedPlacementWatch*> (properties[FramedPlacementWatch::kProperty].getObject());
    if (watch == nullptr)
    {
        watch = new FramedPlacementWatch (window);
        properties.set (FramedPlacementWatch::kProperty, watch);
    }
    watch->restart();
}

void place (juce::Component& window)
{
    const auto bounds = window.getScreenBounds();
    const auto area = ScreenPlacement::workAreaFor (bounds);
    const auto frame = frameOf (window);
    fitLeastSize (window, frame, area);
    // The framework asks the manager for a place by the frame it knows: while it does not know the
    // one the manager told the server, the window would land that frame off; the watch places it
    // once it does.
    if (auto* peer = window.getPeer())
        if (const auto told = DesktopStacking::frameOf (window))
            if (const auto known = peer->getFrameSizeIfPresent(); ! known || *known != *told)
                return;
    const auto placed = ScreenPlacement::within (bounds, area, frame);
    if (placed != bounds)
        window.setBounds (placed);
}
} // namespace

namespace ScreenPlacement
{
juce::Rectangle<int> within (juce::Rectangle<int> wanted, juce::Rectangle<int> area, juce::BorderSize<int> frame)
{
    const auto room = frame.subtractedFrom (area);
    const int width = juce::jlimit (0, juce::jmax (0, room.getWidth()), wanted.getWidth());
    const int height = juce::jlimit (0, juce::jmax (0, room.getHeight()), wanted.getHeight());
    const int x = juce::jlimit (room.getX(), juce::jmax (room.getX(), room.getRight() - width), wanted.getX());
    const int y = juce::jlimit (room.getY(), juce::jmax (room.getY(), room.getBottom() - height), wanted.getY());
    return { x, y, width, height };
}

juce::Rectangle<int> workAreaFor (juce::Rectangle<int> bounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* display = displays.getDisplayForRect (bounds))
        return display->userArea;
    if (const auto* display = displays.getPrimaryDisplay())
        return display->userArea;
    return bounds;
}

juce::Rectangle<int> roomFor (juce::Component& window)
{
    return frameOf (window).subtractedFrom (workAreaFor (window.getScreenBounds()));
}

void keepOnScreen (juce::Component& window)
{
    place (window);
    watchFraming (window);
}
} // namespace ScreenPlacement
