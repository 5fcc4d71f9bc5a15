// Test program entry: a private home folder (so no test can reach the user's settings or
// database), the Ljubljana time zone, the framework's message manager on this thread, a fixed
// font so that GUI metrics repeat from machine to machine, and what the subsystems hand the lower
// layers (cell types, reports, the vessel's window, the letterhead) as the program registers it.
#include "app/SubsystemRegistration.h"
#include "fiscal/FiscalLibraries.h"
#include "fiscal/FiscalResend.h"
#include "platform/gui/WindowSystemEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

namespace
{
// The exit code CTest reads as "skipped" (SKIP_RETURN_CODE in CMakeLists.txt).
constexpr int kAllSkipped = 77;

// A test that writes to a pipe or socket of a process that has ended gets an error from the write,
// which its checks report, rather than the signal that ends the whole suite's process with nothing
// said. A handler, not SIG_IGN: a caught signal is set back to its default in a program the tests
// start, an ignored one would stay ignored there.
void writeToAnEndedReader (int) {}
} // namespace

int main (int argc, char** argv)
{
    char homeTemplate[] = "/tmp/vindoro-home-XXXXXX";
    const char* home = mkdtemp (homeTemplate);
    if (home != nullptr)
        setenv ("HOME", home, 1);
    setenv ("TZ", "Europe/Ljubljana", 1);
    tzset();
    struct sigaction pipeWrites {};
    pipeWrites.sa_handler = writeToAnEndedReader;
    pipeWrites.sa_flags = SA_RESTART;
    sigemptyset (&pipeWrites.sa_mask);
    sigaction (SIGPIPE, &pipeWrites, nullptr);

    ::testing::InitGoogleTest (&argc, argv);
    registerSubsystems();
    vindoro::fiscal::FiscalLibraries::initialise(); // as the program's start-up does

    int rc = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        if (std::getenv ("DISPLAY") != nullptr)
        {
            juce::Desktop::getInstance(); // brings up the X connection so our handler is the last one set
            vtest::installTolerantXErrorHandler();
            WindowSystemEvents::handleEventsReadAlong(); // as the program's start-up does
        }
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName ("DejaVu Sans");
        rc = RUN_ALL_TESTS();
    }
    vindoro::FiscalResend::finishExchanges();
    vindoro::fiscal::FiscalLibraries::shutdown();
    // CTest runs one suite per process and reports a suite that only skipped as skipped.
    const auto& run = *::testing::UnitTest::GetInstance();
    if (rc == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        rc = kAllSkipped;
    if (home != nullptr)
        juce::File (home).deleteRecursively();
    return rc;
}
