#include "platform/TlsTrust.h"

#include "core/Log.h"
#include "platform/HeldFolder.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>

namespace vindoro::platform
{
namespace
{
// Larger than any file of CAs, the system's whole bundle included.
constexpr size_t kLargestCaFile = 4 * 1024 * 1024;

struct BioDeleter { void operator() (BIO* b) const { BIO_free (b); } };

std::shared_ptr<X509> held (X509* certificate) { return std::shared_ptr<X509> (certificate, X509_free); }

/** Reads every certificate of a file of CAs, or says why none of it is trusted. */
class CertificateReader
{
public:
    explicit CertificateReader (const std::string& text) : bytes (text) {}

    /** Every certificate of a PEM text (a "TRUSTED CERTIFICATE" too; blocks of other kinds, a key
        say, passed over); where it holds no block, of a DER file: one certificate after another,
        the file whole. None, with `why` a text of the language files, when a block or a byte of it
        is no certificate that can be read: what the file was meant to hold is then unknown. */
    std::vector<std::shared_ptr<X509>> read (juce::String& why)
    {
        ERR_clear_error();
        auto found = fromPem (why);
        ERR_clear_error();
        if (why.isEmpty() && found.empty() && ! sawBlock)
            found = fromDer (why);
        ERR_clear_error();
        if (why.isEmpty() && found.empty())
            why = TrustedCas::kHoldsNoCertificate;
        if (why.isNotEmpty())
            found.clear();
        return found;
    }

private:
    std::vector<std::shared_ptr<X509>> fromPem (juce::String& why)
    {
        std::vector<std::shared_ptr<X509>> found;
        const std::unique_ptr<BIO, BioDeleter> bio (BIO_new_mem_buf (bytes.data(), (int) bytes.size()));
        for (;;)
        {
            char* name = nullptr;
            char* header = nullptr;
            unsigned char* data = nullptr;
            long length = 0;
            if (bio == nullptr || PEM_read_bio (bio.get(), &name, &header, &data, &length) != 1)
            {
                const auto error = ERR_peek_last_error();
                // Anything but the end of the blocks is a block cut short or spoiled.
                if (bio == nullptr || ! (ERR_GET_LIB (error) == ERR_LIB_PEM && ERR_GET_REASON (error) == PEM_R_NO_START_LINE))
                    why = TrustedCas::kBlockUnreadable;
                return found;
            }
            sawBlock = true;
            const std::string kind (name);
            OPENSSL_free (name);
            OPENSSL_free (header);
            const auto* next = data;
            X509* certificate = nullptr;
            if (kind == PEM_STRING_X509 || kind == PEM_STRING_X509_OLD)
                certificate = d2i_X509 (nullptr, &next, length);
            else if (kind == PEM_STRING_X509_TRUSTED)
                certificate = d2i_X509_AUX (nullptr, &next, length);
            const bool whole = next == data + length;
            OPENSSL_free (data);
            if (kind == PEM_STRING_PKCS7 || kind == PEM_STRING_PKCS7_SIGNED)
            {
                why = TrustedCas::kHoldsPkcs7;
                return found;
            }
            if (kind != PEM_STRING_X509 && kind != PEM_STRING_X509_OLD && kind != PEM_STRING_X509_TRUSTED)
                continue;
            if (certificate == nullptr || ! whole)
            {
                X509_free (certificate);
                why = TrustedCas::kBlockUnreadable;
                return found;
            }
            found.push_back (held (certificate));
        }
    }

