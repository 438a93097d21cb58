#pragma once
// What an endpoint handler sees and returns (internal to the server). A handler runs inside the
// request's transaction; the transaction commits when the reply is a success or asks to commit.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/JsonHelper.h"
#include "core/JsonValue.h"
#include "engine/Result.h"
#include "server/Database.h"
#include "server/Economy.h"
#include "server/GameServer.h"

namespace ts::server {

// Texts of the server's own messages, in English and Chinese.
enum class Msg {
    Ok,
    NotJson,
    NotObject,
    BadMember,
    Missing,
    UnknownPath,
    BadSignature,
    StaleTimestamp,
    LoginExpired,
    Busy,
    Internal,
    WrongPassword,
    AccountTaken,
    BadAccount,
    BadEmail,
    BadPassword,
    BadPictureCode,
    UnknownLevel,
    StakeNotCovered,
    PassedToday,
    NoOpenPlay,
    PassRejected,
    NotFound,
    BadPage,
    DailyTaken,
    DailyRemark,
    UnknownCountry,
    SocialUnverified,
    SocialPlatformClosed,
    SocialLinkedElsewhere,
    Replayed,
    LoginsBusy,
    TooManyLogins,         // {0}: minutes until the lock ends
    TooManyPictureCodes,   // {0}: minutes
    TooManyRegistrations,  // {0}: minutes
    LevelLocked,
    PassRejectedTriesLeft,  // {0}: tries left
    PassRejectedPlayOver,
    PlayUncheckable,
    UnknownPayType,
    UnknownGoods,
    PriceChanged,
    BadPayMode,
    AmountNotPositive,
    AmountTooPrecise,  // {0}: decimals the currency allows
    AmountTooSmall,    // {0}: the smallest amount
    AmountTooLarge,    // {0}: the largest amount
    TooManyOrders,     // {0}: open orders allowed
    NoSuchOrder,
    WithdrawNotPositive,
    WithdrawAboveBalance,
    BadCoinAddress,
    NoCoinAddress,
    UnknownCoin,
    UnknownChain,
    UnknownBank,
    UnknownWithdrawType,
    BadAccountName,
    BadAccountNumber,
    BadIfsc,
    TooManyWithdrawals,  // {0}: pending withdrawals allowed
    NoRecordReward,
    RecordWithdrawn,
    RecordAmount,  // {0}: the reward
    NoSuchWithdrawal,
    WithdrawalClosed,
    WithdrawalCancelled,
    WithdrawalSubmitted,
    DepositsOff,
    StatePending,
    StatePaid,
    StateRejected,
    StateCancelled,
    StateCredited,
    OrderOpenText,
    OrderPaidText,
    OrderExpiredText,
};

std::string MessageText(Msg msg, bool chinese);
// The text with "{0}" replaced by `value`.
std::string MessageText(Msg msg, bool chinese, std::int64_t value);
// The text with "{0}" replaced by `value`.
std::string MessageText(Msg msg, bool chinese, std::string_view value);
// Whole minutes, rounded up, of a wait in milliseconds (at least 1).
std::int64_t MinutesOf(std::int64_t ms);

struct RequestContext {
    RequestContext(GameServer& server, Database& db, const Economy& economy,
                   const GameServerSettings& settings, const JsonValue& body)
        : server(server), db(db), economy(economy), settings(settings), body(body) {}

    GameServer& server;
    Database& db;
    const Economy& economy;
    const GameServerSettings& settings;
    const JsonValue& body;
    std::int64_t userId = 0;  // 0 when the request carries no valid session
    std::string device;       // the device identifier of the request
    std::string address;      // the client's network address
    bool chinese = false;     // the request's "Language" is Chinese
    std::string language;     // the request's "Language" header
    std::int64_t nowMs = 0;
    std::int64_t day = 0;  // days since 1970-01-01 (UTC) of nowMs
    std::string today;     // the same day as YYYY-MM-DD
    std::string baseUrl;   // the server's public address, for addresses of its own images
    // For handlers with transactions of their own: the request's replay mark, taken by the first
    // of them that commits (see InWriteTransaction); empty once taken.
    std::string replayMark;
    std::int64_t replayMarkExpires = 0;

