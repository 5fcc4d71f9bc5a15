// The document window's item buttons: the pickers they open, the lines they add or delete, and the
// lines' VAT for the seller and the buyer. The tool bar's CorrectInvoice and CancelInvoice are in
// RacunCorrect.cpp.
#include "invoices/gui/Racun.h"

#include "core/Log.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "frame/CloseAfterTheClick.h"
#include "invoices/DocumentCodeTables.h"
#include "invoices/ItemVat.h"
#include "invoices/gui/IzjavaValButton.h"
#include "invoices/gui/PregledBazePostavka.h"
#include "partners/OwnCompany.h"
#include "vat/DDV.h"
#include "warehouse/gui/OdprtoEditArtikel.h"
#include "warehouse/gui/Skladisce.h"
#include "warehouse/gui/SkladiscePrejeti.h"
#include "warehouse/gui/SkladisceViewer.h"
#include "frame/BringForward.h"
#include "frame/KeyboardReturn.h"

namespace
{
// The tool bar's action codes that open a picker and those that add a line of their own kind.
constexpr int kAddGoods = 2, kAddOther = 3, kAddBulkWine = 4;
// The free-line range in buttonClicked ends at 118, just below these two codes, and buildToolbar
// writes the same values as plain numbers, so a change has to be made in both places.
constexpr int kDeleteLine = 119, kDeleteAllLines = 120;

/** Kinds that may take wine or goods in that no warehouse holds yet. */
bool takesWineIn (int tip)
{
    return tip == 2 || tip == 10;
}
} // namespace

// Returns the lowest slot that still holds a window, or -1. The slots run parallel to buttonCodes,
// and the last one belongs to the print dialog, so an open print dialog counts as well.
int Racun::openChildIndex() const
{
    for (int i = 0; i < buttonWindows.size(); ++i)
        if (buttonWindows.getReference (i).get() != nullptr)
            return i;
    return -1;
}

// Gives null both when the notes row has not been built and when it is a row of another kind, so
// callers must test the result.
IzjavaValButton* Racun::getIzjava() const
{
    return dynamic_cast<IzjavaValButton*> (besediloComp);
}

// Turns a click into an action by way of the button's index, which is also its place in
// buttonCodes and buttonWindows. In the standard tool bar DodajVino has index 1, buttonCodes[1] is
// 4, and the bulk wine picker is then stored in slot 1.
void Racun::buttonClicked (juce::Button* button)
{
    const char* method = "Racun::buttonClicked";
    // Only one child window is worked with at a time: while a slot is taken, a click on whichever
    // button merely raises that window and starts nothing.
    if (const int open = openChildIndex(); open >= 0)
    {
        vindoro::vlog (method, "okno idx:" + juce::String (open) + " je se odprto");
        if (auto* window = dynamic_cast<juce::Component*> (buttonWindows.getReference (open).get()))
            vindoro::bringForward (*window);
        return;
    }
    if (dynamic_cast<juce::TextButton*> (button) == nullptr)
        return;
    const int index = itemButtons.indexOf (button);
    if (index < 0)
    {
        vindoro::vlog (method, "FATAL ERROR: buttons index -1");
        return;
    }
    const int code = buttonCodes[index];
    // The branches below that delete or add a line use postavke unchecked, and so do the handlers
    // that run when a picker closes, so without an item list no action starts.
    if (postavke == nullptr)
    {
        vindoro::vlog (method, "ERROR:tableitems ni dolocen");
        return;
    }

    if (code == kCorrectInvoice)
        return correctInvoice();
    if (code == kCancelInvoice)
        return cancelInvoice();
    // Codes 2 and 3 share one picker. The codes 5 to 7 and 101 to 118 need no window and add their
    // line at once.
    if (code == kAddGoods || code == kAddOther)
        openGoodsPicker (index);
    else if (code == kAddBulkWine)
        openBulkWinePicker (index);
    else if (code == kDeleteLine)
        postavke->deleteAction();
    else if (code == kDeleteAllLines)
        postavke->deleteAllAction();
    else if ((code >= 5 && code <= 7) || (code >= 101 && code <= 118))
        addFreeLine (code);
    else
    {
        vindoro::vlog (method, "ERROR: ActionType " + juce::String (code) + " not recognized");
        return;
    }
    vindoro::vlog (method, "konec akcij");
}

// The bar's buttons are put together before the launch. The code of the button pressed comes back
// as the window's exit value in changeListenerCallback.
void Racun::openGoodsPicker (int index)
{
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancel);
    if (takesWineIn (racun.tip))
        addButton (TRANS ("Edit"), ButtonCode::edit);
    addButton (TRANS ("Select"), ButtonCode::select, false, true);
    // The window goes into the slot of the button that opened it: changeListenerCallback finds the
    // action's code again from that position.
    buttonWindows.set (index, launchSkladisceViewer (TRANS ("DodajArtikel"), this, this));
}

