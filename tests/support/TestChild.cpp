// The copy of the test program that forks the children of the crash tests, and the parent's end
// of it (see TestChild.h).
#include "support/TestChild.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace vtest
{
namespace
{
constexpr int kServerSocket = 3; // where the server finds its end of the socket
constexpr const char* kServerTest = "TestChildServer.DISABLED_ForksTheChildrenItIsAskedFor";
bool isChild = false; // set in a child the server forked

/** The children of the process `pid` (its main thread's, as the system counts them), ended and not. */
std::vector<pid_t> childrenOf (pid_t pid)
{
    std::vector<pid_t> pids;
    std::ifstream list ("/proc/" + std::to_string (pid) + "/task/" + std::to_string (pid) + "/children");
    for (long child = 0; list >> child;)
        pids.push_back ((pid_t) child);
    return pids;
}

/** A request to fork (the test's name and the parent's environment) with the folder the parent
    works in now, the child's output and error, and its input when there is one. */
bool sendRequest (int socket, const std::string& test, int out, int err, int in)
{
    // The child works where the parent works as it asks, as a child it spawned would: not where
    // the forking copy happened to be started (a folder a test worked in and has since removed).
    const int folder = ::open (".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    std::string text = "F" + test + '\0';
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp (*variable, "HOME=", 5) != 0) // the child keeps the home folder of its own start
            text.append (*variable).push_back ('\0');
    iovec part { text.data(), text.size() };
    const int count = in >= 0 ? 4 : 3;
    alignas (cmsghdr) char control[CMSG_SPACE (4 * sizeof (int))] = {};
    msghdr message {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = CMSG_SPACE (count * sizeof (int));
    auto* header = CMSG_FIRSTHDR (&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN (count * sizeof (int));
    const int fds[4] = { folder, out, err, in };
    std::memcpy (CMSG_DATA (header), fds, count * sizeof (int));
    const bool sent = sendmsg (socket, &message, MSG_NOSIGNAL) == (ssize_t) text.size();
    ::close (folder);
    return sent;
}

void answer (int socket, char kind, pid_t pid, int status)
{
    const auto line = std::string (1, kind) + " " + std::to_string (pid) + " " + std::to_string (status);
    [[maybe_unused]] const auto sent = send (socket, line.data(), line.size(), MSG_NOSIGNAL);
}

/** In the forked child: the parent's working folder, environment (no variable of the server's own
    start but its home folder) and input and output, then the work; ended as a program ends, with the leak
    check, but without the static destructors of a program that is still in the middle of its test. */
[[noreturn]] void becomeChild (std::vector<char>& request, const std::vector<int>& fds)
{
    if (fchdir (fds[0]) != 0)
        _exit (3);
    close (fds[0]);
    for (size_t i = 1; i < fds.size(); ++i)
    {
        const int to = i == 3 ? 0 : (int) i;
        dup2 (fds[i], to);
        close (fds[i]);
    }
    const char* home = std::getenv ("HOME");
    const std::string ownHome = home != nullptr ? home : "";
    clearenv();
    if (home != nullptr)
        setenv ("HOME", ownHome.c_str(), 1);
    const std::string test (request.data() + 1);
    for (size_t at = test.size() + 2; at < request.size(); at += std::strlen (request.data() + at) + 1)
    {
        std::string variable (request.data() + at);
        const auto equals = variable.find ('=');
        if (equals != std::string::npos)
            setenv (variable.substr (0, equals).c_str(), variable.substr (equals + 1).c_str(), 1);
    }
    tzset();
    isChild = true;
    // The temporary files a child names must differ from its siblings', as after a start of its own.
    juce::Random::getSystemRandom().combineSeed ((juce::int64) getpid() << 32 ^ juce::Time::getHighResolutionTicks());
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
    static std::unique_ptr<ChildServer> one = launch();
    return one.get();
}

std::unique_ptr<ChildServer> ChildServer::launch()
{
    auto started = std::make_unique<ChildServer>();
    int ends[2];
    if (socketpair (AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return std::unique_ptr<ChildServer>();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], kServerSocket);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    // Nor any other file the parent holds open: its children would hold it too (a stand-in's
    // sockets, a database).
    posix_spawn_file_actions_addclosefrom_np (&actions, kServerSocket + 1);
    const auto self = thisProgram();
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

bool ChildServer::readAnswer()
{
    char kind = 0;
    pid_t pid = -1;
    int status = 0;
    if (! read (kind, pid, status))
        return false;
    if (kind == 'S')
        forked[answered++] = pid;
    else if (kind == 'E')
        ended[pid] = status;
    return true;
}

pid_t ChildServer::start (const std::string& test, int out, int err, int in)
{
    return started (request (test, out, err, in));
}

long long ChildServer::request (const std::string& test, int out, int err, int in)
{
    return sendRequest (socket, test, out, err, in) ? asked++ : -1;
}

pid_t ChildServer::started (long long ticket)
{
    if (ticket < 0 || ticket >= asked)
        return -1;
    while (forked.count (ticket) == 0)
        if (! readAnswer())
            return -1;
    const pid_t pid = forked[ticket];
    forked.erase (ticket);
    return pid;
}

std::vector<pid_t> ChildServer::children() const { return childrenOf (server); }

bool ChildServer::inChild() { return isChild; }

void ChildServer::kill (pid_t pid)
{
    const auto request = "K" + std::to_string (pid);
    [[maybe_unused]] const auto sent = send (socket, request.data(), request.size(), MSG_NOSIGNAL);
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
        if (! readAnswer())
            return -1;
    }
}
namespace
{
constexpr const char* kKeeperTest = "TestChildServer.DISABLED_KeepsWhatAProgramLeaves";
constexpr const char* kKeptVariable = "VINDORO_KEPT_PROGRAM";
constexpr const char* kKilledAtVariable = "VINDORO_KEPT_PROGRAM_KILLED_AT";
constexpr const char* kSettingsTool = "/usr/bin/gsettings"; // what the framework asks the desktop's settings with

/** A process as the system names it: its pid, name and state. */
std::string described (pid_t pid)
{
    std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
    std::string line;
    std::getline (stat, line);
    return line.substr (0, line.find (')') + 3);
}

/** Said on the error output, which the parent reads, and failed. */
void fail (const std::string& text)
{
    std::fprintf (stderr, "%s\n", text.c_str());
    std::fflush (stderr);
    ADD_FAILURE() << text;
}

/** Its arguments as the system has them, each followed by a NUL; empty for a process that ended. */
std::string argumentsOf (pid_t pid)
{
    std::ifstream file ("/proc/" + std::to_string (pid) + "/cmdline");
    return std::string (std::istreambuf_iterator<char> (file), {});
}

/** Arguments as the system keeps a process's: each followed by a NUL. */
std::string commandLine (std::initializer_list<const char*> arguments)
{
    std::string line;
    for (const auto* argument : arguments)
        line.append (argument).push_back ('\0');
    return line;
}

/** Whether `pid` has ended and only waits to be reaped. */
bool hasEnded (pid_t pid)
{
    siginfo_t info {};
    return waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

/** How long what is known to end by itself is waited for at most: a query of the desktop's
    settings answers within a second, a forking copy ends as soon as it has reaped what it forked. */
constexpr auto kEndsByItselfWithinS = std::chrono::seconds (30);

/** The copies that fork the children of the program `program` (its own children, started as
    the program's first child is asked for). */
std::set<pid_t> forkingCopiesOf (pid_t program)
{
    std::set<pid_t> copies;
    const auto filter = std::string ("--gtest_filter=") + kServerTest + '\0';
    for (const pid_t pid : childrenOf (program))
        if (const auto arguments = argumentsOf (pid);
            arguments.size() > filter.size() && arguments.compare (arguments.size() - filter.size(), filter.size(), filter) == 0)
            copies.insert (pid);
    return copies;
}

/** Whether the program's process `pid` is one known to end by itself: the framework's question
    to the desktop's settings tool (the scale factor, the theme), which it stops waiting for after
    a fifth of a second and leaves to whoever takes it in; and one of `forkingCopies`, the killed
    program's copies that fork its children, each of which kills and reaps what it forked as it
    finds the program gone, then ends (what it forked is no such copy, though it was forked from
    one), and one already ending. */
bool endsByItself (pid_t pid, const std::set<pid_t>& forkingCopies)
{
    const auto arguments = argumentsOf (pid);
    // A process without its arguments is one already ending (they go with its memory), not yet
    // ended.
    if (arguments.empty())
        return true;
    for (const auto* key : { "scaling-factor", "gtk-theme" })
        if (arguments == commandLine ({ kSettingsTool, "get", "org.gnome.desktop.interface", key }))
            return true;
    return forkingCopies.count (pid) != 0;
}

/** Names what was left, then ends it. */
void endLeftBehind (pid_t pid, const std::string& what)
{
    fail (what + described (pid));
    ::kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);
}

/** Waits until one of `pids` ends, at most until `until`: whether one did. */
bool oneEnds (const std::vector<pid_t>& pids, std::chrono::steady_clock::time_point until)
{
    std::vector<pollfd> ends;
    for (const pid_t pid : pids)
        if (const int fd = (int) syscall (SYS_pidfd_open, pid, 0); fd >= 0)
            ends.push_back ({ fd, POLLIN, 0 });
    bool ended = ends.size() < pids.size(); // one gone before it could be asked for has ended
    while (! ended)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (until - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        const int ready = poll (ends.data(), (nfds_t) ends.size(), (int) left);
        ended = ready > 0;
        if (ready < 0 && errno != EINTR)
            break;
    }
    for (const auto& end : ends)
        close (end.fd);
    return ended;
}

/** The keeper (see leftBehindBy): says what the program left, and fails then. */
void keepWhatAProgramLeaves()
{
    const char* test = std::getenv (kKeptVariable);
    const char* killedAt = std::getenv (kKilledAtVariable);
    const int mark = killedAt != nullptr ? std::atoi (killedAt) : 0;
    if (test == nullptr || prctl (PR_SET_CHILD_SUBREAPER, 1) != 0)
        return fail ("no program to keep, or it cannot be kept");
    std::set<pid_t> forkingCopies;
    {
        // Spawned, not forked: it ends as a program ends, its static destructors and all.
        TestChild program (test, mark <= 0, -1, nullptr);
        if (! program.started())
            return fail ("the program did not start");
        if (mark <= 0 && ! program.wait())
            fail ("the program did not end well" + program.lastWords().toStdString());
        else if (mark > 0 && ! program.awaitMarks (mark))
            fail ("the program ended before its mark " + std::to_string (mark) + program.lastWords().toStdString());
        else if (mark > 0)
        {
            forkingCopies = forkingCopiesOf (program.processId());
            program.killNow();
        }
    }
    // The keeper has one thread: its main thread's children are all of its own. What has ended
    // is reaped, not counted; what is known to end by itself is waited for; anything else the
    // program left is named at once, and ended here.
    const auto until = std::chrono::steady_clock::now() + kEndsByItselfWithinS;
    for (;;)
    {
        std::vector<pid_t> awaited;
        for (const pid_t pid : childrenOf (getpid()))
        {
            if (hasEnded (pid))
                waitpid (pid, nullptr, 0);
            else if (endsByItself (pid, forkingCopies))
                awaited.push_back (pid);
            else
                endLeftBehind (pid, "left behind: ");
        }
        if (awaited.empty())
            break;
        // Until one of them ends: what it leaves in its turn (a forking copy's children that
        // outlived it) is looked at again.
        if (! oneEnds (awaited, until))
        {
            for (const pid_t pid : awaited)
                endLeftBehind (pid, "left behind, though it ends by itself: ");
            break;
        }
    }
}
const ChildWork kKeeperWork (kKeeperTest, keepWhatAProgramLeaves);
} // namespace

std::string leftBehindBy (const juce::String& test, int killedAtMark)
{
    setenv (kKeptVariable, test.toRawUTF8(), 1);
    setenv (kKilledAtVariable, std::to_string (killedAtMark).c_str(), 1);
    TestChild keeper (kKeeperTest, true);
    unsetenv (kKeptVariable);
    unsetenv (kKilledAtVariable);
    if (! keeper.started())
        return "the keeper did not start";
    return keeper.wait() ? std::string() : keeper.lastWords().toStdString();
}
} // namespace vtest

// Run only as the keeper of leftBehindBy.
TEST (TestChildServer, DISABLED_KeepsWhatAProgramLeaves)
{
    vtest::keepWhatAProgramLeaves();
}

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
    std::set<pid_t> standing; // forked and not yet reaped
    // Received into once: a megabyte made afresh for every request was, in the sanitizer build, a
    // megabyte of pages mapped and cleared again before every child.
    std::vector<char> received (1 << 20);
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
            {
                standing.erase (child);
                answer (socket, 'E', child, status);
            }
        }
        if ((waiting[0].revents & (POLLIN | POLLHUP)) == 0)
            continue;
        alignas (cmsghdr) char control[CMSG_SPACE (4 * sizeof (int))] = {};
        iovec part { received.data(), received.size() };
        msghdr message {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof (control);
        const auto n = recvmsg (socket, &message, MSG_CMSG_CLOEXEC);
        if (n <= 0)
            break; // the parent went
        std::vector<char> request (received.begin(), received.begin() + n);
        request.push_back ('\0');
        if (request[0] == 'K')
        {
            // Only a child not yet reaped: its pid cannot have passed to another process.
            const pid_t child = (pid_t) std::atol (request.data() + 1);
            if (standing.count (child) != 0)
                ::kill (child, SIGKILL);
            continue;
        }
        auto* header = CMSG_FIRSTHDR (&message);
        std::vector<int> fds;
        if (header != nullptr && header->cmsg_type == SCM_RIGHTS)
        {
            fds.resize ((header->cmsg_len - CMSG_LEN (0)) / sizeof (int));
            std::memcpy (fds.data(), CMSG_DATA (header), fds.size() * sizeof (int));
        }
        if (request[0] != 'F' || fds.size() < 3 || fds.size() > 4)
        {
            for (const int fd : fds)
                close (fd);
            answer (socket, 'S', -1, 0);
            continue;
        }
        std::fflush (nullptr);
        const pid_t child = fork();
        if (child == 0)
        {
            sigprocmask (SIG_UNBLOCK, &ends, nullptr);
            close (endsHeard);
            close (socket);
            becomeChild (request, fds);
        }
        for (const int fd : fds)
            close (fd);
        if (child > 0)
            standing.insert (child);
        answer (socket, 'S', child, 0);
    }
    close (socket);
    // The parent went, ended or killed: nothing it had forked outlives it (a stand-in's service
    // it never stopped, a child it was still waiting for).
    for (const pid_t child : standing)
        ::kill (child, SIGKILL);
    for (const pid_t child : standing)
        waitpid (child, nullptr, 0);
}
