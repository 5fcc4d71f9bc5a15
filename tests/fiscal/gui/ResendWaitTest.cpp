// The wait for another workstation's exchange, in Slovenian: the stored rows are read on a worker
// while a progress window names the invoice and says another workstation is sending it; the
// message thread goes on with its work meanwhile, the wait ends when the other workstation's
// answer is there, and Cancel ends it.
#include "fiscal/gui/ResendWait.h"

#include "support/DrawnText.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/XInput.h"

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

/** A person at the wait's window, from the message loop the wait runs: once the window is modal,
    waits until the server gives it the keyboard, reads what it draws, then clicks its Cancel
    through the server. */
struct PersonAtTheWindow : juce::Timer
{
    PersonAtTheWindow() { startTimer (20); }
    ~PersonAtTheWindow() override { stopTimer(); }
    void timerCallback() override
    {
        auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (window == nullptr)
            return;
        // The click below runs the message loop: this acts once.
        stopTimer();
        onScreen = window->isShowing() && window->getPeer() != nullptr;
        if (! onScreen)
            return;
        title = window->getName();
        auto* peer = window->getPeer();
        focused = wtest::waitFor ([peer] {
            peer->grabFocus();
            return peer->isFocused();
        });
        const auto drawn = wtest::DrawnText::of (*window);
        drewTitle = drawn.drewWhole (title);
        drewWait = drawn.drewWhole (juce::String (juce::CharPointer_UTF8 ("Čakam na njen odgovor")));
        auto* cancel = wtest::findChild<juce::TextButton> (*window, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("Cancel"); });
        clicked = cancel != nullptr && wtest::xClickAt (*cancel, cancel->getLocalBounds().getCentre());
        clickFault = wtest::xClickFault();
    }
    bool onScreen = false, focused = false, drewTitle = false, drewWait = false, clicked = false;
    juce::String title, clickFault;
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

// Without a stand-in for the person: the window shows on the screen, names the invoice and says
// another workstation is sending it, and a click on its Cancel ends the wait, the invoice left
// waiting.
TEST_F (ResendWaitWindow, TheWindowShowsOnTheScreenAndItsCancelClickedEndsTheWait)
{
    // A wait never ended would stand: it gives up after twenty seconds.
    const auto giveUp = juce::Time::getMillisecondCounter() + 20000;
    std::atomic<int> looks { 0 };
    auto stillSending = [&] {
        ++looks;
        return juce::Time::getMillisecondCounter() < giveUp;
    };
    PersonAtTheWindow person;
    const bool waited = vindoro::fiscal::waitWhileSentElsewhere ("2017-15", stillSending, nullptr);
    EXPECT_TRUE (person.onScreen) << "no window of the wait came on the screen";
    EXPECT_EQ (person.title, juce::String (juce::CharPointer_UTF8 ("Račun 2017-15 pošilja druga delovna postaja")));
    EXPECT_TRUE (person.focused) << "the server gave the keyboard to " << wtest::xFocusHolder();
    EXPECT_TRUE (person.drewTitle);
    EXPECT_TRUE (person.drewWait);
    EXPECT_TRUE (person.clicked) << person.clickFault;
    EXPECT_FALSE (waited) << "the wait did not end as cancelled";
    EXPECT_LT (juce::Time::getMillisecondCounter(), giveUp) << "Cancel did not end the wait";
    EXPECT_GT (looks.load(), 0);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
