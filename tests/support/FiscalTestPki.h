#pragma once
// The certificates the fiscal tests need, made with the openssl tool once and shared by every test
// process of the build (kept under the temporary folder, named after the build and the layout, and
// made under a new name that is renamed into place, so concurrent suites never see half a set):
// a test CA, the company's client certificate as PKCS#12 in several variants, the stand-in's server
// certificate, a reply signer (and two look-alikes of it), and a second, untrusted CA with its own
// signer and server.
#include <juce_data_structures/juce_data_structures.h>

namespace vtest
{
class FiscalTestPki
{
public:
    /** The set, made on first use; throws std::runtime_error when openssl fails. */
    static const FiscalTestPki& get();

    /** Password of every company PKCS#12 but the empty-password one. */
    static constexpr const char* kPassword = "Tajno geslo 7!";
    static constexpr const char* kTaxNumber = "12345678";
    /** Names the set a process started for a test takes (the test's own, wherever the temporary
        folder is by then). */
    static constexpr const char* kFolderVariable = "VINDORO_FISCAL_PKI";
    /** The tax number of companyOtherTaxpayerP12. */
    static constexpr const char* kOtherTaxNumber = "87654321";
    /** The common name of the replies' signer, the one the settings expect. */
    static constexpr const char* kReplySigner = "Reply Signer";

    juce::File folder;
    juce::File caCertificate;             // "/C=XX/O=Example/CN=Test CA"
    juce::File companyCertificate;        // RSA 2048, serial 70000, .../OU=AAA/OU=12345678/CN=...
    juce::File companyKey;                // its key, unencrypted PEM
    juce::File companyP12;                // with kPassword
    juce::File companyLegacyP12;          // the same, -legacy (RC2/3DES)
    juce::File company4096P12;            // RSA 4096
    juce::File companySerial16Certificate;
    juce::File companySerial16P12;        // a 16-byte serial
    juce::File companySerial4660P12;      // serial 4660, two bytes
    juce::File companyNoOuP12;            // a subject without OU
    juce::File companyEmptyPasswordP12;   // the company certificate, empty password
    juce::File companyExpiredP12;         // the company's subject and key, valid until yesterday
    juce::File companyNotYetValidP12;     // the same, valid from 30 days on
    juce::File companyOtherTaxpayerP12;   // the company's key, .../OU=87654321/CN=Druga klet
    juce::File companyForeignCaP12;       // the company's subject and key, certified by the untrusted CA
    juce::File companyIntermediateP12;    // the company's, certified by an intermediate CA of the test CA, which the file holds too
    juce::File intermediateCaCertificate; // that intermediate CA
    juce::File companyBmpUnitP12;         // the company's subject with its organizational units as BMPStrings
    juce::File companyPrefixedP12;        // the company's, its tax number "SI" + kTaxNumber
    // The company's subject and key for other uses: key encipherment only, certificate signing only,
    // a CA (digital signatures too), non-repudiation only, a server's (digital signatures, TLS server only).
    juce::File companyEncipheringP12, companyCertSigningP12, companyCaP12, companyNonRepudiationP12, companyServerOnlyP12;
    // The company's, the last organizational unit "12345678-x", "Tax no. 12345678 of Another d.o.o."
    // and "Dept 1234, room 5678": kTaxNumber's digits among other text.
    juce::File companyUnitSuffixedP12, companyUnitSentenceP12, companyUnitSplitP12;
    juce::File serverCertificate, serverKey;     // 127.0.0.1 and localhost, from the test CA
    juce::File signerCertificate, signerKey;     // the replies' signer, from the test CA
    /** The signer's key certified again by the test CA with kReplySigner as common name: for
        key encipherment only, and for another organisation ("/C=XX/O=Other/CN=..."). */
    juce::File encipheringSignerCertificate, otherOrganisationSignerCertificate;
    /** The signer's key certified again under kUtf8SignerSubject: letters beyond ASCII, a comma,
        quotes and a plus sign in its values, as a subject openssl prints with escapes and quotes. */
    juce::File utf8SignerCertificate;
    static constexpr const char* kUtf8SignerSubject = "/C=SI/O=Finan\xc4\x8dna uprava, \"RS\"/OU=Dav\\+Pot/CN=Podpisnik ra\xc4\x8dunov";
    /** The signer's key certified again by the test CA under a common name with a NUL inside,
        kNulSignerName (the expected name, a NUL, ".Impostor"), the rest of the subject as the
        signer's: a name that a comparison up to its first NUL takes for the expected one. */
    juce::File nulSignerCertificate;
    static constexpr const char kNulSignerName[] = "Reply Signer\0.Impostor";
    juce::File untrustedCaCertificate;
    juce::File untrustedSignerCertificate, untrustedSignerKey;
    juce::File untrustedServerCertificate, untrustedServerKey;

    /** Points the fiscal settings at this set and at folders under `work`: PKCS#12, password, the
        three message folders (made), the key folder, the CA bundle, the reply CA and the reply signer. */
    void configure (juce::PropertiesFile& settings, const juce::File& work) const;

    /** The output of "openssl <arguments>" (throws when it fails). */
    static juce::String openssl (const juce::String& arguments);
};
} // namespace vtest
