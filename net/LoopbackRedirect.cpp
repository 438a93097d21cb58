/*
 * Waits for one HTTP redirect on a background thread built around poll. Start opens the listening
 * socket and a wake pipe, then launches Run, which collects each connection's bytes up to the
 * blank line and passes the head to ReadRequestLine and ParseQuery. A GET for the configured path,
 * a timeout or a poll failure sets the result, which Run hands to the callback as its last act.
 * Stop writes to the pipe instead, which ends Run without a result. The connections belong to Run
 * alone, and the thread must be joined before the object's descriptors are closed.
 */
#include "net/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace ts {
namespace {

using Clock = std::chrono::steady_clock;

// At this number the listening socket is polled for no events, so further clients wait in the
// system's queue until a connection closes.
constexpr size_t kMaxConnections = 8;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Result<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text, so a "%4" at the end fails. "%2F" gives 2 * 16
            // + 15 = 47, a slash.
            const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) return Fail("a broken %-escape in the query");
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The texts go into the HTML unescaped, so pass only fixed strings, as Run does. Content-Length
// counts the body's bytes, and the close header matches Run, which closes the socket after one
// answer.
std::string Page(int status, std::string_view reason, std::string_view title, std::string_view line) {
    const std::string body =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + std::string(title) +
        "</title></head><body style=\"font-family:sans-serif;text-align:center;margin-top:4em\"><h1>" +
        std::string(title) + "</h1><p>" + std::string(line) + "</p></body></html>";
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: "
           "close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Writes the answer within a short time; a peer that does not read loses it.
void SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    // The socket does not block, so a full send buffer is waited out in steps of at most 100 ms.
    // Run serves nothing else meanwhile, and this limit bounds that.
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (sent < data.size() && Clock::now() < until) {
        // MSG_NOSIGNAL turns a closed peer into an error return; SIGPIPE would by default end the
        // process.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

// Has no destructor that closes fd, so Run must close each one exactly once; moving a Connection
// just copies the number.
struct Connection {
    int fd;
    Clock::time_point deadline;
    std::string data;
};

}  // namespace

std::string QueryValue(const QueryParameters& query, std::string_view name) {
    for (const auto& [key, value] : query)
        if (key == name) return value;
    return "";
}

Result<QueryParameters> ParseQuery(std::string_view query) {
    QueryParameters out;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Splitting comes before decoding, so a %26 inside a value stays part of it. "a=1&&b"
        // gives ("a", "1") and ("b", ""): empty pieces are dropped, and a name without "=" gets an
        // empty value.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        Result<std::string> key = PercentDecode(pair.substr(0, eq));
        Result<std::string> value =
            PercentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (!key) return Fail(key.error());
        if (!value) return Fail(value.error());
        out.emplace_back(std::move(*key), std::move(*value));
    }
    return out;
}

Result<RequestLine> ReadRequestLine(std::string_view head) {
    const std::string_view line = head.substr(0, head.find("\r\n"));
    const size_t space1 = line.find(' ');
    if (space1 == std::string_view::npos) return Fail("not a request line");
    const size_t space2 = line.find(' ', space1 + 1);
    if (space2 == std::string_view::npos || line.substr(space2 + 1).rfind("HTTP/", 0) != 0)
        return Fail("not a request line");
    // In "GET /callback?code=abc HTTP/1.1" the spaces are at 3 and 22, so the target is the 18
    // characters from index 4, and the '?' at its index 9 ends the path. The path is not
    // percent-decoded.
    const std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
    const size_t question = target.find('?');
    Result<QueryParameters> query =
        ParseQuery(question == std::string_view::npos ? std::string_view{} : target.substr(question + 1));
    if (!query) return Fail(query.error());
    return RequestLine{std::string(line.substr(0, space1)), std::string(target.substr(0, question)),
                       std::move(*query)};
}

Result<std::unique_ptr<LoopbackRedirect>> LoopbackRedirect::Start(LoopbackRedirectOptions options,
                                                                  Done onDone) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Fail(std::string("cannot open a socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below writes the chosen port back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Copied before close, which may change errno.
        const std::string error = std::strerror(errno);
        ::close(fd);
        return Fail("cannot listen on the loopback address: " + error);
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        const std::string error = std::strerror(errno);
        ::close(fd);
        return Fail("cannot make a pipe: " + error);
    }
    std::unique_ptr<LoopbackRedirect> listener(new LoopbackRedirect(
        std::move(options), std::move(onDone), fd, ntohs(address.sin_port), wake[0], wake[1]));
    // Started last, when the members that Run reads are set. The raw pointer stays valid because
    // the object sits on the heap and its destructor joins the thread.
    listener->thread_ = std::thread([raw = listener.get()] { raw->Run(); });
    return listener;
}

LoopbackRedirect::LoopbackRedirect(LoopbackRedirectOptions options, Done onDone, int listenFd, int port,
                                   int wakeRead, int wakeWrite)
    : options_(std::move(options)),
      onDone_(std::move(onDone)),
      listenFd_(listenFd),
      port_(port),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite) {}

