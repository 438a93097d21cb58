// The HTTPS front end against slow, idle, partial, oversized and malformed clients: each is
// answered or cut off within the configured deadlines while other clients are served, a stop
// ends with clients still hanging on, and PROXY headers count only from trusted balancers.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "levels/LevelGenerator.h"
#include "levels/Play.h"
#include "records/Api.h"
#include "records/account.h"
#include "records/base.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/home.h"
#include "server/ProxyHeader.h"
#include "tests/server/TestServer.h"

// posix_spawn takes the environment as an argument. The SIGTERM test passes this one on, so the
// server process runs with the test's own variables.
extern char** environ;

namespace ts::server {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::LocalSecrets;
using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;

// A client that writes exactly the bytes it is given: over TLS (optionally limited to a TLS
// version and cipher list) or in the clear, with optional bytes before the TLS handshake.
struct TlsChoice {
    // When false, no SSL object is made, and Send and Pump work on the bare socket.
    bool on = true;
    int maxVersion = 0;  // 0: the library's newest
    const char* ciphers = nullptr;
};

// The constructor connects, sends the early bytes and shakes hands. A failure throws nothing but
// leaves the object not Ready, so tests can ask how far it came. Received bytes gather in
// received_, from which TakeAnswer cuts whole answers.
class RawClient {
public:
    using Tls = TlsChoice;

