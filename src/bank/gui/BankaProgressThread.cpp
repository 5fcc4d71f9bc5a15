#include "bank/gui/BankaProgressThread.h"

#include "bank/gui/BankaManager.h"
#include "bank/gui/LeftEntriesWindow.h"
#include "bank/gui/PaymentQuestions.h"
#include "bank/gui/PregledBazeTransakcija.h"
#include "core/Log.h"
#include "frame/MessageBoxes.h"
#include "widgets/PregledBaze.h"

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
    imported = ! result.failed && ! threadShouldExit();
    // Off the message thread as the import: a long statement's look-ups would freeze the windows.
    if (imported)
        findings = PaymentSearch::find (result.importedIds, *this);
}

void BankaProgressThread::searchPayments (int izpisekId, juce::Component* owner)
{
    struct Here : StatementImport::Worker
    {
        void setProgress (double) override {}
        void setStatusMessage (const juce::String&) override {}
        bool shouldStop() override { return false; }
    } here;
    PaymentQuestions::ask (PaymentSearch::find ({ izpisekId }, here), owner);
}

void BankaProgressThread::threadComplete (bool userPressedCancel)
{
    if (userPressedCancel && ! imported)
    {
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
    // Stopped while searching: what was imported stays, and nothing is asked.
    const bool searched = ! userPressedCancel && ! findings.stopped;
    if (! searched)
        text << "\n" << TRANS ("ImportBank_search_canceled");
    showMessageOK (vindoro::kIconInformation, TRANS ("ImportBank"), text, owner);
    if (searched)
        PaymentQuestions::ask (std::move (findings), owner);
    if (auto* manager = dynamic_cast<BankaManager*> (owner.getComponent());
        manager != nullptr && manager->getReport() != nullptr && ! result.importedIds.isEmpty())
        manager->getReport()->setReferencedRow ("id", juce::String (result.importedIds.getFirst()));
}
