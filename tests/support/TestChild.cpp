// The copy of the test program that forks the children of the crash tests, and the parent's end
// of it (see TestChild.h).
#include "support/TestChild.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace vtest
{
namespace
{
constexpr int kServerSocket = 3; // where the server finds its end of the socket
constexpr const char* kServerTest = "TestChildServer.DISABLED_ForksTheChildrenItIsAskedFor";

/** A request (the test's name and the parent's environment) with the child's output and error. */
bool sendRequest (int socket, const std::string& test, int out, int err)
{
    std::string text = test + '\0';
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp (*variable, "HOME=", 5) != 0) // the child keeps the home folder of its own start
            text.append (*variable).push_back ('\0');
    iovec part { text.data(), text.size() };
    alignas (cmsghdr) char control[CMSG_SPACE (2 * sizeof (int))] = {};
    msghdr message {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof (control);
    auto* header = CMSG_FIRSTHDR (&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN (2 * sizeof (int));
    const int fds[2] = { out, err };
    std::memcpy (CMSG_DATA (header), fds, sizeof (fds));
    return sendmsg (socket, &message, MSG_NOSIGNAL) == (ssize_t) text.size();
}

void answer (int socket, char kind, pid_t pid, int status)
{
    const auto line = std::string (1, kind) + " " + std::to_string (pid) + " " + std::to_string (status);
    [[maybe_unused]] const auto sent = send (socket, line.data(), line.size(), MSG_NOSIGNAL);
}

/** In the forked child: the parent's environment and output, then the work; ended as a program
    ends, with the leak check, but without the static destructors of a program that is still in
    the middle of its test. */
[[noreturn]] void becomeChild (std::vector<char>& request, int out, int err)
{
    dup2 (out, 1);
    dup2 (err, 2);
    close (out);
    close (err);
    const std::string test (request.data());
    for (size_t at = test.size() + 1; at < request.size(); at += std::strlen (request.data() + at) + 1)
    {
        std::string variable (request.data() + at);
        const auto equals = variable.find ('=');
        if (equals != std::string::npos)
            setenv (variable.substr (0, equals).c_str(), variable.substr (equals + 1).c_str(), 1);
    }
    tzset();
    // The temporary files a child names must differ from its siblings', as after a start of its own.
    juce::Random::getSystemRandom().setSeed ((juce::int64) getpid() << 32 ^ juce::Time::getHighResolutionTicks());
    const auto work = childWorks().find (test);
    if (work == childWorks().end())
        _exit (2);
    work->second();
    const bool failed = ::testing::Test::HasFailure();
    std::fflush (nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    _exit (failed ? 1 : 0);
}
} // namespace

ChildServer* ChildServer::get()
{
    static std::unique_ptr<ChildServer> one = []
    {
        auto started = std::make_unique<ChildServer>();
        int ends[2];
        if (socketpair (AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            return std::unique_ptr<ChildServer>();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, ends[1], kServerSocket);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        const auto filter = std::string ("--gtest_filter=") + kServerTest;
        const char* argv[] = { self.toRawUTF8(), "--gtest_also_run_disabled_tests", filter.c_str(), nullptr };
        // It opens no window: it need not reach the X server, nor start on one.
        std::vector<char*> environment;
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp (*variable, "DISPLAY=", 8) != 0)
                environment.push_back (*variable);
        environment.push_back (nullptr);
        const bool spawned = posix_spawn (&started->server, argv[0], &actions, nullptr, const_cast<char**> (argv), environment.data()) == 0;
        posix_spawn_file_actions_destroy (&actions);
        close (ends[1]);
        started->socket = ends[0];
        if (! spawned)
        {
            started->server = -1;
            return std::unique_ptr<ChildServer>();
        }
        // Ready once it answers (a server that cannot fork says so and ends).
        char kind = 0;
        pid_t pid = 0;
        int status = 0;
        if (! started->read (kind, pid, status) || kind != 'R')
            return std::unique_ptr<ChildServer>();
        return started;
    }();
    return one.get();
}

ChildServer::~ChildServer()
{
    if (socket >= 0)
        close (socket);
    if (server > 0)
        waitpid (server, nullptr, 0);
}

bool ChildServer::read (char& kind, pid_t& pid, int& status)
{
    char line[64] = {};
    const auto n = recv (socket, line, sizeof (line) - 1, 0);
    if (n <= 0)
        return false;
    long p = 0;
    kind = line[0];
    if (std::sscanf (line + 1, "%ld %d", &p, &status) != 2)
        return false;
    pid = (pid_t) p;
    return true;
}

pid_t ChildServer::start (const std::string& test, int out, int err)
{
    if (! sendRequest (socket, test, out, err))
        return -1;
    for (;;)
    {
        char kind = 0;
        pid_t pid = -1;
        int status = 0;
        if (! read (kind, pid, status))
            return -1;
        if (kind == 'S')
            return pid;
        ended[pid] = status;
    }
}

int ChildServer::wait (pid_t pid)
{
    for (;;)
    {
        if (auto found = ended.find (pid); found != ended.end())
        {
            const int status = found->second;
            ended.erase (found);
            return status;
        }
        char kind = 0;
        pid_t other = -1;
        int status = 0;
        if (! read (kind, other, status))
            return -1;
        if (kind == 'E')
            ended[other] = status;
    }
}
} // namespace vtest

// Run only as the server of TestChild: forks a child for every request, until the parent goes.
TEST (TestChildServer, DISABLED_ForksTheChildrenItIsAskedFor)
{
    using namespace vtest;
    const int socket = kServerSocket;
    // A fork takes only the calling thread: a copy with others running would not start as the
    // program does.
    const auto threads = juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    if (threads != 1)
    {
        answer (socket, 'N', 0, threads);
        return;
    }
    sigset_t ends;
    sigemptyset (&ends);
    sigaddset (&ends, SIGCHLD);
    sigprocmask (SIG_BLOCK, &ends, nullptr);
    const int endsHeard = signalfd (-1, &ends, SFD_CLOEXEC);
    ASSERT_GE (endsHeard, 0);
    answer (socket, 'R', 0, 0);
    for (;;)
    {
        pollfd waiting[2] = { { socket, POLLIN, 0 }, { endsHeard, POLLIN, 0 } };
        if (poll (waiting, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if ((waiting[1].revents & POLLIN) != 0)
        {
            signalfd_siginfo heard;
            [[maybe_unused]] const auto n = ::read (endsHeard, &heard, sizeof (heard));
            int status = 0;
            for (pid_t child; (child = waitpid (-1, &status, WNOHANG)) > 0;)
                answer (socket, 'E', child, status);
        }
        if ((waiting[0].revents & (POLLIN | POLLHUP)) == 0)
            continue;
        std::vector<char> request (1 << 20);
        alignas (cmsghdr) char control[CMSG_SPACE (2 * sizeof (int))] = {};
        iovec part { request.data(), request.size() };
        msghdr message {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof (control);
        const auto n = recvmsg (socket, &message, MSG_CMSG_CLOEXEC);
        if (n <= 0)
            break; // the parent went
        request.resize ((size_t) n);
        request.push_back ('\0');
        auto* header = CMSG_FIRSTHDR (&message);
        if (header == nullptr || header->cmsg_type != SCM_RIGHTS || header->cmsg_len != CMSG_LEN (2 * sizeof (int)))
        {
            answer (socket, 'S', -1, 0);
            continue;
        }
        int fds[2];
        std::memcpy (fds, CMSG_DATA (header), sizeof (fds));
        std::fflush (nullptr);
        const pid_t child = fork();
        if (child == 0)
        {
            sigprocmask (SIG_UNBLOCK, &ends, nullptr);
            close (endsHeard);
            close (socket);
            becomeChild (request, fds[0], fds[1]);
        }
        close (fds[0]);
        close (fds[1]);
        answer (socket, 'S', child, 0);
    }
    close (socket);
}
