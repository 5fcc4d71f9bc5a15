// The wait for another workstation's exchange, under a real X server in Slovenian: the stored rows
// are read on a worker while a progress window names the invoice and says another workstation is
// sending it; the message thread goes on with its work meanwhile, the window goes when the other
// workstation's answer is there, and Cancel ends the wait.
#include "fiscal/gui/ResendWait.h"

#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
class ResendWaitWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};

/** Counts its ticks on the message thread: a frozen message thread counts none. */
struct Ticks : juce::Timer
{
    Ticks() { startTimer (20); }
    ~Ticks() override { stopTimer(); }
    void timerCallback() override { ++count; }
    std::atomic<int> count { 0 };
};

juce::Button* buttonOf (juce::Component& window, const juce::String& text)
{
    return wtest::findChild<juce::Button> (window, [&] (juce::Button& b) { return b.getButtonText() == text; });
}
} // namespace

TEST_F (ResendWaitWindow, NamesTheInvoiceWhileTheListGoesOnAndEndsWithTheAnswerOrCancel)
{
    struct Case
    {
        const char* name;
        bool cancel;
    };
    for (const auto c : { Case { "the other workstation's answer comes", false }, Case { "the person cancels", true } })
    {
        SCOPED_TRACE (c.name);
        std::atomic<bool> answered { false }, onMessageThread { false };
        std::atomic<int> looks { 0 };
        auto stillSending = [&] {
            ++looks;
            onMessageThread = onMessageThread || juce::MessageManager::getInstance()->isThisTheMessageThread();
            return ! answered.load();
        };
        juce::String title;
        bool cancelShown = false, upWhileTicking = false;
        Ticks ticks;
        wtest::whenAlertOpens ([&] (juce::AlertWindow& w) {
            title = w.getName();
            cancelShown = buttonOf (w, "Prekliči") != nullptr;
            // The window stands while the message thread goes on ticking.
            const int before = ticks.count;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
            upWhileTicking = ticks.count > before && w.isShowing();
            if (c.cancel)
            {
                if (auto* cancel = buttonOf (w, "Prekliči"))
                    cancel->triggerClick();
            }
            else
                answered = true;
        });
        const bool waited = vindoro::fiscal::waitWhileSentElsewhere ("2017-15", stillSending, nullptr);
        EXPECT_EQ (waited, ! c.cancel);
        EXPECT_EQ (title, "Račun 2017-15 pošilja druga delovna postaja");
        EXPECT_TRUE (cancelShown);
        EXPECT_TRUE (upWhileTicking);
        EXPECT_GT (looks.load(), 1);
        EXPECT_FALSE (onMessageThread.load()) << "the stored rows were read on the message thread";
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}
