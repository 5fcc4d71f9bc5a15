#include "fiscal/CertificateCheck.h"

#include "core/Log.h"

#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <optional>

namespace vindoro::fiscal
{
namespace
{
struct X509Deleter { void operator() (X509* c) const { X509_free (c); } };
struct StoreDeleter { void operator() (X509_STORE* s) const { X509_STORE_free (s); } };
struct StoreContextDeleter { void operator() (X509_STORE_CTX* c) const { X509_STORE_CTX_free (c); } };

const char* const kChoose = "cert_reason_choose";

/** The day of a certificate time, as "dd.mm.yyyy" (UTC). */
juce::String dayOf (const ASN1_TIME* time)
{
    std::tm day {};
    if (time == nullptr || ASN1_TIME_to_tm (time, &day) != 1)
        return "?";
    char text[16];
    std::strftime (text, sizeof (text), "%d.%m.%Y", &day);
    return text;
}

juce::String digitsOf (const juce::String& text) { return text.retainCharacters ("0123456789"); }

juce::String issuerOf (X509* certificate)
{
    char buffer[512] = {};
    X509_NAME_oneline (X509_get_issuer_name (certificate), buffer, sizeof (buffer));
    return juce::String::fromUTF8 (buffer);
}

/** Whether the CA certificate in `caFile`, as the only anchor, vouches for the certificate through
    the CAs of `chain`, each of them valid at `now`; nothing when the file holds no certificate.
    The certificate's own dates are asked apart. */
std::optional<bool> certifiedBy (X509* certificate, STACK_OF (X509)* chain, const juce::String& caFile, std::time_t now)
{
    std::unique_ptr<X509, X509Deleter> ca;
    if (BIO* bio = BIO_new_file (caFile.toRawUTF8(), "r"))
    {
        ca.reset (PEM_read_bio_X509 (bio, nullptr, nullptr, nullptr));
        BIO_free (bio);
    }
    if (ca == nullptr)
        return std::nullopt;
    std::unique_ptr<X509_STORE, StoreDeleter> store (X509_STORE_new());
    std::unique_ptr<X509_STORE_CTX, StoreContextDeleter> context (X509_STORE_CTX_new());
    // The chain given with the certificate only leads the way: the configured CA alone is trusted.
    if (store == nullptr || context == nullptr || X509_STORE_add_cert (store.get(), ca.get()) != 1
        || X509_STORE_CTX_init (context.get(), store.get(), certificate, chain) != 1)
        return false;
    X509_STORE_CTX_set_flags (context.get(), X509_V_FLAG_PARTIAL_CHAIN);
    X509_STORE_CTX_set_time (context.get(), 0, now);
    return X509_verify_cert (context.get()) == 1;
}
} // namespace

juce::String certificateTaxNumber (X509* certificate)
{
    if (certificate == nullptr)
        return {};
    const auto* subject = X509_get_subject_name (certificate);
    juce::String last;
    for (int position = X509_NAME_get_index_by_NID (subject, NID_organizationalUnitName, -1); position >= 0;
         position = X509_NAME_get_index_by_NID (subject, NID_organizationalUnitName, position))
    {
        // Converted from whichever string type it has: a BMPString's bytes are UTF-16, not UTF-8.
        unsigned char* utf8 = nullptr;
        const int length = ASN1_STRING_to_UTF8 (&utf8, X509_NAME_ENTRY_get_data (X509_NAME_get_entry (subject, position)));
        last = length >= 0 ? juce::String::fromUTF8 (reinterpret_cast<const char*> (utf8), length).trim() : juce::String();
        OPENSSL_free (utf8);
    }
    return last;
}

bool sameTaxNumber (const juce::String& a, const juce::String& b)
{
    return digitsOf (a).isNotEmpty() && digitsOf (a) == digitsOf (b);
}

juce::StringArray whyCertificateUnfit (X509* certificate, STACK_OF (X509)* chain, const juce::String& caFile,
                                       const std::optional<juce::String>& taxNumber, std::time_t now)
{
    const char* const kLog = "whyCertificateUnfit";
    if (certificate == nullptr)
        return { "Cannot read public key." };
    std::time_t at = now;
    if (X509_cmp_time (X509_get0_notBefore (certificate), &at) >= 0)
    {
        vlog (kLog, "ERROR: the certificate is valid only from " + dayOf (X509_get0_notBefore (certificate)));
        return { "cert_reason_not_yet_valid", dayOf (X509_get0_notBefore (certificate)), kChoose };
    }
    if (X509_cmp_time (X509_get0_notAfter (certificate), &at) <= 0)
    {
        vlog (kLog, "ERROR: the certificate expired on " + dayOf (X509_get0_notAfter (certificate)));
        return { "cert_reason_expired", dayOf (X509_get0_notAfter (certificate)), kChoose };
    }
    if (caFile.isNotEmpty())
    {
        const auto certified = certifiedBy (certificate, chain, caFile, now);
        if (! certified.has_value())
        {
            vlog (kLog, "ERROR: no CA certificate in " + caFile);
            return { kReasonCaUnreadable, caFile };
        }
        if (! *certified)
        {
            vlog (kLog, "ERROR: the certificate of " + issuerOf (certificate) + " does not chain to " + caFile);
            return { "cert_reason_other_ca", issuerOf (certificate), "cert_reason_configured_ca", caFile, kChoose };
        }
    }
    if (! taxNumber.has_value())
        return {};
    // Without the company's tax number nothing tells whose certificate may sign for it.
    if (digitsOf (*taxNumber).isEmpty())
    {
        vlog (kLog, "ERROR: the company has no tax number");
        return { "cert_reason_company_no_tax_number" };
    }
    const auto own = certificateTaxNumber (certificate);
    if (own.isEmpty())
    {
        vlog (kLog, "ERROR: the certificate names no tax number");
        return { "cert_reason_no_tax_number", kChoose };
    }
    if (! sameTaxNumber (own, *taxNumber))
    {
        vlog (kLog, "ERROR: the certificate of taxpayer " + own + ", the company " + *taxNumber);
        return { "cert_reason_other_taxpayer", own, "cert_reason_company_taxpayer", digitsOf (*taxNumber), kChoose };
    }
    return {};
}
} // namespace vindoro::fiscal
