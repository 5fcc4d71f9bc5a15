// The company's certificate signs only while it may: valid today, a certificate for signing and
// no CA's, certified by the CA the settings name, issued to the company's tax number, its last
// organizational unit that number and nothing else. Each refusal names what is wrong, before
// anything is written, signed or sent; a certificate the service would refuse never shows as a
// broken connection.
#include "support/FiscalStandIn.h"

#include "EInvoiceTestParts.h"
#include "InvoiceTestParts.h"

#include <gtest/gtest.h>

namespace
{
// One row of either table below: a certificate file and the refusal it must meet. Both tests
// branch on an empty `named` first, because such a row expects a signed result and not a reason.
struct CertificateCase
{
    // Goes to SCOPED_TRACE, so a failed check inside the loop tells which row it belongs to.
    const char* name;
    juce::File p12;
    juce::StringArray named; // the reason's parts that must be there, in this order; none: it signs
    // A row that leaves this out gets SI12345678. Only the e-invoice test writes it into the party
    // record; the fiscal message test does not read it.
    const char* companyTaxNumber = "SI12345678"; // of the company's party record
};

/** Whether every part stands in `thrown`'s parts, in this order. */
bool namesInOrder (const juce::String& thrown, const juce::StringArray& named)
{
    // A refusal is one text whose parts are joined by "*". No quote characters are given, so the
    // apostrophe in "The company's certificate" does not hold parts together.
    const auto parts = juce::StringArray::fromTokens (thrown, "*", "");
    int at = 0;
    for (const auto& part : named)
    {
        // Skips parts that nobody asked for, such as a heading. In "A*B*C" the names { "A", "C" }
        // are found by passing over "B", but { "C", "A" } fail, since the search does not go back.
        while (at < parts.size() && ! parts[at].contains (part))
            ++at;
        // Running out of parts means the name is missing. Otherwise the increment steps past the
        // part just matched, so two names cannot be met by the same part: the "." of the expired
        // row needs a part of its own after "cert_reason_expired".
        if (at++ >= parts.size())
            return false;
    }
    // An empty `named` also ends here as true, so this function alone cannot tell that a
    // certificate was accepted.
    return true;
}
} // namespace

