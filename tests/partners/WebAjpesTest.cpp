// The register web client against the loopback register: what it sends, what it keeps between
// clients, and how every kind of failure reaches its caller.
#include "partners/AjpesRegisterFixture.h"
#include "core/MyExceptions.h"
#include "support/FiscalTestPki.h"
#include "support/SystemCaFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using vtest::AjpesStandIn;
using Fault = AjpesStandIn::Fault;

const char* const kTransferText = "Error: Sending the message to Ajpes server failed!";

// Reads every node's text, so a test sees what an XPath picked.
class PageProbe : public WebAjpes
{
public:
    void read_xpath_nodes (xmlNodeSetPtr nodes) override
    {
        ++calls;
        texts.clear();
        if (nodes != nullptr)
            for (int i = 0; i < nodes->nodeNr; ++i)
                texts.add (nodeText (nodes->nodeTab[i]));
    }
    int calls = 0;
    juce::StringArray texts;
};

/** A log-in the register redirects where it must not go: it fails with the transfer text and one
    of the reasons (a "*" before each); the log lines it wrote come back, to tell the cause. */
juce::String refusedLogIn (const char* whenPassed, const juce::StringArray& reasons)
{
    vtest::LogCapture log;
    PageProbe client;
    try
    {
        client.login();
        ADD_FAILURE() << whenPassed;
    }
    catch (const myexceptions::curlException& e)
    {
        const juce::String thrown (e.what());
        EXPECT_TRUE (thrown.startsWith (juce::String (kTransferText) + "*")
                     && reasons.contains (thrown.fromFirstOccurrenceOf ("*", false, false)))
            << thrown;
    }
    return log.lines().joinIntoString ("\n");
}

// Everything written to standard error while it lives (libcurl's verbose trace would go there).
class StderrCapture
{
public:
    StderrCapture()
    {
        fflush (stderr);
        saved = dup (2);
        const int fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2 (fd, 2);
        close (fd);
    }
    ~StderrCapture() { restore(); }
    juce::String text()
    {
        restore();
        return file.loadFileAsString();
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        fflush (stderr);
        dup2 (saved, 2);
        close (saved);
        saved = -1;
    }
    vtest::TempFolder folder;
    juce::File file { folder.file ("stderr.txt") };
    int saved = -1;
};

