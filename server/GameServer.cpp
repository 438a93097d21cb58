/*
 * Runs the game server's requests and its upkeep. POST calls are matched to an endpoint, checked
 * for signature, age and replay, run in the kind of transaction the endpoint asks for, and
 * answered with a sealed envelope; GET calls give pages, images and picture codes. Each thread
 * works on its own database connection, while on SQLite the writes sent through RunWrite go to one
 * write lane. Create must finish migrating and seeding before the pruning thread starts. That
 * thread records the day's ratings, deletes old rows in small batches, seeds demo players and
 * settles withdrawals until the destructor stops it.
 */
#include "server/GameServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "engine/Log.h"
#include "levels/DifficultyCurve.h"
#include "levels/LevelGenerator.h"
#include "net/EncryptionUtils.h"
#include "net/RequestSignature.h"
#include "records/GameLayout.h"
#include "server/Credentials.h"
#include "server/Endpoint.h"
#include "server/Home.h"
#include "server/Html.h"
#include "server/Ledger.h"
#include "server/Schema.h"
#include "server/Team.h"
#include "server/Withdrawals.h"

namespace ts::server {
namespace {

// Both prefixes end in a slash because HandleGet tests that the path starts with them and takes
// all that follows as the file name.
constexpr std::string_view kFlagPath = "/api/v1/tool/flag/";
constexpr std::string_view kCoinIconPath = "/api/v1/tool/coin/";

// Milliseconds since the Unix epoch from the wall clock, which can be set back; RecentPlays allows
// for that.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Turns a day number counted from 1970-01-01 into text: 0 gives "1970-01-01" and 19723 gives
// "2024-01-01". The text is used as the day column of level_ratings and as the request's today, so
// a change of format would no longer match rows already stored.
std::string IsoDay(std::int64_t day) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{days{day}}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

// Rounds down for negative times too, where plain division would round towards zero. For -1 the
// sum is (-1 - 86,399,999) / 86,400,000 = -1, the day before the epoch; without the adjustment it
// would fall into day 0 along with the day after.
std::int64_t DayOf(std::int64_t ms) {
    return ms >= 0 ? ms / 86'400'000 : (ms - 86'399'999) / 86'400'000;
}

// Looks at the first two characters alone, in either case, so "zh", "ZH-TW" and "zh-CN" all count.
// An empty header is not Chinese.
bool IsChinese(const std::string& language) {
    return language.size() >= 2 && (language[0] == 'z' || language[0] == 'Z') &&
           (language[1] == 'h' || language[1] == 'H');
}

// Builds the JSON that answers a POST. Despite its name, "success" carries the numeric result
// code, not a boolean. A missing data is written as null, which differs from an empty string, and
// the caller passes data already encrypted.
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

// Records a one-time value and tells whether this call was the first to do so. The insert does the
// test itself: a new hash changes one row and gives true, a known one hits the conflict, changes
// none and gives false. With no separate SELECT there is no gap in which two requests could both
// find the value unused. A mark past its expiry still counts as taken until Prune deletes it.
Result<bool> TakeReplayMark(Database& db, std::string_view valueHash, std::int64_t expiresMs) {
    auto insert = db.Prepare(
        "INSERT INTO replay_marks (value_hash, expires_at) VALUES (?, ?) ON CONFLICT (value_hash) DO "
        "NOTHING");
    if (!insert) return Fail(insert.error());
    if (auto status = insert->BindAll(valueHash, expiresMs).Run(); !status) return Fail(status.error());
    return db.Changes() == 1;
}

namespace {

// Fitting a day's level takes tens of milliseconds: every server of the process (tests start
// many) shares the levels fitted from the same inputs. Bounded: cleared when it grows large.
constexpr std::size_t kMostFittedLevels = 512;

// Writes the curve settings as text, so that LevelOfDay can tell levels fitted under different
// settings apart. Seventeen significant digits reproduce a double exactly, so two settings that
// differ in the last bit get different keys. Any new setting that changes the fit has to be added
// here, or servers with different settings would share one cached level.
std::string CurveKey(const levels::CurveSettings& curve) {
    char text[256];
    std::snprintf(text, sizeof text, "%d/%.17g/%.17g/%.17g/%.17g/%.17g/%u/%u/%u",
                  static_cast<int>(curve.model), curve.first, curve.decline, curve.floor, curve.hardTarget,
                  curve.tolerance, curve.plays, curve.searchPlays, curve.tries);
    std::string key = text;
    // The hard levels are appended in their given order, so {3, 7} ends the key with "/3/7" and
    // {7, 3} makes a different key.
    for (const std::int32_t hard : curve.hardLevels) key += "/" + std::to_string(hard);
    return key;
}

}  // namespace

// The later members are built from settings_ and economy_, not from the parameters, which have
// been moved from by then. This relies on settings_ and economy_ being declared before curveKey_
// and hasher_ in the class, since members are initialised in order of declaration.
GameServer::GameServer(GameServerSettings settings, Economy economy)
    : settings_(std::move(settings)),
      economy_(std::move(economy)),
      curveKey_(CurveKey(economy_.curve.settings)),
      hasher_(settings_.hashThreads, settings_.hashQueue),
      payments_(MakeLocalCheckout()) {}

// Stops the pruning thread and waits for it before the members it uses are destroyed. A round
// under way is finished first, so destruction can take as long as that round.
GameServer::~GameServer() {
    {
        // The flag is set under the mutex the thread waits with. Otherwise it could change just
        // after the thread tested it and before it slept, and the wake-up would be lost until the
        // next interval.
        std::lock_guard lock(pruneMutex_);
        stopping_ = true;
    }
    pruneWake_.notify_all();
    // Not joinable when pruning is switched off or when Create failed before starting the thread.
    if (pruner_.joinable()) pruner_.join();
}

// Sets the server up in an order that matters: the identity provider reads the settings before
// they are moved away, the tables are migrated before anything reads or writes them, and the
// thread starts last, when no later step can fail. An error on the way destroys the half-built
// server and is returned to the caller.
Result<std::unique_ptr<GameServer>> GameServer::Create(GameServerSettings settings, Economy economy) {
    if (settings.pictureCodeKey.size() < 16)
        return Fail("a picture-code key of at least 16 characters is required");
    auto identity = IdentityProvider::Create(settings.identity);
    if (!identity) return Fail(identity.error());
    std::unique_ptr<GameServer> server(new GameServer(std::move(settings), std::move(economy)));
    server->identity_ = std::move(*identity);
    auto db = server->Connection();
    if (!db) return Fail(db.error());
    auto migrated = Migrate(**db);
    if (!migrated) return Fail(migrated.error());
    // SQLite allows one writer at a time, so the lane gets a connection of its own and RunWrite
    // sends its bodies there. It shares writerGate_ with the connections that Connection opens.
    // For another kind of store writeLane_ stays empty, and RunWrite uses the calling thread's
    // connection.
    if (server->settings_.store.kind == StoreKind::Sqlite) {
        auto lane = Database::Open(server->settings_.store, server->settings_.durability);
        if (!lane) return Fail(lane.error());
        server->writeLane_ = std::make_unique<WriteLane>(std::move(*lane), server->writerGate_);
    }
    if (auto seeded = server->SeedPlayersToday(); !seeded) return Fail(seeded.error());
    if (server->settings_.pruneIntervalSeconds > 0)
        server->pruner_ = std::thread([raw = server.get()] { raw->PruneLoop(); });
    return server;
}

// Runs one round of upkeep per interval. The ratings are also recorded once before the first wait,
// so a newly started server does not leave the day without them for a whole interval. A step that
// returns an error is logged and the next one still runs; the failed one gets another chance in
// the next round.
void GameServer::PruneLoop() {
    const auto interval = std::chrono::seconds(settings_.pruneIntervalSeconds);
    std::unique_lock lock(pruneMutex_);
    if (auto rated = RecordDayRatings(NowMs()); !rated) Log::Error(rated.error());
    // The wait gives false when the interval has passed and true once stopping_ is set, which ends
    // the loop. The predicate also covers spurious wake-ups, and a stop requested while a round
    // was running, when nobody was waiting to be notified.
    while (!pruneWake_.wait_for(lock, interval, [this] { return stopping_; })) {
        // The round works without the mutex, so the destructor can set stopping_ in the meantime.
        lock.unlock();
        if (auto rated = RecordDayRatings(NowMs()); !rated) Log::Error(rated.error());
        if (auto pruned = Prune(NowMs()); !pruned) Log::Error("pruning: " + pruned.error());
        if (auto seeded = SeedPlayersToday(); !seeded) Log::Error(seeded.error());
        if (auto settled = SettleDueWithdrawals(NowMs()); !settled)
            Log::Error("settling: " + settled.error());
        lock.lock();
    }
    // The connection of this thread goes with the server.
}

// Gives the calling thread its own connection, opened on first use and kept in connections_. The
// map owns it, so the pointer must not be deleted, nor handed to another thread. It stays valid
// when the map grows, since the map holds owning pointers and not the databases themselves. If the
// system reuses the id of a finished thread, the new thread takes over the old connection. A
// failed open stores nothing, so the next call tries again.
Result<Database*> GameServer::Connection() {
    const auto id = std::this_thread::get_id();
    std::lock_guard lock(connectionsMutex_);
    auto it = connections_.find(id);
    if (it != connections_.end()) return it->second.get();
    auto db = Database::Open(settings_.store, settings_.durability, &writerGate_);
    if (!db) return Fail(db.error());
    Database* raw = db->get();
    connections_.emplace(id, std::move(*db));
    return raw;
}

// Settles withdrawals up to a cut-off, at most pruneBatch in one call; a longer backlog is worked
// off in later rounds. With autoSettleSeconds at 60 and nowMs at 100,000 the cut-off is 40,000.
// Zero or less switches automatic settling off.
Result<int> GameServer::SettleDueWithdrawals(std::int64_t nowMs) {
    if (settings_.autoSettleSeconds <= 0) return 0;
    const std::int64_t before = nowMs - static_cast<std::int64_t>(settings_.autoSettleSeconds) * 1000;
    int settled = 0;
    std::string error;
    const Status done = RunWrite([&](Database& db) -> bool {
        // The namespace is spelled out because the member function of the same name would hide the
        // free one.
        auto count = ts::server::SettleDueWithdrawals(db, before, nowMs, settings_.pruneBatch);
        // A false from the body does not say why, so the reason is left in error and looked at
        // after the Status of the transaction itself.
        if (!count) {
            error = count.error();
            return false;
        }
        settled = *count;
        return true;
    });
    if (!done) return Fail(done.error());
    if (!error.empty()) return Fail(error);
    if (settled > 0) Log::Info("settled " + std::to_string(settled) + " withdrawals");
    return settled;
}

// Called by Create and again in each pruning round, so that a server running past midnight also
// seeds the new day. Rewards come from today's fitted levels, and a level that cannot be fitted
// stops the seeding before any row is written.
Status GameServer::SeedPlayersToday() {
    if (settings_.seedPlayers <= 0) return {};
    auto db = Connection();
    if (!db) return Fail(db.error());
    const std::int64_t now = NowMs();
    // The demo players' passes pay what a card shows today before real plays are measured.
    std::map<int, Decimal> rewards;
    for (const auto& level : economy_.levels) {
        auto rated = LevelOfDay(level.number, DayOf(now));
        if (!rated) return Fail("level " + std::to_string(level.number) + ": " + rated.error());
        // The empty tally stands for no measured plays, so the terms come from the simulated
        // rating.
        rewards[level.number] = TermsOf(economy_, level, (*rated)->rating, {}).reward;
    }
    auto added = SeedPlayers(**db, economy_, rewards, settings_.seedPlayers, now);
    if (!added) return Fail("seeding demo players: " + added.error());
    if (*added > 0) Log::Info("seeded " + std::to_string(*added) + " passes of demo players");
    return {};
}

// Counts the ended plays of the last window, level by level, and keeps the result for
// passRateRefreshSeconds. With 300 seconds, a count made at 1,000,000 ms is served up to 1,299,999
// ms and made anew from 1,300,000 on. If counting fails the error is returned and the previous
// tally stays in place.
Result<std::map<int, PlayTally>> GameServer::RecentPlays(Database& db, std::int64_t nowMs) {
    const std::int64_t keepMs = static_cast<std::int64_t>(settings_.passRateRefreshSeconds) * 1000;
    {
        std::lock_guard lock(playsMutex_);
        // The comparison with the time of the count matters when the clock has been set back: the
        // age would be negative, and the old tally would count as recent until the clock caught
        // up.
        if (recentPlaysAt_ && nowMs >= *recentPlaysAt_ && nowMs - *recentPlaysAt_ < keepMs)
            return recentPlays_;
    }
    // Counted outside the lock: two requests may count at once, and the later result is kept.
    auto counted = CountEndedPlays(db, nowMs - kPassRateWindowMs);
    if (!counted) return Fail(counted.error());
    std::lock_guard lock(playsMutex_);
    recentPlays_ = *counted;
    recentPlaysAt_ = nowMs;
    return counted;
}

// Gives the tally last kept by RecentPlays without touching the database, however old it is.
// Before the first count it is empty.
std::map<int, PlayTally> GameServer::LastRecentPlays() {
    std::lock_guard lock(playsMutex_);
    return recentPlays_;
}

// Runs body in a write transaction, on the lane for SQLite and on the thread's own connection
// otherwise. The body must use the Database it is given, not one from Connection, or its
// statements would stand outside the transaction. It may be run more than once, so anything it
// leaves in captured variables has to be set afresh on each run.
Status GameServer::RunWrite(const std::function<bool(Database&)>& body) {
    if (writeLane_) return writeLane_->Run(body);
    auto db = Connection();
    if (!db) return Fail(db.error());
    return WithWriteTransaction(**db, [&] { return body(**db); });
}

std::string GameServer::FailureEnvelope(int code, std::string_view msg) {
    return Envelope(code, msg, std::nullopt);
}

// Creates the demo account, or brings its stored password in line with the configured one. Without
// a configured account name or password it does nothing. An existing account keeps its balances:
// the demo amounts are used when it is created.
Status GameServer::SeedDemoAccount() {
    if (economy_.demoAccount.empty() || economy_.demoPassword.empty()) return {};
    auto db = Connection();
    if (!db) return Fail(db.error());
    // Hashed before the transaction begins, since password hashing is slow on purpose and would
    // hold the transaction open meanwhile.
    auto hash = HashPassword(economy_.demoPassword);
    if (!hash) return Fail(hash.error());
    Transaction tx(**db);
    if (!tx.Began()) return Fail("cannot begin a transaction to seed the demo account");
    auto find = (*db)->Prepare("SELECT id, password_hash FROM users WHERE account = ?");
    if (!find) return Fail(find.error());
    find->BindAll(economy_.demoAccount);
    if (find->Step()) {
        // A password generated again (a new data folder's secrets on an old database) replaces the old.
        const std::int64_t id = find->Int(0);
        // The password already matches and nothing was written, so there is nothing to commit.
        if (VerifyPassword(economy_.demoPassword, find->Text(1))) return {};
        auto update = (*db)->Prepare("UPDATE users SET password_hash = ? WHERE id = ?");
        if (!update) return Fail(update.error());
        update->BindAll(*hash, id);
        if (Status done = update->Run(); !done) return done;
        return tx.Commit();
    }
    // CreateAccount takes the starting balances from the economy it is given. A changed copy gives
    // this one account the demo amounts and leaves economy_ as it is for other players.
    Economy demo = economy_;
    demo.startingDiamonds = economy_.demoDiamonds;
    demo.startingMoney = economy_.demoMoney;
    auto user = CreateAccount(**db, demo, economy_.demoAccount, *hash, "", "", NowMs());
    if (!user) return Fail("cannot seed the demo account: " + user.error());
    return tx.Commit();
}

// Answers a POST. Payment confirmations and identity requests are taken out first, as they do not
// carry the game's signed header. The rest must name a known endpoint, hold a valid and recent
// signature and have a JSON object as body, in that order, so the body is not parsed for a caller
// without a signature. An exception from any step ends as an internal error and does not leave the
// method.
HttpAnswer GameServer::HandlePost(const HttpRequest& request) {
    HttpAnswer answer;
    const bool chinese = IsChinese(request.Header("language"));
    // Fills the shared answer and returns a copy of it. The HTTP status is left alone: the client
    // learns of a refusal from the code in the envelope.
    auto fail = [&](int code, Msg msg) {
        answer.body = Envelope(code, MessageText(msg, chinese), std::nullopt);
        return answer;
    };
    try {
        if (auto confirmation = payments_->ReadConfirmation(request)) return Confirm(*confirmation);
        // Without a '?' find gives npos, and substr then keeps the whole path.
        const std::string path = request.path.substr(0, request.path.find('?'));
        if (auto idp = IdentityAnswer(request)) return std::move(*idp);
        const Endpoint* endpoint = FindEndpoint(path);
        if (!endpoint) return fail(kNotFound, Msg::UnknownPath);

        const std::string& authorization = request.Header("authorization");
        auto signedRequest = RequestSignature::Verify(authorization, settings_.crypto.DES_KEY);
        if (!signedRequest) return fail(kBadSignature, Msg::BadSignature);
        const std::int64_t now = NowMs();
        const std::int64_t window = static_cast<std::int64_t>(settings_.timestampWindowSeconds) * 1000;
        // The window reaches both ways, because a client's clock may run ahead as well as behind.
        // With 300 seconds and now at 1,000,000 ms, timestamps from 700,000 to 1,300,000 are
        // accepted, both ends included.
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

        // Fills the fields that are the same for each kind of endpoint. The time was read once
        // above, so a transaction that is run again sees the same now and the same day as the
        // first try. The device comes from the header if it is there, otherwise from the signed
        // value.
        auto fill = [&](RequestContext& c) {
            c.language = request.Header("language").substr(0, 16);
            c.baseUrl = settings_.publicUrl;
            c.chinese = chinese;
            c.nowMs = now;
            c.day = DayOf(now);
            c.today = IsoDay(c.day);
            c.device = request.Header("imei");
            if (c.device.empty()) c.device = signedRequest->imei;
            c.address = request.remoteAddress;
        };
        // A signed value stays acceptable until its timestamp leaves the window.
        const std::string mark = HashSecret(authorization);
        // The mark lives exactly as long as the value can be used. With a timestamp of 1,000,000
        // and a window of 300,000 the value is last accepted at 1,300,000, and Prune deletes marks
        // whose expiry is below the current time, so from 1,300,001 on.
        const std::int64_t markExpires = signedRequest->timestamp + window;
        // True means that the lookup worked, not that somebody is logged in: an empty key skips it
        // and also gives true. Whether there is a user is told by userId, where 0 stands for none.
        auto lookUpUser = [&](RequestContext& c) -> bool {
            if (signedRequest->key.empty()) return true;
            auto user = UserOfToken(c.db, signedRequest->key, now);
            if (!user) {
                Log::Error("database: " + user.error());
                return false;
            }
            c.userId = *user;
            return true;
        };

        Reply reply;
        if (endpoint->access == Access::Write) {
            // Answered only after the commit that holds the request's writes. The replay mark is
            // kept whatever the handler answers: a refusal undoes the handler's writes only.
            std::optional<HttpAnswer> early;
            Status committed = RunWrite([&](Database& shared) -> bool {
                early.reset();  // a transaction run again starts afresh
                RequestContext ctx{*this, shared, economy_, settings_, *body};
                fill(ctx);
                if (!lookUpUser(ctx)) {
                    early = fail(kInternal, Msg::Internal);
                    return false;
                }
                if (endpoint->needsLogin && ctx.userId == 0) {
                    early = fail(kLoginExpired, Msg::LoginExpired);
                    return false;
                }
                if (ctx.userId != 0) {
                    // Done before the handler runs, so what the handler reads of the account, such
                    // as a balance it then changes, is read after this call has succeeded.
                    if (auto locked = LockAccount(shared, ctx.userId); !locked) {
                        Log::Error("database: " + locked.error());
                        early = fail(kInternal, Msg::Internal);
                        return false;
                    }
                }
                // The mark has to be written before the savepoint. Set after it, a refusal that
                // rolls back to the savepoint would take the mark along, and the same signed value
                // could be sent again.
                auto fresh = TakeReplayMark(shared, mark, markExpires);
                if (!fresh) {
                    Log::Error("database: " + fresh.error());
                    early = fail(kInternal, Msg::Internal);
                    return false;
                }
                if (!*fresh) {
                    early = fail(kBadSignature, Msg::Replayed);
                    return false;
                }
                if (!shared.ExecScript("SAVEPOINT handler").ok()) throw std::runtime_error("savepoint");
                reply = endpoint->handle(ctx);
                // A handler that refuses but sets commit keeps its writes. Otherwise they are
                // undone back to the savepoint, while the transaction and the replay mark live on.
                if (reply.code != kOk && !reply.commit && !shared.ExecScript("ROLLBACK TO handler").ok())
                    throw std::runtime_error("rollback to savepoint");
                // Needed after a rollback too: ROLLBACK TO undoes the changes but leaves the
                // savepoint itself open.
                if (!shared.ExecScript("RELEASE handler").ok()) throw std::runtime_error("release savepoint");
                return true;
            });
            if (!committed) {
                Log::Error("database: " + committed.error());
                return fail(kBusy, Msg::Busy);
            }
            if (early) return *early;
        } else {
            auto db = Connection();
            if (!db) {
                Log::Error("database: " + db.error());
                return fail(kInternal, Msg::Internal);
            }
            RequestContext ctx{*this, **db, economy_, settings_, *body};
            fill(ctx);
            if (endpoint->access == Access::OwnTransactions) {
                // Logins and registrations hash passwords, which must never happen inside a
                // transaction: the handler opens short ones itself, the first of them marking the
                // signed value seen.
                if (!lookUpUser(ctx)) return fail(kInternal, Msg::Internal);
                if (endpoint->needsLogin && ctx.userId == 0) return fail(kLoginExpired, Msg::LoginExpired);
                ctx.replayMark = mark;
                ctx.replayMarkExpires = markExpires;
                reply = endpoint->handle(ctx);
            } else {
                // One read transaction covers both the token lookup and the handler, so they see
                // the same state of the database. No replay mark is taken here, as that would be a
                // write.
                Transaction tx(**db, TransactionKind::Read);
                if (!tx.Began()) return fail(kBusy, Msg::Busy);
                if (!lookUpUser(ctx)) return fail(kInternal, Msg::Internal);
                if (endpoint->needsLogin && ctx.userId == 0) return fail(kLoginExpired, Msg::LoginExpired);
                reply = endpoint->handle(ctx);
            }
        }
        // Runs after the transaction has ended, so building a large answer does not hold it open.
        // The RequestContext is gone by then as well: a handler's buildData must own whatever it
        // uses and may not refer to the context.
        if (reply.code == kOk && reply.buildData) reply.data = reply.buildData();
        std::optional<std::string> data;
        // Data is encrypted and sent for a successful reply alone; with any other code the
        // envelope carries null even if the handler set data.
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

// Hashes a layout by its content. OrderId is set to zero first, so the same board gives the same
// hash whatever order it is served under. The layout is passed by value, which leaves the caller's
// copy unchanged.
std::string GameServer::LayoutHash(levels::Layout layout) {
    layout.OrderId = 0;
    return HashSecret(JsonHelper::ToJson(ToRecord(layout)));
}

// Gives the fitted level of a day from a cache shared by the whole process, or fits it now. The
// key holds the level, day, seed and curve settings, which are all the inputs of the fit. The one
// mutex also makes callers wait who want another level, even one already cached. A failed fit is
// not stored, so each later call tries again.
Result<std::shared_ptr<const GameServer::DayLevel>> GameServer::LevelOfDay(int level,
                                                                           std::int64_t day) const {
    using Key = std::tuple<int, std::int64_t, std::uint64_t, std::string>;
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<const DayLevel>> fitted;
    Key key{level, day, economy_.levelSeed, curveKey_};
    // Held while fitting, so one level of a day is fitted once however many ask at once.
    std::lock_guard lock(mutex);
    if (auto it = fitted.find(key); it != fitted.end()) return it->second;
    auto fit = levels::FitLevel(level, day, economy_.levelSeed, economy_.curve.settings);
    if (!fit) return Fail(fit.error());
    auto made = std::make_shared<DayLevel>();
    made->layout = std::move(fit->generated.layout);
    // Taken from made->layout, since the layout has just been moved out of fit.
    made->hash = LayoutHash(made->layout);
    made->plan = std::move(fit->generated.plan);
    made->layoutSeed = fit->layoutSeed;
    made->tuning = fit->tuning;
    made->rating = {fit->target, fit->rate, fit->hard, fit->onTarget};
    // Emptying the cache is harmless to callers that still hold a level, because the shared
    // pointers keep it alive. With 512 entries stored, the next new level clears them all and is
    // then the only one.
    if (fitted.size() >= kMostFittedLevels) fitted.clear();
    fitted.emplace(std::move(key), made);
    return std::shared_ptr<const DayLevel>(std::move(made));
}

// Builds a layout again from the numbers it was first made with. Generator 1 uses the day and the
// seed and ignores tuning; any other value uses the seed and tuning and ignores the day. The
// generator number must therefore be kept with the other numbers, or a different board would come
// out.
Result<levels::Layout> GameServer::PlayLayout(int level, std::int64_t day, int generator, std::uint64_t seed,
                                              int tuning) {
    auto made =
        generator == 1 ? levels::GenerateLevel(level, day, seed) : levels::TunedLevel(level, seed, tuning);
    if (!made) return Fail(made.error());
    return std::move(made->layout);
}

// Builds the public page of pass rates and prices. Its rows use TermsOf with today's rating and
// the recent plays, so they follow the economy's own pricing. If the database cannot be reached
// the tally stays empty and the page is still shown.
HttpAnswer GameServer::LevelOddsPage() {
    const std::int64_t now = NowMs();
    std::map<int, PlayTally> tally;
    if (auto db = Connection()) {
        if (auto counted = RecentPlays(**db, now)) tally = std::move(*counted);
    }
    const auto percent = [](double fraction) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f %%", fraction * 100);
        return std::string(text);
    };
    const CurveConfig& curve = economy_.curve;
    std::string body =
        "<p>Every day's levels are generated anew. Each level is made again and again until a simulated "
        "player, who sees only what you see and prefers tiles that complete or pair in the tray, passes it "
        "at the level's target rate (within " +
        percent(curve.settings.tolerance) + "), over " + std::to_string(curve.settings.plays) +
        " simulated plays.</p><p>A level card shows real players' pass rate of the last week once " +
        std::to_string(economy_.measuredPassRatePlays) +
        " of their plays of that level ended, the simulated rate before that. A passed level returns the "
        "stake and pays the reward shown when the play started. Rewards are priced so that a stake's "
        "expected "
        "return, pass rate × (stake + reward) ÷ stake, is " +
        EscapeHtml(curve.expectedReturn.ToString()) +
        " at the rate the card shows (rounded down to the cent).</p>"
        "<table><tr><th>Level</th><th>Target</th><th>Simulated (95 % interval)</th><th>Shown</th>"
        "<th>Stake</th><th>Reward</th><th>Expected return</th></tr>";
    for (const auto& level : economy_.levels) {
        auto rated = LevelOfDay(level.number, DayOf(now));
        // A level that cannot be fitted loses its row; the rest of the table is still shown.
        if (!rated) continue;
        const DayRating& rating = (*rated)->rating;
        const LevelTerms terms = TermsOf(economy_, level, rating, tally);
        // Follows the formula in the text above: a stake of 2 and a reward of 1 at a rate of 0.5
        // give 0.5 × 3 ÷ 2 = 0.75. Where there is no value to give, the cell reads "free".
        const auto expected = ExpectedReturn(terms.stake, terms.reward, terms.shownRate);
        body += "<tr><td>" + std::to_string(level.number) + (terms.type == 1 ? " (hard)" : "") + "</td><td>" +
                percent(rating.target) + "</td><td>" + percent(rating.simulated.rate) + " (" +
                percent(rating.simulated.low) + " – " + percent(rating.simulated.high) + ")</td><td>" +
                EscapeHtml(terms.shownRate.ToString()) + (terms.measured ? " (players)" : "") + "</td><td>" +
                EscapeHtml(terms.stake.ToString()) + "</td><td>" + EscapeHtml(terms.reward.ToString()) +
                "</td><td>" + (expected ? EscapeHtml(expected->ToString()) : std::string("free")) +
                "</td></tr>";
    }
    body += "</table>";
    return HtmlPage("Level odds", body);
}

// Writes today's ratings to level_ratings once a day. The conflict clause keeps the row that came
// first, so a restart, or a second server on the same database, does not overwrite what was
// recorded. If a level cannot be fitted the method returns before ratingsRecordedDay_ is set, and
// the next round tries again.
Status GameServer::RecordDayRatings(std::int64_t nowMs) {
    const std::int64_t day = DayOf(nowMs);
    if (ratingsRecordedDay_.load() == day) return {};  // the pruning thread asks every round
    const std::string dayText = IsoDay(day);
    const auto fraction = [](double value) {
        char text[16];
        std::snprintf(text, sizeof text, "%.4f", value);
        return std::string(text);
    };
    // Fitted before the transaction, which then only writes.
    std::vector<std::pair<int, std::shared_ptr<const DayLevel>>> rated;
    for (const auto& level : economy_.levels) {
        auto fitted = LevelOfDay(level.number, day);
        if (!fitted) return Fail("level " + std::to_string(level.number) + ": " + fitted.error());
        rated.emplace_back(level.number, std::move(*fitted));
    }
    auto db = Connection();
    if (!db) return Fail(db.error());
    auto status = WithWriteTransaction(**db, [&] {
        for (const auto& [number, level] : rated) {
            const DayRating& rating = level->rating;
            auto insert = (*db)->Prepare(
                "INSERT INTO level_ratings (day, level_num, layout_seed, tuning, target, rate, low, high, "
                "plays, "
                "hard, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (day, level_num) DO "
                "NOTHING");
            if (!insert) return false;
            if (!insert
                     ->BindAll(dayText, number, std::to_string(level->layoutSeed), level->tuning,
                               fraction(rating.target), fraction(rating.simulated.rate),
                               fraction(rating.simulated.low), fraction(rating.simulated.high),
                               static_cast<std::int64_t>(rating.simulated.plays), rating.hard ? 1 : 0, nowMs)
                     .Run())
                return false;
        }
        return true;
    });
    if (!status) return Fail("keeping the day's level ratings: " + status.error());
    ratingsRecordedDay_ = day;
    return {};
}

// Closes abandoned plays and deletes rows that have served their time, table by table. The first
// error ends the round, but batches already committed stay done, and the next round goes on from
// there.
Result<PruneCounts> GameServer::Prune(std::int64_t nowMs) {
    auto db = Connection();
    if (!db) return Fail(db.error());
    Database& d = **db;
    const int batch = settings_.pruneBatch;
    // Each batch in a short transaction of its own, so pruning never holds the writer for long;
    // a round takes at most pruneBatchesPerRound batches of a table.
    auto step = [&](std::initializer_list<std::pair<const char*, std::vector<SqlValue>>> statements,
                    int& counted) -> Status {
        for (int round = 0; round < settings_.pruneBatchesPerRound; ++round) {
            Transaction tx(d);
            if (!tx.Began()) return Fail("busy");
            for (const auto& [sql, values] : statements) {
                auto stmt = d.Prepare(sql);
                if (!stmt) return Fail(stmt.error());
                // SQL parameters are numbered from 1, the vector from 0.
                for (std::size_t i = 0; i < values.size(); ++i)
                    stmt->Bind(static_cast<int>(i + 1), values[i]);
                if (auto status = stmt->Run(); !status) return status;
            }
            // Read before the commit and taken from the last statement, so the statement whose
            // rows are to be counted and compared with the batch size must come last in the list.
            const int changed = d.Changes();  // of the last statement
            if (auto status = tx.Commit(); !status) return status;
            // Added after the commit has succeeded, so the counts do not include a batch that was
            // lost.
            counted += changed;
            if (changed < batch) break;
        }
        return {};
    };
    PruneCounts counts;
    // With abandonedPlayHours at 24 this lies 86,400,000 ms back. A play closed here gets nowMs as
    // its closed_at, so its days of keeping as a failed play start now and not when it was
    // created.
    const std::int64_t openBefore =
        nowMs - static_cast<std::int64_t>(settings_.abandonedPlayHours) * 3'600'000;
    const std::int64_t failedBefore =
        nowMs - static_cast<std::int64_t>(settings_.keepFailedPlaysDays) * 86'400'000;
    const std::int64_t n = batch;
    // `state = 'open'` again outside the subquery: a play passed meanwhile (PostgreSQL's writers
    // run side by side) is checked again when its row is reached, and stays passed.
    if (auto status =
            step({{"UPDATE plays SET state = 'failed', closed_at = ? WHERE state = 'open' AND id IN "
                   "(SELECT id FROM plays WHERE state = 'open' AND created_at < ? LIMIT ?)",
                   {nowMs, openBefore, n}}},
                 counts.abandonedPlays);
        !status)
        return Fail("abandoned plays: " + status.error());
    // The three deletes below must pick the same plays. ORDER BY id makes the limited choice
    // repeatable, and the plays themselves go last: deleted first, the subquery would find other
    // plays for the next statement, and prop uses and reports of the deleted ones would be left
    // behind.
    constexpr const char* kOldFailed =
        "(SELECT id FROM plays WHERE state = 'failed' AND closed_at < ? ORDER BY id LIMIT ?)";
    const std::string uses = std::string("DELETE FROM prop_uses WHERE play_id IN ") + kOldFailed;
    const std::string reports = std::string("DELETE FROM pass_reports WHERE play_id IN ") + kOldFailed;
    const std::string plays = std::string("DELETE FROM plays WHERE id IN ") + kOldFailed;
    if (auto status = step({{uses.c_str(), {failedBefore, n}},
                            {reports.c_str(), {failedBefore, n}},
                            {plays.c_str(), {failedBefore, n}}},
                           counts.deletedPlays);
        !status)
        return Fail("old plays: " + status.error());
    if (auto status =
            step({{"DELETE FROM picture_codes WHERE id IN (SELECT id FROM picture_codes WHERE used = 1 "
                   "OR expires_at < ? LIMIT ?)",
                   {nowMs, n}}},
                 counts.pictureCodes);
        !status)
        return Fail("picture codes: " + status.error());
    if (auto status =
            step({{"DELETE FROM replay_marks WHERE value_hash IN (SELECT value_hash FROM replay_marks "
                   "WHERE expires_at < ? LIMIT ?)",
                   {nowMs, n}}},
                 counts.replayMarks);
        !status)
        return Fail("replay marks: " + status.error());
    // Cancelled and expired orders are kept a while for the player's questions, then deleted;
    // paid ones stay as long as their ledger rows.
    constexpr std::int64_t kKeepUnpaidOrdersMs = 30LL * 86'400'000;
    const std::int64_t endedBefore = nowMs - kKeepUnpaidOrdersMs;
    if (auto status =
            step({{"DELETE FROM orders WHERE id IN (SELECT id FROM orders WHERE state <> 'paid' AND "
                   "expires_at < ? LIMIT ?) AND state <> 'paid'",
                   {endedBefore, n}}},
                 counts.orders);
        !status)
        return Fail("orders: " + status.error());
    // The longest of the limits' periods decides how old a row must be: with periods of 900 and
    // 3,600 seconds the age passed on is 3,600,000 ms. A limit added to the settings has to be
    // added to this list too, or its rows could be deleted while they still count.
    const auto& l = settings_.limits;
    int longest = 0;
    for (const RateLimit* limit : {&l.loginPerAccount, &l.loginPerDevice, &l.loginPerAddress,
                                   &l.codesPerDevice, &l.codesPerAddress, &l.registrationsPerAddress})
        longest = std::max(longest, limit->seconds);
    // The same batch loop as in step, written out because PruneRateLimits runs its own SQL and
    // returns its count directly.
    for (int round = 0; round < settings_.pruneBatchesPerRound; ++round) {
        Transaction tx(d);
        if (!tx.Began()) return Fail("rate limits: busy");
        auto pruned = PruneRateLimits(d, nowMs, static_cast<std::int64_t>(longest) * 1000, batch);
        if (!pruned) return Fail("rate limits: " + pruned.error());
        if (auto status = tx.Commit(); !status) return Fail("rate limits: " + status.error());
        counts.rateLimits += *pruned;
        if (*pruned < batch) break;
    }
    return counts;
}

// A configured base wins; otherwise the issuer lives under "/idp" of the public address.
std::string GameServer::IssuerBase() const {
    return settings_.identity.issuerBase.empty() ? settings_.publicUrl + "/idp"
                                                 : settings_.identity.issuerBase;
}

// Lets the identity provider answer if it is switched on. An empty result means that the request
// is not for it, and HandlePost or HandleGet goes on with its own paths. The callback gives the
// provider its check for one-time codes, using the same table as the replay marks.
std::optional<HttpAnswer> GameServer::IdentityAnswer(const HttpRequest& request) {
    if (!identity_->Serves()) return std::nullopt;
    return identity_->Handle(request, IssuerBase(), NowMs(),
                             [this](const std::string& codeHash, std::int64_t expiresMs) -> Result<bool> {
                                 auto db = Connection();
                                 if (!db) return Fail(db.error());
                                 Result<bool> fresh = false;
                                 const Status done = WithWriteTransaction(**db, [&]() -> bool {
                                     fresh = TakeReplayMark(**db, codeHash, expiresMs);
                                     // A used code gives false here, so nothing is committed for
                                     // it; fresh carries that result out to the provider.
                                     return fresh && *fresh;
                                 });
                                 if (!done) return Fail(done.error());
                                 return fresh;
                             });
}

// Books a payment confirmation and lets the payment provider word the answer. A confirmation that
// was recognised but could not be read gets the page without an order, and the database is not
// touched.
HttpAnswer GameServer::Confirm(const Result<Confirmation>& confirmation) {
    if (!confirmation) return payments_->Page(nullptr, "", "");
    SettleResult result = SettleResult::Unknown;
    const Status done = RunWrite([&](Database& db) -> bool {
        auto settled = SettleOrder(db, *confirmation, NowMs(), &economy_);
        if (!settled) {
            Log::Error("pay: " + settled.error());
            return false;
        }
        result = *settled;
        return true;
    });
    // Answered with a real HTTP status and plain text instead of the game's envelope, since the
    // sender here is not the game client. The 503 says that trying again may help.
    if (!done) {
        Log::Error("pay: " + done.error());
        HttpAnswer busy;
        busy.status = 503;
        busy.contentType = "text/plain;charset=utf-8";
        busy.body = "The server is busy. Please try again.\n";
        return busy;
    }
    if (result == SettleResult::Paid) Log::Info("pay: an order was paid");
    return payments_->ConfirmationAnswer(*confirmation, result);
}

// Shows the order that belongs to a reference. A reference that is malformed or unknown, and a
// database that fails, all lead to the page without an order.
HttpAnswer GameServer::CheckoutPage(const std::string& reference) {
    // Read only: showing a checkout never changes an order, not even one past its time.
    auto db = Connection();
    if (!db) return payments_->Page(nullptr, "", "");
    std::optional<OrderView> order;
    {
        Transaction tx(**db, TransactionKind::Read);
        if (!tx.Began()) return payments_->Page(nullptr, "", "");
        // A reference has 64 characters, so anything else is turned away without a query. The
        // lookup goes by the hash of the reference.
        if (reference.size() == 64) {
            auto found = FindOrder(**db, HashSecret(reference), NowMs());
            if (!found)
                Log::Error("pay: " + found.error());
            else
                order = std::move(*found);
        }
    }
    // The order may name a pay type that the economy does not list; the page then gets an empty
    // name.
    const PayTypeConfig* type = order ? economy_.pay.Type(order->payType) : nullptr;
    return payments_->Page(order ? &*order : nullptr, type ? type->name : "", reference);
}

// Answers a GET: pages and images first, which need no signature, then identity requests, and last
// the picture code, which needs a signed value. Failures are plain text with a matching HTTP
// status, unlike the envelopes of HandlePost.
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
        if (path == kLevelOddsPath) return LevelOddsPage();
        const auto mark = request.target.find('?');
        const std::string_view query = mark == std::string::npos
                                           ? std::string_view()
                                           : std::string_view(request.target).substr(mark + 1);
        if (auto rules = TeamRulesAnswer(economy_, path, query)) return std::move(*rules);
        if (auto page = PageAnswer(economy_, path)) return std::move(*page);
        if (auto reference = payments_->PageReference(request)) return CheckoutPage(*reference);
        if (path.rfind(kFlagPath, 0) == 0) {
            // "/api/v1/tool/flag/GB.png"
            const std::string file = path.substr(kFlagPath.size());
            // "GB.png" has six characters, and cutting the last four leaves "GB". A bare ".png"
            // fails the length test, so an empty country code is not looked up.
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
        if (path.rfind(kCoinIconPath, 0) == 0) {
            // "/api/v1/tool/coin/USDT.png", for a coin of the economy
            const std::string file = path.substr(kCoinIconPath.size());
            const bool png = file.size() > 4 && file.substr(file.size() - 4) == ".png";
            const CoinConfig* coin = png ? economy_.withdraw.Coin(file.substr(0, file.size() - 4)) : nullptr;
            if (!coin) return plain(404, "not found");
            // Draws the name from the economy and not the text of the request, so only configured
            // coins get an icon.
            auto icon = DrawCoinIcon(coin->name);
            if (!icon) return plain(500, "internal error");
            answer.contentType = "image/png";
            answer.body = std::move(*icon);
            return answer;
        }
        if (auto idp = IdentityAnswer(request)) return std::move(*idp);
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
        // The device is needed because picture codes are issued and limited by it; the upper bound
        // keeps an overlong value out of the database.
        if (device.empty() || device.size() > 128) return plain(400, "missing device");
        const bool chinese = IsChinese(request.Header("language"));
        auto db = Connection();
        if (!db) return plain(500, "internal error");
        PictureCodeIssue issue;
        std::optional<HttpAnswer> refused;
        // The replay mark and the picture code are written in one transaction, so a code is not
        // issued for a signed value that was already used.
        const Status done = WithWriteTransaction(**db, [&]() -> bool {
            refused.reset();
            auto fresh = TakeReplayMark(**db, HashSecret(authorization), signedRequest->timestamp + window);
            if (!fresh) {
                refused = plain(500, "internal error");
                return false;
            }
            if (!*fresh) {
                refused = plain(403, MessageText(Msg::Replayed, chinese));
                return false;
            }
            auto issued = IssuePictureCode(**db, economy_, settings_, device, request.remoteAddress, now);
            if (!issued) {
                Log::Error("picture code: " + issued.error());
                refused = plain(503, "try again");
                return false;
            }
            issue = std::move(*issued);
            return true;
        });
        if (!done) return plain(503, "try again");
        if (refused) return *refused;
        // A locked device is not a failure inside the transaction: the body returned true, so what
        // IssuePictureCode recorded is committed, and only the answer is a refusal, with the
        // waiting time in minutes.
        if (issue.lockedForMs > 0)
            return plain(429, MessageText(Msg::TooManyPictureCodes, chinese, MinutesOf(issue.lockedForMs)));
        // Drawn after the commit to keep the transaction short. If drawing fails the signed value
        // is already used up, so the client needs a newly signed request to try again.
        auto png = DrawPictureCode(issue.code);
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
