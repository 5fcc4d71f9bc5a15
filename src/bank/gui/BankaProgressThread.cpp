#include "bank/gui/BankaProgressThread.h"

#include "bank/gui/BankaManager.h"
#include "bank/gui/LeftEntriesWindow.h"
#include "bank/gui/PaymentQuestions.h"
#include "bank/gui/PregledBazeTransakcija.h"
#include "bank/gui/ReportBox.h"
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
    // Only the entries booked now are searched: an entry booked before was asked about then, and
    // the person's "no" to its payment stands.
    if (imported)
        findings = PaymentSearch::findBooked (result.importedIds, result.bookedEntries, *this);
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

juce::StringArray BankaProgressThread::closingLines (bool userPressedCancel) const
{
    const auto names = [] (const juce::StringArray& paths)
    {
        juce::StringArray shown;
        for (const auto& path : paths)
            shown.add (juce::File (path).getFileName());
        return shown.joinIntoString (", ");
    };
    juce::StringArray lines;
    // A file refused after others were booked: why, before what was booked.
    if (result.failed)
        lines.add (result.errorText.trim());
    // A stop or a refusal between files: which were booked (each whole) and which were not.
    if (result.bookedFiles.size() == files.size())
        lines.add (TRANS ("ImportBank_ok"));
    else
    {
        lines.add (TRANS ("ImportBank_prekinjen_knjizeno") + names (result.bookedFiles));
        lines.add (TRANS ("ImportBank_neuvozeno") + names (result.notImported));
    }
    // What was booked, skipped as booked before, and not booked, statement by statement.
    lines.addArray (result.report);
    if (! imported)
        lines.add (TRANS ("ImportBank_search_not_run"));
    else if (userPressedCancel || findings.stopped)
        lines.add (TRANS ("ImportBank_search_canceled"));
    return lines;
}

void BankaProgressThread::threadComplete (bool userPressedCancel)
{
    if ((userPressedCancel || result.stopped) && result.bookedFiles.isEmpty() && ! result.failed)
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("ImportBank"), TRANS ("ImportBank_canceled"), owner);
        return;
    }
    if (result.failed && result.bookedFiles.isEmpty())
    {
        showMessageOK (vindoro::kIconWarning, TRANS ("ImportBank"), result.errorText, owner);
        return;
    }
    // Offered whether or not a Cancel came or a later file was refused: every file booked was
    // booked whole.
    LeftEntriesWindow::settle (result, owner);
    // Stopped before or while searching: what was imported stays, and nothing is asked.
    const bool searched = imported && ! userPressedCancel && ! findings.stopped;
    // The entries the person's word booked go on to the same search, their questions in the one list.
    if (searched && ! result.settled.empty())
        findings.add (PaymentSearch::findTransactions (result.settled));
    ReportBox::show (result.failed ? vindoro::kIconWarning : vindoro::kIconInformation, TRANS ("ImportBank"), closingLines (userPressedCancel), owner);
    if (searched)
        PaymentQuestions::ask (std::move (findings), owner);
    if (auto* manager = dynamic_cast<BankaManager*> (owner.getComponent());
        manager != nullptr && manager->getReport() != nullptr && ! result.importedIds.isEmpty())
        manager->getReport()->setReferencedRow ("id", juce::String (result.importedIds.getFirst()));
}
