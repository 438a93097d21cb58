// Requests per second and 99th-percentile latency of the game server on loopback with 8
// concurrent keep-alive HTTPS connections: a bare answer of the same HTTPS front end (the floor),
// GetDiamondBalance (signature, session, one read transaction, encrypted answer), StartGame (the
// same in a write transaction: replay mark, level check, the stake booking, the play's row), the
// same on a server whose database commits with synchronous=NORMAL (the cost of FULL), logins
// (argon2id on the hashing pool) and StartGame while 8 more connections send failed logins as
// fast as the server answers them. The home page's reads: the ticker's page of 100 recent passes
// and the level list (with its measured pass rates) on a store holding a busy week of 100,000
// passes.
//
// Each iteration sends a batch of requests from 8 threads, one connection each, and is timed by
// the wall clock; p99 is over every request of the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/server/KeepAliveLoad.h"
#include "records/Api.h"
#include "records/account.h"
#include "server/CoinAddresses.h"
#include "server/Database.h"
#include "tests/server/TestServer.h"

namespace {

using namespace ts;
using namespace ts::server;
using namespace ts::server::testing;

constexpr int kConnections = 8;
constexpr int kPerConnection = 100;

// The demo account holds enough for every stake of the run. The login storm comes from many
// accounts and devices on one address: the limits are lifted so that every failed login is
// hashed, the worst case for the rest of the server.
TestServerOptions Options(Durability durability) {
    TestServerOptions options;
    options.economyToml =
        "[demo]\naccount = \"bench@example.org\"\npassword = \"bench-password\"\ndiamonds = 0\nmoney = "
        "\"1000000\"\n";
    options.threads = 24;  // 8 players, 8 storm connections, room to spare
    options.adjust = [durability](GameServerSettings& settings) {
        settings.durability = durability;
        settings.limits.loginPerAccount = {0, 1};
        settings.limits.loginPerDevice = {0, 1};
        settings.limits.loginPerAddress = {0, 1};
    };
    return options;
}

// Logs the demo account in and passes level 1, so that level 2 can be started.
std::string DemoToken(TestServer& server) {
    TestClient client(server.Port(), "bench-setup");
    LoginReq login;
    login.Account = server.Game().economy().demoAccount;
    login.Password = server.Game().economy().demoPassword;
    auto bean = client.Call<LoginResultBean>(Api::Login, login);
    if (!bean) throw std::runtime_error(bean.error());
    client.token = bean->Token;
    if (auto passed = client.PassLevel(server.Game(), 1); !passed) throw std::runtime_error(passed.error());
    return bean->Token;
}

// A week of `count` passes of level 2 by 1,000 other players, written straight into the store.
void FillWeekOfPasses(const TestServer& server, int count) {
    auto db = Database::Open(server.DbPath().string());
    if (!db) throw std::runtime_error(db.error());
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const std::int64_t step = 6 * 86'400'000LL / count;
    for (const char* sql : {
             "INSERT INTO users (account, password_hash, nickname, invite_code, created_at) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
             "SELECT '4470090' || i, '!', 'p' || i, 'bench-' || i, 0 FROM n",
             "INSERT INTO plays (user_id, level_num, day, stake, state, layout, created_at, closed_at) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT 2 + i % 1000, 2, '2000-01-01', '0', "
             "CASE WHEN i % 3 = 0 THEN 'failed' ELSE 'passed' END, '', ? - i * ?, ? - i * ? FROM n",
             "INSERT INTO passes (play_id, user_id, level_num, day, reward, created_at) "
             "SELECT id, user_id, 2, day, '0.80', created_at FROM plays "
             "WHERE day = '2000-01-01' AND state = 'passed'",
         }) {
        auto stmt = (*db)->Prepare(sql);
        if (!stmt) throw std::runtime_error(stmt.error());
        if (std::string_view(sql).find("RECURSIVE") != std::string_view::npos)
            stmt->BindAll(static_cast<std::int64_t>(count) * 3 / 2, now, step, now, step);
        if (auto status = stmt->Run(); !status) throw std::runtime_error(status.error());
    }
}

struct Setup {
    TestServer server{Options(Durability::Full)};
    TestServer normal{Options(Durability::Normal)};
    TestServer home{Options(Durability::Full)};
    std::string token;
    std::string normalToken;
    std::string homeToken;
    std::unique_ptr<HttpsServer> bare;
    std::thread bareThread;

