// Invoices still waiting for fiscal verification sent again against the fiscal service's
// stand-in: each from its newest fiscal row as a subsequent submission, the verified status kept
// with the EOR or neither, a failed invoice left waiting for the next run, nothing sent for a
// company outside the VAT system, and no transaction held while the service is asked.
#include "fiscal/FiscalResend.h"
#include "fiscal/InvoiceClaim.h"
#include "db/DbConnection.h"
#include "db/DbTransaction.h"
#include "support/Conformance.h"
#include "support/DiskFault.h"
#include "support/FaultInjection.h"
#include "support/FiscalStandIn.h"
#include "support/LockAtRead.h"
#include "support/TestChild.h"

#include "fiscal/InvoiceTestParts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>
#include <set>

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
    bool waitWhileSentElsewhere (const juce::String& label, const fr::HeldElsewhere& heldNow,
                                 const std::function<bool (fr::HeldElsewhere&)>& stillSending) override
    {
        if (onWait)
            onWait();
        return fr::Notices::waitWhileSentElsewhere (label, heldNow, stillSending);
    }
    juce::StringArray shown;
    std::function<void (const juce::String&)> beforeSending;
    std::function<void()> onWait;
};

/** The text of the first element of that name in a request the service received ("<none>"). */
juce::String sentElement (const vtest::FiscalStandIn::Exchange& exchange, const juce::String& name)
{
    return vtest::elementText (juce::String::fromUTF8 (exchange.request.body.data(), (int) exchange.request.body.size()), name);
}

/** What a workstation's run showed, written down the pipe of another process: one line a box. */
struct PipeNotices : fr::Notices
{
    explicit PipeNotices (int fd) : out (fd) {}
    void information (const juce::String& title, const juce::String& text) override { tell ("i:" + title + ":" + text); }
    void warning (const juce::String& title, const juce::String& text) override { tell ("w:" + title + ":" + text); }
    void tell (const juce::String& line)
    {
        const auto bytes = line.replace ("\n", " ").toStdString() + "\n";
        [[maybe_unused]] const auto written = ::write (out, bytes.data(), bytes.size());
    }
    int out;
};

/** The EOR each invoice was last shown with, by label, from a run's boxes in order: a box that
    names an EOR belongs to the invoice the last "trying to resend" box announced. */
std::map<juce::String, juce::String> shownEors (const juce::StringArray& boxes)
{
    std::map<juce::String, juce::String> shown;
    juce::String label;
    const auto announce = TRANS ("trying to resend ");
    for (const auto& box : boxes)
    {
        const auto text = box.fromFirstOccurrenceOf (":", false, false).fromFirstOccurrenceOf (":", false, false);
        if (text.startsWith (announce))
            label = text.fromFirstOccurrenceOf (announce, false, false).upToLastOccurrenceOf (".", false, false);
        else if (text.contains ("EOR = "))
            shown[label] = text.fromFirstOccurrenceOf ("EOR = ", false, false).upToFirstOccurrenceOf (".", false, false).trim();
    }
    return shown;
}

/** Another workstation on the same database: a child process that runs the re-send when told to
    go, and the boxes it showed; its clock stands `clockSkew` seconds from the true time. The
    parent's connection is closed first: the child opens its own. */
class OtherWorkstation
{
public:
    explicit OtherWorkstation (int clockSkew = 0)
    {
        SqlitetoXml::disconnect();
        if (pipe (go) != 0 || pipe (told) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            close (go[1]);
            close (told[0]);
            char byte = 0;
            if (::read (go[0], &byte, 1) == 1)
            {
                vindoro::fiscal::setClockSkew (clockSkew);
                PipeNotices notices (told[1]);
                fr::resendWaiting (true, notices);
            }
            _exit (0);
        }
        close (go[0]);
        close (told[1]);
    }
    ~OtherWorkstation()
    {
        if (pid > 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }
    void start() { [[maybe_unused]] const auto written = ::write (go[1], "g", 1); }
    /** Waits for the run's end; the boxes it showed. */
    juce::StringArray finish()
    {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read (told[0], buffer, sizeof (buffer))) > 0;)
            text.append (buffer, (size_t) n);
        close (told[0]);
        close (go[1]);
        int status = 0;
        waitpid (pid, &status, 0);
        pid = -1;
        ended = WIFEXITED (status) && WEXITSTATUS (status) == 0;
        auto lines = juce::StringArray::fromLines (juce::String::fromUTF8 (text.data(), (int) text.size()));
        lines.removeEmptyStrings();
        return lines;
    }
    bool ended = false;

private:
    pid_t pid = -1;
    int go[2] = { -1, -1 }, told[2] = { -1, -1 };
};

/** A sender of the test's own, registered while it lives. */
struct ScriptedSender : fr::Sender
{
    ScriptedSender() { fr::setSender (this); }
    ~ScriptedSender() override { fr::setSender (nullptr); }
    fr::Sent send (const fr::Waiting& invoice, SQLtoXml&, std::function<bool()> onVerified) override
    {
        sent.add (invoice.label);
        if (act)
            act (invoice);
        DbTransaction transaction;
        if (! onVerified())
            throw myexceptions::myException ("hook failed");
        transaction.commit();
        return { "eor-" + invoice.label };
    }
    juce::StringArray sent;
    std::function<void (const fr::Waiting&)> act;
};
} // namespace