    std::string Text(Msg msg) const;
    std::string Text(Msg msg, std::int64_t value) const;
    std::string Text(Msg msg, std::string_view value) const;
};

struct Reply {
    int code = kOk;
    std::string msg;
    std::optional<std::string> data;  // payload JSON; null on the wire when absent
    bool commit = false;              // commit although the code is not a success
    // Makes the payload JSON after the commit, outside the writer's turn (large payloads).
    std::function<std::string()> buildData;
};

inline Reply Failed(const RequestContext& ctx, int code, Msg msg) {
    return Reply{code, ctx.Text(msg), {}, false, {}};
}
inline Reply Failed(const RequestContext& ctx, int code, Msg msg, std::int64_t value) {
    return Reply{code, ctx.Text(msg, value), {}, false, {}};
}
inline Reply Failed(int code, std::string msg) {
    return Reply{code, std::move(msg), {}, false, {}};
}

template <typename T>
Reply Ok(const RequestContext& ctx, const T& payload) {
    return Reply{kOk, ctx.Text(Msg::Ok), JsonHelper::ToJson(payload), false, {}};
}
inline Reply OkEmpty(const RequestContext& ctx) {
    return Reply{kOk, ctx.Text(Msg::Ok), {}, false, {}};
}

// Reads the body into a request record; the failure names the member that was wrong.
template <typename T>
Result<T> ReadRequest(const RequestContext& ctx) {
    auto record = FromJsonValue<T>(ctx.body);
    if (!record) return Fail(ctx.Text(Msg::BadMember) + record.error());
    return record;
}

// The member `name` must be present (letter case ignored).
Status Require(const RequestContext& ctx, std::initializer_list<std::string_view> names);

enum class Access {
    Write,            // runs in one write transaction; its Authorization value is accepted once
    Read,             // never writes: runs in a read transaction beside the writer, no replay mark
    OwnTransactions,  // hashes passwords: opens its own short write transactions around the hashing
};

struct Endpoint {
    std::string_view path;
    bool needsLogin;
    Reply (*handle)(RequestContext& ctx);
    Access access = Access::Write;
};

std::span<const Endpoint> Endpoints();
const Endpoint* FindEndpoint(std::string_view path);

// Account helpers shared with GameServer. The password comes hashed (HashPassword), since no
// transaction may wait for argon2id.
Result<std::int64_t> CreateAccount(Database& db, const Economy& economy, std::string_view account,
                                   std::string_view passwordHash, std::string_view countryCode,
                                   std::string_view areaCode, std::int64_t nowMs);
// The user of a session token, or 0 when the token is unknown, revoked or expired.
Result<std::int64_t> UserOfToken(Database& db, std::string_view token, std::int64_t nowMs);

// A small PNG of a country's flag (three stripes).
Result<std::string> DrawFlag(const CountryConfig& country);
// A PNG of a coin's icon (served under /api/v1/tool/coin/NAME.png).
Result<std::string> DrawCoinIcon(std::string_view coinName);

// Whether a signed Authorization value (its hash) is seen for the first time; if so it is
// marked until `expiresMs`. Inside the caller's write transaction.
Result<bool> TakeReplayMark(Database& db, std::string_view valueHash, std::int64_t expiresMs);

// The stored form of a picture code: HMAC-SHA-256 under the server's key, bound to the device.
std::string PictureCodeHash(const GameServerSettings& settings, std::string_view device,
                            std::string_view code);

// The picture code GET, inside the caller's write transaction: a new code for the device unless
// the device or the address asked for too many.
struct PictureCodeIssue {
    std::string code;              // the new code, when issued
    std::int64_t lockedForMs = 0;  // > 0: refused by a rate limit for this long
};
Result<PictureCodeIssue> IssuePictureCode(Database& db, const Economy& economy,
                                          const GameServerSettings& settings, std::string_view device,
                                          std::string_view address, std::int64_t nowMs);
// The code drawn as a small PNG.
Result<std::string> DrawPictureCode(const std::string& code);

}  // namespace ts::server
