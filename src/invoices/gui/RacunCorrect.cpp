// The document window's CorrectInvoice and CancelInvoice buttons: their guards, questions and
// boxes. The stock undo and the cancellation are DocumentCorrection's; the counter document of a
// verified invoice is issued through the window's own OK.
#include "invoices/gui/Racun.h"

#include "core/Log.h"
#include "db/SQLtoXml.h"
#include "frame/MessageBoxes.h"
#include "invoices/DocumentCorrection.h"
#include "invoices/DocumentStock.h"
#include "invoices/gui/IzjavaValButton.h"
#include "invoices/gui/PregledBazePostavka.h"

using vindoro::vlog;

namespace
{
constexpr const char* kClicked = "Racun::buttonClicked";
constexpr const char* kActionsDone = "konec akcij";
constexpr const char* kNoJournal = "ERROR: napaka pri correct racuna, glavna id:%d";

void tell (int icon, const juce::String& key, juce::Component* owner)
{
    showMessageOK (icon, TRANS ("Opozorilo"), TRANS (key), owner);
}

/** Whether the invoice's latest fiscal message came back with its EOR. */
bool hasStoredEor (int racunId)
{
    SQLtoXml q;
    return q.sqlQueryStringNoLog ("SELECT IFNULL(f.EOR,'') FROM fuinvoice AS f WHERE f.id=(SELECT MAX(id) FROM fuinvoice WHERE racunid="
                                  + juce::String (racunId) + ")")
        .trim()
        .isNotEmpty();
}
} // namespace

bool Racun::periodOpenForCorrection()
{
    const RacunRecord copy = racun;
    return getFiscalService().isOpen (copy, nullptr);
}

void Racun::correctInvoice()
{
    vlog (kClicked, juce::String::formatted ("nacin placila %d", racun.nacinplacila));
    const bool claim = jeTerjatevObveznost (racun.id);
    if (state.resumesCorrection())
    {
        // A correction begun and never finished (the program stopped, or another window left it):
        // its stock is already taken back, so it is taken over here, not begun again.
        if (askYesNoCancel (vindoro::kIconWarning, TRANS ("okno correct racun"), TRANS ("zelis nadaljevati popravek?"), this) != 1)
            return;
        const auto outcome = DocumentCorrection::resumeCorrection (racun, *postavke);
        if (! outcome.ok)
        {
            tell (vindoro::kIconWarning, outcome.error, this);
            return reloadAfterChange (outcome.error);
        }
        state.beginCorrection();
        setEditInsert (true);
        vlog (kClicked, kActionsDone);
        return;
    }
    if (const auto refusal = state.correctionRefusal (claim); refusal.isNotEmpty())
        return tell (vindoro::kIconInformation, refusal, this);
    if (! periodOpenForCorrection())
        return tell (vindoro::kIconInformation, "CashFinalize correct", this);

    const char* question = claim ? "zelis correct terjatev?" : racun.tip == 1 ? "zelis correct predracun?" : "zelis correct racun?";
    const char* title = racun.tip == 1 && ! claim ? "okno correct predracun" : "okno correct racun";
    if (askYesNoCancel (vindoro::kIconWarning, TRANS (title), TRANS (question), this) != 1)
        return;
    if (racun.glavna < 1)
    {
        vlog (kClicked, juce::String::formatted (kNoJournal, racun.glavna));
        return;
    }
    const auto outcome = DocumentCorrection::beginCorrection (racun, *postavke, claim);
    if (! outcome.ok)
    {
        tell (vindoro::kIconWarning, outcome.error, this);
        if (outcome.error != DocumentCorrection::kStockRefused)
            reloadAfterChange (outcome.error);
        return;
    }
    state.beginCorrection();
    setEditInsert (true);
    vlog (kClicked, kActionsDone);
}

