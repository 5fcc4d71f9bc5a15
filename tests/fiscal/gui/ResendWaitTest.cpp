// The waits of a re-send, in Slovenian. For another workstation's exchange the stored rows are
// read on a worker while a progress window names the invoice and says another workstation is
// sending it; the message thread goes on with its work meanwhile, the wait ends when the other
// workstation's answer is there, and Cancel ends it. This workstation's own exchange runs on a
// worker behind the same window: Cancel ends the wait, and the answer is stored when it comes.
#include "fiscal/gui/ResendWait.h"

#include "fiscal/FiscalResend.h"
#include "fiscal/InvoiceClaim.h"
#include "support/DrawnText.h"
#include "support/FiscalStandIn.h"
#include "support/ScriptedAnswerer.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"
#include "support/XInput.h"

#include "fiscal/InvoiceTestParts.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
class ResendWaitWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};

/** Counts its ticks on the message thread: a frozen message thread counts none. */
struct Ticks : juce::Timer
{
    Ticks() { startTimer (20); }
    ~Ticks() override { stopTimer(); }
    void timerCallback() override
    {
        ++count;
        if (onTick)
            onTick();
    }
    std::atomic<int> count { 0 };
    std::function<void()> onTick;
};

/** A person at the wait's window, from the message loop the wait runs: once the window is modal
    (and `ready` says so), waits until the server gives it the keyboard, reads what it draws, then
    clicks its Cancel through the server. */
struct PersonAtTheWindow : juce::Timer
{
    explicit PersonAtTheWindow (juce::String statusText = juce::String (juce::CharPointer_UTF8 ("na njen odgovor čakam najdlje do")))
        : status (std::move (statusText))
    {
        startTimer (20);
    }
    ~PersonAtTheWindow() override { stopTimer(); }
    void timerCallback() override
    {
        auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (window == nullptr || (ready && ! ready()))
            return;
        // The click below runs the message loop: this acts once.
        stopTimer();
        onScreen = window->isShowing() && window->getPeer() != nullptr;
        if (! onScreen)
            return;
        title = window->getName();
        auto* peer = window->getPeer();
        focused = wtest::waitFor ([peer] {
            peer->grabFocus();
            return peer->isFocused();
        });
        const auto drawn = wtest::DrawnText::of (*window);
        drewTitle = drawn.drewWhole (title);
        drewWait = drawn.drewWhole (status);
        if (alsoReads)
            alsoReads (drawn);
        if (! cancels)
            return;
        auto* cancel = wtest::findChild<juce::TextButton> (*window, [] (juce::TextButton& b) { return b.getButtonText() == TRANS ("Cancel"); });
        clicked = cancel != nullptr && wtest::xClickAt (*cancel, cancel->getLocalBounds().getCentre());
        clickFault = wtest::xClickFault();
    }
    juce::String status;
    std::function<bool()> ready;
    bool cancels = true;   // false: reads the window and lets the wait go on
    std::function<void (const wtest::DrawnText&)> alsoReads;
    bool onScreen = false, focused = false, drewTitle = false, drewWait = false, clicked = false;
    juce::String title, clickFault;
};
} // namespace

TEST_F (ResendWaitWindow, NamesTheInvoiceWhileTheListGoesOnAndEndsWithTheAnswerOrCancel)
{
    struct Case
    {
        const char* name;
        bool cancel;
    };
    for (const auto c : { Case { "the other workstation's answer comes", false }, Case { "the person cancels", true } })
    {
        SCOPED_TRACE (c.name);
        vtest::ScriptedAnswerer answers;
        std::atomic<bool> answered { false }, onMessageThread { false };
        std::atomic<int> looks { 0 };
        // A wait never ended would stand: it gives up after ten seconds.
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
        auto stillSending = [&] (vindoro::FiscalResend::HeldElsewhere&) {
            ++looks;
            onMessageThread = onMessageThread || juce::MessageManager::getInstance()->isThisTheMessageThread();
            return ! answered.load() && juce::Time::getMillisecondCounter() < giveUp;
        };
        Ticks ticks;
        // The message thread goes on ticking while the worker reads; then the answer or Cancel.
        if (c.cancel)
            answers.cancelProgressWhen ([&] { return looks > 3 && ticks.count > 3; });
        else
            ticks.onTick = [&] {
                if (looks > 3 && ticks.count > 3)
                    answered = true;
            };
        const bool waited = vindoro::fiscal::waitWhileSentElsewhere ("2017-15", {}, stillSending, nullptr);
        EXPECT_EQ (waited, ! c.cancel);
        EXPECT_EQ (answers.progressTitles, juce::StringArray (juce::String (juce::CharPointer_UTF8 ("Račun 2017-15 pošilja druga delovna postaja"))));
        EXPECT_LT (juce::Time::getMillisecondCounter(), giveUp) << "the wait did not end with the answer or Cancel";
        EXPECT_GT (ticks.count.load(), 3);
        EXPECT_FALSE (onMessageThread.load()) << "the stored rows were read on the message thread";
    }
}

