// Issuing a cash invoice through the program's own fiscal object, against the loopback stand-in
// of the tax authority's service: the message built inside the issue, confirmed after it with the
// EOR and the verified status together; each way the exchange can fail leaves the invoice waiting
// (41, or 61 when paid) without an EOR, for the invoice list to send again.
#include "fiscal/InvoiceTestParts.h"
#include "invoices/DocumentIssuing.h"
#include "invoices/DocumentSaving.h"
#include "fiscal/CashReportQuery.h"
#include "fiscal/PeriodClosing.h"
#include "fiscal/PremiseRegister.h"
#include "partners/OwnCompany.h"
#include "support/Conformance.h"
#include "support/FiscalStandIn.h"

using Fault = vtest::FiscalStandIn::Fault;

namespace
{
/** The identifier an invoice request names itself by, as "premise/device/number". */
juce::String sentIdentifier (const vtest::FiscalStandIn::Exchange& exchange)
{
    auto root = juce::parseXML (juce::String::fromUTF8 (exchange.request.body.data(), (int) exchange.request.body.size()));
    const juce::XmlElement* identifier = nullptr;
    std::function<void (const juce::XmlElement&)> find = [&] (const juce::XmlElement& e) {
        if (e.hasTagName ("fu:InvoiceIdentifier"))
            identifier = &e;
        for (auto* c : e.getChildIterator())
            if (identifier == nullptr)
                find (*c);
    };
    if (root != nullptr)
        find (*root);
    if (identifier == nullptr)
        return "<none>";
    auto part = [identifier] (const char* name) {
        auto* element = identifier->getChildByName (name);
        return element != nullptr ? element->getAllSubText() : juce::String ("?");
    };
    return part ("fu:BusinessPremiseID") + "/" + part ("fu:ElectronicDeviceID") + "/" + part ("fu:InvoiceNumber");
}

class IssuingAgainstStandIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VTEST_CONFORMANCE_FILE (fiscalSchema, "furs/FiscalVerificationSchema.xsd");
        service.configure (fiscal.settings(), fiscal.work.get());
        // Register 1 of premise P1 is this workstation's, register 2 another's.
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO blagajna(id,oznaka,prostor,active) VALUES (1,'B1',1,1),(2,'B2',1,1)"));
        atWorkstation (1, 1);
        fiscal.settings().setValue ("uporabnik:tax", "87654321");
        company.id = 1;
        company.tipdavka = true;
        company.davcna = juce::String ("SI") + vtest::FiscalTestPki::kTaxNumber;
        setPodjetjeRecord (&company);
    }
    void TearDown() override { setPodjetjeRecord (nullptr); }

    /** The settings of the workstation whose premise and register these are. */
    void atWorkstation (int premise, int cashRegister)
    {
        auto& user = fiscal.settings();
        user.setValue ("oznakapp.id", premise);
        user.setValue ("oznakapp", fiscal.value ("SELECT oznakapp FROM fubprem WHERE id=" + juce::String (premise)));
        user.setValue ("blagajnaid", cashRegister);
        user.setValue ("blagajna", fiscal.value ("SELECT oznaka FROM blagajna WHERE id=" + juce::String (cashRegister)));
    }

    /** A new cash invoice at premise P1 and register 1 (or the premise and register given) with one
        line of 10.00 at 22 %, made on 1 March 2024 at 10:00 and issued now. */
    IssueOutcome issueCashInvoice (int id, bool paid, int premise = 1, int cashRegister = 1)
    {
        storeCash (id, 0, premise, cashRegister);
        return issueStored (id, paid, 0);
    }
    /** The counter document of `original`: kind 2, one line of -1 x 10.00 at 22 %. */
    IssueOutcome issueCounterDocument (int id, int original)
    {
        storeCash (id, 2, 1, 1);
        return issueStored (id, false, original);
    }

    /** The draft as the workstation of its premise and register stored it: number 1 of their
        series, its label theirs. */
    void storeCash (int id, int tip, int premise, int cashRegister)
    {
        const auto register_ = juce::String (cashRegister), premise_ = juce::String (premise);
        ASSERT_TRUE (fiscal.query.sqlQueryNA (
            "INSERT INTO racun(id,tip,leto,zaporedna,fubprem,blagajna,status,oznaka,datum,datumopravila,kupecracun,kupecdostava,"
            "nacinplacila,metoda,popust) VALUES (" + juce::String (id) + "," + juce::String (tip) + ",2024,1," + premise_ + "," + register_
            + ",10,(SELECT oznakapp FROM fubprem WHERE id=" + premise_ + ")||'-'||(SELECT oznaka FROM blagajna WHERE id=" + register_
            + ")||'-1','2024-03-01 10:00:00','2024-03-01 10:00:00',1,1,2,1,0)"));
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO postavka(racun,tip,artikel,link,ident,opis,kolicina,enota,cena,popust,ddv) VALUES ("
                                              + juce::String (id) + ",5,1,0,'S','Storitev'," + (tip == 2 ? "-1" : "1") + ",'kos',10,0,7)"));
    }

    /** Issues stored document `id` on this workstation, as its window would. */
    IssueOutcome issueStored (int id, bool paid, int original)
    {
        SQLtoXml list;
        IssueRequest r;
        if (auto tree = list.sqlFetch (racunRecordSelectWithStamp ("r.id=" + juce::String (id))))
            r.record = RacunRecord::fromRow (*tree->getChildByName ("DATA")->getFirstChildElement());
        r.label = r.record.oznaka;
        r.fiscal = true;
        r.paid = paid;
        r.izvorniId = original;
        list.sqlQuery (documentItemQuery() + juce::String (id));
        return issueDocument (r, list);
    }
    juce::String row (int id, const char* sql) { return fiscal.value (juce::String (sql) + juce::String (id)); }

    /** What the service heard of document `id` issued and confirmed on the workstation of
        `premise` and `cashRegister`, and what the document stores of it. */
    struct Reported
    {
        juce::String identifier, label, fuID, edid, status, failure;
        bool referenceMatches = true;
    };
    Reported reportFrom (int premise, int cashRegister, int id, int original = 0)
    {
        atWorkstation (premise, cashRegister);
        Reported r;
        const auto before = service.exchanges().size();
        auto out = issueStored (id, false, original);
        if (out.ok && out.message != nullptr)
            try
            {
                confirmIssued (*out.message, id);
            }
            catch (const std::exception& e)
            {
                r.failure = e.what();
            }
        else
            r.failure = out.error + " " + out.fiscalFailure;
        const auto seen = service.exchanges();
        if (seen.size() > before)
        {
            r.identifier = sentIdentifier (seen.back());
            r.referenceMatches = seen.back().verdict.referenceMatches;
        }
        r.label = row (id, "SELECT oznaka FROM racun WHERE id=");
        r.fuID = row (id, "SELECT fuID FROM fuinvoice WHERE racunid=");
        r.edid = row (id, "SELECT edid FROM fuinvoice WHERE racunid=");
        r.status = row (id, "SELECT status FROM racun WHERE id=");
        return r;
    }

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

