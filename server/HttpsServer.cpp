/*
 * Serves HTTPS with coroutines on a few I/O threads and runs the POST and GET handlers on a
 * bounded worker pool, so a slow handler does not hold up other connections. Accept takes a
 * connection; Serve greets it, then reads a request, passes it to the pool through Handle and
 * writes the answer, until the connection ends. Requests that cannot be read go to Refuse, and
 * those the pool cannot take get a 503. Threads share the counters, the map of open connections
 * and the pool's queue. Bind must succeed before Run, and Stop posts the shutdown to the accepting
 * context.
 */
#include "server/HttpsServer.h"

// Asio's awaitable.hpp uses std::exchange without including <utility> itself.
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/Log.h"
#include "server/ProxyHeader.h"
#include "server/RequestParser.h"

namespace ts::server {
namespace {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
namespace http = boost::beast::http;
using boost::system::error_code;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// TLS 1.2 only with ephemeral key exchange and authenticated encryption; TLS 1.3 suites as
// OpenSSL ships them (all forward secret).
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// A refused connection may still be sending: what it sends is read and dropped for this long
// after the refusal, so closing with unread bytes does not reset the answer away.
constexpr auto kLinger = std::chrono::milliseconds(1000);
// The second bound on the draining in Refuse, next to the time: a fast sender is cut off after
// about 1 MiB even if the linger time is not over.
constexpr std::size_t kLingerBytes = 1 << 20;
// Connections beyond the limit get the busy answer; at most this many at once, each for at
// most this long, the rest are closed at once.
constexpr int kOverflowConnections = 64;
// Serve takes the smaller of this and the configured request deadline, so it can shorten that
// deadline but not extend it.
constexpr auto kOverflowDeadline = std::chrono::milliseconds(2000);

// Makes no copy: the result is valid as long as the text it was made from.
std::string_view View(boost::beast::string_view text) {
    return {text.data(), text.size()};
}

// Taken from the steady clock, so a change of the system time does not shift the stop deadline
// that Run measures with it.
std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The client's address as text, IPv4-mapped IPv6 addresses in their IPv4 form.
std::string AddressText(const asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

// The status of a failed read: 0 when the peer is gone and nobody is left to answer.
int ReadFailureStatus(const error_code& ec, int refusal, bool timedOut) {
    // The order matters. A refusal by the parser names the exact status, so it goes first. A
    // timeout shows up as a cancelled read, whose error is not an HTTP one, so it must be
    // recognised before the category check turns it into 0.
    if (refusal) return refusal;
    if (timedOut) return 408;
    // Errors outside Beast's HTTP category come from the socket or from TLS, where no answer can
    // be expected to arrive.
    if (ec.category() != http::make_error_code(http::error::end_of_stream).category()) return 0;
    switch (static_cast<http::error>(ec.value())) {
        case http::error::end_of_stream:
        case http::error::partial_message:
            return 0;
        case http::error::header_limit:
        case http::error::buffer_overflow:
            return 431;
        case http::error::body_limit:
            return 413;
        default:
            return 400;
    }
}

// A fixed set of threads running tasks from a bounded queue. A task is told whether it may run:
// when the pool closes, tasks still waiting are called with false so each ends exactly once.
class WorkerPool {
public:
    using Task = std::function<void(bool run)>;

    WorkerPool(int threads, int queueLimit) : queueLimit_(static_cast<std::size_t>(queueLimit)) {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
    }
    // Close must come first: idle workers wait for a task or for closing, and joining them without
    // it would not end. A task already running is waited for.
    ~WorkerPool() {
        Close();
        for (auto& thread : threads_) thread.join();
    }

    // False when the queue is full or the pool closed: the task was not taken.
    bool TrySubmit(Task task) {
        std::lock_guard lock(mutex_);
        // Tasks that idle workers are about to take do not use up the limit. With a limit of 10
        // and 2 idle workers, 12 tasks may be queued; with a limit of 0, a task is taken only
        // while a worker is idle for it.
        if (closed_ || queue_.size() >= queueLimit_ + idle_) return false;
        queue_.push_back(std::move(task));
        wake_.notify_one();
        return true;
    }

    int Waiting() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(queue_.size());
    }

    // The waiting tasks are taken out under the lock but called after it is released, so that a
    // task may use the pool without a deadlock and workers are not held up. A second call finds
    // the queue empty and does nothing more.
    void Close() {
        std::deque<Task> left;
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            left.swap(queue_);
        }
        wake_.notify_all();
        for (auto& task : left) task(false);
    }

private:
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // Counted under the mutex, as TrySubmit reads it, and lowered again before a task is
            // taken, so the number covers exactly the workers at the wait below.
            ++idle_;
            wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
            --idle_;
            // The wait ends with an empty queue only after closing, so this is where a worker
            // thread finishes.
            if (queue_.empty()) return;
            Task task = std::move(queue_.front());
            queue_.pop_front();
            // Unlocked while the task runs; otherwise a single handler would block the other
            // workers and TrySubmit on the I/O threads.
            lock.unlock();
            task(true);
            lock.lock();
        }
    }

    const std::size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::size_t idle_ = 0;  // workers waiting: a task for them does not count against the queue
    bool closed_ = false;
    // Declared last, so the mutex, the condition and the queue exist before the first thread
    // starts to use them.
    std::vector<std::thread> threads_;
};

