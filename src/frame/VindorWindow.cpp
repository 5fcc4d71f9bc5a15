#include "frame/VindorWindow.h"
#include "core/Globals.h"
#include "frame/CloseAfterTheClick.h"
#include "frame/Gumbi.h"
#include "frame/KWManager.h"
#include "frame/KeyboardReturn.h"
#include "core/Log.h"
#include "frame/NormalKWindowCallback.h"
#include "frame/OwnerHold.h"
#include "frame/ScreenPlacement.h"
#include "frame/TypedText.h"
#include "frame/VindorWindowAction.h"
#include "frame/VindorWindowCallback.h"
#include "frame/VindorWindowSetup.h"
#include "platform/gui/DesktopStacking.h"

namespace
{
const juce::Colour kWindowBackground (0xFFD3D3D3);

void log (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("VindorWindow::") + method, message);
}

juce::Component* typingPartOf (VindorWindow& window);

// The window's traverser, except for where the keyboard goes by default: back where the person
// was working, when the window knows it, else a form's first row.
class ReturnToWork : public juce::KeyboardFocusTraverser
{
public:
    explicit ReturnToWork (VindorWindow& w) : window (w) {}

    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        if (parent == &window)
        {
            // A window a chooser holds keeps its keyboard for the chooser.
            if (auto* taker = OwnerHold::keyboardTakerOf (window))
                return taker;
            if (auto* place = window.placeToReturnTo())
                return place;
            // A window manager busy when the window opened activates it only afterwards: the row
            // given the keyboard at the opening could not take it then (the window did not hold
            // the server's keyboard), and on the activation the framework gives it to this
            // default, which would otherwise be the viewport the rows scroll in.
            if (auto* part = typingPartOf (window))
                return part;
        }
        return juce::KeyboardFocusTraverser::getDefaultComponent (parent);
    }

private:
    VindorWindow& window;
};

/** A form's text row shows its text in a label whose editor opens on a click. Holding the
    keyboard, such a label opens its editor on the first character typed and hands it that key, as
    the click would have before it. The editor is not opened sooner: an open editor holds the
    window's input to itself until it closes, which would keep a dialog the window opens from being
    modal and hold back work that waits for the program to be free.
    The editor opens once the messages sent before the key have been handled, and takes the keys
    typed meanwhile in order: a form that has just opened may still be telling its rows the values
    it gave them while it was built, and a row told its value closes its open editor, the text
    typed into it with it. */