// A document goes out under its own label, the premise, register and number of the series it
// was numbered in, whichever workstation of the database issues it: no two documents are reported
// under one identifier, and the service hears the number the page prints. Each case at a premise
// of its own, with its registers B1 and B2.
TEST_F (IssuingAgainstStandIn, ADocumentIsReportedUnderItsOwnLabelWhicheverWorkstationIssuesIt)
{
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO fubprem(id,oznakapp,status) VALUES (5,'PA',1),(6,'PB',1),(7,'PC',1),(8,'PD',1)"));
    for (int premise : { 5, 6, 7, 8 })
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO blagajna(id,oznaka,prostor,active) VALUES (" + juce::String (premise * 10 + 1)
                                              + ",'B1'," + juce::String (premise) + ",1),(" + juce::String (premise * 10 + 2) + ",'B2',"
                                              + juce::String (premise) + ",1)"));
    auto expectVerified = [] (const Reported& r, const juce::String& identifier, const juce::String& label)
    {
        EXPECT_EQ (r.failure, "");
        EXPECT_EQ (r.identifier, identifier);
        EXPECT_EQ (r.label, label);
        EXPECT_EQ (r.fuID, label);
        EXPECT_EQ (r.edid, label.fromFirstOccurrenceOf ("-", false, false).upToFirstOccurrenceOf ("-", false, false));
        EXPECT_EQ (r.status, "40");
    };
    {
        SCOPED_TRACE ("the other register's own invoice first, then the draft of B1 issued on B2's workstation");
        storeCash (100, 0, 5, 51);
        storeCash (101, 0, 5, 52);
        expectVerified (reportFrom (5, 52, 101), "PA/B2/1", "PA-B2-1");
        expectVerified (reportFrom (5, 52, 100), "PA/B1/1", "PA-B1-1");
    }
    {
        SCOPED_TRACE ("the draft of B1 issued on B2's workstation first, then B2's own invoice");
        storeCash (200, 0, 6, 61);
        storeCash (201, 0, 6, 62);
        expectVerified (reportFrom (6, 62, 200), "PB/B1/1", "PB-B1-1");
        expectVerified (reportFrom (6, 62, 201), "PB/B2/1", "PB-B2-1");
    }
    {
        SCOPED_TRACE ("the workstation's register setting changed while it held a draft");
        storeCash (300, 0, 7, 71);
        expectVerified (reportFrom (7, 72, 300), "PC/B1/1", "PC-B1-1");
    }
    {
        SCOPED_TRACE ("an invoice of B1 cancelled on B2's workstation");
        storeCash (400, 0, 8, 81);
        expectVerified (reportFrom (8, 81, 400), "PD/B1/1", "PD-B1-1");
        // The counter document is numbered in its original's series.
        storeCash (401, 2, 8, 81);
        const auto counter = reportFrom (8, 82, 401, 400);
        expectVerified (counter, "PD/B1/2", "PD-B1-2");
        EXPECT_TRUE (counter.referenceMatches);
    }
}

