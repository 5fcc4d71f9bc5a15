#pragma once
// What happens when the program is started again under the same login: the second start tells
// the running copy which database it was about to open; the running copy comes to the front, and
// when it works on another database both say why the second one cannot run (one copy per login).
#include <juce_gui_basics/juce_gui_basics.h>

namespace vindoro::secondstart
{
/** The message a second start sends: its command line, then the database file it would open. */
juce::String makeMessage (const juce::String& commandLine, const juce::String& databaseFile);

/** The running copy's answer on its listening thread: empty when the second start asked for the
    database this copy has open (or named none), else the path of the database open here. */
juce::String answerFor (const juce::String& message, const juce::String& ownDatabaseFile);

/** The reason a second start ends, shown to the person in the running copy and written to the
    second start's error output. */
juce::String refusalText (const juce::String& runningDatabase, const juce::String& requestedDatabase);

/** On the message thread of the running copy: brings the board to the front, un-minimised, and
    for a start with another database shows why it could not run. No box otherwise. */
void handleInRunningCopy (const juce::String& message, const juce::String& ownDatabaseFile);

/** The board window of this process, or null. */
juce::DocumentWindow* findBoard();
} // namespace vindoro::secondstart
