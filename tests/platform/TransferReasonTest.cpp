// The one mapping of libcurl's results to the reasons an HTTPS client shows: a reason the client
// names has its own key, one it does not tell apart falls where that client always put it.
#include "platform/TransferReason.h"

#include <gtest/gtest.h>

namespace
{
using vindoro::platform::TransferReasonKeys;

const TransferReasonKeys everyKey { .notHttps = "not https",
                                    .badAddress = "bad address",
                                    .timeout = "timeout",
                                    .noHost = "no host",
                                    .noConnection = "no connection",
                                    .caFile = "ca file",
                                    .serverUntrusted = "untrusted",
                                    .tls = "tls",
                                    .broken = "broken",
                                    .tooLarge = "too large",
                                    .redirects = "redirects",
                                    .other = "other" };

// A client that names none of the reasons it may leave out.
const TransferReasonKeys fewKeys = []
{
    auto keys = everyKey;
    keys.notHttps = keys.badAddress = keys.caFile = keys.serverUntrusted = keys.redirects = nullptr;
    return keys;
}();
} // namespace

TEST (TransferReason, EachResultHasTheClientsKeyOrFallsWhereTheClientPutsIt)
{
    struct Case
    {
        CURLcode result;
        juce::StringArray withEveryKey, withFewKeys;
    };
    const Case cases[] = {
        { CURLE_UNSUPPORTED_PROTOCOL, { "not https" }, { "other", "1" } },
        { CURLE_URL_MALFORMAT, { "bad address" }, { "other", "3" } },
        { CURLE_TOO_MANY_REDIRECTS, { "redirects" }, { "other", "47" } },
        { CURLE_SSL_CACERT_BADFILE, { "ca file" }, { "tls" } },
        { CURLE_PEER_FAILED_VERIFICATION, { "untrusted" }, { "tls" } },
        { CURLE_SSL_CONNECT_ERROR, { "tls" }, { "tls" } },
        { CURLE_USE_SSL_FAILED, { "tls" }, { "tls" } },
        { CURLE_OPERATION_TIMEDOUT, { "timeout" }, { "timeout" } },
        { CURLE_COULDNT_RESOLVE_PROXY, { "no host" }, { "no host" } },
        { CURLE_COULDNT_CONNECT, { "no connection" }, { "no connection" } },
        { CURLE_PARTIAL_FILE, { "broken" }, { "broken" } },
        { CURLE_GOT_NOTHING, { "broken" }, { "broken" } },
        { CURLE_FILESIZE_EXCEEDED, { "too large" }, { "too large" } },
        { CURLE_LOGIN_DENIED, { "other", "67" }, { "other", "67" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (curl_easy_strerror (c.result));
        EXPECT_EQ (vindoro::platform::transferReason (c.result, everyKey), c.withEveryKey);
        EXPECT_EQ (vindoro::platform::transferReason (c.result, fewKeys), c.withFewKeys);
    }
}
