// The fiscal stand-in answers a workstation's TLS handshake at once however the workstations
// around it come and go: the tests fork their workstations from the process that drives the
// stand-in, so one is started, and another killed in the middle of its exchange, while a third
// shakes hands. With the stand-in's threads in that process, a forked workstation was seen to hang
// for good in its first TLS handshake, on a lock of the memory allocator that one of those threads
// held at the fork.
#include "support/FiscalStandIn.h"
#include "support/FiscalTestPki.h"
#include "support/TestChild.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** A workstation's TLS connection to the stand-in, with the company's client certificate: begun by
    the constructor (its first message sent), carried on by `finishWithin`. */
class Handshake
{
public:
    explicit Handshake (int port)
    {
        const auto& pki = vtest::FiscalTestPki::get();
        context = SSL_CTX_new (TLS_client_method());
        if (context == nullptr
            || SSL_CTX_use_certificate_file (context, pki.companyCertificate.getFullPathName().toRawUTF8(), SSL_FILETYPE_PEM) != 1
            || SSL_CTX_use_PrivateKey_file (context, pki.companyKey.getFullPathName().toRawUTF8(), SSL_FILETYPE_PEM) != 1
            || SSL_CTX_load_verify_locations (context, pki.caCertificate.getFullPathName().toRawUTF8(), nullptr) != 1)
            return;
        SSL_CTX_set_verify (context, SSL_VERIFY_PEER, nullptr);
        socket = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons ((uint16_t) port);
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        if (socket < 0 || ::connect (socket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
            return;
        fcntl (socket, F_SETFL, fcntl (socket, F_GETFL) | O_NONBLOCK);
        ssl = SSL_new (context);
        SSL_set_fd (ssl, socket);
        done = SSL_connect (ssl) == 1;
    }

    ~Handshake()
    {
        SSL_free (ssl);
        if (socket >= 0)
            close (socket);
        SSL_CTX_free (context);
    }

    Handshake (const Handshake&) = delete;
    Handshake& operator= (const Handshake&) = delete;

    bool begun() const { return ssl != nullptr; }

    /** Carries the handshake on as the server answers, for at most `ms`: whether it completed. */
    bool finishWithin (int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
        while (! done && ssl != nullptr)
        {
            const int result = SSL_connect (ssl);
            if (result == 1)
                return done = true;
            const int why = SSL_get_error (ssl, result);
            if (why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE)
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (until - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return false;
            pollfd waiting { socket, (short) (why == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0 };
            poll (&waiting, 1, (int) left);
        }
        return done;
    }

    /** Posts `body` to the service's address once the handshake is done (blocking). */
    bool post (const std::string& body)
    {
        if (! finishWithin (60000))
            return false;
        fcntl (socket, F_SETFL, fcntl (socket, F_GETFL) & ~O_NONBLOCK);
        const auto request = std::string ("POST ") + vtest::FiscalStandIn::kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             + "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string (body.size()) + "\r\n\r\n" + body;
        return SSL_write (ssl, request.data(), (int) request.size()) == (int) request.size();
    }

    /** Reads until the server answers or closes: the start of its answer. */
    std::string awaitAnswer()
    {
        char buffer[256];
        const auto n = SSL_read (ssl, buffer, sizeof (buffer));
        return std::string (buffer, (size_t) std::max (n, 0));
    }

private:
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    int socket = -1;
    bool done = false;
};

/** A workstation forked from this process: killed and reaped when the round ends, however it ends
    (a pid not yet reaped stays this process's child's). */
struct Forked
{
    explicit Forked (pid_t p) : pid (p) {}
    ~Forked() { end (true); }
    Forked (const Forked&) = delete;
    Forked& operator= (const Forked&) = delete;
    /** Kills it (or lets it end): its status. */
    int end (bool kill)
    {
        int status = 0;
        if (pid > 0)
        {
            if (kill)
                ::kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
        }
        pid = -1;
        return status;
    }
    pid_t pid;
};

int portOf (const juce::String& url)
{
    return url.fromLastOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("/", false, false).getIntValue();
}

/** The processes the test program's forking copy has forked and not yet reaped. */
std::vector<pid_t> forkedAndStanding()
{
    auto* forks = vtest::ChildServer::get();
    return forks != nullptr ? forks->children() : std::vector<pid_t> {};
}

bool among (const std::vector<pid_t>& pids, pid_t pid)
{
    return std::find (pids.begin(), pids.end(), pid) != pids.end();
}

/** The forking copy's children once the spare that a stand-in asked for as it began stands among
    them: the copy forks it when it reads the request, which on a busy machine may be after the
    stand-in has ended. `earlier` are the children before that stand-in began, `itsOwn` its process. */
std::vector<pid_t> withTheSpareForked (const std::vector<pid_t>& earlier, pid_t itsOwn)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    for (;;)
    {
        auto now = forkedAndStanding();
        for (const pid_t pid : now)
            if (pid != itsOwn && ! among (earlier, pid))
                return now;
        if (std::chrono::steady_clock::now() > until)
            return now;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

constexpr const char* kTwoTestsProgram = "FiscalStandInProcess.DISABLED_TwoTestsEachWithAStandIn";
} // namespace

// Started and killed as the several-workstation tests start and kill theirs (forked from this
// process), fifty times; a handshake the stand-in leaves unanswered for 2 s is the fault.
TEST (FiscalStandInProcess, AHandshakeIsAnsweredWhileWorkstationsAreStartedAndKilledAroundIt)
{
    constexpr int kRounds = 50;
    constexpr int kAnsweredWithinMs = 2000;
    vtest::FiscalStandIn service;
    const int port = portOf (service.url());
    ASSERT_GT (port, 0);
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        // A workstation in the middle of its exchange: the stand-in has its request and holds the answer.
        const auto before = service.exchanges().size();
        service.inject (vtest::FiscalStandIn::Fault::hold);
        Forked killed (fork());
        ASSERT_GE (killed.pid, 0);
        if (killed.pid == 0)
        {
            Handshake exchange (port);
            if (exchange.post ("<held/>"))
                exchange.awaitAnswer();
            _exit (0);
        }
        ASSERT_TRUE (service.waitForExchanges (before + 1)) << "the workstation's request did not reach the stand-in";

        Handshake shaking (port);
        ASSERT_TRUE (shaking.begun());
        int go[2];
        ASSERT_EQ (pipe (go), 0);
        Forked started (fork());
        ASSERT_GE (started.pid, 0);
        if (started.pid == 0)
        {
            close (go[1]);
            char byte = 0;
            [[maybe_unused]] const auto n = ::read (go[0], &byte, 1);
            _exit (0);
        }
        close (go[0]);
        EXPECT_TRUE (WIFSIGNALED (killed.end (true)));

        EXPECT_TRUE (shaking.finishWithin (kAnsweredWithinMs)) << "the handshake went unanswered";
        service.releaseHeld();
        close (go[1]);
        EXPECT_TRUE (WIFEXITED (started.end (false)));
        if (HasFailure())
            return;
    }
}

// A workstation of a loaded machine can take seconds between its handshake and its request (it
// was seen to take more than one): the stand-in answers it, as the service does, rather than hang
// up on an exchange the program made rightly.
TEST (FiscalStandInProcess, ARequestSentSecondsAfterItsHandshakeIsAnswered)
{
    vtest::FiscalStandIn service;
    Handshake exchange (portOf (service.url()));
    ASSERT_TRUE (exchange.finishWithin (60000));
    std::this_thread::sleep_for (std::chrono::seconds (3));
    ASSERT_TRUE (exchange.post ("<late/>"));
    EXPECT_EQ (exchange.awaitAnswer().rfind ("HTTP/1.1 ", 0), 0u) << "the stand-in hung up on the request";
    EXPECT_TRUE (service.waitForExchanges (1));
}

// A test's stand-in takes a process that stood before the test began and served no other test:
// what the test before did to its stand-in (a request answered, a fault injected and left) is not
// in it.
TEST (FiscalStandInProcess, EachTestsServiceStoodBeforeItAndServedNoOtherTest)
{
    pid_t earlierProcess = -1;
    const auto beforeIt = forkedAndStanding();
    {
        vtest::FiscalStandIn earlier;
        earlierProcess = earlier.processId();
        Handshake exchange (portOf (earlier.url()));
        ASSERT_TRUE (exchange.post ("<earlier/>"));
        exchange.awaitAnswer();
        ASSERT_TRUE (earlier.waitForExchanges (1));
        earlier.inject (vtest::FiscalStandIn::Fault::http500);
    }
    const auto standing = withTheSpareForked (beforeIt, earlierProcess);
    vtest::FiscalStandIn next;
    EXPECT_NE (next.processId(), earlierProcess);
    EXPECT_TRUE (among (standing, next.processId())) << "the stand-in's process was made when the test asked for it";
    EXPECT_TRUE (next.exchanges().empty()) << "the earlier test's exchange is in the next test's service";
    Handshake exchange (portOf (next.url()));
    ASSERT_TRUE (exchange.post ("<next/>"));
    EXPECT_EQ (exchange.awaitAnswer().rfind ("HTTP/1.1 500", 0), std::string::npos) << "the earlier test's fault reached the next test";
}

// The spare's service has the trusted server certificate: a stand-in asked for with the untrusted
// one is made for it, and a client that trusts only the test CA refuses it.
TEST (FiscalStandInProcess, AStandInWithTheUntrustedCertificateIsNotTheSpare)
{
    const auto beforeIt = forkedAndStanding();
    pid_t beforesOwn = -1;
    {
        vtest::FiscalStandIn before; // leaves a spare standing
        beforesOwn = before.processId();
    }
    const auto standing = withTheSpareForked (beforeIt, beforesOwn);
    ASSERT_FALSE (standing.empty()) << "no spare stands";
    vtest::FiscalStandIn untrusted (true);
    EXPECT_FALSE (among (standing, untrusted.processId()));
    Handshake shaking (portOf (untrusted.url()));
    ASSERT_TRUE (shaking.begun());
    EXPECT_FALSE (shaking.finishWithin (60000)) << "the service showed a certificate of the test CA";
}

// A service whose process was made before the test began fails the test that used it: a check
// that failed in it (a fault it does not know), or its process gone.
TEST (FiscalStandInProcess, AServiceThatDidNotEndWellFailsTheTestThatUsedIt)
{
    const auto beforeIt = forkedAndStanding();
    pid_t beforesOwn = -1;
    {
        vtest::FiscalStandIn before; // leaves a spare standing
        beforesOwn = before.processId();
    }
    static std::vector<pid_t> standing;
    static pid_t used;
    standing = withTheSpareForked (beforeIt, beforesOwn);
    EXPECT_NONFATAL_FAILURE (
        {
            vtest::FiscalStandIn service;
            used = service.processId();
            service.inject (static_cast<vtest::FiscalStandIn::Fault> (1000));
        },
        "has no fault 1000");
    EXPECT_TRUE (among (standing, used));
    standing = withTheSpareForked (standing, used);
    EXPECT_NONFATAL_FAILURE (
        {
            vtest::FiscalStandIn service;
            used = service.processId();
            ::kill (used, SIGKILL);
        },
        "the fiscal stand-in's process is gone");
    EXPECT_TRUE (among (standing, used));
}

// Run only as the program of the test below: two tests' stand-ins, the second's a spare, which
// leaves another spare standing at the program's end. Marks each test's stand-in once it stands.
TEST (FiscalStandInProcess, DISABLED_TwoTestsEachWithAStandIn)
{
    for (int test = 0; test < 2; ++test)
    {
        vtest::FiscalStandIn service;
        EXPECT_TRUE (service.exchanges().empty());
        [[maybe_unused]] const auto n = ::write (1, "@\n", 2);
    }
}

// Nothing the stand-ins of a test program made outlives it: no spare, no process of a stopped
// stand-in, no forking copy, running or unreaped; not when the program ends, nor when it is killed
// while its first test's stand-in stands.
TEST (FiscalStandInProcess, NothingIsLeftStandingAfterTheProgramEnds)
{
    EXPECT_EQ (vtest::leftBehindBy (kTwoTestsProgram), "");
    EXPECT_EQ (vtest::leftBehindBy (kTwoTestsProgram, 1), "");
}