class FiscalResend : public vtest::InvoiceStandInTest
{
protected:
    void SetUp() override
    {
        vtest::InvoiceStandInTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum) VALUES"
                                              "(6,0,2017,17,1,20,'2017-03-01 11:00:00')"));
    }

    /** A first message of invoice `racunId` that the service refused: the invoice waits with
        `status`. Returns the message's fuinvoice row. */
    int waitingInvoice (int racunId, int status, const juce::String& label, const std::function<void (FursInvoiceData&)>& shape = {})
    {
        auto d = vtest::InvoiceFixture::data();
        d.racunId = racunId;
        if (shape)
            shape (d);
        Invoice first (d, &fiscal.query);
        const auto before = service.exchanges().size();
        service.inject (Fault::noUniqueInvoiceId);
        try
        {
            first.sendMessage();
        }
        catch (const std::exception&)
        {
        }
        // A message that never reached the service would leave its fault for the next one.
        EXPECT_EQ (service.exchanges().size(), before + 1) << "the first message of " << label << " did not reach the service";
        EXPECT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=" + juce::String (status) + ", oznaka='" + label
                                              + "' WHERE id=" + juce::String (racunId)));
        return first.getInvoiceRowId();
    }

    /** A new invoice `racunId` of premise P1, number `racunId`, waiting (41) after a first message
        the service refused. */
    void newWaitingInvoice (int racunId, const juce::String& label)
    {
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum) VALUES(" + juce::String (racunId)
                                              + ",0,2017," + juce::String (racunId) + ",1,20,'2017-03-01 10:15:00')"));
        waitingInvoice (racunId, 41, label);
    }

    /** `count` more invoices of premise P1, numbers from `firstNumber` on, each waiting (41) after a
        first message the service refused; by id, labelled W-<number>. */
    std::vector<int> manyWaiting (int count, int firstNumber)
    {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
        {
            const int id = firstNumber + i, number = firstNumber + i;
            EXPECT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum) VALUES("
                                                  + juce::String (id) + ",0,2017," + juce::String (number)
                                                  + ",1,20,'2017-03-01 10:15:00')"));
            waitingInvoice (id, 41, "W-" + juce::String (number));
            ids.push_back (id);
        }
        return ids;
    }

    /** How many requests for each invoice number reached the service since exchange `from`. */
    std::map<juce::String, int> sendsByNumber (size_t from)
    {
        std::map<juce::String, int> sends;
        const auto exchanges = service.exchanges();
        for (size_t i = from; i < exchanges.size(); ++i)
            ++sends[sentElement (exchanges[i], "fu:InvoiceNumber")];
        return sends;
    }

    int eorCount (int id)
    {
        return fiscal.value ("SELECT count(DISTINCT EOR) FROM fuinvoice WHERE racunid=" + juce::String (id) + " AND IFNULL(EOR,'')<>''")
            .getIntValue();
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
    // A mark on the newest row shows which row the next copy is made from: in a column the request
    // does not carry, which must agree with the rows.
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE fuinvoice SET fuID='newest' WHERE id=" + juce::String (secondRow)));
    const auto waiting = fr::waitingInvoices (fiscal.query);
    ASSERT_EQ (waiting.size(), 1u);
    EXPECT_EQ (waiting[0].fuinvoiceId, juce::String (secondRow));

    const auto before = service.exchanges().size();
    RecordedNotices notices;
    fr::resendWaiting (true, notices);
    EXPECT_EQ (status (1), "40");
    EXPECT_EQ (fiscal.value ("SELECT fuID FROM fuinvoice WHERE racunid=1 ORDER BY id DESC LIMIT 1"), "newest");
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

// The run that waits for this workstation's own exchange, or for the read of a reply kept from an
// earlier one, sleeps until that worker ends: a wait that woke every few milliseconds to look took
// the processor from the exchanges of every workstation on a loaded machine.
class FiscalResendOwnWait : public FiscalResend
{
protected:
    /** How often the thread `tid` of this process gave up the processor so far. */
    static long voluntarySwitches (pid_t tid)
    {
        const auto status = juce::File ("/proc/self/task/" + juce::String (tid) + "/status").loadFileAsString();
        return status.fromFirstOccurrenceOf ("voluntary_ctxt_switches:", false, false).trim().getLargeIntValue();
    }

    /** How often `waiter` woke (and slept again) while this worker watched it for a second, or
        until it had woken `enough` times. */
    static long wakesWhileWatched (pid_t waiter, long enough)
    {
        const auto before = voluntarySwitches (waiter);
        for (int look = 0; look < 100 && voluntarySwitches (waiter) - before < enough; ++look)
            juce::Thread::sleep (10);
        return voluntarySwitches (waiter) - before;
    }
};

TEST_F (FiscalResendOwnWait, TheRunSleepsUntilItsWorkerEnds)
{
    // Each look of a waiting thread is a sleep of its own; a run that blocks until its worker
    // ends is woken a few times at most (a log line, a lock its worker held a moment).
    constexpr long kLooks = 25;
    struct WatchingSender : ScriptedSender
    {
        juce::String takeKeptReply (const fr::Waiting& invoice, SQLtoXml&, std::function<bool()>) override
        {
            if (watchKeptRead)
                wakes = wakesWhileWatched (waiter, kLooks);
            kept.add (invoice.label);
            return {};
        }
        pid_t waiter = gettid();
        bool watchKeptRead = false;
        long wakes = -1;
        juce::StringArray kept;
    };
    for (const bool keptRead : { false, true })
    {
        SCOPED_TRACE (keptRead ? "the read of a kept reply" : "its own exchange");
        waitingInvoice (1, 41, "S-1");
        WatchingSender sender;
        sender.watchKeptRead = keptRead;
        if (! keptRead)
            sender.act = [&sender] (const fr::Waiting&) { sender.wakes = wakesWhileWatched (sender.waiter, kLooks); };
        RecordedNotices notices;
        EXPECT_EQ (fr::resendWaiting (true, notices), fr::Outcome::ran);
        EXPECT_EQ (sender.kept, juce::StringArray ({ "S-1" }));
        EXPECT_EQ (sender.sent, juce::StringArray ({ "S-1" }));
        EXPECT_EQ (status (1), "40");
        EXPECT_GE (sender.wakes, 0);
        EXPECT_LT (sender.wakes, kLooks) << "the run looked whether its worker had ended, again and again";
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=1"));
    }
}

TEST_F (FiscalResendOwnWait, OneWorkerDoesTheExchangesAndReadsOfEveryRunInTurn)
{
    // A thread made for each exchange and each read of a kept reply, two for every invoice, cost
    // in a build that checks memory as much as a short exchange: the work goes to a worker that is
    // kept for the next job.
    struct ThreadsSender : ScriptedSender
    {
        juce::String takeKeptReply (const fr::Waiting&, SQLtoXml&, std::function<bool()>) override
        {
            threads.insert (gettid());
            return {};
        }
        std::set<pid_t> threads;
    };
    waitingInvoice (1, 41, "T-1");
    waitingInvoice (5, 51, "T-2");
    waitingInvoice (6, 61, "T-5");
    ThreadsSender sender;
    sender.act = [&sender] (const fr::Waiting&) { sender.threads.insert (gettid()); };
    for (const int run : { 1, 2 })
    {
        SCOPED_TRACE (run);
        RecordedNotices notices;
        EXPECT_EQ (fr::resendWaiting (true, notices), fr::Outcome::ran);
        EXPECT_EQ (waitingLabels(), juce::StringArray());
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=status+1 WHERE id IN (1,5,6)"));
    }
    EXPECT_EQ (sender.sent, juce::StringArray ({ "T-1", "T-2", "T-5", "T-1", "T-2", "T-5" }));
    EXPECT_EQ (sender.threads.size(), 1u) << "threads for the six exchanges and six reads of two runs";
    EXPECT_EQ (sender.threads.count (gettid()), 0u) << "the run did an exchange or a read itself";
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

// The service has answered, and the disk under the database fails, or another workstation holds
// its write lock for longer than this one waits, just as the re-send's worker stores the EOR: the
// run's box names the disk or the lock beside the EOR that could not be stored, and the invoice
// keeps waiting, with nothing of the answer stored.
TEST_F (FiscalResend, ADiskOrALockMetWhileTheEorIsStoredIsNamedInTheRunsBox)
{
    using Kind = vtest::DiskFault::Kind;
    struct Case
    {
        const char* name;
        std::optional<Kind> disk; // none: another workstation's lock
        const char* reason;
    };
    const Case cases[] = {
        { "a full disk", Kind::full, DbTransaction::kDiskFull },
        { "a failing disk", Kind::ioError, DbTransaction::kDiskError },
        { "a disk remounted read-only", Kind::readOnly, DbTransaction::kDiskReadOnly },
        { "another workstation's long write lock", std::nullopt, DbTransaction::kBusy },
    };
    int racunId = 70;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto label = "D-" + juce::String (racunId);
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum) VALUES(" + juce::String (racunId)
                                              + ",0,2017," + juce::String (racunId) + ",1,20,'2017-03-01 10:15:00')"));
        waitingInvoice (racunId, 41, label);
        std::unique_ptr<vtest::DiskFault> disk;
        if (c.disk.has_value())
            disk = std::make_unique<vtest::DiskFault> (fiscal.database.file(), *c.disk);
        std::unique_ptr<vtest::LockAtRead> lock;
        // The moment the worker has the answer proven, before it stores it.
        Furs::setReplyVerifiedHook ([&] (const juce::File&) {
            if (disk != nullptr)
                disk->failFromNow();
            else
                lock = std::make_unique<vtest::LockAtRead> (fiscal.database.file(), "BEGIN IMMEDIATE");
        });
        RecordedNotices notices;
        fr::resendWaiting (true, notices);
        Furs::setReplyVerifiedHook (nullptr);
        const int refusedReads = lock != nullptr ? lock->refusedReads() : 0;
        const int failedWrites = disk != nullptr ? disk->failedWrites() : 0;
        lock.reset();
        disk.reset();

        EXPECT_GT (failedWrites + refusedReads, 0) << "the storing met no fault";
        ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
        const auto box = notices.shown[1];
        EXPECT_TRUE (box.startsWith ("w:" + TRANS ("Error") + ":")) << box;
        EXPECT_TRUE (box.contains (TRANS ("Cannot write EOR to database!"))) << box;
        EXPECT_TRUE (box.contains (TRANS (c.reason))) << box;
        EXPECT_EQ (box.indexOf (TRANS (c.reason)), box.lastIndexOf (TRANS (c.reason))) << "named once: " << box;
        EXPECT_EQ (status (racunId), "41");
        EXPECT_EQ (newestEor (racunId), "");
        // Out of the way of the next case's run.
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=" + juce::String (racunId)));
        ++racunId;
    }
}

