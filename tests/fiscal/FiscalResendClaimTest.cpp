// Who sends a waiting invoice when workstations of one database differ: each a program of its own
// on the shared file, with its own settings. A claim lasts as long as its claimant's own exchange
// limit, whatever limit the workstation watching it has; a reply its claimant kept before it was
// killed is the invoice's answer, taken by the workstation that finds the claim abandoned instead
// of asking the service again.
#include "fiscal/FiscalResend.h"
#include "fiscal/InvoiceClaim.h"
#include "support/FiscalStandIn.h"
#include "support/TestChild.h"
#include "support/TestSupport.h"

#include "fiscal/InvoiceTestParts.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <map>

namespace fr = vindoro::FiscalResend;
using Fault = vtest::FiscalStandIn::Fault;

namespace
{
constexpr const char* kWorkstation = "FiscalResendClaimChild.DISABLED_AWorkstationSendsAgainWhatWaits";
// What the parent names to the workstation it starts.
constexpr const char* kSettingsVariable = "VINDORO_WORKSTATION_SETTINGS"; // the settings file to take over
constexpr const char* kLimitVariable = "VINDORO_WORKSTATION_LIMIT_MS";    // its exchange limit; empty: the program's
constexpr const char* kToldVariable = "VINDORO_WORKSTATION_TOLD";         // where it writes what it told, a line a box
constexpr const char* kKilledVariable = "VINDORO_WORKSTATION_KILLED";     // "1": killed once its reply is kept

void useSlovenian()
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
}

/** Every box a run shows, a line each ("i:" or "w:", the title, the text). */
struct ToldBoxes : fr::Notices
{
    void information (const juce::String& title, const juce::String& text) override { tell ("i:" + title + ":" + text); }
    void warning (const juce::String& title, const juce::String& text) override { tell ("w:" + title + ":" + text); }
    bool waitWhileSentElsewhere (const juce::String& label, const fr::HeldElsewhere& heldNow,
                                 const std::function<bool (fr::HeldElsewhere&)>& stillSending) override
    {
        if (onWait)
            onWait();
        return fr::Notices::waitWhileSentElsewhere (label, heldNow, stillSending);
    }
    virtual void tell (const juce::String& line) { shown.add (line.replace ("\n", " ")); }
    juce::StringArray shown;
    std::function<void()> onWait;
};

/** In the child: the workstation's run, its boxes written to the file the parent named. */
void aWorkstationSendsAgain()
{
    const char* settingsFile = std::getenv (kSettingsVariable);
    const char* told = std::getenv (kToldVariable);
    ASSERT_TRUE (settingsFile != nullptr && told != nullptr);
    vtest::TestSettings settings;
    auto& user = settings.user();
    juce::PropertiesFile::Options options;
    juce::PropertiesFile taken (juce::File (juce::String::fromUTF8 (settingsFile)), options);
    user.addAllPropertiesFrom (taken);
    const auto limit = juce::String::fromUTF8 (std::getenv (kLimitVariable) != nullptr ? std::getenv (kLimitVariable) : "");
    if (limit.isEmpty())
        user.removeValue ("furs_timeout_ms");
    else
        user.setValue ("furs_timeout_ms", limit.getIntValue());
    // Killed the moment its reply is kept and proven, before its answer is stored.
    if (juce::String (std::getenv (kKilledVariable)) == "1")
        Furs::setReplyVerifiedHook ([] (const juce::File&) { ::kill (::getpid(), SIGKILL); });
    useSlovenian();
    ToldBoxes boxes;
    fr::resendWaiting (true, boxes);
    juce::File (juce::String::fromUTF8 (told)).replaceWithText (boxes.shown.joinIntoString ("\n"));
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

const vtest::ChildWork kWorkstationWork (kWorkstation, aWorkstationSendsAgain);

/** Another workstation of the database: this test program started again, its settings those of
    the test with its own exchange limit (`limitMs`, 0 for the program's). */
class Workstation
{
public:
    Workstation (juce::PropertiesFile& settings, int limitMs, bool killedOnceItsReplyIsKept = false)
    {
        settings.saveIfNeeded();
        setenv (kSettingsVariable, settings.getFile().getFullPathName().toRawUTF8(), 1);
        setenv (kLimitVariable, limitMs > 0 ? juce::String (limitMs).toRawUTF8() : "", 1);
        setenv (kToldVariable, told.getFullPathName().toRawUTF8(), 1);
        setenv (kKilledVariable, killedOnceItsReplyIsKept ? "1" : "", 1);
        child = std::make_unique<vtest::TestChild> (kWorkstation, true);
    }
    ~Workstation() { told.deleteFile(); }

    bool started() const { return child->started(); }
    /** Waits for its end; true when it ended well. */
    bool ended() { return child->wait(); }
    juce::StringArray shown() const { return juce::StringArray::fromLines (told.loadFileAsString()); }
    juce::String lastWords() const { return child->lastWords(); }

private:
    juce::File told = juce::File::createTempFile (".workstation-told");
    std::unique_ptr<vtest::TestChild> child;
};
} // namespace

