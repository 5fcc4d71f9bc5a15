#pragma once
// A display number for an X server of the tests that no other X server of theirs can take: every
// server the tests or test.sh start (scripts/displays.sh keeps the same rule) takes its number by
// holding the lock of that number, and a number some other server listens on is passed over. The
// server is started on the number it was given (never left to find one itself, where two servers
// starting at once reach for the same one and the loser takes the winner's socket with it), and
// holds the lock too: the number stays taken for as long as either lives.
#include <juce_core/juce_core.h>

namespace vtest
{
class HeldDisplay
{
public:
    /** Takes the first free number; number() is -1 when none was free. */
    HeldDisplay();
    ~HeldDisplay();
    HeldDisplay (const HeldDisplay&) = delete;
    HeldDisplay& operator= (const HeldDisplay&) = delete;

    int number() const { return held; }
    /** The display's name for DISPLAY and the server's command line (":640"). */
    juce::String name() const { return ":" + juce::String (held); }
    /** The lock's descriptor, closed on exec: the server's process, between its fork and exec,
        makes it its own (keepAcrossExec) so that it holds the number too. */
    int descriptor() const { return lock; }
    /** Between fork and exec: the descriptor stays open in the program that is started. */
    void keepAcrossExec() const;

    /** The numbers, and the folder of their locks, that scripts/displays.sh uses too. */
    static constexpr int kFirst = 600;
    static constexpr int kCount = 1000;
    static constexpr const char* kLockPattern = "/tmp/.vindoro-display-%d.lock";

    /** Whether an X server listens on the number (its socket in the file system or the abstract one). */
    static bool isListenedOn (int number);

private:
    int held = -1;
    int lock = -1;
};
} // namespace vtest
