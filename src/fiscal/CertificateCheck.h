#pragma once
// Whether the company's certificate may sign: valid today, certified by the CA the settings name,
// issued to the company's tax number. Asked before a fiscal message or an e-invoice is signed, so
// that a certificate the service or the invoice's receiver would refuse is named for what it is,
// never found later as a broken connection or a signature nobody accepts.
#include <juce_core/juce_core.h>

#include <openssl/x509.h>

#include <ctime>

namespace vindoro::fiscal
{
/** The tax number a certificate was issued to: the last organizational unit of its subject,
    trimmed; empty when it has none. */
juce::String certificateTaxNumber (X509* certificate);

/** Why the certificate may not sign at `now`, as parts for withReason (a translation key, then
    the values it names), ending with what to do; empty when it may. It must be valid at `now`;
    certified by the CA in the PEM file `caFile` (not asked when `caFile` is empty: the caller
    names a missing CA itself); issued to `taxNumber` (its digits, a country prefix such as "SI"
    left aside; not asked when empty). */
juce::StringArray whyCertificateUnfit (X509* certificate, const juce::String& caFile, const juce::String& taxNumber, std::time_t now);

/** The first part of the reason when the CA file names no certificate, then the file. */
constexpr const char* kReasonCaUnreadable = "cert_reason_ca_unreadable";
} // namespace vindoro::fiscal