TEST_F (FiscalResend, AProgramKilledDuringTheExchangeLeavesTheInvoiceWaitingAndWholeRows)
{
    waitingInvoice (1, 41, "F-1");
    const int rowsBefore = fiscal.count ("fuinvoice");
    ASSERT_TRUE (killedDuringItsExchange ([] {
        struct Silent : fr::Notices
        {
            void information (const juce::String&, const juce::String&) override {}
            void warning (const juce::String&, const juce::String&) override {}
        } silent;
        fr::resendWaiting (true, silent);
    }));

    // The new message was committed whole before it was sent; nothing of a reply is there.
    EXPECT_EQ (status (1), "41");
    EXPECT_EQ (fiscal.count ("fuinvoice"), rowsBefore + 1);
    const auto newest = fiscal.value ("SELECT max(id) FROM fuinvoice WHERE racunid=1");
    EXPECT_EQ (fiscal.value ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE id=" + newest), "");
    EXPECT_EQ (fiscal.value ("SELECT m.opomba FROM fuinvoice f JOIN fumessage m ON m.id=f.mesid WHERE f.id=" + newest), "NI ok");
    const auto waiting = fr::waitingInvoices (fiscal.query);
    ASSERT_EQ (waiting.size(), 1u);
    EXPECT_EQ (waiting[0].fuinvoiceId, newest);

    // The killed program's claim stands until this workstation has seen it stand for its own
    // exchange limit and the margin: a run meanwhile waits for it, then sends the invoice once
    // from the row the killed program wrote.
    const auto claim = "SELECT m.id FROM fuinvoice f JOIN fumessage m ON m.id=f.mesid WHERE f.id=" + newest;
    EXPECT_GT (fiscal.value ("SELECT sending_until FROM fumessage WHERE id=(" + claim + ")").getLargeIntValue(),
               vindoro::fiscal::secondsNow());
    const auto beforeNext = service.exchanges().size();
    RecordedNotices notices;
    int looks = 0;
    const auto started = vindoro::fiscal::monotonicMs();
    notices.onWait = [&] { ++looks; };
    fr::resendWaiting (true, notices);
    EXPECT_GT (looks, 0);
    // The program's own exchange limit: the exchange that follows needs it on a loaded machine.
    EXPECT_GE (vindoro::fiscal::monotonicMs() - started, Furs::kDefaultTimeoutMs + vindoro::fiscal::kClaimMarginMs);
    EXPECT_EQ (status (1), "40");
    EXPECT_EQ (newestEor (1).length(), 36);
    EXPECT_EQ (service.exchanges().size(), beforeNext + 1);
    EXPECT_EQ (fiscal.count ("fuinvoice"), rowsBefore + 2);
    ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
    EXPECT_TRUE (notices.shown[1].startsWith ("i:" + TRANS ("Message") + ":" + TRANS ("Fiscalisation successful:"))) << notices.shown[1];
}

namespace
{
constexpr const char* kWaitingToStore = "FiscalResendChild.DISABLED_SendsAgainAndWaitsLongToStore";
constexpr const char* kResendSettingsVariable = "VINDORO_RESEND_SETTINGS"; // the settings file of the test
constexpr const char* kResendBusyVariable = "VINDORO_RESEND_BUSY_MS";      // how long it waits for the lock

/** Tells nothing: the boxes of a run nobody looks at. */
struct UnseenBoxes : fr::Notices
{
    void information (const juce::String&, const juce::String&) override {}
    void warning (const juce::String&, const juce::String&) override {}
};

/** In the child: the re-send of what waits, on the test's settings, waiting as long as it is told
    for the lock to store its answer. */
void sendAgainAndWaitLongToStore()
{
    const char* settingsFile = std::getenv (kResendSettingsVariable);
    const char* busy = std::getenv (kResendBusyVariable);
    ASSERT_TRUE (settingsFile != nullptr && busy != nullptr);
    vtest::SharedSettings settings (juce::File (juce::String::fromUTF8 (settingsFile)));
    DbConnection::setBusyTimeout (juce::String::fromUTF8 (busy).getIntValue());
    UnseenBoxes unseen;
    fr::resendWaiting (true, unseen);
    SqlitetoXml::disconnect();
}

const vtest::ChildWork kWaitingToStoreWork (kWaitingToStore, sendAgainAndWaitLongToStore);
} // namespace

// Run only as the child of the test below, which names its settings in the environment.
TEST (FiscalResendChild, DISABLED_SendsAgainAndWaitsLongToStore)
{
    sendAgainAndWaitLongToStore();
}

// The service answered, but its EOR never reached the database: the program was killed while it
// waited to store the answer, or the database refused what it stores with it. The reply kept in
// the reply folder is the invoice's answer: the next "SignRacun" stores its EOR and sends nothing.
// A kept reply that does not prove itself (changed since) is no answer: the invoice goes again.
TEST_F (FiscalResend, AnEorReceivedButNotStoredIsTakenFromTheKeptReplyAndNotAskedForAgain)
{
    constexpr int kHeldMs = 120000;
    const auto killedBeforeStoring = [this] {
        // The service holds its answer until a rival holds the file, and the program waits for the
        // lock as long as it takes: it is killed while it waits to store the answer however slowly
        // a loaded machine runs either side, never after it stored it or gave up waiting.
        const auto before = service.exchanges().size();
        service.setAnswerDelayMs (kHeldMs);
        SqlitetoXml::disconnect();
        // Another copy of the program: forked from a copy of this one that runs no thread.
        fiscal.settings().saveIfNeeded();
        setenv (kResendSettingsVariable, fiscal.settings().getFile().getFullPathName().toRawUTF8(), 1);
        setenv (kResendBusyVariable, juce::String (kHeldMs).toRawUTF8(), 1);
        vtest::TestChild child (kWaitingToStore, true);
        ASSERT_TRUE (child.started());
        ASSERT_TRUE (service.waitForExchanges (before + 1, kHeldMs));
        vtest::RivalWriter rival (fiscal.database.file());
        EXPECT_TRUE (rival.holdsLock());
        service.setAnswerDelayMs (0);
        const auto kept = fiscal.work.file ("reply").getChildFile (service.exchanges().back().verdict.messageId + "_reply.xml");
        // A release that comes before the held answer begins its wait is not seen by it: release
        // until the answer has arrived.
        for (int i = 0; i < 6000 && ! kept.existsAsFile(); ++i)
        {
            service.releaseHeld();
            juce::Thread::sleep (10);
        }
        EXPECT_TRUE (kept.existsAsFile());
        juce::Thread::sleep (200);
        EXPECT_TRUE (WIFSIGNALED (child.killNow())) << child.lastWords();
    };
    const auto refusedByTheDatabase = [this] {
        vtest::FaultInjection faults (fiscal.database.file(), { "racun" });
        faults.failWrite (1);
        UnseenBoxes silent;
        fr::resendWaiting (true, silent);
    };
    struct Case
    {
        const char* name;
        int racunId;
        std::function<void()> lose;
        bool alteredSince = false;
    };
    // The kill comes last: on a loaded machine the stand-in was seen, twice, to leave the next
    // connection's handshake unanswered for twenty seconds right after a client of it was killed.
    const Case cases[] = {
        { "the database refusing the verified status", 5, refusedByTheDatabase },
        { "a kept reply changed since", 6, refusedByTheDatabase, true },
        { "killed while waiting to store the answer", 1, killedBeforeStoring },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto label = "K-" + juce::String (c.racunId);
        waitingInvoice (c.racunId, 41, label);
        const auto first = service.exchanges().size();
        c.lose();
        if (HasFatalFailure())
            return;
        ASSERT_EQ (service.exchanges().size(), first + 1);
        const auto answered = service.exchanges().back().verdict.messageId;
        const auto kept = fiscal.work.file ("reply").getChildFile (answered + "_reply.xml");
        const auto eor = vtest::elementText (kept, "fu:UniqueInvoiceID");
        ASSERT_EQ (eor.length(), 36);
        EXPECT_EQ (status (c.racunId), "41");
        EXPECT_EQ (newestEor (c.racunId), "");
        if (c.alteredSince)
            kept.replaceWithText (kept.loadFileAsString().replace (eor, "00000000-0000-4000-8000-000000000000"));

        RecordedNotices notices;
        fr::resendWaiting (true, notices);
        ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
        EXPECT_EQ (status (c.racunId), "40");
        EXPECT_EQ (eorCount (c.racunId), 1);
        if (c.alteredSince)
        {
            EXPECT_EQ (service.exchanges().size(), first + 2);
            EXPECT_NE (newestEor (c.racunId), eor);
            EXPECT_EQ (newestEor (c.racunId).length(), 36);
        }
        else
        {
            EXPECT_EQ (service.exchanges().size(), first + 1) << "asked the service again";
            EXPECT_EQ (newestEor (c.racunId), eor);
            EXPECT_EQ (notices.shown[1], "i:" + TRANS ("Message") + ":" + TRANS ("Fiscalisation successful:") + " EOR = " + eor + ".");
            EXPECT_EQ (fiscal.value ("SELECT m.opomba FROM fuinvoice f JOIN fumessage m ON m.id=f.mesid WHERE f.racunid="
                                     + juce::String (c.racunId) + " ORDER BY f.id DESC LIMIT 1"),
                       "OK");
        }
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=" + juce::String (c.racunId)));
    }
}

// Another hand in the reply folder changes a reply the moment its signature has been verified:
// the reply the service sent now, and one kept from an earlier exchange that is taken instead of
// asking again. What is stored is what was verified, never what the file holds afterwards.
TEST_F (FiscalResend, AReplyChangedAfterItsSignatureWasVerifiedGivesOnlyTheVerifiedEor)
{
    struct Silent : fr::Notices
    {
        void information (const juce::String&, const juce::String&) override {}
        void warning (const juce::String&, const juce::String&) override {}
    };
    const juce::String foreignEor ("00000000-0000-4000-8000-000000000000");
    struct Case
    {
        const char* name;
        int racunId;
        bool keptFromEarlier;
    };
    const Case cases[] = {
        { "the reply the service sent now", 1, false },
        { "a reply kept from an earlier exchange", 5, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        waitingInvoice (c.racunId, 41, "V-" + juce::String (c.racunId));
        const auto first = service.exchanges().size();
        if (c.keptFromEarlier)
        {
            // The service answers, but the database refuses the verified status: the reply stays kept.
            vtest::FaultInjection faults (fiscal.database.file(), { "racun" });
            faults.failWrite (1);
            Silent silent;
            fr::resendWaiting (true, silent);
            ASSERT_EQ (service.exchanges().size(), first + 1);
            ASSERT_EQ (newestEor (c.racunId), "");
        }

        juce::StringArray verifiedEors;
        Furs::setReplyVerifiedHook ([&] (const juce::File& reply) {
            const auto text = reply.loadFileAsString();
            const auto eor = vtest::elementText (text, "fu:UniqueInvoiceID");
            verifiedEors.add (eor);
            // In place, as a writer of the other user's would: the name stays, the bytes change.
            reply.replaceWithText (text.replace (eor, foreignEor));
        });
        Silent silent;
        fr::resendWaiting (true, silent);
        Furs::setReplyVerifiedHook ({});

        ASSERT_EQ (verifiedEors.size(), 1);
        EXPECT_EQ (verifiedEors[0].length(), 36);
        EXPECT_EQ (newestEor (c.racunId), verifiedEors[0]);
        EXPECT_EQ (fiscal.value ("SELECT count(*) FROM fuinvoice WHERE EOR='" + foreignEor + "'"), "0");
        EXPECT_EQ (status (c.racunId), "40");
        EXPECT_EQ (service.exchanges().size(), first + 1) << "asked the service again";
    }
}

// The reply folder is read back by a re-send, so a folder others may put files into is no place for
// it: a message whose reply would land there is refused before it goes, naming the folder, not
// registered and then sent a second time because its reply could not be read. A reply kept from an
// exchange whose EOR was never stored that is there but may not be read (its folder opened to
// others since, another user's file, a pipe or a link in its place) stops the re-send with the
// reason: the service may have verified the invoice already. Once it may be read again, the next
// re-send takes its EOR, still without asking the service again.
TEST_F (FiscalResend, AReplyThatMayNotBeReadBackNeverLeadsToASecondRegistration)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const auto replies = fiscal.work.file ("reply");
    const auto mode = [] (const juce::File& f, mode_t m) { ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), m), 0); };

    // Open to others from the start: the first message of an invoice is refused before it is sent.
    mode (replies, 01777);
    const auto before = service.exchanges().size();
    juce::String thrown;
    try
    {
        Invoice first (vtest::InvoiceFixture::data(), &fiscal.query);
        first.sendMessage();
    }
    catch (const myexceptions::myException& e)
    {
        thrown = juce::String::fromUTF8 (e.what());
    }
    EXPECT_EQ (service.exchanges().size(), before) << "sent with its reply folder open to others";
    EXPECT_TRUE (thrown.contains (Furs::kReasonFolderRefused) && thrown.contains (replies.getFullPathName())) << thrown;
    mode (replies, 0700);

    struct Case
    {
        const char* name;
        std::function<void (const juce::File& kept)> spoil, mend;
        juce::String named; // what the box names: the folder or the reply
    };
    const auto elsewhere = fiscal.work.file ("elsewhere.xml");
    const Case cases[] = {
        { "its folder opened to others since", [&] (const juce::File&) { mode (replies, 01777); }, [&] (const juce::File&) { mode (replies, 0700); },
          replies.getFullPathName() },
        { "another user's reply",
          [] (const juce::File& kept) { ASSERT_EQ (::chown (kept.getFullPathName().toRawUTF8(), 65534, 65534), 0); },
          [] (const juce::File& kept) { ASSERT_EQ (::chown (kept.getFullPathName().toRawUTF8(), ::geteuid(), ::getegid()), 0); }, {} },
        { "a pipe in its place",
          [&] (const juce::File& kept) {
              ASSERT_TRUE (kept.moveFileTo (elsewhere));
              ASSERT_EQ (::mkfifo (kept.getFullPathName().toRawUTF8(), 0600), 0);
          },
          [&] (const juce::File& kept) {
              ASSERT_TRUE (kept.deleteFile());
              ASSERT_TRUE (elsewhere.moveFileTo (kept));
          },
          {} },
        { "a link in its place",
          [&] (const juce::File& kept) {
              ASSERT_TRUE (kept.moveFileTo (elsewhere));
              ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), kept.getFullPathName().toRawUTF8()), 0);
          },
          [&] (const juce::File& kept) {
              ASSERT_TRUE (kept.deleteFile());
              ASSERT_TRUE (elsewhere.moveFileTo (kept));
          },
          {} },
    };
    int racunId = 30;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ++racunId;
        newWaitingInvoice (racunId, "R-" + juce::String (racunId));
        if (HasFatalFailure())
            return;
        const auto first = service.exchanges().size();
        {
            // The service answers, but the database refuses the verified status: the reply stays kept.
            vtest::FaultInjection faults (fiscal.database.file(), { "racun" });
            faults.failWrite (1);
            UnseenBoxes silent;
            fr::resendWaiting (true, silent);
        }
        ASSERT_EQ (service.exchanges().size(), first + 1);
        const auto kept = replies.getChildFile (service.exchanges().back().verdict.messageId + "_reply.xml");
        const auto eor = vtest::elementText (kept, "fu:UniqueInvoiceID");
        ASSERT_EQ (eor.length(), 36);
        ASSERT_EQ (newestEor (racunId), "");
        c.spoil (kept);
        if (HasFatalFailure())
            return;

        RecordedNotices notices;
        fr::resendWaiting (true, notices);
        EXPECT_EQ (service.exchanges().size(), first + 1) << "sent a second time";
        EXPECT_EQ (status (racunId), "41");
        EXPECT_EQ (newestEor (racunId), "");
        ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
        EXPECT_TRUE (notices.shown[1].startsWith ("w:")) << notices.shown[1];
        EXPECT_TRUE (notices.shown[1].contains (c.named.isEmpty() ? kept.getFullPathName() : c.named)) << notices.shown[1];

        c.mend (kept);
        if (HasFatalFailure())
            return;
        RecordedNotices again;
        fr::resendWaiting (true, again);
        EXPECT_EQ (service.exchanges().size(), first + 1) << "asked the service again";
        EXPECT_EQ (status (racunId), "40");
        EXPECT_EQ (newestEor (racunId), eor);
    }
}

