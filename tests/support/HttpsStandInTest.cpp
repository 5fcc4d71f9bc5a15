// The loopback stand-in's stop, with a client that keeps its connection as a client does between
// two requests (its transfer not cleaned up yet): the stop ends that connection instead of
// waiting out the keep-alive limit, which is as long as the wait for a first request on a loaded
// machine, half a minute.
#include "support/HttpsStandIn.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace
{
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

        // The stop on a thread of its own, the client still there: it takes a moment, never the
        // client's limit, and the test waits no more than a third of it.
        std::promise<void> stopped;
        auto done = stopped.get_future();
        std::thread stopping ([&] {
            standIn.reset();
            stopped.set_value();
        });
        EXPECT_EQ (done.wait_for (std::chrono::seconds (10)), std::future_status::ready)
            << "the stop waited for the connection its client keeps";
        stopping.join();

        // What the client keeps, if anything, was ended by the server: it reads the end at once.
        curl_socket_t kept = CURL_SOCKET_BAD;
        if (curl_easy_getinfo (client.get(), CURLINFO_ACTIVESOCKET, &kept) == CURLE_OK && kept != CURL_SOCKET_BAD)
        {
            pollfd ended { kept, POLLIN, 0 };
            EXPECT_EQ (::poll (&ended, 1, 0), 1);
        }
    }
}
