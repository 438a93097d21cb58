/*
 * Runs an HTTPS server inside the test process: an accept thread hands each connection to its own
 * thread, which does the TLS handshake, reads one request, records it, asks the handler for an
 * answer and closes. One mutex guards the recorded requests and the release flag that held answers
 * wait on. The stop flag is atomic and is polled by the accept thread and checked again before an
 * answer is written. Shutdown depends on order: set the stop flag, release held answers, join the
 * threads, then free the socket and TLS context they use.
 */
#include "tests/net/HttpsPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace ts::test {
namespace {

// The size check comes first so that b[i] stays in range. The casts matter because tolower is
// undefined for negative values, which a plain char can hold for non-ASCII bytes.
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returns an owning string, because the views passed in point into the receive buffer of a single
// connection.
std::string Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

// Returns a copy, and a header sent with an empty value gives an empty string rather than nullopt.
std::optional<std::string> PeerRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (EqualsIgnoreCaseAscii(key, name)) return value;
    return std::nullopt;
}

HttpsPeer::HttpsPeer(const std::filesystem::path& certFile, const std::filesystem::path& keyFile,
                     Handler handler)
    : handler_(std::move(handler)) {
    // A client that refuses the certificate closes the connection while the handshake writes.
    ::signal(SIGPIPE, SIG_IGN);
    context_ = SSL_CTX_new(TLS_server_method());
    if (!context_ || SSL_CTX_use_certificate_chain_file(context_, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context_, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("the test peer cannot load its certificate");

    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Zero initialisation leaves sin_port at 0, which asks the system for a free port, so peers
    // running side by side do not collide.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("the test peer cannot listen on a loopback port");
    // Reads the bound address back to learn which port the system chose; Url() and port() depend
    // on it.
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, since the accept thread uses the listening socket and the TLS context at once.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpsPeer::~HttpsPeer() {
    // Set before Release(), so that a connection woken from its hold sees the flag and skips
    // writing its answer.
    stopping_ = true;
    Release();
    // The accept thread must end before the loop below, because it appends to connections_ without
    // a lock.
    acceptor_.join();
    for (auto& connection : connections_) connection.join();
    ::close(listenFd_);
    SSL_CTX_free(context_);
}

std::string HttpsPeer::Url(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port_);
}

void HttpsPeer::Release() {
    {
        std::lock_guard lock(mutex_);
        // The flag is never reset, so answers held after the first Release() go straight out.
        // Changing it under the mutex keeps a waiter from missing the wake-up between testing the
        // flag and going to sleep.
        releasedFlag_ = true;
    }
    released_.notify_all();
}

std::vector<PeerRequest> HttpsPeer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void HttpsPeer::AcceptLoop() {
    while (!stopping_) {
        pollfd waiting{listenFd_, POLLIN, 0};
        // The 20 ms limit lets the loop notice stopping_ even when no client connects.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

void HttpsPeer::Serve(int fd) {
    // A receive time-out keeps a stalled client from holding the peer past the test.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SSL* ssl = SSL_new(context_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {  // the client refused the certificate, or is no TLS client
        SSL_free(ssl);
        ::close(fd);
        return;
    }
    std::string received;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    // Reads until the blank line that ends the headers. One read may also bring in part of the
    // body, which is kept for later.
    while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<size_t>(n));
    }
    if (headerEnd == std::string::npos) {
        SSL_free(ssl);
        ::close(fd);
        return;
    }

    PeerRequest request;
    std::string_view head(received.data(), headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' ');
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // position 4.
    const size_t space2 = requestLine.find(' ', space1 + 1);
    request.method = std::string(requestLine.substr(0, space1));
    request.target = std::string(requestLine.substr(space1 + 1, space2 - space1 - 1));
    while (lineEnd != std::string_view::npos && lineEnd < head.size()) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string_view line =
            head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
        // Splits at the first colon, so "Host: localhost:8443" keeps the port in its value.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        request.headers.emplace_back(std::string(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    const size_t contentLength = std::stoul(request.Header("Content-Length").value_or("0"));
    // Starts with the body bytes that came along with the headers, skipping the 4 bytes of the
    // blank line; the loop then reads only what is still missing.
    request.body = received.substr(headerEnd + 4);
    while (request.body.size() < contentLength) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        request.body.append(buffer, static_cast<size_t>(n));
    }
    {
        // Recorded before the handler runs, so a test can see a request whose answer is still
        // held.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }

    // Called without the mutex, so handlers for different connections may run at the same time and
    // a handler may call requests().
    PeerAnswer answer = handler_(request);
    if (answer.holdUntilReleased) {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return releasedFlag_; });
    }
    std::string response = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
    response += "Content-Type: " + answer.contentType + "\r\n";
    if (!answer.location.empty()) response += "Location: " + answer.location + "\r\n";
    response += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += answer.body;
    if (!stopping_) SSL_write(ssl, response.data(), static_cast<int>(response.size()));
    ++answered_;
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(fd);
}

}  // namespace ts::test
