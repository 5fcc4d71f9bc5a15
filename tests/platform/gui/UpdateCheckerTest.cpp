/*
 * Tries the update check from version comparison and feed parsing up to whole checks over HTTPS.
 * The fixture starts an openssl server on loopback, points the one shared checker at it and has
 * the notifier write each report into `seen`. A test puts a feed in the server's folder, sets the
 * address, starts a check and turns the message loop until a report is counted. As the checker
 * outlives each test, it is cleaned up both before and after.
 */
#include "platform/gui/UpdateChecker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using vindoro::UpdateChecker;

namespace
{
// The versions go into the XML unescaped, into title, address and version attribute alike, so a
// test can pass character references along with a number. An empty list gives a well-formed
// channel without items.
juce::String appcastListing (std::initializer_list<const char*> versions)
{
    juce::String xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                       "<channel><title>Vindoro</title>";
    for (auto* v : versions)
        xml << "<item><title>Vindoro " << v << "</title>"
            << "<enclosure url=\"https://127.0.0.1/Vindoro-" << v << ".tar.gz\" sparkle:version=\"" << v
            << "\" length=\"1\" type=\"application/octet-stream\"/></item>";
    return xml + "</channel></rss>";
}

// Port 0 lets the system pick one. The probe closes on return, which leaves the port to a server
// about to start, or to a test that wants an address where nobody listens.
int freeLoopbackPort()
{
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    return probe.getBoundPort();
}

// An HTTPS server on loopback serving the files of a temporary folder, with a certificate made
// for 127.0.0.1 by the test; the folder doubles as the checker's trusted bundle.
class LoopbackFeedServer
{
public:
    // The key is written without a passphrase, so the server can start unattended, and the address
    // stands in subjectAltName as an IP entry, where a client checking a numeric host looks for
    // it.
    LoopbackFeedServer()
    {
        cert = temp.file ("cert.pem");
        const auto key = temp.file ("key.pem");
        juce::ChildProcess req;
        EXPECT_TRUE (req.start (juce::StringArray { "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                                    "-keyout", key.getFullPathName(), "-out", cert.getFullPathName(),
                                                    "-days", "2", "-subj", "/CN=127.0.0.1",
                                                    "-addext", "subjectAltName=IP:127.0.0.1" },
                                juce::ChildProcess::wantStdErr));
        // The certificate and key must be complete before the fork, as the server loads both when
        // it starts.
        req.waitForProcessToFinish (30000);

        port = freeLoopbackPort();
        pid = fork();
        // The forked copy becomes the server. It moves into the folder first because -WWW serves
        // paths relative to the working directory, and the certificate and key are named without a
        // path too.
        if (pid == 0)
        {
            const auto dir = temp.get().getFullPathName().toStdString();
            const auto portText = std::to_string (port);
            if (chdir (dir.c_str()) != 0)
                _exit (1);
            freopen ("/dev/null", "w", stdout);
            freopen ("/dev/null", "w", stderr);
            execlp ("openssl", "openssl", "s_server", "-WWW", "-quiet", "-accept", portText.c_str(),
                    "-cert", "cert.pem", "-key", "key.pem", (char*) nullptr);
            // Reached when openssl could not be run; _exit ends the copy without the exit handlers
            // it inherited from the test program.
            _exit (127);
        }

        // The fork returns before the server listens, so connections are tried until one is taken.
        // With refusals coming back at once, 100 tries with 50 ms pauses give it about 5 s.
        for (int i = 0; i < 100; ++i)
        {
            juce::StreamingSocket s;
            if (s.connect ("127.0.0.1", port, 100))
                break;
            juce::Thread::sleep (50);
        }
    }

    ~LoopbackFeedServer()
    {
        // A failed fork leaves -1, which kill would take as every process it may signal. The wait
        // reaps the server while its folder still exists, since members are destroyed after this
        // body.
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

    // The server opens the file at each request, so content may be put in or replaced while it
    // runs.
    void serve (const juce::String& name, const juce::String& content) { temp.file (name).replaceWithText (content); }
    juce::String url (const juce::String& name) const { return "https://127.0.0.1:" + juce::String (port) + "/" + name; }
    juce::File certificate() const { return cert; }

private:
    vtest::TempFolder temp;
    juce::File cert;
    int port = 0;
    pid_t pid = -1;
};

// `calls` is what tells a report from none: `outcome` starts as failed, so by itself it would not
// show that a failure was reported.
struct Seen
{
    int calls = 0;
    UpdateChecker::Outcome outcome = UpdateChecker::Outcome::failed;
    UpdateChecker::Release release;
    bool userAsked = false;
};

// Sets the checker up as start-up does and records what it would tell the user.
class UpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& checker = UpdateChecker::getInstance();
        checker.cleanUp();
        checker.setLanguage ("sl_SI");
        // The feeds are measured against this version: 2.3.0 is newer, 2.2.0 up to date.
        checker.setAppDetails ("MyCompany", "Vindoro", "2.2.0");
        checker.setCaBundle (server.certificate());
        // The notifier holds the fixture's `this`, so it must not be called once the test is over;
        // TearDown's clean-up sees to that.
        checker.setNotifier ([this] (UpdateChecker::Outcome o, const UpdateChecker::Release& r, bool asked)
        {
            ++seen.calls;
            seen.outcome = o;
            seen.release = r;
            seen.userAsked = asked;
        });
    }

    void TearDown() override { UpdateChecker::getInstance().cleanUp(); }