// Another process at the far end of a pipe planted at a file's name, feeding it `text`: it holds
// the pipe open for reading, so that nobody who opens it to write waits, and opens it to write
// again and again, so that a reader waiting for a writer is answered, and reads what it put there.
class PipeFeeder
{
public:
    PipeFeeder (const juce::File& pipe, const std::string& text) : path (pipe.getFullPathName().toStdString())
    {
        reader = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE (reader, 0);
        const int writer = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_EQ (::write (writer, text.data(), text.size()), (ssize_t) text.size());
        ::close (writer);
        answering = std::thread ([this] {
            while (! stop)
            {
                if (const int w = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); w >= 0)
                    ::close (w);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
    }
    ~PipeFeeder()
    {
        stop = true;
        answering.join();
        ::close (reader);
    }

private:
    std::string path;
    int reader = -1;
    std::atomic<bool> stop { false };
    std::thread answering;
};

class RegisterClient : public vtest::AjpesRegisterTest
{
};

TEST_F (RegisterClient, LogInPostsTheWholeEscapedFormAndPagesCarryItsCookie)
{
    PageProbe client;
    client.login();
    client.get (reg.web.url() + AjpesStandIn::kLogout);

    const auto requests = reg.requests();
    ASSERT_EQ (requests.size(), 2u);
    const auto& login = requests[0];
    EXPECT_EQ (login.method, "POST");
    EXPECT_EQ (login.path, AjpesStandIn::kLogin);
    EXPECT_EQ (login.query, "method=checkuser");
    // "&", "+", "%" and "=" in the password would otherwise cut or change it on the way.
    EXPECT_EQ (login.body, "uporabnik=vinar&geslo=a%26b%2Bc%25d%3De");
    EXPECT_EQ (login.formField ("geslo"), "a&b+c%d=e");
    EXPECT_EQ (login.cookies, "");
    EXPECT_EQ (requests[1].method, "GET");
    EXPECT_EQ (requests[1].cookie (reg.sessionCookieName), reg.sessionCookieValue);
    for (auto& r : requests)
        vtest::expectClientHeaders (r);
    EXPECT_EQ (WebAjpes::requestHeaders(),
               juce::StringArray ({ "Accept: text/xml", "Content-Type: application/x-www-form-urlencoded; charset=utf-8",
                                    "Accept-Charset: utf-8" }));
}

TEST_F (RegisterClient, TheLogInReachesTheNextClientThroughTheCookieFile)
{
    juce::String cookieFile;
    {
        PageProbe first;
        first.login();
        cookieFile = first.getCookieFile();
    }
    EXPECT_EQ (cookieFile, replyFolder.file ("ajpes_cookie").getFullPathName());
    EXPECT_TRUE (juce::File (cookieFile).loadFileAsString().contains (reg.sessionCookieValue));
    // The session of the log-in is its owner's alone.
    struct stat info {};
    ASSERT_EQ (::stat (cookieFile.toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    PageProbe second;
    second.get (reg.web.url() + AjpesStandIn::kLogout);
    EXPECT_EQ (reg.requests().back().cookie (reg.sessionCookieName), reg.sessionCookieValue);
}

TEST_F (RegisterClient, AClientThatFailedStillWritesItsCookies)
{
    reg.inject (AjpesStandIn::kSearch, Fault::error500);
    {
        PageProbe client;
        client.login();
        EXPECT_THROW (client.get (reg.web.url() + AjpesStandIn::kSearch + "?status=1"), myexceptions::curlException);
    }
    EXPECT_TRUE (replyFolder.file ("ajpes_cookie").loadFileAsString().contains (reg.sessionCookieValue));
}

TEST_F (RegisterClient, AnAddressEndingInASlashMakesNoDoubleSlash)
{
    settings.user().setValue ("ajpes_url", reg.web.url() + "/");
    PageProbe client;
    EXPECT_EQ (client.getBaseUrl(), reg.web.url());
    client.login();
    ASSERT_EQ (reg.requests().size(), 1u);
    EXPECT_EQ (reg.requests()[0].path, AjpesStandIn::kLogin);
}

TEST_F (RegisterClient, RedirectIsFollowedAndTheLastAnswerCounts)
{
    reg.inject (AjpesStandIn::kLogin, Fault::redirect);
    {
        PageProbe client;
        client.login();
        client.setData ("//p");
        EXPECT_EQ (client.texts.joinIntoString ("|"), juce::String::fromUTF8 ("Dobrodošli"));
    }
    ASSERT_EQ (reg.requests().size(), 2u);
    EXPECT_EQ (reg.requests()[1].path, AjpesStandIn::kStart);
    EXPECT_EQ (reg.requests()[1].header ("Referer"), (reg.web.url() + AjpesStandIn::kLogin + "?method=checkuser").toStdString());

    reg.inject (AjpesStandIn::kLogin, Fault::redirectToError);
    vtest::LogCapture log;
    PageProbe client;
    try
    {
        client.login();
        FAIL() << "a redirect to a failing page passed";
    }
    catch (const myexceptions::curlException& e)
    {
        EXPECT_EQ (juce::String (e.what()), juce::String (kTransferText) + "*ajpes_reason_http*500");
    }
    EXPECT_TRUE (log.contains ("curl_easy_perform() failed: http error code = 500"));
}

// A 307 or 308 answer to the log-in makes libcurl post the same form again where the answer
// points: it may lead nowhere but to the register's own scheme, and only a few hops far.
TEST_F (RegisterClient, RedirectsStayOnTheRegistersSchemeAndEndAfterAFewHops)
{
    using Reply = vtest::HttpsStandIn::Reply;
    vtest::HttpsStandIn plain (vtest::HttpsStandIn::Transport::plain);
    plain.handle ("POST", AjpesStandIn::kLogin, [] (const auto&) { return Reply { 200, "<p>OK</p>" }; });
    for (const int status : { 301, 302, 307, 308 })
    {
        SCOPED_TRACE (status);
        const auto target = (plain.url() + AjpesStandIn::kLogin + "?method=checkuser").toStdString();
        reg.web.handle ("POST", AjpesStandIn::kLogin, [status, target] (const auto&) {
            return Reply { status, "", "text/html", { { "Location", target } } };
        });
        const auto logged = refusedLogIn ("a redirect to plain HTTP was followed", { "ajpes_reason_not_https", "ajpes_reason_other_host" });
        EXPECT_TRUE (logged.contains ("Unsupported protocol") || logged.contains ("redirected to another host")) << logged;
    }
    EXPECT_TRUE (plain.requests().empty()) << plain.requests()[0].body;

    // A register that sends the client round in a circle: a few hops, then the transfer text.
    // The hops' count ends it, not a time: each hop is a new TLS connection that loads the
    // system's CAs, which on a busy machine takes longer than a shortened transfer allows.
    reg.web.clearRequests();
    reg.web.handle ("POST", AjpesStandIn::kLogin,
                    [] (const auto&) { return Reply { 302, "", "text/html", { { "Location", "/circle.asp" } } }; });
    reg.web.handle ("GET", "/circle.asp", [] (const auto&) { return Reply { 302, "", "text/html", { { "Location", "/circle.asp" } } }; });
    vtest::LogCapture log;
    PageProbe client;
    try
    {
        client.login();
        ADD_FAILURE() << "a log-in sent round in a circle passed";
    }
    catch (const myexceptions::curlException& e)
    {
        EXPECT_EQ (juce::String (e.what()), juce::String (kTransferText) + "*ajpes_reason_redirects");
    }
    EXPECT_EQ (reg.requests().size(), 1u + (size_t) WebAjpes::kMaxRedirects);
    EXPECT_TRUE (log.contains ("Number of redirects hit maximum amount")) << log.lines().joinIntoString ("\n");
}

// The log-in form carries the password: a register that answers it with a redirect to another
// host, even a trusted https one, must not receive it there.
TEST_F (RegisterClient, TheLogInIsPostedToNoOtherHost)
{
    using Reply = vtest::HttpsStandIn::Reply;
    const auto& pki = vtest::FiscalTestPki::get();
    vtest::HttpsStandIn other (vtest::HttpsStandIn::Identity { pki.serverCertificate, pki.serverKey, {} });
    other.handle ("POST", AjpesStandIn::kLogin, [] (const auto&) { return Reply { 200, "<p>OK</p>" }; });
    other.handle ("GET", AjpesStandIn::kLogin, [] (const auto&) { return Reply { 200, "<p>OK</p>" }; });
    // Both hosts are trusted, so only the redirect rule can keep the form away.
    const auto bundle = replyFolder.file ("both.pem");
    bundle.replaceWithText (reg.web.certificateFile().loadFileAsString() + pki.caCertificate.loadFileAsString());
    settings.user().setValue ("trusted_certificates_file", bundle.getFullPathName());

    for (const int status : { 301, 302, 303, 307, 308 })
    {
        SCOPED_TRACE (status);
        const auto target = (other.url() + AjpesStandIn::kLogin + "?method=checkuser").toStdString();
        reg.web.handle ("POST", AjpesStandIn::kLogin, [status, target] (const auto&) {
            return Reply { status, "", "text/html", { { "Location", target } } };
        });
        const auto logged = refusedLogIn ("a log-in redirected to another host passed", { "ajpes_reason_other_host" });
        EXPECT_TRUE (logged.contains ("redirected to another host")) << logged;
    }
    EXPECT_TRUE (other.requests().empty()) << other.requests()[0].body;
}

// The register is a public site that the system's CAs vouch for (their folder a test's own here,
// in the system's place). The settings' CA file is what the fiscal connection trusts alone, the tax
// service's CA out of the box: the register trusts it beside the system's CAs, never in their place,
// and a register that neither vouches for is refused with the reason in the text the box shows.
TEST_F (RegisterClient, TrustsTheSystemsCasAndTheConfiguredCaFileBesideThem)
{
    const auto& pki = vtest::FiscalTestPki::get();
    const vtest::SystemCaFolder registerBySystem (reg.web.certificateFile());
    const vtest::SystemCaFolder otherSystemCa (pki.untrustedCaCertificate);
    const juce::String registerCa = reg.web.certificateFile().getFullPathName();
    struct Case
    {
        const char* name;
        const vtest::SystemCaFolder& systemCas;
        juce::String caFile;
        juce::String thrown; // empty: logged in
    };
    const Case cases[] = {
        { "the tax service's CA in the settings, the register certified by a system CA", registerBySystem,
          pki.caCertificate.getFullPathName(), {} },
        { "the same path saved with blanks around it", registerBySystem, "  " + pki.caCertificate.getFullPathName() + " ", {} },
        { "the start-up's file, not made yet", registerBySystem, replyFolder.file ("cacerts.pem").getFullPathName(), {} },
        { "a file that holds no certificate", registerBySystem, replyFolder.file ("prazno.pem").getFullPathName(), {} },
        { "no CA file", registerBySystem, {}, {} },
        { "the register's CA in the file alone", otherSystemCa, registerCa, {} },
        { "the register's CA in the file alone, saved with a trailing blank", otherSystemCa, registerCa + " ", {} },
        { "neither the system nor the file vouches", otherSystemCa, pki.caCertificate.getFullPathName(),
          juce::String (kTransferText) + "*ajpes_reason_tls" },
    };
    ASSERT_TRUE (replyFolder.file ("prazno.pem").replaceWithText ("ni certifikat\n"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reg.web.clearRequests();
        settings.user().setValue ("trusted_certificates_file", c.caFile);
        juce::String thrown;
        bool systemVouches = false;
        VTEST_WITH_SYSTEM_CA_FOLDER (c.systemCas, [&] {
            systemVouches = vtest::SystemCaFolder::acceptedByDefault (reg.web.url() + AjpesStandIn::kStart);
            reg.web.clearRequests();
            try
            {
                PageProbe client;
                client.login();
            }
            catch (const myexceptions::myException& e)
            {
                thrown = e.what();
            }
        });
        EXPECT_EQ (systemVouches, &c.systemCas == &registerBySystem) << "the test's folder of CAs is not in the system's place";
        EXPECT_EQ (thrown, c.thrown);
        EXPECT_EQ (reg.requestsTo (AjpesStandIn::kLogin).size(), c.thrown.isEmpty() ? 1u : 0u);
    }
}

// libcurl reads everything before an "@" as user and password and connects to the host after it:
// a target that starts with the register's own address must not pass for it.
TEST_F (RegisterClient, ALogInRedirectHidingAnotherHostBehindUserinfoIsRefused)
{
    using Reply = vtest::HttpsStandIn::Reply;
    const auto& pki = vtest::FiscalTestPki::get();
    vtest::HttpsStandIn other (vtest::HttpsStandIn::Identity { pki.serverCertificate, pki.serverKey, {} });
    other.handle ("POST", AjpesStandIn::kLogin, [] (const auto&) { return Reply { 200, "<p>OK</p>" }; });
    other.handle ("GET", AjpesStandIn::kLogin, [] (const auto&) { return Reply { 200, "<p>OK</p>" }; });
    const auto bundle = replyFolder.file ("both.pem");
    bundle.replaceWithText (reg.web.certificateFile().loadFileAsString() + pki.caCertificate.loadFileAsString());
    settings.user().setValue ("trusted_certificates_file", bundle.getFullPathName());

    const auto otherPlace = "127.0.0.1:" + juce::String (other.port()) + AjpesStandIn::kLogin + "?method=checkuser";
    const juce::String targets[] = {
        reg.web.url() + "@" + otherPlace,   // the register's origin, port and all, as userinfo
        "https://127.0.0.1:@" + otherPlace, // its host alone, with an empty password
    };
    for (const auto& target : targets)
        for (const int status : { 307, 308 })
        {
            SCOPED_TRACE (target + " " + juce::String (status));
            reg.web.handle ("POST", AjpesStandIn::kLogin, [status, t = target.toStdString()] (const auto&) {
                return Reply { status, "", "text/html", { { "Location", t } } };
            });
            const auto logged = refusedLogIn ("a log-in redirected behind userinfo passed", { "ajpes_reason_other_host" });
            EXPECT_TRUE (logged.contains ("redirected to another host")) << logged;
        }
    EXPECT_TRUE (other.requests().empty()) << other.requests()[0].header ("Authorization") << " " << other.requests()[0].body;
}

// The same origin as libcurl reads an address: scheme, host and port (the scheme's own when none
// is written); an address that names a user or password is never the register's.
TEST (RegisterClientTexts, OriginsAreComparedAsTheTransferReadsThem)
{
    struct Case
    {
        const char* base;
        const char* target;
        bool same;
    };
    const Case cases[] = {
        { "https://www.ajpes.si", "https://www.ajpes.si/prs/start.asp", true },
        { "https://www.ajpes.si", "https://WWW.AJPES.SI:443/start.asp", true },
        { "https://127.0.0.1:4430", "https://127.0.0.1:4430/start.asp?x=1:2", true },
        { "https://www.ajpes.si", "https://www.ajpes.si:@drugje.example/prs/", false },
        { "https://www.ajpes.si", "https://www.ajpes.si@drugje.example/prs/", false },
        { "https://127.0.0.1:4430", "https://127.0.0.1:4430@127.0.0.1:4431/prs/", false },
        { "https://www.ajpes.si", "https://uporabnik:geslo@www.ajpes.si/prs/", false },
        { "https://www.ajpes.si", "https://www.ajpes.si:8443/prs/", false },
        { "https://www.ajpes.si", "http://www.ajpes.si/prs/", false },
        { "https://www.ajpes.si", "https://drugje.example/www.ajpes.si", false },
        { "https://www.ajpes.si", "ni naslov", false },
    };
    for (auto& c : cases)
        EXPECT_EQ (WebAjpes::isSameOrigin (c.base, c.target), c.same) << c.base << " -> " << c.target;
}

TEST_F (RegisterClient, AReplyThatDoesNotEndStopsAtTheCapWithTheTransferText)
{
    using Reply = vtest::HttpsStandIn::Reply;
    PageProbe client;
    client.login();
    auto* page = client.getDocument();
    const size_t endless = 16 * (size_t) WebAjpes::kMaxReplyBytes;
    reg.web.handle ("GET", AjpesStandIn::kSearch, [endless] (const auto&) {
        Reply r;
        r.streamedBytes = endless;
        return r;
    });
    vtest::LogCapture log;
    try
    {
        client.get (reg.web.url() + AjpesStandIn::kSearch);
        FAIL() << "a reply of " << endless << " bytes was taken";
    }
    catch (const myexceptions::curlException& e)
    {
        EXPECT_EQ (juce::String (e.what()), juce::String (kTransferText) + "*ajpes_reason_too_large");
    }
    EXPECT_TRUE (log.contains ("the reply is larger than " + juce::String (WebAjpes::kMaxReplyBytes) + " bytes"))
        << log.lines().joinIntoString ("\n");
    EXPECT_EQ (client.getDocument(), page);

    // a page just under the cap is still read
    reg.web.handle ("GET", AjpesStandIn::kSearch, [] (const auto&) {
        return Reply { 200, "<html><body><p>" + std::string ((size_t) WebAjpes::kMaxReplyBytes - 100, 'a') + "</p></body></html>" };
    });
    client.get (reg.web.url() + AjpesStandIn::kSearch);
    client.setData ("//p");
    ASSERT_EQ (client.texts.size(), 1);
    EXPECT_EQ (client.texts[0].length(), WebAjpes::kMaxReplyBytes - 100);
}

enum class Arrange { error500, error404, held, untrustedCertificate, emptyAddress, nothingListening, plainAddress };

struct TransferFailure
{
    const char* name;
    Arrange arrange;
    const char* logged; // libcurl's or the server's side of it, which only the log tells
    const char* reason; // what the text shown names after the transfer text
};

void PrintTo (const TransferFailure& c, std::ostream* os) { *os << c.name; }

class TransferFailures : public vtest::AjpesRegisterTest, public ::testing::WithParamInterface<TransferFailure>
{
};

TEST_P (TransferFailures, ArriveAsTheTransferTextWithTheirReasonAndTheCauseInTheLog)
{
    const auto& c = GetParam();
    vtest::TempFolder other;
    switch (c.arrange)
    {
        case Arrange::error500: reg.inject (AjpesStandIn::kSearch, Fault::error500); break;
        case Arrange::error404: reg.inject (AjpesStandIn::kSearch, Fault::error404); break;
        case Arrange::held:
            shortenTransferTimeOut();
            reg.inject (AjpesStandIn::kSearch, Fault::hold);
            break;
        case Arrange::untrustedCertificate:
            vtest::HttpsStandIn::makeCertificate (other.file ("cert.pem"), other.file ("key.pem"));
            settings.user().setValue ("trusted_certificates_file", other.file ("cert.pem").getFullPathName());
            break;
        case Arrange::emptyAddress: settings.user().setValue ("ajpes_url", ""); break;
        case Arrange::nothingListening: settings.user().setValue ("ajpes_url", "https://127.0.0.1:1"); break;
        case Arrange::plainAddress: settings.user().setValue ("ajpes_url", "http://127.0.0.1:1"); break;
    }

    vtest::LogCapture log;
    PageProbe client;
    const auto started = std::chrono::steady_clock::now();
    try
    {
        client.get (client.getBaseUrl() + AjpesStandIn::kSearch + "?status=1&MAXREC=10000");
        FAIL() << c.name << ": no failure";
    }
    catch (const myexceptions::curlException& e)
    {
        EXPECT_EQ (juce::String (e.what()), juce::String (kTransferText) + "*" + c.reason) << c.name;
    }
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (8)) << c.name;
    EXPECT_TRUE (log.contains (c.logged)) << c.name << "\n" << log.lines().joinIntoString ("\n");
    EXPECT_EQ (client.getDocument(), nullptr) << c.name;
}

INSTANTIATE_TEST_SUITE_P (
    RegisterClient, TransferFailures,
    ::testing::Values (TransferFailure { "500 with a page", Arrange::error500, "http error code = 500", "ajpes_reason_http*500" },
                       TransferFailure { "404 with a page", Arrange::error404, "http error code = 404", "ajpes_reason_http*404" },
                       TransferFailure { "answer held past the time-out", Arrange::held, "Timeout was reached",
                                         "ajpes_reason_timeout" },
                       TransferFailure { "certificate not trusted", Arrange::untrustedCertificate,
                                         "SSL peer certificate or SSH remote key was not OK", "ajpes_reason_tls" },
                       TransferFailure { "empty address", Arrange::emptyAddress, "URL using bad/illegal format",
                                         "ajpes_reason_bad_address" },
                       TransferFailure { "nothing listening", Arrange::nothingListening, "Couldn't connect to server",
                                         "ajpes_reason_no_connection" },
                       TransferFailure { "an address without TLS", Arrange::plainAddress,
                                         "the address of the Ajpes server must begin with https://", "ajpes_reason_not_https" }));

TEST_F (RegisterClient, AFailedPageLeavesTheLastOneInPlace)
{
    PageProbe client;
    client.login();
    auto* page = client.getDocument();
    ASSERT_NE (page, nullptr);
    reg.inject (AjpesStandIn::kSearch, Fault::error500);
    EXPECT_THROW (client.get (reg.web.url() + AjpesStandIn::kSearch), myexceptions::curlException);
    EXPECT_EQ (client.getDocument(), page);
    client.setData ("//p");
    EXPECT_EQ (client.texts, juce::StringArray ({ "OK" }));
}

TEST_F (RegisterClient, APageTheParserCannotReadStopsBeforeAnyXPath)
{
    reg.inject (AjpesStandIn::kSearch, Fault::unreadable);
    PageProbe client;
    client.login();
    client.get (reg.web.url() + AjpesStandIn::kSearch);
    EXPECT_EQ (client.getDocument(), nullptr);
    try
    {
        client.setData ("//tbody//*[contains(@href,'podjetje.asp?')]");
        FAIL() << "XPath ran on no document";
    }
    catch (const myexceptions::AjpesException& e)
    {
        EXPECT_STREQ (e.what(), "Error: unable to create new XPath context");
    }
    EXPECT_EQ (client.calls, 0);
}

TEST_F (RegisterClient, AnInvalidExpressionNamesItself)
{
    PageProbe client;
    client.login();
    try
    {
        client.setData ("//p[");
        FAIL() << "an invalid expression passed";
    }
    catch (const myexceptions::AjpesException& e)
    {
        EXPECT_STREQ (e.what(), "Error: unable to evaluate xpath expression //p[");
    }
    EXPECT_EQ (client.calls, 0);

    client.setData ("//nothing");
    EXPECT_EQ (client.calls, 1);
    EXPECT_TRUE (client.texts.isEmpty());
}

TEST_F (RegisterClient, WithoutAReplyFolderNoClientIsBuilt)
{
    settings.user().setValue ("xml_ajpes_reply_dir", "");
    try
    {
        PageProbe client;
        FAIL() << "a client without a cookie folder was built";
    }
    catch (const myexceptions::AjpesException& e)
    {
        EXPECT_TRUE (juce::String (e.what()).contains ("xml_ajpes_reply_dir")) << e.what();
    }
    EXPECT_TRUE (reg.requests().empty());
}

// A fresh installation names a reply folder nobody has made yet: the client makes it, so that the
// log-in cookie reaches the page reader; a folder that cannot be made is refused by its setting.
TEST_F (RegisterClient, AReplyFolderNotYetMadeIsMadeOrRefusedByItsSetting)
{
    const auto fresh = replyFolder.file ("nova").getChildFile ("ajpes");
    settings.user().setValue ("xml_ajpes_reply_dir", fresh.getFullPathName());
    {
        PageProbe first;
        first.login();
    }
    EXPECT_TRUE (fresh.getChildFile ("ajpes_cookie").loadFileAsString().contains (reg.sessionCookieValue));
    // The session is kept where nobody else may even look.
    for (const auto& made : { fresh, fresh.getParentDirectory() })
    {
        struct stat info {};
        ASSERT_EQ (::stat (made.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 07777, 0700u) << made.getFullPathName();
    }
    PageProbe second;
    second.get (reg.web.url() + AjpesStandIn::kLogout);
    EXPECT_EQ (reg.requests().back().cookie (reg.sessionCookieName), reg.sessionCookieValue);

    reg.web.clearRequests();
    const auto aFile = replyFolder.file ("datoteka");
    ASSERT_TRUE (aFile.replaceWithText ("ni mapa"));
    settings.user().setValue ("xml_ajpes_reply_dir", aFile.getChildFile ("ajpes").getFullPathName());
    try
    {
        PageProbe client;
        FAIL() << "a client without a folder for its cookie was built";
    }
    catch (const myexceptions::AjpesException& e)
    {
        EXPECT_TRUE (juce::String (e.what()).contains ("xml_ajpes_reply_dir")) << e.what();
    }
    EXPECT_TRUE (reg.requests().empty());
}

// The next client reads the log-in cookie back from the reply folder and sends it to the register
// with the user's log-in: another user who may put files into that folder (or who owns it, or
// who is where its name leads), or what stands at the cookie's name in place of a plain file of the
// user's, chooses the session the user logs in with. Such a folder or cookie is refused before
// anything goes, naming it; the planted cookie stays as it was, read by nobody. The user's own
// folder, 0700, still logs in.
TEST_F (RegisterClient, ACookieAnotherCouldHavePlantedIsNeverSent)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    constexpr uid_t kOther = 65534;
    const auto give = [] (const juce::File& f) { ASSERT_EQ (::lchown (f.getFullPathName().toRawUTF8(), kOther, kOther), 0); };
    const auto mode = [] (const juce::File& f, mode_t m) { ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), m), 0); };
    const std::string planted = "127.0.0.1\tFALSE\t/\tFALSE\t0\t" + reg.sessionCookieName + "\tpodtaknjen\n";
    const auto plant = [&] (const juce::File& f) {
        ASSERT_TRUE (f.replaceWithData (planted.data(), planted.size()));
        give (f);
    };
    // Another user's folder with the cookie of their choice in it.
    const auto othersFolder = [&] (const juce::File& f) {
        ASSERT_TRUE (f.createDirectory());
        plant (f.getChildFile (WebAjpes::kCookieFileName));
        give (f);
        mode (f, 0755);
    };

    // The user's own folder that others may put files into, with a cookie another put there.
    const auto ownOpenWithPlanted = [&] (mode_t m) {
        return [&, m] (const juce::File& f, const juce::File&) {
            ASSERT_TRUE (f.createDirectory());
            mode (f, m);
            plant (f.getChildFile (WebAjpes::kCookieFileName));
        };
    };

    enum class Refused { no, folder, cookie, notFullPath };
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& folder, const juce::File& beside)> arrange;
        Refused refused;
        bool pipe = false;
        const char* setting = nullptr; // the setting's text, where it names no folder of the case
    };
    const Case cases[] = {
        { "its own folder, 0700", [&] (const juce::File& f, const juce::File&) { ASSERT_TRUE (f.createDirectory()); mode (f, 0700); },
          Refused::no },
        { "its own folder, sticky and open to all (1777)", ownOpenWithPlanted (01777), Refused::folder },
        { "its own folder, open to its group (0770)", ownOpenWithPlanted (0770), Refused::folder },
        { "another user's folder", [&] (const juce::File& f, const juce::File&) { othersFolder (f); }, Refused::folder },
        { "a link to another user's folder",
          [&] (const juce::File& f, const juce::File& beside) {
              othersFolder (beside);
              ASSERT_EQ (::symlink (beside.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
          },
          Refused::folder },
        { "the cookie a link to another user's cookie",
          [&] (const juce::File& f, const juce::File& beside) {
              othersFolder (beside);
              ASSERT_TRUE (f.createDirectory());
              mode (f, 0700);
              const auto theirs = beside.getChildFile (WebAjpes::kCookieFileName).getFullPathName();
              ASSERT_EQ (::symlink (theirs.toRawUTF8(), f.getChildFile (WebAjpes::kCookieFileName).getFullPathName().toRawUTF8()), 0);
          },
          Refused::cookie },
        { "the cookie a pipe another process feeds",
          [&] (const juce::File& f, const juce::File&) {
              ASSERT_TRUE (f.createDirectory());
              mode (f, 0700);
              ASSERT_EQ (::mkfifo (f.getChildFile (WebAjpes::kCookieFileName).getFullPathName().toRawUTF8(), 0600), 0);
          },
          Refused::cookie, true },
        // It would be looked for in whatever folder the program was started in.
        { "a folder named without its full path", [] (const juce::File&, const juce::File&) {}, Refused::notFullPath, false,
          "nikjer/ajpes" },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reg.web.clearRequests();
        const auto place = replyFolder.file ("primer" + juce::String (++n));
        ASSERT_TRUE (place.createDirectory());
        const auto folder = place.getChildFile ("ajpes");
        c.arrange (folder, place.getChildFile ("tuja"));
        if (HasFatalFailure())
            return;
        const auto cookie = folder.getChildFile (WebAjpes::kCookieFileName);
        std::optional<PipeFeeder> feeder;
        if (c.pipe)
            feeder.emplace (cookie, planted);
        settings.user().setValue ("xml_ajpes_reply_dir", c.setting != nullptr ? juce::String (c.setting) : folder.getFullPathName());

        juce::String thrown;
        try
        {
            PageProbe client;
            client.login();
        }
        catch (const myexceptions::myException& e)
        {
            thrown = juce::String::fromUTF8 (e.what());
        }
        for (const auto& r : reg.requests())
            EXPECT_NE (r.cookie (reg.sessionCookieName), "podtaknjen") << "sent with the planted cookie to " << r.path;
        if (c.refused == Refused::no)
        {
            EXPECT_EQ (thrown, "");
            EXPECT_EQ (reg.requestsTo (AjpesStandIn::kLogin).size(), 1u);
            EXPECT_TRUE (cookie.loadFileAsString().contains (reg.sessionCookieValue));
            continue;
        }
        EXPECT_TRUE (reg.requests().empty()) << "sent to " << reg.requests()[0].path;
        if (c.refused == Refused::notFullPath)
        {
            EXPECT_TRUE (thrown.contains ("xml_ajpes_reply_dir") && thrown.contains (c.setting)) << thrown;
            const auto stray = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (c.setting).upToFirstOccurrenceOf ("/", false, false));
            EXPECT_FALSE (stray.exists()) << "made in the working folder";
            stray.deleteRecursively();
            continue;
        }
        const auto [key, named] = c.refused == Refused::folder ? std::pair { "ajpes_reason_folder_refused", folder }
                                                               : std::pair { "ajpes_reason_cookie_refused", cookie };
        EXPECT_TRUE (thrown.contains (key) && thrown.contains (named.getFullPathName())) << thrown;
        if (! c.pipe)
            EXPECT_EQ (cookie.loadFileAsString(), juce::String (planted)) << "the planted cookie was changed";
    }
}

