#pragma once
// A small HTTP or HTTPS server on a loopback port, run on its own threads for one test.
//
//   GET  /hello          200 "hello", header "X-Test: yes"
//   POST /echo           200 with the request body; echoes Content-type and X-Custom as
//                        X-Echo-Content-type and X-Echo-Custom, the method as X-Echo-Method
//   GET  /status/<n>     status n with the body "status <n>" (none for 204)
//   GET  /redirect       302 to /hello
//   GET  /redirect-to?url=<u>  302 to u
//   GET  /slow?ms=<n>    answers "late" after n ms (or as soon as the peer stops)
//   GET  /big?bytes=<n>  n bytes of "x"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ts::test {

class TestPeer {
public:
    // A plain HTTP peer.
    TestPeer();
    // An HTTPS peer with this certificate and key.
    TestPeer(const std::filesystem::path& certFile, const std::filesystem::path& keyFile);
    ~TestPeer();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" or "https://<host>:<port>".
    std::string Url(const std::string& host = "127.0.0.1") const;
    // How many requests reached a handler.
    int requests() const { return requests_.load(); }

private:
    void Start();

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool https_ = false;
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
};

// A loopback port on which nothing listens (it was free a moment ago).
int UnusedLoopbackPort();

}  // namespace ts::test
