#pragma once
// The import of chosen bank statement files behind a modal progress window: the worker thread
// runs the import (StatementImport) and then finds the payments of the entries it booked
// (PaymentSearch; an entry booked before was asked about then), both stopped by Cancel; once it has stopped the completion on the message
// thread offers the entries left for the person (also after a Cancel that came once a file's
// booking began, or a later file's refusal: a file booked was booked whole), reports the outcome
// (after a Cancel or a refusal, which files were booked and that no search ran), asks the search's questions in one list (with those of the
// entries the person booked) and asks the statements window to select the first statement at its
// next reload. Owned by the window that runs it, which deletes it after the modal run; its cancel
// waits for the current file to end, however long.
#include "bank/PaymentSearch.h"
#include "bank/StatementImport.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BankaProgressThread : public juce::ThreadWithProgressWindow,
                            private StatementImport::Worker
{
public:
    /** Waiting for a cancelled worker never gives up: it is never stopped inside the database. */
    static constexpr int kNoTimeLimit = -1;

    BankaProgressThread (const juce::StringArray& files, juce::Component* owner,
                         StatementImport::Reader& reader = StatementImport::bankaReader());
    ~BankaProgressThread() override;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

    const StatementImport::Result& getResult() const { return result; }

    /** Finds the payments of the statement here and asks about them, as the import does after it
        (a seam for tests). */
    static void searchPayments (int izpisekId, juce::Component* owner = nullptr);

private:
    juce::StringArray files;
    juce::Component::SafePointer<juce::Component> owner;
    StatementImport::Reader& reader;
    StatementImport::Result result;
    bool imported = false;               // every file was imported before any stop
    PaymentSearch::Findings findings;

    /** The closing message's lines: what was imported, statement by statement, and the search's state. */
    juce::StringArray closingLines (bool userPressedCancel) const;

    // StatementImport::Worker, on the worker thread
    void setProgress (double fraction) override { juce::ThreadWithProgressWindow::setProgress (fraction); }
    void setStatusMessage (const juce::String& text) override { juce::ThreadWithProgressWindow::setStatusMessage (text); }
    bool shouldStop() override { return threadShouldExit(); }

    JUCE_DECLARE_NON_COPYABLE (BankaProgressThread)
};