// One accepted connection. Its socket, TLS stream and deadline timer live on one I/O context,
// run by one thread.
struct Connection : std::enable_shared_from_this<Connection> {
    // Cancel suits the reading of a request, after which a 408 can still be written. Close suits
    // phases without a possible answer: the handshake, idling, writing and draining.
    enum class OnExpiry { Cancel, Close };

    Connection(tcp::socket socket, ssl::context& tls)
        : stream(std::move(socket), tls), timer(stream.get_executor()) {}

    tcp::socket& Socket() { return stream.next_layer(); }

    // Until `at`: then the pending reads and writes are cancelled (the refusal can still be
    // written) or the connection is closed.
    void Arm(Clock::time_point at, OnExpiry action) {
        timer.expires_at(at);
        // The timer holds a weak pointer, so a pending deadline does not keep a finished
        // connection alive. A cancelled wait may already be queued with success; its generation is
        // then older than the current one, and it is dropped instead of hitting the next phase.
        timer.async_wait([weak = weak_from_this(), action, generation = ++generation_](const error_code& ec) {
            auto self = weak.lock();
            if (ec || !self || generation != self->generation_) return;
            // Set before the socket is cancelled or closed, so the resumed coroutine finds it when
            // ReadFailureStatus asks for the cause.
            self->timedOut = true;
            error_code ignored;
            if (action == OnExpiry::Cancel)
                self->Socket().cancel(ignored);
            else
                self->Socket().close(ignored);
        });
    }
    // No deadline (while a handler runs); an expiry already on its way is ignored.
    void Disarm() {
        ++generation_;
        timer.cancel();
    }
    // May be called more than once: errors from closing a closed socket are ignored. It has to run
    // on the connection's own context, which is why StopNow posts it there.
    void Close() {
        error_code ignored;
        Disarm();
        Socket().close(ignored);
    }

    // Must stay ahead of the timer, which takes its executor from the stream during construction.
    ssl::stream<tcp::socket> stream;
    asio::steady_timer timer;
    // The address of the direct TCP peer, used in log lines. `remote` starts out the same, but a
    // PROXY header can replace it with the client's, and that one goes into the requests.
    std::string peer;
    std::string remote;
    bool timedOut = false;
    bool overflow = false;  // accepted beyond the limit: answered busy, then closed

private:
    unsigned generation_ = 0;
};

}  // namespace

// The plain-text body ErrorAnswer falls back on; a status not listed here gets the general text at
// the end.
std::string_view RefusalText(int status) {
    switch (status) {
        case 408:
            return "The request did not arrive in time.";
        case 411:
            return "The request must state its length.";
        case 413:
            return "The request body is too large.";
        case 414:
            return "The request address is too long.";
        case 431:
            return "The request headers are too large.";
        case 503:
            return "The server is busy. Please try again.";
        case 500:
            return "The request failed on the server.";
        case 405:
            return "The request method is not supported.";
        default:
            return "The request could not be read.";
    }
}

