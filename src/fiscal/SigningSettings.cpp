/*
 * Tries the certificate file with its password, then the CA file, and reports the first setting
 * that fails; later ones stay untested until the earlier pass. The key and certificate are opened
 * just for this trial and freed at once.
 */
#include "fiscal/SigningSettings.h"

#include "core/Globals.h"
#include "fiscal/Pkcs12File.h"
#include "platform/SecretsHeld.h"
#include "platform/TlsTrust.h"

#include <openssl/err.h>

namespace vindoro::fiscal
{
namespace
{
/** Read as the exchange will read it (TrustedCas): a file another could have put there is no CA. */
bool holdsCertificate (const juce::String& caFile) { return vindoro::platform::TrustedCas::read (caFile).isUsable(); }
} // namespace

SigningGap firstSigningGap (const juce::String& p12File, const juce::String& password, const juce::String& caFile)
{
    if (p12File.isEmpty())
        return { SigningSetting::certificateNotChosen, {} };
    {
        // Declared before the secret, so it is destroyed after it; the block ends both before the
        // CA file is read.
        const vindoro::platform::SecretsHeld held;
        const vindoro::platform::SecretText secret (password);
        EVP_PKEY* key = nullptr;
        X509* certificate = nullptr;
        const auto failure = readPkcs12 (p12File, secret.get(), &key, &certificate);
        // Either pointer may still be null here, which the OpenSSL free functions accept. Clearing
        // the error queue keeps a failed trial from being taken for an error of a later OpenSSL
        // call.
        EVP_PKEY_free (key);
        X509_free (certificate);
        ERR_clear_error();
        if (failure == Pkcs12Failure::unreadable || failure == Pkcs12Failure::notPkcs12)
            return { SigningSetting::certificateUnreadable, p12File };
        if (failure == Pkcs12Failure::notParsed)
            return { SigningSetting::passwordWrong, p12File };
    }
    if (! holdsCertificate (caFile))
        return { SigningSetting::caUnreadable, caFile };
    return {};
}

SigningGap firstSigningGapOfSettings()
{
    auto* settings = getUserSettings();
    if (settings == nullptr)
        return { SigningSetting::certificateNotChosen, {} };
    return firstSigningGap (settings->getValue ("p12_file"), settings->getValue ("furs_password"),
                            settings->getValue ("CA_signature_check_cert"));
}
} // namespace vindoro::fiscal