// The reply folder stops taking the reply between the check before sending and the service's
// answer: opened to others, or the reply's name taken. The answer came and the service registered
// the invoice: its EOR is stored from the reply as it came, the reply that could not be kept is
// named beside it, and the invoice is never sent again. Where storing fails as well, nothing but
// the service holds the answer: the journal says so, and the next run refuses to send it again.
TEST_F (FiscalResend, AnAnswerWhoseReplyCannotBeKeptIsStoredOrHeldAndNeverSentForAgain)
{
    const auto replies = fiscal.work.file ("reply");
    const auto mode = [] (const juce::File& f, mode_t m) { ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), m), 0); };
    /** Spoils the folder while this workstation's exchange waits for the held answer, then lets
        the answer go. */
    struct SpoilingNotices : RecordedNotices
    {
        bool waitWhileSentHere (const juce::String&, const std::function<bool (int)>& endsWithin) override
        {
            if (spoil)
                spoil();
            spoil = {};
            return endsWithin (-1);
        }
        std::function<void()> spoil;
    };
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& reply)> spoil, mend;
        bool storingFails = false;
    };
    const Case cases[] = {
        { "the reply folder opened to others", [&] (const juce::File&) { mode (replies, 0777); }, [&] (const juce::File&) { mode (replies, 0700); } },
        { "the reply's name taken", [] (const juce::File& reply) { ASSERT_TRUE (reply.createDirectory()); },
          [] (const juce::File& reply) { ASSERT_TRUE (reply.deleteRecursively()); } },
        { "opened to others, and the database refusing the verified status", [&] (const juce::File&) { mode (replies, 0777); },
          [&] (const juce::File&) { mode (replies, 0700); }, true },
    };
    int racunId = 40;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ++racunId;
        newWaitingInvoice (racunId, "N-" + juce::String (racunId));
        if (HasFatalFailure())
            return;
        const auto first = service.exchanges().size();

        juce::File reply;
        SpoilingNotices notices;
        notices.spoil = [&] {
            // The request has come, its answer held: the folder was fit when it left.
            ASSERT_TRUE (service.waitForExchanges (first + 1));
            reply = replies.getChildFile (service.exchanges().back().verdict.messageId + "_reply.xml");
            c.spoil (reply);
            service.releaseHeld();
        };
        service.inject (Fault::hold);
        {
            std::unique_ptr<vtest::FaultInjection> faults;
            if (c.storingFails)
            {
                faults = std::make_unique<vtest::FaultInjection> (fiscal.database.file(), juce::StringArray { "racun" });
                faults->failWrite (1);
            }
            fr::resendWaiting (true, notices);
        }
        if (HasFatalFailure())
            return;
        ASSERT_EQ (service.exchanges().size(), first + 1);
        EXPECT_FALSE (reply.existsAsFile());
        const auto journal = fiscal.value ("SELECT m.opomba FROM fuinvoice f JOIN fumessage m ON m.id=f.mesid WHERE f.racunid="
                                           + juce::String (racunId) + " ORDER BY f.id DESC LIMIT 1");
        if (c.storingFails)
        {
            EXPECT_EQ (status (racunId), "41");
            EXPECT_EQ (newestEor (racunId), "");
            EXPECT_TRUE (journal.startsWith (juce::String (Furs::kNoteAnsweredNotKept).trim())) << journal;
        }
        else
        {
            const auto eor = newestEor (racunId);
            EXPECT_EQ (eor.length(), 36);
            EXPECT_EQ (status (racunId), "40");
            EXPECT_EQ (journal, "OK");
            ASSERT_EQ (notices.shown.size(), 3) << notices.shown.joinIntoString ("\n");
            EXPECT_EQ (notices.shown[1], "i:" + TRANS ("Message") + ":" + TRANS ("Fiscalisation successful:") + " EOR = " + eor + ".");
            EXPECT_TRUE (notices.shown[2].startsWith ("w:") && notices.shown[2].contains (reply.getFullPathName())) << notices.shown[2];
        }

        c.mend (reply);
        if (HasFatalFailure())
            return;
        RecordedNotices again;
        fr::resendWaiting (true, again);
        EXPECT_EQ (service.exchanges().size(), first + 1) << "sent a second time";
        if (c.storingFails)
        {
            EXPECT_EQ (status (racunId), "41");
            ASSERT_EQ (again.shown.size(), 2) << again.shown.joinIntoString ("\n");
            const auto messageId = service.exchanges().back().verdict.messageId;
            EXPECT_TRUE (again.shown[1].startsWith ("w:") && again.shown[1].contains (juce::String (messageId))) << again.shown[1];
        }
        else
        {
            EXPECT_FALSE (waitingLabels().contains ("N-" + juce::String (racunId)));
        }
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=" + juce::String (racunId)));
    }
}

