#pragma once
// Why a libcurl transfer failed, as the person reads it: libcurl's own text is English and
// technical, so each HTTPS client names the reason with its own translation keys. The one mapping
// of result codes for every client; the log keeps libcurl's text.
#include <juce_core/juce_core.h>

#include <curl/curl.h>

namespace vindoro::platform
{
/** The translation keys a client names the reasons with. A client that does not tell a reason
    apart leaves its key null: a refused scheme, a malformed address and too many redirects then
    fall to `other`, an unreadable file of trusted CAs and a server none of them vouches for to `tls`. */
struct TransferReasonKeys
{
    const char* notHttps = nullptr;           // a scheme other than the one allowed
    const char* badAddress = nullptr;         // an address libcurl cannot read
    const char* timeout = nullptr;
    const char* noHost = nullptr;             // the host or the proxy not found
    const char* noConnection = nullptr;
    const char* caFile = nullptr;             // the file of trusted CAs unreadable or empty
    const char* serverUntrusted = nullptr;    // a server no trusted CA vouches for
    const char* tls = nullptr;                // any other failure of the TLS layer
    const char* broken = nullptr;             // the connection broke off, or the reply stopped short
    const char* tooLarge = nullptr;
    const char* redirects = nullptr;
    const char* other = nullptr;              // any other result, followed by libcurl's number
};

/** The reason of a failed transfer's `result`, as the parts its caller translates one by one: the
    key, and for `other` libcurl's number after it. `address` is the one the transfer last tried
    (libcurl's CURLINFO_EFFECTIVE_URL), where the caller has it: libcurl answers a reply that is no
    HTTP with the result of a refused scheme too, so an https address is no refused scheme. */
juce::StringArray transferReason (CURLcode result, const TransferReasonKeys& keys, const juce::String& address = {});
} // namespace vindoro::platform
