#include "frame/KeyboardReturn.h"

#include "core/Log.h"
#include "platform/gui/KeyboardHolder.h"

namespace
{
KeyboardReturn* instance = nullptr;
// How often the screen is asked while a part given the keyboard waits for its window to get it.
constexpr int kLookEveryMs = 50;
// The framework is woken this many times, a look apart, before the old place is let go: a wake it
// read together with an answer of the server's stays unread as the word it was meant to bring.
constexpr int kWakes = 3;
// While the part keeps the keyboard the framework is woken a while longer: the window system's
// word may still lie unread, and is better heard while the old place is held.
constexpr int kMostWakes = 20;
// The longest a window may take to get the keyboard from the window system.
constexpr juce::uint32 kHoldBackAtMostMs = 2000;
} // namespace

void KeyboardReturn::watch()
{
    if (instance == nullptr)
        instance = new KeyboardReturn();
}

void KeyboardReturn::giveKeyboardTo (juce::Component& part)
{
    watch();
    if (part.isShowing())
    {
        instance->holdBackOldPlace (part);
        if (instance->oldPlace != nullptr)
            instance->startTimer (kLookEveryMs);
    }
    part.grabKeyboardFocus();
}

KeyboardReturn::KeyboardReturn()
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    // The window system says when the keyboard is left to nobody; the program may not have heard
    // yet that it lost it, and then looks when it hears.
    KeyboardHolder::whenLeftToNobody ([this]
    {
        if (juce::Component::getCurrentlyFocusedComponent() == nullptr)
            returnUnheldKeyboard();
    });
    globalFocusChanged (juce::Component::getCurrentlyFocusedComponent());
}

KeyboardReturn::~KeyboardReturn()
{
    stopTimer();
    releaseOldPlace();
    KeyboardHolder::whenLeftToNobody (nullptr);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    if (instance == this)
        instance = nullptr;
}

void KeyboardReturn::globalFocusChanged (juce::Component* focused)
{
    if (focused != nullptr)
        workedIn = focused->getTopLevelComponent();
    releaseOldPlaceWhenDone();
    // One look: another program's keyboard stays its own, and one left to nobody afterwards is
    // told by the window system.
    if (focused == nullptr)
        returnUnheldKeyboard();
}

void KeyboardReturn::holdBackOldPlace (juce::Component& part)
{
    auto* window = part.getTopLevelComponent();
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return;
    auto* old = peer->getLastFocusedSubcomponent();
    if (old == nullptr || old == window || old == &part || part.isParentOf (old))
        return;
    if (old == oldPlace.getComponent())
    {
        givenPart = &part; // held already; the newer part is the one to keep the keyboard
        return;
    }
    if (! old->getWantsKeyboardFocus())
        return;
    releaseOldPlace();
    oldPlace = old;
    oldPlaceWindow = window;
    givenPart = &part;
    heldBackUntil = juce::Time::getMillisecondCounter() + kHoldBackAtMostMs;
    wakesSent = 0;
    old->setWantsKeyboardFocus (false);
}

void KeyboardReturn::releaseOldPlace()
{
    if (auto* old = oldPlace.getComponent())
        old->setWantsKeyboardFocus (true);
    oldPlace = nullptr;
    oldPlaceWindow = nullptr;
    givenPart = nullptr;
}

void KeyboardReturn::releaseOldPlaceWhenDone()
{
    if (oldPlace != nullptr && ! isTimerRunning() && (oldPlaceWindow == nullptr || ! givenPartKeepsKeyboard()))
        releaseOldPlace();
}

bool KeyboardReturn::givenPartKeepsKeyboard() const
{
    auto* part = givenPart.getComponent();
    return part != nullptr && part->isShowing() && part->hasKeyboardFocus (true);
}

void KeyboardReturn::timerCallback()
{
    // The window system's word that the window holds the keyboard is heard once the framework has
    // read its queue (woken for it); only then may the old place take the keyboard again. No wake
    // proves the word was read: the framework may have taken it from the connection together
    // with an answer it waited for, and then hears it only with the next event, such as the
    // person's first key. So while the part keeps the keyboard, the old place stays held; once
    // nothing more is awaited by the clock it goes when the part loses the keyboard.
    auto* window = oldPlaceWindow.getComponent();
    const bool waitedLongest = juce::Time::getMillisecondCounter() > heldBackUntil;
    if (oldPlace == nullptr || window == nullptr
        || (! givenPartKeepsKeyboard() && (wakesSent >= kWakes || waitedLongest)))
    {
        releaseOldPlace();
        stopTimer();
        return;
    }
    if (wakesSent == 0)
    {
        // Asked long enough: the window did not get the keyboard (another program holds it).
        if (waitedLongest)
        {
            stopTimer();
            return;
        }
        if (! KeyboardHolder::holds (*window))
            return;
    }
    if (wakesSent < kMostWakes)
    {
        ++wakesSent;
        KeyboardHolder::wake (*window);
    }
    else
        stopTimer();
}

void KeyboardReturn::returnUnheldKeyboard()
{
    // Held by a window (one of ours, such as an open drop-down, or another program's, also where
    // the keyboard follows the pointer onto it): not ours to take.
    if (! KeyboardHolder::isFreeToTake())
        return;
    // A modal window comes first: input goes nowhere else while it is up.
    juce::Component* window = nullptr;
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        window = modal->getTopLevelComponent();
    if (window == nullptr)
        window = workedIn.getComponent();
    auto* peer = window != nullptr && window->isShowing() ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return;
    vindoro::vlog ("KeyboardReturn::returnUnheldKeyboard", "the keyboard goes back to " + window->getName());
    // The window hears of it from the window system and focuses the part that held the keyboard.
    peer->grabFocus();
    KeyboardHolder::wake (*window);
}