// Two or three workstations press "SignRacun" within a moment of each other: each waiting invoice
// reaches the service once, keeps one EOR, and every workstation that tells an EOR tells that one.
TEST_F (FiscalResend, WorkstationsPressingTogetherSendEachInvoiceOnceAndAllTellItsOneEor)
{
    int firstNumber = 100;
    for (const int workstations : { 2, 3 })
    {
        SCOPED_TRACE (juce::String (workstations) + " workstations");
        const auto ids = manyWaiting (6, firstNumber);
        firstNumber += 10;
        const auto before = service.exchanges().size();

        std::vector<std::unique_ptr<OtherWorkstation>> others;
        for (int i = 0; i < workstations; ++i)
            others.push_back (std::make_unique<OtherWorkstation>());
        for (auto& other : others)
            other->start();
        std::vector<std::map<juce::String, juce::String>> shown;
        for (auto& other : others)
        {
            shown.push_back (shownEors (other->finish()));
            EXPECT_TRUE (other->ended);
        }

        const auto sends = sendsByNumber (before);
        int sent = 0, eors = 0;
        for (auto& [number, count] : sends)
            sent += count;
        for (const int id : ids)
        {
            const auto label = "W-" + juce::String (id);
            EXPECT_EQ (sends.count (juce::String (id)) != 0 ? sends.at (juce::String (id)) : 0, 1) << label;
            EXPECT_EQ (eorCount (id), 1) << label;
            eors += eorCount (id);
            EXPECT_EQ (status (id), "40") << label;
            const auto stored = newestEor (id);
            for (size_t w = 0; w < shown.size(); ++w)
                if (shown[w].count (label) != 0)
                    EXPECT_EQ (shown[w].at (label), stored) << label << " as workstation " << w << " told it";
        }
        std::cout << "[ figures  ] " << workstations << " workstations: " << ids.size() << " invoices, " << sent << " sends, " << eors
                  << " EORs" << std::endl;
        for (const int id : ids)
            ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=" + juce::String (id)));
    }
}

