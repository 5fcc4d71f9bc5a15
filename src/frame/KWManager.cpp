/*
 * Keeps the open windows in the order they were registered and treats the newest active one as the
 * top. An item watches its window's component; hiding, deletion or endKWindow only marks the item
 * inactive and queues an asynchronous update, so no item is deleted inside the component's own
 * notification. That update takes the inactive items out of the list, runs their callbacks, then
 * restacks the remaining windows and gives the keyboard to the newest that has a peer. A window
 * must be registered before a callback is attached to it.
 */
#include "frame/KWManager.h"
#include "platform/gui/KeyboardHolder.h"
#include "frame/KWindow.h"
#include "frame/KeyboardReturn.h"
#include "core/Log.h"
#include "frame/VindorWindowAction.h"
#include "platform/gui/DesktopStacking.h"

KWManager* KWManager::instance = nullptr;

KWManager::KWItem::KWItem (juce::Component* comp)
    : juce::ComponentMovementWatcher (comp), component (comp)
{
}

KWManager::KWItem::~KWItem() = default;

void KWManager::KWItem::componentMovedOrResized (bool, bool) {}

// A lost peer means the window no longer shows, so the visibility test decides here too. A tracked
// window whose peer changes while it is hidden therefore counts as finished.
void KWManager::KWItem::componentPeerChanged()
{
    componentVisibilityChanged();
}

void KWManager::KWItem::componentVisibilityChanged()
{
    if (component->isShowing())
        return;

    // A minimised window is not showing but is still the user's window: keep tracking it.
    if (auto* window = dynamic_cast<juce::ResizableWindow*> (component))
        if (window->isMinimised())
            return;

    cancel();
}

void KWManager::KWItem::componentBeingDeleted (juce::Component& comp)
{
    juce::ComponentMovementWatcher::componentBeingDeleted (comp);

    // Deleting a parent takes the window off the screen as well, so that also ends the tracking.
    if (component == &comp || comp.isParentOf (component))
        cancel();
}

void KWManager::KWItem::cancel()
{
    // Hiding, losing the peer and deletion can all report the same end; the flag lets only the
    // first queue an update.
    if (isActive)
    {
        isActive = false;
        // Does not create a manager, so a window going after shut-down does not bring one back.
        if (auto* manager = KWManager::getInstanceWithoutCreating())
            manager->triggerAsyncUpdate();
    }
}

KWManager* KWManager::getInstance()
{
    if (instance == nullptr)
        instance = new KWManager();
    return instance;
}

KWManager* KWManager::getInstanceWithoutCreating()
{
    return instance;
}

KWManager::~KWManager()
{
    // Windows still open at shut-down go with their callbacks, unannounced.
    for (int i = items.size(); --i >= 0;)
        items.remove (i);
    if (instance == this)
        instance = nullptr;
}

void KWManager::registerKWindow (juce::Component* component)
{
    if (component != nullptr)
    {
        items.add (new KWItem (component));
        KeyboardReturn::watch();
    }
}

// Takes ownership of the callback at once: if no item tracks the component, it is deleted on
// return without being called.
void KWManager::attachCallback (juce::Component* component, Callback* callback)
{
    if (callback == nullptr)
        return;

    std::unique_ptr<Callback> deleter (callback);
    for (int i = items.size(); --i >= 0;)
    {
        auto* item = items.getUnchecked (i);
        if (item->component == component)
        {
            item->callbacks.add (deleter.release());
            return;
        }
    }
}

// Sets the value the callbacks will get; a window that goes without this call reports 0. Calling
// it again before the update runs replaces the value.
void KWManager::endKWindow (juce::Component* component, int returnValue)
{
    for (int i = items.size(); --i >= 0;)
    {
        auto* item = items.getUnchecked (i);
        if (item->component == component)
        {
            item->returnValue = returnValue;
            item->cancel();
        }
    }
}

int KWManager::getNumKWindows() const
{
    int n = 0;
    for (auto* item : items)
        if (item->isActive)
            ++n;
    return n;
}

// Counts active windows from the newest: with A, B and C registered in that order and B finished,
// index 0 is C, 1 is A and 2 gives null.
juce::Component* KWManager::getKWindow (int index) const
{
    int n = 0;
    for (int i = items.size(); --i >= 0;)
    {
        auto* item = items.getUnchecked (i);
        if (item->isActive)
        {
            if (n == index)
                return item->component;
            ++n;
        }
    }
    return nullptr;
}

void KWManager::handleAsyncUpdate()
{
    vindoro::vlog ("KWManager::handleAsyncUpdate", "tukaj");

    bool anyGone = false;
    // Counting down keeps the lower indices valid after a removal, and a window registered by a
    // callback lands at the end, outside this pass.
    for (int i = items.size(); --i >= 0;)
    {
        auto* item = items.getUnchecked (i);
        if (item->isActive)
            continue;
        anyGone = true;

        // The item goes before any callback runs: a callback usually deletes the window, and an
        // item still watching it would be called back by a half-destroyed component. Taken out of
        // the list first, so that a window finishing during its own deletion finds no item.
        juce::OwnedArray<Callback> callbacks;
        callbacks.swapWith (item->callbacks);
        const int returnValue = item->returnValue;
        delete items.removeAndReturn (i);
        // The callback attached last runs first; all of an item's callbacks have run before any is
        // deleted at the end of this block.
        for (int j = callbacks.size(); --j >= 0;)
            callbacks.getUnchecked (j)->kwFinished (returnValue);
    }

    bringKWindowToFront();
    // What the windows that went uncovered is painted at once, not at the person's next input.
    if (anyGone)
        KeyboardHolder::wakeTheFramework();
}

void KWManager::bringKWindowToFront()
{
    vindoro::vlog ("KWManager::bringKWindowToFront", "tukaj");

    juce::ComponentPeer* previousPeer = nullptr;
    juce::Component* previous = nullptr;

    for (int i = 0; i < getNumKWindows(); ++i)
    {
        auto* comp = getKWindow (i);
        if (comp == nullptr)
            break;

        auto* peer = comp->getPeer();
        // Windows without a peer cannot be stacked, and one sharing the previous window's peer is
        // already placed with it.
        if (peer == nullptr || peer == previousPeer)
            continue;

        if (previous == nullptr)
        {
            comp->toFront (true);
            DesktopStacking::raise (*comp);
            KeyboardReturn::giveKeyboardTo (*comp);
            vindoro::vlog ("KWManager::bringKWindowToFront", "got focus:" + juce::String (i));

            if (auto* kw = dynamic_cast<KWindow*> (comp))
            {
                vindoro::vlog ("KWManager::bringKWindowToFront", "imam kwindow");
                if (auto* action = kw->getAction())
                {
                    vindoro::vlog ("KWManager::bringKWindowToFront", "imam kwa");
                    if (auto* editor = action->getLastEditor())
                    {
                        vindoro::vlog ("KWManager::bringKWindowToFront", "imam celo m_kf");
                        KeyboardReturn::giveKeyboardTo (*editor);
                        vindoro::vlog ("KWManager::bringKWindowToFront", "prenesem keyboard focus");
                        // The editor is used for one return only, so a later restack does not pull
                        // the keyboard back to it.
                        action->lastEditor = nullptr;
                        vindoro::vlog ("KWManager::bringKWindowToFront", "pozabim na last editor");
                    }
                }
            }
        }
        else
        {
            DesktopStacking::placeBehind (*comp, *previous);
        }

        previous = comp;
        previousPeer = peer;
    }

    vindoro::vlog ("KWManager::bringKWindowToFront", "konec");
}