struct HttpsServer::Impl {
    Impl(HttpsServer& owner, const HttpsServerConfig& config)
        : owner(owner), config(config), tls(ssl::context::tls_server), io(1), acceptor(io) {}

    HttpsServer& owner;
    const HttpsServerConfig config;
    // Stored with IPv4-mapped addresses turned into IPv4. Greet converts the peer's address the
    // same way, so Trusted can compare by equality.
    std::vector<asio::ip::address> trusted;

    std::mutex openMutex;
    // Lets StopNow find the connections. The weak pointers leave ownership with the Serve
    // coroutines, whose Leave guard removes the entry. Guarded by openMutex, as connections on
    // different I/O threads come and go.
    std::unordered_map<Connection*, std::weak_ptr<Connection>> open;
    // Raised in Accept and lowered by Leave in Serve. Overflow connections are counted in
    // overflowCount instead.
    std::atomic<int> openCount{0};
    std::atomic<int> overflowCount{0};
    std::atomic<bool> stopping{false};
    std::atomic<bool> running{false};
    // 0 until a stop is requested, then the time of the first request, from which Run measures
    // when to cut off what remains.
    std::atomic<std::int64_t> stopRequestedNs{0};

    ssl::context tls;
    // One context per I/O thread, each run by its thread alone: a connection's work never changes
    // threads and needs no locks. The first also accepts; connections go round the contexts.
    asio::io_context io;
    std::vector<std::unique_ptr<asio::io_context>> others;
    // Without these guards, run() on a context that has no connection yet would return at once and
    // its thread would end. StopNow drops them so the threads can finish.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> othersWork;
    std::size_t nextContext = 0;
    tcp::acceptor acceptor;
    std::unique_ptr<asio::signal_set> signals;
    std::unique_ptr<WorkerPool> pool;

    Status Setup();
    asio::awaitable<void> Accept();
    asio::awaitable<void> Serve(std::shared_ptr<Connection> connection);
    asio::awaitable<bool> Greet(Connection& c);
    asio::awaitable<HttpAnswer> Handle(HttpRequest request);
    asio::awaitable<void> Refuse(Connection& c, int status, const HttpRequest& request);
    asio::awaitable<bool> Write(Connection& c, const HttpAnswer& answer, bool keepAlive);
    HttpAnswer ErrorAnswer(int status, const HttpRequest& request) const;
    HttpAnswer Call(const HttpRequest& request) const;
    bool Trusted(const asio::ip::address& address) const;
    void StopNow();
};

// Uses the owner's error handler when there is one. If none is set, or it throws, the client still
// gets the status with a plain text.
HttpAnswer HttpsServer::Impl::ErrorAnswer(int status, const HttpRequest& request) const {
    if (owner.error_) {
        try {
            return owner.error_(status, request);
        } catch (const std::exception& error) {
            Log::Error(std::string("error answer failed: ") + error.what());
        }
    }
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = "text/plain;charset=utf-8";
    answer.body = std::string(RefusalText(status));
    return answer;
}

// Runs on a worker thread, and several workers may be in the handlers at the same time. A standard
// exception from a handler is logged and becomes a 500, so it does not leave the worker's task.
HttpAnswer HttpsServer::Impl::Call(const HttpRequest& request) const {
    try {
        if (request.method == "POST") return owner.post_(request);
        if (request.method == "GET") return owner.get_(request);
        return ErrorAnswer(405, request);
    } catch (const std::exception& error) {
        Log::Error(std::string("request handler failed: ") + error.what());
        return ErrorAnswer(500, request);
    }
}

bool HttpsServer::Impl::Trusted(const asio::ip::address& address) const {
    return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
}

