/*
 * Imports bank statements on a worker thread behind a cancellable progress window, then reports on
 * the message thread. `run` leaves its outcome in `result`, and `threadComplete` reads it only
 * after the worker has ended, so the two share it without a lock.
 */
#include "accounts/gui/BankaProgressThread.h"

#include "accounts/gui/BankaManager.h"
#include "accounts/gui/LeftEntriesWindow.h"
#include "accounts/gui/PregledBazeTransakcija.h"
#include "core/Log.h"
#include "frame/MessageBoxes.h"

BankaProgressThread::BankaProgressThread (const juce::StringArray& chosen, juce::Component* ownerComponent,
                                          StatementImport::Reader& statementReader)
    : juce::ThreadWithProgressWindow (TRANS ("ImportBank"), true, true, kNoTimeLimit, TRANS ("Cancel"), ownerComponent),
      files (chosen),
      owner (ownerComponent),
      reader (statementReader)
{
    juce::ThreadWithProgressWindow::setStatusMessage (TRANS ("ImportBank_getting"));
}

BankaProgressThread::~BankaProgressThread() = default;

void BankaProgressThread::run()
{
    result = StatementImport::run (files, reader, *this);
}

void BankaProgressThread::searchPayments (int izpisekId)
{
    // The browser is a local object that is not launched here; its OK action is called directly
    // for this one statement.
    PregledBazeTransakcija transactions (izpisekId, false);
    transactions.okAction();
}

void BankaProgressThread::threadComplete (bool userPressedCancel)
{
    if (userPressedCancel)
    {
        // A cancelled run ends here, so neither the report nor the payment search follows.
        showMessageOK (vindoro::kIconWarning, TRANS ("ImportBank"), TRANS ("ImportBank_canceled"), owner);
        return;
    }
    if (result.failed)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("ImportBank"), result.errorText, owner);
        return;
    }
    LeftEntriesWindow::settle (result, owner);
    // What was booked, skipped as booked before, and not booked, statement by statement.
    auto text = TRANS ("ImportBank_ok");
    if (! result.report.isEmpty())
        text << "\n" << result.report.joinIntoString ("\n");
    showMessageOK (vindoro::kIconInformation, TRANS ("ImportBank"), text, owner);
    // The search runs after the report box and once for each imported statement.
    for (int id : result.importedIds)
        searchPayments (id);
    // The cast gives null for an owner that is no BankaManager, and then no row is chosen.
    if (auto* manager = dynamic_cast<BankaManager*> (owner.getComponent());
        manager != nullptr && manager->getReport() != nullptr && ! result.importedIds.isEmpty())
        manager->getReport()->setReferencedRow ("id", juce::String (result.importedIds.getFirst()));
}