// Without a stand-in for the person: the window shows on the screen, names the invoice and says
// another workstation is sending it, and a click on its Cancel ends the wait, the invoice left
// waiting.
TEST_F (ResendWaitWindow, TheWindowShowsOnTheScreenAndItsCancelClickedEndsTheWait)
{
    // A wait never ended would stand: it gives up after twenty seconds.
    const auto giveUp = juce::Time::getMillisecondCounter() + 20000;
    std::atomic<int> looks { 0 };
    auto stillSending = [&] (vindoro::FiscalResend::HeldElsewhere&) {
        ++looks;
        return juce::Time::getMillisecondCounter() < giveUp;
    };
    PersonAtTheWindow person;
    const bool waited = vindoro::fiscal::waitWhileSentElsewhere ("2017-15", {}, stillSending, nullptr);
    EXPECT_TRUE (person.onScreen) << "no window of the wait came on the screen";
    EXPECT_EQ (person.title, juce::String (juce::CharPointer_UTF8 ("Račun 2017-15 pošilja druga delovna postaja")));
    EXPECT_TRUE (person.focused) << "the server gave the keyboard to " << wtest::xFocusHolder();
    EXPECT_TRUE (person.drewTitle);
    EXPECT_TRUE (person.drewWait);
    EXPECT_TRUE (person.clicked) << person.clickFault;
    EXPECT_FALSE (waited) << "the wait did not end as cancelled";
    EXPECT_LT (juce::Time::getMillisecondCounter(), giveUp) << "Cancel did not end the wait";
    EXPECT_GT (looks.load(), 0);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

namespace
{
/** The boxes of a run, recorded; its waits behind the re-send's windows, as the invoice list has them. */
struct WindowedNotices : vindoro::FiscalResend::Notices
{
    void information (const juce::String& title, const juce::String& text) override { shown.add ("i:" + title + ":" + text); }
    void warning (const juce::String& title, const juce::String& text) override { shown.add ("w:" + title + ":" + text); }
    bool waitWhileSentElsewhere (const juce::String& label, const vindoro::FiscalResend::HeldElsewhere& heldNow,
                                 const std::function<bool (vindoro::FiscalResend::HeldElsewhere&)>& stillSending) override
    {
        return vindoro::fiscal::waitWhileSentElsewhere (label, heldNow, stillSending, nullptr);
    }
    bool waitWhileSentHere (const juce::String& label, const std::function<bool (int)>& endsWithin) override
    {
        return vindoro::fiscal::waitWhileSentHere (label, endsWithin, nullptr);
    }
    bool waitWhileKeptReplyRead (const juce::String& label, const std::function<bool (int)>& endsWithin) override
    {
        return vindoro::fiscal::waitWhileKeptReplyRead (label, endsWithin, nullptr);
    }
    bool waitWhileOwnSendingGoesOn (const juce::String& label, const std::function<bool (int)>& endsWithin) override
    {
        return vindoro::fiscal::waitWhileOwnSendingGoesOn (label, endsWithin, nullptr);
    }
    juce::StringArray shown;
};

class ResendOwnExchangeWindow : public vtest::InvoiceStandInTest
{
protected:
    void SetUp() override
    {
        vtest::InvoiceStandInTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (vtest::resourcesFolder().getChildFile ("slovensko.txt"), true));
    }
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};
} // namespace

