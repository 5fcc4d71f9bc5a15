/*
 * Adds the editing controls around the cellar canvas and runs the dialogs behind them. Choosing a
 * cellar rebuilds the canvas; a window button arrives in buttonAction, which writes pending vessel
 * moves before it acts. At most one dialog is tracked in currentChild, and while it is set further
 * actions are held back. When a dialog window sends its change message, changeListenerCallback
 * refreshes the view from the database and releases the window's slot.
 */
#include "cellar/gui/KletEditor.h"
#include "cellar/gui/KletAdd.h"
#include "cellar/gui/KletAddPosoda.h"
#include "cellar/gui/KletEdit.h"
#include "cellar/gui/KletEditPosoda.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "frame/LookAndFeel_Vindor.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"

KletEditor::KletEditor()
{
    const int rowHeight = defaultRowHeight();
    chooser.setBounds (0, 0, 150, rowHeight);
    chooser.addListener (this);
    chooser.setTextWhenNothingSelected (TRANS ("Izberi klet"));
    chooser.setTextWhenNoChoicesAvailable (TRANS ("Ni nobene kleti!"));
    addAndMakeVisible (chooser);

    // The selection made here is announced asynchronously, so comboBoxChanged builds the canvas
    // after this constructor has ended. Until then canvas is null and the controls below start
    // disabled.
    setArrayKleti();

    editButton = std::make_unique<juce::TextButton> (TRANS ("Uredi klet"));
    addkButton = std::make_unique<juce::TextButton> (TRANS ("Dodaj klet"));
    delkButton = std::make_unique<juce::TextButton> (TRANS ("Delete klet"));
    upButton = std::make_unique<juce::TextButton> (TRANS ("Dvigni posodo"));
    downButton = std::make_unique<juce::TextButton> (TRANS ("Spusti posodo"));
    int x = chooser.getWidth() + 8;
    // This list sets the order on screen: each button starts 2 pixels right of the one before it.
    for (auto* button : { editButton.get(), addkButton.get(), delkButton.get(), downButton.get(), upButton.get() })
    {
        button->setTopLeftPosition (x, 0);
        button->changeWidthToFitText (rowHeight);
        button->addListener (this);
        addAndMakeVisible (button);
        x = button->getRight() + 2;
    }
    setControlsEnabled (canvas != nullptr);
}

KletEditor::~KletEditor()
{
    chooser.removeListener (this);
}

void KletEditor::savePositions()
{
    if (canvas != nullptr)
        canvas->updateNewPositionsToDB();
}

// Refills this component's own button list. It has to run before launchNormal, which receives this
// component as the opener's setup.
void KletEditor::useSaveButtons()
{
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel, true, false);
    addButton (TRANS ("Save"), ButtonCode::ok, true, false);
}

void KletEditor::addKlet()
{
    useSaveButtons();
    addKletWindow = VindorWindow::launchNormal (TRANS ("Dodaj klet"), new KletAdd(), this, this);
    // Setting currentChild blocks a second dialog; changeListenerCallback clears it again.
    currentChild = addKletWindow;
}

void KletEditor::editKlet()
{
    useSaveButtons();
    auto* dialog = new KletEdit();
    dialog->setKlet (kletId);
    editKletWindow = VindorWindow::launchNormal (TRANS ("Uredi klet"), dialog, this, this);
    currentChild = editKletWindow;
}

void KletEditor::comboBoxChanged (juce::ComboBox* box)
{
    // Item ids are cellar ids plus one, so 0 means that nothing is selected.
    if (box == &chooser && chooser.getSelectedId() > 0)
        showChosenKlet (true);
}