// Checks the files, the proxies and the TLS settings before it opens the port, so a wrong
// configuration fails without listening. The worker threads start last but for the I/O contexts.
// On failure, Bind discards the whole Impl, so half-done steps need no undoing here.
Status HttpsServer::Impl::Setup() {
    for (const auto& file : {config.certFile, config.keyFile}) {
        if (!std::filesystem::is_regular_file(file)) return Fail("cannot read " + file);
    }
    for (const auto& text : config.trustedProxies) {
        error_code ec;
        auto address = asio::ip::make_address(text, ec);
        if (ec) return Fail("trusted proxy: not an IP address: '" + text + "'");
        if (address.is_v6() && address.to_v6().is_v4_mapped())
            address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
        trusted.push_back(address);
    }
    SSL_CTX* native = tls.native_handle();
    tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                    ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use |
                    ssl::context::no_compression);
    // Sets the lower bound on the native context as well as through the options above. The next
    // call makes the server's cipher order decide and turns renegotiation off.
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    SSL_CTX_set_options(native, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
    // An idle connection keeps no read or write buffers.
    SSL_CTX_set_mode(native, SSL_MODE_RELEASE_BUFFERS);
    if (SSL_CTX_set_cipher_list(native, kTls12Ciphers) != 1) return Fail("cannot set the TLS cipher list");
    error_code ec;
    tls.use_certificate_chain_file(config.certFile, ec);
    // Each step runs only if the one before succeeded, so `ec` keeps the first error. The check
    // that follows catches a key that loads well but does not belong to the certificate.
    if (!ec) tls.use_private_key_file(config.keyFile, ssl::context::pem, ec);
    if (ec || SSL_CTX_check_private_key(native) != 1)
        return Fail("cannot load the certificate " + config.certFile + " or key " + config.keyFile);

    // "localhost" is the one name translated here; any other host must be a numeric address, since
    // no name lookup takes place.
    auto address = asio::ip::make_address(config.host == "localhost" ? "127.0.0.1" : config.host, ec);
    if (ec) return Fail("cannot listen on " + config.host + ": not an IP address");
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(config.port));
    const std::string where = config.host + ":" + std::to_string(config.port);
    acceptor.open(endpoint.protocol(), ec);
    // Lets a restarted server bind the port while old connections on it are still in TIME_WAIT.
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return Fail("cannot listen on " + where + ": " + ec.message());
    pool = std::make_unique<WorkerPool>(std::max(1, config.threads), std::max(0, config.queueLimit));
    // A setting of 0 or less picks the number from the hardware: 16 cores give 4, and a reported
    // 0, meaning unknown, gives 1.
    const int ioThreads = config.ioThreads > 0
                              ? config.ioThreads
                              : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    // Starts at 1 because `io` is the first context: with four I/O threads, three more are made.
    for (int i = 1; i < ioThreads; ++i) {
        others.push_back(std::make_unique<asio::io_context>(1));
        othersWork.push_back(asio::make_work_guard(*others.back()));
    }
    if (config.stopOnSignals) {
        signals = std::make_unique<asio::signal_set>(io, SIGINT, SIGTERM);
        signals->async_wait([this](const error_code& ec, int) {
            if (!ec) owner.Stop();
        });
    }
    return {};
}