// Two workstations whose clocks stand three minutes apart, one 90 s ahead of the true time and one
// 90 s behind, press "SignRacun" together while the service takes its time to answer: neither
// reads the other's claim by its own clock, so each invoice reaches the service once.
TEST_F (FiscalResend, WorkstationsWhoseClocksStandApartSendEachInvoiceOnce)
{
    const auto ids = manyWaiting (6, 160);
    const auto before = service.exchanges().size();
    service.setAnswerDelayMs (400);
    OtherWorkstation ahead (90), behind (-90);
    ahead.start();
    behind.start();
    const auto aheadShown = shownEors (ahead.finish()), behindShown = shownEors (behind.finish());
    service.setAnswerDelayMs (0);
    EXPECT_TRUE (ahead.ended);
    EXPECT_TRUE (behind.ended);

    const auto sends = sendsByNumber (before);
    for (const int id : ids)
    {
        const auto label = "W-" + juce::String (id);
        EXPECT_EQ (sends.count (juce::String (id)) != 0 ? sends.at (juce::String (id)) : 0, 1) << label;
        EXPECT_EQ (eorCount (id), 1) << label;
        EXPECT_EQ (status (id), "40") << label;
        for (const auto* shown : { &aheadShown, &behindShown })
            if (shown->count (label) != 0)
                EXPECT_EQ (shown->at (label), newestEor (id)) << label;
    }
}

// A workstation's "trying to resend" box stays open while another workstation verifies both
// waiting invoices: after OK it sends nothing, tells the EOR the other one stored, and does not
// offer the invoice that is no longer waiting.
TEST_F (FiscalResend, ABoxLeftOpenWhileAnotherWorkstationVerifiesSendsNothingAfterwards)
{
    const auto ids = manyWaiting (2, 140);
    const auto before = service.exchanges().size();
    juce::StringArray otherShown;
    RecordedNotices notices;
    notices.beforeSending = [&] (const juce::String& text) {
        if (! text.startsWith (TRANS ("trying to resend ")) || ! otherShown.isEmpty())
            return;
        OtherWorkstation other;
        other.start();
        otherShown = other.finish();
    };
    fr::resendWaiting (true, notices);

    const auto sends = sendsByNumber (before);
    EXPECT_EQ (sends.size(), 2u);
    for (auto& [number, count] : sends)
        EXPECT_EQ (count, 1) << number;
    for (const int id : ids)
    {
        EXPECT_EQ (eorCount (id), 1) << id;
        EXPECT_EQ (status (id), "40") << id;
    }
    const auto stored = newestEor (ids[0]);
    EXPECT_EQ (shownEors (otherShown)["W-140"], stored);
    EXPECT_EQ (notices.shown,
               juce::StringArray ("i:" + TRANS ("Message") + ":" + TRANS ("trying to resend ") + "W-140.",
                                  "i:" + TRANS ("Message") + ":"
                                      + vtest::textWithValues (TRANS ("SignRacun_poslano_drugje"), juce::StringArray (juce::String ("W-140"), stored))));
}

// The invoice window's own exchange is under way when another workstation presses "SignRacun":
// the invoice goes to the service once, and the other workstation tells the EOR it got.
TEST_F (FiscalResend, AResendWhileTheIssuingWorkstationIsStillSendingWaitsForItsEor)
{
    auto d = vtest::InvoiceFixture::data();
    d.racunId = 6;
    Invoice first (d, &fiscal.query);
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=41, oznaka='S-6' WHERE id=6"));
    const auto before = service.exchanges().size();

    SqlitetoXml::disconnect();
    int go[2];
    ASSERT_EQ (pipe (go), 0);
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // The issuing workstation confirms once the other one has announced the invoice.
        close (go[1]);
        char byte = 0;
        if (::read (go[0], &byte, 1) == 1)
        {
            try
            {
                first.sendMessage ([&] { return fiscal.query.sqlQueryNA ("UPDATE racun SET status=40 WHERE id=6 AND status=41"); });
            }
            catch (...)
            {
                _exit (1);
            }
        }
        _exit (0);
    }
    close (go[0]);
    RecordedNotices notices;
    // Released once, by the announcement: the box saying it went from the other workstation comes
    // after the issuing one has ended, and nobody reads the pipe then.
    notices.beforeSending = [&] (const juce::String& text) {
        if (text.startsWith (TRANS ("trying to resend ")))
            EXPECT_EQ (::write (go[1], "g", 1), 1);
    };
    fr::resendWaiting (true, notices);
    close (go[1]);
    int childStatus = 0;
    waitpid (child, &childStatus, 0);
    EXPECT_TRUE (WIFEXITED (childStatus) && WEXITSTATUS (childStatus) == 0);

    EXPECT_EQ (service.exchanges().size(), before + 1);
    EXPECT_EQ (eorCount (6), 1);
    EXPECT_EQ (status (6), "40");
    EXPECT_EQ (notices.shown,
               juce::StringArray ("i:" + TRANS ("Message") + ":" + TRANS ("trying to resend ") + "S-6.",
                                  "i:" + TRANS ("Message") + ":"
                                      + vtest::textWithValues (TRANS ("SignRacun_poslano_drugje"), juce::StringArray (juce::String ("S-6"), newestEor (6)))));
}

