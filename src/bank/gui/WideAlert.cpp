#include "bank/gui/WideAlert.h"

#include "frame/ScreenPlacement.h"

namespace
{
// Beside the part inside the box, and around the box on the screen (a window manager's frame).
constexpr int kPartMargin = 16, kScreenMargin = 24;
} // namespace

int WideAlert::mostPartWidth (juce::Rectangle<int> screen)
{
    return juce::jmax (0, screen.getWidth() - 2 * (kPartMargin + kScreenMargin));
}

void WideAlert::fit (juce::AlertWindow& box, juce::Component& part)
{
    const auto screen = ScreenPlacement::workAreaFor (box.getScreenBounds());
    const int width = juce::jmin (juce::jmax (box.getWidth(), part.getWidth() + 2 * kPartMargin), screen.getWidth() - 2 * kScreenMargin);
    const int shift = (width - box.getWidth()) / 2;
    if (shift <= 0)
        return;
    // The box laid its buttons out centred in its own width and its part a tenth in.
    for (auto* child : box.getChildren())
        if (dynamic_cast<juce::Button*> (child) != nullptr)
            child->setTopLeftPosition (child->getX() + shift, child->getY());
    box.setBounds (ScreenPlacement::within (box.getBounds().withSizeKeepingCentre (width, box.getHeight()), screen));
    part.setTopLeftPosition ((width - part.getWidth()) / 2, part.getY());
}