asio::awaitable<void> HttpsServer::Impl::Accept() {
    for (;;) {
        error_code ec;
        // Takes the contexts in turn: with two in `others`, the picks run 0, 1, 2, 0, where 0
        // stands for `io`. The socket is created on the picked executor, so its work is bound to
        // that thread from the beginning.
        const std::size_t pick = nextContext++ % (others.size() + 1);
        const asio::any_io_executor executor =
            pick == 0 ? io.get_executor() : others[pick - 1]->get_executor();
        tcp::socket socket =
            co_await acceptor.async_accept(executor, asio::redirect_error(asio::use_awaitable, ec));
        // Checked before other errors are handled, because closing the acceptor in StopNow ends
        // the pending accept, and retrying on a closed acceptor would spin.
        if (stopping || ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
        if (ec) {
            // Out of descriptors or a connection gone before it was taken: pause briefly rather
            // than spin, then go on serving.
            if (ec == asio::error::no_descriptors || ec.value() == ENFILE ||
                ec == asio::error::no_buffer_space) {
                asio::steady_timer pause(io, std::chrono::milliseconds(50));
                co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            }
            continue;
        }
        // With a limit of 1000, the connection arriving while 1000 are open is served as overflow.
        // Once 64 of those exist too, the socket is dropped by leaving this round of the loop.
        const bool overflow = openCount.load() >= config.maxConnections;
        if (overflow && overflowCount.load() >= kOverflowConnections) continue;  // closed at once
        // Counted here and not in Serve, which may start later on another thread; otherwise the
        // next accept could still see the old number and exceed the limit.
        ++(overflow ? overflowCount : openCount);
        socket.set_option(tcp::no_delay(true), ec);
        auto connection = std::make_shared<Connection>(std::move(socket), tls);
        connection->overflow = overflow;
        asio::co_spawn(executor, Serve(std::move(connection)), asio::detached);
    }
}

// Reads the first bytes: a PROXY header (from a trusted balancer only), then the TLS handshake.
asio::awaitable<bool> HttpsServer::Impl::Greet(Connection& c) {
    error_code ec;
    // Fails when the peer has already gone; there is nobody left to greet then.
    const auto peerEndpoint = c.Socket().remote_endpoint(ec);
    if (ec) co_return false;
    auto peerAddress = peerEndpoint.address();
    if (peerAddress.is_v6() && peerAddress.to_v6().is_v4_mapped())
        peerAddress = asio::ip::make_address_v4(asio::ip::v4_mapped, peerAddress.to_v6());
    c.peer = c.remote = AddressText(peerAddress);

    std::string first(kMaxProxyHeaderBytes, '\0');
    std::size_t have = 0;
    ProxyHeader header;
    // A header may arrive in pieces, so the bytes so far are parsed again from the start after
    // each read. The loop ends with a verdict or a full buffer; a header still incomplete in a
    // full buffer is treated as malformed.
    do {
        have += co_await c.Socket().async_read_some(asio::buffer(first.data() + have, first.size() - have),
                                                    asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return false;
        header = ParseProxyHeader(std::string_view(first.data(), have));
    } while (header.kind == ProxyHeader::Kind::NeedMore && have < first.size());

    if (header.kind == ProxyHeader::Kind::Invalid || header.kind == ProxyHeader::Kind::NeedMore) {
        Log::Warning("https: malformed PROXY header from " + c.peer);
        co_return false;
    }
    if (header.kind == ProxyHeader::Kind::Proxy) {
        // The header decides which client address the requests carry, so it is accepted only from
        // the configured balancers.
        if (!Trusted(peerAddress)) {
            Log::Warning("https: refused a PROXY header from " + c.peer + ", not a trusted balancer");
            co_return false;
        }
        // A header may come without a source address; the balancer's own address then stays in
        // place.
        if (header.source) c.remote = *header.source;
    }
    // What was read beyond the header already belongs to the TLS stream. It stays in `first`,
    // which must live until the handshake below has consumed it.
    const std::string_view rest(first.data() + header.length, have - header.length);
    // A TLS connection opens with a handshake record, whose first byte is 0x16.
    if (!rest.empty() && rest[0] != 0x16) {
        // Not TLS: a plain-text request gets a plain status, anything else just the close.
        if (std::isupper(static_cast<unsigned char>(rest[0]))) {
            static const std::string kPlain =
                "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: 30\r\n"
                "Connection: close\r\n\r\nThis port speaks HTTPS only.\r\n";
            co_await asio::async_write(c.Socket(), asio::buffer(kPlain),
                                       asio::redirect_error(asio::use_awaitable, ec));
        }
        co_return false;
    }
    // The bytes already taken from the socket are handed in here. Without them the handshake would
    // wait for a beginning that has been read before.
    co_await c.stream.async_handshake(ssl::stream_base::server, asio::buffer(rest.data(), rest.size()),
                                      asio::redirect_error(asio::use_awaitable, ec));
    co_return !ec;
}

asio::awaitable<void> HttpsServer::Impl::Serve(std::shared_ptr<Connection> connection) {
    Connection& c = *connection;
    std::atomic<int>& count = c.overflow ? overflowCount : openCount;
    {
        std::lock_guard lock(openMutex);
        open.emplace(&c, connection);
    }
    // Undoes the registration and Accept's count however the coroutine ends, by any co_return or
    // by an exception. The `connection` parameter outlives it, so `c` is still valid in the
    // destructor.
    struct Leave {
        Impl& impl;
        Connection& c;
        std::atomic<int>& count;
        ~Leave() {
            c.Close();
            std::lock_guard lock(impl.openMutex);
            impl.open.erase(&c);
            --count;
        }
    } leave{*this, c, count};
    // Must follow the registration above. StopNow sets the flag before it walks the map, so a
    // connection is either found there or sees the flag here.
    if (stopping) co_return;

    const auto deadline = c.overflow
                              ? std::min(config.requestDeadline, std::chrono::milliseconds(kOverflowDeadline))
                              : config.requestDeadline;
    // The handshake and the whole first request within one deadline from the start.
    auto requestEnd = Clock::now() + deadline;
    // Closes instead of cancelling, because before the handshake is done no HTTP answer can be
    // sent.
    c.Arm(requestEnd, Connection::OnExpiry::Close);
    const bool greeted = co_await Greet(c);
    if (!greeted) co_return;

    // Kept across requests, since a read may already bring in the start of the next one. Its size
    // is bounded, and a header that does not fit ends as a 431.
    boost::beast::flat_buffer buffer(config.maxHeaderBytes + 32 * 1024);
    for (bool first = true;; first = false) {
        error_code ec;
        if (!first) {
            // Bytes left over from the last read mean that the next request has begun, so the idle
            // wait is skipped.
            if (buffer.size() == 0) {
                c.Arm(Clock::now() + config.idleTimeout, Connection::OnExpiry::Close);
                // Waits for the first bytes alone, so time spent idle is not taken from the
                // deadline of the request, which is set once they are here.
                const std::size_t n = co_await c.stream.async_read_some(
                    buffer.prepare(4096), asio::redirect_error(asio::use_awaitable, ec));
                if (ec) co_return;
                buffer.commit(n);
            }
            requestEnd = Clock::now() + deadline;
        }
        c.timedOut = false;
        // From here on an answer is possible, so expiry cancels the read and leaves the socket
        // open for the 408.
        c.Arm(requestEnd, Connection::OnExpiry::Cancel);
        RequestParser parser(config);
        co_await http::async_read_header(c.stream, buffer, parser,
                                         asio::redirect_error(asio::use_awaitable, ec));
        HttpRequest& request = parser.request;
        request.remoteAddress = c.remote;
        // The header is read before the busy answer, so the 503 goes out as the reply to a request
        // and the error handler has that request to work with.
        if (!ec && c.overflow) {
            co_await Refuse(c, 503, request);
            co_return;
        }
        // Without a length or chunked coding the parser would take the POST as having no body, so
        // the client is told to state it.
        if (!ec && request.method == "POST" && !parser.content_length() && !parser.chunked()) {
            co_await Refuse(c, 411, request);
            co_return;
        }
        if (!ec && !parser.is_done()) {
            // Such a client holds its body back until it is told to go on; reading on without this
            // line would leave both sides waiting.
            if (Lower(request.Header("expect")) == "100-continue") {
                static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                co_await asio::async_write(c.stream, asio::buffer(kContinue),
                                           asio::redirect_error(asio::use_awaitable, ec));
                if (ec) co_return;
            }
            co_await http::async_read(c.stream, buffer, parser,
                                      asio::redirect_error(asio::use_awaitable, ec));
        }
        if (ec || parser.refusal) {
            const int status = ReadFailureStatus(ec, parser.refusal, c.timedOut);
            // Status 0 means that the peer has gone, and during a stop the connection is closed
            // without an answer.
            if (status != 0 && !stopping) co_await Refuse(c, status, request);
            co_return;
        }
        // The request is complete, and a handler may take longer than the time allowed for
        // reading; Write sets a new deadline.
        c.Disarm();
        SplitTarget(request);
        const bool keepAlive = parser.keep_alive();
        HttpAnswer answer = co_await Handle(std::move(request));
        // StopNow may have closed the socket while the handler ran; the answer is dropped then.
        if (stopping || !c.Socket().is_open()) co_return;
        const bool written = co_await Write(c, answer, keepAlive && !stopping);
        if (!written) co_return;
        if (!keepAlive) {
            error_code ignored;
            // Ends the sending side so the peer sees the end of the answer; Leave then closes the
            // socket.
            c.Socket().shutdown(tcp::socket::shutdown_send, ignored);
            co_return;
        }
    }
}

asio::awaitable<HttpAnswer> HttpsServer::Impl::Handle(HttpRequest request) {
    // Shared with the worker's task, which may still be using the request when the coroutine no
    // longer exists.
    auto shared = std::make_shared<HttpRequest>(std::move(request));
    // Named, not a temporary inside the co_await: g++ 12 destroys such temporaries twice.
    auto initiation = [this, shared](auto completion) {
        using Completion = decltype(completion);
        // The completion can only be moved, but std::function needs a task that can be copied, so
        // it is held through a shared pointer.
        auto done = std::make_shared<Completion>(std::move(completion));
        auto finish = [done](HttpAnswer answer) {
            auto executor = asio::get_associated_executor(*done);
            // Called from a worker as a rule, so the completion is posted to the connection's
            // executor. Resuming it directly would continue Serve on the worker thread, beside the
            // connection's own.
            asio::post(executor,
                       [done, answer = std::move(answer)]() mutable { (*done)(std::move(answer)); });
        };
        // The coroutine must be resumed exactly once. A task that was taken calls `finish` itself,
        // with the handler's answer or, if the pool closed first, with a 503; a task not taken is
        // answered by the line below.
        const bool taken = pool->TrySubmit(
            [this, shared, finish](bool run) { finish(run ? Call(*shared) : ErrorAnswer(503, *shared)); });
        if (!taken) finish(ErrorAnswer(503, *shared));
    };
    HttpAnswer answer = co_await asio::async_initiate<decltype(asio::use_awaitable), void(HttpAnswer)>(
        initiation, asio::use_awaitable);
    co_return answer;
}

asio::awaitable<bool> HttpsServer::Impl::Write(Connection& c, const HttpAnswer& answer, bool keepAlive) {
    const auto status = http::int_to_status(static_cast<unsigned>(answer.status));
    // One buffer, so that TLS sends the answer as one record in one segment.
    std::string out;
    out.reserve(160 + answer.contentType.size() + answer.headers.size() + answer.body.size());
    out.append("HTTP/1.1 ").append(std::to_string(answer.status)).append(" ");
    out.append(View(http::obsolete_reason(status))).append("\r\nContent-Type: ").append(answer.contentType);
    out.append("\r\nContent-Length: ").append(std::to_string(answer.body.size())).append("\r\n");
    // These lines are put in unchanged and the Connection line follows directly, so non-empty
    // headers must end with a line break, as those of HtmlPage do.
    out.append(answer.headers);
    out.append(keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n");
    out.append(answer.body);
    // Gives a slow reader a limited time to take the answer. `out` lives in this coroutine's
    // frame, so it stays valid until the write has finished.
    c.Arm(Clock::now() + config.requestDeadline, Connection::OnExpiry::Close);
    error_code ec;
    co_await asio::async_write(c.stream, asio::buffer(out), asio::redirect_error(asio::use_awaitable, ec));
    co_return !ec;
}

// Answers a request that will not be read on, then closes the connection once the peer has
// had the answer.
asio::awaitable<void> HttpsServer::Impl::Refuse(Connection& c, int status, const HttpRequest& request) {
    // Cleared because the deadline that led here has done its work; Write and the draining below
    // set their own.
    c.timedOut = false;
    const HttpAnswer answer = ErrorAnswer(status, request);
    const bool written = co_await Write(c, answer, false);
    if (!written) co_return;
    error_code ec;
    c.Socket().shutdown(tcp::socket::shutdown_send, ec);
    c.Arm(Clock::now() + kLinger, Connection::OnExpiry::Close);
    std::array<char, 16 * 1024> sink;
    // Reads from the raw socket, as the bytes are dropped and need no decryption. The loop ends
    // when the peer closes, when the byte limit is reached or when the linger timer closes the
    // socket.
    for (std::size_t dropped = 0; !ec && dropped < kLingerBytes;) {
        dropped += co_await c.Socket().async_read_some(asio::buffer(sink),
                                                       asio::redirect_error(asio::use_awaitable, ec));
    }
}

// Runs on the accepting context, where Stop posts it, so it may touch the acceptor and the signals
// directly. The flag is set first, because the coroutines woken by the following steps test it.
void HttpsServer::Impl::StopNow() {
    stopping = true;
    error_code ignored;
    acceptor.close(ignored);
    if (signals) signals->cancel(ignored);
    othersWork.clear();
    // Requests still in the queue are completed with a 503 here, so their coroutines resume and
    // can end.
    pool->Close();
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard lock(openMutex);
        // Strong references are collected under the lock and used after it. The closing is posted
        // to each connection's own context, as its socket belongs to that thread.
        for (auto& [raw, weak] : open) {
            if (auto strong = weak.lock()) all.push_back(std::move(strong));
        }
    }
    for (auto& connection : all) {
        asio::post(connection->stream.get_executor(), [connection] { connection->Close(); });
    }
}

// Expects the name in lower case. A missing header gives a reference to a static empty string, so
// the result cannot be told from an empty header but is valid to keep.
const std::string& HttpRequest::Header(const std::string& lowerName) const {
    static const std::string none;
    auto it = headers.find(lowerName);
    return it == headers.end() ? none : it->second;
}

HttpsServer::HttpsServer(Handler post, Handler get) : post_(std::move(post)), get_(std::move(get)) {}

// Stop merely posts the shutdown and does not wait for it, so Run must have returned before the
// server is destroyed.
HttpsServer::~HttpsServer() {
    Stop();
    impl_.reset();
}

Status HttpsServer::Bind(const HttpsServerConfig& config) {
    impl_ = std::make_unique<Impl>(*this, config);
    if (auto status = impl_->Setup(); !status) {
        impl_.reset();
        return status;
    }
    // Asked from the socket and not copied from the configuration: with port 0 the system chooses
    // a free one.
    port_ = impl_->acceptor.local_endpoint().port();
    return {};
}

void HttpsServer::Run() {
    // Returns at once without a successful Bind or after a stop; serving again needs a new Bind.
    if (!impl_ || impl_->stopping) return;
    Impl& impl = *impl_;
    impl.running = true;
    asio::co_spawn(impl.io, impl.Accept(), asio::detached);
    std::vector<std::thread> threads;
    // The calling thread runs `io` itself, so threads are started for the other contexts alone.
    for (auto& context : impl.others) threads.emplace_back([&context] { context->run(); });
    auto allStopped = [&impl] {
        return impl.io.stopped() && std::all_of(impl.others.begin(), impl.others.end(),
                                                [](const auto& context) { return context->stopped(); });
    };
    // This thread also watches the stop: whatever is still running a second after it is cut off.
    while (!allStopped()) {
        // Runs in slices of 50 ms so the stop time is checked even when there is no traffic. Once
        // `io` has stopped, the loop sleeps briefly while the other contexts finish.
        if (!impl.io.stopped())
            impl.io.run_for(std::chrono::milliseconds(50));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::int64_t asked = impl.stopRequestedNs.load();
        // A handler that is still running keeps its coroutine waiting and its context busy. After
        // 900 ms the contexts are stopped regardless, so Run returns without waiting for that
        // handler.
        if (asked != 0 && NowNs() - asked > 900'000'000) {
            impl.io.stop();
            for (auto& context : impl.others) context->stop();
        }
    }
    for (auto& thread : threads) thread.join();
    impl.running = false;
}

void HttpsServer::Stop() {
    if (!impl_) return;
    std::int64_t expected = 0;
    // Only the first call gets past this exchange, so the shutdown is posted once and later calls
    // do not move the deadline. Posting brings the work to the accepting thread, whichever thread
    // calls Stop.
    if (!impl_->stopRequestedNs.compare_exchange_strong(expected, NowNs())) return;
    asio::post(impl_->io, [impl = impl_.get()] { impl->StopNow(); });
}

// Connections accepted beyond the limit are not included; without a bound server the number is 0.
int HttpsServer::OpenConnections() const {
    return impl_ ? impl_->openCount.load() : 0;
}

// Counts the tasks in the pool's queue, not those a worker is already running.
int HttpsServer::WaitingRequests() const {
    return impl_ && impl_->pool ? impl_->pool->Waiting() : 0;
}

}  // namespace ts::server