// The counter document names its original by premise, device, number and the issue time the
// original's own message carried, as the service received it: not by the moment the original was
// made, which is what its journal entry is dated.
TEST_F (IssuingAgainstStandIn, ACounterDocumentNamesItsOriginalByTheIssueTimeItWasSentWith)
{
    auto original = issueCashInvoice (20, false);
    ASSERT_TRUE (original.ok) << original.error << " " << original.fiscalFailure;
    ASSERT_EQ (confirmIssued (*original.message, 20).length(), 36);

    auto counter = issueCounterDocument (21, 20);
    ASSERT_TRUE (counter.ok) << counter.error << " " << counter.fiscalFailure;
    juce::String thrown;
    try
    {
        confirmIssued (*counter.message, 21);
    }
    catch (const std::exception& e)
    {
        thrown = e.what();
    }
    EXPECT_EQ (thrown, "") << fiscal.value ("SELECT opomba FROM fumessage ORDER BY id DESC LIMIT 1");
    const auto seen = service.exchanges();
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_TRUE (seen[1].verdict.referenceMatches);
    EXPECT_EQ (seen[1].verdict.errorCode, "");
    EXPECT_EQ (row (21, "SELECT status FROM racun WHERE id="), "40");
}

// The original's issue time as sent is what every workstation shares: a counter document made on
// another workstation, or after the folder of messages was moved or cleaned, names it all the same,
// and a stored message file that says otherwise does not decide it. Only a row of an older version,
// whose QR digits do not carry the time, still needs the file, and without it the refusal says why.
TEST_F (IssuingAgainstStandIn, ACounterDocumentNamesItsOriginalWhateverTheFolderOfMessagesHolds)
{
    const auto folder = fiscal.work.file ("filled");
    auto rewriteIssueTime = [] (const juce::File& file, const juce::String& time)
    {
        auto text = file.loadFileAsString();
        const auto start = text.indexOf ("<fu:IssueDateTime>") + juce::String ("<fu:IssueDateTime>").length();
        const auto end = text.indexOf ("</fu:IssueDateTime>");
        return file.replaceWithText (text.substring (0, start) + time + text.substring (end));
    };
    struct Case
    {
        const char* name;
        std::function<void (int original, const juce::File& messageFile)> change;
        bool verified;
    };
    const Case cases[] = {
        { "the folder of messages cleaned", [&] (int, const juce::File&) { folder.deleteRecursively(); }, true },
        { "another workstation's own folder",
          [&] (int, const juce::File&) { fiscal.settings().setValue ("xml_filled_dir", fiscal.work.file ("elsewhere").getFullPathName()); },
          true },
        { "a stored file that disagrees", [&] (int, const juce::File& f) { ASSERT_TRUE (rewriteIssueTime (f, "2020-01-01T00:00:00")); }, true },
        { "an older row with its file", [&] (int original, const juce::File&)
          { fiscal.query.sqlQueryNA ("UPDATE fuinvoice SET QR=NULL WHERE racunid=" + juce::String (original)); }, true },
        { "an older row without its file", [&] (int original, const juce::File&)
          {
              fiscal.query.sqlQueryNA ("UPDATE fuinvoice SET QR=NULL WHERE racunid=" + juce::String (original));
              folder.deleteRecursively();
          },
          false },
    };
    int id = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fiscal.settings().setValue ("xml_filled_dir", folder.getFullPathName());
        const int original = id++, counterId = id++;
        auto sent = issueCashInvoice (original, false);
        ASSERT_TRUE (sent.ok) << sent.error << " " << sent.fiscalFailure;
        ASSERT_EQ (confirmIssued (*sent.message, original).length(), 36);
        const auto uuid = fiscal.value ("SELECT m.uuid FROM fumessage AS m INNER JOIN fuinvoice AS f ON f.mesid=m.id WHERE f.racunid="
                                        + juce::String (original));
        const auto messageFile = fiscal.filled (uuid);
        ASSERT_TRUE (messageFile.existsAsFile());
        const auto sentTime = vtest::elementText (messageFile, "fu:IssueDateTime");
        c.change (original, messageFile);

        const auto before = service.exchanges().size();
        auto counter = issueCounterDocument (counterId, original);
        if (! c.verified)
        {
            EXPECT_FALSE (counter.ok);
            EXPECT_TRUE (counter.fiscalFailure.contains (TRANS ("Missing Issue Date and Time in reference invoice.")))
                << counter.fiscalFailure;
            EXPECT_TRUE (counter.fiscalFailure.contains (TRANS ("ReferenceIssueTime_NotStored"))) << counter.fiscalFailure;
            EXPECT_EQ (fiscal.value ("SELECT count(*) FROM fuinvoice WHERE racunid=" + juce::String (counterId)), "0");
            continue;
        }
        ASSERT_TRUE (counter.ok) << counter.error << " " << counter.fiscalFailure;
        juce::String thrown;
        try
        {
            confirmIssued (*counter.message, counterId);
        }
        catch (const std::exception& e)
        {
            thrown = e.what();
        }
        EXPECT_EQ (thrown, "") << fiscal.value ("SELECT opomba FROM fumessage ORDER BY id DESC LIMIT 1");
        const auto seen = service.exchanges();
        ASSERT_EQ (seen.size(), before + 1);
        EXPECT_TRUE (seen.back().verdict.referenceMatches);
        EXPECT_EQ (row (counterId, "SELECT status FROM racun WHERE id="), "40");
        const auto counterUuid = fiscal.value ("SELECT m.uuid FROM fumessage AS m INNER JOIN fuinvoice AS f ON f.mesid=m.id "
                                               "WHERE f.racunid=" + juce::String (counterId));
        const auto counterFile = juce::File (fiscal.settings().getValue ("xml_filled_dir")).getChildFile (counterUuid + ".xml");
        EXPECT_EQ (vtest::elementText (counterFile, "fu:ReferenceInvoiceIssueDateTime"), sentTime);
    }
}

