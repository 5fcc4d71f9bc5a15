#pragma once
// The folder of CAs a client trusts when it names none of its own (libcurl's built-in CA folder
// and bundle, which OpenSSL's default folder and file lead to as well), put in place for one test:
// a folder of the test's holding the CA it is given, seen in the system's place only by a thread of
// the test's, in a mount namespace of its own. The machine's own folder is never touched.
#include "support/Conformance.h"
#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace vtest
{
class SystemCaFolder
{
public:
    /** A folder holding `ca` under its subject's hash and under the bundle's file name. */
    explicit SystemCaFolder (const juce::File& ca);

    /** Runs `body` on a thread that sees this folder in the system's place and waits for it.
        Empty when it ran; otherwise why it could not (no right to make a mount namespace). */
    juce::String run (const std::function<void()>& body) const;

    /** Whether a libcurl client that names no CA of its own completes a request to `url` (a server
        that wants no client certificate): that the folder is in force. */
    static bool acceptedByDefault (const juce::String& url);

private:
    TempFolder folder;
};
} // namespace vtest

/** Runs `body` with `systemCa` in the system's place, or ends the test: failed in CI, where it must
    run, and skipped elsewhere, with the reason. */
#define VTEST_WITH_SYSTEM_CA_FOLDER(systemCa, body)                               \
    {                                                                             \
        const auto vtestWhyNot = (systemCa).run (body);                           \
        if (vtestWhyNot.isNotEmpty())                                             \
        {                                                                         \
            if (vtest::runningInCI())                                             \
                FAIL() << vtestWhyNot;                                            \
            else                                                                  \
                GTEST_SKIP() << vtestWhyNot;                                      \
        }                                                                         \
    }