    // Runs the message loop until the checker has reported (or 20 s passed).
    void waitForReport()
    {
        for (int i = 0; i < 400 && seen.calls == 0; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    LoopbackFeedServer server;
    vtest::LogCapture log;
    Seen seen;
};
} // namespace

TEST (UpdateCheckerVersions, ComparesNumberByNumber)
{
    struct Case { const char* a; const char* b; int sign; };
    // Compared as text, 2.10.0 would lose to 2.9.9, since "1" sorts before "9". A missing part
    // counts as zero, which makes 2.2 equal to 2.2.0.
    const Case cases[] = {
        { "2.2.0", "2.2.0", 0 }, { "2.2.1", "2.2.0", 1 }, { "2.10.0", "2.9.9", 1 },
        { "2.2", "2.2.0", 0 }, { "3", "2.99.99", 1 }, { "1.9", "2.0", -1 },
    };
    for (const auto& c : cases)
    {
        const int r = UpdateChecker::compareVersions (c.a, c.b);
        // Reduces the result to -1, 0 or 1, so the comparison is free to return any size of
        // number: 8 becomes 1 - 0 = 1.
        EXPECT_EQ ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST (UpdateCheckerVersions, NewestReleaseOfAFeed)
{
    // The newest stands in the middle, so taking the first or the last item would fail.
    auto newest = UpdateChecker::newestRelease (appcastListing ({ "2.1.0", "2.10.1", "2.3.0" }));
    ASSERT_TRUE (newest.has_value());
    EXPECT_EQ (newest->version, "2.10.1");
    EXPECT_EQ (newest->downloadUrl, "https://127.0.0.1/Vindoro-2.10.1.tar.gz");

    EXPECT_FALSE (UpdateChecker::newestRelease (appcastListing ({})).has_value());
    EXPECT_FALSE (UpdateChecker::newestRelease ("<html>not a feed").has_value());
}

// The feed is outside text: its title and version reach the box without what would hide or turn them.
TEST (UpdateCheckerVersions, AFeedsTitleAndVersionComePlain)
{
    // The references stand for a right-to-left override, a zero-width space, a next-line control
    // and a tag character.
    const auto newest = UpdateChecker::newestRelease (appcastListing ({ "2.1.0", "2.10.1&#x202E;&#x200B;&#x85;&#xE0041;" }));
    ASSERT_TRUE (newest.has_value());
    EXPECT_EQ (newest->version, "2.10.1");
    EXPECT_EQ (newest->title, "Vindoro 2.10.1");
}

TEST_F (UpdateCheckerTest, NewerVersionOnTheFeedIsAnnounced)
{
    server.serve ("appcast.xml", appcastListing ({ "2.1.0", "2.3.0" }));
    auto& checker = UpdateChecker::getInstance();
    checker.setAppcastUrl (server.url ("appcast.xml"));

    const auto started = juce::Time::getMillisecondCounter();
    checker.initialise();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 500u) << "start-up must not wait for the feed";

    waitForReport();
    ASSERT_EQ (seen.calls, 1);
    EXPECT_EQ (seen.outcome, UpdateChecker::Outcome::newerVersion);
    EXPECT_EQ (seen.release.version, "2.3.0");
    EXPECT_FALSE (seen.userAsked);
}

TEST_F (UpdateCheckerTest, SameVersionIsUpToDateAndReportedWhenAsked)
{
    server.serve ("appcast.xml", appcastListing ({ "2.0.0", "2.2.0" }));
    auto& checker = UpdateChecker::getInstance();
    checker.setAppcastUrl (server.url ("appcast.xml"));
    checker.checkWithUserInterface();

    waitForReport();
    ASSERT_EQ (seen.calls, 1);
    EXPECT_EQ (seen.outcome, UpdateChecker::Outcome::upToDate);
    EXPECT_TRUE (seen.userAsked);
}

TEST_F (UpdateCheckerTest, UnreachableOrUntrustedFeedFailsQuietlyWithALogLine)
{
    server.serve ("appcast.xml", appcastListing ({ "9.0.0" }));
    struct Case { juce::String url; bool trustServer; const char* logFragment; };
    const Case cases[] = {
        { "https://127.0.0.1:" + juce::String (freeLoopbackPort()) + "/appcast.xml", true, "not reachable" },
        { server.url ("missing.xml"), true, "lists no release" },   // s_server answers a missing file with a page, not a feed
        { server.url ("appcast.xml"), false, "not reachable" },   // our certificate is not in the system bundle
        { "http://127.0.0.1/appcast.xml", true, "not an HTTPS address" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        // Without the reset the count of the case before would end waitForReport at once, and its
        // log lines could satisfy the checks below.
        seen = {};
        log.clear();
        auto& checker = UpdateChecker::getInstance();
        checker.setAppcastUrl (c.url);
        checker.setCaBundle (c.trustServer ? server.certificate() : juce::File());
        checker.initialise();
        waitForReport();
        ASSERT_EQ (seen.calls, 1);
        EXPECT_EQ (seen.outcome, UpdateChecker::Outcome::failed);
        EXPECT_TRUE (log.contains ("<UpdateChecker::check> WARNING: update feed")) << log.lines().joinIntoString ("\n");
        EXPECT_TRUE (log.contains (c.logFragment)) << log.lines().joinIntoString ("\n");
    }
}

TEST_F (UpdateCheckerTest, CleanUpSilencesAPendingCheck)
{
    server.serve ("appcast.xml", appcastListing ({ "2.3.0" }));
    auto& checker = UpdateChecker::getInstance();
    checker.setAppcastUrl (server.url ("appcast.xml"));
    checker.initialise();
    // The message loop has not turned since the check began. The 300 ms of turning below give a
    // late report its chance to show up.
    checker.cleanUp();
    EXPECT_FALSE (checker.isChecking());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (seen.calls, 0);
}
