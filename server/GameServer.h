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
// database connection, opened on first use, for reads and for the short transactions of logins.
// On SQLite the write endpoints share the connection of the `WriteLane`, whose group commit lets
// the writes of requests arriving together share one transaction; on PostgreSQL each runs in a
// serializable transaction of its own on its thread's connection, run again when it conflicts
// with a concurrent one (WithWriteTransaction).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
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
#include "server/Home.h"
#include "server/HttpsServer.h"
#include "server/IdentityProvider.h"
#include "server/LevelTerms.h"
#include "server/PasswordHasher.h"
#include "server/Payments.h"
#include "server/RateLimits.h"
#include "server/WriteLane.h"

namespace ts::server {

// The rate limits of logins, picture codes and registrations (see server/RateLimits.h).
struct RateLimitSettings {
    RateLimit loginPerAccount{5, 900};    // failed logins of one account
    RateLimit loginPerDevice{20, 900};    // failed logins from one device
    RateLimit loginPerAddress{100, 900};  // failed logins from one address
    RateLimit codesPerDevice{10, 600};    // picture codes asked for by one device
    RateLimit codesPerAddress{60, 600};   // picture codes asked for from one address
    RateLimit registrationsPerAddress{20, 3600};
};

struct GameServerSettings {
    StoreLocation store;
    Durability durability = Durability::Full;
    CryptoSettings crypto;
    std::string pictureCodeKey;  // the HMAC key picture codes are stored under (required)
    std::string publicUrl;       // "https://host:port" of the server's own images (flags)
    int timestampWindowSeconds = 300;
    int sessionDays = 30;
    std::size_t maxBodyBytes = 64 * 1024;
    std::optional<std::string> fixedPictureCode;  // automated runs on loopback only
    IdentityProviderSettings identity;            // social sign-in: ID-token checks and the local provider
    int hashThreads = 2;                          // argon2id pool: hashes at once ...
    int hashQueue = 8;                            // ... and waiting; more logins at once are answered "busy"
    RateLimitSettings limits;
    int passAttempts = 3;             // refused pass reports a play allows before it is closed as failed
    int abandonedPlayHours = 24;      // open plays older than this are closed as failed
    int keepFailedPlaysDays = 30;     // failed plays older than this are deleted (their ledger rows stay)
    int pruneIntervalSeconds = 60;    // 0: no pruning thread (Prune is called by hand)
    int pruneBatch = 1000;            // rows per transaction of a pruning round
    int pruneBatchesPerRound = 100;   // the most transactions per table and round
    int passRateRefreshSeconds = 60;  // how long the measured pass rates of the level cards are kept
    int seedPlayers = 0;  // demo players seeded with passes at start and each day (0: none; local servers)
    std::string coinKey;  // the key deposit addresses are derived from (32 bytes or more; empty: none)
    int autoSettleSeconds =
        0;  // pending withdrawals older than this are settled by the pruning thread (0: never)
};

// What one pruning round removed or closed.
// The page that shows how today's pass rates, stakes and rewards come about.
inline constexpr std::string_view kLevelOddsPath = "/pages/level-odds";

struct PruneCounts {
    int abandonedPlays = 0;
    int deletedPlays = 0;
    int pictureCodes = 0;
    int replayMarks = 0;
    int rateLimits = 0;
    int orders = 0;  // unpaid orders ended long ago
};

// Outcome codes of the envelope besides 200, 4002, 101 and 102.
enum Code : int {
    kOk = 200,
    kBadRequest = 400,
    kBadSignature = 401,
    kNotFound = 404,
    kTooLarge = 413,
    kTooMany = 429,  // a rate limit: the text says when to try again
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

    // With a password configured, creates the ready account ([demo]) with its balances when it does
    // not exist yet, or gives it that password when it has another.
    Status SeedDemoAccount();
    // With settings.seedPlayers, makes sure the seeded demo players have passed levels today
    // (server/Home.h); also run by the pruning thread, so a server running for days stays alive.
    Status SeedPlayersToday();

