#pragma once
// Which CAs a libcurl HTTPS connection trusts. Given a CA file, libcurl still trusts the system's
// folder of CAs it was built with beside it, and OpenSSL's configuration may add more: a client
// whose peer must prove itself through one file alone says so here, and a client of a public site
// that may also be vouched for by a file of the user's says that. A CA file counts only when named
// by its full path: any other name would be read from whatever folder the program was started in.
// Used by the HTTPS clients.
#include <juce_core/juce_core.h>

#include <curl/curl.h>

namespace vindoro::platform
{
/** How a file of trusted CAs named without its full path is refused (a text of the language files). */
inline constexpr const char* kCaFileNotFullPath = "The setting 'Trusted certificates' must name its file with the full path:";

/** Whether `caFile` names its file from the root of the file system. "~" is no root here: the TLS
    library would look for a file of that name in the working folder. */
bool isFullPath (const juce::String& caFile);

/** Makes every TLS connection of the handle trust the CA certificates of `caFile` and nothing else:
    no system folder or bundle, no default location, nothing a configuration adds. A missing or
    unreadable file, or one not named by its full path (which is not even opened), fails the
    connection before anything is sent. `caFile` must outlive the handle's transfers. */
void trustOnly (CURL* curl, const juce::String& caFile);

/** Makes every TLS connection of the handle trust the system's CAs (libcurl's own bundle and
    folder) and, beside them, the CA certificates of `caFile`. A file that is missing, holds no
    certificate or is not named by its full path adds nothing: the system's CAs still vouch.
    `caFile` must outlive the handle's transfers. */
void trustSystemAnd (CURL* curl, const juce::String& caFile);
} // namespace vindoro::platform