    explicit RawClient(int port, std::string_view before = {}, Tls tls = {}) {
        // OpenSSL writes to the socket itself: a server that has closed must not kill the test.
        static const bool ignored = [] { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
        (void)ignored;
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval limit{5, 0};  // no single call waits longer
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        int one = 1;
        // Without this, the kernel may gather the single bytes of Drip into larger packets, and
        // the server would not see them trickle in.
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // An early return leaves connected_ false and the socket open for the destructor to close.
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        if (!before.empty() &&
            ::send(fd_, before.data(), before.size(), MSG_NOSIGNAL) != ssize_t(before.size()))
            return;
        connected_ = true;
        if (!tls.on) return;
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (tls.maxVersion) SSL_CTX_set_max_proto_version(ctx_, tls.maxVersion);
        // This list governs TLS 1.2 and older; TLS 1.3 suites are set elsewhere. A case that names
        // ciphers must therefore also cap the version, or the handshake could succeed with TLS
        // 1.3.
        if (tls.ciphers) SSL_CTX_set_cipher_list(ctx_, tls.ciphers);
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        SSL_set_tlsext_host_name(ssl_, "localhost");
        handshaken_ = SSL_connect(ssl_) == 1;
        // OpenSSL keeps its errors in a queue per thread. Entries left here could be taken for the
        // outcome of a later call on the same thread.
        if (!handshaken_) ERR_clear_error();
    }
    // SSL_set_fd does not hand over the socket, so it is closed separately. No TLS shutdown is
    // sent, so the server sees the connection simply end.
    ~RawClient() {
        if (ssl_) SSL_free(ssl_);
        if (ctx_) SSL_CTX_free(ctx_);
        if (fd_ >= 0) close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Ready() const { return connected_ && (!ssl_ || handshaken_); }
    bool Handshaken() const { return handshaken_; }
    bool Closed() const { return closed_; }

    // True means that all bytes were taken; a partial write counts as failure. Empty input over
    // TLS skips SSL_write, whose behaviour for zero bytes is undefined.
    bool Send(std::string_view bytes) {
        if (!Ready() || closed_) return false;
        if (ssl_)
            return bytes.empty() || SSL_write(ssl_, bytes.data(), int(bytes.size())) == int(bytes.size());
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

    // Reads what arrives within `wait`; false once the server has closed.
    bool Pump(std::chrono::milliseconds wait) {
        if (closed_ || !connected_) return false;
        // OpenSSL may already hold decrypted bytes from an earlier record. The socket shows
        // nothing for them, so poll would wait although there is something to read.
        if (!ssl_ || SSL_pending(ssl_) == 0) {
            pollfd p{fd_, POLLIN, 0};
            // Silence is not an end: a timeout returns true, and the caller decides whether to go
            // on waiting.
            if (poll(&p, 1, int(wait.count())) <= 0) return true;
        }
        char chunk[16384];
        const int n = ssl_ ? SSL_read(ssl_, chunk, sizeof chunk) : int(recv(fd_, chunk, sizeof chunk, 0));
        // An orderly end and a read error are treated alike. closed_ stays set, so later calls of
        // Send and Pump return false at once.
        if (n <= 0) {
            ERR_clear_error();
            closed_ = true;
            return false;
        }
        received_.append(chunk, size_t(n));
        return true;
    }

    // One whole answer (status line, header, Content-Length body), within `limit`.
    std::optional<std::string> Answer(std::chrono::milliseconds limit = 5000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            // The buffer is tried before the socket, because one read can bring in more than one
            // answer, and the last answer may already be there when the server closes.
            if (auto answer = TakeAnswer()) return answer;
            if (!Pump(50ms) && !TakeAnswer()) return std::nullopt;
        }
        // The final round may have read the missing bytes just as the time ran out.
        return TakeAnswer();
    }

    // Sends `bytes` one byte per `interval` until the server answers or closes.
    void Drip(std::string_view bytes, std::chrono::milliseconds interval) {
        for (char c : bytes) {
            // Pump serves as the pause between two bytes and also notices an early answer. The
            // first byte received ends the dripping, so the answer can then be collected with
            // Answer.
            if (!Send(std::string_view(&c, 1)) || !received_.empty()) return;
            if (!Pump(interval) || !received_.empty()) return;
        }
    }

private:
    // Takes one complete answer off the front of received_ and leaves the rest for the next call.
    // While the header or body is incomplete, it returns nothing and changes nothing.
    std::optional<std::string> TakeAnswer() {
        const auto headEnd = received_.find("\r\n\r\n");
        if (headEnd == std::string::npos) return std::nullopt;
        // A match behind the header's end belongs to a body or to the next answer, so it does not
        // count.
        const auto lengthAt = received_.find("Content-Length: ");
        if (lengthAt == std::string::npos || lengthAt > headEnd) return std::nullopt;
        // "Content-Length: " has 16 characters, and stoul stops at the line's end. With a header
        // end at 80 and a length of 20, the answer is complete at 80 + 4 + 20 = 104 bytes.
        const std::size_t length = std::stoul(received_.substr(lengthAt + 16));
        if (received_.size() < headEnd + 4 + length) return std::nullopt;
        std::string answer = received_.substr(0, headEnd + 4 + length);
        received_.erase(0, answer.size());
        return answer;
    }

    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    bool connected_ = false;
    bool handshaken_ = false;
    bool closed_ = false;
    std::string received_;
};

// In "HTTP/1.1 200 OK" the three status digits start at position 9. Shorter input gives 0, which
// matches no real status.
int HttpStatus(const std::string& answer) {
    return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0;
}
// Expects a whole answer as returned by RawClient::Answer, where the blank line is present.
std::string Body(const std::string& answer) {
    return answer.substr(answer.find("\r\n\r\n") + 4);
}
// The envelope's "success" code, or 0 when the body is no envelope.
int EnvelopeCode(const std::string& answer) {
    auto envelope = JsonHelper::FromJson<BaseBean<std::optional<std::string>>>(Body(answer));
    return envelope.ok() ? envelope->success : 0;
}

// `extra` must consist of whole header lines, each ending in CRLF, because Content-Length follows
// it directly. The length is counted from the body: "{}" gives 2.
std::string Post(std::string_view path, std::string_view body, std::string_view extra = {}) {
    return "POST " + std::string(path) +
           " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n" + std::string(extra) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// Whole UTC days since 1970, rounded down: 1,700,000,000,000 ms divided by 86,400,000 gives day
// 19,675.
std::int64_t Today() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 86'400'000;
}

// A real client's play: register, level list, start level 1, pass it with the winning report.
void PlayOnce(int port, const std::string& account, const GameServer& game) {
    TestClient client(port, "device-" + account);
    ASSERT_TRUE(client.Register(account).ok());
    ASSERT_TRUE(client.Call<GameLevel2Bean>(Api::GetGameLevel2, BaseReq{}).ok());
    StartGameReq start;
    start.LevelNum = 1;
    auto layout = client.Call<GameLevelDataBean>(Api::StartGame, start);
    ASSERT_TRUE(layout.ok()) << layout.error();
    // The winning taps come from the server's own copy of the level, not from the client's answer.
    // PlayTaps replays the plan on the layout, and the pictures it clears become the client's
    // report.
    auto generated = game.LevelOfDay(1, Today());
    ASSERT_TRUE(generated.ok());
    auto played = levels::PlayTaps((*generated)->layout, (*generated)->plan);
    PassGameReq pass;
    // The order number comes from the StartGame answer, so the report cannot be built before that
    // call.
    pass.OrderId = layout->OrderId;
    pass.PassLevelData.assign(played.clearedPictures.begin(), played.clearedPictures.end());
    auto passed = client.Call<PassGameResultBean>(Api::PassGame, pass);
    ASSERT_TRUE(passed.ok()) << passed.error();
}

TEST(ProxyHeader, ReadsVersionsTwoAndOne) {
    // Builds a version 2 header: 12 signature bytes, version 2 and the command sharing one byte,
    // the family, then the address length with its high byte first. 2,000 bytes of addresses are
    // announced as 07 D0.
    auto v2 = [](unsigned char command, unsigned char family, std::string addresses) {
        // The signature contains a zero byte, so its length is given; otherwise the string would
        // end after four characters.
        std::string bytes("\r\n\r\n\0\r\nQUIT\n", 12);
        bytes += char(0x20 | command);
        bytes += char(family);
        bytes += char(addresses.size() >> 8);
        bytes += char(addresses.size() & 0xFF);
        return bytes + addresses;
    };
    const std::string v4{"\xCB\x00\x71\x07\x7F\x00\x00\x01\x30\x39\x01\xBB", 12};
    // Two addresses of 16 bytes and two ports of 2 make 36. The zeros between the set bytes also
    // check that the source is written in its short form, 2001:db8::5.
    std::string v6(36, '\0');
    v6[0] = '\x20', v6[1] = '\x01', v6[2] = '\x0d', v6[3] = '\xb8', v6[15] = '\x05';
    using Kind = ProxyHeader::Kind;
    // The length covers the header alone, as the caller must know where the client's own bytes
    // begin. The first case has 16 + 12 = 28, although two TLS bytes follow. Cut to 20 bytes, the
    // same header still lacks 8 of its 12 address bytes and asks for more.
    const struct {
        std::string bytes;
        Kind kind;
        std::size_t length;
        std::optional<std::string> source;
    } cases[] = {
        {v2(1, 0x11, v4) + "\x16\x03", Kind::Proxy, 28, "203.0.113.7"},
        {v2(1, 0x21, v6), Kind::Proxy, 52, "2001:db8::5"},
        {v2(0, 0x00, ""), Kind::Proxy, 16, std::nullopt},  // LOCAL: the balancer's own check
        {v2(1, 0x11, v4).substr(0, 20), Kind::NeedMore, 0, std::nullopt},
        {v2(1, 0x11, "abc"), Kind::Invalid, 0, std::nullopt},  // too short for IPv4
        {v2(1, 0x11, std::string(2000, 'x')), Kind::Invalid, 0, std::nullopt},
        {std::string("\r\n\r\n\0\r", 6), Kind::NeedMore, 0, std::nullopt},  // the v2 signature begun
        {"PROXY TCP4 198.51.100.9 127.0.0.1 5000 443\r\n\x16", Kind::Proxy, 44, "198.51.100.9"},
        {"PROXY TCP6 2001:db8::1 ::1 5000 443\r\n", Kind::Proxy, 37, "2001:db8::1"},
        {"PROXY UNKNOWN\r\n", Kind::Proxy, 15, std::nullopt},
        {"PROXY TCP4 1.2.3.4 5.6.7.8 5000\r\n", Kind::Invalid, 0, std::nullopt},
        {"PROXY TCP4 1.2.3.999 5.6.7.8 1 2\r\n", Kind::Invalid, 0, std::nullopt},
        {"PROXY " + std::string(200, '1'), Kind::Invalid, 0, std::nullopt},
        {"PROX", Kind::NeedMore, 0, std::nullopt},
        {"\x16\x03\x01", Kind::None, 0, std::nullopt},
        {"POST / HTTP/1.1", Kind::None, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const ProxyHeader header = ParseProxyHeader(c.bytes);
        SCOPED_TRACE(c.bytes.substr(0, 40));
        EXPECT_EQ(header.kind, c.kind);
        // Length and source are compared for a complete header alone; in the other rows those
        // columns are just filler.
        if (c.kind != Kind::Proxy) continue;
        EXPECT_EQ(header.length, c.length);
        EXPECT_EQ(header.source, c.source);
    }
}

TEST(FrontEnd, BrokenFramingsAreRefusedWhileOthersAreServed) {
    TestServerOptions options;
    options.threads = 2;
    // Dripped bytes go out 100 ms apart, so this deadline passes after about six of them. The slow
    // header has over 40 bytes and would need more than 4 seconds.
    options.requestDeadline = 600ms;
    TestServer server(options);
    const std::string path(Api::GetDiamondBalance);
    const std::string head = "POST " + path + " HTTP/1.1\r\nHost: localhost\r\n";
    const std::string chunked = head + "Transfer-Encoding: chunked\r\n\r\n";

    // kEnvelope expects HTTP 200 with the refusal's code inside the JSON envelope, followed by a
    // close. kPlain expects an unencrypted HTTP 400. kCut expects no answer, or over TLS a failed
    // handshake.
    enum Expect { kEnvelope, kPlain, kCut };
    struct Case {
        const char* name;
        std::string sent;
        std::string dripped;  // one byte at a time afterwards, slower than the deadline allows
        Expect expect;
        int code;  // the envelope's code
        RawClient::Tls tls = {};
    };
    // A hundred tiny fields come to about 1.5 KB, far less than the single 20,000-character
    // header, so this case tests the number of fields and not their size.
    std::string manyFields;
    for (int i = 0; i < 100; ++i) manyFields += "X-Field-" + std::to_string(i) + ": 1\r\n";
    // Twenty chunks of 0x1000 = 4,096 bytes add up to 81,920, so the limit has to be applied to
    // the running total.
    std::string bigChunks;
    for (int i = 0; i < 20; ++i) bigChunks += "1000\r\n" + std::string(0x1000, 'x') + "\r\n";
    // Some cases send less than they announce, so the refusal must come from the announcement: the
    // single chunk claims 0x20000 = 131,072 bytes but brings 100, and the huge Content-Length
    // brings none. The overflowing chunk size has 17 hex digits, one more than 64 bits can hold.
    // The NUL case needs the s suffix, as a plain literal would end at the zero byte.
    const std::vector<Case> cases = {
        {"drip-fed headers", "POST " + path + " HTTP/1.1\r\n",
         "Host: localhost\r\nX-Slow: aaaaaaaaaaaaaaaaaaa\r\n", kEnvelope, 408},
        {"one header over the size limit", head + "X-Big: " + std::string(20'000, 'a') + "\r\n\r\n", "",
         kEnvelope, 431},
        {"header count over the limit", head + manyFields + "Content-Length: 2\r\n\r\n{}", "", kEnvelope,
         431},
        {"9,000-character URI", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: localhost\r\n\r\n", "",
         kEnvelope, 414},
        {"NUL in the request line", "POST /api\0/x HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}"s, "", kEnvelope,
         400},
        {"chunked body over the limit", chunked + bigChunks + "0\r\n\r\n", "", kEnvelope, 413},
        {"one chunk over the limit", chunked + "20000\r\n" + std::string(100, 'x'), "", kEnvelope, 413},
        {"chunk size not hexadecimal", chunked + "zz\r\nabc\r\n0\r\n\r\n", "", kEnvelope, 400},
        {"chunk size overflowing", chunked + "1ffffffffffffffff\r\n", "", kEnvelope, 400},
        {"POST without Content-Length", head + "\r\n{}", "", kEnvelope, 411},
        {"negative Content-Length", head + "Content-Length: -5\r\n\r\n{}", "", kEnvelope, 400},
        {"huge Content-Length", head + "Content-Length: 1000000000000\r\n\r\n", "", kEnvelope, 413},
        {"body slower than the deadline", head + "Content-Length: 40\r\n\r\n{",
         "\"LevelNum\":1}                ", kEnvelope, 408},
        {"Content-Length and chunked at once",
         head + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", "", kEnvelope,
         400},
        {"TLS 1.1", "", "", kCut, 0, {true, TLS1_1_VERSION, nullptr}},
        {"TLS 1.2 without forward secrecy",
         "",
         "",
         kCut,
         0,
         {true, TLS1_2_VERSION, "AES128-GCM-SHA256:AES256-SHA"}},
        {"plain HTTP on the TLS port", Post(path, "{}"), "", kPlain, 0, {false}},
        {"garbage instead of TLS", std::string("\x01\x02\x03\x04", 4), "", kCut, 0, {false}},
    };

    // Another client plays on meanwhile; it signs up first, so that its password hashing (slow on a
    // loaded machine) is not what the broken clients' time is spent on.
    TestClient client(server.Port(), "good-device");
    ASSERT_TRUE(client.Register("framing@example.org").ok());

    std::atomic<bool> done{false};
    std::vector<std::string> failures;
    std::mutex mutex;
    std::vector<std::thread> bad;
    for (const auto& c : cases) {
        // The case is copied because the loop variable changes while the thread runs. What is
        // captured by reference outlives the threads, since they are joined before the test ends.
        bad.emplace_back([&, c] {
            // A case in the clear sends its bytes straight after connecting, through the
            // constructor. A TLS case passes nothing here and sends its bytes after the handshake.
            RawClient raw(server.Port(), c.tls.on ? "" : c.sent, c.tls);
            std::string outcome;
            if (c.expect == kCut && c.tls.on) {
                if (raw.Handshaken()) outcome = "handshake succeeded";
            } else {
                if (c.tls.on) {
                    raw.Send(c.sent);
                    raw.Drip(c.dripped, 100ms);
                }
                auto answer = raw.Answer();
                if (c.expect == kCut && answer) outcome = "answered: " + answer->substr(0, 40);
                if (c.expect == kPlain && (!answer || HttpStatus(*answer) != 400)) outcome = "no plain 400";
                // A broken framing leaves no reliable start for a next request, so the answer
                // alone is not enough: no second answer may follow, and the server must close
                // within two seconds.
                if (c.expect == kEnvelope) {
                    if (!answer)
                        outcome = "no answer";
                    else if (HttpStatus(*answer) != 200 || EnvelopeCode(*answer) != c.code)
                        outcome = "answered " + answer->substr(0, 12) + " " + Body(*answer).substr(0, 80);
                    else if (raw.Answer(2000ms) || !raw.Closed())
                        outcome = "the connection stayed open";
                }
            }
            // All case threads share the failure list. They record text here, and the main thread
            // reports it after they have ended.
            std::lock_guard lock(mutex);
            if (!outcome.empty()) failures.push_back(std::string(c.name) + ": " + outcome);
        });
    }
    int served = 0;
    // Joining happens on a thread of its own, so that the main thread can keep posting as the good
    // client until the last broken one is finished.
    std::thread watcher([&] {
        for (auto& thread : bad) thread.join();
        done = true;
    });
    while (!done) {
        EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}").code, 200);
        ++served;
    }
    // After this join no thread writes to the failures any more, so they can be read without the
    // mutex.
    watcher.join();
    for (const auto& failure : failures) ADD_FAILURE() << failure;
    EXPECT_GT(served, 1);
}

TEST(FrontEnd, IdleAndSlowConnectionsDoNotHoldUpAPlay) {
    TestServerOptions options;
    // With two workers against 250 open connections, the play could not get through if a silent or
    // slow client occupied a worker.
    options.threads = 2;
    options.requestDeadline = 30s;  // the slow ones stay for the whole play
    TestServer server(options);
    // The first hundred connect and never begin TLS; the second hundred finish the handshake and
    // then send nothing.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 100; ++i)
        idle.push_back(std::make_unique<RawClient>(server.Port(), "", RawClient::Tls{false}));
    for (int i = 0; i < 100; ++i) idle.push_back(std::make_unique<RawClient>(server.Port()));
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.Port()));
        // The request line is complete but the header is not. The X bytes added below form one
        // header name that never ends, so these requests stay unfinished.
        slow.back()->Send("POST " + std::string(Api::StartGame) + " HTTP/1.1\r\n");
    }
    std::atomic<bool> played{false};
    std::thread drip([&] {
        // 600 rounds of 50 ms bound the thread to roughly 30 seconds, even if the play never
        // finishes.
        for (int round = 0; !played && round < 600; ++round) {
            for (auto& s : slow) s->Send("X");
            std::this_thread::sleep_for(50ms);
        }
    });
    for (const auto& c : idle) EXPECT_TRUE(c->Ready());
    // A client's connect can return before the server has counted it, so the test waits up to 5
    // seconds for 100 + 100 + 50 = 250.
    for (int i = 0; i < 500 && server.Https().OpenConnections() < 250; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_GE(server.Https().OpenConnections(), 250);
    PlayOnce(server.Port(), "busy-day@example.org", server.Game());
    EXPECT_GE(server.Https().OpenConnections(), 250) << "the idle and slow ones were still there";
    // A failed ASSERT inside PlayOnce returns from that function alone, so this line is still
    // reached and the drip thread can be joined.
    played = true;
    drip.join();
}

// A front end of its own with a handler the test holds up, to fill the workers and the queue.
class HeldServer {
public:
    explicit HeldServer(HttpsServerConfig config) {
        auto handler = [this](const HttpRequest& request) {
            std::unique_lock lock(mutex_);
            ++entered_;
            changed_.notify_all();
            // Waiting gives up the mutex, so other requests can enter and WaitEntered can read the
            // count while this one is held.
            if (request.path == "/hold") changed_.wait(lock, [this] { return released_; });
            HttpAnswer answer;
            answer.contentType = "text/plain";
            answer.body = request.remoteAddress + " " + request.path + " " + request.Header("x-tag");
            return answer;
        };
        https_ = std::make_unique<HttpsServer>(handler, handler);
        // Refusals made by the front end itself do not reach the handler. They get the game's
        // envelope here, which lets EnvelopeCode read the 503.
        https_->SetErrorAnswer([](int status, const HttpRequest&) {
            HttpAnswer answer;
            answer.body = GameServer::FailureEnvelope(status, RefusalText(status));
            return answer;
        });
        config.certFile = (LocalSecrets::Get().dir / "server.pem").string();
        config.keyFile = (LocalSecrets::Get().dir / "server.key").string();
        auto status = https_->Bind(config);
        // gtest's ASSERT macros return from the function and cannot be used in a constructor, so a
        // failed bind is recorded and the code goes on.
        EXPECT_TRUE(status.ok()) << status.error();
        // Run blocks until the server stops. The future lets a test wait for its return with a
        // time limit, which joining a thread would not allow.
        run_ = std::async(std::launch::async, [this] { https_->Run(); });
    }
    // The order matters: a held handler is let go first, then the server is told to stop, and Run
    // must have returned before the members it uses are destroyed. Stop can be the second call
    // here, after a test's own.
    ~HeldServer() {
        Release();
        https_->Stop();
        run_.wait();
    }
    int Port() const { return https_->Port(); }
    HttpsServer& Https() { return *https_; }
    // Counts requests since the start, not those still inside. After 5 seconds it returns without
    // a failure, so the checks that follow have to show the problem.
    void WaitEntered(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 5s, [&] { return entered_ >= count; });
    }
    // The flag stays set, so any later request for "/hold" passes straight through.
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::future<void>& RunResult() { return run_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool released_ = false;
    std::unique_ptr<HttpsServer> https_;
    std::future<void> run_;
};

// `extra` takes whole header lines with their CRLF; the last CRLF here closes the header.
std::string Get(std::string_view path, std::string_view extra = {}) {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: localhost\r\n" + std::string(extra) + "\r\n";
}

TEST(FrontEnd, FullWorkersAndQueueAnswerBusyAtOnce) {
    HttpsServerConfig config;
    config.threads = 1;
    config.queueLimit = 1;
    HeldServer server(config);
    RawClient holding(server.Port()), queued(server.Port()), refused(server.Port());
    ASSERT_TRUE(holding.Send(Get("/hold")));
    // The single worker must be occupied before the next request goes out, or "/queued" could be
    // served at once and leave the queue empty.
    server.WaitEntered(1);
    ASSERT_TRUE(queued.Send(Get("/queued")));
    // The queue's one place must likewise be taken before the third request is sent; otherwise
    // that one would wait instead of being refused.
    for (int i = 0; i < 500 && server.Https().WaitingRequests() < 1; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.Https().WaitingRequests(), 1);
    ASSERT_TRUE(refused.Send(Get("/refused")));
    auto busy = refused.Answer();
    ASSERT_TRUE(busy);
    EXPECT_EQ(EnvelopeCode(*busy), 503);
    EXPECT_NE(Body(*busy).find("busy"), std::string::npos);
    server.Release();
    auto first = holding.Answer(), second = queued.Answer();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Body(*first), "127.0.0.1 /hold ");
    EXPECT_EQ(Body(*second), "127.0.0.1 /queued ");
    // Kept alive: the same connection serves the next request.
    ASSERT_TRUE(holding.Send(Get("/again?x=1", "X-Tag: two\r\n")));
    auto again = holding.Answer();
    ASSERT_TRUE(again);
    // The query "?x=1" is not part of request.path, and the header sent as "X-Tag" is found under
    // "x-tag".
    EXPECT_EQ(Body(*again), "127.0.0.1 /again two");
}

TEST(FrontEnd, ConnectionsBeyondTheLimitAreAnsweredBusy) {
    HttpsServerConfig config;
    config.maxConnections = 3;
    HeldServer server(config);
    std::vector<std::unique_ptr<RawClient>> open;
    for (int i = 0; i < 3; ++i) open.push_back(std::make_unique<RawClient>(server.Port()));
    // The server must have counted all three first, or the extra client could still slip in under
    // the limit.
    for (int i = 0; i < 50 && server.Https().OpenConnections() < 3; ++i) std::this_thread::sleep_for(10ms);
    RawClient extra(server.Port());
    ASSERT_TRUE(extra.Send(Get("/over")));
    auto busy = extra.Answer();
    ASSERT_TRUE(busy);
    EXPECT_EQ(EnvelopeCode(*busy), 503);
    // Once one leaves, a new client is served.
    open.pop_back();
    // The server notices the departure in its own time. Connecting before the count drops would
    // earn the new client another 503.
    for (int i = 0; i < 200 && server.Https().OpenConnections() >= 3; ++i) std::this_thread::sleep_for(10ms);
    RawClient next(server.Port());
    ASSERT_TRUE(next.Send(Get("/next")));
    auto served = next.Answer();
    ASSERT_TRUE(served);
    EXPECT_EQ(Body(*served), "127.0.0.1 /next ");
}

std::string ProxyV2(const char* source) {
    // After the signature come 21 (version 2, proxied connection), 11 (TCP over IPv4) and 00 0C,
    // the 12 address bytes that follow: 28 in all. The length of 16 is given because of the zero
    // bytes inside.
    std::string bytes("\r\n\r\n\0\r\nQUIT\n\x21\x11\x00\x0C", 16);
    unsigned char address[4];
    inet_pton(AF_INET, source, address);
    bytes.append(reinterpret_cast<char*>(address), 4);
    bytes.append("\x7F\x00\x00\x01\x30\x39\x01\xBB", 8);
    return bytes;
}

TEST(FrontEnd, ProxyHeaderCountsOnlyFromTrustedBalancers) {
    HttpsServerConfig trusting;
    trusting.trustedProxies = {"127.0.0.1"};
    HeldServer behind(trusting);
    const struct {
        std::string before;
        std::string remote;
    } trustedCases[] = {
        {ProxyV2("203.0.113.7"), "203.0.113.7"},
        {"PROXY TCP4 198.51.100.9 127.0.0.1 5000 443\r\n", "198.51.100.9"},
        {"", "127.0.0.1"},  // the balancer's own connection, without a header
    };
    for (const auto& c : trustedCases) {
        // The header goes out before the TLS handshake, so the server has to take it off before it
        // starts TLS.
        RawClient raw(behind.Port(), c.before);
        ASSERT_TRUE(raw.Send(Get("/who")));
        auto answer = raw.Answer();
        ASSERT_TRUE(answer) << c.remote;
        EXPECT_EQ(Body(*answer), c.remote + " /who ");
    }

    HttpsServerConfig other;
    other.trustedProxies = {"127.0.0.2"};
    HeldServer direct(other);
    RawClient spoofing(direct.Port(), ProxyV2("203.0.113.7"));
    EXPECT_FALSE(spoofing.Handshaken());
    RawClient honest(direct.Port());
    ASSERT_TRUE(honest.Send(Get("/who")));
    auto answer = honest.Answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(Body(*answer), "127.0.0.1 /who ");
}

TEST(FrontEnd, TlsTwelveOnlyWithForwardSecrecy) {
    HeldServer server(HttpsServerConfig{});
    // The version is an upper bound for the client, and 0 leaves it open. The DHE row is refused
    // although it has ephemeral keys and an AEAD cipher, so forward secrecy here means ECDHE.
    const struct {
        int version;
        const char* ciphers;
        bool accepted;
    } cases[] = {
        {TLS1_2_VERSION, "ECDHE-RSA-AES128-GCM-SHA256", true},
        {TLS1_2_VERSION, "ECDHE-RSA-CHACHA20-POLY1305", true},
        {TLS1_2_VERSION, "ECDHE-RSA-AES128-SHA256", false},  // no AEAD
        {TLS1_2_VERSION, "DHE-RSA-AES128-GCM-SHA256", false},
        {TLS1_2_VERSION, "AES256-GCM-SHA384", false},  // no ephemeral key exchange
        {TLS1_1_VERSION, nullptr, false},
        {0, nullptr, true},  // TLS 1.3
    };
    for (const auto& c : cases) {
        RawClient raw(server.Port(), "", {true, c.version, c.ciphers});
        EXPECT_EQ(raw.Handshaken(), c.accepted) << (c.ciphers ? c.ciphers : "default") << " " << c.version;
    }
}

TEST(FrontEnd, StopEndsWithClientsHangingOn) {
    HttpsServerConfig config;
    config.threads = 1;
    HeldServer server(config);
    // Four stages of a connection at the moment of stopping: no TLS begun, handshake done but
    // silent, halfway through a header, and inside a handler.
    RawClient bare(server.Port(), "", {false}), idle(server.Port()), slow(server.Port()), held(server.Port());
    slow.Send("POST /x HTTP/1.1\r\nHost: l");
    held.Send(Get("/hold"));
    server.WaitEntered(1);
    server.Https().Stop();
    // Run returns while the handler is still held and every client still hangs on.
    EXPECT_EQ(server.RunResult().wait_for(5s), std::future_status::ready);
    server.Release();
    // The idle client gets no farewell answer; its connection is simply closed within the 2
    // seconds.
    EXPECT_FALSE(idle.Answer(2s));
    EXPECT_TRUE(idle.Closed());
}

// Runs the real server program as a child process, because the signal has to reach a whole process
// and not the one the tests live in.
TEST(FrontEnd, SigtermStopsTheServerWithClientsHangingOn) {
    const auto& secrets = LocalSecrets::Get();
    // The process id in the name keeps test runs at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tilestack-sigterm-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string binary = TILESTACK_BUILD_DIR "/server/tilestack-server";
    const std::string db = (dir / "server.db").string();
    // Starts the program and returns its process id. If `out` is given, it receives the reading
    // end of the child's standard output, which the caller must close.
    auto run = [&](std::vector<std::string> args, int* out) {
        // The program's name is inserted before any pointers are taken, since inserting can move
        // the strings. The list of pointers must end in a null.
        args.insert(args.begin(), binary);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeFds[2] = {-1, -1};
        if (out) {
            EXPECT_EQ(pipe(pipeFds), 0);
            // In the child, standard output becomes the writing end of the pipe, and the reading
            // end is closed as it has no use there.
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
            posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        }
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        if (out) {
            // While the parent kept its own writing end open, reading would never report an end,
            // even after the child had died.
            close(pipeFds[1]);
            *out = pipeFds[0];
        }
        return pid;
    };
    // Gives the exit code, -1 if a signal ended the process, or nothing if it outlived the limit.
    // In that last case the process is killed and reaped, so none is left behind.
    auto waitExit = [](pid_t pid, std::chrono::milliseconds limit) -> std::optional<int> {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(10ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return std::nullopt;
    };
    // The database must be set up by a run of its own, finished without error, before the server
    // starts on it.
    ASSERT_EQ(waitExit(run({"--init", "--db", db}, nullptr), 30s), 0);
    int out = -1;
    // Port 0 lets the system choose a free one; the server's first line of output tells which.
    const pid_t server = run(
        {"--db", db, "--listen", "127.0.0.1:0", "--cert", (secrets.dir / "server.pem").string(), "--key",
         (secrets.dir / "server.key").string(), "--secret-file", (secrets.dir / "secret").string(),
         "--iv-file", (secrets.dir / "iv").string(), "--code-key-file", (secrets.dir / "code-key").string()},
        &out);
    std::string line;
    char c = 0;
    pollfd p{out, POLLIN, 0};
    // Reading single bytes stops exactly at the line's end. A pause of 10 seconds, an error or the
    // end of the output also stops it, and the colon check below then shows what arrived.
    while (line.find('\n') == std::string::npos && poll(&p, 1, 10'000) > 0 && read(out, &c, 1) == 1)
        line += c;
    close(out);
    const auto colon = line.rfind(':');
    ASSERT_NE(colon, std::string::npos) << line;
    const int port = std::stoi(line.substr(colon + 1));
    {
        // The inner block keeps these clients connected until the server has exited; they are
        // closed when it ends.
        std::vector<std::unique_ptr<RawClient>> hanging;
        for (int i = 0; i < 16; ++i) {
            // Clients with an even number use TLS, the others just connect. Numbers 0, 4, 8 and 12
            // also leave a request broken off within its header.
            hanging.push_back(std::make_unique<RawClient>(port, "", RawClient::Tls{i % 2 == 0}));
            if (i % 4 == 0) hanging.back()->Send("POST /api/v1/game/StartGame HTTP/1.1\r\nHo");
        }
        kill(server, SIGTERM);
        // Zero within 5 seconds means that the server handled the signal and ended by itself.
        // Death by the signal would give -1, and hanging would give no value.
        EXPECT_EQ(waitExit(server, 5s), 0);
    }
    std::error_code ignored;
    // With an error code passed in, a failed removal does not throw and so does not fail the test.
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace ts::server
