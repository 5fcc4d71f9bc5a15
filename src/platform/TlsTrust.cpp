#include "platform/TlsTrust.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace vindoro::platform
{
namespace
{
// Called by libcurl once it has set up the connection's TLS context: the context's store, which
// holds what libcurl and OpenSSL trust by default, is replaced by one of the file's CAs alone.
CURLcode useStoreOfFileAlone (CURL*, void* sslContext, void* userData)
{
    const auto& caFile = *static_cast<const juce::String*> (userData);
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr || caFile.isEmpty() || X509_STORE_load_file (store, caFile.toRawUTF8()) != 1)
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
    if (store != nullptr && caFile.isNotEmpty() && X509_STORE_load_file (store, caFile.toRawUTF8()) != 1)
        ERR_clear_error(); // an unreadable file adds nothing; its error must not be taken for the handshake's
    return CURLE_OK;
}
} // namespace

void trustOnly (CURL* curl, const juce::String& caFile)
{
    curl_easy_setopt (curl, CURLOPT_CAINFO, caFile.toRawUTF8());
    curl_easy_setopt (curl, CURLOPT_CAPATH, static_cast<const char*> (nullptr));
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_FUNCTION, useStoreOfFileAlone);
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_DATA, &caFile);
}

void trustSystemAnd (CURL* curl, const juce::String& caFile)
{
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_FUNCTION, addFileToStore);
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_DATA, &caFile);
}
} // namespace vindoro::platform