// Each certificate is tried two ways, by asking whynot beforehand and by really building, and both
// must give the same verdict for the same cause.
TEST (SigningCertificate, AnEInvoiceIsSignedOnlyWithACertificateThatMaySignForTheCompany)
{
    const auto& pki = vtest::FiscalTestPki::get();
    // The two rows about the company's party record use the ordinary company certificate, so their
    // refusal can only come from the record. The accepted rows mark the limits of the rule: an
    // intermediate's certificate, another string type, a country prefix and non-repudiation alone
    // all sign.
    const CertificateCase cases[] = {
        { "expired", pki.companyExpiredP12, { "cert_reason_expired", ".", "cert_reason_choose" } },
        { "not yet valid", pki.companyNotYetValidP12, { "cert_reason_not_yet_valid", ".", "cert_reason_choose" } },
        { "from another CA", pki.companyForeignCaP12,
          { "cert_reason_other_ca", "Untrusted CA", "cert_reason_configured_ca", pki.caCertificate.getFullPathName() } },
        { "of another taxpayer", pki.companyOtherTaxpayerP12,
          { "cert_reason_other_taxpayer", vtest::FiscalTestPki::kOtherTaxNumber, "cert_reason_company_taxpayer",
            vtest::FiscalTestPki::kTaxNumber } },
        { "without a tax number", pki.companyNoOuP12, { "cert_reason_no_tax_number" } },
        { "for a company whose party record has no tax number", pki.companyP12, { "cert_reason_company_no_tax_number" }, "" },
        { "for a company whose party record has no digits for a tax number", pki.companyP12,
          { "cert_reason_company_no_tax_number" }, "SI" },
        { "from an intermediate of the configured CA given with it", pki.companyIntermediateP12, {} },
        { "naming its tax number as a BMPString", pki.companyBmpUnitP12, {} },
        { "naming its tax number with the country's prefix", pki.companyPrefixedP12, {} },
        { "for key encipherment only", pki.companyEncipheringP12, { "cert_reason_not_for_signing", "keyEncipherment", "cert_reason_choose" } },
        { "for certifying others only", pki.companyCertSigningP12, { "cert_reason_not_for_signing", "keyCertSign", "cert_reason_choose" } },
        { "a CA's", pki.companyCaP12, { "cert_reason_is_ca", "cert_reason_choose" } },
        { "for non-repudiation only", pki.companyNonRepudiationP12, {} },
        { "its tax number followed by other text", pki.companyUnitSuffixedP12, { "cert_reason_tax_number_form", "12345678-x" } },
        { "its tax number in a sentence naming another company", pki.companyUnitSentenceP12,
          { "cert_reason_tax_number_form", "Tax no. 12345678 of Another d.o.o." } },
        { "its tax number's digits spread over other text", pki.companyUnitSplitP12,
          { "cert_reason_tax_number_form", "Dept 1234, room 5678" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Built anew for each row, so the certificate setting and the changed party record do not
        // carry over into the next row.
        vtest::EInvoiceFixture fixture;
        fixture.settings().setValue ("eracun_cert", c.p12.getFullPathName());
        // Must come before the question and the build below, because the tax number in this record
        // is what the certificate's number is held against.
        fixture.run ("UPDATE stranka SET davcna='" + juce::String (c.companyTaxNumber) + "' WHERE id=" + juce::String (fixture.kOwn));
        // Asked before anything is built. The answer opens with "Cannot create ESlog!*", while the
        // text from the build carries one more "!" in front, hence the two different prefixes
        // below.
        const auto asked = ESlog::whyNotBuildable ({ fixture.kOwn, fixture.kInvoicee, fixture.kBuyer, { { "kos", "Cvicek" } } });
        const auto thrown = vtest::build (fixture.data());
        if (c.named.isEmpty())
        {
            EXPECT_EQ (asked, "");
            EXPECT_EQ (thrown, "");
            EXPECT_TRUE (fixture.signedFile().existsAsFile());
            continue;
        }
        EXPECT_TRUE (asked.startsWith ("Cannot create ESlog!*")) << asked;
        EXPECT_TRUE (namesInOrder (asked, c.named)) << asked;
        EXPECT_TRUE (thrown.startsWith ("!Cannot create ESlog!*")) << thrown;
        EXPECT_TRUE (namesInOrder (thrown, c.named)) << thrown;
        // Neither file may be there: a refusal that came only at signing would already have left
        // the unsigned one behind.
        EXPECT_FALSE (fixture.unsignedFile().exists());
        EXPECT_FALSE (fixture.signedFile().exists());
    }

    // Without the CA named, nothing tells whether the certificate is the company's.
    vtest::EInvoiceFixture fixture;
    fixture.settings().setValue ("eracun_ca_cert", "");
    // Compared whole, unlike the rows above, so a further part added to this reason fails the
    // test.
    EXPECT_EQ (vtest::build (fixture.data()), "!Cannot create ESlog!*cert_reason_ca_not_set");
    EXPECT_FALSE (fixture.signedFile().exists());
}

// Supplies `fiscal` and `service`. One object serves all rows of the test below, so settings,
// journal and received requests live on from row to row.
class SigningCertificateExchange : public vtest::InvoiceStandInTest
{
};

// Runs the certificates through a complete send. It is stricter than the e-invoice test: the
// prefixed tax number and the certificate for non-repudiation only, both accepted there, are
// refused here.
TEST_F (SigningCertificateExchange, AFiscalMessageWithACertificateTheServiceWouldRefuseNamesTheCertificate)
{
    const auto& pki = vtest::FiscalTestPki::get();
    // This heading also marks the one row that is excused from the journal check at the end of the
    // loop.
    const juce::String otherTaxpayer = "Wrong CertTax Number!";
    const juce::String unusable = "The company's certificate cannot be used!";
    // The first name of a refused row is the heading of the whole text. For another taxpayer the
    // order of numbers is the reverse of the e-invoice's: first the company's, then the
    // certificate's.
    const CertificateCase cases[] = {
        { "expired", pki.companyExpiredP12, { "The company's certificate cannot be used!", "cert_reason_expired", ".", "cert_reason_choose" } },
        { "not yet valid", pki.companyNotYetValidP12,
          { "The company's certificate cannot be used!", "cert_reason_not_yet_valid", ".", "cert_reason_choose" } },
        { "from another CA", pki.companyForeignCaP12,
          { "The company's certificate cannot be used!", "cert_reason_other_ca", "Untrusted CA", "cert_reason_configured_ca",
            pki.caCertificate.getFullPathName() } },
        { "of another taxpayer", pki.companyOtherTaxpayerP12,
          { otherTaxpayer, "furs_reason_other_taxpayer", vtest::FiscalTestPki::kTaxNumber, "furs_reason_certificate_taxpayer",
            vtest::FiscalTestPki::kOtherTaxNumber } },
        { "without a tax number", pki.companyNoOuP12, { unusable, "cert_reason_no_tax_number", "cert_reason_choose" } },
        { "from an intermediate of the configured CA given with it", pki.companyIntermediateP12, {} },
        // The service reads the signer's tax number in any string type, and compares it as written.
        { "naming its tax number as a BMPString", pki.companyBmpUnitP12, {} },
        { "naming its tax number with the country's prefix", pki.companyPrefixedP12,
          { unusable, "cert_reason_tax_number_form_fiscal", "SI12345678", "cert_reason_choose" } },
        { "its tax number followed by other text", pki.companyUnitSuffixedP12, { unusable, "cert_reason_tax_number_form_fiscal", "12345678-x" } },
        { "its tax number in a sentence naming another company", pki.companyUnitSentenceP12,
          { unusable, "cert_reason_tax_number_form_fiscal", "Tax no. 12345678 of Another d.o.o." } },
        { "its tax number's digits spread over other text", pki.companyUnitSplitP12,
          { unusable, "cert_reason_tax_number_form_fiscal", "Dept 1234, room 5678" } },
        // The service's TLS takes a client's certificate only for digital signatures and a client.
        { "for key encipherment only", pki.companyEncipheringP12, { unusable, "cert_reason_not_for_signing_fiscal", "keyEncipherment" } },
        { "for certifying others only", pki.companyCertSigningP12, { unusable, "cert_reason_not_for_signing_fiscal", "keyCertSign" } },
        { "for non-repudiation only", pki.companyNonRepudiationP12, { unusable, "cert_reason_not_for_signing_fiscal", "nonRepudiation" } },
        { "a server's", pki.companyServerOnlyP12, { unusable, "cert_reason_not_for_client", "serverAuth" } },
        { "a CA's", pki.companyCaP12, { unusable, "cert_reason_is_ca", "cert_reason_choose" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fiscal.settings().setValue ("p12_file", c.p12.getFullPathName());
        // Rows and requests pile up as accepted certificates go through, so each row is measured
        // against the counts taken just before its own attempt.
        const auto rows = fiscal.journalRows();
        const auto sent = service.requests().size();
        juce::String thrown, eor;
        try
        {
            // Constructed inside the try, so a refusal from the constructor is caught like one
            // from sending. If either throws, `eor` is left unset.
            Invoice invoice (vtest::InvoiceFixture::data(), &fiscal.query);
            invoice.sendMessage();
            eor = invoice.getEOR();
        }
        catch (const myexceptions::myException& e)
        {
            thrown = juce::String::fromUTF8 (e.what());
        }
        if (c.named.isEmpty())
        {
            // Accepted by the service: its EOR came back and is stored.
            EXPECT_EQ (thrown, "");
            EXPECT_EQ (service.requests().size(), sent + 1);
            EXPECT_EQ (eor.length(), 36) << eor;
            // The highest id is the row of the invoice just sent. IFNULL turns a missing EOR into
            // text, so it shows up as a plain mismatch.
            EXPECT_EQ (fiscal.value ("SELECT IFNULL(EOR,'') FROM fuinvoice ORDER BY id DESC LIMIT 1"), eor);
            continue;
        }
        // The added "*" demands that the heading is the complete first part, not merely the
        // beginning of a longer one.
        EXPECT_TRUE (thrown.startsWith (c.named[0] + "*")) << thrown;
        EXPECT_TRUE (namesInOrder (thrown, c.named)) << thrown;
        EXPECT_EQ (service.requests().size(), sent);
        // A certificate unfit whatever it signs is named before the journal has a row of it.
        if (c.named[0] != otherTaxpayer)
            EXPECT_EQ (fiscal.journalRows(), rows);
    }
}