TEST_F (RegisterClient, NeitherPasswordNorSessionCookieReachStandardErrorOrTheLog)
{
    vtest::LogCapture log;
    juce::String errors;
    {
        StderrCapture capture;
        {
            PageProbe client;
            client.login();
            client.get (reg.web.url() + AjpesStandIn::kLogout);
        }
        errors = capture.text();
    }
    ASSERT_EQ (reg.logouts(), 1);
    ASSERT_EQ (reg.requests().back().cookie (reg.sessionCookieName), reg.sessionCookieValue); // it was sent
    const auto logText = log.lines().joinIntoString ("\n");
    for (const juce::String secret : { juce::String (reg.sessionCookieValue), juce::String (reg.password),
                                       juce::String ("a%26b%2Bc%25d%3De") })
    {
        EXPECT_FALSE (errors.contains (secret)) << secret;
        EXPECT_FALSE (logText.contains (secret)) << secret;
    }
}

TEST (RegisterClientTexts, QueryValuesAndQueryTextsAreEscapedByTheirOwnRules)
{
    struct Case
    {
        const char* in;
        const char* value;
        const char* text;
    };
    const Case cases[] = {
        { "Vinska klet", "Vinska%20klet", "Vinska%20klet" },
        { "\xc4\x8d", "%C4%8D", "%C4%8D" },
        { "_-.*!'()", "_-.*!'()", "_-.*!'()" },
        { "a&b=c+d%e/f?g", "a%26b%3Dc%2Bd%25e%2Ff%3Fg", "a&b=c+d%e/f?g" },
        { "  s=1&e=5012345000\r\n", "%20%20s%3D1%26e%3D5012345000%0D%0A", "s=1&e=5012345000" },
        { "s=1&e=KLET D\xc4\x8d\tX", "s%3D1%26e%3DKLET%20D%C4%8D%09X", "s=1&e=KLET%20D%C4%8D%09X" },
    };
    for (auto& c : cases)
    {
        const auto in = juce::String::fromUTF8 (c.in);
        EXPECT_EQ (WebAjpes::escapeQueryValue (in), c.value) << c.in;
        EXPECT_EQ (WebAjpes::escapeQueryText (in), c.text) << c.in;
    }
}
} // namespace
