#pragma once
// A real tilestack game server on an ephemeral loopback port with a fresh store, and a small
// client that signs and encrypts exactly as the game client does (net/RequestSignature,
// net/EncryptionUtils) and talks HTTPS with certificate checks against the local CA.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/JsonHelper.h"
#include "engine/Result.h"
#include "net/CryptoSettings.h"
#include "net/RequestSignature.h"
#include "server/Database.h"
#include "server/Economy.h"
#include "server/GameServer.h"
#include "server/HttpsServer.h"

namespace httplib {
class SSLClient;
}

namespace ts::server::testing {

// The local CA, server certificate, secret and IV, made once per build tree by
// scripts/local-setup.sh and shared by every test process.
struct LocalSecrets {
    std::filesystem::path dir;
    std::string secret;
    std::string iv;
    std::string codeKey;
    std::string idpKey;  // the local identity provider's signing key (PEM)
    CryptoSettings crypto;

    std::string Ca() const { return (dir / "ca.pem").string(); }
    static const LocalSecrets& Get();
};

// A fresh, empty store for one test, removed again with this object: an SQLite file in a folder
// of its own, or a database of its own on a PostgreSQL cluster when $TILESTACK_TEST_STORE is
// "postgresql" (the cluster's URI in $TILESTACK_PG_URI) or "postgresql:FILE" (the URI in FILE).
class ScratchStore {
public:
    ScratchStore();
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    static bool OnPostgres();
    const StoreLocation& Location() const { return location_; }
    const std::filesystem::path& Dir() const { return dir_; }
    // A new connection to the store.
    std::unique_ptr<Database> Open() const;
    // A connection to the cluster's own database (PostgreSQL only).
    std::unique_ptr<Database> OpenAdmin() const;

private:
    std::filesystem::path dir_;
    StoreLocation location_;
    std::string adminUri_;
    std::string database_;
};

// Levels paying configured rewards, for tests of stakes and rewards moving (the built-in levels'
// rewards are priced from the day's pass rates, see tests/server/LevelCurveTest.cpp).
inline constexpr std::string_view kConfiguredLevels = R"toml(
[[levels]]
number = 1
stake = "0"
reward = "0"
prop_price = 0

[[levels]]
number = 2
stake = "0.50"
reward = "0.80"
prop_price = 5

[[levels]]
number = 3
stake = "2.00"
reward = "3.20"
prop_price = 10
)toml";

struct TestServerOptions {
    // The store of another TestServer, which must outlive this one: this one is a further
    // instance of the same game.
    std::optional<StoreLocation> sharedStore;
    std::string economyToml;  // laid over the built-in economy
    std::size_t maxBodyBytes = 64 * 1024;
    int threads = 8;
    int queueLimit = 64;
    int maxConnections = 2048;
    std::chrono::milliseconds requestDeadline{10'000};
    std::chrono::milliseconds idleTimeout{20'000};
    std::vector<std::string> trustedProxies{};
    // Changes the game server's settings before it starts (limits, pruning, durability, ...).
    std::function<void(GameServerSettings&)> adjust;
};

class TestServer {
public:
    explicit TestServer(TestServerOptions options = {});
    ~TestServer();

    int Port() const { return https_->Port(); }
    HttpsServer& Https() { return *https_; }
    // The server's store: a fresh SQLite file, or a fresh PostgreSQL database when
    // $TILESTACK_TEST_STORE is "postgresql" (on the cluster $TILESTACK_PG_URI names).
    const StoreLocation& Store() const { return game_->settings().store; }
    // A new connection to that store, for looking into it.
    std::unique_ptr<Database> OpenStore() const;
    // The SQLite file, or the PostgreSQL URI (Database::Open takes either).
    std::filesystem::path DbPath() const { return Store().target; }
    GameServer& Game() { return *game_; }
    // An ID token of the local identity provider for a platform's user ("" on failure).
    std::string IdToken(const std::string& platform, const std::string& userId);

    static constexpr std::string_view kPictureCode = "4711";

private:
    ScratchStore store_;
    std::unique_ptr<GameServer> game_;
    std::unique_ptr<HttpsServer> https_;
    std::thread thread_;
};

struct Answer {
    int http = 0;  // HTTP status; 0 when the exchange failed
    int code = 0;  // the envelope's "success"
    std::string msg;
    std::optional<std::string> payload;  // decrypted "data"
    std::string body;                    // the raw answer body
};

// The cleared-triple list of a winning play of today's layout of `level`: the generator's own plan,
// played by the tray rules.
std::vector<int> WinningReport(const GameServer& game, int level);

// The reward a pass of `level` pays today (priced from the day's simulated rate when the level's
// reward is not configured), on a server whose pass rates are not measured yet.
Decimal TodaysReward(const GameServer& game, int level);

class TestClient {
public:
    TestClient(int port, std::string device = "test-device");
    ~TestClient();

    std::string token;
    std::string language = "en-GB";

    // A signed POST: now, or at `timestampMs`; signed with `secret` when given.
    Answer Post(std::string_view path, std::string_view body, std::optional<std::int64_t> timestampMs = {},
                std::optional<std::string_view> secret = {});
    // A POST with the given headers only (no Authorization unless given).
    Answer PostRaw(std::string_view path, std::string_view body,
                   const std::map<std::string, std::string>& headers);
    // The picture code image of this device: HTTP status and body.
    std::pair<int, std::string> GetPictureCode(std::optional<std::string_view> secret = {});

    template <typename T>
    Result<T> Call(std::string_view path, const auto& request) {
        Answer answer = Post(path, JsonHelper::ToJson(request));
        if (answer.code != 200) return Fail(std::to_string(answer.code) + " " + answer.msg);
        if (!answer.payload) return Fail("no payload");
        return JsonHelper::FromJson<T>(*answer.payload);
    }

    // Starts `level` and reports a winning play of it, which unlocks the next level.
    Status PassLevel(const GameServer& game, int level);

    // Registers `account` (fetching the picture code first) and keeps the token.
    Status Register(const std::string& account, const std::string& password = "secret-1",
                    const std::string& countryCode = "");

    // Signed now (a timestamp never used before by this client) or at `timestampMs`.
    std::string Authorization(std::optional<std::int64_t> timestampMs = {},
                              std::optional<std::string_view> secret = {});

private:
    Answer Read(int http, std::string body) const;

    std::string device_;
    TimestampSequence timestamps_;
    std::unique_ptr<httplib::SSLClient> http_;
};

}  // namespace ts::server::testing
