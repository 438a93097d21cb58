#pragma once
// The game server's request handling, behind the HTTPS front end: it checks the signed
// `Authorization` header (signature, time window, session token), reads the JSON body into the
// endpoint's request record, runs the endpoint in one database transaction and answers with the
// envelope {"data": Base64 of the Triple-DES-encrypted payload JSON, "success": code, "msg": text}.
//
// Every answered POST has HTTP status 200; what went wrong is in "success" and "msg". Bad input
// of any kind (not JSON, wrong types, missing members, out-of-range values, unknown paths) gets
// a failure envelope, never an exception across this class.
//
// Threading: HandlePost and HandleGet may run on many threads at once. Each thread gets its own
// database connection, opened on first use.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/Result.h"
#include "levels/Layout.h"
#include "net/CryptoSettings.h"
#include "server/Database.h"
#include "server/Economy.h"
#include "server/HttpsServer.h"
#include "server/IdentityStandIn.h"

namespace ts::server {

struct GameServerSettings {
    std::string dbPath;
    CryptoSettings crypto;
    int timestampWindowSeconds = 300;
    int sessionDays = 30;
    std::size_t maxBodyBytes = 64 * 1024;
    std::optional<std::string> fixedPictureCode;  // automated runs on loopback only
    bool identityStandIn = false;  // serve the local identity provider's token GET (loopback only)
};

// Outcome codes of the envelope besides 200, 4002, 101 and 102.
enum Code : int {
    kOk = 200,
    kBadRequest = 400,
    kBadSignature = 401,
    kNotFound = 404,
    kTooLarge = 413,
    kBusy = 503,
    kInternal = 500,
    kLoginExpired = 4002,
    kStakeNotCovered = 101,
    kPassedToday = 102,
    kRefused = 1,  // a well-formed request the rules refuse (wrong password, taken account, ...)
};

class GameServer {
public:
    static Result<std::unique_ptr<GameServer>> Create(GameServerSettings settings, Economy economy);
    ~GameServer();

    HttpAnswer HandlePost(const HttpRequest& request);
    HttpAnswer HandleGet(const HttpRequest& request);

    // Creates the configured demo account with its balances when it does not exist yet.
    Status SeedDemoAccount();

    // The layout of a level on a day (days since 1970-01-01), generated once and kept.
    Result<levels::Layout> LevelLayout(int level, std::int64_t day);

    const IdentityStandIn& Identity() const { return identity_; }
    const Economy& economy() const { return economy_; }
    const GameServerSettings& settings() const { return settings_; }

    // The envelope of a failure, for answers made outside the handlers (oversized bodies).
    static std::string FailureEnvelope(int code, std::string_view msg);

private:
    GameServer(GameServerSettings settings, Economy economy);
    Result<Database*> Connection();
    HttpAnswer IdentityToken(const HttpRequest& request) const;

    GameServerSettings settings_;
    Economy economy_;
    IdentityStandIn identity_;
    std::mutex connectionsMutex_;
    std::map<std::thread::id, std::unique_ptr<Database>> connections_;
    std::mutex levelsMutex_;
    std::map<std::pair<int, std::int64_t>, levels::Layout> levels_;
};

}  // namespace ts::server
