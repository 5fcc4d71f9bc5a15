// The company's certificate is certified only by a CA of the configured file: a certificate listed
// there that certifies no others vouches for nothing, its own self included. And its tax number is
// its last organizational unit whole: a NUL inside it ends nothing.
#include "fiscal/CertificateCheck.h"
#include "platform/TlsTrust.h"
#include "support/FiscalTestPki.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace
{
struct CertificateFree { void operator() (X509* c) const { X509_free (c); } };
using CertificateHeld = std::unique_ptr<X509, CertificateFree>;

CertificateHeld loadedCertificate (const juce::File& file)
{
    const auto text = file.loadFileAsString().toStdString();
    BIO* bio = BIO_new_mem_buf (text.data(), (int) text.size());
    CertificateHeld certificate (bio != nullptr ? PEM_read_bio_X509 (bio, nullptr, nullptr, nullptr) : nullptr);
    BIO_free (bio);
    return certificate;
}

/** A certificate whose subject's units are `units`, each written as the bytes given (a NUL too). */
CertificateHeld certificateWithUnits (std::initializer_list<std::string> units)
{
    CertificateHeld certificate (X509_new());
    auto* subject = X509_get_subject_name (certificate.get());
    for (const auto& unit : units)
        EXPECT_EQ (X509_NAME_add_entry_by_txt (subject, "OU", MBSTRING_UTF8, reinterpret_cast<const unsigned char*> (unit.data()),
                                               (int) unit.size(), -1, 0),
                   1);
    return certificate;
}
} // namespace

TEST (CertificateCheck, OnlyACaOfTheConfiguredFileVouchesForTheCompanysCertificate)
{
    const auto& pki = vtest::FiscalTestPki::get();
    const auto company = loadedCertificate (pki.companyCertificate);
    ASSERT_NE (company, nullptr);
    struct Case
    {
        const char* name;
        juce::String caFileText;
        bool certified;
    };
    const Case cases[] = {
        { "the CA that issued it", pki.caCertificate.loadFileAsString(), true },
        { "the CA that issued it beside another", pki.untrustedCaCertificate.loadFileAsString() + pki.caCertificate.loadFileAsString(), true },
        { "another CA and the company's certificate itself",
          pki.untrustedCaCertificate.loadFileAsString() + pki.companyCertificate.loadFileAsString(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::TempFolder temp;
        const auto file = temp.file ("ca.pem");
        ASSERT_TRUE (file.replaceWithText (c.caFileText));
        const auto ca = vindoro::platform::TrustedCas::read (file.getFullPathName());
        ASSERT_TRUE (ca.isUsable()) << ca.why();
        for (const auto road : { vindoro::fiscal::Road::fiscal, vindoro::fiscal::Road::eInvoice })
        {
            const auto why = vindoro::fiscal::whyCertificateUnfit (company.get(), nullptr, &ca, road, juce::String (vtest::FiscalTestPki::kTaxNumber),
                                                                   std::time (nullptr));
            if (c.certified)
                EXPECT_TRUE (why.isEmpty()) << why.joinIntoString ("*");
            else
                EXPECT_EQ (why.isEmpty() ? juce::String() : why[0], "cert_reason_other_ca") << why.joinIntoString ("*");
        }
    }

    // A file that lists certificates and no CA vouches for nothing, and says so.
    vtest::TempFolder temp;
    const auto leafOnly = temp.file ("company.pem");
    ASSERT_TRUE (pki.companyCertificate.copyFileTo (leafOnly));
    const auto ca = vindoro::platform::TrustedCas::read (leafOnly.getFullPathName());
    EXPECT_EQ (ca.failure(), vindoro::platform::TrustedCas::Failure::noCertificate);
    EXPECT_EQ (ca.whyParts().joinIntoString ("|"), leafOnly.getFullPathName() + ":|" + vindoro::platform::TrustedCas::kHoldsNoCa);
}

TEST (CertificateCheck, TheTaxNumberIsTheLastUnitWholeANulInsideItIsNone)
{
    using vindoro::fiscal::Road;
    struct Case
    {
        const char* name;
        std::string unit;
        const char* fiscal;   // the tax number each road reads; empty: none
        const char* eInvoice;
    };
    const Case cases[] = {
        { "eight digits", "12345678", "12345678", "12345678" },
        { "the country's prefix", "SI12345678", "", "12345678" },
        { "a NUL after the digits", std::string ("12345678\0 of another", 20), "", "" },
        { "a NUL at its end", std::string ("12345678\0", 9), "", "" },
        { "a NUL after the prefixed digits", std::string ("SI12345678\0", 11), "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto certificate = certificateWithUnits ({ "Vinarstvo", c.unit });
        EXPECT_EQ (vindoro::fiscal::certifiedTaxNumber (certificate.get(), Road::fiscal), c.fiscal);
        EXPECT_EQ (vindoro::fiscal::certifiedTaxNumber (certificate.get(), Road::eInvoice), c.eInvoice);
        // What the fiscal message compares with the invoice's tax number as written.
        if (c.unit.find ('\0') != std::string::npos)
            EXPECT_NE (vindoro::fiscal::certificateTaxNumber (certificate.get()), "12345678");
    }
}