// Run only as a workstation of the tests below, which name its settings in the environment.
TEST (FiscalResendClaimChild, DISABLED_AWorkstationSendsAgainWhatWaits)
{
    aWorkstationSendsAgain();
}

class FiscalResendClaim : public vtest::InvoiceStandInTest
{
protected:
    void SetUp() override
    {
        vtest::InvoiceStandInTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useSlovenian();
    }
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    juce::String value (const juce::String& sql) { return fiscal.value (sql); }
    juce::String newestEor (int id)
    {
        return value ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE racunid=" + juce::String (id) + " ORDER BY id DESC LIMIT 1");
    }
    int eorCount (int id)
    {
        return value ("SELECT count(DISTINCT EOR) FROM fuinvoice WHERE racunid=" + juce::String (id) + " AND IFNULL(EOR,'')<>''").getIntValue();
    }
    /** The requests for invoice number `number` the service took since exchange `from`. */
    int requestsFor (int number, size_t from)
    {
        int sent = 0;
        const auto exchanges = service.exchanges();
        for (size_t i = from; i < exchanges.size(); ++i)
            sent += vtest::elementText (juce::String::fromUTF8 (exchanges[i].request.body.data(), (int) exchanges[i].request.body.size()),
                                        "fu:InvoiceNumber")
                            == juce::String (number)
                        ? 1
                        : 0;
        return sent;
    }
    juce::String told (const char* key, const juce::StringArray& values = {})
    {
        return "i:" + TRANS ("Message") + ":" + vtest::textWithValues (TRANS (key), values);
    }
};

