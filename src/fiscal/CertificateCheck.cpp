#include "fiscal/CertificateCheck.h"

#include "core/Log.h"

#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <memory>

namespace vindoro::fiscal
{
namespace
{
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

/** The text of `length` bytes of UTF-8 whole: a NUL in it, which would end the text early and
    leave what stood before it taken for all of it ("12345678" of "12345678\0 of another"), is
    shown as "\0" and so makes it no tax number. */
juce::String wholeText (const char* utf8, size_t length)
{
    juce::String text;
    for (size_t start = 0;;)
    {
        const auto* nul = static_cast<const char*> (std::memchr (utf8 + start, 0, length - start));
        const size_t end = nul != nullptr ? (size_t) (nul - utf8) : length;
        text += juce::String::fromUTF8 (utf8 + start, (int) (end - start));
        if (nul == nullptr)
            return text;
        text += "\\0";
        start = end + 1;
    }
}

/** The last organizational unit as the CA wrote it, whole and untrimmed; none when there is none. */
std::optional<juce::String> lastUnit (X509* certificate)
{
    if (certificate == nullptr)
        return std::nullopt;
    const auto* subject = X509_get_subject_name (certificate);
    std::optional<juce::String> last;
    for (int position = X509_NAME_get_index_by_NID (subject, NID_organizationalUnitName, -1); position >= 0;
         position = X509_NAME_get_index_by_NID (subject, NID_organizationalUnitName, position))
    {
        // Converted from whichever string type it has: a BMPString's bytes are UTF-16, not UTF-8.
        unsigned char* utf8 = nullptr;
        const int length = ASN1_STRING_to_UTF8 (&utf8, X509_NAME_ENTRY_get_data (X509_NAME_get_entry (subject, position)));
        last = length >= 0 ? wholeText (reinterpret_cast<const char*> (utf8), (size_t) length) : juce::String();
        OPENSSL_free (utf8);
    }
    return last;
}

bool isEightDigits (const juce::String& text) { return text.length() == 8 && text.containsOnly ("0123456789"); }

/** The names of the bits of `bits` that `names` knows, joined by ", "; "-" for none. */
juce::String namesOf (uint32_t bits, std::initializer_list<std::pair<uint32_t, const char*>> names)
{
    juce::StringArray set;
    for (const auto& [bit, name] : names)
        if ((bits & bit) != 0)
            set.add (name);
    return set.isEmpty() ? juce::String ("-") : set.joinIntoString (", ");
}

juce::String keyUsageText (X509* certificate)
{
    return namesOf (X509_get_key_usage (certificate),
                    { { KU_DIGITAL_SIGNATURE, "digitalSignature" }, { KU_NON_REPUDIATION, "nonRepudiation" },
                      { KU_KEY_ENCIPHERMENT, "keyEncipherment" }, { KU_DATA_ENCIPHERMENT, "dataEncipherment" },
                      { KU_KEY_AGREEMENT, "keyAgreement" }, { KU_KEY_CERT_SIGN, "keyCertSign" }, { KU_CRL_SIGN, "cRLSign" },
                      { KU_ENCIPHER_ONLY, "encipherOnly" }, { KU_DECIPHER_ONLY, "decipherOnly" } });
}

juce::String extendedKeyUsageText (X509* certificate)
{
    return namesOf (X509_get_extended_key_usage (certificate),
                    { { XKU_SSL_SERVER, "serverAuth" }, { XKU_SSL_CLIENT, "clientAuth" }, { XKU_SMIME, "emailProtection" },
                      { XKU_CODE_SIGN, "codeSigning" }, { XKU_OCSP_SIGN, "OCSPSigning" }, { XKU_TIMESTAMP, "timeStamping" },
                      { XKU_DVCS, "DVCS" }, { XKU_ANYEKU, "anyExtendedKeyUsage" } });
}

/** Why the certificate is not one for what `road` signs: empty when it is. */
juce::StringArray whyNotForSigning (X509* certificate, Road road)
{
    const char* const kLog = "whyCertificateUnfit";
    const auto flags = X509_get_extension_flags (certificate);
    // A CA certifies others: the service and the invoice's receiver take no company's signature from one.
    if ((flags & EXFLAG_CA) != 0)
    {
        vlog (kLog, "ERROR: the certificate is a CA's");
        return { "cert_reason_is_ca", kChoose };
    }
    // Where its key usage is stated it must allow the signature: the fiscal service's TLS asks for
    // a digital signature; an e-invoice may carry one of non-repudiation.
    const uint32_t signing = road == Road::fiscal ? KU_DIGITAL_SIGNATURE : (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION);
    if ((flags & EXFLAG_KUSAGE) != 0 && (X509_get_key_usage (certificate) & signing) == 0)
    {
        vlog (kLog, "ERROR: the certificate's key usage allows no signing: " + keyUsageText (certificate));
        return { road == Road::fiscal ? "cert_reason_not_for_signing_fiscal" : "cert_reason_not_for_signing", keyUsageText (certificate),
                 kChoose };
    }
    // The fiscal service knows the company as the client of its TLS.
    if (road == Road::fiscal && (flags & EXFLAG_XKUSAGE) != 0 && (X509_get_extended_key_usage (certificate) & XKU_SSL_CLIENT) == 0)
    {
        vlog (kLog, "ERROR: the certificate's extended key usage allows no client: " + extendedKeyUsageText (certificate));
        return { "cert_reason_not_for_client", extendedKeyUsageText (certificate), kChoose };
    }
    return {};
}

/** Whether the CAs of `ca`, as the only anchors, vouch for the certificate through the CAs of
    `chain`, each of them valid at `now`. The certificate's own dates are asked apart. */
bool certifiedBy (X509* certificate, STACK_OF (X509)* chain, const vindoro::platform::TrustedCas& ca, std::time_t now)
{
    std::unique_ptr<X509_STORE, StoreDeleter> store (ca.newStore());
    std::unique_ptr<X509_STORE_CTX, StoreContextDeleter> context (X509_STORE_CTX_new());
    // The chain given with the certificate only leads the way: the configured CAs alone are trusted.
    if (store == nullptr || context == nullptr || X509_STORE_CTX_init (context.get(), store.get(), certificate, chain) != 1)
        return false;
    X509_STORE_CTX_set_flags (context.get(), X509_V_FLAG_PARTIAL_CHAIN);
    X509_STORE_CTX_set_time (context.get(), 0, now);
    return X509_verify_cert (context.get()) == 1;
}
} // namespace

juce::String certificateTaxNumber (X509* certificate) { return lastUnit (certificate).value_or (juce::String()).trim(); }

juce::String certifiedTaxNumber (X509* certificate, Road road)
{
    const auto unit = lastUnit (certificate).value_or (juce::String());
    if (isEightDigits (unit))
        return unit;
    if (road == Road::eInvoice && unit.startsWith ("SI") && isEightDigits (unit.substring (2)))
        return unit.substring (2);
    return {};
}

juce::StringArray whyCertificateUnfit (X509* certificate, STACK_OF (X509)* chain, const vindoro::platform::TrustedCas* ca, Road road,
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
    if (auto why = whyNotForSigning (certificate, road); ! why.isEmpty())
        return why;
    if (ca != nullptr && ! certifiedBy (certificate, chain, *ca, now))
    {
        vlog (kLog, "ERROR: the certificate of " + issuerOf (certificate) + " does not chain to " + ca->file());
        return { "cert_reason_other_ca", issuerOf (certificate), "cert_reason_configured_ca", ca->file(), kChoose };
    }
    // Without the company's tax number nothing tells whose certificate may sign for it.
    if (taxNumber.has_value() && digitsOf (*taxNumber).isEmpty())
    {
        vlog (kLog, "ERROR: the company has no tax number");
        return { "cert_reason_company_no_tax_number" };
    }
    const auto unit = lastUnit (certificate);
    if (! unit.has_value())
    {
        vlog (kLog, "ERROR: the certificate names no tax number");
        return { "cert_reason_no_tax_number", kChoose };
    }
    // The tax number is the unit whole: digits gathered out of other text ("Tax no. 12345678 of
    // Another d.o.o.") would take another's certificate for the company's.
    const auto own = certifiedTaxNumber (certificate, road);
    if (own.isEmpty())
    {
        vlog (kLog, "ERROR: the certificate's last organizational unit is no tax number: " + *unit);
        return { road == Road::fiscal ? "cert_reason_tax_number_form_fiscal" : "cert_reason_tax_number_form", *unit, kChoose };
    }
    if (taxNumber.has_value() && own != digitsOf (*taxNumber))
    {
        vlog (kLog, "ERROR: the certificate of taxpayer " + own + ", the company " + *taxNumber);
        return { "cert_reason_other_taxpayer", own, "cert_reason_company_taxpayer", digitsOf (*taxNumber), kChoose };
    }
    return {};
}
} // namespace vindoro::fiscal
