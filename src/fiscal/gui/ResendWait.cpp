#include "fiscal/gui/ResendWait.h"

#include "frame/MessageBoxes.h"

namespace vindoro::fiscal
{
namespace
{
/** How often the stored rows are read while the other workstation's exchange is under way. */
constexpr int kLookAgainMs = 200;
/** A cancelled wait ends after the read under way, however long the database holds it. */
constexpr int kNoTimeLimit = -1;
} // namespace

ResendWait::ResendWait (const juce::String& label, std::function<bool()> stillSendingNow, juce::Component* owner)
    : juce::ThreadWithProgressWindow (TRANS ("SignRacun_cakam_naslov").replace ("%s", label), true, true, kNoTimeLimit, TRANS ("Cancel"),
                                      owner),
      stillSending (std::move (stillSendingNow))
{
    setStatusMessage (TRANS ("SignRacun_cakam"));
    // No share of the wait is known: the bar only shows the work goes on.
    setProgress (-1.0);
}

void ResendWait::run()
{
    while (! threadShouldExit() && stillSending())
        wait (kLookAgainMs);
}

bool waitWhileSentElsewhere (const juce::String& label, const std::function<bool()>& stillSending, juce::Component* owner)
{
    ResendWait wait (label, stillSending, owner);
    return vindoro::runProgressWindow (wait);
}
} // namespace vindoro::fiscal
