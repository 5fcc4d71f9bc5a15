#pragma once
// For window tests that type through the X server into windows a person opens one from another:
// when a new window stands still to be clicked, which window opened last, and where the keys go
// (the server's focus and the framework's focused part), told in a failure's message.
#include "frame/VindorWindow.h"
#include "platform/gui/DesktopStacking.h"
#include "support/WidgetTestSupport.h"
#include "support/XInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <initializer_list>
#include <typeinfo>

namespace wtest
{
/** Waits until the window shows and stands still where the framework put it and where the server
    shows it: a window manager frames and places a window a moment after it shows, and the program
    places it again to keep it whole; the framework moves at once, the server a moment later, and a
    click aimed at the server's picture before that lands where the window no longer is. Where the
    two disagree (a framework that never heard where the manager put a window), the server's
    picture is taken once it has stood still longer than a placement takes to reach it. A
    placement's watch gives up after fifteen seconds; then `whyNot`, where given, says where the
    window stood. */
inline bool settled (juce::Component& window, juce::String* whyNot = nullptr)
{
    if (! waitFor ([&] { return window.isShowing(); }))
        return false;
    auto last = window.getScreenBounds();
    auto lastShown = DesktopStacking::boundsOf (window);
    auto since = juce::Time::getMillisecondCounter();
    const bool still = waitFor ([&]
    {
        const auto now = window.getScreenBounds();
        const auto shown = DesktopStacking::boundsOf (window);
        if (now != last || shown != lastShown)
            since = juce::Time::getMillisecondCounter();
        last = now;
        lastShown = shown;
        return juce::Time::getMillisecondCounter() - since >= (shown == now ? 400u : 2000u);
    }, 15000);
    if (! still && whyNot != nullptr)
        *whyNot = window.getName() + " did not come to rest: the framework's bounds " + last.toString() + ", the server's "
                  + (lastShown ? lastShown->toString() : juce::String ("unknown"));
    return still;
}

/** The newest window of ours showing on the desktop other than `besides`. */
inline VindorWindow* newestWindowBut (std::initializer_list<juce::Component*> besides)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* w = dynamic_cast<VindorWindow*> (desktop.getComponent (i)))
            if (w->isShowing() && std::find (besides.begin(), besides.end(), w) == besides.end())
                return w;
    return nullptr;
}

/** Where the keys go: the server's focus window and the framework's focused part (a button's
    caption, an editor's text, the form row and the window it is in), the last click's fault and
    the modal window, where there are. */
inline juce::String whereKeysGo()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    juce::String part = "nothing";
    if (focused != nullptr)
    {
        part = juce::String (typeid (*focused).name()) + " \"" + focused->getName() + "\"";
        if (auto* button = dynamic_cast<juce::Button*> (focused))
            part << " (button \"" << button->getButtonText() << "\")";
        if (auto* editor = dynamic_cast<juce::TextEditor*> (focused))
            part << " holding \"" << editor->getText() << "\"";
        if (auto* row = focused->findParentComponentOfClass<juce::PropertyComponent>())
            part << " in the row \"" << row->getName() << "\"";
        if (auto* top = focused->getTopLevelComponent())
            part << " in \"" << top->getName() << "\"";
    }
    juce::String modal;
    if (auto* m = juce::Component::getCurrentlyModalComponent())
        modal = "; modal: " + juce::String (typeid (*m).name()) + " \"" + m->getName() + "\"";
    return "the server's focus is on " + xFocusHolder() + ", the program's on " + part
           + (xClickFault().isEmpty() ? juce::String() : "; " + xClickFault()) + modal;
}

/** The framework's order of the windows on the desktop, bottom first, with where each stands. */
inline juce::String desktopOrder()
{
    juce::StringArray names;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i))
            names.add (juce::String (typeid (*c).name()) + " \"" + c->getName() + "\" " + c->getScreenBounds().toString()
                       + (c->isVisible() ? "" : " (hidden)"));
    return names.joinIntoString (" < ");
}
} // namespace wtest
