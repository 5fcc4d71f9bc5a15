#include "fiscal/gui/ResendWait.h"

#include "frame/MessageBoxes.h"

namespace vindoro::fiscal
{
namespace
{
/** How often the stored rows are read while the other workstation's exchange is under way, and
    how long one look waits for this workstation's own exchange to end. */
constexpr int kLookAgainMs = 200;
/** A cancelled wait ends after the read under way, however long the database holds it. */
constexpr int kNoTimeLimit = -1;

/** Waits for a worker of this workstation behind the window `title`: each look waits for the
    worker's end a moment itself, so Cancel is seen within that moment. */
bool waitForWorker (const juce::String& title, const juce::String& status, const std::function<bool (int)>& endsWithin,
                    juce::Component* owner)
{
    ResendWait wait (title, status, [endsWithin] { return ! endsWithin (kLookAgainMs); }, 0, owner);
    return vindoro::runProgressWindow (wait, owner);
}
} // namespace

ResendWait::ResendWait (const juce::String& title, const juce::String& status, std::function<bool()> stillSendingNow, int pause,
                        juce::Component* owner)
    : juce::ThreadWithProgressWindow (title, true, true, kNoTimeLimit, TRANS ("Cancel"), owner),
      stillSending (std::move (stillSendingNow)),
      pauseMs (pause)
{
    setStatusMessage (status);
    // No share of the wait is known: the bar only shows the work goes on.
    setProgress (-1.0);
}

void ResendWait::run()
{
    while (! threadShouldExit() && stillSending())
        if (pauseMs > 0)
            wait (pauseMs);
}

juce::String heldElsewhereText (const FiscalResend::HeldElsewhere& held)
{
    const auto until = held.givenUpAt.formatted ("%H:%M:%S");
    // This computer's own claim, from before the program was started again, is no other's.
    if (held.thisComputer)
        return TRANS ("SignRacun_cakam_tu").replaceFirstOccurrenceOf ("%s", until);
    const auto workstation = held.workstation.isNotEmpty() ? held.workstation : TRANS ("SignRacun_postaja_brez_imena");
    return TRANS ("SignRacun_cakam").replaceFirstOccurrenceOf ("%s", workstation).replaceFirstOccurrenceOf ("%s", until);
}

bool waitWhileSentElsewhere (const juce::String& label, const FiscalResend::HeldElsewhere& heldNow,
                             const std::function<bool (FiscalResend::HeldElsewhere&)>& stillSending, juce::Component* owner)
{
    // Each look says who holds the invoice now: another claim taken meanwhile changes both facts.
    ResendWait* window = nullptr;
    // A look that says nothing new leaves the text as it stands.
    auto look = [&stillSending, &window, held = heldNow, shown = heldElsewhereText (heldNow)]() mutable {
        if (! stillSending (held))
            return false;
        if (const auto text = heldElsewhereText (held); text != shown)
        {
            shown = text;
            window->setStatusMessage (text);
        }
        return true;
    };
    const auto title = heldNow.thisComputer ? TRANS ("SignRacun_cakam_tu_naslov") : TRANS ("SignRacun_cakam_naslov");
    ResendWait wait (title.replace ("%s", label), heldElsewhereText (heldNow), look, kLookAgainMs, owner);
    window = &wait;
    return vindoro::runProgressWindow (wait, owner);
}

bool waitWhileSentHere (const juce::String& label, const std::function<bool (int)>& endsWithin, juce::Component* owner)
{
    return waitForWorker (TRANS ("SignRacun_posiljam_naslov").replace ("%s", label), TRANS ("SignRacun_posiljam"), endsWithin, owner);
}

bool waitWhileKeptReplyRead (const juce::String& label, const std::function<bool (int)>& endsWithin, juce::Component* owner)
{
    return waitForWorker (TRANS ("SignRacun_berem_naslov").replace ("%s", label), TRANS ("SignRacun_berem"), endsWithin, owner);
}

bool waitWhileOwnSendingGoesOn (const juce::String& label, const std::function<bool (int)>& endsWithin, juce::Component* owner)
{
    return waitForWorker (TRANS ("SignRacun_posiljam_se_naslov").replace ("%s", label), TRANS ("SignRacun_posiljam"), endsWithin, owner);
}
} // namespace vindoro::fiscal
