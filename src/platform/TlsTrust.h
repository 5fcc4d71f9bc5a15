#pragma once
// Which CAs a libcurl HTTPS connection trusts. Given a CA file, libcurl still trusts the system's
// folder of CAs it was built with beside it, and OpenSSL's configuration may add more: a client
// whose peer must prove itself through one file alone says so here. Used by the HTTPS clients.
#include <juce_core/juce_core.h>

#include <curl/curl.h>

namespace vindoro::platform
{
/** Makes every TLS connection of the handle trust the CA certificates of `caFile` and nothing else:
    no system folder or bundle, no default location, nothing a configuration adds. A missing or
    unreadable file fails the connection. `caFile` must outlive the handle's transfers. */
void trustOnly (CURL* curl, const juce::String& caFile);
} // namespace vindoro::platform
