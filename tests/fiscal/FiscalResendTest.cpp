// Invoices still waiting for fiscal verification sent again against the fiscal service's
// stand-in: each from its newest fiscal row as a subsequent submission, the verified status kept
// with the EOR or neither, a failed invoice left waiting for the next run, nothing sent for a
// company outside the VAT system, and no transaction held while the service is asked.
#include "fiscal/FiscalResend.h"
#include "db/DbTransaction.h"
#include "support/Conformance.h"
#include "support/FaultInjection.h"
#include "support/FiscalStandIn.h"

#include "fiscal/InvoiceTestParts.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fr = vindoro::FiscalResend;
using Fault = vtest::FiscalStandIn::Fault;

namespace
{
/** Records what the user is told; can act just before a given invoice is sent. */
struct RecordedNotices : fr::Notices
{
    void information (const juce::String& title, const juce::String& text) override
    {
        shown.add ("i:" + title + ":" + text);
        if (beforeSending)
            beforeSending (text);
    }
    void warning (const juce::String& title, const juce::String& text) override { shown.add ("w:" + title + ":" + text); }
    juce::StringArray shown;
    std::function<void (const juce::String&)> beforeSending;
};

/** The text of the first element of that name in a request the service received ("<none>"). */
juce::String sentElement (const vtest::FiscalStandIn::Exchange& exchange, const juce::String& name)
{
    return vtest::elementText (juce::String::fromUTF8 (exchange.request.body.data(), (int) exchange.request.body.size()), name);
}

/** A sender of the test's own, registered while it lives. */
struct ScriptedSender : fr::Sender
{
    ScriptedSender() { fr::setSender (this); }
    ~ScriptedSender() override { fr::setSender (nullptr); }
    juce::String send (const fr::Waiting& invoice, SQLtoXml&, std::function<bool()> onVerified) override
    {
        sent.add (invoice.label);
        if (act)
            act (invoice);
        DbTransaction transaction;
        if (! onVerified())
            throw myexceptions::myException ("hook failed");
        transaction.commit();
        return "eor-" + invoice.label;
    }
    juce::StringArray sent;
    std::function<void (const fr::Waiting&)> act;
};
} // namespace

class FiscalResend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VTEST_CONFORMANCE_FILE (schema, "furs/FiscalVerificationSchema.xsd");
        service.configure (fiscal.settings(), fiscal.work.get());
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum) VALUES"
                                              "(6,0,2017,17,1,20,'2017-03-01 11:00:00')"));
    }

    /** A first message of invoice `racunId` that the service refused: the invoice waits with
        `status`. Returns the message's fuinvoice row. */
    int waitingInvoice (int racunId, int status, const juce::String& label)
    {
        auto d = vtest::InvoiceFixture::data();
        d.racunId = racunId;
        Invoice first (d, &fiscal.query);
        service.inject (Fault::noUniqueInvoiceId);
        try
        {
            first.sendMessage();
        }
        catch (const std::exception&)
        {
        }
        EXPECT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=" + juce::String (status) + ", oznaka='" + label
                                              + "' WHERE id=" + juce::String (racunId)));
        return first.getInvoiceRowId();
    }

    juce::String status (int id) { return fiscal.value ("SELECT status FROM racun WHERE id=" + juce::String (id)); }
    juce::String newestEor (int id)
    {
        return fiscal.value ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE racunid=" + juce::String (id) + " ORDER BY id DESC LIMIT 1");
    }
    juce::StringArray waitingLabels()
    {
        juce::StringArray labels;
        for (const auto& w : fr::waitingInvoices (fiscal.query))
            labels.add (w.label);
        return labels;
    }

    vtest::InvoiceFixture fiscal;
    vtest::FiscalStandIn service;
};

TEST_F (FiscalResend, TheQueryAndTheVerifiedStates)
{
    EXPECT_EQ (fr::submissionQuery(),
               "SELECT racun.id AS rrid, racun.oznaka AS rozn, MAX(fuinvoice.id) AS fuid, fumessage.uuid AS mesuuid, racun.status AS "
               "rstatus FROM racun INNER JOIN fuinvoice ON rrid = fuinvoice.racunid INNER JOIN fumessage ON fumessage.id = "
               "fuinvoice.mesid WHERE racun.status = '41' OR racun.status = '61' OR racun.status = '51' GROUP BY rrid;");
    const std::pair<int, int> states[] = { { 41, 40 }, { 51, 50 }, { 61, 60 }, { 40, 0 }, { 30, 0 }, { 42, 0 } };
    for (auto [waiting, verified] : states)
        EXPECT_EQ (fr::verifiedStatus (waiting), verified) << waiting;
}

