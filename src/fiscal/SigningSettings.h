#pragma once
// The settings a fiscal message is made with: the own company it is the message of, the company's
// certificate file, its password and the CA certificate of the reply's signature, and the premise,
// register and user a document is issued in, on and by. Which one a workstation lacks is known
// before anything is written, in the order the fiscal layer reads them, so the person is told the
// one setting to fix rather than what failed inside the exchange.
#include <juce_core/juce_core.h>

namespace vindoro::fiscal
{
enum class SigningSetting
{
    none,                    // every one there and usable
    companyNotChosen,        // no own company (`b_podjetje`): whether a sale is verified, and under which tax number, is its
    companyNotChosenForVat,  // no own company: whether a sale's lines carry VAT, and at which rate, is its (a sale not verified)
    certificateNotChosen,    // `p12_file` empty
    certificateUnreadable,   // `p12_file` names no readable PKCS#12 file
    passwordWrong,           // the file does not open with `furs_password` (empty or wrong)
    caUnreadable,            // `CA_signature_check_cert` names no usable certificate (TrustedCas)
    premiseNotChosen,        // the document names no stored premise (`oznakapp.id` not chosen when it was written)
    registerNotChosen,       // the document names no stored cash register (`blagajnaid` not chosen when it was written)
    userNotChosen,           // no user (`uporabnik:id`): the tax number of the one who issues the invoice is the user's
    userTaxNumberMissing     // the user's party has no tax number (`uporabnik:tax` empty); `file` holds the user's name
};

/** The first setting that keeps a fiscal message from being made, with the file (or the user) it names. */
struct SigningGap
{
    SigningSetting setting = SigningSetting::none;
    juce::String file;

    bool any() const { return setting != SigningSetting::none; }
};

/** The stop of something fiscal that a setting of the gap it names keeps from being made: its
    error key, said by the window as where that setting is set. */
inline constexpr const char* kSettingMissing = "signing_setting_missing";

/** The first gap of these values, read as the fiscal layer reads them (the password is wiped). */
SigningGap firstSigningGap (const juce::String& p12File, const juce::String& password, const juce::String& caFile);
/** The first gap of the user's settings. */
SigningGap firstSigningGapOfSettings();
} // namespace vindoro::fiscal
