// Requests per second and 99th-percentile latency of the game server on loopback with 8
// concurrent keep-alive HTTPS connections: a bare answer of the same HTTPS front end (the floor),
// GetDiamondBalance (signature, session, one read transaction, encrypted answer) and StartGame
// (the same plus level generation, the stake booking and the stored layout).
//
// Each iteration sends a batch of requests from 8 threads, one connection each, and is timed by
// the wall clock; p99 is over every request of the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "records/Api.h"
#include "records/account.h"
#include "tests/server/TestServer.h"

namespace {

using namespace ts;
using namespace ts::server;
using namespace ts::server::testing;

constexpr int kConnections = 8;
constexpr int kPerConnection = 100;

// The demo account holds enough for every stake of the run.
TestServerOptions Options() {
    TestServerOptions options;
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
    Setup& setup = Get();
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < kConnections; ++i) {
        clients.push_back(std::make_unique<TestClient>(port, "bench-" + std::to_string(i)));
        clients.back()->token = setup.token;
        clients.back()->Post(path, body);  // opens the connection
    }
    std::vector<double> latencies;
    std::mutex mutex;
    std::int64_t requests = 0;
    int failures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (auto& client : clients) {
            threads.emplace_back([&, c = client.get()] {
                std::vector<double> mine;
                int bad = 0;
                for (int i = 0; i < kPerConnection; ++i) {
                    const auto t0 = std::chrono::steady_clock::now();
                    Answer answer = c->Post(path, body);
                    const auto t1 = std::chrono::steady_clock::now();
                    if (answer.code != 200) ++bad;
                    mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                }
                std::lock_guard lock(mutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
                failures += bad;
            });
        }
        for (auto& thread : threads) thread.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        requests += kConnections * kPerConnection;
    }
    std::sort(latencies.begin(), latencies.end());
    state.SetItemsProcessed(requests);
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    state.counters["failures"] = failures;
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

BENCHMARK(BM_BareHttpsAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GetDiamondBalance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
