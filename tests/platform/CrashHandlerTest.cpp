#include "platform/CrashHandler.h"
#include "support/TestChild.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

// Kept out of line and with external linkage, so the crash has a named frame of its own. The
// write through null is the crash this test is about: the undefined-behaviour check must let the
// processor fault instead of reporting it first.
[[gnu::noinline]] void crashNow (volatile int* target);
[[gnu::no_sanitize ("undefined")]] void crashNow (volatile int* target)
{
    *target = 1;
}

namespace
{
constexpr const char* kCrashingChild = "CrashHandlerChild.DISABLED_CrashesWithTheHandlerInstalled";
constexpr const char* kCrashLogVariable = "VINDORO_CRASH_LOG"; // the log file of the crashing child

/** In the child: a file logger as start-up makes one, the handler installed, then a crash. */
void crashWithTheHandlerInstalled()
{
    const char* log = std::getenv (kCrashLogVariable);
    ASSERT_TRUE (log != nullptr);
    juce::FileLogger logger (juce::File (juce::String::fromUTF8 (log)), "Zaganjam Vindoro", 0);
    juce::Logger::setCurrentLogger (&logger);
    vindoro::installCrashHandler();
    crashNow (nullptr);
    juce::Logger::setCurrentLogger (nullptr);
}

const vtest::ChildWork kCrashingWork (kCrashingChild, crashWithTheHandlerInstalled);
} // namespace

// Run only as the child of the test below, which names the log file in the environment.
TEST (CrashHandlerChild, DISABLED_CrashesWithTheHandlerInstalled)
{
    crashWithTheHandlerInstalled();
}

TEST (CrashHandlerTest, CrashInChildProcessLeavesCrashLinesInItsLog)
{
    vtest::TempFolder temp;
    const auto logFile = temp.file ("Vindoro.log");

    // A process of its own, forked from a copy of this program that runs no thread.
    setenv (kCrashLogVariable, logFile.getFullPathName().toRawUTF8(), 1);
    vtest::TestChild child (kCrashingChild, true);
    ASSERT_TRUE (child.started());
    EXPECT_TRUE (WIFSIGNALED (child.endStatus())) << "the process must end after the handler" << child.lastWords();

    juce::StringArray lines;
    lines.addLines (logFile.loadFileAsString());
    const int fatal = lines.indexOf ("FATAL ERROR:Program crashed!");
    ASSERT_GE (fatal, 0) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[fatal + 1], "Stack:");

    int frameLines = 0;
    bool sawCrashFrame = false;
    for (int i = fatal + 2; i < lines.size(); ++i)
    {
        if (lines[i].trim().isEmpty())
            continue;
        // "<frame>: <module>: <symbol> + 0x<offset>"
        EXPECT_TRUE (lines[i].upToFirstOccurrenceOf (": ", false, false).containsOnly ("0123456789")) << lines[i];
        EXPECT_TRUE (lines[i].fromLastOccurrenceOf (" + 0x", false, false).containsOnly ("0123456789abcdef")) << lines[i];
        sawCrashFrame = sawCrashFrame || lines[i].contains ("crashNow");
        ++frameLines;
    }
    EXPECT_GT (frameLines, 2);
    EXPECT_LE (frameLines, vindoro::kMaxCrashFrames);
    EXPECT_TRUE (sawCrashFrame) << lines.joinIntoString ("\n");
}
