#include "frame/ScreenPlacement.h"
#include "core/Log.h"
#include "platform/gui/DesktopStacking.h"

#include <optional>

namespace
{
/** Whether a window manager will frame the window: a window of its own on a desktop a manager
    runs; a part of another window is placed with it. */
bool framedByAManager (juce::Component& window)
{
    return window.isOnDesktop() && DesktopStacking::hasWindowManager();
}

/** The frame around the window: the one the manager drew, once it has; before that, the one it
    drew around another window of the program, which it will most likely draw around this one
    too; without a manager, none. */
juce::BorderSize<int> frameOf (juce::Component& window)
{
    if (const auto frame = DesktopStacking::frameOf (window))
        return *frame;
    if (framedByAManager (window))
        if (const auto toCome = DesktopStacking::frameOfAnother (window))
            return *toCome;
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

// A window manager puts a new window's frame where the program asked the window itself to stand
// (the framework knows no frame before it is drawn), frames a window too tall for the screen by
// keeping the bottom in sight and the title bar above the screen's edge, and frames it seconds
// late on a busy machine. So a window not framed yet is asked for where its frame is to stand
// (by the frame expected), and the server is looked at until the framed window stands where the
// program wanted it, whole with its frame, to the server's pixel and in the framework's bounds
// alike; it is placed again meanwhile. Then the watch ends, and the person may move the window where they
// like. A place the program asks meanwhile is the one wanted from then on. Owned by the window
// (a property), so it goes with it; under a window manager only.
class FramedPlacementWatch : public juce::ReferenceCountedObject,
                             private juce::Timer
{
public:
    explicit FramedPlacementWatch (juce::Component& w) : window (&w) {}
    ~FramedPlacementWatch() override { stopTimer(); }

    /** The watch of the window, made when it has none. */
    static FramedPlacementWatch& of (juce::Component& window)
    {
        auto& properties = window.getProperties();
        auto* watch = dynamic_cast<FramedPlacementWatch*> (properties[kProperty].getObject());
        if (watch == nullptr)
        {
            watch = new FramedPlacementWatch (window);
            properties.set (kProperty, watch);
        }
        return *watch;
    }

    /** Where the program means the window itself to stand: its bounds, or while the window is on
        its way to where it is wanted, that place at the size it has now. */
    juce::Rectangle<int> meantPlace()
    {
        const auto bounds = window->getScreenBounds();
        if (! isTimerRunning())
            return bounds;
        noteWhatTheProgramAsked();
        return wanted.withSize (bounds.getWidth(), bounds.getHeight());
    }

    /** The framework has just asked the server for the place it holds again, as it paints the
        window first: that is no ask of the program's, though it reads like one, and the place
        it holds may be where the manager showed the window first. Where the framework's request
        puts the window off (see DesktopStacking::frameworkMisplaces), the place the window is
        held at is asked again after it. */
    void frameworkPainted()
    {
        auto* w = window.getComponent();
        if (w == nullptr)
            return;
        lastAsked = DesktopStacking::askedBoundsOf (*w);
        if (! DesktopStacking::frameworkMisplaces (*w))
            return;
        const auto bounds = w->getScreenBounds();
        DesktopStacking::placeAfterTheFramework (*w, isTimerRunning() ? wanted.withSize (bounds.getWidth(), bounds.getHeight()) : bounds);
    }

    /** Places the window at `placed` (whole in its work area with its frame) and watches it until
        it stands there. */
    void place (juce::Rectangle<int> placed)
    {
        auto* w = window.getComponent();
        if (DesktopStacking::frameOf (*w))
        {
            // The manager may have told the frame before it shows the window: the framework then
            // asks without it, and the window would land a frame off.
            if (placed != w->getScreenBounds() || ! DesktopStacking::standsAt (*w, placed))
                DesktopStacking::moveTo (*w, placed);
        }
        else if (const auto toCome = DesktopStacking::frameOfAnother (*w))
            w->setBounds (placed.translated (-toCome->getLeft(), -toCome->getTop()));
        else if (placed != w->getScreenBounds())
            w->setBounds (placed);
        wanted = placed;
        lastAsked = DesktopStacking::askedBoundsOf (*w);
        heldBefore.reset();
        unansweredSince = 0;
        looks = 0;
        wholeLooks = 0;
        movedAt = 0;
        startTimer (kInterval);
    }

private:
    static inline const juce::Identifier kProperty { "framedPlacementWatch" };
    static constexpr int kInterval = 20;
    // A window manager on a busy machine may frame a window seconds after it was shown.
    static constexpr int kMostLooks = 10 * 1000 / kInterval;
    // Where wanted on a few looks running: a move still on its way would show.
    static constexpr int kWholeLooks = 3;
    // Longer than a manager on a busy machine takes to answer a request.
    static constexpr juce::uint32 kAnswerMs = 200;
    // Far longer than that: a window standing still so long was not moved by the request.
    static constexpr juce::uint32 kUnansweredMs = 1000;

    void timerCallback() override
    {
        auto* w = window.getComponent();
        if (w == nullptr || ++looks > kMostLooks)
        {
            stopTimer();
            return;
        }
        if (w->getPeer() == nullptr || ! w->isVisible())
            return;
        noteWhatTheProgramAsked();
        const auto bounds = w->getScreenBounds();
        const auto server = DesktopStacking::boundsOf (*w);
        const auto frame = DesktopStacking::frameOf (*w);
        if (server)
            shownAt.addIfNotAlreadyThere (server->getPosition());
        if (! frame || ! server)
        {
            wholeLooks = 0;
            return;
        }
        // The framework reads the frame's extents only on a manager's notice, and that notice may
        // come before the manager has set them (seen on a loaded machine: the framework never
        // learnt the frame of a window the server showed framed). Until it knows the frame the
        // server shows, it is made to read the server again.
        if (const auto known = w->getPeer()->getFrameSizeIfPresent(); ! known || *known != *frame)
            DesktopStacking::tellTheFramework (*w);
        const auto area = ScreenPlacement::workAreaFor (wanted);
        const auto placed = ScreenPlacement::within (wanted, area, *frame);
        if (bounds == placed && DesktopStacking::standsAt (*w, placed))
        {
            if (++wholeLooks >= kWholeLooks)
                stopTimer();
            return;
        }
        wholeLooks = 0;
        // Where it is wanted on the server while the framework still holds another place (the
        // one it asked for the frame of the window before the manager framed it, or one it never
        // heard the window leave): a move to where the window stands would change nothing, and a
        // manager may not even answer it. The framework is told instead, at each look until it
        // has heard.
        if (DesktopStacking::standsAt (*w, placed))
        {
            if (! told)
                vindoro::vlog ("FramedPlacementWatch", w->getName() + ": stands at " + placed.toString() + " while the framework holds "
                                                        + bounds.toString() + "; the framework is told");
            told = true;
            // A framework that knows the frame asks the server for the place where the window
            // stands, which moves nothing, and holds that place from then on; otherwise it is made
            // to read the server again.
            const auto known = w->getPeer()->getFrameSizeIfPresent();
            if (known && *known == *frame)
                w->setBounds (placed);
            else
                DesktopStacking::tellTheFramework (*w);
            return;
        }
        // A move asked a moment ago may still be on its way to the server, or the framework may
        // not have heard of it yet.
        const auto now = juce::Time::getMillisecondCounter();
        if (movedAt != 0 && now - movedAt < kAnswerMs)
            return;
        movedAt = now;
        // A manager may leave the window where it stands through request after request of the
        // same place (openbox, on a busy machine, kept a new window with its title bar above the
        // screen through the whole watch so), yet move it for another place. A window left
        // standing through a whole second is asked one unit away first; the next look asks the
        // place wanted again.
        if (! heldBefore || *heldBefore != *server)
        {
            heldBefore = server;
            unansweredSince = now;
        }
        const bool nudge = now - unansweredSince >= kUnansweredMs;
        if (nudge)
            unansweredSince = now;
        fitLeastSize (*w, *frame, area);
        vindoro::vlog ("FramedPlacementWatch", w->getName() + ": the server holds " + server->toString() + " framed "
                                                + juce::String (frame->getTop()) + ", the framework " + bounds.toString()
                                                + "; placed again at " + placed.toString() + " (look " + juce::String (looks) + ")");
        DesktopStacking::moveTo (*w, nudge ? placed.translated (0, 1) : placed);
    }

    /** The program may ask for a place itself meanwhile (its framework tells the server so with
        each move or resize it asks; the window manager's moves and the framework's hearing of
        them do not): a new place is wanted from then on. Asked where the window stands now (a
        resize of the framework's, perhaps where it heard a manager put it), only the size is. */
    void noteWhatTheProgramAsked()
    {
        const auto asked = DesktopStacking::askedBoundsOf (*window);
        if (asked == lastAsked)
            return;
        const auto previous = lastAsked;
        lastAsked = asked;
        if (! asked)
            return;
        // A resize of the framework's keeps the place it holds, which need not be where the
        // window is wanted: the one it asked for the frame of a window not framed yet, or one the
        // server showed the window at before a move the framework has not heard of yet.
        const auto server = DesktopStacking::boundsOf (*window);
        if (server)
            shownAt.addIfNotAlreadyThere (server->getPosition());
        const bool staysWhereItStands = shownAt.contains (asked->getPosition())
                                        || (previous && previous->getPosition() == asked->getPosition());
        wanted = staysWhereItStands ? wanted.withSize (asked->getWidth(), asked->getHeight()) : *asked;
    }

    juce::Component::SafePointer<juce::Component> window;
    juce::Rectangle<int> wanted;
    // What the framework last asked of the server.
    std::optional<juce::Rectangle<int>> lastAsked;
    // Where the server held the window when it was last moved, and since when it stands there.
    std::optional<juce::Rectangle<int>> heldBefore;
    juce::uint32 unansweredSince = 0;
    int looks = 0;
    int wholeLooks = 0;
    juce::uint32 movedAt = 0;
    // The places the server has shown the window at during the watch.
    juce::Array<juce::Point<int>> shownAt;
    // Whether the framework was told where the window stands (said once in the log).
    bool told = false;
};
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
    const auto bounds = framedByAManager (window) ? FramedPlacementWatch::of (window).meantPlace() : window.getScreenBounds();
    return frameOf (window).subtractedFrom (workAreaFor (bounds));
}

void keepOnScreen (juce::Component& window)
{
    // Without a window manager nothing frames a window, and it stands where it was placed.
    if (! framedByAManager (window))
    {
        const auto bounds = window.getScreenBounds();
        const auto area = workAreaFor (bounds);
        fitLeastSize (window, {}, area);
        if (const auto placed = within (bounds, area); placed != bounds)
            window.setBounds (placed);
        return;
    }
    auto& watch = FramedPlacementWatch::of (window);
    const auto bounds = watch.meantPlace();
    const auto area = workAreaFor (bounds);
    const auto frame = frameOf (window);
    fitLeastSize (window, frame, area);
    watch.place (within (bounds, area, frame));
}

void holdPlaceWhenPainted (juce::Component& window)
{
    if (framedByAManager (window))
        FramedPlacementWatch::of (window).frameworkPainted();
}
} // namespace ScreenPlacement
