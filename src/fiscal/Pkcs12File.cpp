/*
 * Turns a PKCS#12 file into key, certificate and chain by loading, decoding and unpacking it, each
 * step with its own failure value.
 */
#include "fiscal/Pkcs12File.h"

#include "platform/SecretsHeld.h"

#include <openssl/pkcs12.h>

namespace vindoro::fiscal
{
Pkcs12Failure readPkcs12 (const juce::String& path, const std::string& password, EVP_PKEY** key, X509** certificate,
                          STACK_OF (X509)** chain)
{
    // A relative path becomes an empty File, which does not exist, so it ends as unreadable.
    const juce::File p12 (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
    juce::MemoryBlock bytes;
    if (! p12.existsAsFile() || ! p12.loadFileAsData (bytes) || (juce::int64) bytes.getSize() != p12.getSize() || bytes.getSize() == 0)
        return Pkcs12Failure::unreadable;
    // d2i_PKCS12 moves this pointer forward; the wipes need the start, which bytes still gives.
    const auto* der = static_cast<const unsigned char*> (bytes.getData());
    PKCS12* pkcs12 = d2i_PKCS12 (nullptr, &der, (long) bytes.getSize());
    if (pkcs12 == nullptr)
    {
        vindoro::platform::wipe (bytes.getData(), bytes.getSize());
        return Pkcs12Failure::notPkcs12;
    }
    const bool parsed = PKCS12_parse (pkcs12, password.c_str(), key, certificate, chain) == 1;
    PKCS12_free (pkcs12);
    vindoro::platform::wipe (bytes.getData(), bytes.getSize());
    return parsed ? Pkcs12Failure::none : Pkcs12Failure::notParsed;
}

// Releases the stack itself as well as its certificates.
void freeChain (STACK_OF (X509)* chain) { sk_X509_pop_free (chain, X509_free); }
} // namespace vindoro::fiscal
