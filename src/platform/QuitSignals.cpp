#include "platform/QuitSignals.h"

#include "core/Log.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vindoro::quitsignals
{
namespace
{
int pipeEnds[2] = { -1, -1 };
std::function<void()> quitRequest;

// Async-signal-safe: a write of one byte; errno is kept for the code the signal interrupted.
void onSignal (int)
{
    const int saved = errno;
    const char byte = 'q';
    [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
    errno = saved;
}

void readRequests (int fd)
{
    char bytes[16];
    bool asked = false;
    while (::read (fd, bytes, sizeof (bytes)) > 0)
        asked = true;
    // Several signals before the loop came round are one request: the close asks once.
    if (asked && quitRequest)
        quitRequest();
}

bool setHandler (void (*handler) (int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction (SIGINT, &action, nullptr) == 0 && ::sigaction (SIGTERM, &action, nullptr) == 0;
}
} // namespace

bool route (std::function<void()> quit)
{
    remove();
    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        vlog ("quitsignals::route", "ERROR: no pipe for the quit signals: " + juce::String (strerror (errno)));
        pipeEnds[0] = pipeEnds[1] = -1;
        return false;
    }
    quitRequest = std::move (quit);
    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], readRequests);
    if (! setHandler (onSignal))
    {
        vlog ("quitsignals::route", "ERROR: the quit signals keep their old handlers: " + juce::String (strerror (errno)));
        remove();
        return false;
    }
    return true;
}

void remove()
{
    if (pipeEnds[0] < 0)
        return;
    setHandler (SIG_DFL);
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
    quitRequest = nullptr;
}
} // namespace vindoro::quitsignals