// Offers the full set of wine actions only where the document may take wine in and is no claim. A
// document of tip 2 for which jeTerjatevObveznost is true therefore gets the short bar, and its
// editor is built with (false, true).
void Racun::openBulkWinePicker (int index)
{
    clearButtons();
    addButton (TRANS ("Close"), ButtonCode::cancelAsk);
    const bool claim = jeTerjatevObveznost (racun.id);
    OdprtoEditArtikel* editor = nullptr;
    juce::String title;
    if (takesWineIn (racun.tip) && ! claim)
    {
        addButton (TRANS ("DeleteVino"), ButtonCode::remove);
        addButton (TRANS ("EditVino"), ButtonCode::edit);
        addButton (TRANS ("InsertVino"), ButtonCode::insert);
        addButton (TRANS ("ZakljuciOdprto"), ButtonCode::ok);
        editor = new OdprtoEditArtikel (true, false);
        title = TRANS ("DodajVinoNovo");
    }
    else
    {
        addButton (TRANS ("ZakljuciOdprto"), ButtonCode::ok);
        editor = new OdprtoEditArtikel (false, claim);
        title = TRANS ("DodajVino");
    }
    buttonWindows.set (index, VindorWindow::launchNormal (title, editor, this, this));
}

// The line's texts are looked up under keys made from the code's choice name, "ident_" and "opis_"
// before it. JUCE returns the key itself when it has no translation, so a missing entry shows up
// in the line as its raw key.
void Racun::addFreeLine (int code)
{
    const auto choices = makeDodajButtonChoices();
    const auto name = choices.getText (code);
    postavke->insertAction (code, juce::translate ("ident_" + name), juce::translate ("opis_" + name));
    urediDDV();
}

// An editor that is not on screen is passed over, since JUCE gives the keyboard only to a
// component that is showing.
void Racun::focusLastEditor()
{
    if (postavke != nullptr)
        if (auto* editor = postavke->getLastEditor())
            if (editor->isShowing())
                KeyboardReturn::giveKeyboardTo (*editor);
}

// Receives the exits of the child windows: the broadcaster is matched to its slot, the slot gives
// the button's code, and code and exit value together choose what happens.
void Racun::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const char* method = "Racun::changeListenerCallback";
    int index = -1;
    for (int i = 0; i < buttonWindows.size(); ++i)
        if (auto* window = buttonWindows.getReference (i).get(); window != nullptr && window == source)
            index = i;
    if (index < 0)
    {
        vindoro::vlog (method, "FATAL ERROR: kwindows index -1");
        return;
    }
    // The pointer is taken before a slot is emptied, because the select branch still has to close
    // this window after its slot has been cleared.
    auto* child = buttonWindows.getReference (index).get();
    const int code = buttonCodes[index];
    const int exitValue = child->getExitValue();
    // An emptied slot is what lets the tool bar react again; left filled, openChildIndex would
    // send the next click back to the cancelled window.
    if (exitValue == ButtonCode::cancel || exitValue == ButtonCode::cancelAsk)
        buttonWindows.set (index, KWindowRef());

    if (code == kPrintDialogCode)
    {
        // After issuing or cancelling, the opener hears of it once the print dialog is answered.
        buttonWindows.set (index, KWindowRef());
        // The print dialog's own answer plays no part here. What counts is how this document's
        // window ended: with an exit value other than these two the opener is not told.
        if (myWindow != nullptr && (myWindow->getExitValue() == ButtonCode::ok || myWindow->getExitValue() == kCancelledExit))
            notifyKWindowListener();
        return;
    }
    if (code == kAddGoods || code == kAddOther)
    {
        // The receiving window takes over the viewer's slot and so keeps code 2 or 3. Its own
        // selection comes back through this same branch, and takeGoods tells the two windows apart
        // by their content.
        if (exitValue == ButtonCode::edit)
        {
            // A received document may take goods that no warehouse holds yet: the receiving window.
            child->closeKW();
            clearButtons();
            addButton (TRANS ("Close"), ButtonCode::cancel);
            addButton (TRANS ("Insert"), ButtonCode::insert);
            addButton (TRANS ("Select"), ButtonCode::select);
            buttonWindows.set (index, launchSkladiscePrejeti (TRANS ("DodajDrugo"), this, this));
        }
        else if (exitValue == ButtonCode::select)
        {
            vindoro::vlog (method, "artikel select action");
            // The choice is read while the window still stands. The slot is emptied afterwards
            // even if nothing was chosen and no line was added.
            takeGoods (*child);
            focusLastEditor();
            buttonWindows.set (index, KWindowRef());
            vindoro::closeAfterTheClick (*child);
        }
        return;
    }
    if (code == kAddBulkWine)
    {
        if (exitValue == ButtonCode::ok)
        {
            vindoro::vlog (method, "vino select action");
            takeBulkWine (*child);
        }
        buttonWindows.set (index, KWindowRef());
    }
}

