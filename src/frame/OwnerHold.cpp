#include "frame/OwnerHold.h"

#include "core/Log.h"
#include "frame/BringForward.h"
#include "frame/TypedText.h"
#include "frame/VindorWindow.h"

/** A clear part laid over the held window's content, on top of every other part of it: it takes
    every click and wheel turn meant for the content, and the keyboard the content would hold. */
class OwnerHold::Pane : public juce::Component,
                        private juce::ComponentListener
{
public:
    Pane (VindorWindow& heldFor, juce::ResizableWindow& heldWindow)
        : chooser (&heldFor), owner (&heldWindow), content (heldWindow.getContentComponent())
    {
        setName ("held by " + heldFor.getName());
        setWantsKeyboardFocus (true);
        setInterceptsMouseClicks (true, false);
        setAlwaysOnTop (true);
        if (auto* area = content.getComponent())
        {
            area->addAndMakeVisible (this);
            setBounds (area->getLocalBounds());
            area->addComponentListener (this);
        }
        panes().add (this);
        // A part of the owner that holds the keyboard would take the next key. Only while the owner
        // holds the server's keyboard: asked otherwise, the framework would ask the server for it.
        if (auto* peer = heldWindow.getPeer(); peer != nullptr && peer->isFocused() && heldWindow.hasKeyboardFocus (true))
            grabKeyboardFocus();
    }

    ~Pane() override
    {
        panes().removeFirstMatchingValue (this);
        if (auto* area = content.getComponent())
        {
            area->removeComponentListener (this);
            area->removeChildComponent (this);
        }
    }

    static juce::Array<Pane*>& panes()
    {
        static juce::Array<Pane*> all;
        return all;
    }

    bool holds (juce::Component& window) const { return owner.getComponent() == &window; }
    juce::ResizableWindow* getOwner() const { return owner.getComponent(); }

    void mouseDown (const juce::MouseEvent&) override
    {
        if (auto* window = chooser.getComponent())
        {
            vindoro::vlog ("OwnerHold::Pane::mouseDown", "a click on " + (owner != nullptr ? owner->getName() : juce::String())
                                                              + " brings " + window->getName() + " forward");
            vindoro::bringForward (*window);
        }
    }

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void mouseMagnify (const juce::MouseEvent&, float) override {}

    bool keyPressed (const juce::KeyPress& key) override
    {
        auto* window = chooser.getComponent();
        if (window == nullptr)
            return true;
        // The window system gave the keyboard to the owner: the chooser comes forward to have it.
        if (auto* peer = window->getPeer(); peer != nullptr && ! peer->isFocused() && owner != nullptr && owner->getPeer() != nullptr
                                            && owner->getPeer()->isFocused())
            vindoro::bringForward (*window);
        // Text goes on to the chooser (what the person types while it comes); a command key (Return,
        // Escape, Tab) was meant for the window it reached, which takes none now.
        if (vindoro::isTypedText (key))
            window->typeInto (key);
        return true;
    }

    // A key's press and release (a button's space bar) stays here.
    bool keyStateChanged (bool) override { return true; }

private:
    void componentMovedOrResized (juce::Component& area, bool, bool wasResized) override
    {
        if (wasResized)
            setBounds (area.getLocalBounds());
    }

    juce::Component::SafePointer<VindorWindow> chooser;
    juce::Component::SafePointer<juce::ResizableWindow> owner;
    juce::Component::SafePointer<juce::Component> content;
};

OwnerHold::OwnerHold (VindorWindow& chooser, juce::ResizableWindow& owner)
    : pane (std::make_unique<Pane> (chooser, owner))
{
    vindoro::vlog ("OwnerHold::OwnerHold", chooser.getName() + " holds " + owner.getName());
}

OwnerHold::~OwnerHold() = default;

juce::ResizableWindow* OwnerHold::getOwner() const
{
    return pane->getOwner();
}

juce::Component* OwnerHold::keyboardTakerOf (juce::Component& window)
{
    const auto& all = Pane::panes();
    for (int i = all.size(); --i >= 0;)
        if (all.getUnchecked (i)->holds (window))
            return all.getUnchecked (i);
    return nullptr;
}
