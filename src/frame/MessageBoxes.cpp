#include "frame/MessageBoxes.h"
#include "frame/BoxOverOwner.h"
#include "db/DbTransaction.h"
#include "platform/gui/KeyboardHolder.h"
#include "platform/gui/WindowSystemEvents.h"

#include <optional>

namespace vindoro
{
namespace
{
ModalAnswerer* registeredAnswerer = nullptr;

// A progress window shows only for a work that lasts longer than this.
constexpr int kProgressWindowDelayMs = 500;
// While it shows: how often its status text follows the work, and how long the loop waits for
// messages between its looks at the work.
constexpr juce::uint32 kStatusEveryMs = 100;
constexpr int kDispatchSliceMs = 5;

juce::MessageBoxIconType iconType (int icon)
{
    switch (icon)
    {
        case kIconQuestion: return juce::MessageBoxIconType::QuestionIcon;
        case kIconWarning: return juce::MessageBoxIconType::WarningIcon;
        case kIconInformation: return juce::MessageBoxIconType::InfoIcon;
        default: return juce::MessageBoxIconType::NoIcon;
    }
}

/** While a work runs before its progress window comes: modal, it takes every click and key meant
    for the program's windows, so that the message loop may paint without a second action starting
    meanwhile. It neither beeps nor brings a window forward: the busy cursor says why.
    While no window is modal it is held on no screen. A work started from a modal window holds it in
    that window instead, as a part of it the size of nothing: held on no screen above a modal window
    it would be a modal part of no window, and each time a window came forward (the window manager
    activating it, the program bringing one forward) the framework would bring the modal window
    forward again, and that window the modal windows again, without end. In the window it is the
    window's own top part, which a window coming forward leaves as it is. */
class InputHold : public juce::Component
{
public:
    InputHold()
    {
        setInterceptsMouseClicks (false, false);
        if (auto* window = topModalWindow())
            window->addChildComponent (this);
        enterModalState (false);
    }
    ~InputHold() override { exitModalState (0); }
    void inputAttemptWhenModal() override {}
    // In a window, a key left here would go on to the window's own keys (Return, Escape).
    bool keyPressed (const juce::KeyPress&) override { return true; }

private:
    /** The window on the screen of the uppermost modal part that has one, or null. */
    static juce::Component* topModalWindow()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* part = modal.getModalComponent (i); part != nullptr && part->getPeer() != nullptr)
                return &part->getPeer()->getComponent();
        return nullptr;
    }
};

// The first letter of a button text, in lower case, as its shortcut key.
juce::KeyPress shortcutFor (const juce::String& text)
{
    return text.isEmpty() ? juce::KeyPress() : juce::KeyPress ((int) juce::CharacterFunctions::toLowerCase (text[0]));
}

/** A question whose buttons answer their letters only to keys pressed after it has shown: a letter
    the person typed on before it came up (for the field they were typing in) goes nowhere, never
    taken for an answer. It takes letters once it has been painted and every event the window
    system sent until then has been handled; Escape and Return are the box's own as ever. */
class QuestionBox : public juce::AlertWindow
{
public:
    using juce::AlertWindow::AlertWindow;

    /** The button that answers `result` is also answered by the key `letter`. */
    void addLetter (const juce::KeyPress& letter, int result) { letters.push_back ({ letter, result }); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        for (const auto& [letter, result] : letters)
            if (key == letter)
            {
                if (shown)
                    exitModalState (result);
                return true;
            }
        return juce::AlertWindow::keyPressed (key);
    }

    void paint (juce::Graphics& g) override
    {
        juce::AlertWindow::paint (g);
        if (painted)
            return;
        painted = true;
        juce::MessageManager::callAsync ([box = juce::Component::SafePointer<QuestionBox> (this)]
        {
            WindowSystemEvents::handleEventsSentSoFar();
            if (box != nullptr)
                box->shown = true;
        });
    }

private:
    std::vector<std::pair<juce::KeyPress, int>> letters;
    bool painted = false;
    bool shown = false;
};
} // namespace

bool ModalAnswerer::runProgress (juce::ThreadWithProgressWindow& thread, juce::Thread::Priority priority)
{
    thread.startThread (priority);
    while (thread.isThreadRunning())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    thread.threadComplete (false);
    return true;
}

void setModalAnswerer (ModalAnswerer* answerer) { registeredAnswerer = answerer; }
ModalAnswerer* getModalAnswerer() { return registeredAnswerer; }

