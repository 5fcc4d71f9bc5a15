#pragma once
// The opener side that every picker row of a code table shares: one browser window at a time, a
// choosing form whose Select hands the picked row to the row, an editing form reached with
// "Editing", Save going back to choosing and Close forgetting the window. A row configures the
// button bars, the title and the browser and takes the pick; the child window belongs to the framework.
#include "frame/VindorWindowSetup.h"

class PregledBaze;

class RegisterPicker : public VindorWindowSetup
{
public:
    /** What the button bars of the two forms hold besides Close, Editing and Edit/Delete/Insert,
        and the name the picker logs under. */
    struct Setup
    {
        bool printWhileChoosing = false;
        bool saveWhileEditing = false;
        /** The caption of the editing form's button that leaves it: "Close" or "Cancel". */
        const char* leaveEditing = "Close";
        const char* logName = "RegisterPicker";
    };

    RegisterPicker (juce::Component* ownerComponent, Setup setup);
    ~RegisterPicker() override;

    /** Close, [Print,] Editing, and Select as an action the window takes without a button; the
        editing form's buttons hidden in their places. */
    virtual void openSelectBrowser();
    /** Close or Cancel, [Save,] Edit, Delete, Insert, and Select as an action where the picker
        picks while editing; the choosing form's buttons hidden in their places. */
    virtual void openEditBrowser();

    /** The browser's answer: Select goes to takePick, Editing opens the editing form, Save the
        choosing one again, Close forgets the window; other answers go to otherAnswer. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

protected:
    virtual PregledBaze* makeBrowser (bool editable) = 0;
    virtual juce::String browserTitle() const = 0;
    /** The browser answered Select with `row` (null: nothing picked). True closes the browser. */
    virtual bool takePick (const juce::XmlElement* row);
    virtual void otherAnswer (KWindow& child);
    /** Whether a double click in the editing form picks the row, as a click does while choosing
        (then Select is an action of that form too); otherwise a double click there opens the
        row's editor. */
    virtual bool picksWhileEditing() const { return false; }

    /** The open browser comes to the front; without one, the editing or the choosing one opens. */
    void openOrFront (bool editing);
    /** Opens the browser in a child window for the owner, answering here. */
    void launchBrowser (PregledBaze* browser);
    /** Brings the open child window to the front; true when there is one. */
    bool bringChildToFront();
    void closeChild();
    /** Closes the browser a pick was made in, once the click that picked (a double click's second
        press too) has ended in it; forgets it at once. */
    void closeChildAfterThePick();

    juce::Component* ownerComponent = nullptr;
    Setup pickerSetup;

private:
    /** The opener's button list of the choosing or the editing form. */
    void addFormButtons (bool editing);
};
