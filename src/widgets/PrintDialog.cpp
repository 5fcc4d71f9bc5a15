#include "widgets/PrintDialog.h"
#include "widgets/VindorPrintSettingsRows.h"
#include "frame/VindorWindow.h"
#include "frame/VindorWindowSetup.h"

#include "core/Log.h"
#include "frame/MessageBoxes.h"
#include "platform/CupsPrinter.h"
#include "print/myPOS.h"
#include "widgets/VindorChoicePropertyComponent.h"

namespace
{
// The rows whose typed text the print code divides by or loops over.
const char* const kCheckedKeys[] = { "ncopies", "fontsizenotes", "fontsizetable" };
// A receipt dialog's hidden setting: the receipt printer's port when the printer was chosen.
const char* const kChosenWithReceiptPrinter = "printerreceiptport";
} // namespace

PrintDialog::PrintDialog (VindorWindowAction* requesterToUse, int flags, const juce::String& prefix)
    : panel (nullptr), requester (requesterToUse)
{
    addAndMakeVisible (panel);
    dialogSettings.setDefaults (prefix);

    auto addRow = [this] (const char* key) {
        if (auto* row = makePrintSettingRow (dialogSettings, key, {}, {}))
            rows.add (row);
    };
    if ((flags & kFlagPaper) != 0)
        addRow ("papersize");
    addRow ("ncopies");
    if ((flags & kFlagDeliveryNotes) != 0)
        addRow ("dobavnica");
    if ((flags & kFlagLanguage) != 0)
        addRow ("lang");
    if ((flags & kFlagNotesFont) != 0)
        addRow ("fontsizenotes");
    if ((flags & kFlagSummary) != 0)
        addRow ("zbirnik");
    // The printer: one of the scheduler's destinations, or its default (empty). Remembered per
    // prefix like the other choices; the job hands it to CUPS. A receipt's dialog offers the
    // receipt printer first, named by its port, so the user sees where the receipt goes.
    const bool receipt = (flags & kFlagReceiptPrinter) != 0;
    const auto receiptDevice = receipt ? myPOS::receiptPrinter().device : juce::String();
    dialogSettings.add ("printer", receipt ? juce::String (myPOS::kReceiptDestination) : juce::String(), false, true);
    // The receipt printer as it was when the printer was last chosen: a page printer chosen while
    // no receipt printer was there (or another one) was no choice against the one set up now.
    if (receipt)
        dialogSettings.add (kChosenWithReceiptPrinter, receiptDevice, false, true);
    {
        juce::StringArray names;
        juce::Array<juce::var> destinations;
        if (receipt)
        {
            const auto& device = receiptDevice;
            names.add (device.isNotEmpty() ? TRANS ("PrintDestinationReceipt") + " " + device : TRANS ("PrintDestinationReceiptNone"));
            destinations.add (juce::String (myPOS::kReceiptDestination));
        }
        names.add (TRANS ("PrintDestinationDefault"));
        destinations.add (juce::String());
        for (const auto& name : CupsPrinter::getDestinationNames())
        {
            names.add (name);
            destinations.add (name);
        }
        rows.add (new VindorChoicePropertyComponent (dialogSettings.getValue ("printer"), TRANS ("PrintDestination"),
                                                     names, destinations));
    }
    // The number of header lines is not a dialog key: asking leaves a log line and no row.
    if (auto* row = makePrintSettingRow (dialogSettings, "headerlines", "headerlines", {}))
        rows.add (row);

    dialogSettings.loadUserSettings();
    if (receipt && dialogSettings.getVar (kChosenWithReceiptPrinter).toString() != receiptDevice)
    {
        dialogSettings.setValue ("printer", juce::String (myPOS::kReceiptDestination));
        dialogSettings.setValue (kChosenWithReceiptPrinter, receiptDevice);
    }
    VindorPrintSettings defaults;
    defaults.setDefaults (prefix);
    for (auto* key : kCheckedKeys)
    {
        auto& value = dialogSettings.getValue (key);
        // A stored choice that is no longer acceptable starts over from the default.
        if (VindorPrintSettings::checkTypedValue (key, value.getValue()).isNotEmpty())
            value = defaults.getVar (key);
        lastValid.set (key, value.getValue());
        value.addListener (this);
    }
    panel.addProperties (rows);
    setSize (500, 400);
}

