#pragma once
// The HTTPS front end of the game server: Boost.Beast over Asio, one coroutine per connection.
//
// It knows nothing of the game: every POST is handed to the `PostHandler` with its path, body
// and headers, every GET to the `GetHandler`. A waiting connection costs a socket and its TLS
// state, never a thread: a few I/O threads read, parse and write; the handlers (which do
// blocking database work) run on a fixed pool of workers behind a bounded queue.
//
// Limits, each answered by the error answer (`SetErrorAnswer`) and, where the connection cannot
// be read on, a close:
// - the TLS handshake and the whole first request must arrive within `requestDeadline` of the
//   connection's start; later requests on a kept-alive connection within `requestDeadline` of
//   their first byte, which must come within `idleTimeout` of the previous answer;
// - header size and count, target length and body size (announced or chunked) are checked while
//   parsing, before any of the body is kept; a POST without a length is refused at once;
// - beyond `maxConnections` a new connection gets the busy answer and is closed;
// - when every worker is busy and the queue is full, the busy answer at once.
// Stop() ends every connection and returns Run() within a second.
//
// Behind a load balancer the client's address comes from a PROXY protocol header (v2 or v1),
// taken only from the configured `trustedProxies`; any other peer sending one is cut off.
//
// Threading: Bind, then Run on one thread; Stop from any thread (or a signal when
// `stopOnSignals`). The handlers run on the worker threads, many at once.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace ts::server {

struct HttpRequest {
    std::string method;
    std::string path;    // percent-decoded, without the query
    std::string target;  // the request target as sent (path and query, undecoded)
    std::string body;
    std::map<std::string, std::string> query;    // decoded
    std::map<std::string, std::string> headers;  // names lower-case
    std::string
        remoteAddress;  // the client's address (from the PROXY header when a trusted balancer sent it)

    // The header's value, or "" when absent (name in lower case).
    const std::string& Header(const std::string& lowerName) const;
};

struct HttpAnswer {
    int status = 200;
    std::string contentType = "application/json;charset=utf-8";
    std::string body;
    std::string headers;  // further header lines of the handler's own, each ending in "\r\n"
};

struct HttpsServerConfig {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string certFile;
    std::string keyFile;
    std::size_t maxBodyBytes = 64 * 1024;
    int threads = 16;     // workers running the handlers
    int queueLimit = 64;  // requests waiting for a worker; beyond it the busy answer
    int ioThreads = 0;    // threads doing the network work; 0: one per core, at most 4
    int maxConnections = 2048;
    std::size_t maxHeaderBytes = 16 * 1024;  // request line and header fields together
    int maxHeaderCount = 64;
    std::size_t maxTargetBytes = 4096;
    std::chrono::milliseconds requestDeadline{10'000};
    std::chrono::milliseconds idleTimeout{20'000};
    std::vector<std::string> trustedProxies;  // balancer addresses allowed to send a PROXY header
    bool stopOnSignals = false;               // SIGINT and SIGTERM call Stop()
};

// The English text of a refusal the front end makes itself (413, 408, 503, ...).
std::string_view RefusalText(int status);

class HttpsServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;
    // Builds the answer to a request the front end refuses itself, from an HTTP-like status
    // (400 malformed, 408 too slow, 411 no length, 413 too large, 414 target too long, 431
    // headers too large, 503 busy, 500 handler failure). The request holds what was read of it.
    using ErrorHandler = std::function<HttpAnswer(int status, const HttpRequest&)>;

    HttpsServer(Handler post, Handler get);
    void SetErrorAnswer(ErrorHandler error) { error_ = std::move(error); }
    ~HttpsServer();

    // Loads the certificate and binds the port. On success Port() is the bound port.
    Status Bind(const HttpsServerConfig& config);
    int Port() const { return port_; }
    // Serves until Stop() (blocking). Call after a successful Bind.
    void Run();
    // Stops a running server from any thread; Run() returns within a second.
    void Stop();

    // Connections open now, and requests waiting for a worker (for tests and the benchmark).
    int OpenConnections() const;
    int WaitingRequests() const;

    struct Impl;

private:
    Handler post_;
    Handler get_;
    ErrorHandler error_;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace ts::server
