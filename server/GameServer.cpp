#include "server/GameServer.h"

#include <chrono>
#include <cstdio>

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "engine/Log.h"
#include "levels/LevelGenerator.h"
#include "net/EncryptionUtils.h"
#include "net/RequestSignature.h"
#include "server/Endpoint.h"
#include "server/Schema.h"

namespace ts::server {
namespace {

constexpr std::string_view kFlagPath = "/api/v1/tool/flag/";
constexpr std::string_view kIdentityPath = "/api/v1/tool/IdentityStandIn";

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string IsoDay(std::int64_t day) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

std::int64_t DayOf(std::int64_t ms) {
    return ms >= 0 ? ms / 86'400'000 : (ms - 86'399'999) / 86'400'000;
}

bool IsChinese(const std::string& language) {
    return language.size() >= 2 && (language[0] == 'z' || language[0] == 'Z') &&
           (language[1] == 'h' || language[1] == 'H');
}

std::string Envelope(int code, std::string_view msg, const std::optional<std::string>& data) {
    JsonWriter writer;
    writer.StartObject();
    writer.Key("data");
    if (data) {
        writer.String(*data);
    } else {
        writer.Null();
    }
    writer.Key("success");
    writer.Int(code);
    writer.Key("msg");
    writer.String(msg);
    writer.EndObject();
    return writer.Text();
}

}  // namespace

GameServer::GameServer(GameServerSettings settings, Economy economy)
    : settings_(std::move(settings)), economy_(std::move(economy)) {}

GameServer::~GameServer() = default;

Result<std::unique_ptr<GameServer>> GameServer::Create(GameServerSettings settings, Economy economy) {
    std::unique_ptr<GameServer> server(new GameServer(std::move(settings), std::move(economy)));
    auto db = server->Connection();
    if (!db) return Fail(db.error());
    auto migrated = Migrate(**db);
    if (!migrated) return Fail(migrated.error());
    return server;
}

Result<Database*> GameServer::Connection() {
    const auto id = std::this_thread::get_id();
    std::lock_guard lock(connectionsMutex_);
    auto it = connections_.find(id);
    if (it != connections_.end()) return it->second.get();
    auto db = Database::Open(settings_.dbPath);
    if (!db) return Fail(db.error());
    Database* raw = db->get();
    connections_.emplace(id, std::move(*db));
    return raw;
}

std::string GameServer::FailureEnvelope(int code, std::string_view msg) {
    return Envelope(code, msg, std::nullopt);
}

Status GameServer::SeedDemoAccount() {
    if (economy_.demoAccount.empty()) return {};
    auto db = Connection();
    if (!db) return Fail(db.error());
    Transaction tx(**db);
    if (!tx.Began()) return Fail("cannot begin a transaction to seed the demo account");
    auto find = (*db)->Prepare("SELECT id FROM users WHERE account = ?");
    if (!find) return Fail(find.error());
    find->BindAll(economy_.demoAccount);
    if (find->Step()) return {};
    Economy demo = economy_;
    demo.startingDiamonds = economy_.demoDiamonds;
    demo.startingMoney = economy_.demoMoney;
    auto user = CreateAccount(**db, demo, economy_.demoAccount, economy_.demoPassword, "", "", NowMs());
    if (!user) return Fail("cannot seed the demo account: " + user.error());
    return tx.Commit();
}

HttpAnswer GameServer::HandlePost(const HttpRequest& request) {
    HttpAnswer answer;
    const bool chinese = IsChinese(request.Header("language"));
    auto fail = [&](int code, Msg msg) {
        answer.body = Envelope(code, MessageText(msg, chinese), std::nullopt);
        return answer;
    };
    try {
        const std::string path = request.path.substr(0, request.path.find('?'));
        const Endpoint* endpoint = FindEndpoint(path);
        if (!endpoint) return fail(kNotFound, Msg::UnknownPath);

        auto signedRequest =
            RequestSignature::Verify(request.Header("authorization"), settings_.crypto.DES_KEY);
        if (!signedRequest) return fail(kBadSignature, Msg::BadSignature);
        const std::int64_t now = NowMs();
        const std::int64_t window = static_cast<std::int64_t>(settings_.timestampWindowSeconds) * 1000;
        if (signedRequest->timestamp < now - window || signedRequest->timestamp > now + window) {
            return fail(kBadSignature, Msg::StaleTimestamp);
        }
        if (request.body.size() > settings_.maxBodyBytes) return fail(kTooLarge, Msg::NotJson);

        JsonParseOptions options;
        options.maxBytes = settings_.maxBodyBytes;
        options.maxDepth = 16;
        auto body = ParseJson(request.body, options);
        if (!body) return fail(kBadRequest, Msg::NotJson);
        if (!body->IsObject()) return fail(kBadRequest, Msg::NotObject);

        auto db = Connection();
        if (!db) {
            Log::Error("database: " + db.error());
            return fail(kInternal, Msg::Internal);
        }
        Transaction tx(**db, endpoint->readOnly ? TransactionKind::Read : TransactionKind::Write);
        if (!tx.Began()) return fail(kBusy, Msg::Busy);

        RequestContext ctx{*this, **db, economy_, settings_, *body, 0, {}, false, {}, 0, 0, {}, {}};
        ctx.language = request.Header("language").substr(0, 16);
        const std::string& host = request.Header("host");
        if (!host.empty() && host.size() < 256 &&
            host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
                std::string::npos) {
            ctx.baseUrl = "https://" + host;
        }
        ctx.chinese = chinese;
        ctx.nowMs = now;
        ctx.day = DayOf(now);
        ctx.today = IsoDay(ctx.day);
        ctx.device = request.Header("imei");
        if (ctx.device.empty()) ctx.device = signedRequest->imei;
        if (!signedRequest->key.empty()) {
            auto user = UserOfToken(**db, signedRequest->key, now);
            if (!user) {
                Log::Error("database: " + user.error());
                return fail(kInternal, Msg::Internal);
            }
            ctx.userId = *user;
        }
        if (endpoint->needsLogin && ctx.userId == 0) return fail(kLoginExpired, Msg::LoginExpired);

        Reply reply = endpoint->handle(ctx);
        if (reply.code == kOk || reply.commit) {
            if (auto status = tx.Commit(); !status) {
                Log::Error("database: " + status.error());
                return fail(kBusy, Msg::Busy);
            }
        }
        std::optional<std::string> data;
        if (reply.code == kOk && reply.data) {
            auto sealed = EncryptionUtils::Des3EncodeCBC(settings_.crypto, *reply.data);
            if (!sealed) return fail(kInternal, Msg::Internal);
            data = std::move(*sealed);
        }
        answer.body = Envelope(reply.code, reply.msg, data);
        return answer;
    } catch (const std::exception& error) {
        Log::Error(std::string("request failed: ") + error.what());
        return fail(kInternal, Msg::Internal);
    }
}

Result<levels::Layout> GameServer::LevelLayout(int level, std::int64_t day) {
    {
        std::lock_guard lock(levelsMutex_);
        if (auto it = levels_.find({level, day}); it != levels_.end()) return it->second;
    }
    auto generated = levels::GenerateLevel(level, day, economy_.levelSeed);
    if (!generated) return Fail(generated.error());
    std::lock_guard lock(levelsMutex_);
    // Only today's (and, around midnight, yesterday's) layouts are asked for again.
    std::erase_if(levels_, [day](const auto& entry) { return entry.first.second < day - 1; });
    levels_.emplace(std::make_pair(level, day), generated->layout);
    return std::move(generated->layout);
}

// The stand-in provider's sign-in: a token for ?platform=P&userId=U, as JSON
// {"PlatformName": P, "UserId": U, "IdToken": token}.
HttpAnswer GameServer::IdentityToken(const HttpRequest& request) const {
    HttpAnswer answer;
    auto find = [&](const char* name) -> std::string {
        auto it = request.query.find(name);
        return it == request.query.end() ? std::string() : it->second;
    };
    const std::string platform = find("platform");
    const std::string userId = find("userId");
    if (platform.empty() || userId.empty() || platform.size() > 32 || userId.size() > 128) {
        answer.status = 400;
        answer.contentType = "text/plain;charset=utf-8";
        answer.body = "platform and userId are required";
        return answer;
    }
    JsonWriter writer;
    writer.StartObject();
    writer.Key("PlatformName");
    writer.String(platform);
    writer.Key("UserId");
    writer.String(userId);
    writer.Key("IdToken");
    writer.String(identity_.Issue(platform, userId, NowMs()));
    writer.EndObject();
    answer.body = writer.Text();
    return answer;
}

HttpAnswer GameServer::HandleGet(const HttpRequest& request) {
    HttpAnswer answer;
    auto plain = [&](int status, std::string text) {
        answer.status = status;
        answer.contentType = "text/plain;charset=utf-8";
        answer.body = std::move(text);
        return answer;
    };
    try {
        const std::string path = request.path.substr(0, request.path.find('?'));
        if (path.rfind(kFlagPath, 0) == 0) {
            // "/api/v1/tool/flag/GB.png"
            const std::string file = path.substr(kFlagPath.size());
            const CountryConfig* country = file.size() > 4 && file.substr(file.size() - 4) == ".png"
                                               ? economy_.Country(file.substr(0, file.size() - 4))
                                               : nullptr;
            if (!country) return plain(404, "not found");
            auto png = DrawFlag(*country);
            if (!png) return plain(500, "internal error");
            answer.contentType = "image/png";
            answer.body = std::move(*png);
            return answer;
        }
        if (path == kIdentityPath && settings_.identityStandIn) return IdentityToken(request);
        if (path != "/api/v1/tool/ValidationImg") return plain(404, "not found");
        // The Authorization value stands unescaped in the query (Base64 with "+" and "="), so the
        // raw request target is read rather than the decoded parameters.
        auto find = [&](std::string_view name) -> std::string {
            const std::string_view target = request.target;
            const auto query = target.find('?');
            if (query == std::string_view::npos) return {};
            std::string_view rest = target.substr(query + 1);
            while (!rest.empty()) {
                const auto amp = rest.find('&');
                const std::string_view pair = rest.substr(0, amp);
                if (pair.size() > name.size() && pair.substr(0, name.size()) == name &&
                    pair[name.size()] == '=') {
                    return std::string(pair.substr(name.size() + 1));
                }
                if (amp == std::string_view::npos) break;
                rest = rest.substr(amp + 1);
            }
            return {};
        };
        const std::string authorization = find("Authorization");
        auto signedRequest = RequestSignature::Verify(authorization, settings_.crypto.DES_KEY);
        if (!signedRequest) return plain(403, "invalid signature");
        const std::int64_t now = NowMs();
        const std::int64_t window = static_cast<std::int64_t>(settings_.timestampWindowSeconds) * 1000;
        if (signedRequest->timestamp < now - window || signedRequest->timestamp > now + window) {
            return plain(403, "stale signature");
        }
        std::string device = find("imei");
        if (device.empty()) device = signedRequest->imei;
        if (device.empty() || device.size() > 128) return plain(400, "missing device");
        auto db = Connection();
        if (!db) return plain(500, "internal error");
        auto png = IssuePictureCode(**db, economy_, settings_, device, now);
        if (!png) {
            Log::Error("picture code: " + png.error());
            return plain(503, "try again");
        }
        answer.contentType = "image/png";
        answer.body = std::move(*png);
        return answer;
    } catch (const std::exception& error) {
        Log::Error(std::string("request failed: ") + error.what());
        return plain(500, "internal error");
    }
}

}  // namespace ts::server
