// A stored request is the taxpayer's by the tax number it carries in the service's namespace,
// whatever prefix names that namespace: sent again with the taxpayer's certificate, refused with
// another's, the refusal naming the number.
#include "support/FiscalStandIn.h"

#include "InvoiceTestParts.h"

#include <gtest/gtest.h>

class StoredRequestTaxNumber : public vtest::InvoiceStandInTest
{
protected:
    /** Invoice 15 sent once without an answer, waiting, its stored request's tax number written
        under the prefix "x" bound to the service's namespace; the journal row's message id. */
    std::pair<juce::String, int> waitingWithOtherPrefix()
    {
        Invoice first (vtest::InvoiceFixture::data(), &fiscal.query);
        service.inject (vtest::FiscalStandIn::Fault::http500);
        EXPECT_ANY_THROW (first.sendMessage());
        service.inject (vtest::FiscalStandIn::Fault::none);
        EXPECT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1"));
        const auto stored = fiscal.journal (first.getMesid(), "request");
        const juce::String plain = "<fu:TaxNumber>12345678</fu:TaxNumber>";
        EXPECT_TRUE (stored.contains (plain)) << stored;
        const auto changed = stored.replace (plain, "<x:TaxNumber xmlns:x=\"http://www.fu.gov.si/\">12345678</x:TaxNumber>");
        EXPECT_TRUE (fiscal.query.sqlQueryNA ("UPDATE fumessage SET request=? WHERE id=?", { changed, first.getMesid() }));
        return { first.getMessageId(), first.getInvoiceRowId() };
    }

    juce::String resend (const std::pair<juce::String, int>& earlier)
    {
        try
        {
            Invoice again (earlier.first, juce::String (earlier.second), &fiscal.query);
            again.sendMessage();
        }
        catch (const std::exception& e)
        {
            return juce::String::fromUTF8 (e.what());
        }
        return {};
    }
};

TEST_F (StoredRequestTaxNumber, TheTaxNumberIsReadByItsNamespaceNotItsPrefix)
{
    const auto earlier = waitingWithOtherPrefix();
    const auto sent = service.exchanges().size();
    EXPECT_EQ (resend (earlier), "");
    ASSERT_EQ (service.exchanges().size(), sent + 1);
    EXPECT_TRUE (service.exchanges().back().verdict.signatureValid);
    EXPECT_TRUE (service.exchanges().back().verdict.taxNumberMatches);
}

TEST_F (StoredRequestTaxNumber, AnotherTaxpayersCertificateIsRefusedNamingTheRequestsTaxNumber)
{
    const auto earlier = waitingWithOtherPrefix();
    fiscal.settings().setValue ("p12_file", vtest::FiscalTestPki::get().companyOtherTaxpayerP12.getFullPathName());
    const auto sent = service.exchanges().size();
    EXPECT_EQ (resend (earlier), "Wrong CertTax Number!*furs_reason_other_taxpayer*12345678*furs_reason_certificate_taxpayer*87654321*"
                                 "furs_reason_choose_certificate");
    EXPECT_EQ (service.exchanges().size(), sent);
}
