#include "platform/QuitSignals.h"

#include "core/Log.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace vindoro::quitsignals
{
namespace
{
constexpr char kSignalled = 'q';
constexpr char kStop = 's';

int pipeEnds[2] = { -1, -1 };
std::thread reader;
// Message thread only: the quit, and which routing a request posted by the reader belongs to.
std::function<void()> quitRequest;
unsigned routing = 0;
// Set by the reader when it posts a request, cleared when the message thread takes it.
std::atomic<bool> requestPosted { false };

// Async-signal-safe: a write of one byte; errno is kept for the code the signal interrupted.
void onSignal (int)
{
    const int saved = errno;
    const char byte = kSignalled;
    [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
    errno = saved;
}

// The pipe is read on a thread of its own, not watched by the framework's message loop: a quit
// that asks in a modal box turns that loop again inside the call, and the framework's loop moves
// the list of callbacks it is going through when more descriptors are ready at once than it ever
// held, which one descriptor more than its own makes possible.
void readRequests (int fd, unsigned forRouting)
{
    for (;;)
    {
        char bytes[16];
        const auto n = ::read (fd, bytes, sizeof (bytes));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || std::memchr (bytes, kStop, (size_t) n) != nullptr)
            return;
        // Several signals before the message loop came round are one request: the close asks once.
        if (requestPosted.exchange (true))
            continue;
        const bool posted = juce::MessageManager::callAsync ([forRouting]
        {
            requestPosted = false;
            if (forRouting == routing && quitRequest)
                quitRequest();
        });
        if (! posted)
            requestPosted = false;
    }
}

bool setHandler (void (*handler) (int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction (SIGINT, &action, nullptr) == 0 && ::sigaction (SIGTERM, &action, nullptr) == 0;
}
// A process that ends without remove() ends the reader as it goes: a thread left running when
// the process's objects go would end it with an abort.
struct ReaderEnd
{
    ~ReaderEnd() { remove(); }
} readerEnd;

// A process forked from this one (a copy that goes on without a new program, as a test's other
// workstation does) has the handlers and the pipe, which it shares with this one, but not the
// reader. Its signals must not reach this process's quit, nor its end (remove() as it goes) stop
// this process's reader with the pipe's stop byte and then wait for a thread it never had: the
// copy gives both signals back their default action, closes its ends of the pipe and forgets
// the reader, which is none of its own. Async-signal-safe calls alone, as after a fork.
void forgetInTheForkedCopy()
{
    if (pipeEnds[0] < 0)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset (&action.sa_mask);
    ::sigaction (SIGINT, &action, nullptr);
    ::sigaction (SIGTERM, &action, nullptr);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
    // Moved where no destructor ever runs: joined or destroyed as joinable, it would wait for, or
    // abort over, a thread of another process.
    alignas (std::thread) static unsigned char readerOfTheParent[sizeof (std::thread)];
    new (readerOfTheParent) std::thread (std::move (reader));
}

void ruleForForks()
{
    static const bool registered = ::pthread_atfork (nullptr, nullptr, &forgetInTheForkedCopy) == 0;
    if (! registered)
        vlog ("quitsignals::route", "ERROR: no rule for a forked copy of the quit signals' reader");
}
} // namespace

bool route (std::function<void()> quit)
{
    remove();
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0 || ::fcntl (pipeEnds[1], F_SETFL, O_NONBLOCK) != 0)
    {
        vlog ("quitsignals::route", "ERROR: no pipe for the quit signals: " + juce::String (strerror (errno)));
        if (pipeEnds[0] >= 0)
        {
            ::close (pipeEnds[0]);
            ::close (pipeEnds[1]);
        }
        pipeEnds[0] = pipeEnds[1] = -1;
        return false;
    }
    quitRequest = std::move (quit);
    requestPosted = false;
    ruleForForks();
    reader = std::thread (readRequests, pipeEnds[0], ++routing);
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
    const char byte = kStop;
    [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
    reader.join();
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
    quitRequest = nullptr;
    ++routing;
}
} // namespace vindoro::quitsignals
