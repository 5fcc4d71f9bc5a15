// The framework's own connection to the server is declared only where its X headers are asked
// for: this file is compiled alone, without the shared precompiled headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/gui/FrameworkQueue.h"
#include "platform/gui/KeyboardHolder.h"

namespace
{
// Looks at the framework's queue, asking the server nothing; wakes the framework through the
// server (see KeyboardHolder::wake) when word waits there unread, and the framework then reads its
// whole queue.
class QueueWatch final : private juce::Timer,
                         public juce::DeletedAtShutdown
{
public:
    QueueWatch() { startTimer (kIntervalMs); }
    ~QueueWatch() override
    {
        stopTimer();
        running = nullptr;
    }

    // The watch while it runs; gone at the framework's shutdown.
    static inline QueueWatch* running = nullptr;

private:
    // Well under what a person notices of a window left unpainted or a move not followed.
    static constexpr int kIntervalMs = 30;

    void timerCallback() override
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = system != nullptr ? system->getDisplay() : nullptr;
        if (display == nullptr)
            return;
        int waiting = 0;
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            waiting = XEventsQueued (display, QueuedAlready);
        }
        if (waiting > 0)
            KeyboardHolder::wakeTheFramework();
    }
};
} // namespace

namespace FrameworkQueue
{
void keepRead()
{
    if (QueueWatch::running == nullptr)
        QueueWatch::running = new QueueWatch();
}
} // namespace FrameworkQueue
