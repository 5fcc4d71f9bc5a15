#pragma once
// Whether the company's certificate may sign: valid today, certified by the CA the settings name,
// issued to the company's tax number. Asked before a fiscal message or an e-invoice is signed, so
// that a certificate the service or the invoice's receiver would refuse is named for what it is,
// never found later as a broken connection or a signature nobody accepts.
#include <juce_core/juce_core.h>

#include <openssl/x509.h>

#include <ctime>
#include <optional>

namespace vindoro::fiscal
{
/** The tax number a certificate was issued to: the last organizational unit of its subject, in
    whichever string type the CA wrote it (UTF8String, PrintableString, BMPString, ...), trimmed;
    empty when it has none. */
juce::String certificateTaxNumber (X509* certificate);

/** Whether two tax numbers are one: their digits, a country prefix such as "SI" left aside; never
    when either has none. */
bool sameTaxNumber (const juce::String& a, const juce::String& b);

/** Why the certificate may not sign at `now`, as parts for withReason (a translation key, then
    the values it names), ending with what to do; empty when it may. It must be valid at `now`;
    certified by the CA in the PEM file `caFile`, through the CAs of `chain` (those given with it
    in its file; none is fine) where it was issued by one of them (not asked when `caFile` is
    empty: the caller names a missing CA itself); issued to `taxNumber`, which must name one (not
    asked when none is given: a caller that learns it later asks sameTaxNumber itself). */
juce::StringArray whyCertificateUnfit (X509* certificate, STACK_OF (X509)* chain, const juce::String& caFile,
                                       const std::optional<juce::String>& taxNumber, std::time_t now);

/** The first part of the reason when the CA file names no certificate, then the file. */
constexpr const char* kReasonCaUnreadable = "cert_reason_ca_unreadable";
} // namespace vindoro::fiscal