// Takes the chosen entry from either the warehouse viewer or the receiving window. Other content,
// or a viewer with no current entry, adds no line.
void Racun::takeGoods (KWindow& child)
{
    auto* content = child.getAction();
    Hramba entry;
    if (auto* viewer = dynamic_cast<SkladisceViewer*> (content))
    {
        auto* canvas = viewer->getCanvas();
        if (canvas == nullptr || canvas->isEmpty() || canvas->getCurrent() == nullptr)
            return;
        entry = canvas->getCurrentHramba();
    }
    else if (auto* receiving = dynamic_cast<SkladiscePrejeti*> (content))
        entry = receiving->getHramba();
    else
        return;
    // insertArtikel is given only the document, so the entry has to be handed to the list first.
    // The VAT comes last because the new line must be there to be adjusted.
    postavke->setIDN (entry, 1);
    postavke->insertArtikel (racun);
    urediDDV();
}

void Racun::takeBulkWine (KWindow& child)
{
    auto* editor = dynamic_cast<OdprtoEditArtikel*> (child.getAction());
    if (editor == nullptr)
        return;
    // The container and the wine are both set before insertVino, which gets neither as an
    // argument.
    postavke->setPosodaIDN (editor->getPosoda(), 1);
    postavke->setIDN (editor->getHramba(), 1);
    postavke->insertVino (racun);
    urediDDV();
    focusLastEditor();
}

// Run after each added line. It splits on the seller: one liable for VAT has the lines follow the
// buyer, one not liable has them moved to the "not liable" kind.
void Racun::urediDDV()
{
    vindoro::vlog ("Racun::urediDDV", "here");
    // Whether the lines carry VAT is the own company's to say: with none chosen nothing decides it,
    // and the lines keep the rates they were given (issuing stops the sale, naming where the company
    // is chosen); no company is no company "not liable for VAT".
    if (postavke == nullptr || ! DocumentState::isSale (racun.tip) || ! ownCompanyChosen())
        return;
    if (getPodjetje().tipdavka)
        urediDDVPoKupcu();
    else if (postavke->getNumRows() > 0)
        moveItemsVat (vindoro::kVatKindNotLiable);
    vindoro::vlog ("Racun::urediDDV", "done");
}

// Applies the decision made from the document's kind and its buyer. An unchanged target leaves at
// once, so the notes and the table are not touched either.
void Racun::urediDDVPoKupcu()
{
    if (postavke == nullptr)
        return;
    const auto decision = vindoro::vatForBuyer (racun.tip, true, kupec, postavke->getNumRows() > 0);
    switch (decision.target)
    {
        case vindoro::ItemVatTarget::unchanged: return;
        case vindoro::ItemVatTarget::local: postavke->urediDDVLokalno(); break;
        case vindoro::ItemVatTarget::eu: moveItemsVat (vindoro::kVatKindEu); break;
        case vindoro::ItemVatTarget::outsideEu: moveItemsVat (vindoro::kVatKindOutsideEu); break;
        case vindoro::ItemVatTarget::notLiable: moveItemsVat (vindoro::kVatKindNotLiable); break;
    }
    // A negative clause means there is none to write and the notes keep their text; 0 is a clause
    // like the others.
    if (decision.clause >= 0)
        if (auto* notes = getIzjava())
            notes->setKlavzulaDobave (decision.clause);
    postavke->updateTableContent();
}

// Each list method reports whether a rate of the wanted kind was found. A failure only warns, so
// the caller goes on with the clause and the table.
void Racun::moveItemsVat (int kind)
{
    bool found = true;
    if (kind == vindoro::kVatKindEu)
        found = postavke->urediDDVEU();
    else if (kind == vindoro::kVatKindOutsideEu)
        found = postavke->urediDDVizvenEU();
    else
        found = postavke->urediDDVniZavezanec();
    if (! found)
        warnMissingVatKind (kind);
}

void Racun::warnMissingVatKind (int kind)
{
    // As the VAT is worked out again with each added line, this flag keeps the box from returning
    // every time. It is one flag for all kinds: after a warning for the EU kind, one for outside
    // the EU is not shown. Being set before the box opens, it also stops a call that arrives
    // meanwhile.
    if (missingVatKindWarned)
        return;
    missingVatKindWarned = true;
    showMessageOK (vindoro::kIconWarning, TRANS ("Opozorilo"),
                   TRANS ("DDV_ni_stopnje") + " " + juce::String (kind) + " (" + juce::translate ("ddv_tip_" + juce::String (kind))
                       + ")",
                   this);
}
