#include "platform/TlsTrust.h"

#include "core/Log.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace vindoro::platform
{
namespace
{
void logRefused (const char* method, const juce::String& caFile)
{
    vindoro::vlog (method, "ERROR: the trusted certificates file is not named with its full path, it is not read: " + caFile);
}

// Called by libcurl once it has set up the connection's TLS context: the context's store, which
// holds what libcurl and OpenSSL trust by default, is replaced by one of the file's CAs alone.
CURLcode useStoreOfFileAlone (CURL*, void* sslContext, void* userData)
{
    const auto& caFile = *static_cast<const juce::String*> (userData);
    if (! isFullPath (caFile))
        return CURLE_SSL_CACERT_BADFILE;
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr || X509_STORE_load_file (store, caFile.toRawUTF8()) != 1)
    {
        X509_STORE_free (store);
        return CURLE_SSL_CACERT_BADFILE;
    }
    // As libcurl's own store has it: a CA of the file vouches even when it is an intermediate one.
    X509_STORE_set_flags (store, X509_V_FLAG_PARTIAL_CHAIN);
    SSL_CTX_set_cert_store (static_cast<SSL_CTX*> (sslContext), store);
    return CURLE_OK;
}

// Called by libcurl once it has set up the connection's TLS context: the file's CAs join the
// context's store, which holds the system's CAs libcurl loaded.
CURLcode addFileToStore (CURL*, void* sslContext, void* userData)
{
    const auto& caFile = *static_cast<const juce::String*> (userData);
    X509_STORE* store = SSL_CTX_get_cert_store (static_cast<SSL_CTX*> (sslContext));
    if (store != nullptr && isFullPath (caFile) && X509_STORE_load_file (store, caFile.toRawUTF8()) != 1)
        ERR_clear_error(); // an unreadable file adds nothing; its error must not be taken for the handshake's
    return CURLE_OK;
}
} // namespace

bool isFullPath (const juce::String& caFile) { return caFile.startsWithChar ('/'); }

void trustOnly (CURL* curl, const juce::String& caFile)
{
    // libcurl reads its CA file itself before the store is replaced: a name that is no full path
    // is not handed to it at all.
    if (! isFullPath (caFile))
        logRefused ("vindoro::platform::trustOnly", caFile);
    curl_easy_setopt (curl, CURLOPT_CAINFO, isFullPath (caFile) ? caFile.toRawUTF8() : static_cast<const char*> (nullptr));
    curl_easy_setopt (curl, CURLOPT_CAPATH, static_cast<const char*> (nullptr));
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_FUNCTION, useStoreOfFileAlone);
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_DATA, &caFile);
}

void trustSystemAnd (CURL* curl, const juce::String& caFile)
{
    if (caFile.isNotEmpty() && ! isFullPath (caFile))
        logRefused ("vindoro::platform::trustSystemAnd", caFile);
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_FUNCTION, addFileToStore);
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_DATA, &caFile);
}
} // namespace vindoro::platform
