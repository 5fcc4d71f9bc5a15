/*
 * Carries a database path between two processes as text and turns it into a verdict. makeMessage()
 * writes the path under the command line, requestedDatabaseOf() finds it again by its prefix, and
 * answerFor() compares it with the open database. handleInRunningCopy() asks the same answerFor(),
 * so its box appears in just the cases where the answer is not empty.
 */
#include "app/SecondStart.h"

#include "app/MainWindow.h"
#include "core/Log.h"
#include "frame/MessageBoxes.h"

namespace vindoro::secondstart
{
namespace
{
// makeMessage() and requestedDatabaseOf() share this prefix; a change to it must reach the sending
// and the receiving copy alike.
const juce::String kDatabaseLine = "database=";

juce::String requestedDatabaseOf (const juce::String& message)
{
    const auto lines = juce::StringArray::fromLines (message);
    for (int i = lines.size(); --i >= 1;)
        if (lines[i].startsWith (kDatabaseLine))
            return lines[i].substring (kDatabaseLine.length());
    return {};
}

// juce::File expects absolute paths, so anything else is compared as plain text. Links are
// followed only when both files exist: a link /a/v.db to /b/v.db then counts as the same file as
// /b/v.db.
bool sameFile (const juce::String& a, const juce::String& b)
{
    if (! juce::File::isAbsolutePath (a) || ! juce::File::isAbsolutePath (b))
        return a == b;
    const juce::File fa (a), fb (b);
    return fa == fb || (fa.exists() && fb.exists() && fa.getLinkedTarget() == fb.getLinkedTarget());
}
} // namespace

juce::String makeMessage (const juce::String& commandLine, const juce::String& databaseFile)
{
    return commandLine + "\n" + kDatabaseLine + databaseFile;
}

juce::String answerFor (const juce::String& message, const juce::String& ownDatabaseFile)
{
    const auto requested = requestedDatabaseOf (message);
    // An unknown database of its own also counts as agreement, since a refusal would have no path
    // to name.
    if (requested.isEmpty() || ownDatabaseFile.isEmpty() || sameFile (requested, ownDatabaseFile))
        return {};
    return ownDatabaseFile;
}

juce::String refusalText (const juce::String& runningDatabase, const juce::String& requestedDatabase)
{
    return TRANS ("SecondStartOtherDatabase") + "\n" + TRANS ("SecondStartRunningDatabase") + " " + runningDatabase + "\n"
           + TRANS ("SecondStartRequestedDatabase") + " " + requestedDatabase;
}

juce::DocumentWindow* findBoard()
{
    return MainWindow::getOpen();
}

void handleInRunningCopy (const juce::String& message, const juce::String& ownDatabaseFile)
{
    vindoro::vlog ("secondstart", "the program was started again");
    if (auto* board = findBoard())
    {
        if (board->isMinimised())
            board->setMinimised (false);
        board->setVisible (true);
        board->toFront (true);
    }
    const auto running = answerFor (message, ownDatabaseFile);
    if (running.isNotEmpty())
        showMessageOK (vindoro::kIconWarning, TRANS ("Napaka"), refusalText (running, requestedDatabaseOf (message)), findBoard());
}
} // namespace vindoro::secondstart
