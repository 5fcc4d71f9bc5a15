#pragma once
// The settings a fiscal message is signed and its reply proven with: the company's certificate
// file, its password and the CA certificate of the reply's signature. Which one a workstation
// lacks is known before anything is written, in the order the fiscal layer reads them, so the
// person is told the one setting to fix rather than what failed inside the exchange.
#include <juce_core/juce_core.h>

namespace vindoro::fiscal
{
enum class SigningSetting
{
    none,                    // every one there and usable
    certificateNotChosen,    // `p12_file` empty
    certificateUnreadable,   // `p12_file` names no readable PKCS#12 file
    passwordWrong,           // the file does not open with `furs_password` (empty or wrong)
    caUnreadable             // `CA_signature_check_cert` names no usable certificate (TrustedCas)
};

/** The first setting that stops signing or proving the reply, with the file it names. */
struct SigningGap
{
    SigningSetting setting = SigningSetting::none;
    juce::String file;

    bool any() const { return setting != SigningSetting::none; }
};

/** The first gap of these values, read as the fiscal layer reads them (the password is wiped). */
SigningGap firstSigningGap (const juce::String& p12File, const juce::String& password, const juce::String& caFile);
/** The first gap of the user's settings. */
SigningGap firstSigningGapOfSettings();
} // namespace vindoro::fiscal