TEST_F (IssuingAgainstStandIn, EachFailedExchangeLeavesTheInvoiceWaitingWithoutAnEor)
{
    const Fault faults[] = { Fault::http500, Fault::unsignedReply, Fault::untrustedSigner, Fault::altered,
                             Fault::malformed, Fault::noUniqueInvoiceId, Fault::keyValueOnly, Fault::companySigned,
                             Fault::dtdRepointsId, Fault::outsideReference, Fault::otherMessageId, Fault::otherKind,
                             Fault::replay, Fault::repeatedEor, Fault::huge };
    // One invoice verified first: the one whose reply and EOR the replays repeat.
    int id = 30;
    auto verified = issueCashInvoice (id, false);
    ASSERT_TRUE (verified.ok) << verified.error << " " << verified.fiscalFailure;
    ASSERT_EQ (confirmIssued (*verified.message, id).length(), 36);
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
    EXPECT_TRUE (service.outsideRequests().empty()) << "the reply's outside reference was fetched";
}

// A new address means closing the premise and registering it again, which stores a new version
// of it: its label, and with it its numbers and its closings, go on.
TEST_F (IssuingAgainstStandIn, AnEditedPremiseContinuesItsNumbersAndItsClosings)
{
    PremiseForm form;
    form.oznakapp = "PP9";
    form.tip = "A";
    form.prijava = true;
    form.taxnumber = vtest::FiscalTestPki::kTaxNumber;
    juce::String error;
    int first = 0;
    ASSERT_TRUE (premises::save (form, error, &first)) << error;
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO blagajna(id,oznaka,prostor,active) VALUES (7,'B7'," + juce::String (first) + ",1)"));

    auto issue = [&] (int id, int premise) {
        auto out = issueCashInvoice (id, false, premise, 7);
        EXPECT_TRUE (out.ok) << out.error << " " << out.fiscalFailure;
        // The service refuses a number of the label that comes again with another protective code.
        if (out.message != nullptr)
            try
            {
                EXPECT_EQ (confirmIssued (*out.message, id).length(), 36);
            }
            catch (const std::exception& e)
            {
                ADD_FAILURE() << e.what() << ": " << fiscal.value ("SELECT opomba FROM fumessage ORDER BY id DESC LIMIT 1");
            }
        return row (id, "SELECT zaporedna FROM racun WHERE id=");
    };
    EXPECT_EQ (issue (60, first), "1");
    EXPECT_EQ (issue (61, first), "2");

    ASSERT_EQ (premises::close (first, error), 0) << error;
    form.id = first;
    form.status = 0;
    form.opombe = "Nov naslov";
    int second = 0;
    ASSERT_TRUE (premises::save (form, error, &second)) << error;
    ASSERT_NE (second, first);
    EXPECT_EQ (issue (62, second), "3");
    EXPECT_EQ (row (62, "SELECT oznaka FROM racun WHERE id="), "PP9-B7-3");

    // The closing of the label's current version covers the invoices of both.
    cashreport::Conditions cash (2, second, 7);
    cash.setStartDate (closing::kBeforeFirstClosing);
    cash.setEndDate ("2999-01-01 00:00:00");
    cashreport::Sums sums;
    ASSERT_TRUE (cashreport::sumStored (cash, fiscal.query, sums));
    EXPECT_EQ (sums.total.toSql(), "36.60");
    closing::Closing c;
    c.premise = second;
    c.cashRegister = 7;
    c.end = "2999-01-01 00:00:00";
    ASSERT_TRUE (closing::store (c, error)) << error;
    for (int id : { 60, 61, 62 })
    {
        SCOPED_TRACE (id);
        closing::Document d;
        d.id = id;
        d.datum = row (id, "SELECT datum FROM racun WHERE id=");
        d.nacinplacila = 2;
        d.fubprem = row (id, "SELECT fubprem FROM racun WHERE id=").getIntValue();
        d.blagajna = 7;
        EXPECT_FALSE (closing::isOpen (d, &fiscal.query));
    }
    EXPECT_EQ (closing::zadnjiDatumZakljucka (1, first, 7), "2999-01-01 00:00:00");
}