    std::vector<std::shared_ptr<X509>> fromDer (juce::String& why)
    {
        std::vector<std::shared_ptr<X509>> found;
        const auto* next = reinterpret_cast<const unsigned char*> (bytes.data());
        const auto* end = next + bytes.size();
        while (next < end)
        {
            X509* certificate = d2i_X509 (nullptr, &next, (long) (end - next));
            if (certificate == nullptr)
            {
                // A chain of PKCS#7 is DER too, and so is a certificate followed by a stray byte.
                const auto* start = reinterpret_cast<const unsigned char*> (bytes.data());
                if (found.empty() && isPkcs7 (start, end))
                    why = TrustedCas::kHoldsPkcs7;
                else
                    why = found.empty() ? TrustedCas::kHoldsNoCertificate : TrustedCas::kBytesAfterDer;
                return found;
            }
            found.push_back (held (certificate));
        }
        return found;
    }

    static bool isPkcs7 (const unsigned char* start, const unsigned char* end)
    {
        PKCS7* chain = d2i_PKCS7 (nullptr, &start, (long) (end - start));
        PKCS7_free (chain);
        return chain != nullptr;
    }

    const std::string& bytes;
    bool sawBlock = false;
};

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
            if (TrustedCas::isAnchor (cas[i]))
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
    const auto refuse = [&cas, &caFile] (Failure failure, const juce::StringArray& reason) {
        cas.failed = failure;
        cas.certificates.clear();
        cas.reasonParts = juce::StringArray (caFile + ":");
        cas.reasonParts.addArray (reason);
        cas.reason = cas.reasonParts.joinIntoString (" ");
        return cas;
    };
    if (! isFullPath (caFile))
        return refuse (Failure::notFullPath, { kNotFullPath });
    const juce::File file (caFile);
    if (! file.exists() && ! file.isSymbolicLink())
        return refuse (Failure::missing, { kNoSuchFile });
    juce::String why;
    const auto bytes = HeldFolder::readFrom (file.getParentDirectory(), file.getFileName(), kLargestCaFile, &why,
                                             HeldFolder::Owners::userOrRoot);
    if (! bytes.has_value())
    {
        // The file is named already; a folder on the way that is the reason is named after it.
        auto reason = HeldFolder::reasonParts (why);
        if (reason.size() > 1 && reason[0] == file.getFileName())
            reason.remove (0);
        return refuse (Failure::refused, reason);
    }
    cas.content.assign (static_cast<const char*> (bytes->getData()), bytes->getSize());
    cas.certificates = CertificateReader (cas.content).read (why);
    if (cas.certificates.empty())
        return refuse (Failure::noCertificate, { why });
    if (std::none_of (cas.certificates.begin(), cas.certificates.end(), [] (const auto& c) { return isAnchor (c.get()); }))
        return refuse (Failure::noCertificate, { kHoldsNoCa });
    cas.failed = Failure::none;
    return cas;
}

std::string TrustedCas::pem() const
{
    std::string text;
    const std::unique_ptr<BIO, BioDeleter> bio (BIO_new (BIO_s_mem()));
    for (const auto& certificate : certificates)
        if (isAnchor (certificate.get()) && (bio == nullptr || PEM_write_bio_X509 (bio.get(), certificate.get()) != 1))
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

bool TrustedCas::isAnchor (X509* certificate)
{
    // Set from its basic constraints; a certificate whose extensions cannot be read is none.
    return certificate != nullptr && (X509_get_extension_flags (certificate) & (EXFLAG_CA | EXFLAG_INVALID)) == EXFLAG_CA;
}

X509_STORE* TrustedCas::newStore() const
{
    if (std::none_of (certificates.begin(), certificates.end(), [] (const auto& c) { return isAnchor (c.get()); }))
        return nullptr;
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr)
        return nullptr;
    for (const auto& certificate : certificates)
        if (isAnchor (certificate.get()))
            X509_STORE_add_cert (store, certificate.get());
    // A certificate the file holds twice is taken once.
    ERR_clear_error();
    return store;
}

void trustOnly (CURL* curl, const TrustedCas& cas)
{
    if (! cas.isUsable())
        logRefused ("vindoro::platform::trustOnly", cas);
    // libcurl reads the CAs it trusts itself, into whichever store the connection has: it is given
    // the file's CAs as they were read and checked here, never a file to open.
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