// The request kept with the journal row is sent only whole: parsed strictly, with no document
// type, and checked against the service's schema before anything is signed; a damaged one is
// refused with the reason and a word on what to do, nothing is written or sent, and the invoice
// keeps waiting.
TEST_F (FiscalResend, ADamagedStoredRequestIsRefusedWithItsReasonAndNothingIsSent)
{
    struct Case
    {
        const char* name;
        std::function<juce::String (const juce::String&)> damage;
        const char* reasonHas;
    };
    const Case cases[] = {
        { "cut inside a closing tag", [] (const juce::String& t) { return t.substring (0, t.indexOf ("</fu:ProtectedID>") + 5); },
          "" },
        { "a document type with an entity",
          [] (const juce::String& t) {
              return t.replace ("?>", "?>\n<!DOCTYPE soapenv:Envelope [<!ENTITY notes \"Podtaknjeno\">]>")
                  .replace ("<fu:SpecialNotes>Opomba</fu:SpecialNotes>", "<fu:SpecialNotes>&notes;</fu:SpecialNotes>");
          },
          "" },
        { "an element the schema requires left out",
          [] (const juce::String& t) { return t.replace ("<fu:PaymentAmount>12.20</fu:PaymentAmount>", ""); }, "PaymentAmount" },
        { "an amount of a wrong form",
          [] (const juce::String& t) { return t.replace ("<fu:InvoiceAmount>12.20</fu:InvoiceAmount>", "<fu:InvoiceAmount>12,20</fu:InvoiceAmount>"); },
          "InvoiceAmount" },
    };
    int racunId = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status) VALUES(" + juce::String (racunId)
                                              + ",0,2017," + juce::String (200 + racunId) + ",1,20)"));
        const auto label = "D-" + juce::String (racunId);
        const int row = waitingInvoice (racunId, 41, label, [] (FursInvoiceData& d) { d.specialNotes = "Opomba"; });
        const auto mesid = fiscal.value ("SELECT mesid FROM fuinvoice WHERE id=" + juce::String (row));
        const auto stored = fiscal.value ("SELECT request FROM fumessage WHERE id=" + mesid);
        ASSERT_TRUE (stored.contains ("<fu:SpecialNotes>Opomba</fu:SpecialNotes>"));
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE fumessage SET request=? WHERE id=" + mesid, { c.damage (stored) }));
        const auto before = service.exchanges().size();
        const int messages = fiscal.journalRows(), rows = fiscal.count ("fuinvoice");

        RecordedNotices notices;
        fr::resendWaiting (true, notices);
        EXPECT_EQ (service.exchanges().size(), before);
        EXPECT_EQ (fiscal.journalRows(), messages);
        EXPECT_EQ (fiscal.count ("fuinvoice"), rows);
        EXPECT_EQ (status (racunId), "41");
        ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
        EXPECT_TRUE (notices.shown[1].startsWith ("w:")) << notices.shown[1];
        EXPECT_TRUE (notices.shown[1].contains (TRANS ("furs_reason_request_damaged"))) << notices.shown[1];
        EXPECT_TRUE (notices.shown[1].contains (TRANS ("furs_reason_request_damaged_todo"))) << notices.shown[1];
        EXPECT_TRUE (notices.shown[1].contains (c.reasonHas)) << notices.shown[1];
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=" + juce::String (racunId)));
        ++racunId;
    }
}

namespace
{
/** What a case changes of a waiting invoice: its stored request, and a statement on its rows. */
struct FiscalWorkRows
{
    juce::String request;
    juce::String sql;
};

/** The company's key certified by the test CA for another taxpayer, 87654321, as PKCS#12. */
juce::File foreignCertificate (const vtest::TempFolder& where)
{
    const auto& pki = vtest::FiscalTestPki::get();
    const auto quoted = [] (const juce::File& f) { return "'" + f.getFullPathName() + "'"; };
    const auto csr = where.file ("foreign.csr"), pem = where.file ("foreign.pem"), p12 = where.file ("foreign.p12");
    setenv ("VINDORO_PKI_PASSWORD", vtest::FiscalTestPki::kPassword, 1);
    vtest::FiscalTestPki::openssl ("req -new -key " + quoted (pki.companyKey) + " -subj '/C=XX/O=Other/OU=AAA/OU=87654321/CN=Tuja klet' -out "
                                   + quoted (csr));
    vtest::FiscalTestPki::openssl ("x509 -req -in " + quoted (csr) + " -CA " + quoted (pki.caCertificate) + " -CAkey "
                                   + quoted (pki.folder.getChildFile ("ca.key")) + " -set_serial 70100 -days 3650 -extfile "
                                   + quoted (pki.folder.getChildFile ("ext.cnf")) + " -extensions client -out " + quoted (pem));
    vtest::FiscalTestPki::openssl ("pkcs12 -export -in " + quoted (pem) + " -inkey " + quoted (pki.companyKey)
                                   + " -name company -passout env:VINDORO_PKI_PASSWORD -out " + quoted (p12));
    return p12;
}
} // namespace

// A stored request whole by the schema may still not be the invoice's: before it is signed again
// it is compared with the rows stored beside it and its protective code computed again. Whatever
// of it, or of those rows, was changed since, the re-send is refused naming the field, nothing is
// written or sent, and the invoice keeps waiting.
TEST_F (FiscalResend, AStoredRequestThatDisagreesWithItsRowsIsRefusedNamingTheField)
{
    vtest::TempFolder certificates;
    const auto foreign = foreignCertificate (certificates).getFullPathName();
    const auto inRequest = [] (const char* from, const char* to) {
        return [from = juce::String (from), to = juce::String (to)] (FiscalWorkRows& rows) { rows.request = rows.request.replace (from, to); };
    };
    const auto inDatabase = [] (const char* sql) { return [sql = juce::String (sql)] (FiscalWorkRows& rows) { rows.sql = sql; }; };
    struct Case
    {
        const char* name;
        std::function<void (FiscalWorkRows&)> change;
        const char* field;
        bool foreignCertificate = false;
    };
    const Case cases[] = {
        { "the amount in the request", inRequest ("<fu:InvoiceAmount>12.20</fu:InvoiceAmount>", "<fu:InvoiceAmount>99.00</fu:InvoiceAmount>"),
          "fu:InvoiceAmount" },
        { "the amount in its row", inDatabase ("UPDATE fuinvoice SET skupniznesek=99 WHERE id=%row%"), "fu:InvoiceAmount" },
        { "a tax in its seller row", inDatabase ("UPDATE fuseller SET vattaxamounth=3.30 WHERE id=(SELECT seller FROM fuinvoice WHERE id=%row%)"),
          "fu:TaxAmount" },
        { "the invoice's number", inDatabase ("UPDATE racun SET zaporedna=299 WHERE id=%racun%"), "fu:InvoiceNumber" },
        { "the premise in the request", inRequest ("<fu:BusinessPremiseID>P1</fu:BusinessPremiseID>", "<fu:BusinessPremiseID>P2</fu:BusinessPremiseID>"),
          "fu:BusinessPremiseID" },
        { "the device in its row", inDatabase ("UPDATE fuinvoice SET edid='B7' WHERE id=%row%"), "fu:ElectronicDeviceID" },
        { "the time of issue in the request", inRequest ("<fu:IssueDateTime>2017-03-01T10:15:00</fu:IssueDateTime>",
                                                         "<fu:IssueDateTime>2017-03-01T09:15:00</fu:IssueDateTime>"),
          "fu:IssueDateTime" },
        { "request and certificate both another taxpayer's", inRequest ("<fu:TaxNumber>12345678</fu:TaxNumber>", "<fu:TaxNumber>87654321</fu:TaxNumber>"),
          "fu:TaxNumber", true },
        { "a note the protective code does not cover", inRequest ("</fu:ProtectedID>", "</fu:ProtectedID><fu:SpecialNotes>Podtaknjeno</fu:SpecialNotes>"),
          "fu:SpecialNotes" },
    };
    int racunId = 40;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        service.configure (fiscal.settings(), fiscal.work.get());
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status) VALUES(" + juce::String (racunId)
                                              + ",0,2017," + juce::String (200 + racunId) + ",1,20)"));
        const auto label = "R-" + juce::String (racunId);
        const int row = waitingInvoice (racunId, 41, label);
        const auto mesid = fiscal.value ("SELECT mesid FROM fuinvoice WHERE id=" + juce::String (row));
        FiscalWorkRows rows { fiscal.value ("SELECT request FROM fumessage WHERE id=" + mesid), {} };
        const auto original = rows.request;
        c.change (rows);
        ASSERT_TRUE (rows.request != original || rows.sql.isNotEmpty());
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE fumessage SET request=? WHERE id=" + mesid, { rows.request }));
        if (rows.sql.isNotEmpty())
            ASSERT_TRUE (fiscal.query.sqlQueryNA (rows.sql.replace ("%row%", juce::String (row)).replace ("%racun%", juce::String (racunId))));
        if (c.foreignCertificate)
            fiscal.settings().setValue ("p12_file", foreign);
        const auto before = service.exchanges().size();
        const int messages = fiscal.journalRows(), fiscalRows = fiscal.count ("fuinvoice");

        RecordedNotices notices;
        fr::resendWaiting (true, notices);
        EXPECT_EQ (service.exchanges().size(), before);
        EXPECT_EQ (fiscal.journalRows(), messages);
        EXPECT_EQ (fiscal.count ("fuinvoice"), fiscalRows);
        EXPECT_EQ (status (racunId), "41");
        ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
        EXPECT_TRUE (notices.shown[1].startsWith ("w:")) << notices.shown[1];
        EXPECT_TRUE (notices.shown[1].contains (TRANS ("furs_reason_request_differs"))) << notices.shown[1];
        EXPECT_TRUE (notices.shown[1].contains (c.field)) << notices.shown[1];
        EXPECT_TRUE (notices.shown[1].contains (TRANS ("furs_reason_request_differs_todo").trim())) << notices.shown[1];
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=" + juce::String (racunId)));
        ++racunId;
    }
}

