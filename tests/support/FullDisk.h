#pragma once
// A full disk under one folder, for one test: a small file system of its own (tmpfs) mounted on the
// folder and filled to its last byte, seen only by a thread of the test's, in a mount namespace of
// its own. Whatever that thread writes into the folder meets the system's own "no space left on the
// device", at the write, the flush or the close, as a real full disk answers. The machine's file
// systems and the rest of the test program never see it.
#include "support/Conformance.h"
#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace vtest
{
class FullDisk
{
public:
    /** The folder the full file system is mounted on (made when missing). */
    explicit FullDisk (const juce::File& folder);

    /** Runs `body` on a thread that sees the folder full (nothing in it but what `beforeFilling`
        put there, and what fills it), and waits for it. Empty when it ran; otherwise why it could
        not (no right to make a mount namespace or to mount). */
    juce::String run (const std::function<void()>& body, const std::function<void()>& beforeFilling = {}) const;

    /** The same on the calling thread (the message thread, for a test of windows and boxes), which
        sees the machine's mounts again afterwards. A thread it starts meanwhile must have ended. */
    juce::String runHere (const std::function<void()>& body, const std::function<void()>& beforeFilling = {}) const;

private:
    juce::File folder;

    juce::String mountAndFill (const std::function<void()>& beforeFilling) const;
};
} // namespace vtest

/** Runs `body` (and what goes on the disk before it is filled, when given) with `fullDisk` in
    force, or ends the test: failed in CI, where it must run, and skipped elsewhere, with the reason. */
#define VTEST_ON_FULL_DISK(fullDisk, ...)                                         \
    {                                                                             \
        const auto vtestWhyNot = (fullDisk).run (__VA_ARGS__);                    \
        if (vtestWhyNot.isNotEmpty())                                             \
        {                                                                         \
            if (vtest::runningInCI())                                             \
                FAIL() << vtestWhyNot;                                            \
            else                                                                  \
                GTEST_SKIP() << vtestWhyNot;                                      \
        }                                                                         \
    }
