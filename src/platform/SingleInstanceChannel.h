#pragma once
// Lets a second start of the program reach the running one on Linux: the running instance
// listens on a local socket, a second start hands it a message (its command line and what it
// was about to open) and gets the running one's answer back. Owned by the program's entry; the
// callback runs on the listening thread, so it answers at once and passes any window work on
// to the message thread.
#include <juce_core/juce_core.h>

#include <functional>

namespace vindoro::platform
{
class SingleInstanceChannel : private juce::Thread
{
public:
    /** Gets the second start's message and returns the answer it is sent back (may be empty). */
    using Callback = std::function<juce::String (const juce::String& message)>;

    SingleInstanceChannel (const juce::File& socketFile, Callback onAnotherStart);
    ~SingleInstanceChannel() override;

    /** Starts listening; false when another instance already listens there or the socket cannot
        be made. A socket file left by an instance that ended without cleaning up is replaced. */
    bool listen();

    /** Hands the message to the instance listening at socketFile; true when one took it, with
        its answer in answer (when given). A listener of another user is never told anything. */
    static bool notifyRunning (const juce::File& socketFile, const juce::String& message, juce::String* answer = nullptr);

    /** The socket of this user's instance, the same for every start of the user: in the program's
        folder of the application-data folder, kept one only this user can enter (0700, the
        user's own, not a link). None (File()) when it cannot be had. */
    static juce::File defaultSocketFile();

private:
    void run() override;

    juce::File socketFile;
    Callback callback;
    int listeningSocket = -1;
};
} // namespace vindoro::platform