// A re-send is signed only under the certificate of the taxpayer whose invoice it is: another
// taxpayer's is refused before signing, naming both tax numbers, and nothing is written or sent.
// A re-send that would go under another taxpayer, or whose answer could not be proven, is refused
// with the reason before anything is written or sent; with the settings put right it goes.
TEST_F (FiscalResend, ASettingUnderWhichTheInvoiceCannotGoRefusesItBeforeAnythingIsWritten)
{
    vtest::TempFolder certificates;
    struct Case
    {
        const char* name;
        const char* key;
        juce::String value;
        juce::StringArray told;
    };
    const Case cases[] = {
        { "another taxpayer's certificate", "p12_file", foreignCertificate (certificates).getFullPathName(), { "12345678", "87654321" } },
        { "a reply CA not named by its full path", "CA_signature_check_cert", "ca.pem", { TRANS ("furs_reason_no_ca") } },
        { "trusted CAs not named by their full path", "trusted_certificates_file", "cacerts.pem", { TRANS ("furs_reason_tls_ca_file") } },
    };
    waitingInvoice (1, 41, "T-1");
    const auto before = service.exchanges().size();
    const int messages = fiscal.journalRows(), rows = fiscal.count ("fuinvoice");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        service.configure (fiscal.settings(), fiscal.work.get());
        fiscal.settings().setValue (c.key, c.value);
        RecordedNotices notices;
        fr::resendWaiting (true, notices);
        EXPECT_EQ (service.exchanges().size(), before);
        EXPECT_EQ (fiscal.journalRows(), messages);
        EXPECT_EQ (fiscal.count ("fuinvoice"), rows);
        EXPECT_EQ (status (1), "41");
        ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
        EXPECT_TRUE (notices.shown[1].startsWith ("w:")) << notices.shown[1];
        for (const auto& word : c.told)
            EXPECT_TRUE (notices.shown[1].contains (word)) << notices.shown[1];
    }

    service.configure (fiscal.settings(), fiscal.work.get());
    RecordedNotices again;
    fr::resendWaiting (true, again);
    EXPECT_EQ (status (1), "40");
    EXPECT_EQ (service.exchanges().size(), before + 1);
}

// An invoice left waiting by an older version has no request kept with its journal row, and its
// message file lies only in the folder of the workstation that sent it. Another workstation builds
// the request again from the stored fiscal rows, the stored protective code and the issue time its
// QR digits carry, and sends it when the protective code computes again from them; otherwise it
// refuses, naming the workstation that issued the invoice.
TEST_F (FiscalResend, AnInvoiceWaitingFromBeforeTheUpgradeIsSentFromAnotherWorkstationByBuildingItsRequestAgain)
{
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO host(id,hostname,address,hash) VALUES(7,'BLAGAJNA-1','','h7')"));
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE glavna SET host=7 WHERE id=900"));
    vtest::TempFolder second;
    struct Case
    {
        const char* name;
        int racunId;
        std::function<void (FursInvoiceData&)> shape;
        const char* afterwards; // a statement spoiling what the request is built again from
        bool sent;
    };
    const Case cases[] = {
        { "as it was issued", 1, {}, "", true },
        { "with notes, a foreign operator and the exempt amount", 5,
          [] (FursInvoiceData& d) {
              d.specialNotes = "Opomba z 'narekovaji' & znaki <>";
              d.operatorTaxNumber = "NULL";
              d.foreignOperator = true;
              d.sellers[0].vat[0] = { "NULL", "NULL", "NULL" };
              d.sellers[0].exemptVatTaxableAmount = "12.20";
          },
          "", true },
        { "its issue time gone with its QR digits", 6, {}, "UPDATE fuinvoice SET QR=NULL WHERE racunid=6", false },
        { "an amount changed since", 3, {}, "UPDATE fuinvoice SET skupniznesek=12.3 WHERE racunid=3", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        service.configure (fiscal.settings(), fiscal.work.get());
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET glavna=900 WHERE id=" + juce::String (c.racunId)));
        const auto label = "U-" + juce::String (c.racunId);
        const int row = waitingInvoice (c.racunId, 41, label, c.shape);
        const auto firstFile = fiscal.filled (fiscal.value ("SELECT m.uuid FROM fuinvoice f JOIN fumessage m ON m.id=f.mesid WHERE f.id="
                                                            + juce::String (row)));
        ASSERT_TRUE (firstFile.existsAsFile());
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE fumessage SET request=NULL"));
        if (juce::String (c.afterwards).isNotEmpty())
            ASSERT_TRUE (fiscal.query.sqlQueryNA (c.afterwards));

        service.configure (fiscal.settings(), second.get());
        const auto before = service.exchanges().size();
        RecordedNotices notices;
        fr::resendWaiting (true, notices);
        ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
        if (! c.sent)
        {
            EXPECT_EQ (service.exchanges().size(), before);
            EXPECT_EQ (status (c.racunId), "41");
            EXPECT_TRUE (notices.shown[1].startsWith ("w:")) << notices.shown[1];
            EXPECT_TRUE (notices.shown[1].contains ("BLAGAJNA-1")) << notices.shown[1];
            EXPECT_TRUE (notices.shown[1].contains (TRANS ("furs_reason_not_rebuilt"))) << notices.shown[1];
            ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET status=20 WHERE id=" + juce::String (c.racunId)));
            continue;
        }
        EXPECT_TRUE (notices.shown[1].startsWith ("i:" + TRANS ("Message") + ":" + TRANS ("Fiscalisation successful:"))) << notices.shown[1];
        EXPECT_EQ (status (c.racunId), "40");
        const auto exchanges = service.exchanges();
        ASSERT_EQ (exchanges.size(), before + 1);
        const auto& sent = exchanges.back();
        EXPECT_TRUE (sent.verdict.schemaValid) << sent.verdict.schemaErrors;
        EXPECT_TRUE (sent.verdict.signatureValid);
        EXPECT_TRUE (sent.verdict.zoiMatches);
        EXPECT_EQ (sentElement (sent, "fu:SubsequentSubmit"), "1");
        EXPECT_EQ (vtest::invoiceSequence (second.file ("filled").getChildFile (sentElement (sent, "fu:MessageID") + ".xml")),
                   vtest::invoiceSequence (firstFile).replace ("ProtectedID", "ProtectedID SubsequentSubmit"));
        for (auto* element : { "fu:TaxNumber", "fu:IssueDateTime", "fu:NumberingStructure", "fu:BusinessPremiseID", "fu:ElectronicDeviceID",
                               "fu:InvoiceNumber", "fu:InvoiceAmount", "fu:PaymentAmount", "fu:TaxRate", "fu:TaxableAmount", "fu:TaxAmount",
                               "fu:ExemptVATTaxableAmount", "fu:OperatorTaxNumber", "fu:ForeignOperator", "fu:ProtectedID", "fu:SpecialNotes" })
            EXPECT_EQ (sentElement (sent, element), vtest::elementText (firstFile, element)) << element;
    }
}