class TypingOpensEditor : public juce::KeyListener
{
public:
    static TypingOpensEditor& get()
    {
        static TypingOpensEditor instance;
        return instance;
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
    {
        auto* label = dynamic_cast<juce::Label*> (origin);
        if (label != nullptr && label == opening.getComponent())
        {
            waiting.add (key);
            return true;
        }
        if (label == nullptr || ! label->isEditable() || ! label->isEnabled() || label->getCurrentTextEditor() != nullptr
            || ! vindoro::isTypedText (key))
            return false;
        openEditor();
        opening = label;
        waiting.add (key);
        juce::MessageManager::callAsync ([] { get().openEditor(); });
        return true;
    }

private:
    /** Opens the editor of the row a key waits for, if it still shows, and hands it the keys. */
    void openEditor()
    {
        auto* label = opening.getComponent();
        const auto keys = waiting;
        opening = nullptr;
        waiting.clear();
        if (label == nullptr || ! label->isShowing() || keys.isEmpty())
            return;
        label->showEditor();
        for (const auto& key : keys)
            if (auto* editor = label->getCurrentTextEditor())
                editor->keyPressed (key);
    }

    juce::Component::SafePointer<juce::Label> opening;
    juce::Array<juce::KeyPress> waiting;
};

/** Whether the part is a form's text row: a label in a row, edited on a click. */
bool isTextRow (juce::Component* part)
{
    auto* label = dynamic_cast<juce::Label*> (part);
    return label != nullptr && label->isEditableOnSingleClick() && label->findParentComponentOfClass<juce::PropertyComponent>() != nullptr;
}

/** Hands a key to a part as if it had been typed there: a form's text row opens its editor for it
    (or its open editor takes it); any other part, and then the parts around it up to its window,
    are offered it in turn. */
bool typeIntoPart (juce::Component& part, const juce::KeyPress& key)
{
    if (isTextRow (&part))
    {
        auto& label = static_cast<juce::Label&> (part);
        if (auto* editor = label.getCurrentTextEditor())
            return editor->keyPressed (key);
        return TypingOpensEditor::get().keyPressed (key, &label);
    }
    auto* window = part.getTopLevelComponent();
    for (auto* c = &part; c != nullptr; c = c->getParentComponent())
    {
        if (c->keyPressed (key))
            return true;
        if (c == window)
            break;
    }
    return false;
}

/** Keys typed at once after a form was opened are the form's, also while its window does not hold
    the keyboard yet: a window manager busy meanwhile takes and activates the window only later.
    Until then the keys reach the window that held the keyboard (the list the form was opened from,
    its part the program had focused), which would take them as its own (a search in the list) or
    drop them. So they are kept and given to the form's first part that takes typing once its window
    holds the keyboard, in the order typed. Not sooner: an editor opened in a window without the
    keyboard holds the input of every window to itself, and the window manager's activation would
    close it. The framework tells of the keyboard's arrival a moment after it came, and the keys
    typed on reach the part before that: they wait behind those kept, so that none overtakes an
    earlier one. The wait ends when the part goes, or the person clicks anywhere: keys typed after a
    click are meant for where they clicked, and those kept before it go nowhere. */
class KeysForANewForm : private juce::KeyListener,
                        private juce::FocusChangeListener,
                        private juce::MouseListener,
                        private juce::DeletedAtShutdown
{
public:
    static void awaitedBy (juce::Component& part)
    {
        if (instance == nullptr)
            instance = new KeysForANewForm();
        instance->await (part);
    }

    ~KeysForANewForm() override
    {
        stop();
        instance = nullptr;
    }

private:
    KeysForANewForm() = default;

    void await (juce::Component& part)
    {
        stop();
        if (windowHoldsKeyboard (part))
            return;
        awaiting = &part;
        juce::Desktop::getInstance().addFocusChangeListener (this);
        juce::Desktop::getInstance().addGlobalMouseListener (this);
        // The part itself: what reaches it once its window holds the keyboard waits behind the
        // keys kept before.
        part.addKeyListener (this);
        listenedTo.add (&part);
        // Where a key goes now: the focused part, else the window the window system gives it to.
        listenTo (juce::Component::getCurrentlyFocusedComponent());
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            listenTo (&juce::ComponentPeer::getPeer (i)->getComponent());
    }

    static bool windowHoldsKeyboard (juce::Component& part)
    {
        auto* peer = part.getPeer();
        return peer != nullptr && peer->isFocused();
    }

    void listenTo (juce::Component* other)
    {
        auto* part = awaiting.getComponent();
        if (other == nullptr || part == nullptr || other == part || part->isParentOf (other) || other->isParentOf (part))
            return;
        for (auto& known : listenedTo)
            if (known.getComponent() == other)
                return;
        other->addKeyListener (this);
        listenedTo.add (other);
    }

    void stop()
    {
        awaiting = nullptr;
        kept.clear();
        handingOver = false;
        for (auto& part : listenedTo)
            if (auto* c = part.getComponent())
                c->removeKeyListener (this);
        listenedTo.clear();
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
    {
        auto* part = awaiting.getComponent();
        if (part == nullptr || ! part->isShowing())
        {
            stop();
            return false;
        }
        if (origin == part)
        {
            // The part holds the keyboard: with nothing kept there is nothing to wait for.
            if (kept.isEmpty())
            {
                stop();
                return false;
            }
            kept.add (key);
            handOver();
            return true;
        }
        kept.add (key);
        return true;
    }

    void globalFocusChanged (juce::Component* focused) override
    {
        auto* part = awaiting.getComponent();
        if (part == nullptr)
        {
            stop();
            return;
        }
        if (focused == nullptr || focused->getTopLevelComponent() != part->getTopLevelComponent())
        {
            listenTo (focused);
            return;
        }
        // The window holds the keyboard: the kept keys go to the part, after this change is told.
        if (kept.isEmpty())
            stop();
        else
            handOver();
    }

    void handOver()
    {
        if (handingOver)
            return;
        handingOver = true;
        juce::MessageManager::callAsync ([]
        {
            if (instance != nullptr)
                instance->giveKeptKeys();
        });
    }

    /** The keys kept, and those that waited behind them, as if typed now at the part, each where
        the keyboard is when it comes: the first may move it on (to a chooser it opens). */
    void giveKeptKeys()
    {
        juce::Component::SafePointer<juce::Component> part (awaiting.getComponent());
        const auto keys = kept;
        stop();
        if (part == nullptr || ! part->isShowing() || keys.isEmpty())
            return;
        if (! part->hasKeyboardFocus (true))
            part->grabKeyboardFocus();
        for (const auto& key : keys)
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            if (auto* peer = focused != nullptr ? focused->getPeer() : nullptr)
                peer->handleKeyPress (key);
            else if (part != nullptr && part->isShowing())
                typeIntoPart (*part, key);
        }
    }

    void mouseDown (const juce::MouseEvent&) override { stop(); }

    static inline KeysForANewForm* instance = nullptr;
    juce::Component::SafePointer<juce::Component> awaiting;
    juce::Array<juce::Component::SafePointer<juce::Component>> listenedTo;
    juce::Array<juce::KeyPress> kept;
    bool handingOver = false;
};

/** The part of the window's content that takes the keyboard first: a form's first text row, else
    what the framework would focus first. Null where the content has none. */
juce::Component* firstFieldOf (VindorWindow& window)
{
    auto* content = dynamic_cast<juce::Component*> (window.getAction());
    if (content == nullptr || ! content->isShowing())
        return nullptr;
    auto* first = juce::KeyboardFocusTraverser().getDefaultComponent (content);
    // A form's rows scroll in a viewport, which takes the keyboard for its scrolling: the field is
    // the first part inside it that does.
    while (auto* viewport = dynamic_cast<juce::Viewport*> (first))
    {
        auto* inside = viewport->getViewedComponent() != nullptr
                           ? juce::KeyboardFocusTraverser().getDefaultComponent (viewport->getViewedComponent())
                           : nullptr;
        if (inside == nullptr)
            break;
        first = inside;
    }
    return first;
}

/** The form's first row that takes text, where the window's first part is a form's row: a form
    may begin with a drop-down or a button (the warehouse an article goes into), and the keys the
    person types at once are meant for the first field that takes them, not for that row. Null
    where the first part is no form's row, or the form has no text row. */
juce::Label* firstTextRowOf (VindorWindow& window)
{
    auto* first = firstFieldOf (window);
    if (first == nullptr || (first->findParentComponentOfClass<juce::PropertyComponent>() == nullptr && dynamic_cast<juce::PropertyComponent*> (first) == nullptr))
        return nullptr;
    if (isTextRow (first))
        return static_cast<juce::Label*> (first);
    auto* form = dynamic_cast<juce::Component*> (window.getAction());
    if (form == nullptr)
        return nullptr;
    for (auto* part : juce::KeyboardFocusTraverser().getAllComponents (form))
        if (isTextRow (part) && part->isShowing() && part->getWantsKeyboardFocus())
            return static_cast<juce::Label*> (part);
    return nullptr;
}

/** The first part below `c` that carries the property, depth first; null where none does. */
juce::Component* findChildWith (juce::Component& c, const juce::Identifier& property)
{
    for (auto* child : c.getChildren())
    {
        if (child->getProperties().contains (property))
            return child;
        if (auto* found = findChildWith (*child, property))
            return found;
    }
    return nullptr;
}

/** Where the keys typed into a new window go: the row its form names for them (a document's
    buyer, not its year), its text where it has one to edit, else its part that takes the keyboard
    (a chooser's button, which takes what is typed as the chooser's search); without such a row the
    form's first text row. Null where the window has neither. */
juce::Component* typingPartOf (VindorWindow& window)
{
    auto* form = dynamic_cast<juce::Component*> (window.getAction());
    auto* row = form != nullptr ? findChildWith (*form, kRowTypedIntoFirst) : nullptr;
    if (row != nullptr && row->isShowing() && row->isEnabled())
    {
        for (auto* part : juce::KeyboardFocusTraverser().getAllComponents (row))
            if (isTextRow (part) && part->isShowing() && part->getWantsKeyboardFocus())
                return part;
        if (auto* part = juce::KeyboardFocusTraverser().getDefaultComponent (row))
            return part;
    }
    return firstTextRowOf (window);
}

/** Gives a new window's typing part the keyboard, so that what the person types at once goes
    into the form rather than to the button bar; false where the window has no such part. */
bool giveKeyboardToFirstField (VindorWindow& window)
{
    auto* part = typingPartOf (window);
    if (part == nullptr)
        return false;
    if (isTextRow (part))
        part->addKeyListener (&TypingOpensEditor::get());
    // Given as the keyboard's return gives it: the window system may hand the new window the
    // keyboard later, and the window must then give it to this part, not to the part a click in
    // the opener left the framework remembering.
    KeyboardReturn::giveKeyboardTo (*part);
    KeysForANewForm::awaitedBy (*part);
    return true;
}

/** Where the window is left, as the person sees it: where the server shows it. The framework's
    bounds may not have heard of the window manager's last move (a window framed a moment after
    it was placed keeps the place of its frame there), and a window opened at such a place next
    time would stand a frame off, a pixel further each time. */
juce::String placeLeft (VindorWindow& window)
{
    if (! window.isFullScreen() && ! window.isMinimised())
        if (const auto shown = DesktopStacking::boundsOf (window))
            return shown->toString();
    return window.getWindowStateAsString();
}

/** The window a new window holds while it is open: that of the form whose row the new window
    answers (a chooser of a document's buyer, of a clause, of an article); null where it answers no
    form's row of another framework window. */
VindorWindow* ownerOfAChooser (juce::Component* listener, VindorWindow& launched)
{
    if (listener == nullptr)
        return nullptr;
    if (dynamic_cast<juce::PropertyComponent*> (listener) == nullptr && listener->findParentComponentOfClass<juce::PropertyComponent>() == nullptr)
        return nullptr;
    auto* owner = dynamic_cast<VindorWindow*> (listener->getTopLevelComponent());
    return owner != nullptr && owner != &launched && owner->isOnDesktop() ? owner : nullptr;
}

template <typename CallbackType>
VindorWindow* launch (const char* method, const juce::String& kind, const juce::String& title, VindorWindowAction* action,
                      juce::Component* parentComponent, juce::Component* listenerComponent)
{
    jassert (action != nullptr);
    log (method, "***********" + kind + " window: " + title + " ********************");

    // The bar reads the opener's button list while it is built, so the opener comes first.
    if (auto* setup = dynamic_cast<VindorWindowSetup*> (listenerComponent))
        action->opener = setup;

    auto* callback = new CallbackType (title, action, parentComponent, listenerComponent);
    auto& window = callback->getWindow();

    if (auto* parentAction = dynamic_cast<VindorWindowAction*> (parentComponent))
        parentAction->addChildWindow (&window);

    // A window answering a row of another window's form is that form's chooser: it holds the
    // form's window while it is open.
    if (auto* owner = ownerOfAChooser (listenerComponent, window))
        window.holdOwner (*owner);

    window.toFront (true);
    if (! giveKeyboardToFirstField (window))
        window.grabKeyboardFocus();
    return &window;
}
} // namespace

