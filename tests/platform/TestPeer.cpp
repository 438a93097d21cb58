/*
 * Runs an httplib server on a loopback port chosen by the system, with routes that echo, redirect,
 * delay or answer with a requested status or size. Both constructors end in Start, which registers
 * the routes, binds the port and returns once the listening thread is running, so a test can send
 * at once. The destructor wakes delayed handlers before it stops the server and joins the thread.
 */
#include "tests/platform/TestPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace ts::test {

TestPeer::TestPeer() : server_(std::make_unique<httplib::Server>()) {
    Start();
}

TestPeer::TestPeer(const std::filesystem::path& certFile, const std::filesystem::path& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), https_(true) {
    // SSLServer reports a bad certificate or key through is_valid and not by throwing.
    if (!server_->is_valid()) throw std::runtime_error("the test peer cannot load its certificate");
    Start();
}

void TestPeer::Start() {
    auto& server = *server_;
    // Runs before routing, so a request for an unknown path counts too. Unhandled passes the
    // request on to the routes below.
    server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        ++requests_;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Test", "yes");
        res.set_content("hello", "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Echo-Method", req.method);
        res.set_header("X-Echo-Content-type", req.get_header_value("Content-type"));
        res.set_header("X-Echo-Custom", req.get_header_value("X-Custom"));
        res.set_content(req.body, "application/octet-stream");
    });
    server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        // A 204 has no body; sending one anyway would corrupt the next answer on the connection.
        if (res.status != 204) res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    server.Get("/redirect",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server.Get("/redirect-to", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(req.get_param_value("url"));
    });
    server.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
        int ms = std::stoi(req.get_param_value("ms"));
        std::unique_lock lock(mutex_);
        // Releases the mutex while waiting, so slow requests do not hold each other up. The
        // predicate ignores spurious wakeups and also notices a stop that came before the wait.
        stopping_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; });
        res.set_content("late", "text/plain");
    });
    server.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.get_param_value("bytes")), 'x'), "text/plain");
    });
    // Binding on the caller's thread makes the port known, and a failure throwable, before the
    // listening thread exists.
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test peer cannot bind a loopback port");
    // The reference names the object owned by server_, which outlives the thread because the
    // destructor joins first.
    thread_ = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestPeer::~TestPeer() {
    {
        // Set under the mutex, so a handler cannot miss the change between testing the flag and
        // going to sleep.
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_->stop();
    thread_.join();
}

std::string TestPeer::Url(const std::string& host) const {
    return (https_ ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

// Port 0 lets the system choose a free port, getsockname reads which one, and closing the socket
// leaves it without a listener.
int UnusedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace ts::test
