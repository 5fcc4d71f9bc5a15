#pragma once
// The company's key and certificate as a PKCS#12 file holds them, read for the fiscal messages and
// for the e-invoices alike.
#include <juce_core/juce_core.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace vindoro::fiscal
{
enum class Pkcs12Failure
{
    none,
    unreadable,   // missing, a folder, not an absolute path, or not read whole
    notPkcs12,
    notParsed     // a wrong password or a damaged file
};

/** The key and the certificate of the PKCS#12 file at `path`, and, when `chain` is given, the
    further certificates the file holds (the CAs between the certificate and the root it chains
    to; none when it holds none). The caller frees them all. */
Pkcs12Failure readPkcs12 (const juce::String& path, const std::string& password, EVP_PKEY** key, X509** certificate,
                          STACK_OF (X509)** chain = nullptr);

/** Frees the certificates readPkcs12 gave as the chain; none is fine. */
void freeChain (STACK_OF (X509)* chain);
} // namespace vindoro::fiscal
