#pragma once
// A small HTTPS server on a loopback port for the transport tests. Unlike a full HTTP library it
// keeps each request's header lines exactly as received, in order, so tests can check what the
// client put on the wire. Every answer closes its connection.
//
// The handler runs on the peer's threads; an answer with `holdUntilReleased` waits until
// Release() (or the peer's end) before it is written, which is how tests keep a request in flight.

#include <openssl/ssl.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ts::test {

struct PeerRequest {
    std::string method;
    std::string target;  // path and query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (compared without regard to case), or none.
    std::optional<std::string> Header(std::string_view name) const;
};

struct PeerAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    bool holdUntilReleased = false;
    std::string location = {};  // sent as "Location" when not empty (a redirect)
};

class HttpsPeer {
public:
    using Handler = std::function<PeerAnswer(const PeerRequest&)>;

    HttpsPeer(const std::filesystem::path& certFile, const std::filesystem::path& keyFile, Handler handler);
    ~HttpsPeer();
    HttpsPeer(const HttpsPeer&) = delete;
    HttpsPeer& operator=(const HttpsPeer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& host = "localhost") const;

    // Lets every held answer go out.
    void Release();
    // Every request received so far, oldest first.
    std::vector<PeerRequest> requests() const;
    // How many answers have been written.
    int answered() const { return answered_.load(); }

private:
    void AcceptLoop();
    void Serve(int fd);

    Handler handler_;
    SSL_CTX* context_ = nullptr;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> answered_{0};
    std::thread acceptor_;
    std::vector<std::thread> connections_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releasedFlag_ = false;
    std::vector<PeerRequest> requests_;
};

}  // namespace ts::test
