#include "frame/BoxOverOwner.h"

namespace
{
// How often a shown box looks whether the window it stands over has come up or moved.
constexpr int kFollowOwnerEveryMs = 40;
} // namespace

BoxOverOwner::BoxOverOwner (juce::TopLevelWindow& boxToPlace, juce::Component* ownerComponent) : box (boxToPlace), owner (ownerComponent) {}

BoxOverOwner::~BoxOverOwner() { stopTimer(); }

juce::Component* BoxOverOwner::placeOver() const
{
    if (owner != nullptr && owner->isShowing())
        return owner.getComponent();
    // Once over another window it stays there: the box itself becomes the window that holds the keyboard.
    if (placedOver != nullptr && placedOver->isShowing())
        return placedOver.getComponent();
    // A part on no screen yet has no place of its own: its window is still being built, from the
    // window the person works in.
    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow(); active != nullptr && active != &box && active->isShowing())
        return active;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i);
            window != &box && window->isShowing() && dynamic_cast<juce::TopLevelWindow*> (window) != nullptr)
            return window;
    return nullptr;
}

void BoxOverOwner::place()
{
    auto* over = placeOver();
    placedOver = over;
    placedOverBounds = over != nullptr ? over->getScreenBounds() : juce::Rectangle<int>();
    if (over != nullptr)
        box.centreAroundComponent (over, box.getWidth(), box.getHeight());
    else
        box.centreWithSize (box.getWidth(), box.getHeight());
    startTimer (kFollowOwnerEveryMs);
}

void BoxOverOwner::timerCallback()
{
    if (! box.isShowing())
        return;
    auto* over = placeOver();
    if (over != placedOver.getComponent() || (over != nullptr && over->getScreenBounds() != placedOverBounds))
        place();
}
