#pragma once
// Whether the company's certificate may sign: valid today, a certificate for signing and not a
// CA's, certified by the CA the settings name, issued to the company's tax number. Asked before a
// fiscal message or an e-invoice is signed, so that a certificate the service or the invoice's
// receiver would refuse is named for what it is, never found later as a broken connection or a
// signature nobody accepts.
#include "platform/TlsTrust.h"

#include <juce_core/juce_core.h>

#include <openssl/x509.h>

#include <ctime>
#include <optional>

namespace vindoro::fiscal
{
/** What the certificate signs, and so how it is read. The fiscal service compares the tax number
    of its last organizational unit with the message's as written, and its TLS takes only a
    certificate whose key usage allows digital signatures (and whose extended key usage, where
    stated, allows a client); an e-invoice's signature may also be one of non-repudiation, and its
    tax number may stand after the country's "SI". */
enum class Road
{
    fiscal,
    eInvoice
};

/** The last organizational unit of its subject, in whichever string type the CA wrote it
    (UTF8String, PrintableString, BMPString, ...), trimmed; empty when it has none. */
juce::String certificateTaxNumber (X509* certificate);

/** The tax number the certificate was issued to, as `road` reads it: its last organizational unit
    when that is 8 digits and nothing else (on the e-invoice road, "SI" and 8 digits: the digits);
    empty for any other text, whatever digits it holds. */
juce::String certifiedTaxNumber (X509* certificate, Road road);

/** Why the certificate may not sign on `road` at `now`, as parts for withReason (a translation
    key, then the values it names), ending with what to do; empty when it may. It must be valid at
    `now`; no CA's; of a key usage that allows the road's signatures; certified by the CAs of `ca`
    (read by TrustedCas), through the CAs of `chain` (those given with it in its file; none is
    fine) where it was issued by one of them (not asked when `ca` is null: the caller names an
    unusable CA file itself); naming a tax number of the road's form; issued to `taxNumber`, which
    must name one (not asked when none is given: the caller compares the message's itself). */
juce::StringArray whyCertificateUnfit (X509* certificate, STACK_OF (X509)* chain, const vindoro::platform::TrustedCas* ca, Road road,
                                       const std::optional<juce::String>& taxNumber, std::time_t now);
} // namespace vindoro::fiscal