int askModalQuestion (const ModalQuestion& question, juce::Component* owner)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (registeredAnswerer != nullptr)
        return registeredAnswerer->answer (question);

    QuestionBox box (question.title, question.message, iconType (question.icon), owner);
    juce::KeyPress firstShortcut;
    for (size_t i = 0; i < question.buttons.size(); ++i)
    {
        const auto& b = question.buttons[i];
        box.addButton (b.text, b.result);
        if (question.buttons.size() > 1 && i < 2)
        {
            const auto key = shortcutFor (b.text);
            if (i == 0)
                firstShortcut = key;
            if (i == 0 || key != firstShortcut)
                box.addLetter (key, b.result);
        }
    }
    // Over its owner whatever the moment: one still coming up, or on no screen yet.
    BoxOverOwner placement (box, owner);
    placement.place();
    const int result = box.runModalLoop();
    // What the box uncovers when it goes is painted at once, not at the person's next input.
    juce::MessageManager::callAsync ([] { KeyboardHolder::wakeTheFramework(); });
    // Escape and the window's close button leave the modal loop with 0.
    if (result == 0)
    {
        for (const auto& b : question.buttons)
            if (b.result == 0)
                return 0;
        return question.escapeResult;
    }
    return result;
}

bool runProgressWindow (juce::ThreadWithProgressWindow& thread, juce::Thread::Priority priority)
{
    return runProgressWindow (thread, nullptr, priority);
}

bool runProgressWindow (juce::ThreadWithProgressWindow& thread, juce::Component* owner, juce::Thread::Priority priority)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (registeredAnswerer != nullptr)
        return registeredAnswerer->runProgress (thread, priority);

    // A work that ends within a moment needs no window: it would only flash, and making it costs
    // more than such a work. The click that started it is answered all the same: the busy cursor
    // shows at once and the message loop goes on painting (the pressed button, a window uncovered),
    // while a hold keeps every click and key off the windows until the work ends or its window comes.
    juce::MouseCursor::showWaitCursor();
    thread.startThread (priority);
    {
        InputHold hold;
        const auto waitUntil = juce::Time::getMillisecondCounter() + (juce::uint32) kProgressWindowDelayMs;
        while (thread.isThreadRunning() && juce::Time::getMillisecondCounter() < waitUntil)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (kDispatchSliceMs);
    }
    juce::MouseCursor::hideWaitCursor();
    if (! thread.isThreadRunning())
    {
        thread.threadComplete (false);
        return true;
    }

    // A work that lasts gets its window, shown as the framework's own launch shows it (which
    // would start the thread again had it just ended). The framework would notice the end by a
    // timer of its own, up to a tenth of a second late; this loop does that timer's work instead,
    // the status text now and then and the end (the window put away, the completion told) at once.
    auto& frameworkTimer = (juce::Timer&) thread;   // a private base of the framework's class
    // The framework placed the window when the work was made, around a part that may have been on
    // no screen then (a list still being built) or has moved since: it stands where a box would.
    std::optional<BoxOverOwner> placement;
    if (auto* window = thread.getAlertWindow())
    {
        placement.emplace (*window, owner);
        placement->place();
        window->enterModalState();
    }
    auto lastStatus = juce::Time::getMillisecondCounter() - kStatusEveryMs;
    for (;;)
    {
        const bool running = thread.isThreadRunning();
        auto* window = thread.getAlertWindow();
        if (! running || window == nullptr || ! window->isCurrentlyModal (false))
        {
            // Ended, or cancelled (the window went while the work ran): the framework's own end.
            // A thread that deletes itself on completion is not touched after it.
            frameworkTimer.timerCallback();
            // What the window uncovers as it goes is painted at once, not at the next input.
            juce::MessageManager::callAsync ([] { KeyboardHolder::wakeTheFramework(); });
            return ! running;
        }
        if (const auto now = juce::Time::getMillisecondCounter(); now - lastStatus >= kStatusEveryMs)
        {
            frameworkTimer.timerCallback();
            lastStatus = now;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (kDispatchSliceMs);
    }
}
} // namespace vindoro

void showMessageOK (int icon, const juce::String& title, const juce::String& message, juce::Component* owner)
{
    vindoro::ModalQuestion q;
    q.icon = icon;
    q.title = title;
    q.message = DbTransaction::explain (message);
    q.buttons = { { TRANS ("OK"), 1 } };
    q.escapeResult = 0;
    vindoro::askModalQuestion (q, owner);
}

int askYesNoCancel (int icon, const juce::String& title, const juce::String& message, juce::Component* owner)
{
    vindoro::ModalQuestion q;
    q.icon = icon;
    q.title = title;
    q.message = message;
    q.buttons = { { TRANS ("Yes"), 1 }, { TRANS ("No"), 2 }, { TRANS ("Cancel"), 0 } };
    q.escapeResult = 0;
    return vindoro::askModalQuestion (q, owner);
}

bool askOkCancel (const juce::String& title, const juce::String& message, juce::Component* owner)
{
    vindoro::ModalQuestion q;
    q.icon = vindoro::kIconQuestion;
    q.title = title;
    q.message = message;
    q.buttons = { { TRANS ("OK"), 1 }, { TRANS ("Cancel"), 0 } };
    q.escapeResult = 0;
    return vindoro::askModalQuestion (q, owner) == 1;
}