TEST_F (FiscalResend, ASecondInvoiceThatFailsStaysWaitingWhileTheOthersAreVerified)
{
    // The second invoice meets each way the exchange can fail; the first and third are verified.
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        { "SOAP fault", [this] { service.inject (Fault::http500); } },
        { "no answer in time", [this] {
              fiscal.settings().setValue ("furs_timeout_ms", 1500);
              service.inject (Fault::hold);
          } },
        { "connection refused", [this] { fiscal.settings().setValue ("furs_url", "https://127.0.0.1:9/v1/cash_registers"); } },
        { "a forged key as KeyValue", [this] { service.inject (Fault::keyValueOnly); } },
        { "signed with the company's own certificate", [this] { service.inject (Fault::companySigned); } },
        { "a DTD re-points the signed Id", [this] { service.inject (Fault::dtdRepointsId); } },
        { "a reference to an outside address", [this] { service.inject (Fault::outsideReference); } },
        { "the previous invoice's reply again", [this] { service.inject (Fault::replay); } },
        { "the EOR of the previous invoice", [this] { service.inject (Fault::repeatedEor); } },
        { "50 MB of reply", [this] { service.inject (Fault::huge); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fiscal.settings().setValue ("furs_url", service.url());
        fiscal.settings().removeValue ("furs_timeout_ms");
        waitingInvoice (1, 41, "A-1");
        waitingInvoice (5, 51, "A-2");
        waitingInvoice (6, 61, "A-5");
        const auto before = service.exchanges().size();

        RecordedNotices notices;
        notices.beforeSending = [&] (const juce::String& text) {
            if (text.contains ("A-2"))
                c.spoil();
            else
            {
                fiscal.settings().setValue ("furs_url", service.url());
                fiscal.settings().removeValue ("furs_timeout_ms");
            }
        };
        EXPECT_EQ (fr::resendWaiting (true, notices), fr::Outcome::ran);
        EXPECT_EQ (status (1), "40");
        EXPECT_EQ (status (5), "51");
        EXPECT_EQ (status (6), "60");
        EXPECT_EQ (newestEor (1).length(), 36);
        EXPECT_EQ (newestEor (5), "");
        ASSERT_EQ (notices.shown.size(), 6) << notices.shown.joinIntoString ("\n");
        EXPECT_EQ (notices.shown[0], "i:" + TRANS ("Message") + ":" + TRANS ("trying to resend ") + "A-1.");
        EXPECT_TRUE (notices.shown[1].startsWith ("i:" + TRANS ("Message") + ":" + TRANS ("Fiscalisation successful:") + " EOR = "));
        EXPECT_TRUE (notices.shown[3].startsWith ("w:" + TRANS ("Error") + ":")) << notices.shown[3];
        EXPECT_EQ (notices.shown[4], "i:" + TRANS ("Message") + ":" + TRANS ("trying to resend ") + "A-5.");
        // Every request that reached the service was a subsequent submission of the stored message.
        const auto exchanges = service.exchanges();
        for (size_t i = before; i < exchanges.size(); ++i)
        {
            EXPECT_TRUE (exchanges[i].request.body.find ("<fu:SubsequentSubmit>1</fu:SubsequentSubmit>") != std::string::npos);
            EXPECT_TRUE (exchanges[i].verdict.signatureValid);
        }
        // The one that failed is offered again.
        EXPECT_EQ (waitingLabels(), juce::StringArray ({ "A-2" }));
        EXPECT_TRUE (service.outsideRequests().empty()) << "the reply's outside reference was fetched";
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=20 WHERE id IN (1,6,5)"));
    }
}

TEST_F (FiscalResend, AnInvoiceSentTwiceBeforeGoesFromItsNewestRow)
{
    const int firstRow = waitingInvoice (1, 41, "B-1");
    const auto firstUuid = fiscal.value ("SELECT m.uuid FROM fuinvoice f JOIN fumessage m ON m.id=f.mesid WHERE f.id="
                                         + juce::String (firstRow));
    int secondRow = 0;
    {
        Invoice second (firstUuid, juce::String (firstRow), &fiscal.query);
        secondRow = second.getInvoiceRowId();
        service.inject (Fault::http500);
        EXPECT_THROW (second.sendMessage(), std::exception);
    }
    // A mark on the newest row shows which row the next copy is made from.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE fuinvoice SET opombe='newest' WHERE id=" + juce::String (secondRow)));
    const auto waiting = fr::waitingInvoices (fiscal.query);
    ASSERT_EQ (waiting.size(), 1u);
    EXPECT_EQ (waiting[0].fuinvoiceId, juce::String (secondRow));

    const auto before = service.exchanges().size();
    RecordedNotices notices;
    fr::resendWaiting (true, notices);
    EXPECT_EQ (status (1), "40");
    EXPECT_EQ (fiscal.value ("SELECT opombe FROM fuinvoice WHERE racunid=1 ORDER BY id DESC LIMIT 1"), "newest");
    const auto exchanges = service.exchanges();
    ASSERT_EQ (exchanges.size(), before + 1);
    EXPECT_TRUE (exchanges.back().verdict.zoiMatches);
    EXPECT_TRUE (exchanges.back().request.body.find ("<fu:SubsequentSubmit>1</fu:SubsequentSubmit>") != std::string::npos);
}

TEST_F (FiscalResend, OnlyWaitingInvoicesWithAStoredMessageAreOfferedAndACompanyOutsideVatSendsNothing)
{
    // The fixture's fiscal rows have no message: invoice 1 waits but is not offered.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41 WHERE id=1"));
    EXPECT_TRUE (waitingLabels().isEmpty());
    RecordedNotices none;
    EXPECT_EQ (fr::resendWaiting (true, none), fr::Outcome::noneWaiting);
    EXPECT_EQ (none.shown, juce::StringArray ({ "i:" + TRANS ("Message") + ":" + TRANS ("No non-fiscalised invoicess!") }));

    waitingInvoice (6, 41, "C-2");
    waitingInvoice (5, 40, "C-5");
    EXPECT_EQ (waitingLabels(), juce::StringArray ({ "C-2" }));

    const auto before = service.exchanges().size();
    RecordedNotices outside;
    EXPECT_EQ (fr::resendWaiting (false, outside), fr::Outcome::notVatRegistered);
    EXPECT_EQ (outside.shown, juce::StringArray ({ "i:" + TRANS ("Message") + ":" + TRANS ("firma ni ddv zavezanec ne posilja furs") }));
    EXPECT_EQ (service.exchanges().size(), before);
    EXPECT_EQ (status (6), "41");
}

TEST_F (FiscalResend, AnyExceptionOfOneInvoiceIsShownAndTheNextGoesOnWithNoTransactionHeldMeanwhile)
{
    waitingInvoice (1, 41, "D-1");
    waitingInvoice (6, 61, "D-2");
    ScriptedSender sender;
    bool rivalGotTheLock = false;
    sender.act = [&] (const fr::Waiting& w) {
        if (w.label == "D-1")
            throw std::runtime_error ("not of our family");
        // While the service is being asked another writer can take the file.
        vtest::RivalWriter rival (fiscal.database.file());
        rivalGotTheLock = rival.holdsLock();
    };
    RecordedNotices notices;
    fr::resendWaiting (true, notices);
    EXPECT_EQ (sender.sent, juce::StringArray ({ "D-1", "D-2" }));
    EXPECT_TRUE (rivalGotTheLock);
    EXPECT_TRUE (notices.shown.contains ("w:" + TRANS ("Error") + ":not of our family")) << notices.shown.joinIntoString ("\n");
    EXPECT_EQ (status (1), "41");
    EXPECT_EQ (status (6), "60");
}

// A waiting invoice is sent again from any workstation of the database: the message it was first
// sent with is kept with it, so a workstation whose folder of messages never held it sends that
// very message again, its protective code, issue time and identifier, as the subsequent
// submission; the files stay where each workstation wrote them.
TEST_F (FiscalResend, AnotherWorkstationSendsAgainTheMessageTheInvoiceWasFirstSentWith)
{
    vtest::TempFolder second, third;
    auto workAt = [this] (const juce::File& folder) {
        service.configure (fiscal.settings(), folder);
        fiscal.settings().removeValue ("furs_timeout_ms");
    };
    auto serviceDown = [this] { fiscal.settings().setValue ("furs_url", "https://127.0.0.1:9/v1/cash_registers"); };
    auto noAnswerInTime = [this] {
        fiscal.settings().setValue ("furs_timeout_ms", 1500);
        service.inject (Fault::hold);
    };
    struct Case
    {
        const char* name;
        int racunId;
        std::function<void()> fail;
        std::vector<const vtest::TempFolder*> sendsAgain; // the workstations that send it again, the last one verified
        bool keptBefore = false;                           // its message kept only as a file, as before it was stored
    };
    const Case cases[] = {
        { "the service down", 1, serviceDown, { &second } },
        { "no answer in time", 6, noAnswerInTime, { &second } },
        { "sent again in vain on a second workstation, then on a third", 5, serviceDown, { &second, &third } },
        { "a message kept only as its workstation's file", 3, serviceDown, { &fiscal.work }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto label = "G-" + juce::String (c.racunId);
        workAt (fiscal.work.get());
        juce::File firstFile;
        juce::String zoi;
        {
            auto d = vtest::InvoiceFixture::data();
            d.racunId = c.racunId;
            // A message takes the service's address and time limits when it is made.
            c.fail();
            Invoice first (d, &fiscal.query);
            firstFile = fiscal.filled (first.getMessageId());
            zoi = first.getZOI();
            EXPECT_THROW (first.sendMessage(), std::exception);
            if (c.keptBefore)
                ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE fumessage SET request=NULL WHERE id=" + juce::String (first.getMesid())));
        }
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41, oznaka='" + label + "' WHERE id=" + juce::String (c.racunId)));
        const auto firstText = firstFile.loadFileAsString();

        for (size_t i = 0; i < c.sendsAgain.size(); ++i)
        {
            const bool last = i + 1 == c.sendsAgain.size();
            workAt (c.sendsAgain[i]->get());
            if (! last)
                c.fail();
            const auto before = service.exchanges().size();
            RecordedNotices notices;
            EXPECT_EQ (fr::resendWaiting (true, notices), fr::Outcome::ran);
            ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
            EXPECT_EQ (notices.shown[0], "i:" + TRANS ("Message") + ":" + TRANS ("trying to resend ") + label + ".");
            if (! last)
            {
                EXPECT_TRUE (notices.shown[1].startsWith ("w:")) << notices.shown[1];
                EXPECT_EQ (status (c.racunId), "41");
                continue;
            }
            EXPECT_TRUE (notices.shown[1].startsWith ("i:" + TRANS ("Message") + ":" + TRANS ("Fiscalisation successful:")))
                << notices.shown[1];
            EXPECT_EQ (status (c.racunId), "40");
            EXPECT_EQ (newestEor (c.racunId).length(), 36);
            const auto exchanges = service.exchanges();
            ASSERT_EQ (exchanges.size(), before + 1);
            const auto& sent = exchanges.back();
            EXPECT_TRUE (sent.verdict.signatureValid);
            EXPECT_TRUE (sent.verdict.zoiMatches);
            EXPECT_EQ (sentElement (sent, "fu:SubsequentSubmit"), "1");
            EXPECT_EQ (sentElement (sent, "fu:ProtectedID"), zoi);
            for (auto* element : { "fu:IssueDateTime", "fu:BusinessPremiseID", "fu:ElectronicDeviceID", "fu:InvoiceNumber",
                                   "fu:InvoiceAmount" })
                EXPECT_EQ (sentElement (sent, element), vtest::elementText (firstFile, element)) << element;
            // This workstation keeps the file of what it sent; the first one's file is as it was.
            const auto uuid = fiscal.value ("SELECT m.uuid FROM fuinvoice AS f JOIN fumessage AS m ON m.id=f.mesid WHERE f.racunid="
                                            + juce::String (c.racunId) + " ORDER BY f.id DESC LIMIT 1");
            EXPECT_TRUE (c.sendsAgain[i]->file ("filled").getChildFile (uuid + ".xml").existsAsFile());
            EXPECT_EQ (firstFile.loadFileAsString(), firstText);
        }
    }
}

// The exchange takes its time: what the invoice became meanwhile is what gets verified.
TEST_F (FiscalResend, TheVerifiedStatusFollowsTheStoredOneNotTheOneReadBeforeTheExchange)
{
    struct Case
    {
        const char* name;
        int meanwhile, verified;
    };
    const Case cases[] = {
        { "paid in part meanwhile", 51, 50 },
        { "paid in full meanwhile", 61, 60 },
        { "left as it was", 41, 40 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        waitingInvoice (1, 41, "F-1");
        RecordedNotices notices;
        notices.beforeSending = [&] (const juce::String& text) {
            if (text.startsWith (TRANS ("trying to resend")))
                fiscal.query.sqlQueryNA ("UPDATE racun SET status=" + juce::String (c.meanwhile) + " WHERE id=1");
        };
        EXPECT_EQ (fr::resendWaiting (true, notices), fr::Outcome::ran);
        EXPECT_EQ (status (1), juce::String (c.verified));
        EXPECT_EQ (newestEor (1).length(), 36);
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=1"));
    }
}

TEST_F (FiscalResend, AStatusThatCannotBeStoredTakesTheEorBackAndSaysSo)
{
    waitingInvoice (1, 41, "E-1");
    vtest::FaultInjection faults (fiscal.database.file(), { "racun" });
    faults.failWrite (1);
    RecordedNotices notices;
    fr::resendWaiting (true, notices);
    EXPECT_EQ (faults.writesSeen(), 0);
    EXPECT_EQ (notices.shown.size(), 2);
    EXPECT_EQ (notices.shown[1], "w:" + TRANS ("Error") + ":E-1: " + TRANS ("SignRacun_status_ni_zapisan"));
    EXPECT_FALSE (notices.shown.joinIntoString ("\n").contains (TRANS ("Fiscalisation successful:")));
    EXPECT_EQ (status (1), "41");
    EXPECT_EQ (newestEor (1), "");
    EXPECT_EQ (waitingLabels(), juce::StringArray ({ "E-1" }));
}

TEST_F (FiscalResend, AProgramKilledDuringTheExchangeLeavesTheInvoiceWaitingAndWholeRows)
{
    waitingInvoice (1, 41, "F-1");
    const int rowsBefore = fiscal.count ("fuinvoice");
    service.inject (Fault::hold);
    // The child opens a connection of its own.
    SqlitetoXml::disconnect();
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        struct Silent : fr::Notices
        {
            void information (const juce::String&, const juce::String&) override {}
            void warning (const juce::String&, const juce::String&) override {}
        } silent;
        fr::resendWaiting (true, silent);
        _exit (0);
    }
    const auto before = service.exchanges().size();
    const bool posted = service.waitForExchanges (before + 1);
    kill (child, SIGKILL);
    int childStatus = 0;
    waitpid (child, &childStatus, 0);
    ASSERT_TRUE (posted);
    ASSERT_TRUE (WIFSIGNALED (childStatus));
    // The answer held for the killed program need not wait out its hold.
    service.releaseHeld();

    // The new message was committed whole before it was sent; nothing of a reply is there.
    EXPECT_EQ (status (1), "41");
    EXPECT_EQ (fiscal.count ("fuinvoice"), rowsBefore + 1);
    const auto newest = fiscal.value ("SELECT max(id) FROM fuinvoice WHERE racunid=1");
    EXPECT_EQ (fiscal.value ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE id=" + newest), "");
    EXPECT_EQ (fiscal.value ("SELECT m.opomba FROM fuinvoice f JOIN fumessage m ON m.id=f.mesid WHERE f.id=" + newest), "NI ok");
    const auto waiting = fr::waitingInvoices (fiscal.query);
    ASSERT_EQ (waiting.size(), 1u);
    EXPECT_EQ (waiting[0].fuinvoiceId, newest);

    // The next run verifies it.
    RecordedNotices notices;
    fr::resendWaiting (true, notices);
    EXPECT_EQ (status (1), "40");
    EXPECT_EQ (newestEor (1).length(), 36);
}