    Setup() {
        token = DemoToken(server);
        normalToken = DemoToken(normal);
        FillWeekOfPasses(home, 100'000);
        homeToken = DemoToken(home);
        TestClient registrar(server.Port(), "bench-registrar");
        if (auto status = registrar.Register("login-bench@example.org", "bench-pass-1"); !status)
            throw std::runtime_error(status.error());
        std::ifstream loadavg("/proc/loadavg");
        std::string load;
        std::getline(loadavg, load);
        benchmark::AddCustomContext("loadavg_at_start", load);
        benchmark::AddCustomContext("hardware_threads", std::to_string(std::thread::hardware_concurrency()));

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

void Run(benchmark::State& state, int port, std::string_view path, std::string body,
         std::string_view token = Get().token, int perConnection = kPerConnection) {
    RunKeepAliveLoad(state, port, path, body, token, kConnections, perConnection);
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
void BM_StartGame_SynchronousNormal(benchmark::State& state) {
    Run(state, Get().normal.Port(), Api::StartGame, R"({"LevelNum":2})", Get().normalToken);
}
void BM_Login(benchmark::State& state) {
    Run(state, Get().server.Port(), Api::Login,
        R"({"Account":"login-bench@example.org","Password":"bench-pass-1"})", "", 10);
}

void BM_HomeTicker(benchmark::State& state) {
    Run(state, Get().home.Port(), Api::GetUserPassLevelRecordPageList, R"({"PageIndex":1,"PageSize":100})",
        Get().homeToken);
}
void BM_HomeLevelList(benchmark::State& state) {
    Run(state, Get().home.Port(), Api::GetGameLevel2, "{}", Get().homeToken);
}

// StartGame from 8 connections while 8 more send failed logins (each a different account and
// device) without pause: the logins wait for the hashing pool or are answered "busy", play does
// not wait for them.
void BM_StartGameDuringLoginStorm(benchmark::State& state) {
    const int port = Get().server.Port();
    std::atomic<bool> storming{true};
    std::atomic<std::int64_t> refused{0}, busy{0}, other{0};
    std::vector<std::thread> storm;
    const auto stormStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kConnections; ++i) {
        storm.emplace_back([&, i] {
            TestClient attacker(port, "storm-" + std::to_string(i));
            for (int n = 0; storming.load(); ++n) {
                const std::string body = R"({"Account":"victim)" + std::to_string(n % 50) +
                                         R"(@example.org","Password":"guess-)" + std::to_string(n) + R"("})";
                const int code = attacker.Post(Api::Login, body).code;
                (code == kRefused ? refused : code == kBusy ? busy : other).fetch_add(1);
            }
        });
    }
    Run(state, port, Api::StartGame, R"({"LevelNum":2})");
    storming = false;
    for (auto& thread : storm) thread.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stormStart).count();
    state.counters["storm_refused_per_s"] = static_cast<double>(refused.load()) / seconds;
    state.counters["storm_busy_per_s"] = static_cast<double>(busy.load()) / seconds;
    state.counters["storm_other"] = static_cast<double>(other.load());
}

// A coin withdrawal's fee quote (a read: the coin tables and the balance) and the derivation of
// one deposit address (HMAC-SHA-256, a secp256k1 public key, Keccak-256 or SHA-256 and
// RIPEMD-160, Base58Check), which a user's first address request on a chain pays once.
void BM_CoinFeeQuote(benchmark::State& state) {
    Run(state, Get().server.Port(), Api::CoinFee2,
        R"({"CoinName":"USDT","ChainName":"TRX","CoinAmount":25,"UserGameRecordId":0})");
}
void BM_DeriveDepositAddress(benchmark::State& state) {
    const std::string key(32, 'k');
    const char* chains[] = {"TRX", "ETH", "BTC"};
    std::int64_t user = 0;
    for (auto _ : state) {
        auto derived = DeriveDepositKey(key, ++user, chains[user % 3]);
        benchmark::DoNotOptimize(derived);
    }
}

BENCHMARK(BM_BareHttpsAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GetDiamondBalance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HomeTicker)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HomeLevelList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartGame_SynchronousNormal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Login)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartGameDuringLoginStorm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CoinFeeQuote)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeriveDepositAddress)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