// "SignRacun" on an invoice this workstation sends itself, to a service that takes its seconds:
// the exchange runs on a worker behind a window that names the invoice while the message thread
// goes on; Cancel ends the wait at once and tells that the answer is stored when it comes, which
// it is, from the one request.
TEST_F (ResendOwnExchangeWindow, TheExchangeRunsBehindAWindowWhoseCancelEndsTheWaitAndItsAnswerIsStoredLater)
{
    constexpr int kServiceTakesMs = 8000;
    waitingAfterARefusal (20, 120, "2017-120");
    if (HasFatalFailure())
        return;
    const auto before = service.exchanges().size();
    service.setAnswerDelayMs (kServiceTakesMs);

    Ticks ticks;
    int ticksWhenShown = -1;
    PersonAtTheWindow person (juce::String (juce::CharPointer_UTF8 ("Čakam na odgovor davčne uprave")));
    // The person reads the window while the request is with the service, and the message thread
    // has gone on ticking meanwhile.
    person.ready = [&] {
        if (ticksWhenShown < 0)
            ticksWhenShown = ticks.count;
        return service.exchanges().size() > before && ticks.count > ticksWhenShown + 10;
    };
    WindowedNotices notices;
    EXPECT_EQ (vindoro::FiscalResend::resendWaiting (true, notices), vindoro::FiscalResend::Outcome::ran);
    const auto storedAtCancel = fiscal.value ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE racunid=20 ORDER BY id DESC LIMIT 1");
    const auto statusAtCancel = fiscal.value ("SELECT status FROM racun WHERE id=20");

    EXPECT_TRUE (person.onScreen) << "no window of the exchange came on the screen";
    EXPECT_EQ (person.title, juce::String (juce::CharPointer_UTF8 ("Račun 2017-120 pošiljam davčni upravi")));
    EXPECT_TRUE (person.focused) << "the server gave the keyboard to " << wtest::xFocusHolder();
    EXPECT_TRUE (person.drewTitle);
    EXPECT_TRUE (person.drewWait);
    EXPECT_TRUE (person.clicked) << person.clickFault;
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // Cancel ended the wait before the service answered: nothing of the answer was there yet.
    EXPECT_EQ (storedAtCancel, "");
    EXPECT_EQ (statusAtCancel, "41");
    ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
    EXPECT_EQ (notices.shown[0], "i:" + TRANS ("Message") + ":" + TRANS ("trying to resend ") + "2017-120.");
    EXPECT_EQ (notices.shown[1], "w:" + TRANS ("Error") + ":" + TRANS ("SignRacun_odgovor_pozneje").replace ("%s", "2017-120"));

    // The exchange goes on by itself and stores its answer when it comes.
    vindoro::FiscalResend::finishExchanges();
    service.setAnswerDelayMs (0);
    const auto eor = fiscal.value ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE racunid=20 ORDER BY id DESC LIMIT 1");
    EXPECT_EQ (eor.length(), 36);
    EXPECT_EQ (fiscal.value ("SELECT status FROM racun WHERE id=20"), "40");
    EXPECT_EQ (service.exchanges().size(), before + 1);
    EXPECT_EQ (vindoro::FiscalResend::waitingInvoices (fiscal.query).size(), 0u);
}

