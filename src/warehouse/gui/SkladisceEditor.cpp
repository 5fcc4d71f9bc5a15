/*
 * Runs the editable plan: a chooser, four buttons and the dialogs they lead to. Changes are not
 * patched into the drawn plan; setArraySkladisca reads the warehouses again and sets the chooser,
 * whose handler comboBoxChanged then builds a new canvas. childWindow holds the open dialog and
 * childKind tells changeListenerCallback how to treat its end. transferNote is held apart, so a
 * note can stay open while dialogs come and go.
 */
#include "warehouse/gui/SkladisceEditor.h"

#include "core/Globals.h"
#include "core/Log.h"
#include "frame/ButtonRecord.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "warehouse/PlanWrites.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladisceAdd.h"
#include "warehouse/gui/SkladisceAddArtikel.h"
#include "warehouse/gui/SkladisceEditArtikel.h"
#include "warehouse/gui/SkladisceEdit.h"
#include "frame/BringForward.h"

using vindoro::vlog;

std::function<KWindow* (bool, juce::Component*)> SkladisceEditor::transferNoteOpener;

namespace
{
// The top row: the warehouse chooser, then the four buttons, each as wide as its text.
constexpr int kTopRowChooserWidth = 150;
constexpr int kTopRowChooserGap = 8;
constexpr int kTopRowButtonGap = 2;
constexpr int kTopRowLeastWidth = 900;

// Two less than viewportTop but at least 20: a viewportTop of 32 gives 30, one of 15 gives 20.
int stockTopRowHeight (int viewportTop) { return juce::jmax (20, viewportTop - 2); }
} // namespace

SkladisceEditor::SkladisceEditor()
{
    combo.setEditableText (false);
    combo.setTextWhenNothingSelected (TRANS ("Izberi skladisce"));
    combo.setTextWhenNoChoicesAvailable (TRANS ("Ni nobene skladisca!"));
    combo.addListener (this);
    addAndMakeVisible (combo);
    makeButtons ({ TRANS ("Uredi skladisce"), TRANS ("Dodaj skladisce"), TRANS ("Razporedi artikle"), TRANS ("Pregled Prenosnic") });
    // As wide as the chooser and the row of buttons beside it need, so that none is cut.
    int row = kTopRowChooserWidth + kTopRowChooserGap;
    for (int i = 1; i <= 4; ++i)
        if (auto* b = getButton (i))
            row += getLookAndFeel().getTextButtonWidthToFitText (*b, stockTopRowHeight (viewportTop)) + kTopRowButtonGap;
    // Four buttons of 200 need 150 + 8 + 4 * 202 = 966, which wins over 900; shorter texts leave
    // the width at 900.
    setSize (juce::jmax (kTopRowLeastWidth, row), 600);
    // The chooser reports its selection asynchronously, so the first plan is built after the
    // constructor has returned.
    setArraySkladisca();
}

SkladisceEditor::~SkladisceEditor()
{
    combo.removeListener (this);
}

void SkladisceEditor::comboBoxChanged (juce::ComboBox* box)
{
    // Must come first: showComboChoice destroys the canvas that holds the moved tiles.
    savePositions();
    if (box == &combo)
        showComboChoice (true);
}

void SkladisceEditor::resized()
{
    SkladisceGUI::resized();
    const int h = stockTopRowHeight (viewportTop);
    combo.setBounds (0, 0, kTopRowChooserWidth, h);
    int x = kTopRowChooserWidth + kTopRowChooserGap;
    for (int i = 1; i <= 4; ++i)
        if (auto* b = getButton (i))
        {
            // Measured at the same height as in the constructor, so the widths agree with the
            // window width worked out there.
            const int w = getLookAndFeel().getTextButtonWidthToFitText (*b, h);
            b->setBounds (x, 0, w, h);
            x += w + kTopRowButtonGap;
        }
}

void SkladisceEditor::writePositions()
{
    // There is no canvas until a warehouse has been loaded.
    if (canvas != nullptr)
        canvas->updateNewPositionsToDB();
}

void SkladisceEditor::savePositions()
{
    writePositions();
}