// Carries out a window button. False goes with a failure, mostly with an error message set; a
// declined question or a refused removal still returns true, since the user has already had the
// answer.
bool KletEditor::buttonAction (int code)
{
    vindoro::vlog ("KletEditor::buttonAction", "here");
    // With a dialog open each code is swallowed here, cancel included.
    if (currentChild != nullptr)
        return true;

    // Handled before the canvas check, so the window can also be left when there is no cellar.
    // Moves are kept on cancel too.
    if (code == ButtonCode::cancel)
    {
        savePositions();
        setDoneFlag (true);
        notifyKWindowListener();
        return true;
    }
    if (canvas == nullptr)
    {
        setDoneFlag (false);
        setErrorMessage (TRANS ("Ni nobene kleti!"));
        return false;
    }
    // Several cases below rebuild the canvas from the database, which would lose vessel moves that
    // are not yet written.
    savePositions();

    switch (code)
    {
        case ButtonCode::edit:
        {
            useSaveButtons();
            setDoneFlag (false);
            if (! canvas->hasSelection())
            {
                setErrorMessage (TRANS ("Ni nobene posode!"));
                return false;
            }
            auto* dialog = new KletEditPosoda();
            // The dialog gets the record as drawn and uses it as the old state its save is
            // compared with.
            dialog->setPosoda (canvas->getSelectedPosoda());
            editPosodaWindow = VindorWindow::launchNormal (TRANS ("Uredi posodo"), dialog, this, this);
            currentChild = editPosodaWindow;
            return true;
        }

        // The positions were written before the switch, so no work is left.
        case ButtonCode::saveItem:
            setDoneFlag (false);
            return true;

        case ButtonCode::remove:
        {
            setDoneFlag (false);
            auto* vessel = getSelectedVessel();
            if (vessel == nullptr)
            {
                setErrorMessage (TRANS ("Posoda ni izbrana"));
                return false;
            }
            const auto record = vessel->getPosoda();
            // A quick refusal from the drawn record, before the user is asked. Passing it is not
            // the final word: setActive reports holdsWine if the stored vessel has wine.
            if (record.zaloga > vindoro::Litres())
            {
                showMessageOK (vindoro::kIconInformation, TRANS ("Delete"), TRANS ("posoda se polna ne brisem"), this);
                return true;
            }
            const auto question = TRANS ("Zelis izbrisati posodo") + " " + record.oznaka + " " + TRANS ("izbrisati v kleti")
                                + " " + canvas->getIme() + "?";
            if (! askOkCancel (TRANS ("Delete"), question, this))
                return true;
            // The stored vessel decides: wine put in since the canvas was drawn refuses the
            // removal, and the canvas is drawn again from the file.
            juce::String error;
            switch (vessel->setActive (error))
            {
                case PosodaOps::Removal::removed:
                    setArrayKleti();
                    return true;
                case PosodaOps::Removal::changed:
                case PosodaOps::Removal::holdsWine:
                    showMessageOK (vindoro::kIconInformation, TRANS ("Delete"), error, this);
                    setArrayKleti();
                    return true;
                case PosodaOps::Removal::failed:
                    // Leaves the inner switch only, so control goes on to the error message below
                    // it.
                    break;
            }
            setErrorMessage (TRANS ("Pri brisanju posode je prislo do napake. ") + error);
            return false;
        }

        case ButtonCode::insert:
        {
            useSaveButtons();
            setDoneFlag (false);
            auto* dialog = new KletAddPosoda();
            dialog->setKlet (kletId, canvas->getIme());
            addPosodaWindow = VindorWindow::launchNormal (TRANS ("Dodaj posodo"), dialog, this, this);
            currentChild = addPosodaWindow;
            return true;
        }

        // A pick opens no dialog: the listener is told, and it can read the selected vessel.
        case ButtonCode::select:
            setDoneFlag (false);
            if (! canvas->hasSelection())
            {
                setErrorMessage (TRANS ("Ni nobene posode!"));
                return false;
            }
            notifyKWindowListener();
            return true;

        // Refilling the list also selects a cellar again, which redraws the canvas.
        case ButtonCode::refresh:
            setDoneFlag (false);
            setArrayKleti();
            return true;

        default:
            vindoro::vlog ("KletEditor::buttonAction", juce::String::formatted ("ERROR:Action %d not supported yet", code));
            return false;
    }
}

// Serves four dialog windows, told apart by comparing the sender with the stored slots. Selection
// messages from the canvas can arrive here too; a Klet is no KWindow, so they end at the cast.
void KletEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* window = dynamic_cast<KWindow*> (source);
    if (window == nullptr)
        return;
    // Releases a finished window. currentChild is reset only if it still points to that same
    // window.
    auto forget = [this, window] (KWindowRef& slot)
    {
        slot = nullptr;
        if (currentChild.get() == window)
            currentChild = nullptr;
    };

    if (window == editPosodaWindow.get())
    {
        setArrayKleti();
        forget (editPosodaWindow);
    }
    else if (window == addPosodaWindow.get())
    {
        // The cellar is rebuilt directly here instead of through setArrayKleti, whose delayed
        // selection would build another canvas afterwards and undo the scroll to the new vessel.
        if (window->getExitValue() != ButtonCode::cancel)
            if (auto* dialog = dynamic_cast<KletAddPosoda*> (window->getAction()))
            {
                const auto added = dialog->getPosoda();
                initKlet (added.klet.id, this);
                // Must precede loadPosode, which hands the flag to the vessels, and showPosoda,
                // whose position write is refused in viewer mode.
                canvas->setEditable (true);
                canvas->loadPosode();
                if (added.id > 0)
                    showPosoda (added.id);
            }
        forget (addPosodaWindow);
    }
    else if (window == editKletWindow.get())
    {
        setArrayKleti();
        forget (editKletWindow);
    }
    else if (window == addKletWindow.get())
    {
        setArrayKleti();
        forget (addKletWindow);
    }
}

KWindow* launchKletEditor (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    auto* window = VindorWindow::launchNormal (title, new KletEditor(), opener, openerSetup);
    // A first opening gets room for a cellar; later ones come back where the user left them.
    auto* settings = getUserSettings();
    // The size is set only if no position is stored under this title, or if there are no settings
    // at all.
    if (window != nullptr && (settings == nullptr || ! settings->containsKey (VindorWindow::positionKey (title))))
        window->centreWithSize (900, 700);
    return window;
}
