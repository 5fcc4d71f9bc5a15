#pragma once
// The desktop's scaling factor, asked again of the desktop's settings tool without the framework's
// limit: the framework gives the tool 200 ms and, when a loaded machine answers later, takes the
// screen's density instead (a 96 dpi screen at scale 2 then comes up at scale 1). Owned by the
// start-up for the program's life; the tool is asked on a thread of its own and its answer applied
// on the message thread, through the framework's own factor for every window.
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <optional>

namespace vindoro
{
class DesktopScale : private juce::Thread, private juce::AsyncUpdater
{
public:
    DesktopScale();
    ~DesktopScale() override;

    /** Asks the desktop's settings tool for its factor on a thread of its own, where the framework
        may have missed the answer: in a program the framework scales, on a screen, and unless the
        X server's desktop settings gave the factor (the framework reads those without a limit).
        Message thread; once. */
    void ask();

    /** Waits for the answer until `limitMs` after `ask`, and applies it when it came: called before
        the first window opens, no window then opens at a scale the desktop did not ask for. An
        answer that comes later is applied when it comes, the open windows keeping their size in
        the framework's units. Message thread. */
    void applyOnceAnswered (int limitMs);

    /** The factor the settings tool's output asks for, read as the framework reads it (its second
        word; 0, "no factor", is 1); nothing when the tool gave no answer. */
    static std::optional<double> factorOfToolOutput (const juce::String& output);

    /** The framework's own factor that makes a display at `displayScale` (the desktop's factor the
        framework took, times its own factor `ownFactor`) stand at `desktopFactor`; nothing when it
        stands there already. */
    static std::optional<float> ownFactorFor (double desktopFactor, double displayScale, float ownFactor);

private:
    void run() override;
    void handleAsyncUpdate() override;
    void apply (double desktopFactor);

    juce::uint32 askedAt = 0;
    bool asking = false;
    // The tool's factor once it answered, 0 while it has not (or gave none).
    std::atomic<double> answer { 0.0 };
    juce::WaitableEvent answered { true };

    JUCE_DECLARE_NON_COPYABLE (DesktopScale)
};
} // namespace vindoro