bool SkladisceEditor::buttonAction (int code)
{
    const char* method = "SkladisceEditor::buttonAction";
    // While a dialog is open every code is swallowed and reported as handled, so no second dialog
    // can start.
    if (childWindow.get() != nullptr)
        return true;
    if (code == ButtonCode::cancel)
    {
        // Written before the listener hears of the cancel, while the canvas still stands.
        writePositions();
        setDoneFlag (true);
        notifyKWindowListener();
        return true;
    }
    if (code == ButtonCode::transferNote || code == ButtonCode::transferNote2)
    {
        setDoneFlag (false);
        return openTransferNote (code == ButtonCode::transferNote2);
    }
    // Cancel and the transfer notes are dealt with above because they need no plan; everything
    // below works on the canvas or the shown warehouse.
    if (canvas == nullptr)
    {
        setErrorMessage (TRANS ("Ni nobene skladisca!"));
        setDoneFlag (false);
        return false;
    }
    savePositions();
    setDoneFlag (false);
    switch (code)
    {
        case ButtonCode::edit:
        {
            if (canvas->getCurrent() == nullptr)
            {
                setErrorMessage (TRANS ("Artikel ni izbran"));
                return false;
            }
            // The buttons are set on this object before the launch because it is also handed over
            // as the setup of the new window.
            clearButtons();
            addButton (TRANS ("Cancel"), ButtonCode::cancel);
            addButton (TRANS ("Save"), ButtonCode::ok);
            childWindow = VindorWindow::launchNormal (TRANS ("Uredi artikel"), new SkladisceEditArtikel (canvas->getCurrentHramba()), this, this);
            childKind = kChildEditArtikel;
            return true;
        }
        case ButtonCode::select:
            // The warehouse picker row answers by reading getSkladisce from this window.
            notifyKWindowListener();
            return true;
        case ButtonCode::saveItem:
            // The warehouse picker's editor answers with it to go back to its viewer.
            notifyKWindowListener();
            return true;
        case ButtonCode::insert:
        {
            clearButtons();
            addButton (TRANS ("Cancel"), ButtonCode::cancel);
            addButton (TRANS ("Save"), ButtonCode::ok);
            auto* dialog = new SkladisceAddArtikel (false, false);
            // The new article starts out in the warehouse shown on the plan.
            dialog->setSkladisce (skladisce);
            childWindow = VindorWindow::launchNormal (TRANS ("Dodaj artikel"), dialog, this, this);
            childKind = kChildAddArtikel;
            return true;
        }
        case ButtonCode::remove:
            if (canvas->getCurrent() == nullptr)
            {
                setErrorMessage (TRANS ("Artikel ni izbran"));
                return false;
            }
            return deleteArtikel();
        case ButtonCode::refresh:
            setArraySkladisca();
            return true;
        default:
            vlog (method, juce::String::formatted ("Action %d not supported yet", code));
            setErrorMessage (juce::String::formatted ("Action %d not supported yet", code));
            return false;
    }
}

// Needs a canvas with a current tile, which buttonAction checks. Returns false only when the
// withdrawal itself failed; a full entry or a declined question counts as handled and returns
// true.
bool SkladisceEditor::deleteArtikel()
{
    const auto entry = canvas->getCurrentHramba();
    // The count drawn on the plan settles the plain case before the user is asked anything.
    if (entry.stevilo > 0)
    {
        showMessageOK (vindoro::kIconInformation, TRANS ("Delete"), TRANS ("artikel se polna ne brisem"), this);
        return true;
    }
    if (! askOkCancel (TRANS ("Delete"), TRANS ("Zelis izbrisati artikel") + " " + entry.artikel.ime + " " + TRANS ("izbrisati v skladiscu")
                                             + " " + skladisce.ime + "?", this))
        return true;
    // The count is judged in the database: stock may have arrived since the plan was drawn.
    switch (PlanWrites::withdrawEmpty (*this, entry.id, entry.artikel.id))
    {
        case PlanWrites::Withdrawal::withdrawn:
            setArraySkladisca();
            return true;
        case PlanWrites::Withdrawal::notEmpty:
            showMessageOK (vindoro::kIconInformation, TRANS ("Delete"), TRANS ("artikel se polna ne brisem"), this);
            // The entry got stock after the plan was drawn, so the reload brings the new count
            // into view.
            setArraySkladisca();
            return true;
        case PlanWrites::Withdrawal::failed:
            break;
    }
    setErrorMessage (TRANS ("Pri brisanju artikla je prislo do napake"));
    return false;
}

