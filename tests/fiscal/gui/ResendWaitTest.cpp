// The wait for another workstation's exchange, in Slovenian: the stored rows are read on a worker
// while a progress window names the invoice and says another workstation is sending it; the
// message thread goes on with its work meanwhile, the wait ends when the other workstation's
// answer is there, and Cancel ends it.
#include "fiscal/gui/ResendWait.h"

#include "support/ScriptedAnswerer.h"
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
    void timerCallback() override
    {
        ++count;
        if (onTick)
            onTick();
    }
    std::atomic<int> count { 0 };
    std::function<void()> onTick;
};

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
        vtest::ScriptedAnswerer answers;
        std::atomic<bool> answered { false }, onMessageThread { false };
        std::atomic<int> looks { 0 };
        // A wait never ended would stand: it gives up after ten seconds.
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
        auto stillSending = [&] {
            ++looks;
            onMessageThread = onMessageThread || juce::MessageManager::getInstance()->isThisTheMessageThread();
            return ! answered.load() && juce::Time::getMillisecondCounter() < giveUp;
        };
        Ticks ticks;
        // The message thread goes on ticking while the worker reads; then the answer or Cancel.
        if (c.cancel)
            answers.cancelProgressWhen ([&] { return looks > 3 && ticks.count > 3; });
        else
            ticks.onTick = [&] {
                if (looks > 3 && ticks.count > 3)
                    answered = true;
            };
        const bool waited = vindoro::fiscal::waitWhileSentElsewhere ("2017-15", stillSending, nullptr);
        EXPECT_EQ (waited, ! c.cancel);
        EXPECT_EQ (answers.progressTitles, juce::StringArray (juce::String (juce::CharPointer_UTF8 ("Račun 2017-15 pošilja druga delovna postaja"))));
        EXPECT_LT (juce::Time::getMillisecondCounter(), giveUp) << "the wait did not end with the answer or Cancel";
        EXPECT_GT (ticks.count.load(), 3);
        EXPECT_FALSE (onMessageThread.load()) << "the stored rows were read on the message thread";
    }
}
