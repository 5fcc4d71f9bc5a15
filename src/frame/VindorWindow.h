#pragma once
// The document window every child window of the program is: a button bar (Gumbi) holding the
// content action. Launched normal or modal, closed by closeKW; owned by the callback that
// embeds it, so only the window manager (or the modal manager) ever deletes it.
#include "frame/KWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Gumbi;
class OwnerHold;
class VindorWindowAction;

/** The property a row of a form sets to be where what the person types at once into the form's new
    window goes, where that is not the form's first text row (a document's buyer, not its year). */
inline constexpr const char* kRowTypedIntoFirst = "rowTypedIntoFirst";

class VindorWindow : public juce::DocumentWindow,
                     public KWindow,
                     private juce::FocusChangeListener,
                     private juce::Label::Listener
{
public:
    VindorWindow (const juce::String& title, VindorWindowAction* action, juce::Component* parentComponent);
    ~VindorWindow() override;

    /** Opens the content in a tracked, non-modal window; parent and listener are usually the opener. */
    static VindorWindow* launchNormal (const juce::String& title, VindorWindowAction* action,
                                       juce::Component* parentComponent, juce::Component* listenerComponent);
    /** The same in a modal window; returns at once, the modal state only blocks input elsewhere. */
    static VindorWindow* launchModal (const juce::String& title, VindorWindowAction* action,
                                      juce::Component* parentComponent, juce::Component* listenerComponent);

    void closeButtonPressed() override;
    void closeByCloseBox() override { closeButtonPressed(); }

    int getExitValue() override;
    void setExitValue (int code) override;
    bool hasButton (int code) override;
    void closeKW() override;
    VindorWindowAction* getAction() override;
    juce::TextButton* getButton (int position) override;

    Gumbi* getButtonBar() const { return buttonBar; }

    /** Holds `owner` while this window is open (see OwnerHold): the window it chooses for. */
    void holdOwner (juce::ResizableWindow& owner);
    /** The window this one answers: the owner it holds, else the program window it was opened
        from; null when neither. */
    VindorWindow* answeredWindow() const;
    /** The owner this window holds takes its clicks and keys again at once while this window
        stays: it has answered and waits only for the rest of the person's click. */
    void letOwnerGo();
    /** A key meant for this window that reached another (the owner it holds): given to the part
        that holds this window's keyboard, else to where its keyboard goes first, as typed there. */
    bool typeInto (const juce::KeyPress& key);

    /** Where the keyboard goes when the window gets it back and what held it is gone: the part
        the person worked in last. A window manager passing the keyboard around (after a window
        above closed, a drop-down went, a window was raised) takes it away a moment, which ends
        an edit in a text; that edit is opened again. Null when the part is gone or takes no
        keyboard. */
    juce::Component* placeToReturnTo();
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    const juce::String& getTitle() const { return title; }
    /** The settings key under which a window of this title keeps its position. */
    static juce::String positionKey (const juce::String& title) { return title + ":pos"; }

protected:
    void childBoundsChanged (juce::Component* child) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void labelTextChanged (juce::Label*) override {}
    void editorHidden (juce::Label* label, juce::TextEditor&) override;
    void watchEditsOf (juce::Label* label);

    juce::Component::SafePointer<juce::Component> parentComponent;
    // The part of this window that held the keyboard last (for a label's editor, the label), the
    // label whose edit is watched, and whether that edit ended with the keyboard gone from the
    // program (then it is opened again when the keyboard comes back).
    juce::Component::SafePointer<juce::Component> workedIn;
    juce::Component::SafePointer<juce::Label> editedLabel;
    bool editEndedWithoutKeyboard = false;
    Gumbi* buttonBar = nullptr;
    juce::String title;
    // The window this one chooses for, held while this one is open.
    std::unique_ptr<OwnerHold> ownerHold;
    // Inside a placement of ours, which lays the content out again.
    bool placing = false;
    // The desktop peer this window was last painted on, and when: the framework asks the server
    // for the window's place again as it paints it first on a peer, and after it has let go of
    // the window's picture, which it does when it was not painted for three seconds.
    juce::uint32 paintedOn = 0;
    juce::uint32 paintedAt = 0;

    JUCE_DECLARE_NON_COPYABLE (VindorWindow)
};
