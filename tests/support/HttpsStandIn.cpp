#include "support/HttpsStandIn.h"

#include <httplib.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace vtest
{
namespace
{
std::string lower (std::string s)
{
    for (auto& c : s)
        c = (char) std::tolower ((unsigned char) c);
    return s;
}

std::string decodeFormText (const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '+')
            out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit ((unsigned char) text[i + 1])
                 && std::isxdigit ((unsigned char) text[i + 2]))
        {
            out += (char) std::stoi (text.substr (i + 1, 2), nullptr, 16);
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

void addExtension (X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb (&context);
    X509V3_set_ctx (&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid (nullptr, &context, nid, value);
    if (extension == nullptr)
        throw std::runtime_error ("certificate extension refused");
    X509_add_ext (certificate, extension, -1);
    X509_EXTENSION_free (extension);
}

void writePem (const juce::File& file, const std::function<int (BIO*)>& write)
{
    BIO* bio = BIO_new_file (file.getFullPathName().toRawUTF8(), "w");
    if (bio == nullptr || write (bio) != 1)
    {
        BIO_free (bio);
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
    }
    BIO_free (bio);
}
} // namespace

//==============================================================================
std::string HttpsStandIn::Request::header (const std::string& name) const
{
    for (auto& [key, value] : headers)
        if (lower (key) == lower (name))
            return value;
    return {};
}

std::string HttpsStandIn::Request::cookie (const std::string& name) const
{
    juce::StringArray parts;
    parts.addTokens (juce::String (cookies), ";", {});
    for (auto& part : parts)
    {
        const auto p = part.trim();
        if (p.upToFirstOccurrenceOf ("=", false, false) == juce::String (name))
            return p.fromFirstOccurrenceOf ("=", false, false).toStdString();
    }
    return {};
}

std::string HttpsStandIn::Request::formField (const std::string& name) const
{
    size_t start = 0;
    while (start <= body.size())
    {
        const auto end = std::min (body.find ('&', start), body.size());
        const auto field = body.substr (start, end - start);
        const auto eq = field.find ('=');
        if (decodeFormText (field.substr (0, eq)) == name)
            return eq == std::string::npos ? std::string() : decodeFormText (field.substr (eq + 1));
        start = end + 1;
    }
    return {};
}

//==============================================================================
void HttpsStandIn::makeCertificate (const juce::File& certificateFile, const juce::File& keyFile)
{
    EVP_PKEY* key = EVP_EC_gen ("P-256");
    X509* certificate = X509_new();
    if (key == nullptr || certificate == nullptr)
        throw std::runtime_error ("no key or certificate");

    static std::atomic<long> serial { 1 };
    X509_set_version (certificate, 2);
    ASN1_INTEGER_set (X509_get_serialNumber (certificate), (long) juce::Time::currentTimeMillis() % 1000000 + serial++);
    X509_gmtime_adj (X509_getm_notBefore (certificate), -3600);
    X509_gmtime_adj (X509_getm_notAfter (certificate), 24 * 3600);
    X509_set_pubkey (certificate, key);
    auto* name = X509_get_subject_name (certificate);
    X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*> ("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name (certificate, name);
    // Its own authority, so the client can trust it as the only certificate in its bundle.
    addExtension (certificate, NID_basic_constraints, "critical,CA:TRUE");
    addExtension (certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension (certificate, NID_subject_key_identifier, "hash");
    addExtension (certificate, NID_subject_alt_name, "IP:127.0.0.1");
    X509_sign (certificate, key, EVP_sha256());

    writePem (certificateFile, [&] (BIO* bio) { return PEM_write_bio_X509 (bio, certificate); });
    writePem (keyFile, [&] (BIO* bio) { return PEM_write_bio_PrivateKey (bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free (certificate);
    EVP_PKEY_free (key);
}

//==============================================================================
namespace
{
/** The TLS connections of a stand-in, each by its session and socket: a stop shuts each down, so
    that the server's wait for the next request on one a client keeps (its keep-alive limit, as
    long as the wait for a first request) ends at once. A connection is known from its handshake's
    start and forgotten as its session is freed, which the library does before it closes the
    socket: under the lock, a socket shut down is never one whose number went to another file. */
struct Connections
{
    std::mutex lock;
    std::map<const SSL*, int> open;
    bool stopping = false;

    /** The session's slot that names its stand-in's connections, and the server context's;
        made once for the process. */
    static int slot()
    {
        static const int index = SSL_get_ex_new_index (0, nullptr, nullptr, nullptr, &Connections::forget);
        return index;
    }
    static int contextSlot()
    {
        static const int index = SSL_CTX_get_ex_new_index (0, nullptr, nullptr, nullptr, nullptr);
        return index;
    }

    static void onInfo (const SSL* ssl, int where, int)
    {
        if ((where & SSL_CB_HANDSHAKE_START) == 0 || SSL_get_ex_data (ssl, slot()) != nullptr)
            return;
        auto* connections = static_cast<Connections*> (SSL_CTX_get_ex_data (SSL_get_SSL_CTX (ssl), contextSlot()));
        if (connections == nullptr)
            return;
        SSL_set_ex_data (const_cast<SSL*> (ssl), slot(), connections);
        const std::lock_guard<std::mutex> held (connections->lock);
        const int socket = SSL_get_fd (ssl);
        connections->open[ssl] = socket;
        // One that comes while the stand-in stops is ended as those before it were.
        if (connections->stopping && socket >= 0)
            ::shutdown (socket, SHUT_RDWR);
    }

    /** Called for every session the process frees; ours carry their stand-in's connections. */
    static void forget (void* ssl, void* connections, CRYPTO_EX_DATA*, int, long, void*)
    {
        if (connections == nullptr)
            return;
        auto* of = static_cast<Connections*> (connections);
        const std::lock_guard<std::mutex> held (of->lock);
        of->open.erase (static_cast<const SSL*> (ssl));
    }

    /** Ends every connection now and every one that comes from now on. */
    void endAll()
    {
        const std::lock_guard<std::mutex> held (lock);
        stopping = true;
        for (const auto& [ssl, socket] : open)
            if (socket >= 0)
                ::shutdown (socket, SHUT_RDWR);
    }
};

/** The threads that serve a stand-in's connections, each while it serves one. One that sleeps
    waits for its client: the server's wait for a first request, or for the next, lasts its
    keep-alive limit unless the stop ends the connection. */
struct Serving
{
    mutable std::mutex lock;
    std::set<pid_t> threads;

    static bool asleep (pid_t thread)
    {
        std::ifstream stat ("/proc/self/task/" + std::to_string (thread) + "/stat");
        std::string line;
        std::getline (stat, line);
        // The state follows the name, which is in brackets and may hold anything.
        const auto end = line.rfind (") ");
        return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
    }

    int idle() const
    {
        const std::lock_guard<std::mutex> held (lock);
        int count = 0;
        for (const auto thread : threads)
            count += asleep (thread) ? 1 : 0;
        return count;
    }
};

/** The library's pool of workers, each connection's service told to `serving`. */
class ServingPool : public httplib::ThreadPool
{
public:
    explicit ServingPool (Serving& s) : httplib::ThreadPool (kWorkers), serving (s) {}

    void enqueue (std::function<void()> fn) override
    {
        httplib::ThreadPool::enqueue ([of = &serving, fn = std::move (fn)] {
            const auto thread = (pid_t) ::syscall (SYS_gettid);
            {
                const std::lock_guard<std::mutex> held (of->lock);
                of->threads.insert (thread);
            }
            fn();
            const std::lock_guard<std::mutex> held (of->lock);
            of->threads.erase (thread);
        });
    }

private:
    static constexpr size_t kWorkers = 8;
    Serving& serving;
};

/** Shuts down every connection of this process whose own end is the loopback port `port`: the
    server's ends of a plain stand-in's connections, which the library names nowhere else. A
    client's end has the port as its peer, never as its own. */
void endConnectionsOfPort (int port)
{
    DIR* descriptors = ::opendir ("/proc/self/fd");
    if (descriptors == nullptr)
        return;
    const int own = ::dirfd (descriptors);
    while (const auto* entry = ::readdir (descriptors))
    {
        const int fd = std::atoi (entry->d_name);
        struct stat info {};
        if (fd <= 2 || fd == own || ::fstat (fd, &info) != 0 || ! S_ISSOCK (info.st_mode))
            continue;
        sockaddr_in local {}, peer {};
        socklen_t localSize = sizeof (local), peerSize = sizeof (peer);
        if (::getsockname (fd, reinterpret_cast<sockaddr*> (&local), &localSize) == 0 && local.sin_family == AF_INET
            && ntohs (local.sin_port) == port && ::getpeername (fd, reinterpret_cast<sockaddr*> (&peer), &peerSize) == 0)
            ::shutdown (fd, SHUT_RDWR);
    }
    ::closedir (descriptors);
}
} // namespace

struct HttpsStandIn::Impl
{
    Connections connections;
    Serving serving;
    TempFolder folder;
    juce::File certificate;
    std::unique_ptr<httplib::Server> server;
    bool plain = false;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::vector<Request> requests;
    std::map<std::pair<std::string, std::string>, Handler> handlers;

    std::mutex holdMutex;
    std::condition_variable holdRelease;
    bool stopping = false;
    unsigned releases = 0; // answers held before the latest release go

    void serve (const std::string& method, const httplib::Request& in, httplib::Response& out)
    {
        Request r;
        r.method = method;
        r.path = in.path;
        const auto q = in.target.find ('?');
        r.query = q == std::string::npos ? std::string() : in.target.substr (q + 1);
        r.body = in.body;
        for (auto& [key, value] : in.headers)
            r.headers.emplace_back (key, value);
        r.cookies = in.get_header_value ("Cookie");
        if (in.ssl != nullptr)
        {
            if (X509* peer = SSL_get1_peer_certificate (in.ssl))
            {
                BIO* bio = BIO_new (BIO_s_mem());
                if (bio != nullptr && PEM_write_bio_X509 (bio, peer) == 1)
                {
                    char* data = nullptr;
                    const long size = BIO_get_mem_data (bio, &data);
                    r.peerCertificate.assign (data, (size_t) size);
                }
                BIO_free (bio);
                X509_free (peer);
            }
        }

        // A release frees every answer to a request that had come by then, its answer built or
        // not: a release while the answer was still being built (signed) was lost, and the
        // answer waited its whole hold.
        unsigned arrivedAt = 0;
        {
            std::lock_guard<std::mutex> lock (holdMutex);
            arrivedAt = releases;
        }
        Handler handler;
        {
            std::lock_guard<std::mutex> lock (mutex);
            requests.push_back (r);
            auto it = handlers.find ({ method, r.path });
            if (it != handlers.end())
                handler = it->second;
        }

        Reply reply;
        if (handler)
            reply = handler (r);
        else
            reply = { 404, "<html><body>Not found</body></html>" };

        if (reply.holdMs > 0)
        {
            std::unique_lock<std::mutex> lock (holdMutex);
            holdRelease.wait_for (lock, std::chrono::milliseconds (reply.holdMs), [this, arrivedAt] { return stopping || releases != arrivedAt; });
        }

        out.status = reply.status;
        for (auto& [key, value] : reply.headers)
            out.set_header (key, value);
        if (reply.streamedBytes > 0)
        {
            auto left = std::make_shared<size_t> (reply.streamedBytes);
            out.set_chunked_content_provider (reply.contentType, [this, left] (size_t, httplib::DataSink& sink) {
                static const std::string block (64 * 1024, 'x');
                {
                    std::lock_guard<std::mutex> lock (holdMutex);
                    if (stopping)
                        return false;
                }
                if (*left == 0)
                {
                    sink.done();
                    return true;
                }
                const auto n = std::min (*left, block.size());
                *left -= n;
                return sink.write (block.data(), n);
            });
            return;
        }
        if (reply.cutShort)
        {
            // The announced length is never reached: the first half goes, then the connection ends.
            auto body = std::make_shared<std::string> (reply.body);
            out.set_content_provider (body->size(), reply.contentType, [body] (size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0)
                    return false;
                return sink.write (body->data(), body->size() / 2);
            });
            return;
        }
        out.set_content (reply.body, reply.contentType.c_str());
    }
};

HttpsStandIn::HttpsStandIn (Transport transport) : HttpsStandIn (Identity {}, transport == Transport::plain) {}

HttpsStandIn::HttpsStandIn (const Identity& identity) : HttpsStandIn (identity, false) {}

HttpsStandIn::HttpsStandIn (const Identity& identity, bool plain) : impl (std::make_unique<Impl>())
{
    auto certificate = identity.certificate;
    auto key = identity.key;
    if (certificate == juce::File() || key == juce::File())
    {
        certificate = impl->folder.file ("standin-cert.pem");
        key = impl->folder.file ("standin-key.pem");
        makeCertificate (certificate, key);
    }
    impl->certificate = certificate;

    impl->plain = plain;
    const auto clientCa = identity.clientCa.getFullPathName().toStdString();
    if (plain)
        impl->server = std::make_unique<httplib::Server>();
    else
        impl->server = std::make_unique<httplib::SSLServer> (certificate.getFullPathName().toRawUTF8(),
                                                             key.getFullPathName().toRawUTF8(),
                                                             clientCa.empty() ? nullptr : clientCa.c_str());
    if (! impl->server->is_valid())
        throw std::runtime_error ("the stand-in's TLS set-up failed");
    // A client on a loaded machine (sanitizers, many suites at once) was seen to take more than
    // the library's five seconds between its connection and its first handshake message: it
    // makes its TLS context and reads its key and certificates in between. A stand-in that
    // hangs up on it then fails an exchange the program made rightly. The library waits for a
    // connection's first request under its keep-alive limit, and a client was seen to take more
    // than a second between its handshake and its request too, so both wait as long. A stop ends
    // the connections its clients keep (a transfer not cleaned up yet, a client between two
    // requests) without waiting that out.
    impl->server->set_read_timeout (30);
    impl->server->set_keep_alive_timeout (30);
    if (plain)
    {
        // A plain server's connections cannot be told apart: each answers one request and
        // closes, so that none is kept for a stop to wait out.
        impl->server->set_keep_alive_max_count (1);
    }
    else
    {
        auto* context = static_cast<httplib::SSLServer&> (*impl->server).ssl_context();
        SSL_CTX_set_ex_data (context, Connections::contextSlot(), &impl->connections);
        SSL_CTX_set_info_callback (context, &Connections::onInfo);
    }

    auto* self = impl.get();
    impl->server->new_task_queue = [self] { return new ServingPool (self->serving); };
    impl->server->Get (".*", [self] (const httplib::Request& in, httplib::Response& out) { self->serve ("GET", in, out); });
    impl->server->Post (".*", [self] (const httplib::Request& in, httplib::Response& out) { self->serve ("POST", in, out); });

    impl->port = impl->server->bind_to_any_port ("127.0.0.1");
    if (impl->port <= 0)
        throw std::runtime_error ("the stand-in found no loopback port");
    impl->thread = std::thread ([self] { self->server->listen_after_bind(); });
    for (int i = 0; i < 500 && ! impl->server->is_running(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
}

HttpsStandIn::~HttpsStandIn()
{
    {
        std::lock_guard<std::mutex> lock (impl->holdMutex);
        impl->stopping = true;
    }
    impl->holdRelease.notify_all();
    // A connection a live client keeps, or one whose client never said a word, would hold the
    // stop for its keep-alive limit.
    impl->connections.endAll();
    impl->server->stop();
    // A plain server's connections have no session to know them by; none is taken after the stop.
    if (impl->plain)
        endConnectionsOfPort (impl->port);
    if (impl->thread.joinable())
        impl->thread.join();
}

void HttpsStandIn::releaseHeld()
{
    {
        std::lock_guard<std::mutex> lock (impl->holdMutex);
        ++impl->releases;
    }
    impl->holdRelease.notify_all();
}

void HttpsStandIn::handle (const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock (impl->mutex);
    impl->handlers[{ method, path }] = std::move (handler);
}

juce::String HttpsStandIn::url() const
{
    return (impl->plain ? "http://127.0.0.1:" : "https://127.0.0.1:") + juce::String (impl->port);
}
int HttpsStandIn::port() const { return impl->port; }
juce::File HttpsStandIn::certificateFile() const { return impl->certificate; }

std::vector<HttpsStandIn::Request> HttpsStandIn::requests() const
{
    std::lock_guard<std::mutex> lock (impl->mutex);
    return impl->requests;
}

int HttpsStandIn::idleConnections() const { return impl->serving.idle(); }

void HttpsStandIn::clearRequests()
{
    std::lock_guard<std::mutex> lock (impl->mutex);
    impl->requests.clear();
}
} // namespace vtest
