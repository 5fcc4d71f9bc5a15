/*
 * Carries out the commands of an invoice list: opening, adding, deleting and paying documents,
 * opening side windows and resending waiting invoices. The state lives in the list: `currentChild`
 * holds the document window, while `commandButtons`, `commandCodes` and `sideWindows` share one
 * index, so a button's position gives both its code and its window's slot. The button row is set
 * on the list before a window is launched, because the launch is given the list. A window reports
 * back through `windowReported`, which frees its place; until then `runCommand` starts nothing
 * new.
 */
#include "accounts/gui/InvoiceListActions.h"

#include "accounts/DocumentDeletion.h"
#include "accounts/InvoiceList.h"
#include "db/SQLtoXml.h"
#include "accounts/gui/Opomin.h"
#include "accounts/gui/PregledBazeRacun.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "fiscal/FiscalResend.h"
#include "fiscal/gui/ResendWait.h"
#include "frame/ButtonRecord.h"
#include "frame/MessageBoxes.h"
#include "frame/VindorWindow.h"
#include "invoices/RacunPayment.h"
#include "invoices/gui/Racun.h"
#include "partners/OwnCompany.h"
#include "frame/BringForward.h"

namespace
{
constexpr int kOpenStored = 14;          // a document window opening the stored document
constexpr int kQuotation = 1;
constexpr int kLastUnissued = 25;        // new and being issued; above: issued, cancelled, paid, …
constexpr int kLastUnpaid = 59;
constexpr int kCancelledByUser = 12;     // a document window's report after its document was cancelled

/** The kind a new document of the list gets: the kind pairs write their first kind. */
int newDocumentKind (int filterKind)
{
    // Filter 3 gives kind 0 and 13 gives 10; other values pass unchanged, so 12 stays 12.
    return filterKind == 3 ? 0 : filterKind == 13 ? 10 : filterKind;
}

// Under the list's own name, as before its actions had a file of their own.
void logListAction (const char* method, const juce::String& message)
{
    vindoro::vlog (juce::String ("PregledBazeRacun::") + method, message);
}

// Must run before `openDocument`. The list's button set is reused for each window it opens, so the
// buttons of an earlier payment or side window are cleared first.
void prepareDocumentButtons (VindorWindowSetup& setup)
{
    setup.clearButtons();
    setup.addButton (TRANS ("Close"), ButtonCode::cancelAsk);
    setup.addButton (TRANS ("Print"), ButtonCode::print);
    setup.addButton (TRANS ("SavePostavko"), ButtonCode::saveItem);
    setup.addButton (TRANS ("ZakljuciRacun"), ButtonCode::ok);
}
} // namespace

void InvoiceListActions::openDocument (VindorWindowAction* content)
{
    // The list's makers may give no content; then `currentChild` keeps its value and nothing
    // opens.
    if (content == nullptr)
        return;
    list.currentChild = VindorWindow::launchNormal (TRANS ("Racun"), content, &list, &list);
}

bool InvoiceListActions::edit()
{
    auto* row = list.getSelectedRow();
    if (row == nullptr)
    {
        list.setErrorMessage (TRANS ("Racun ni izbran"));
        return false;
    }
    const int id = row->getIntAttribute ("id", 0);
    prepareDocumentButtons (list);
    VindorWindowAction* content = nullptr;
    // In a list of received documents the list's maker builds the window whatever the row's kind.
    // Among issued ones "tip" decides between a transfer note and an ordinary document.
    if (! list.izdani)
        content = list.makeReceivedDocument (id, kOpenStored);
    else if (row->getIntAttribute ("tip") == PregledBazeRacun::kTransferNote)
        content = list.makeTransferNote (id);
    else
        content = new Racun (id, kOpenStored);
    openDocument (content);
    return true;
}

bool InvoiceListActions::insert()
{
    logListAction ("insertAction", "inside insert action");
    prepareDocumentButtons (list);
    logListAction ("insertAction", "after racun 4");
    // The new document offers the selected one's data in itself; asked before it opened, the
    // question would take the first letter of what the person types at once as its answer.
    auto* row = list.getSelectedRow();
    // Stays 0 without a selection, and then no copy is offered below.
    const int selectedId = row != nullptr ? row->getIntAttribute ("id", 0) : 0;
    const int kind = newDocumentKind (list.filter.tip);
    logListAction ("insertAction", "after racun");
    // The second argument holds the new document's kind when the id is 0; `edit` passes
    // kOpenStored in the same place for a stored one.
    auto* content = list.izdani ? new Racun (0, kind) : list.makeReceivedDocument (0, kind);
    // The cast also covers a maker that returned null or a window other than Racun: both skip the
    // offer and go on to `openDocument`.
    if (auto* document = dynamic_cast<Racun*> (content); document != nullptr && selectedId > 0)
        document->offerCopyOf (selectedId);
    openDocument (content);
    logListAction ("insertAction", "after racun and then");
    return true;
}

