#pragma once
// The waits of a re-send, behind a progress window that names the invoice, with Cancel, so the
// message thread goes on drawing: while another workstation sends an invoice this one would send
// again (the stored rows read on a worker; the window names that workstation and until when it is
// waited for at most), and while this workstation's own exchange of it runs
// on its worker (Cancel ends the wait, not the exchange, whose answer is stored when it comes), or
// the reply it kept but never stored is read there before it would send.
#include "fiscal/FiscalResend.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vindoro::fiscal
{
/** The waiting thread and its window: reads `stillSending` until it answers false or the person
    presses Cancel, pausing `pauseMs` between reads (0 for a read that itself waits). */
class ResendWait : public juce::ThreadWithProgressWindow
{
public:
    ResendWait (const juce::String& title, const juce::String& status, std::function<bool()> stillSending, int pauseMs,
                juce::Component* owner);

    void run() override;

private:
    std::function<bool()> stillSending;
    int pauseMs;

    JUCE_DECLARE_NON_COPYABLE (ResendWait)
};

/** Waits while another workstation sends the invoice `label` (vindoro::runProgressWindow), held
    as `heldNow` says and, after each look, as `stillSending` fills in; false when it was
    cancelled. */
bool waitWhileSentElsewhere (const juce::String& label, const FiscalResend::HeldElsewhere& heldNow,
                             const std::function<bool (FiscalResend::HeldElsewhere&)>& stillSending, juce::Component* owner);

/** The status the wait for another workstation shows: who sends the invoice, until when. */
juce::String heldElsewhereText (const FiscalResend::HeldElsewhere& held);

/** Waits while this workstation's own exchange of the invoice `label` runs: `endsWithin` waits up
    to the given milliseconds for its end. False when the person cancelled the wait. */
bool waitWhileSentHere (const juce::String& label, const std::function<bool (int)>& endsWithin, juce::Component* owner);

/** Waits while the reply the invoice `label`'s newest message got but never stored is read on its
    worker, as waitWhileSentHere waits; the window says the reply is read, nothing is sent. */
bool waitWhileKeptReplyRead (const juce::String& label, const std::function<bool (int)>& endsWithin, juce::Component* owner);

/** Waits while the exchange this workstation began in an earlier run, whose wait was cancelled,
    still goes on, as waitWhileSentHere waits; the window says the sending is this workstation's. */
bool waitWhileOwnSendingGoesOn (const juce::String& label, const std::function<bool (int)>& endsWithin, juce::Component* owner);
} // namespace vindoro::fiscal
