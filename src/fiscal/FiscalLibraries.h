#pragma once
// The XML, XSLT and signature libraries and OpenSSL's legacy provider, set up once per process.
// Start-up calls initialise (the statement reader and every other libxml2 user rely on it), each
// fiscal message object calls it again (a no-op after the first success), and the program's
// shut-down and the test program's end call shutdown. Setting them up per message object and
// tearing them down again would pull libxml2 from under every other user of it.
#include <juce_core/juce_core.h>

#include <functional>

namespace vindoro::fiscal
{
class FiscalLibraries
{
public:
    /** Sets the libraries up unless they already are; true when they are ready. A failure is
        logged and remembered: every later call answers false without trying again. */
    static bool initialise();

    /** Releases what initialise set up (once; a later initialise sets them up again). */
    static void shutdown();

    /** Has `release` run at the next shutdown, before the libraries go: for what a user of them
        keeps made across calls. Run once, then forgotten. */
    static void releaseAtShutdown (std::function<void()> release);

    static bool isReady();

    /** The reason the last set-up failed, empty when it did not. */
    static juce::String failureText();
};
} // namespace vindoro::fiscal
