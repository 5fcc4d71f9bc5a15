#include "platform/SingleInstanceChannel.h"
#include "platform/HeldFolder.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vindoro::platform
{
namespace
{
constexpr size_t kMaxMessageBytes = 65536;
constexpr int kIoTimeoutMs = 2000;
// Starts every hand-over, so that a bare probe (a start checking whether the place is taken) is not taken for one.
const std::string kGreeting = "Vindoro start\n";

// Whether the process at the other end of a connected local socket runs as this user: another
// user's listener must not learn what a start was about to open, nor another user's start what
// this copy has open.
bool peerIsThisUser (int fd)
{
    ucred peer {};
    socklen_t length = sizeof (peer);
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof (peer) && peer.uid == ::geteuid();
}

// The folder as a place only this user can enter, by the rule the settings beside the socket are
// taken by (HeldFolder::claimOwn): made 0700 when missing, and made so when others could only look
// into it. One others could write into, another user's, or one reached through a link anyone may
// have planted, is no such place, and is left as it is.
bool isPrivateFolder (const juce::File& folder)
{
    if (! juce::File::isAbsolutePath (folder.getFullPathName()))
        return false;
    return HeldFolder::claimOwn (folder, {}).kind == HeldFolder::Made::Kind::made;
}

bool makeAddress (const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connected socket to whoever listens at the file, or -1.
int connectTo (const juce::File& file)
{
    sockaddr_un address;
    if (! makeAddress (file, address))
        return -1;
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect (fd, (const sockaddr*) &address, sizeof (address)) != 0 || ! peerIsThisUser (fd))
    {
        ::close (fd);
        return -1;
    }
    return fd;
}

bool waitFor (int fd, short events, int timeoutMs)
{
    pollfd p { fd, events, 0 };
    return ::poll (&p, 1, timeoutMs) > 0 && (p.revents & (events | POLLHUP)) != 0;
}
} // namespace

SingleInstanceChannel::SingleInstanceChannel (const juce::File& file, Callback onAnotherStart)
    : juce::Thread ("single instance"), socketFile (file), callback (std::move (onAnotherStart))
{
}

SingleInstanceChannel::~SingleInstanceChannel()
{
    signalThreadShouldExit();
    stopThread (3000);
    if (listeningSocket >= 0)
    {
        ::close (listeningSocket);
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }
}

bool SingleInstanceChannel::listen()
{
    if (listeningSocket >= 0)
        return true;
    const int existing = connectTo (socketFile);
    if (existing >= 0)
    {
        ::close (existing);
        return false;
    }
    sockaddr_un address;
    if (! makeAddress (socketFile, address))
        return false;
    ::unlink (address.sun_path); // left behind by an instance that did not end cleanly

    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind (fd, (const sockaddr*) &address, sizeof (address)) != 0 || ::listen (fd, 4) != 0)
    {
        ::close (fd);
        return false;
    }
    ::chmod (address.sun_path, 0600);
    listeningSocket = fd;
    startThread();
    return true;
}

void SingleInstanceChannel::run()
{
    while (! threadShouldExit())
    {
        if (! waitFor (listeningSocket, POLLIN, 200))
            continue;
        const int client = ::accept4 (listeningSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        if (! peerIsThisUser (client))
        {
            ::close (client);
            continue;
        }
        std::string message;
        char buffer[4096];
        while (message.size() < kMaxMessageBytes && waitFor (client, POLLIN, kIoTimeoutMs))
        {
            const auto n = ::read (client, buffer, sizeof (buffer));
            if (n <= 0)
                break;
            message.append (buffer, (size_t) n);
        }
        // A bare probe gets the acknowledgement only; a hand-over gets the running one's answer after it.
        std::string reply = "1";
        if (callback && message.rfind (kGreeting, 0) == 0)
        {
            const auto body = message.substr (kGreeting.size(), kMaxMessageBytes);
            reply += callback (juce::String::fromUTF8 (body.data(), (int) body.size())).toStdString();
        }
        size_t sent = 0;
        while (sent < reply.size())
        {
            // The peer may be gone already; that must not raise SIGPIPE in this process.
            const auto n = ::send (client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += (size_t) n;
        }
        ::close (client);
    }
}

bool SingleInstanceChannel::notifyRunning (const juce::File& file, const juce::String& message, juce::String* answer)
{
    const int fd = connectTo (file);
    if (fd < 0)
        return false;
    const auto bytes = kGreeting + message.toStdString();
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const auto n = ::send (fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += (size_t) n;
    }
    ::shutdown (fd, SHUT_WR);
    std::string reply;
    char buffer[4096];
    while (reply.size() < kMaxMessageBytes && waitFor (fd, POLLIN, kIoTimeoutMs))
    {
        const auto n = ::read (fd, buffer, sizeof (buffer));
        if (n <= 0)
            break;
        reply.append (buffer, (size_t) n);
    }
    ::close (fd);
    if (reply.empty() || reply[0] != '1')
        return false;
    if (answer != nullptr)
        *answer = juce::String::fromUTF8 (reply.data() + 1, (int) reply.size() - 1);
    return true;
}

juce::File SingleInstanceChannel::defaultSocketFile()
{
    const auto name = "Vindoro-" + juce::SystemStats::getLogonName() + ".instance";
    // One place for every start of this user: the program's own folder in the user's
    // application-data folder, which only the user makes or changes. The runtime folder comes and
    // goes with a session, and in the temporary folder anyone may take a name first and give it
    // up later: a start there and one elsewhere would never meet.
    const auto own = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Vindoro");
    const auto place = own.getChildFile (name);
    if (place.getFullPathName().getNumBytesAsUTF8() < sizeof (sockaddr_un::sun_path) && isPrivateFolder (own))
        return place;
    // No place at all: the program runs without meeting its other starts.
    return {};
}
} // namespace vindoro::platform