VindorWindow::VindorWindow (const juce::String& windowTitle, VindorWindowAction* action, juce::Component* parent)
    : juce::DocumentWindow (windowTitle, kWindowBackground, juce::DocumentWindow::allButtons, false),
      parentComponent (parent),
      title (windowTitle)
{
    buttonBar = new Gumbi (windowTitle, action);
    setContentOwned (buttonBar, true);
    // Over the window it was opened from, centred on it (a chooser over its document, the register
    // picker over the settings); a window opened from none, centred on the screen.
    if (auto* ownerWindow = parent != nullptr ? parent->getTopLevelComponent() : nullptr;
        ownerWindow != nullptr && ownerWindow->isOnDesktop() && ownerWindow->isShowing())
        centreAroundComponent (ownerWindow, getWidth(), getHeight());
    else
        centreWithSize (getWidth(), getHeight());

    // The place as this program stores it: the window itself, in the framework's units. An earlier
    // version added the frame its window manager drew (" frame top left bottom right"), which the
    // framework would take, for a window not framed yet, as a move by that frame.
    juce::String saved;
    if (auto* settings = getUserSettings())
        saved = settings->getValue (positionKey (title)).upToFirstOccurrenceOf (" frame", false, true);
    if (saved.isNotEmpty())
        restoreWindowStateFromString (saved);

    // Put on the desktop only now, with its title bar: the framework shows a window whose title
    // bar changes at once, and a window manager would frame it wherever it then stood, perhaps
    // after the placement below and perhaps before it, a frame off either way. Placed first and
    // shown after, it is framed around the place asked.
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    addToDesktop();
    // A window opened from another program window (a chooser from a document) belongs to it: a
    // window manager keeps it in front of that window and gives it the keyboard, also where it
    // takes the window only after the person has clicked the opener again. The main window's
    // windows stay free to go behind it.
    if (auto* opener = parent != nullptr ? dynamic_cast<VindorWindow*> (parent->getTopLevelComponent()) : nullptr;
        opener != nullptr && opener->getPeer() != nullptr)
        DesktopStacking::keepInFrontOf (*this, *opener);
    // Centred at its content's size or where it was left, perhaps on a larger screen: either way
    // whole inside the screen it opens on.
    ScreenPlacement::keepOnScreen (*this);
    setVisible (true);
    setWantsKeyboardFocus (false);
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    // A chooser closed after the click that picked in it needs to know when that click came.
    vindoro::noteClickTimes();
}

