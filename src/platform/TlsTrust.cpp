#include "platform/TlsTrust.h"

#include "core/Log.h"
#include "platform/HeldFolder.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace vindoro::platform
{
namespace
{
// Larger than any file of CAs, the system's whole bundle included.
constexpr size_t kLargestCaFile = 4 * 1024 * 1024;

struct BioDeleter { void operator() (BIO* b) const { BIO_free (b); } };

std::shared_ptr<X509> held (X509* certificate) { return std::shared_ptr<X509> (certificate, X509_free); }

/** Every certificate of a PEM text (a "TRUSTED CERTIFICATE" too), none where a block is broken;
    where it holds no block, of a DER file: one certificate after another, the file whole. */
std::vector<std::shared_ptr<X509>> certificatesIn (const std::string& bytes, juce::String& why)
{
    std::vector<std::shared_ptr<X509>> found;
    ERR_clear_error();
    {
        const std::unique_ptr<BIO, BioDeleter> bio (BIO_new_mem_buf (bytes.data(), (int) bytes.size()));
        while (X509* certificate = bio != nullptr ? PEM_read_bio_X509_AUX (bio.get(), nullptr, nullptr, nullptr) : nullptr)
            found.push_back (held (certificate));
    }
    const auto error = ERR_peek_last_error();
    const bool endedCleanly = error == 0 || (ERR_GET_LIB (error) == ERR_LIB_PEM && ERR_GET_REASON (error) == PEM_R_NO_START_LINE);
    ERR_clear_error();
    // A block that does not read leaves nothing of the file trusted: what it was meant to hold is unknown.
    if (! endedCleanly)
    {
        why = "holds a certificate that cannot be read";
        return {};
    }
    if (! found.empty())
        return found;
    const auto* next = reinterpret_cast<const unsigned char*> (bytes.data());
    const auto* end = next + bytes.size();
    while (next < end)
    {
        X509* certificate = d2i_X509 (nullptr, &next, (long) (end - next));
        if (certificate == nullptr)
        {
            found.clear();
            break;
        }
        found.push_back (held (certificate));
    }
    ERR_clear_error();
    if (found.empty())
        why = "holds no certificate";
    return found;
}

void logRefused (const char* method, const TrustedCas& cas)
{
    vindoro::vlog (method, "ERROR: the trusted certificates file is not used: " + cas.why());
}

// Called by libcurl once it has set up the connection's TLS context: the context's store, which
// holds what libcurl and OpenSSL trust by default, is replaced by one of the file's CAs alone.
CURLcode useStoreOfFileAlone (CURL*, void* sslContext, void* userData)
{
    const auto& cas = *static_cast<const TrustedCas*> (userData);
    X509_STORE* store = cas.isUsable() ? cas.newStore() : nullptr;
    if (store == nullptr)
        return CURLE_SSL_CACERT_BADFILE;
    // As libcurl's own store has it: a CA of the file vouches even when it is an intermediate one.
    X509_STORE_set_flags (store, X509_V_FLAG_PARTIAL_CHAIN);
    SSL_CTX_set_cert_store (static_cast<SSL_CTX*> (sslContext), store);
    return CURLE_OK;
}

// Called by libcurl once it has set up the connection's TLS context: the file's CAs join the
// context's store, which holds the system's CAs libcurl loaded.
CURLcode addFileToStore (CURL*, void* sslContext, void* userData)
{
    const auto& cas = *static_cast<const TrustedCas*> (userData);
    if (X509_STORE* store = SSL_CTX_get_cert_store (static_cast<SSL_CTX*> (sslContext)); store != nullptr && cas.isUsable())
        for (int i = 0; i < cas.size(); ++i)
            X509_STORE_add_cert (store, cas[i]);
    // One the system trusts already adds nothing; its error must not be taken for the handshake's.
    ERR_clear_error();
    return CURLE_OK;
}
} // namespace

bool isFullPath (const juce::String& caFile) { return caFile.startsWithChar ('/'); }

TrustedCas TrustedCas::read (const juce::String& caFile)
{
    TrustedCas cas;
    cas.name = caFile;
    if (! isFullPath (caFile))
    {
        cas.reason = caFile + ": not named with its full path";
        return cas;
    }
    const juce::File file (caFile);
    if (! file.exists() && ! file.isSymbolicLink())
    {
        cas.failed = Failure::missing;
        cas.reason = caFile + ": no such file";
        return cas;
    }
    juce::String why;
    const auto bytes = HeldFolder::readFrom (file.getParentDirectory(), file.getFileName(), kLargestCaFile, &why,
                                             HeldFolder::Owners::userOrRoot);
    if (! bytes.has_value())
    {
        cas.failed = Failure::refused;
        cas.reason = caFile + ": " + why;
        return cas;
    }
    cas.content.assign (static_cast<const char*> (bytes->getData()), bytes->getSize());
    cas.certificates = certificatesIn (cas.content, why);
    cas.failed = cas.certificates.empty() ? Failure::noCertificate : Failure::none;
    cas.reason = cas.certificates.empty() ? caFile + ": " + why : juce::String();
    return cas;
}

std::string TrustedCas::pem() const
{
    std::string text;
    const std::unique_ptr<BIO, BioDeleter> bio (BIO_new (BIO_s_mem()));
    for (const auto& certificate : certificates)
        if (bio == nullptr || PEM_write_bio_X509 (bio.get(), certificate.get()) != 1)
            return {};
    char* data = nullptr;
    const long size = bio != nullptr ? BIO_get_mem_data (bio.get(), &data) : 0;
    if (data != nullptr && size > 0)
        text.assign (data, (size_t) size);
    return text;
}

std::vector<std::string> TrustedCas::der() const
{
    std::vector<std::string> encoded;
    for (const auto& certificate : certificates)
    {
        unsigned char* data = nullptr;
        const int size = i2d_X509 (certificate.get(), &data);
        if (size > 0)
            encoded.emplace_back (reinterpret_cast<const char*> (data), (size_t) size);
        OPENSSL_free (data);
    }
    return encoded;
}

X509_STORE* TrustedCas::newStore() const
{
    if (certificates.empty())
        return nullptr;
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr)
        return nullptr;
    for (const auto& certificate : certificates)
        X509_STORE_add_cert (store, certificate.get());
    // A certificate the file holds twice is taken once.
    ERR_clear_error();
    return store;
}

void trustOnly (CURL* curl, const TrustedCas& cas)
{
    if (! cas.isUsable())
        logRefused ("vindoro::platform::trustOnly", cas);
    // libcurl reads the CAs it trusts itself before the store is replaced: it is given the file's
    // certificates as they were read and checked here, never a file to open.
    curl_easy_setopt (curl, CURLOPT_CAINFO, static_cast<const char*> (nullptr));
    curl_easy_setopt (curl, CURLOPT_CAPATH, static_cast<const char*> (nullptr));
    if (const auto text = cas.pem(); ! text.empty())
    {
        curl_blob blob { const_cast<char*> (text.data()), text.size(), CURL_BLOB_COPY };
        curl_easy_setopt (curl, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_FUNCTION, useStoreOfFileAlone);
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_DATA, &cas);
}

void trustSystemAnd (CURL* curl, const TrustedCas& cas)
{
    if (cas.file().isNotEmpty() && ! cas.isUsable())
        logRefused ("vindoro::platform::trustSystemAnd", cas);
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_FUNCTION, addFileToStore);
    curl_easy_setopt (curl, CURLOPT_SSL_CTX_DATA, &cas);
}
} // namespace vindoro::platform
