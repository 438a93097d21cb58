// Fuzz target: the game server's request path — the signed Authorization header, the JSON body
// and its reading into every endpoint's request record, and the endpoint rules behind them —
// against a fresh database file. Every input must get an envelope answer with HTTP status 200
// and a non-empty message; nothing may throw or crash.
//
// Input: byte 0 picks the endpoint (0xFF: the path is taken from the body); byte 1 picks the
// Authorization header (signed with or without the session of a logged-in player, garbage taken
// from the body, or none); the rest is the body.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/JsonHelper.h"
#include "engine/Encoding.h"
#include "net/EncryptionUtils.h"
#include "net/RequestSignature.h"
#include "records/account.h"
#include "records/base.h"
#include "server/Credentials.h"
#include "server/Endpoint.h"
#include "server/GameServer.h"

namespace {

using namespace ts;
using namespace ts::server;

// A key of the fuzz target's own (three distinct DES keys), not a product secret.
constexpr const char* kSecret = "AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcY";
constexpr const char* kIv = "0102030405060708";

struct Fixture {
    std::unique_ptr<GameServer> server;
    std::string token;
};

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "server_request_fuzz: %s\n", why.c_str());
    std::abort();
}

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

HttpRequest Request(std::string path, std::string body, std::string authorization) {
    HttpRequest request;
    request.method = "POST";
    request.path = std::move(path);
    request.target = request.path;
    request.body = std::move(body);
    request.headers["authorization"] = std::move(authorization);
    request.headers["imei"] = "fuzz-device";
    request.headers["language"] = "en-GB";
    request.headers["host"] = "localhost:1";
    return request;
}

Fixture& Get() {
    static Fixture fixture = [] {
        if (!InitCredentials()) Die("libsodium");
        auto crypto = CryptoSettings::Create(kSecret, kIv);
        if (!crypto) Die(crypto.error());
        // Fewer demo riches and cheap uses keep the runs short; the rules are the same.
        auto economy = LoadEconomy(
            "[demo]\naccount = \"fuzz@example.org\"\npassword = \"fuzz-password\"\n"
            "diamonds = 1000\nmoney = \"100\"\n");
        if (!economy) Die(economy.error());
        GameServerSettings settings;
        // A file, since reads and writes go through connections of their own; a fresh one per run.
        const auto db = std::filesystem::temp_directory_path() /
                        ("tilestack-server-fuzz-" + std::to_string(::getpid()) + ".db");
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
        settings.store = StoreLocation::SqliteFile(db.string());
        settings.durability = Durability::Normal;  // no fsync per request: the runs stay short
        settings.crypto = *crypto;
        settings.fixedPictureCode = "1234";
        settings.pictureCodeKey = "fuzz-picture-code-key";
        settings.pruneIntervalSeconds = 0;
        auto server = GameServer::Create(settings, std::move(*economy));
        if (!server) Die(server.error());
        if (auto status = (*server)->SeedDemoAccount(); !status) Die(status.error());
        Fixture f{std::move(*server), {}};
        const std::string login = R"({"Account":"fuzz@example.org","Password":"fuzz-password"})";
        HttpAnswer answer = f.server->HandlePost(Request(
            "/api/v1/account/Login", login, RequestSignature::Authorization("", "1", NowMs(), "d", kSecret)));
        auto envelope = JsonHelper::FromJson<BaseBean<std::optional<std::string>>>(answer.body);
        if (!envelope || envelope->success != 200) Die("login failed: " + answer.body);
        auto bytes = Base64Decode(envelope->data.value_or(""));
        if (!bytes) Die("login payload is not Base64");
        auto plain = EncryptionUtils::Des3DecodeCBC(*crypto, *bytes);
        if (!plain) Die("login payload does not decrypt");
        auto bean = JsonHelper::FromJson<LoginResultBean>(*plain);
        if (!bean) Die("login payload is no login record");
        f.token = bean->Token;
        return f;
    }();
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    Fixture& fixture = Get();
    const auto endpoints = Endpoints();
    const std::uint8_t pick = data[0];
    const std::uint8_t how = data[1];
    std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string path =
        pick == 0xFF ? body.substr(0, 64) : std::string(endpoints[pick % endpoints.size()].path);
    std::string authorization;
    switch (how % 3) {
        case 0:
            authorization =
                RequestSignature::Authorization((how & 4) ? fixture.token : "", "1", NowMs(), "d", kSecret);
            break;
        case 1:
            authorization = body.substr(0, 256);
            break;
        default:
            break;
    }
    HttpAnswer answer = fixture.server->HandlePost(Request(path, body, authorization));
    if (answer.status != 200) Die("HTTP status " + std::to_string(answer.status));
    auto envelope = JsonHelper::FromJson<BaseBean<std::optional<std::string>>>(answer.body);
    if (!envelope) Die("answer is no envelope: " + answer.body);
    if (envelope->msg.empty()) Die("answer without a message: " + answer.body);
    return 0;
}