void VindorWindow::childBoundsChanged (juce::Component* child)
{
    juce::DocumentWindow::childBoundsChanged (child);
    // Under a window manager the window is fitted to its content again after every placement of
    // ours (a form laying out its rows, a window cut down to the screen): with the manager's frame
    // it must stay whole. Without a manager the content keeps the size it asks for.
    if (child == nullptr || child != getContentComponent() || placing)
        return;
    const auto frame = DesktopStacking::frameOf (*this);
    if (! frame || (frame->getTopAndBottom() == 0 && frame->getLeftAndRight() == 0))
        return;
    const juce::ScopedValueSetter<bool> once (placing, true);
    ScreenPlacement::keepOnScreen (*this);
}

void VindorWindow::paintOverChildren (juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren (g);
    // Called at every paint of the window, after its parts: at a first paint, or one after the
    // framework let go of the picture, it has just asked the server for the window's place again.
    auto* peer = getPeer();
    if (peer == nullptr)
        return;
    // A little less than the framework's three seconds: holding the place once too often moves nothing.
    constexpr juce::uint32 kPictureKeptMs = 2500;
    const auto now = juce::Time::getMillisecondCounter();
    const bool placedAgain = peer->getUniqueID() != paintedOn || now - paintedAt >= kPictureKeptMs;
    paintedOn = peer->getUniqueID();
    paintedAt = now;
    if (placedAgain)
        ScreenPlacement::holdPlaceWhenPainted (*this);
}