// Returns true on every path; a refusal only goes to the log. The two settings read as 0 when
// absent, and an id below 1 in either stops the note before anything is opened.
bool SkladisceEditor::openTransferNote (bool betweenOwners)
{
    auto* settings = getUserSettings();
    // A note is numbered in the premise and register of the workstation.
    if (settings == nullptr || settings->getIntValue ("oznakapp.id", 0) < 1 || settings->getIntValue ("blagajnaid", 0) < 1)
    {
        vlog ("SkladisceEditor::buttonAction", kNoPremise);
        return true;
    }
    // An open note is brought forward whichever kind was asked for, so betweenOwners matters only
    // when a new one is made.
    if (auto* open = dynamic_cast<juce::Component*> (transferNote.get()))
    {
        vindoro::bringForward (*open);
        return true;
    }
    if (transferNoteOpener == nullptr)
    {
        vlog ("SkladisceEditor::buttonAction", "WARNING: the transfer note is not available");
        return true;
    }
    clearButtons();
    // Closed as every document window is, asking before lines not saved are lost.
    addButton (TRANS ("Close"), ButtonCode::cancelAsk);
    addButton (TRANS ("Print"), ButtonCode::print);
    addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok);
    transferNote = transferNoteOpener (betweenOwners, this);
    return true;
}

// Hears from two windows, the transfer note and the current dialog; a message from any other
// source is ignored.
void SkladisceEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* note = transferNote.get(); note != nullptr && dynamic_cast<juce::ChangeBroadcaster*> (note) == source)
    {
        // Issued or closed: the plan shows the counts as they are now.
        setArraySkladisca();
        // With other exit codes the reference stays, so the next request brings the same note
        // forward while it is open.
        if (note->getExitValue() == ButtonCode::cancel || note->getExitValue() == ButtonCode::cancelAsk)
            transferNote = nullptr;
        return;
    }
    auto* window = childWindow.get();
    if (window == nullptr || dynamic_cast<juce::ChangeBroadcaster*> (window) != source)
        return;
    const int exit = window->getExitValue();
    switch (childKind)
    {
        case kChildAdd:
            // A warehouse saved with a valid id becomes the current one before the reload, which
            // then finds that id in the list and shows the new plan.
            if (exit != 0)
                if (auto* dialog = dynamic_cast<SkladisceAdd*> (window->getAction()))
                    if (dialog->getSkladisce().id > 0)
                        skladisce = dialog->getSkladisce();
            setArraySkladisca();
            break;
        case kChildEdit:
        // Both edits reload whatever the exit code.
        case kChildEditArtikel:
            setArraySkladisca();
            break;
        case kChildAddArtikel:
            if (exit != 0)
                setArraySkladisca();
            break;
        case kChildSearch:
            if (exit != 0)
                return;
            break;
        default:
            return;
    }
    // Released so that buttonAction and the top buttons accept work again.
    childWindow = nullptr;
}

// Its button is enabled only while a canvas exists, so the dialog receives the warehouse being
// shown.
void SkladisceEditor::editSkladisce()
{
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::ok);
    auto* dialog = new SkladisceEdit();
    dialog->setSkladisce (skladisce);
    childWindow = VindorWindow::launchNormal (TRANS ("Uredi skladisce"), dialog, this, this);
    childKind = kChildEdit;
}

void SkladisceEditor::addSkladisce()
{
    clearButtons();
    addButton (TRANS ("Cancel"), ButtonCode::cancel);
    addButton (TRANS ("Save"), ButtonCode::ok);
    childWindow = launchSkladisceAdd (TRANS ("Dodaj skladisce"), this, this);
    childKind = kChildAdd;
}

void SkladisceEditor::arrangeArtikli()
{
    if (canvas == nullptr)
        return;
    // The reload after this passes through comboBoxChanged, which writes the positions the canvas
    // then holds before a new one is built.
    canvas->arrangeAll();
    setArraySkladisca();
}

bool SkladisceEditor::searchAction()
{
    if (childWindow.get() != nullptr)
        return true;
    vlog ("SkladisceEditor::searchAction", "here");
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    addButton (TRANS ("Isci artiklo"), ButtonCode::searchArticle);
    childKind = kChildSearch;
    return true;
}

KWindow* launchSkladisceEditor (const juce::String& title, juce::Component* opener, juce::Component* openerSetup)
{
    return VindorWindow::launchNormal (title, new SkladisceEditor(), opener, openerSetup);
}