PrintDialog::~PrintDialog()
{
    for (auto* key : kCheckedKeys)
        dialogSettings.getValue (key).removeListener (this);
}

void PrintDialog::resized()
{
    panel.setBounds (getLocalBounds());
}

void PrintDialog::valueChanged (juce::Value& value)
{
    for (auto* key : kCheckedKeys)
    {
        auto& own = dialogSettings.getValue (key);
        if (! own.refersToSameSourceAs (value))
            continue;
        const juce::String problem = VindorPrintSettings::checkTypedValue (key, own.getValue());
        if (problem.isEmpty())
        {
            lastValid.set (key, own.getValue());
            return;
        }
        vindoro::vlog ("PrintDialog::valueChanged", "WARNING: refused " + juce::String (key) + "=" + own.getValue().toString());
        own = lastValid[key];
        showMessageOK (vindoro::kIconWarning, TRANS ("Print"), problem, this);
        return;
    }
}

bool PrintDialog::runPrint (bool asPreview)
{
    dialogSettings.getValue ("preview") = asPreview;
    if (requester == nullptr)
    {
        setErrorMessage (TRANS ("Printer not OK!"));
        return false;
    }
    // A value refused a moment ago may still be on its way back; the job must not see it.
    for (auto* key : kCheckedKeys)
        if (VindorPrintSettings::checkTypedValue (key, dialogSettings.getValue (key).getValue()).isNotEmpty())
            dialogSettings.getValue (key) = lastValid[key];
    if (requester->printAction (&dialogSettings))
        return true;
    // The requester knows why its job failed; the question this dialog's bar asks shows our text.
    setErrorMessage (requester->errorMessage.isNotEmpty() ? requester->errorMessage : TRANS ("Print_Error_01"));
    return false;
}

bool PrintDialog::previewAction()
{
    vindoro::vlog ("PrintDialog::previewAction", "tukaj");
    const bool result = runPrint (true);
    doneFlag = false;
    vindoro::vlog ("PrintDialog::previewAction", "izhod");
    return result;
}

bool PrintDialog::printAction()
{
    const bool result = runPrint (false);
    doneFlag = result;
    // Only a finished job is news for the opener: a failed one leaves the dialog open to be fixed
    // or cancelled, and the opener's window as it was.
    if (result)
        notifyKWindowListener();
    return result;
}

bool PrintDialog::cancelAction()
{
    doneFlag = true;
    notifyKWindowListener();
    return true;
}

void PrintDialog::prepareToClose()
{
    dialogSettings.saveUserSettings();
}

KWindow* openPrintDialog (VindorWindowSetup& owner, VindorWindowAction* requester, int flags, const juce::String& settingsPrefix)
{
    owner.clearButtons();
    owner.addButton (TRANS ("Cancel"), ButtonCode::cancel, true, false);
    owner.addButton (TRANS ("Preview"), ButtonCode::preview, true, false);
    owner.addButton (TRANS ("Print"), ButtonCode::print, true, false);

    auto* dialog = new PrintDialog (requester, flags, settingsPrefix);
    auto* window = VindorWindow::launchModal (TRANS ("Print"), dialog, dynamic_cast<juce::Component*> (requester),
                                              dynamic_cast<juce::Component*> (&owner));
    owner.currentChild = window;
    return window;
}

PrintDialog* getPrintDialog (VindorWindowSetup& owner)
{
    auto* child = owner.currentChild.get();
    return child != nullptr ? dynamic_cast<PrintDialog*> (child->getAction()) : nullptr;
}

VindorPrintSettings* openNamedPrintDialog (VindorWindowSetup& owner, VindorWindowAction* requester, int flags,
                                           const juce::String& settingsPrefix, const juce::String& printName,
                                           const juce::String& logSource)
{
    if (getPrintDialog (owner) != nullptr)
    {
        vindoro::vlog (logSource + "::printAction", "print okno je se odprto");
        return nullptr;
    }
    if (openPrintDialog (owner, requester, flags, settingsPrefix) == nullptr)
        return nullptr;
    auto* dialog = getPrintDialog (owner);
    if (dialog == nullptr)
        return nullptr;
    auto& s = dialog->getSettings();
    s.setValue ("title", printName);
    s.setValue ("printname", printName);
    return &s;
}
