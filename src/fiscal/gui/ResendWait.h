#pragma once
// The wait while another workstation sends an invoice this one would send again: the stored rows
// are read on a worker behind a progress window that names the invoice and says another
// workstation is sending it, with Cancel, so the message thread goes on drawing.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vindoro::fiscal
{
/** The worker and its window: reads `stillSending` now and then until it answers false or the
    person presses Cancel. */
class ResendWait : public juce::ThreadWithProgressWindow
{
public:
    ResendWait (const juce::String& label, std::function<bool()> stillSending, juce::Component* owner);

    void run() override;

private:
    std::function<bool()> stillSending;

    JUCE_DECLARE_NON_COPYABLE (ResendWait)
};

/** Runs the wait behind its window (vindoro::runProgressWindow); false when it was cancelled. */
bool waitWhileSentElsewhere (const juce::String& label, const std::function<bool()>& stillSending, juce::Component* owner);
} // namespace vindoro::fiscal