// Deletes the selected documents all or none as far as the list can tell: the rows are checked
// first, then the list's rows are handled, then the stored documents.
bool InvoiceListActions::remove()
{
    const auto selected = list.getTable().getSelectedRows();
    if (selected.isEmpty())
    {
        list.setErrorMessage (TRANS ("Racun ni izbran"));
        return false;
    }
    juce::Array<int> ids;
    for (int i = selected.size(); --i >= 0;)
        if (auto* row = list.rowAt (selected[i]))
        {
            // One row that may not be deleted ends the whole command before anything is touched:
            // with three rows selected and one of them issued, the other two stay as well.
            if (! vindoro::DocumentDeletion::isDeletable (row->getIntAttribute ("status"), row->getIntAttribute ("glavna")))
            {
                list.setErrorMessage (TRANS ("Izdanih racunov ne brisemo"));
                return false;
            }
            ids.add (row->getIntAttribute ("id"));
        }
    // Comes before the stored deletion, so a failure here leaves the database untouched.
    if (! list.deleteSelectedRows ("oznaka"))
    {
        list.setErrorMessage (TRANS ("Napaka pri brisanju"));
        return false;
    }
    const auto result = vindoro::DocumentDeletion::deleteDocuments (ids);
    // Anything but `deleted` takes the marks back, since the documents are still to be shown.
    if (result != vindoro::DocumentDeletion::Result::deleted)
        list.unmarkDeletedRows ("brisanje ni uspelo", "PregledBazeRacun::deleteAction");
    // The list is read again whatever the result, before the message is chosen, so it shows what
    // is stored also after a refusal.
    list.reload();
    list.updateTableContent();
    switch (result)
    {
        case vindoro::DocumentDeletion::Result::deleted:
            return true;
        // The row checked above may be older than the stored document, so the deletion can still
        // refuse; the person sees the same message as for the first check.
        case vindoro::DocumentDeletion::Result::refused:
            list.setErrorMessage (TRANS ("Izdanih racunov ne brisemo"));
            return false;
        default:
            list.setErrorMessage (TRANS ("Napaka pri brisanju"));
            return false;
    }
}

// Refills the given element in place instead of replacing it, so a pointer to it, such as the one
// `pay` holds, stays valid and reads the new values.
void InvoiceListActions::refreshRow (juce::XmlElement& row, int id)
{
    SQLtoXml db;
    const auto fresh = vindoro::InvoiceList::fetch (db, " WHERE r.id=" + juce::String (id));
    auto* data = fresh != nullptr ? fresh->getChildByName ("DATA") : nullptr;
    // Null when the query failed or the invoice is no longer found; the row then keeps its old
    // attributes.
    auto* item = data != nullptr ? data->getFirstChildElement() : nullptr;
    if (item == nullptr)
        return;
    // Emptied first, so no attribute missing from the fresh row survives from the old one.
    row.removeAllAttributes();
    for (int i = 0; i < item->getNumAttributes(); ++i)
        row.setAttribute (item->getAttributeName (i), item->getAttributeValue (i));
    list.getTable().repaint();
}

// Returns the payment window for the caller to keep in its slot, or null when nothing was opened
// or a document window was opened instead, which `currentChild` holds.
KWindow* InvoiceListActions::pay()
{
    auto* row = list.getSelectedRow();
    if (row == nullptr)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Racun"), TRANS ("Racun ni izbran"), &list);
        return nullptr;
    }
    const int id = row->getIntAttribute ("id", 0);
    if (id < 1)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("Racun"), TRANS ("Racun ni veljaven"), &list);
        return nullptr;
    }
    // The stored status is brought up to date before it is judged, and the row is read again if
    // that succeeded. Reading "status" earlier would decide on the old value.
    if (RacunPlacaj::updateRacunStatus (id, nullptr))
        refreshRow (*row, id);
    logListAction ("payAction", "racun posodobljen id:" + juce::String (id));

    const int status = row->getIntAttribute ("status", 0);
    // Taken from the list's filter, not from the row, with the pairs folded: filter 3 counts as 0
    // here.
    const int kind = newDocumentKind (list.filter.tip);
    auto confirmed = [this] (const char* question)
    {
        // Only answer 1 goes on; no and cancel are treated alike.
        return askYesNoCancel (vindoro::kIconQuestion, TRANS ("Racun"), TRANS (question), &list) == 1;
    };
    if (kind == kQuotation)
    {
        if (confirmed ("Racun placaj predracun"))
        {
            prepareDocumentButtons (list);
            // Opened with 0 here, not with kOpenStored as the unissued document further down.
            openDocument (new Racun (id, 0));
        }
        return nullptr;
    }
    // Other kinds cannot be paid from the list and end without a message. Filters 3 and 13 do
    // pass, as 0 and 10.
    if (kind != 0 && kind != 2 && kind != 10 && kind != 12)
        return nullptr;
    if (status > kLastUnissued)
    {
        // A status of 26 to 59 goes straight to the dialog; from 60 on the person is asked first.
        // Status 25 or less skips this block.
        if (status > kLastUnpaid && ! confirmed ("Racun ze placan?"))
            return nullptr;
        list.clearButtons();
        list.addButton (TRANS ("Close"), ButtonCode::cancel);
        list.addButton (TRANS ("Save"), ButtonCode::ok);
        auto* dialog = list.makePaymentDialog (*row);
        return dialog != nullptr ? VindorWindow::launchNormal (TRANS ("PayRacun"), dialog, &list, &list) : nullptr;
    }
    // An unissued document gets no payment dialog; after a yes the document itself is opened.
    if (! confirmed ("Racun ni izdan"))
        return nullptr;
    prepareDocumentButtons (list);
    // Only kinds 0, 2, 10 and 12 get this far, so the comparison with 10 parts issued from
    // received documents.
    openDocument (kind < 10 ? new Racun (id, kOpenStored) : list.makeReceivedDocument (id, kOpenStored));
    return nullptr;
}

