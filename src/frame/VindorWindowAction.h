#pragma once
// The content side of every framework window: turns button codes into actions, answers the
// opener, and keeps the windows opened from it so they close with it. Owned by the window's
// button bar; childWindows and myWindow are weak, so a deleted window only leaves a null entry.
#include "frame/KWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VindorWindowSetup;
class VindorPrintSettings;
class myPrint;

class VindorWindowAction
{
public:
    VindorWindowAction() = default;
    virtual ~VindorWindowAction();

    virtual bool buttonAction (int code);
    virtual bool okAction();
    virtual bool cancelAction();
    virtual bool cancelActionAsk();
    /** The question before a window that holds unsaved work closes (its close box, Cancel, a quit
        of the program): 1 when the person lets it close. */
    static int askBeforeClosing (juce::Component* over);
    virtual bool editAction();
    virtual bool insertAction();
    virtual bool previewAction();
    /** The print loop: prints every copy through printReport with the dialog's settings, in the
        dialog's print language. */
    virtual bool printAction (VindorPrintSettings* settings);
    /** Prints every copy of printReport's pages on `job`; the pages printed. */
    int printCopies (myPrint& job, VindorPrintSettings& settings, int copies);
    virtual bool printAction();
    /** Lays out the document; with output null only counts its pages. Returns the page count. */
    virtual int printReport (juce::Rectangle<int> area, myPrint& printer, VindorPrintSettings& settings,
                             myPrint* output, int totalPages);
    virtual bool searchAction();
    /** Called once when the window closes; windows store their last choices here. */
    virtual void prepareToClose();
    virtual void notifyKWindowListener();
    /** The row a browser content has picked, handed to its opener after Select; null for any
        other content. The record browser answers with its selected row. */
    virtual juce::XmlElement* getSelectedRow() { return nullptr; }
    /** Whether the window holds work that closing it must settle first (a document being
        corrected): a window closed over it then closes it by its close box, which asks. */
    virtual bool mustAskBeforeClosing() { return false; }
    /** Whether a failed action's box offers only going back to fix it, never closing the window:
        a sale at the till, which its own close button still closes, asking before anything is lost. */
    virtual bool failureKeepsTheWindowOpen() const { return false; }

    /** Marks the work done and tells the opener, which closes the window; answers true. */
    bool closeAndNotify();

    void setDoneFlag (bool done) { doneFlag = done; }
    /** The text shown when the action fails; a booking refused by another workstation's lock says so. */
    void setErrorMessage (const juce::String& message);
    int getExitValue();
    void setExitValue (int code);
    bool hasSelectButton();
    /** Closes the windows opened from this action, those that must ask first by their close box.
        False when one of those stayed open (the person went on with it): the others stay too. */
    bool closeAllChildWindows();
    /** Closes by their close box the windows opened from this action that must ask first; false
        when one of them stayed open. */
    bool settleChildWindows();
    juce::Component* getLastEditor();

    /** The windows opened from this action that still exist, in launch order. */
    juce::Array<KWindow*> getChildWindows();
    void addChildWindow (KWindow* child);
    void removeChildWindow (KWindow* child);

    // The in-cell editor a browser of this window opened last; focused again when the window
    // comes back to the front.
    juce::Component::SafePointer<juce::Component> lastEditor;
    juce::Array<KWindowRef> childWindows;
    KWindowRef myWindow;
    juce::WeakReference<VindorWindowSetup> opener;
    bool doneFlag = false;
    juce::String errorMessage;

protected:
    /** One job made from the settings, every copy printed on it and the job ended; with
        inPrintLanguage the pages are laid out in the dialog's print language. False, with
        errorMessage, when no page reached a printer or viewer. */
    bool printJob (VindorPrintSettings& settings, bool inPrintLanguage);

private:
    void forgetDeletedChildren();

    JUCE_DECLARE_NON_COPYABLE (VindorWindowAction)
};
