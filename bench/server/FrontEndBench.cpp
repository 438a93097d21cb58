// Requests per second and 99th-percentile latency of the game server on loopback with 8
// concurrent keep-alive HTTPS connections: a bare answer of the same HTTPS front end (the floor),
// the same fixed answer from nginx when bench/server/with-nginx.sh started one (the reference),
// GetDiamondBalance (signature, session, one read transaction, encrypted answer) and StartGame
// (the same plus level generation, the stake booking and the stored layout).
//
// Each iteration sends a batch of requests from 8 threads, one connection each, and is timed by
// the wall clock; p99 is over every request of the run.
//
// BM_NewClient: new clients (connect, TLS handshake, one GetDiamondBalance) while 1,000 other
// connections hang on the game server, idle (half bare TCP, half after the handshake) or slow
// (each dripping a request line, one byte per 100 ms).

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/server/KeepAliveLoad.h"
#include "records/Api.h"
#include "records/account.h"
#include "tests/server/TestServer.h"

namespace {

using namespace ts;
using namespace ts::server;
using namespace ts::server::testing;

constexpr int kConnections = 8;
constexpr int kPerConnection = 100;

// The demo account holds enough for every stake of the run; hanging connections stay for it.
TestServerOptions Options() {
    TestServerOptions options;
    options.requestDeadline = std::chrono::minutes(5);
    options.idleTimeout = std::chrono::minutes(5);
    options.economyToml =
        "[demo]\naccount = \"bench@example.org\"\npassword = \"bench-password\"\ndiamonds = 0\nmoney = "
        "\"1000000\"\n";
    return options;
}

struct Setup {
    TestServer server{Options()};
    std::string token;
    std::unique_ptr<HttpsServer> bare;
    std::thread bareThread;

    Setup() {
        // Both ends of every connection live in this process.
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        TestClient client(server.Port());
        LoginReq login;
        login.Account = server.Game().economy().demoAccount;
        login.Password = server.Game().economy().demoPassword;
        auto bean = client.Call<LoginResultBean>(Api::Login, login);
        if (!bean) throw std::runtime_error(bean.error());
        token = bean->Token;

        auto fixed = [](const HttpRequest&) {
            HttpAnswer answer;
            answer.body = R"({"data":null,"success":200,"msg":"success"})";
            return answer;
        };
        bare = std::make_unique<HttpsServer>(fixed, fixed);
        HttpsServerConfig config;
        config.port = 0;
        config.certFile = (LocalSecrets::Get().dir / "server.pem").string();
        config.keyFile = (LocalSecrets::Get().dir / "server.key").string();
        if (auto status = bare->Bind(config); !status) throw std::runtime_error(status.error());
        bareThread = std::thread([this] { bare->Run(); });
    }
    ~Setup() {
        bare->Stop();
        bareThread.join();
    }
};

Setup& Get() {
    static Setup setup;
    return setup;
}

void Run(benchmark::State& state, int port, std::string_view path, std::string body) {
    RunKeepAliveLoad(state, port, path, body, Get().token, kConnections, kPerConnection);
}

void BM_BareHttpsAnswer(benchmark::State& state) {
    Run(state, Get().bare->Port(), "/bare", "{}");
}
void BM_GetDiamondBalance(benchmark::State& state) {
    Run(state, Get().server.Port(), Api::GetDiamondBalance, R"({"LevelNum":1})");
}
void BM_StartGame(benchmark::State& state) {
    Run(state, Get().server.Port(), Api::StartGame, R"({"LevelNum":2})");
}

void BM_NginxAnswer(benchmark::State& state) {
    const char* port = std::getenv("TILESTACK_NGINX_PORT");
    if (!port) {
        state.SkipWithError("no nginx (run bench/server/with-nginx.sh)");
        return;
    }
    Run(state, static_cast<int>(std::strtol(port, nullptr, 10)), "/bare", "{}");
}

// A connection that hangs on: connected, optionally through the TLS handshake, then silent or
// dripping bytes.
class Hanging {
public:
    Hanging(int port, SSL_CTX* tls) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval limit{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        ok_ = true;
        if (!tls) return;
        ssl_ = SSL_new(tls);
        SSL_set_fd(ssl_, fd_);
        ok_ = SSL_connect(ssl_) == 1;
    }
    ~Hanging() {
        if (ssl_) SSL_free(ssl_);
        if (fd_ >= 0) close(fd_);
    }
    bool Ok() const { return ok_; }
    void Send(std::string_view bytes) {
        if (ssl_) SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
    }

private:
    int fd_ = -1;
    SSL* ssl_ = nullptr;
    bool ok_ = false;
};

void BM_NewClient(benchmark::State& state) {
    const bool slow = state.range(0) == 1;
    constexpr int kHanging = 1000;
    Setup& setup = Get();
    const int port = setup.server.Port();
    SSL_CTX* tls = SSL_CTX_new(TLS_client_method());
    std::vector<std::unique_ptr<Hanging>> hanging;
    int opened = 0;
    for (int i = 0; i < kHanging; ++i) {
        hanging.push_back(std::make_unique<Hanging>(port, slow || i % 2 ? tls : nullptr));
        if (hanging.back()->Ok()) ++opened;
        if (slow) hanging.back()->Send("POST /api/v1/game/StartGame HTTP/1.1\r\n");
    }
    std::atomic<bool> done{false};
    std::thread drip([&] {
        while (slow && !done) {
            for (auto& h : hanging) h->Send("X");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::vector<double> latencies;
    int failures = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TestClient client(port, "bench-new");
        client.token = setup.token;
        const Answer answer = client.Post(Api::GetDiamondBalance, R"({"LevelNum":1})");
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (answer.code != 200) ++failures;
        latencies.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    done = true;
    drip.join();
    std::sort(latencies.begin(), latencies.end());
    state.counters["hanging"] = opened;
    state.counters["server_open"] = setup.server.Https().OpenConnections();
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    state.counters["max_ms"] = latencies.back();
    state.counters["failures"] = failures;
    hanging.clear();
    SSL_CTX_free(tls);
}

BENCHMARK(BM_BareHttpsAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NginxAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NewClient)
    ->ArgName("slow")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(BM_GetDiamondBalance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