VindorWindow::~VindorWindow()
{
    log ("~VindorWindow", "inside " + getName());
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    watchEditsOf (nullptr);
    ownerHold.reset();
    // Openers and parents hold weak references: they must read null from here on, before the
    // content goes.
    forgetReferences();
    removeAllChangeListeners();
    clearContentComponent();
}

VindorWindow* VindorWindow::launchNormal (const juce::String& title, VindorWindowAction* action,
                                          juce::Component* parentComponent, juce::Component* listenerComponent)
{
    return launch<NormalKWindowCallback> ("launchNormal", "Normal", title, action, parentComponent, listenerComponent);
}

VindorWindow* VindorWindow::launchModal (const juce::String& title, VindorWindowAction* action,
                                         juce::Component* parentComponent, juce::Component* listenerComponent)
{
    return launch<VindorWindowCallback> ("launchModal", "Modal", title, action, parentComponent, listenerComponent);
}

int VindorWindow::getExitValue()
{
    return buttonBar != nullptr ? buttonBar->exitValue : ButtonCode::cancel;
}

void VindorWindow::setExitValue (int code)
{
    if (buttonBar != nullptr)
        buttonBar->exitValue = code;
}

bool VindorWindow::hasButton (int code)
{
    return buttonBar != nullptr && buttonBar->hasButton (code);
}

