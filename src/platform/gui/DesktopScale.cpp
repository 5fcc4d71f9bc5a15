#include "platform/gui/DesktopScale.h"

#include "core/Log.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <cmath>
#include <vector>

namespace vindoro
{
namespace
{
// The tool and the question the framework asks on a desktop that keeps its factor in its settings.
const char* const kTool = "/usr/bin/gsettings";
const juce::StringArray kQuestion { kTool, "get", "org.gnome.desktop.interface", "scaling-factor" };
// A tool that has not answered by then is not waiting for a loaded machine: the framework's
// factor stays, and no window changes its size while the person works.
constexpr juce::uint32 kAnswerLimitMs = 10000;
constexpr int kLookEveryMs = 20;
constexpr int kToolStopWaitMs = 2000;
// Each setting of the framework's factor has the framework ask the tool again, within its limit:
// an answer in time then changes the factor it took, and the setting is made again for it. A
// setting stands when the next reading takes what the last one took, at least every other time
// whatever share of the tool's answers comes in time.
constexpr int kSettingsAtMost = 8;
// Below this the framework takes a factor for none (1).
constexpr double kSmallestFactor = 0.1;

// The framework takes the factor from the X server's desktop settings first, without a limit:
// then it has the desktop's own factor and asks no tool.
bool theServerGaveTheFactor()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* settings = system != nullptr ? system->getXSettings() : nullptr;
    if (settings == nullptr)
        return false;
    const auto factor = settings->getSetting (juce::XWindowSystem::getWindowScalingFactorSettingName());
    return factor.isValid() && factor.integerValue > 0;
}

double primaryScale()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr ? display->scale : 0.0;
}
} // namespace

DesktopScale::DesktopScale() : juce::Thread ("Desktop scale") {}

DesktopScale::~DesktopScale()
{
    stopThread (kToolStopWaitMs);
    cancelPendingUpdate();
}

std::optional<double> DesktopScale::factorOfToolOutput (const juce::String& output)
{
    const auto words = juce::StringArray::fromTokens (output, true);
    if (words.size() < 2 || words[1].isEmpty())
        return std::nullopt;
    const auto factor = words[1].getDoubleValue();
    return factor > kSmallestFactor ? factor : 1.0;
}

std::optional<float> DesktopScale::ownFactorFor (double desktopFactor, double displayScale, float ownFactor)
{
    if (desktopFactor <= 0.0 || displayScale <= 0.0 || ownFactor <= 0.0f || std::abs (displayScale - desktopFactor) < 1.0e-6)
        return std::nullopt;
    // The display's scale is the desktop's factor the framework took times its own factor.
    const auto took = displayScale / (double) ownFactor;
    return (float) (desktopFactor / took);
}

void DesktopScale::ask()
{
    if (asking || ! juce::JUCEApplicationBase::isStandaloneApp() || primaryScale() <= 0.0 || theServerGaveTheFactor())
        return;
    asking = true;
    askedAt = juce::Time::getMillisecondCounter();
    startThread();
}

void DesktopScale::applyOnceAnswered (int limitMs)
{
    if (! asking)
        return;
    const auto waited = juce::Time::getMillisecondCounter() - askedAt;
    answered.wait (juce::jmax (0, limitMs - (int) waited));
    handleUpdateNowIfNeeded();
}

void DesktopScale::run()
{
    juce::ChildProcess tool;
    if (! juce::File (kTool).existsAsFile() || ! tool.start (kQuestion, juce::ChildProcess::wantStdOut))
    {
        answered.signal();
        return;
    }
    bool finished = false;
    while (! finished && ! threadShouldExit() && juce::Time::getMillisecondCounter() - askedAt <= kAnswerLimitMs)
        finished = tool.waitForProcessToFinish (kLookEveryMs);
    std::optional<double> factor;
    if (finished)
        factor = factorOfToolOutput (tool.readAllProcessOutput());
    else
        tool.kill();
    if (! finished && ! threadShouldExit())
        vlog ("DesktopScale::run", "WARNING: the desktop's settings tool did not answer within " + juce::String (kAnswerLimitMs)
                            + " ms; the windows stay at scale " + juce::String (primaryScale()));
    answer = factor.value_or (0.0);
    // The update is pending before the start-up's wait ends: woken by the signal, it applies the
    // factor before the first window opens instead of finding nothing to apply yet.
    if (factor)
        triggerAsyncUpdate();
    answered.signal();
}

void DesktopScale::handleAsyncUpdate()
{
    if (const auto factor = answer.load(); factor > 0.0)
        apply (factor);
}

void DesktopScale::apply (double desktopFactor)
{
    auto& desktop = juce::Desktop::getInstance();
    const auto took = primaryScale();
    if (! ownFactorFor (desktopFactor, took, desktop.getGlobalScaleFactor()))
        return;

    // A new factor has the framework read the screens again and take each open window's pixels in
    // the new units: the windows open now stay where the person sees them and are given back their
    // size in the framework's units, which the desktop's factor turns into the screen's pixels.
    struct Open
    {
        juce::Component::SafePointer<juce::Component> window;
        juce::Rectangle<int> size;
    };
    std::vector<Open> open;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            open.push_back ({ window, window->getLocalBounds() });

    for (int setting = 0; setting < kSettingsAtMost; ++setting)
    {
        const auto factor = ownFactorFor (desktopFactor, primaryScale(), desktop.getGlobalScaleFactor());
        if (! factor)
            break;
        desktop.setGlobalScaleFactor (*factor);
    }

    for (auto& [window, size] : open)
        if (window != nullptr)
        {
            auto bounds = window->getBounds().withSize (size.getWidth(), size.getHeight());
            if (const auto* display = desktop.getDisplays().getDisplayForRect (bounds))
                bounds = bounds.constrainedWithin (display->userArea);
            window->setBounds (bounds);
            if (auto* peer = window->getPeer())
                peer->updateBounds();
        }
    vlog ("DesktopScale::apply", "INFO: the desktop asks for scale " + juce::String (desktopFactor) + ", answered after the framework took "
                        + juce::String (took) + "; the windows now stand at scale " + juce::String (primaryScale()));
}
} // namespace vindoro
