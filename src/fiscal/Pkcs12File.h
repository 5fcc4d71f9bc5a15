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

/** The key and the certificate of the PKCS#12 file at `path` (the caller frees them; a CA chain in
    the file is ignored). */
Pkcs12Failure readPkcs12 (const juce::String& path, const std::string& password, EVP_PKEY** key, X509** certificate);
} // namespace vindoro::fiscal
