// The tests' actor on alert windows behind an import's progress window: a test acts on the
// progress window by waiting for the next one, and on a loaded machine the import stands longer
// than the actor's patience. The window after it must still be acted on, or it stands modal and
// its test never ends.
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** Puts the window away from its own modal loop after a while: the alert a test left standing
    ends all the same, and the test says so instead of hanging. */
class CloseAfter : private juce::Timer
{
public:
    CloseAfter (juce::AlertWindow& w, int ms) : window (w) { startTimer (ms); }

private:
    void timerCallback() override
    {
        stopTimer();
        if (window.isCurrentlyModal())
            window.exitModalState (-1);
    }

    juce::AlertWindow& window;
};
} // namespace

TEST (AlertActor, ActsOnTheWindowAfterOneThatStoodLongerThanItsPatience)
{
    int actedOnSecond = 0;
    bool sawFirst = false;
    std::function<void (juce::AlertWindow&)> act = [&] (juce::AlertWindow& w)
    {
        if (w.getName() == "first")
        {
            sawFirst = true;
            return wtest::whenAlertOpens (act);
        }
        ++actedOnSecond;
        w.exitModalState (1);
    };
    wtest::whenAlertOpens (act);

    juce::AlertWindow first ("first", "stands three seconds", juce::MessageBoxIconType::NoIcon);
    first.setName ("first");
    CloseAfter firstCloses (first, 3000);
    first.runModalLoop();

    juce::AlertWindow second ("second", "comes after it", juce::MessageBoxIconType::NoIcon);
    second.setName ("second");
    CloseAfter secondCloses (second, 5000);
    const int result = second.runModalLoop();

    EXPECT_TRUE (sawFirst);
    EXPECT_EQ (actedOnSecond, 1) << "the window after the long one was left standing";
    EXPECT_EQ (result, 1);
}
