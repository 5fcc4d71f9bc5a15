/*
 * Turns a libcurl result code into translatable parts: one key, or the `other` key plus the
 * number, with unset optional keys falling back to a broader reason.
 */
#include "platform/TransferReason.h"

namespace vindoro::platform
{
juce::StringArray transferReason (CURLcode result, const TransferReasonKeys& keys, const juce::String& address)
{
    const juce::StringArray other { keys.other, juce::String ((int) result) }, tls { keys.tls };
    // The fallback is returned whole, so the number stays with its key: CURLE_URL_MALFORMAT with a
    // null `badAddress` gives `other` and "3".
    const auto named = [] (const char* key, const juce::StringArray& fallback) { return key != nullptr ? juce::StringArray { key } : fallback; };
    switch (result)
    {
        case CURLE_UNSUPPORTED_PROTOCOL:
            return address.trimStart().startsWithIgnoreCase ("https://") ? other : named (keys.notHttps, other);
        case CURLE_URL_MALFORMAT: return named (keys.badAddress, other);
        // Not passed through `named`: a client must set this key, as there is no fallback.
        case CURLE_OPERATION_TIMEDOUT: return { keys.timeout };
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return { keys.noHost };
        case CURLE_COULDNT_CONNECT: return { keys.noConnection };
        // Also the result `useStoreOfFileAlone` returns when it has no store to install.
        case CURLE_SSL_CACERT_BADFILE: return named (keys.caFile, tls);
        case CURLE_PEER_FAILED_VERIFICATION: return named (keys.serverUntrusted, tls);
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED: return tls;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE: return { keys.broken };
        case CURLE_FILESIZE_EXCEEDED: return { keys.tooLarge };
        case CURLE_TOO_MANY_REDIRECTS: return named (keys.redirects, other);
        // CURLE_OK lands here too, so call this only for a failed transfer.
        default: return other;
    }
}
} // namespace vindoro::platform