// "SignRacun" again on the invoice whose wait the person cancelled while this workstation's own
// exchange of it still goes on: the window says that the sending is this workstation's, not
// another's; the answer is waited for there and told as this workstation's, from the one request.
TEST_F (ResendOwnExchangeWindow, ARunAfterTheCancelWaitsForThisWorkstationsOwnExchangeStillUnderWay)
{
    constexpr int kServiceTakesMs = 8000;
    waitingAfterARefusal (21, 121, "2017-121");
    if (HasFatalFailure())
        return;
    const auto before = service.exchanges().size();
    service.setAnswerDelayMs (kServiceTakesMs);

    {
        // The first run: its wait cancelled once the request is with the service.
        PersonAtTheWindow person (juce::String (juce::CharPointer_UTF8 ("Čakam na odgovor davčne uprave")));
        person.ready = [&] { return service.exchanges().size() > before; };
        WindowedNotices notices;
        vindoro::FiscalResend::resendWaiting (true, notices);
        ASSERT_TRUE (person.clicked) << person.clickFault;
    }
    ASSERT_EQ (fiscal.value ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE racunid=21 ORDER BY id DESC LIMIT 1"), "")
        << "the service answered before the second run";

    PersonAtTheWindow person (juce::String (juce::CharPointer_UTF8 ("Čakam na odgovor davčne uprave")));
    person.cancels = false;
    WindowedNotices notices;
    EXPECT_EQ (vindoro::FiscalResend::resendWaiting (true, notices), vindoro::FiscalResend::Outcome::ran);
    service.setAnswerDelayMs (0);

    EXPECT_TRUE (person.onScreen) << "no window of the wait came on the screen";
    EXPECT_EQ (person.title, juce::String (juce::CharPointer_UTF8 ("Račun 2017-121 še pošilja ta delovna postaja")));
    EXPECT_TRUE (person.drewTitle);
    EXPECT_TRUE (person.drewWait);
    const auto eor = fiscal.value ("SELECT IFNULL(EOR,'') FROM fuinvoice WHERE racunid=21 ORDER BY id DESC LIMIT 1");
    EXPECT_EQ (eor.length(), 36);
    ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
    EXPECT_EQ (notices.shown[0], "i:" + TRANS ("Message") + ":" + TRANS ("trying to resend ") + "2017-121.");
    EXPECT_EQ (notices.shown[1], "i:" + TRANS ("Message") + ":" + TRANS ("Fiscalisation successful:") + " EOR = " + eor + ".");
    EXPECT_EQ (fiscal.value ("SELECT status FROM racun WHERE id=21"), "40");
    EXPECT_EQ (service.exchanges().size(), before + 1);
}

// Another workstation's claim on the invoice: the window names the computer that sends it, as
// its claim's row keeps it, and the time, by this workstation's clock, until which it waits for
// that computer's answer at the most (the claimant's limit and the margin from its first look).
TEST_F (ResendOwnExchangeWindow, TheWaitForAnotherWorkstationNamesItAndUntilWhenItWaits)
{
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum) VALUES"
                                          "(22,0,2017,122,1,41,'2017-03-01 10:15:00')"));
    constexpr int kClaimantMs = 3000;
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO fumessage(id,uuid,datetime,tip2,opomba,sending_until,sending_ms,sending_host) VALUES"
                                          "(950,'claim-of-b','2026-12-14 10:00:00',2,'NI ok',4000000000,"
                                          + juce::String (kClaimantMs) + ",'racunalnik-B')"))
        << fiscal.query.lastError;
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO fuinvoice(id,bpremid,edid,racunid,mesid) VALUES(960,1,'B1',22,950)"));
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE racun SET oznaka='2017-122' WHERE id=22"));

    const auto started = juce::Time::getCurrentTime();
    juce::Time shown;
    bool namedWithItsEnd = false;
    PersonAtTheWindow person (juce::String (juce::CharPointer_UTF8 ("delovna postaja racunalnik-B")));
    person.alsoReads = [&] (const wtest::DrawnText& drawn) {
        shown = juce::Time::getCurrentTime();
        // The end by this workstation's clock, to the second, somewhere between the run's start
        // and the window's first showing, the claim's length and the margin later.
        const auto length = juce::RelativeTime::milliseconds (kClaimantMs + vindoro::fiscal::kClaimMarginMs);
        for (auto at = started + length - juce::RelativeTime::seconds (1); at <= shown + length + juce::RelativeTime::seconds (1);
             at += juce::RelativeTime::seconds (1))
            namedWithItsEnd = namedWithItsEnd
                              || drawn.drewWhole (juce::String (juce::CharPointer_UTF8 ("na njen odgovor čakam najdlje do ")) + at.formatted ("%H:%M:%S"));
    };
    WindowedNotices notices;
    vindoro::FiscalResend::resendWaiting (true, notices);

    EXPECT_TRUE (person.onScreen) << "no window of the wait came on the screen";
    EXPECT_EQ (person.title, juce::String (juce::CharPointer_UTF8 ("Račun 2017-122 pošilja druga delovna postaja")));
    EXPECT_TRUE (person.drewWait) << "the computer that sends it was not named";
    EXPECT_TRUE (namedWithItsEnd) << "no end of the wait between " << started.toString (true, true) << " and " << shown.toString (true, true);
    EXPECT_TRUE (person.clicked) << person.clickFault;
    ASSERT_EQ (notices.shown.size(), 2) << notices.shown.joinIntoString ("\n");
    EXPECT_EQ (notices.shown[1], "w:" + TRANS ("Error") + ":" + TRANS ("SignRacun_cakanje_preklicano").replace ("%s", "2017-122"));
    EXPECT_EQ (fiscal.value ("SELECT status FROM racun WHERE id=22"), "41");
}