VindorWindowAction* VindorWindow::getAction()
{
    return buttonBar != nullptr ? buttonBar->getAction() : nullptr;
}

juce::TextButton* VindorWindow::getButton (int position)
{
    return buttonBar != nullptr ? buttonBar->getButton (position) : nullptr;
}

void VindorWindow::closeKW()
{
    log ("closeKW", "inside " + getName());

    // The children go first: one that holds work the person chose to go on with keeps this
    // window open too, as it was.
    if (auto* action = getAction())
    {
        log ("closeKW", "content is KWA and will close child windows");
        if (! action->closeAllChildWindows())
        {
            log ("closeKW", "a child window stays open, so does this one");
            return;
        }
    }

    // The owner this window held takes its clicks and keys again.
    ownerHold.reset();

    if (auto* settings = getUserSettings())
        settings->setValue (positionKey (title), placeLeft (*this));

    if (auto* parentAction = dynamic_cast<VindorWindowAction*> (parentComponent.getComponent()))
    {
        log ("closeKW", "parent is KWA lets forget about this win");
        parentAction->removeChildWindow (this);
    }

    if (auto* action = getAction())
    {
        log ("closeKW", "content is KWA and will store settings");
        action->prepareToClose();
    }

    if (juce::ModalComponentManager::getInstance()->getModalComponent (0) == this)
    {
        log ("closeKW", "exiting modal state");
        exitModalState (getExitValue());
    }
    else
    {
        log ("closeKW", "exiting KWindow state");
        KWManager::getInstance()->endKWindow (this, getExitValue());
    }

    log ("closeKW", "Done here");
}

void VindorWindow::globalFocusChanged (juce::Component* focused)
{
    // The keyboard left for another window or for none: what this window worked in stays. So it
    // does while a chooser holds the window and keeps its keyboard.
    if (focused == nullptr || ! isParentOf (focused) || focused == OwnerHold::keyboardTakerOf (*this))
        return;
    auto* label = dynamic_cast<juce::Label*> (focused->getParentComponent());
    if (label != nullptr && label->getCurrentTextEditor() == focused)
    {
        watchEditsOf (label);
        workedIn = label;
    }
    else
    {
        watchEditsOf (nullptr);
        workedIn = focused;
    }
    editEndedWithoutKeyboard = false;
}

