#pragma once
// The HTTPS front end of the game server (cpp-httplib over OpenSSL).
//
// It knows nothing of the game: every POST is handed to the `PostHandler` with its path, body
// and the headers the API uses; every GET to the `GetHandler`. It bounds what it accepts (body
// size, header size, read time-outs) so a bad peer cannot hold a worker or the memory.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Result.h"

namespace httplib {
class SSLServer;
}

namespace ts::server {

struct HttpRequest {
    std::string method;
    std::string path;
    std::string target;  // the request target as sent (path and query, undecoded)
    std::string body;
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // names lower-case
    std::string remoteAddress;  // the client's address (from the PROXY header when a trusted balancer sent it)

    // The header's value, or "" when absent (name in lower case).
    const std::string& Header(const std::string& lowerName) const;
};

struct HttpAnswer {
    int status = 200;
    std::string contentType = "application/json;charset=utf-8";
    std::string body;
};

struct HttpsServerConfig {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string certFile;
    std::string keyFile;
    std::size_t maxBodyBytes = 64 * 1024;
    int threads = 16;
};

class HttpsServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    using ErrorHandler = std::function<HttpAnswer(int status, const HttpRequest&)>;

    HttpsServer(Handler post, Handler get);
    // The answer to a POST that the library refuses itself (status 413 for an oversized body,
    // 400 for a malformed request), in place of its plain text.
    void SetErrorAnswer(ErrorHandler error) { error_ = std::move(error); }
    ~HttpsServer();

    // Loads the certificate and binds the port. On success Port() is the bound port.
    Status Bind(const HttpsServerConfig& config);
    int Port() const { return port_; }
    // Serves until Stop() (blocking). Call after a successful Bind.
    void Run();
    // Stops a running server from any thread.
    void Stop();

private:
    Handler post_;
    Handler get_;
    ErrorHandler error_;
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
};

}  // namespace ts::server