void InvoiceListActions::runCommand (juce::Button* button)
{
    // While a document window is open the buttons do nothing.
    if (list.currentChild.get() != nullptr)
        return;
    // Any open side window blocks all commands, not just its own: whichever button was pressed,
    // the first one found is brought forward and the command is dropped.
    for (int i = 0; i < list.sideWindows.size(); ++i)
        if (auto* open = list.sideWindows[i].get())
        {
            // Joined, not formatted: the translated label may hold letters such as "č", which
            // the wide-character formatting drops together with the whole line.
            logListAction ("buttonClicked", "okno " + list.commandButtons[i]->getButtonText() + " je se odprto");
            if (auto* window = dynamic_cast<juce::Component*> (open))
            {
                vindoro::bringForward (*window);
            }
            return;
        }
    // The position found here picks the code and later the window's slot, so the three arrays must
    // keep the same order.
    const int index = list.commandButtons.indexOf (dynamic_cast<juce::TextButton*> (button));
    if (index < 0)
    {
        logListAction ("buttonClicked", "FATAL ERROR: buttons index -1");
        return;
    }
    auto* props = getUserSettings();
    // Without a settings store both ids are 0.
    const int premiseId = props != nullptr ? props->getIntValue ("oznakapp.id", 0) : 0;
    const int registerId = props != nullptr ? props->getIntValue ("blagajnaid", 0) : 0;
    switch (list.commandCodes[index])
    {
        case PregledBazeRacun::isciRacun:
            list.reload();
            list.updateTableContent();
            break;
        case PregledBazeRacun::signRacun:
            resendWaiting();
            break;
        case PregledBazeRacun::payRacun:
            // A null result leaves the slot empty, so the next command is not blocked.
            list.sideWindows.set (index, list.payAction());
            break;
        case PregledBazeRacun::bankTransfer:
            openSideWindow (index, TRANS ("BankTransfer"), list.makeBankStatements(), TRANS ("Close"), ButtonCode::cancel);
            break;
        case PregledBazeRacun::cashReport:
            // The two closings differ in their title and the first argument, 1 here and 2 for the
            // other.
            openSideWindow (index, TRANS ("CashReport"), list.makeCashClosing (1, premiseId, registerId), TRANS ("Cancel"),
                            ButtonCode::cancel);
            break;
        case PregledBazeRacun::allReport:
            openSideWindow (index, TRANS ("AllReport"), list.makeCashClosing (2, premiseId, registerId), TRANS ("Cancel"),
                            ButtonCode::cancel);
            break;
        case PregledBazeRacun::opomin:
            openReminder (index);
            break;
        default:
            break;
    }
}

void InvoiceListActions::openSideWindow (int index, const juce::String& title, VindorWindowAction* content,
                                         const juce::String& cancelLabel, int cancelCode)
{
    // Tested before the buttons are changed, so missing content leaves both the button set and the
    // slot as they were.
    if (content == nullptr)
        return;
    list.clearButtons();
    list.addButton (cancelLabel, cancelCode);
    list.addButton (TRANS ("Print"), ButtonCode::print);
    list.addButton (TRANS ("OK"), ButtonCode::ok);
    list.sideWindows.set (index, VindorWindow::launchNormal (title, content, &list, &list));
}

