#include "frame/ScreenPlacement.h"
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
    const auto bounds = window.getScreenBounds();
    const auto area = workAreaFor (bounds);
    const auto frame = frameOf (window);
    // A least size set before the window manager framed the window may not leave room for the
    // frame, and the manager keeps the window at least that large.
    if (auto* resizable = dynamic_cast<juce::ResizableWindow*> (&window))
        if (auto* limits = resizable->getConstrainer())
        {
            const auto room = frame.subtractedFrom (area);
            if (limits->getMinimumWidth() > room.getWidth() || limits->getMinimumHeight() > room.getHeight())
                resizable->setResizeLimits (juce::jmin (limits->getMinimumWidth(), room.getWidth()),
                                            juce::jmin (limits->getMinimumHeight(), room.getHeight()),
                                            limits->getMaximumWidth(), limits->getMaximumHeight());
        }
    const auto placed = within (bounds, area, frame);
    if (placed != bounds)
        window.setBounds (placed);
}
} // namespace ScreenPlacement