void VindorWindow::watchEditsOf (juce::Label* label)
{
    if (editedLabel == label)
        return;
    if (auto* old = editedLabel.getComponent())
        old->removeListener (this);
    editedLabel = label;
    if (label != nullptr)
        label->addListener (this);
}

void VindorWindow::editorHidden (juce::Label* label, juce::TextEditor&)
{
    // Return, Escape or a click elsewhere end the edit with the keyboard still in the program;
    // the window system taking the keyboard from the window leaves none focused.
    if (label == editedLabel.getComponent())
        editEndedWithoutKeyboard = juce::Component::getCurrentlyFocusedComponent() == nullptr;
}

void VindorWindow::holdOwner (juce::ResizableWindow& owner)
{
    ownerHold = std::make_unique<OwnerHold> (*this, owner);
}

VindorWindow* VindorWindow::answeredWindow() const
{
    if (ownerHold != nullptr)
        if (auto* owner = dynamic_cast<VindorWindow*> (ownerHold->getOwner()))
            return owner;
    auto* opener = parentComponent != nullptr ? dynamic_cast<VindorWindow*> (parentComponent->getTopLevelComponent()) : nullptr;
    return opener != this ? opener : nullptr;
}

void VindorWindow::letOwnerGo()
{
    ownerHold.reset();
}

void VindorWindow::focusOfChildComponentChanged (FocusChangeType cause)
{
    juce::DocumentWindow::focusOfChildComponentChanged (cause);
    // The window system gave the keyboard back to a window a chooser holds: the part that had it
    // would take the next key.
    if (auto* taker = OwnerHold::keyboardTakerOf (*this))
        if (auto* focused = getCurrentlyFocusedComponent(); focused != nullptr && focused != taker && isParentOf (focused))
            taker->grabKeyboardFocus();
}

bool VindorWindow::typeInto (const juce::KeyPress& key)
{
    auto* target = getCurrentlyFocusedComponent();
    if (target == nullptr || ! isParentOf (target))
        target = createKeyboardFocusTraverser()->getDefaultComponent (this);
    return target != nullptr && typeIntoPart (*target, key);
}

juce::Component* VindorWindow::placeToReturnTo()
{
    auto* place = workedIn.getComponent();
    if (place == nullptr || ! isParentOf (place) || ! place->isShowing() || ! place->isEnabled())
        return nullptr;
    if (auto* label = editedLabel.getComponent(); label == place && editEndedWithoutKeyboard)
    {
        log ("placeToReturnTo", "the edit goes on in " + label->getName());
        editEndedWithoutKeyboard = false;
        label->showEditor();
        if (auto* editor = label->getCurrentTextEditor())
            return editor;
    }
    return place->getWantsKeyboardFocus() ? place : nullptr;
}

std::unique_ptr<juce::ComponentTraverser> VindorWindow::createKeyboardFocusTraverser()
{
    return std::make_unique<ReturnToWork> (*this);
}

void VindorWindow::closeButtonPressed()
{
    if (buttonBar != nullptr)
    {
        log ("closeButtonPressed", "simulating CancelAsk or Cancel clicking");

        for (int code : { ButtonCode::cancelAsk, ButtonCode::cancel })
            for (int i = buttonBar->getNumButtons(); --i >= 0;)
                if (auto* button = buttonBar->getButton (i); button != nullptr && button->getCommandID() == code)
                {
                    buttonBar->buttonClicked (button);
                    return;
                }

        log ("closeButtonPressed", "no Cancel or CancelAsk button found");
    }

    // Before the opener hears of the close: a child window kept open keeps this one open.
    if (auto* action = getAction(); action != nullptr && ! action->settleChildWindows())
        return;

    log ("closeButtonPressed", "setting Cancel exit value and notifing parents");
    setExitValue (ButtonCode::cancel);
    notifyListener();
    closeKW();
}
