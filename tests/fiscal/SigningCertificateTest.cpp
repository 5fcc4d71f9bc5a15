// The company's certificate signs only while it may: valid today, certified by the CA the
// settings name, issued to the company's tax number. Each refusal names what is wrong, before
// anything is written, signed or sent; a certificate the service would refuse never shows as a
// broken connection.
#include "support/FiscalStandIn.h"

#include "EInvoiceTestParts.h"
#include "InvoiceTestParts.h"

#include <gtest/gtest.h>

namespace
{
struct CertificateCase
{
    const char* name;
    juce::File p12;
    juce::StringArray named; // the reason's parts that must be there, in this order
};

/** Whether every part stands in `thrown`'s parts, in this order. */
bool namesInOrder (const juce::String& thrown, const juce::StringArray& named)
{
    const auto parts = juce::StringArray::fromTokens (thrown, "*", "");
    int at = 0;
    for (const auto& part : named)
    {
        while (at < parts.size() && ! parts[at].contains (part))
            ++at;
        if (at++ >= parts.size())
            return false;
    }
    return true;
}
} // namespace

TEST (SigningCertificate, AnEInvoiceIsSignedOnlyWithACertificateThatMaySignForTheCompany)
{
    const auto& pki = vtest::FiscalTestPki::get();
    const CertificateCase cases[] = {
        { "expired", pki.companyExpiredP12, { "cert_reason_expired", ".", "cert_reason_choose" } },
        { "not yet valid", pki.companyNotYetValidP12, { "cert_reason_not_yet_valid", ".", "cert_reason_choose" } },
        { "from another CA", pki.companyForeignCaP12,
          { "cert_reason_other_ca", "Untrusted CA", "cert_reason_configured_ca", pki.caCertificate.getFullPathName() } },
        { "of another taxpayer", pki.companyOtherTaxpayerP12,
          { "cert_reason_other_taxpayer", vtest::FiscalTestPki::kOtherTaxNumber, "cert_reason_company_taxpayer",
            vtest::FiscalTestPki::kTaxNumber } },
        { "without a tax number", pki.companyNoOuP12, { "cert_reason_no_tax_number" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vtest::EInvoiceFixture fixture;
        fixture.settings().setValue ("eracun_cert", c.p12.getFullPathName());
        const auto asked = ESlog::whyNotBuildable ({ fixture.kOwn, fixture.kInvoicee, fixture.kBuyer, { { "kos", "Cvicek" } } });
        EXPECT_TRUE (asked.startsWith ("Cannot create ESlog!*")) << asked;
        EXPECT_TRUE (namesInOrder (asked, c.named)) << asked;
        const auto thrown = vtest::build (fixture.data());
        EXPECT_TRUE (thrown.startsWith ("!Cannot create ESlog!*")) << thrown;
        EXPECT_TRUE (namesInOrder (thrown, c.named)) << thrown;
        EXPECT_FALSE (fixture.unsignedFile().exists());
        EXPECT_FALSE (fixture.signedFile().exists());
    }

    // Without the CA named, nothing tells whether the certificate is the company's.
    vtest::EInvoiceFixture fixture;
    fixture.settings().setValue ("eracun_ca_cert", "");
    EXPECT_EQ (vtest::build (fixture.data()), "!Cannot create ESlog!*cert_reason_ca_not_set");
    EXPECT_FALSE (fixture.signedFile().exists());
}

class SigningCertificateExchange : public vtest::InvoiceStandInTest
{
};

TEST_F (SigningCertificateExchange, AFiscalMessageWithACertificateTheServiceWouldRefuseNamesTheCertificate)
{
    const auto& pki = vtest::FiscalTestPki::get();
    const CertificateCase cases[] = {
        { "expired", pki.companyExpiredP12, { "cert_reason_expired", ".", "cert_reason_choose" } },
        { "not yet valid", pki.companyNotYetValidP12, { "cert_reason_not_yet_valid", ".", "cert_reason_choose" } },
        { "from another CA", pki.companyForeignCaP12,
          { "cert_reason_other_ca", "Untrusted CA", "cert_reason_configured_ca", pki.caCertificate.getFullPathName() } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fiscal.settings().setValue ("p12_file", c.p12.getFullPathName());
        const auto rows = fiscal.journalRows();
        const auto sent = service.requests().size();
        juce::String thrown;
        try
        {
            Invoice invoice (vtest::InvoiceFixture::data(), &fiscal.query);
            invoice.sendMessage();
        }
        catch (const myexceptions::myException& e)
        {
            thrown = juce::String::fromUTF8 (e.what());
        }
        EXPECT_TRUE (thrown.startsWith ("The company's certificate cannot be used!*")) << thrown;
        EXPECT_TRUE (namesInOrder (thrown, c.named)) << thrown;
        EXPECT_EQ (fiscal.journalRows(), rows);
        EXPECT_EQ (service.requests().size(), sent);
    }

    // Another taxpayer's certificate, or one naming none, signs no message of this taxpayer.
    for (const auto& p12 : { pki.companyOtherTaxpayerP12, pki.companyNoOuP12 })
    {
        fiscal.settings().setValue ("p12_file", p12.getFullPathName());
        const auto sent = service.requests().size();
        EXPECT_ANY_THROW (Invoice (vtest::InvoiceFixture::data(), &fiscal.query));
        EXPECT_EQ (service.requests().size(), sent);
    }
}