void Racun::cancelInvoice()
{
    if (racun.status >= DocumentState::kFinalStatus && racun.glavna < 1)
    {
        vlog (kClicked, juce::String::formatted (kNoJournal, racun.glavna));
        return;
    }
    if (jeTerjatevObveznost (racun.id))
        return tell (vindoro::kIconInformation, "Storno terjatev obveznost", this);
    if (! periodOpenForCorrection())
        return tell (vindoro::kIconInformation, "CashFinalize correct", this);
    const bool fiscal = racun.nacinplacilafurs;
    if (const auto refusal = state.cancellationRefusal(); refusal.isNotEmpty())
        return tell (vindoro::kIconInformation, refusal, this);
    // Verified means an EOR is stored; an invoice still waiting for it is cancelled the same way.
    const char* question = "zelis storno racun?";
    if (fiscal)
        question = hasStoredEor (racun.id) ? "zelis storno FURS racun?" : "zelis storno FURS racun caka?";
    if (askYesNoCancel (vindoro::kIconWarning, TRANS ("okno storno racun"), TRANS (question), this) != 1)
        return;
    if (stornirajRacun())
    {
        setExitValue (kCancelledExit);
        // A refund issued in cash is owed its receipt: with its print dialog up, the opener hears
        // of the cancellation (and closes this window) once the dialog is answered.
        const int printSlot = buttonCodes.indexOf (kPrintDialogCode);
        if (printSlot < 0 || buttonWindows.getReference (printSlot).get() == nullptr)
            notifyKWindowListener();
    }
    else
        tell (vindoro::kIconWarning, "storniranje glavne knjige problem", this);
    vlog (kClicked, kActionsDone);
}

bool Racun::stornirajRacun()
{
    const char* method = "Racun::stornirajRacun";
    if (racun.id < 1 || racun.glavna < 1 || postavke == nullptr)
        return false;

    if (! state.cancelsByCounterDocument())
    {
        const auto outcome = DocumentCorrection::cancel (racun, *postavke, correctMode);
        if (! outcome.ok)
        {
            if (outcome.error != "storniranje glavne knjige problem")
                tell (vindoro::kIconWarning, outcome.error, this);
            if (outcome.error != DocumentCorrection::kStockRefused)
                reloadAfterChange (outcome.error);
            return false;
        }
        // Cancelled instead of corrected: the correction ended with it.
        if (correctMode)
        {
            state.leaveCorrection();
            setEditInsert (false);
        }
        statusValue = racun.status;
        refreshTitle = true;
        repaint();
        return true;
    }

    // A verified invoice stays as it is; a new corrective document with the negated lines cancels it.
    const int invoiceId = racun.id;
    vlog (method, "storniram z dobropisom racun " + juce::String (invoiceId));
    state.makeCounterDocument();
    tipValue = racun.tip;
    if (auto* notes = getIzjava())
        notes->addKlavzula4();
    racun.besedilo = besediloValue.toString();
    zaporednaValue = racun.zaporedna;
    oznakaValue = racun.oznaka;
    dobavnicaValue = racun.dobavnica;

    postavke->setEditable (true);
    DocumentCorrection::makeCounterRows (*postavke);
    postavke->updateTableContent();
    refreshTitle = true;
    repaint();
    editable = true;
    cancelsId = invoiceId;
    setErrorMessage ({});
    const bool issued = okAction();
    cancelsId = 0;
    editable = false;
    postavke->setEditable (false);

    // Once the counter document is stored issued the invoice is cancelled, even when its
    // verification is still to come (the list sends it again): telling the user it failed would
    // only invite a second counter document.
    const bool stored = racun.id > 0
                        && postavke->sqlQueryInt ("SELECT status FROM racun WHERE id=" + juce::String (racun.id))
                               >= DocumentState::kFinalStatus;
    if (! stored)
    {
        // Nothing of the counter document was kept: the window shows the invoice again, unchanged.
        vlog (method, "ERROR: dobropis ni izdan");
        // What stopped the wine going back into its vessel is told: the user can act on it.
        for (auto* reason : DocumentStock::kWineRefusals)
            if (errorMessage == TRANS (reason))
                tell (vindoro::kIconWarning, reason, this);
        state.showAsStored();
        reloadRacun (invoiceId);
        return false;
    }
    if (! issued)
        vlog (method, "ERROR: dobropis izdan, potrditev ni uspela");
    return true;
}