// Stop comes first because Run may be polling these descriptors until its thread has ended.
LoopbackRedirect::~LoopbackRedirect() {
    Stop();
    ::close(listenFd_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

std::string LoopbackRedirect::RedirectUri() const {
    return "http://127.0.0.1:" + std::to_string(port_) + options_.path;
}

// After the first join the thread is no longer joinable, so a second call returns at once. The
// join also waits for a callback already running, so call this from outside the callback: a thread
// cannot join itself.
void LoopbackRedirect::Stop() {
    if (!thread_.joinable()) return;
    const char byte = 1;
    (void)!::write(wakeWrite_, &byte, 1);
    thread_.join();
}

void LoopbackRedirect::Run() {
    const auto deadline = Clock::now() + options_.timeout;
    std::vector<Connection> connections;
    std::optional<RedirectResult> result;
    char buffer[4096];

    while (!result) {
        const auto now = Clock::now();
        if (now >= deadline) {
            result = RedirectResult{RedirectResult::Kind::TimedOut, "no sign-in answer arrived in time", {}};
            break;
        }
        std::vector<pollfd> fds;
        fds.push_back({wakeRead_, POLLIN, 0});
        fds.push_back({listenFd_, static_cast<short>(connections.size() < kMaxConnections ? POLLIN : 0), 0});
        auto wakeAt = deadline;
        for (const Connection& c : connections) {
            fds.push_back({c.fd, POLLIN, 0});
            wakeAt = std::min(wakeAt, c.deadline);
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count() + 1;
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(wait, 60'000)));
        if (ready < 0 && errno != EINTR) {
            result = RedirectResult{
                RedirectResult::Kind::Failed, std::string("poll failed: ") + std::strerror(errno), {}};
            break;
        }
        // Tested before the sockets, so a stop wins over a redirect that became readable in the
        // same wake-up.
        if (fds[0].revents != 0) break;  // stopped: no callback

        // Connections first (their indexes match fds from 2 on), then new ones.
        std::vector<Connection> kept;
        for (size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            bool close = Clock::now() >= c.deadline;
            // Hang-ups and errors count as well; recv then reports them and the connection is
            // closed. One read per pass is enough, as the next poll reports any bytes left over.
            if (!close && fds[i + 2].revents != 0) {
                const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    c.data.append(buffer, static_cast<size_t>(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    close = true;
                }
            }
            const size_t headerEnd = c.data.find("\r\n\r\n");
            // Until the blank line arrives, all bytes received count as head. With the default
            // limit a head of 8192 bytes passes and one of 8193 gets the 431 page.
            const size_t headSize = headerEnd == std::string::npos ? c.data.size() : headerEnd;
            if (!close && headSize > options_.maxRequestBytes) {
                SendAll(c.fd, Page(431, "Request Header Fields Too Large", "Request too large", ""));
                close = true;
            } else if (!close && headerEnd != std::string::npos) {
                close = true;
                Result<RequestLine> request = ReadRequestLine(std::string_view(c.data.data(), headerEnd));
                if (!request) {
                    SendAll(c.fd, Page(400, "Bad Request", "Sign-in not completed",
                                       "The answer could not be read."));
                } else if (request->method != "GET" || request->path != options_.path) {
                    SendAll(c.fd, Page(404, "Not Found", "Not found", ""));
                } else {
                    const QueryParameters& query = request->query;
                    // Chooses only the page's text. A redirect with the wrong state or without a
                    // code is still reported as Received, so the callback must check both itself.
                    // With an empty expectedState the page never says "Signed in".
                    const bool went = !options_.expectedState.empty() &&
                                      QueryValue(query, "state") == options_.expectedState &&
                                      !QueryValue(query, "code").empty();
                    SendAll(c.fd, went ? Page(200, "OK", "Signed in",
                                              "You can close this tab and go back to Tilestack.")
                                       : Page(200, "OK", "Sign-in not completed",
                                              "You can close this tab and go back to Tilestack."));
                    // Moved only now, because query above refers to the same list.
                    result = RedirectResult{RedirectResult::Kind::Received, "", std::move(request->query)};
                }
            }
            if (close) {
                ::close(c.fd);
            } else {
                kept.push_back(std::move(c));
            }
        }
        connections = std::move(kept);
        // Left only after the whole pass, when connections holds just the sockets still open;
        // leaving in mid-pass would make the loop at the end close some of them twice.
        if (result) break;

        // Accepted after the pass, since a new connection has no slot in fds until the next round.
        // One accept per wake-up is enough, because poll reports a client still waiting again.
        if (fds[1].revents != 0) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) connections.push_back({fd, Clock::now() + options_.connectionTimeout, {}});
        }
    }
    for (const Connection& c : connections) ::close(c.fd);
    if (result && onDone_) onDone_(std::move(*result));
}

}  // namespace ts
