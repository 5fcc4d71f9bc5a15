// Issuing a cash invoice through the program's own fiscal object, against the loopback stand-in
// of the tax authority's service: the message built inside the issue, confirmed after it with the
// EOR and the verified status together; each way the exchange can fail leaves the invoice waiting
// (41, or 61 when paid) without an EOR, for the invoice list to send again.
#include "fiscal/InvoiceTestParts.h"
#include "invoices/DocumentIssuing.h"
#include "invoices/DocumentSaving.h"
#include "partners/OwnCompany.h"
#include "support/Conformance.h"
#include "support/FiscalStandIn.h"

using Fault = vtest::FiscalStandIn::Fault;

namespace
{
class IssuingAgainstStandIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! vtest::findConformanceFile ("furs/FiscalVerificationSchema.xsd").missing.isEmpty())
        {
            if (vtest::runningInCI())
                FAIL() << "the fiscal schema is missing";
            GTEST_SKIP() << "the fiscal schema is missing";
        }
        service.configure (fiscal.settings(), fiscal.work.get());
        auto& user = fiscal.settings();
        user.setValue ("oznakapp.id", 1);
        user.setValue ("blagajna", "B1");
        user.setValue ("uporabnik:tax", "87654321");
        company.id = 1;
        company.tipdavka = true;
        company.davcna = juce::String ("SI") + vtest::FiscalTestPki::kTaxNumber;
        setPodjetjeRecord (&company);
    }
    void TearDown() override { setPodjetjeRecord (nullptr); }

    /** A new cash invoice at premise P1 with one line of 10.00 at 22 %. */
    IssueOutcome issueCashInvoice (int id, bool paid)
    {
        SQLtoXml q;
        q.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,oznaka,datum,datumopravila,kupecracun,kupecdostava,"
                      "nacinplacila,metoda,popust) VALUES (" + juce::String (id) + ",0,2024,1,1,10,'P1-B1-1','2024-03-01 10:00:00',"
                      "'2024-03-01 10:00:00',1,1,2,1,0)");
        q.sqlQueryNA ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES ("
                      + juce::String (id) + ",5,1,0,'S','Storitev',1,'kos',10,0,7)");
        SQLtoXml list;
        IssueRequest r;
        if (auto tree = list.sqlFetch (racunRecordSelectWithStamp ("r.id=" + juce::String (id))))
            r.record = RacunRecord::fromRow (*tree->getChildByName ("DATA")->getFirstChildElement());
        r.label = r.record.oznaka;
        r.fiscal = true;
        r.paid = paid;
        list.sqlQuery (documentItemQuery() + juce::String (id));
        return issueDocument (r, list);
    }
    juce::String row (int id, const char* sql) { return fiscal.value (juce::String (sql) + juce::String (id)); }

    vtest::InvoiceFixture fiscal;
    vtest::FiscalStandIn service;
    StrankaRecord company;
};
} // namespace

TEST_F (IssuingAgainstStandIn, ACashInvoiceIsVerifiedAndItsEorStoredWithTheStatus)
{
    auto out = issueCashInvoice (20, false);
    ASSERT_TRUE (out.ok) << out.error << " " << out.fiscalFailure;
    ASSERT_NE (out.message, nullptr);
    EXPECT_EQ (out.message->getZOI().length(), 32);
    EXPECT_EQ (out.message->getQR().length(), 60);
    EXPECT_EQ (row (20, "SELECT status FROM racun WHERE id="), "41");
    const auto eor = confirmIssued (*out.message, 20);
    EXPECT_EQ (eor.length(), 36);
    EXPECT_EQ (row (20, "SELECT status FROM racun WHERE id="), "40");
    EXPECT_EQ (row (20, "SELECT EOR FROM fuinvoice WHERE racunid="), eor);
}

TEST_F (IssuingAgainstStandIn, EachFailedExchangeLeavesTheInvoiceWaitingWithoutAnEor)
{
    const Fault faults[] = { Fault::http500, Fault::unsignedReply, Fault::untrustedSigner, Fault::altered,
                             Fault::malformed, Fault::noUniqueInvoiceId };
    int id = 30;
    for (auto fault : faults)
        for (bool paid : { false, true })
        {
            SCOPED_TRACE (juce::String ((int) fault) + (paid ? " paid" : " unpaid"));
            auto out = issueCashInvoice (++id, paid);
            ASSERT_TRUE (out.ok) << out.error << " " << out.fiscalFailure;
            service.inject (fault);
            EXPECT_THROW (confirmIssued (*out.message, id), myexceptions::myException);
            EXPECT_EQ (row (id, "SELECT status FROM racun WHERE id="), paid ? "61" : "41");
            const auto eor = row (id, "SELECT COALESCE(EOR,'') FROM fuinvoice WHERE racunid=");
            EXPECT_TRUE (eor.isEmpty() || eor == "NULL") << eor;
        }
}