    // A level of a day (days since 1970-01-01) as it is handed out: generated from the economy's
    // seed until the curve's simulated player passes it at its target (levels/DifficultyCurve),
    // once per process for the same inputs.
    struct DayLevel {
        levels::Layout layout;
        std::string hash;                     // LayoutHash of the layout
        std::vector<levels::TileIndex> plan;  // a winning play (build-order indices)
        std::uint64_t layoutSeed = 0;
        int tuning = 0;
        DayRating rating;
    };
    Result<std::shared_ptr<const DayLevel>> LevelOfDay(int level, std::int64_t day) const;
    // The layout a play was handed, made again from the inputs it keeps: `generator` 1 made it
    // from the level seed alone, 2 is the curve's (its layout seed and tuning).
    static Result<levels::Layout> PlayLayout(int level, std::int64_t day, int generator, std::uint64_t seed,
                                             int tuning);
    // SHA-256 of a layout's record JSON with OrderId 0: what a play keeps to recognise the layout
    // it was handed.
    static std::string LayoutHash(levels::Layout layout);
    // Keeps today's rated levels in the store (level_ratings), once per day and level; a day
    // already kept by this server is not written again.
    Status RecordDayRatings(std::int64_t nowMs);

    // One bounded round of pruning: abandoned plays closed, old failed plays, used and expired
    // picture codes, expired replay marks, ended rate limits and unpaid orders expired more than
    // 30 days ago deleted (paid ones stay with their ledger rows), in batches of pruneBatch
    // rows, at most pruneBatchesPerRound per table. The pruning thread runs it every
    // pruneIntervalSeconds.
    Result<PruneCounts> Prune(std::int64_t nowMs);

    // The plays of real players that ended over the last week (kPassRateWindowMs), per level: what
    // the level cards' pass rates are measured on. Counted on `db` at most once per
    // passRateRefreshSeconds, kept in between.
    Result<std::map<int, PlayTally>> RecentPlays(Database& db, std::int64_t nowMs);
    // The last counted, without counting (empty before the first count): for the write endpoints,
    // which hold the writer and must not wait for a count.
    std::map<int, PlayTally> LastRecentPlays();

    // With settings.autoSettleSeconds, settles the withdrawals pending longer than that (a local
    // server's stand-in for the operator); also run by the pruning thread. Answers how many.
    Result<int> SettleDueWithdrawals(std::int64_t nowMs);

    PasswordHasher& Hasher() { return hasher_; }
    // The payment provider that takes the orders' payments.
    PaymentProvider& Payments() { return *payments_; }

    const IdentityProvider& Identity() const { return *identity_; }
    // The base of the social platforms' issuers: the configured one, or the public URL + "/idp".
    std::string IssuerBase() const;
    const Economy& economy() const { return economy_; }
    const GameServerSettings& settings() const { return settings_; }
    // The address the server's own image URLs start with, when it is known only once the port is
    // bound. Call before serving.
    void SetPublicUrl(std::string url) { settings_.publicUrl = std::move(url); }

    // The envelope of a failure, for answers made outside the handlers (oversized bodies).
    static std::string FailureEnvelope(int code, std::string_view msg);

private:
    GameServer(GameServerSettings settings, Economy economy);
    Result<Database*> Connection();
    // Runs a write endpoint's `body` in its write transaction (see the threading note above).
    Status RunWrite(const std::function<bool(Database&)>& body);
    // The payment provider's word on an order (its callback, the local checkout's form).
    HttpAnswer Confirm(const Result<Confirmation>& confirmation);
    HttpAnswer CheckoutPage(const std::string& reference);
    // The local identity provider's answer, when the request is for it.
    std::optional<HttpAnswer> IdentityAnswer(const HttpRequest& request);
    // kLevelOddsPath: today's levels with their targets, rates, stakes, rewards and returns.
    HttpAnswer LevelOddsPage();
    void PruneLoop();
    std::atomic<std::int64_t> ratingsRecordedDay_{-1};  // the day RecordDayRatings last kept

    GameServerSettings settings_;
    Economy economy_;
    std::string curveKey_;  // the curve's settings as a key of the fitted levels shared by the process
    std::unique_ptr<IdentityProvider> identity_;
    std::mutex connectionsMutex_;
    WriterGate writerGate_;  // before the connections, which point to it
    std::map<std::thread::id, std::unique_ptr<Database>> connections_;
    std::unique_ptr<WriteLane> writeLane_;  // the write endpoints' transactions (SQLite)
    PasswordHasher hasher_;
    std::unique_ptr<PaymentProvider> payments_;
    std::mutex playsMutex_;
    std::map<int, PlayTally> recentPlays_;
    std::optional<std::int64_t> recentPlaysAt_;
    std::mutex pruneMutex_;
    std::condition_variable pruneWake_;
    bool stopping_ = false;
    std::thread pruner_;
};

}  // namespace ts::server