void InvoiceListActions::openReminder (int index)
{
    if (list.getSelectedRow() == nullptr)
    {
        // Without a selected row, answer 1 opens the reminder anyway, 2 shows a warning and stops,
        // and any other answer stops silently.
        const int answer = askYesNoCancel (vindoro::kIconQuestion, TRANS ("okno_Opomin"), TRANS ("opomin_ni_izbran"), &list);
        if (answer == 2)
            showMessageOK (vindoro::kIconWarning, TRANS ("okno_Opomin"), TRANS ("Racun ni izbran"), &list);
        if (answer != 1)
            return;
    }
    openSideWindow (index, TRANS ("okno_Opomin"), new Opomin (&list), TRANS ("Cancel"), ButtonCode::cancelAsk);
}

void InvoiceListActions::resendWaiting()
{
    // Every box of the run is shown over the list, one or two per invoice.
    struct Boxes : vindoro::FiscalResend::Notices
    {
        explicit Boxes (juce::Component* o) : owner (o) {}
        void information (const juce::String& title, const juce::String& text) override
        {
            showMessageOK (vindoro::kIconInformation, title, text, owner);
        }
        void warning (const juce::String& title, const juce::String& text) override
        {
            showMessageOK (vindoro::kIconWarning, title, text, owner);
        }
        // Another workstation's exchange is waited out on a worker: the list goes on drawing.
        bool waitWhileSentElsewhere (const juce::String& label, const vindoro::FiscalResend::HeldElsewhere& heldNow,
                                     const std::function<bool (vindoro::FiscalResend::HeldElsewhere&)>& stillSending) override
        {
            return vindoro::fiscal::waitWhileSentElsewhere (label, heldNow, stillSending, owner);
        }
        // This workstation's own exchange runs on its worker the same way.
        bool waitWhileSentHere (const juce::String& label, const std::function<bool (int)>& endsWithin) override
        {
            return vindoro::fiscal::waitWhileSentHere (label, endsWithin, owner);
        }
        // As is the read of a reply it kept but never stored, before it would send.
        bool waitWhileKeptReplyRead (const juce::String& label, const std::function<bool (int)>& endsWithin) override
        {
            return vindoro::fiscal::waitWhileKeptReplyRead (label, endsWithin, owner);
        }
        // And an exchange of its own an earlier run stopped waiting for.
        bool waitWhileOwnSendingGoesOn (const juce::String& label, const std::function<bool (int)>& endsWithin) override
        {
            return vindoro::fiscal::waitWhileOwnSendingGoesOn (label, endsWithin, owner);
        }
        juce::Component* owner;
    } boxes (&list);
    // `boxes` lives only on this stack frame, and the reload below counts on the run being over
    // when the call returns.
    vindoro::FiscalResend::resendWaiting (getPodjetje().tipdavka, boxes);
    // The statuses the run wrote, here or on another workstation, are shown at once.
    list.reload();
    list.updateTableContent();
}

// Sorts a report by the window's address: the document window first, then the side windows. Both
// ways end by emptying the place, which lets `runCommand` work again.
void InvoiceListActions::windowReported (KWindow& window)
{
    if (&window == list.currentChild.get())
    {
        // Read before the window is closed. Only OK and the cancelled document's report close it
        // here, but the list is read again after any exit.
        const int exit = window.getExitValue();
        if (exit == ButtonCode::ok || exit == kCancelledByUser)
            window.closeKW();
        list.reload();
        list.updateTableContent();
        list.currentChild = nullptr;
        return;
    }
    logListAction ("changeListenerCallback", "sem tukaj");
    int index = -1;
    // The condition on `index` stops the search at the first match.
    for (int i = 0; i < list.sideWindows.size() && index < 0; ++i)
        if (list.sideWindows[i].get() == &window)
            index = i;
    if (index < 0)
    {
        logListAction ("changeListenerCallback", "FATAL ERROR: kwindows index -1");
        return;
    }
    const int code = list.commandCodes[index];
    logListAction ("changeListenerCallback", juce::String::formatted ("index at:%d", code));
    if (code == PregledBazeRacun::payRacun)
    {
        // The payment's commit is told to the list's watch as well: whichever comes first reads
        // the rows, the other finds them current. One payment, one read of the list.
        if (window.getExitValue() != ButtonCode::cancel)
            list.bookingWatch->follow();
        // Emptied after a cancel too, otherwise the buttons would stay blocked.
        list.sideWindows.set (index, nullptr);
    }
    else if (code >= PregledBazeRacun::bankTransfer && code <= PregledBazeRacun::opomin)
    {
        // Reached by a range of codes, so the enumerators from bankTransfer to opomin must stay
        // together and a new one placed between them is handled here too.
        if (window.getExitValue() == ButtonCode::ok)
            window.closeKW();
        list.sideWindows.set (index, nullptr);
    }
}
