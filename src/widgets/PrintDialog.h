#pragma once
// The print dialog: print options of one kind of printout (its prefix) on a property panel,
// handed to the requesting window's print action on Preview or Print. Restores the user's last
// choices for the prefix and stores them when its window closes; typed numbers are checked.
#include "frame/VindorWindowAction.h"
#include "frame/VindorWindowSetup.h"
#include "print/VindorPrintSettings.h"
#include "widgets/VindorPropertyPanel.h"

class PrintDialog : public VindorWindowAction, public juce::Component, private juce::Value::Listener
{
public:
    /** flags: 4 language, 8 paper, 16 delivery notes, 64 notes font, 128 summary only, 256 the
        receipt printer (first among the printers and chosen unless another was); the number of
        copies and the printer (the CUPS destinations) are always shown. */
    PrintDialog (VindorWindowAction* requester, int flags, const juce::String& prefix);
    ~PrintDialog() override;

    using VindorWindowAction::printAction;
    bool cancelAction() override;
    bool previewAction() override;
    bool printAction() override;
    void prepareToClose() override;

    void resized() override;

    VindorPrintSettings& getSettings() { return dialogSettings; }
    VindorPropertyPanel& getPanel() { return panel; }
    /** The rows in panel order. */
    const juce::Array<juce::PropertyComponent*>& getRows() const { return rows; }

    static constexpr int kFlagLanguage = 4;
    static constexpr int kFlagPaper = 8;
    static constexpr int kFlagDeliveryNotes = 16;
    static constexpr int kFlagNotesFont = 64;
    static constexpr int kFlagSummary = 128;
    static constexpr int kFlagReceiptPrinter = 256;

private:
    void valueChanged (juce::Value& value) override;
    bool runPrint (bool asPreview);

    VindorPropertyPanel panel;
    VindorWindowAction* requester;
    VindorPrintSettings dialogSettings;
    juce::Array<juce::PropertyComponent*> rows;
    // The values the checked rows held last while valid, to put back when a typed one is refused.
    juce::NamedValueSet lastValid;

    JUCE_DECLARE_NON_COPYABLE (PrintDialog)
};

/** Opens the print dialog of `requester` (flags and prefix as the dialog takes them) as the modal
    child of `owner`, whose button list it fills with Cancel, Preview and Print; the child window. */
KWindow* openPrintDialog (VindorWindowSetup& owner, VindorWindowAction* requester, int flags, const juce::String& settingsPrefix);

/** The print dialog that `owner` has open, or null. */
PrintDialog* getPrintDialog (VindorWindowSetup& owner);

/** Opens the print dialog as openPrintDialog does, its print named `printName` ("title" and
    "printname"), unless `owner` has one open already (logged under `logSource`, the class name);
    the new dialog's settings for the caller to fill in further, or null when none was opened. */
VindorPrintSettings* openNamedPrintDialog (VindorWindowSetup& owner, VindorWindowAction* requester, int flags,
                                           const juce::String& settingsPrefix, const juce::String& printName,
                                           const juce::String& logSource);
