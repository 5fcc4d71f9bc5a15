#pragma once
// A web server on the loopback address for tests of the program's HTTPS clients: real TLS with a
// certificate made for the test (or plain HTTP, where a test needs a server a client must not
// reach), pages answered by handlers the test registers, every request recorded. Started by the constructor, stopped by the destructor (which also cuts short any
// answer a handler still holds back).
#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vtest
{
class HttpsStandIn
{
public:
    struct Request
    {
        std::string method;
        std::string path;
        std::string query;   // the raw text after "?", as the client sent it
        std::string body;
        // As the server library hands them over: grouped by name, not in the order sent.
        std::vector<std::pair<std::string, std::string>> headers;
        std::string cookies; // the "Cookie" header, empty when none came
        std::string peerCertificate; // the client's TLS certificate as PEM, empty when it sent none

        /** The first value of the header (name ignoring case), or empty. */
        std::string header (const std::string& name) const;
        /** The value of one cookie of the "Cookie" header, or empty. */
        std::string cookie (const std::string& name) const;
        /** The body read as a form: the decoded value of one field, or empty. */
        std::string formField (const std::string& name) const;
    };

    struct Reply
    {
        int status = 200;
        std::string body;
        std::string contentType = "text/html; charset=utf-8";
        std::vector<std::pair<std::string, std::string>> headers;
        int holdMs = 0; // keep the answer back this long (cut short when the stand-in stops)
        size_t streamedBytes = 0; // instead of the body: this many bytes, chunked, with no length announced
        bool cutShort = false;    // the body's length announced, the connection closed halfway through it
    };

    using Handler = std::function<Reply (const Request&)>;

    enum class Transport
    {
        tls,
        plain
    };

    /** Where the server's TLS identity comes from; all empty: a self-signed certificate made here. */
    struct Identity
    {
        juce::File certificate;   // PEM, presented to the client
        juce::File key;           // PEM, unencrypted
        juce::File clientCa;      // when set, a client certificate issued by this CA is required
    };

    explicit HttpsStandIn (Transport transport = Transport::tls);
    explicit HttpsStandIn (const Identity& identity);
    ~HttpsStandIn();

    /** Answers requests of `method` ("GET", "POST") to exactly `path`; others get a 404. */
    void handle (const std::string& method, const std::string& path, Handler handler);
    /** Answers every answer held back so far now (to a client that may be gone). */
    void releaseHeld();

    /** "https://127.0.0.1:" (or "http://" for a plain one) + the port. */
    juce::String url() const;
    int port() const;
    /** The PEM certificate the server presents, to be trusted by the client (the self-signed one
        made here, or the one the identity named). */
    juce::File certificateFile() const;

    /** Every request so far, in the order they arrived. */
    std::vector<Request> requests() const;
    void clearRequests();

    /** The connections the server serves while it waits for their client's next word (a
        handshake or a request that has not come, a client between two requests): a test that
        stops the stand-in waits for this, or the stop may come before the wait begins. */
    int idleConnections() const;

    /** Writes a new self-signed certificate for 127.0.0.1 and its key as PEM files. */
    static void makeCertificate (const juce::File& certificate, const juce::File& key);

private:
    HttpsStandIn (const Identity& identity, bool plain);

    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace vtest
