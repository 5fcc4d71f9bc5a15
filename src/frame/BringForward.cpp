/*
 * Restores a minimised window and shows it, then raises it twice, through the framework and
 * through DesktopStacking, before handing it the keyboard last.
 */
#include "frame/BringForward.h"
#include "frame/KeyboardReturn.h"
#include "platform/gui/DesktopStacking.h"

namespace vindoro
{
void bringForward (juce::Component& window)
{
    if (auto* resizable = dynamic_cast<juce::ResizableWindow*> (&window); resizable != nullptr && resizable->isMinimised())
        resizable->setMinimised (false);
    window.setVisible (true);
    window.toFront (true);
    DesktopStacking::raise (window);
    KeyboardReturn::giveKeyboardTo (window);
}
} // namespace vindoro
