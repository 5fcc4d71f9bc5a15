#pragma once
// Brings a window where the person sees it and types into it: back from the task bar, on top of
// every other window and holding the keyboard. The framework's own raise is only a request a
// window manager may ignore (without one nothing happens at all), so a window that is already
// open would otherwise stay hidden behind the one the person works in. Main thread only.
#include <juce_gui_basics/juce_gui_basics.h>

namespace vindoro
{
void bringForward (juce::Component& window);
}