namespace
{
/** The kept reply of an invoice read slowly: each read waits until the test lets it go. */
struct SlowKeptReplies : vindoro::FiscalResend::Sender
{
    SlowKeptReplies() { vindoro::FiscalResend::setSender (this); }
    ~SlowKeptReplies() override
    {
        letGo.signal();
        vindoro::FiscalResend::finishExchanges();
        vindoro::FiscalResend::setSender (nullptr);
    }
    vindoro::FiscalResend::Sent send (const vindoro::FiscalResend::Waiting&, SQLtoXml&, std::function<bool()>) override
    {
        throw myexceptions::FursException ("nothing is sent while another workstation holds the invoice");
    }
    juce::String takeKeptReply (const vindoro::FiscalResend::Waiting&, SQLtoXml&, std::function<bool()>) override
    {
        letGo.wait (-1);
        return {};
    }
    juce::WaitableEvent letGo { true };
};

/** The wait's looks counted, as the stored rows are read behind the window. */
struct CountedLooks : WindowedNotices
{
    bool waitWhileSentElsewhere (const juce::String& label, const vindoro::FiscalResend::HeldElsewhere& heldNow,
                                 const std::function<bool (vindoro::FiscalResend::HeldElsewhere&)>& stillSending) override
    {
        return WindowedNotices::waitWhileSentElsewhere (label, heldNow, [&] (vindoro::FiscalResend::HeldElsewhere& held) {
            ++looks;
            return stillSending (held);
        });
    }
    std::atomic<int> looks { 0 };
};
} // namespace

// The wait names who holds the invoice whatever else the run does meanwhile: while the reply its
// newest message may have kept is still being read, several looks later, it names the claimant
// and its end as it did at first. A claim taken from this very computer, by the program here
// before it was started again, is named as this workstation's own, not another's.
TEST_F (ResendOwnExchangeWindow, TheWaitKeepsNamingWhoHoldsTheInvoiceAndNamesThisComputersOwnClaimAsItsOwn)
{
    struct Case
    {
        const char* name;
        juce::String host;
        int looksFirst; // looks while the kept reply is read before the person reads the window
        juce::String title, status;
    };
    const Case cases[] = {
        { "another workstation's claim while the kept reply is read", "racunalnik-B", 4,
          juce::String (juce::CharPointer_UTF8 ("Račun 2017-123 pošilja druga delovna postaja")),
          juce::String (juce::CharPointer_UTF8 ("delovna postaja racunalnik-B")) },
        { "this computer's own claim from before a restart", vindoro::fiscal::claimantName(), 0,
          juce::String (juce::CharPointer_UTF8 ("Račun 2017-123 pošilja ta delovna postaja")),
          juce::String (juce::CharPointer_UTF8 ("Pošiljala ga je ta delovna postaja")) },
    };
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO racun(id,tip,leto,zaporedna,fubprem,status,datum,oznaka) VALUES"
                                          "(23,0,2017,123,1,41,'2017-03-01 10:15:00','2017-123')"));
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO fumessage(id,uuid,datetime,tip2,opomba,sending_until,sending_ms,sending_host) VALUES"
                                          "(951,'claim-of-23','2026-12-14 10:00:00',2,'NI ok',4000000000,60000,'')"));
    ASSERT_TRUE (fiscal.query.sqlQueryNA ("INSERT INTO fuinvoice(id,bpremid,edid,racunid,mesid) VALUES(961,1,'B1',23,951)"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (fiscal.query.sqlQueryNA ("UPDATE fumessage SET sending_host=? WHERE id=951", { c.host }));
        SlowKeptReplies replies;
        CountedLooks notices;
        PersonAtTheWindow person (c.status);
        person.ready = [&] { return notices.looks.load() >= c.looksFirst; };
        bool namedTheEnd = false;
        person.alsoReads = [&] (const wtest::DrawnText& drawn) {
            // An end of the wait by this workstation's clock, never the start of the day.
            const auto now = juce::Time::getCurrentTime();
            for (auto at = now; at <= now + juce::RelativeTime::seconds (80); at += juce::RelativeTime::seconds (1))
                namedTheEnd = namedTheEnd || drawn.drewWhole (at.formatted ("%H:%M:%S"));
        };
        vindoro::FiscalResend::resendWaiting (true, notices);

        EXPECT_TRUE (person.onScreen) << "no window of the wait came on the screen";
        EXPECT_EQ (person.title, c.title);
        EXPECT_TRUE (person.drewWait) << "the wait did not say who holds the invoice";
        EXPECT_TRUE (namedTheEnd) << "the wait did not say until when";
        EXPECT_GE (notices.looks.load(), c.looksFirst);
        EXPECT_TRUE (person.clicked) << person.clickFault;
        EXPECT_EQ (fiscal.value ("SELECT status FROM racun WHERE id=23"), "41");
    }
}