// A workstation whose limit is long (the line to the service is slow there) sends an invoice; the
// service answers within that limit, but after the shorter limit of a workstation that presses
// "SignRacun" meanwhile and its margin. The one that pressed waits out the claimant's own limit,
// not its own: the invoice reaches the service once, keeps one EOR, and the second person is told
// it went from the other workstation. The service is slow on purpose here, as the subject is a
// claim outlasting the watcher's limit; each case takes as long as its service's answer.
TEST_F (FiscalResendClaim, AClaimLastsAsLongAsItsClaimantsOwnLimitWhateverTheWatchersLimit)
{
    struct Case
    {
        const char* name;
        int claimantMs, watcherMs, answerMs; // a limit of 0: the program's default
    };
    const Case cases[] = {
        { "claimant 60 s, watcher the default 20 s, the service answering in 38 s", 60000, 0, 38000 },
        { "claimant 40 s, watcher 3 s, the service answering in 21 s", 40000, 3000, 21000 },
    };
    int racunId = 30;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_GT (c.answerMs, (c.watcherMs > 0 ? c.watcherMs : Furs::kDefaultTimeoutMs) + vindoro::fiscal::kClaimMarginMs);
        ASSERT_LT (c.answerMs, c.claimantMs);
        const auto label = "L-" + juce::String (racunId);
        waitingAfterARefusal (racunId, 300 + racunId, label);
        if (HasFatalFailure())
            return;
        const auto before = service.exchanges().size();
        service.setAnswerDelayMs (c.answerMs);

        Workstation claimant (fiscal.settings(), c.claimantMs);
        ASSERT_TRUE (claimant.started());
        // It has claimed the invoice once its request is with the service.
        ASSERT_TRUE (service.waitForExchanges (before + 1, c.claimantMs)) << claimant.lastWords();
        if (c.watcherMs > 0)
            fiscal.settings().setValue ("furs_timeout_ms", c.watcherMs);
        else
            fiscal.settings().removeValue ("furs_timeout_ms");
        ToldBoxes watcher;
        fr::resendWaiting (true, watcher);
        EXPECT_TRUE (claimant.ended()) << claimant.lastWords();
        service.setAnswerDelayMs (0);
        fiscal.settings().removeValue ("furs_timeout_ms");

        const auto eor = newestEor (racunId);
        EXPECT_EQ (requestsFor (300 + racunId, before), 1);
        EXPECT_EQ (eorCount (racunId), 1);
        EXPECT_EQ (eor.length(), 36);
        EXPECT_EQ (value ("SELECT status FROM racun WHERE id=" + juce::String (racunId)), "40");
        EXPECT_EQ (claimant.shown(), juce::StringArray (told ("trying to resend ") + label + ".",
                                                        told ("Fiscalisation successful:") + " EOR = " + eor + "."));
        EXPECT_EQ (watcher.shown, juce::StringArray (told ("trying to resend ") + label + ".",
                                                     told ("SignRacun_poslano_drugje", { label, eor })));
        ++racunId;
    }
}

// The claimant is killed the moment its reply is kept and proven, before it stores the answer,
// while another workstation waits for it. Once that one finds the claim abandoned, the kept reply
// is the invoice's answer: it stores that first EOR and asks the service nothing.
TEST_F (FiscalResendClaim, AReplyKeptByAClaimantKilledBeforeStoringItIsTakenWhenItsClaimIsFoundAbandoned)
{
    waitingAfterARefusal (40, 340, "K-40");
    const auto before = service.exchanges().size();
    // The claimant's answer waits until the other workstation waits for it.
    service.inject (Fault::hold);
    fiscal.settings().removeValue ("furs_timeout_ms");
    Workstation claimant (fiscal.settings(), 0, true);
    ASSERT_TRUE (claimant.started());
    ASSERT_TRUE (service.waitForExchanges (before + 1, Furs::kDefaultTimeoutMs)) << claimant.lastWords();
    const auto kept = fiscal.work.file ("reply").getChildFile (service.exchanges().back().verdict.messageId + "_reply.xml");

    ToldBoxes watcher;
    watcher.onWait = [this] { service.releaseHeld(); };
    fr::resendWaiting (true, watcher);
    EXPECT_FALSE (claimant.ended()) << "the claimant was not killed once its reply was kept";

    const auto keptEor = vtest::elementText (kept, "fu:UniqueInvoiceID");
    ASSERT_EQ (keptEor.length(), 36) << "no reply was kept";
    EXPECT_EQ (requestsFor (340, before), 1) << "asked the service again";
    EXPECT_EQ (newestEor (40), keptEor);
    EXPECT_EQ (eorCount (40), 1);
    EXPECT_EQ (value ("SELECT status FROM racun WHERE id=40"), "40");
    EXPECT_EQ (watcher.shown, juce::StringArray (told ("trying to resend ") + "K-40.",
                                                 told ("Fiscalisation successful:") + " EOR = " + keptEor + "."));
}
