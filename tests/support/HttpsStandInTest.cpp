// The loopback stand-in's stop, with a client that keeps its connection as a client does between
// two requests (its transfer not cleaned up yet): the stop ends that connection instead of
// waiting out the keep-alive limit, which is as long as the wait for a first request on a loaded
// machine, half a minute.
#include "support/HttpsStandIn.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace
{
/** Waits, a bounded while, until the stand-in waits on one connection for its client. */
bool idleSoon (const vtest::HttpsStandIn& standIn)
{
    for (int i = 0; i < 2000; ++i)
    {
        if (standIn.idleConnections() == 1)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return false;
}

/** Stops the stand-in on a thread of its own: whether it ended within a third of its clients'
    limit. */
bool stopsPromptly (std::unique_ptr<vtest::HttpsStandIn>& standIn)
{
    std::promise<void> stopped;
    auto done = stopped.get_future();
    std::thread stopping ([&] {
        standIn.reset();
        stopped.set_value();
    });
    const bool prompt = done.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    stopping.join();
    return prompt;
}

size_t keep (char* data, size_t size, size_t count, void* into)
{
    static_cast<std::string*> (into)->append (data, size * count);
    return size * count;
}
} // namespace

TEST (HttpsStandInStop, EndsTheConnectionsItsClientsKeepWithoutWaitingOutTheirLimit)
{
    for (const auto transport : { vtest::HttpsStandIn::Transport::tls, vtest::HttpsStandIn::Transport::plain })
    {
        SCOPED_TRACE (transport == vtest::HttpsStandIn::Transport::tls ? "TLS" : "plain");
        auto standIn = std::make_unique<vtest::HttpsStandIn> (transport);
        standIn->handle ("GET", "/page", [] (const vtest::HttpsStandIn::Request&) { return vtest::HttpsStandIn::Reply { 200, "ok" }; });
        std::unique_ptr<CURL, void (*) (CURL*)> client (curl_easy_init(), curl_easy_cleanup);
        ASSERT_NE (client, nullptr);
        std::string page;
        const auto url = standIn->url() + "/page";
        const auto ca = standIn->certificateFile().getFullPathName();
        curl_easy_setopt (client.get(), CURLOPT_URL, url.toRawUTF8());
        curl_easy_setopt (client.get(), CURLOPT_CAINFO, ca.toRawUTF8());
        curl_easy_setopt (client.get(), CURLOPT_WRITEFUNCTION, keep);
        curl_easy_setopt (client.get(), CURLOPT_WRITEDATA, &page);
        curl_easy_setopt (client.get(), CURLOPT_NOSIGNAL, 1L);
        ASSERT_EQ (curl_easy_perform (client.get()), CURLE_OK);
        EXPECT_EQ (page, "ok");
        // The server waits for the client's next request on the connection it keeps (a plain one
        // answers one and closes): a stop before that wait begins proves nothing.
        if (transport == vtest::HttpsStandIn::Transport::tls)
            ASSERT_TRUE (idleSoon (*standIn)) << "the server never waited for the client's next request";

        // The stop on a thread of its own, the client still there: it takes a moment, never the
        // client's limit, and the test waits no more than a third of it.
        EXPECT_TRUE (stopsPromptly (standIn)) << "the stop waited for the connection its client keeps";

        // What the client keeps, if anything, was ended by the server: it reads the end at once.
        curl_socket_t kept = CURL_SOCKET_BAD;
        if (curl_easy_getinfo (client.get(), CURLINFO_ACTIVESOCKET, &kept) == CURLE_OK && kept != CURL_SOCKET_BAD)
        {
            pollfd ended { kept, POLLIN, 0 };
            EXPECT_EQ (::poll (&ended, 1, 0), 1);
        }
    }
}

// A client that connects and never says a word, neither a handshake nor a request: the server
// waits for it as long as for any first request, half a minute, and its stop ends that wait at
// once, the client reading the end.
TEST (HttpsStandInStop, EndsAConnectionThatNeverSentARequestAtOnce)
{
    for (const auto transport : { vtest::HttpsStandIn::Transport::tls, vtest::HttpsStandIn::Transport::plain })
    {
        SCOPED_TRACE (transport == vtest::HttpsStandIn::Transport::tls ? "TLS" : "plain");
        auto standIn = std::make_unique<vtest::HttpsStandIn> (transport);
        const int silent = ::socket (AF_INET, SOCK_STREAM, 0);
        ASSERT_GE (silent, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons ((uint16_t) standIn->port());
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        ASSERT_EQ (::connect (silent, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        EXPECT_TRUE (idleSoon (*standIn)) << "the server never waited for the silent client";

        EXPECT_TRUE (stopsPromptly (standIn)) << "the stop waited for a connection that never sent a request";
        pollfd ended { silent, POLLIN, 0 };
        EXPECT_EQ (::poll (&ended, 1, 0), 1);
        ::close (silent);
    }
}
