#pragma once
// Which CAs a libcurl HTTPS connection trusts. Given a CA file, libcurl still trusts the system's
// folder of CAs it was built with beside it, and OpenSSL's configuration may add more: a client
// whose peer must prove itself through one file alone says so here, and a client of a public site
// that may also be vouched for by a file of the user's says that. Used by the HTTPS clients.
#include <juce_core/juce_core.h>

#include <curl/curl.h>

namespace vindoro::platform
{
/** Makes every TLS connection of the handle trust the CA certificates of `caFile` and nothing else:
    no system folder or bundle, no default location, nothing a configuration adds. A missing or
    unreadable file fails the connection. `caFile` must outlive the handle's transfers. */
void trustOnly (CURL* curl, const juce::String& caFile);

/** Makes every TLS connection of the handle trust the system's CAs (libcurl's own bundle and
    folder) and, beside them, the CA certificates of `caFile`. A file that is missing or holds no
    certificate adds nothing: the system's CAs still vouch. `caFile` must outlive the handle's
    transfers. */
void trustSystemAnd (CURL* curl, const juce::String& caFile);
} // namespace vindoro::platform
