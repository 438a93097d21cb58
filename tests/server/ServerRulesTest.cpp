// The server keeps its own rules against a hostile client: login and picture-code limits with
// lock-outs that end, logins that answer "busy" instead of queueing behind the hashing, signed
// values taken once, locked levels, a few pass tries per play, the stake returned with a pass,
// and the pruning of what plays and codes leave behind.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "records/Api.h"
#include "records/account.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/home.h"
#include "records/wallet.h"
#include "server/Credentials.h"
#include "server/Database.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::Answer;
using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;
using testing::WinningReport;

// Wall-clock milliseconds since the epoch, the scale on which the tests date their rows and signed
// timestamps; a steady clock would have no fixed relation to it.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Wraps a test's own changes into the options of a TestServer. The inner function holds `adjust`
// by value, because it is called after this function has returned. Pruning is switched off before
// `adjust` runs, so a test could still set another interval.
TestServerOptions WithSettings(std::function<void(GameServerSettings&)> adjust) {
    TestServerOptions options;
    options.adjust = [adjust](GameServerSettings& settings) {
        settings.pruneIntervalSeconds = 0;  // the tests prune by hand
        adjust(settings);
    };
    return options;
}

std::unique_ptr<Database> Db(const TestServer& server) {
    return server.OpenStore();
}

// The temporary store handle lives to the end of the statement, long enough for the script. A
// failing script leaves only this helper, and the calling test goes on with the failure recorded.
void Exec(const TestServer& server, const char* sql) {
    ASSERT_TRUE(Db(server)->ExecScript(sql).ok()) << sql;
}

// Returns the first column of the first row, so it also serves to read a single value, as the
// pruning test does with a play's id. The query has to yield at least one row, which COUNT always
// does.
std::int64_t Count(const TestServer& server, const std::string& sql) {
    auto db = Db(server);  // outlives its statement
    auto stmt = db->Prepare(sql);
    EXPECT_TRUE(stmt.ok()) << sql;
    EXPECT_TRUE(stmt->Step()) << sql;
    return stmt->Int(0);
}

// Moves every rate-limit counter an hour into the past: its window and lock have ended.
void LetTheLocksEnd(const TestServer& server) {
    // Shifts the times instead of deleting the rows: the counted hits stay, so a request let
    // through afterwards shows that the server goes by the time. One hour covers the windows of
    // 600, 900 and 3600 seconds used here; a longer one would need a larger shift.
    Exec(server,
         "UPDATE rate_limits SET window_start = window_start - 3600000, locked_until = locked_until - "
         "3600000");
}

// Hands back the raw answer, refused or not, because the callers check the code and the message
// themselves. The same holds for Start and Pass.
Answer Login(TestClient& client, const std::string& account, const std::string& password) {
    LoginReq login;
    login.Account = account;
    login.Password = password;
    return client.Post(Api::Login, JsonHelper::ToJson(login));
}

Answer Start(TestClient& client, int level) {
    StartGameReq req;
    req.LevelNum = level;
    return client.Post(Api::StartGame, JsonHelper::ToJson(req));
}

// For tests that need a running play. A refused start has no usable payload; the empty text then
// fails to parse, which records a failure and returns 0 in place of an order id.
int StartOk(TestClient& client, int level) {
    auto layout = JsonHelper::FromJson<GameLevelDataBean>(Start(client, level).payload.value_or(""));
    EXPECT_TRUE(layout.ok()) << "start of level " << level;
    return layout.ok() ? layout->OrderId : 0;
}

Answer Pass(TestClient& client, int orderId, const std::vector<int>& cleared) {
    PassGameReq req;
    req.OrderId = orderId;
    req.PassLevelData = cleared;
    return client.Post(Api::PassGame, JsonHelper::ToJson(req));
}

// Failed logins lock the account, the device or the address, whichever counted them; the lock
// ends by itself, and a right password afterwards logs in.
TEST(ServerLimits, FailedLoginsLockUntilTheLockEnds) {
    struct Case {
        const char* name;
        // Pointer to the one limit that the case tightens, so the same test body can run for all
        // three.
        RateLimit RateLimitSettings::*limit;
        bool newDevice;   // each try from another device
        bool newAccount;  // each try at another account
    } cases[] = {
        {"account", &RateLimitSettings::loginPerAccount, true, false},
        {"device", &RateLimitSettings::loginPerDevice, false, true},
        {"address", &RateLimitSettings::loginPerAddress, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server(WithSettings([&](GameServerSettings& settings) {
            // All three limits are first set far out of reach, then the one under test drops to
            // three failures in 900 seconds. Whatever locks below can therefore only be that
            // limit.
            settings.limits.loginPerAccount = {1000, 900};
            settings.limits.loginPerDevice = {1000, 900};
            settings.limits.loginPerAddress = {1000, 900};
            settings.limits.*c.limit = {3, 900};
        }));
        TestClient owner(server.Port(), "owner-device");
        ASSERT_TRUE(owner.Register("victim@example.org").ok());

        for (int i = 0; i < 3; ++i) {
            // Each case varies what it is not about. For "account" the device changes and the
            // account stays; for "device" the reverse; for "address" both change, and only the
            // network address is common to the tries.
            TestClient attacker(server.Port(), c.newDevice ? "guess-" + std::to_string(i) : "guesser");
            const std::string account =
                c.newAccount ? "nobody" + std::to_string(i) + "@example.org" : "victim@example.org";
            EXPECT_EQ(Login(attacker, account, "guess-" + std::to_string(i)).code, kRefused);
        }
        // Now even the right password is refused where the lock applies, without hashing.
        TestClient next(server.Port(), c.newDevice ? "guess-next" : "guesser");
        // In the device and address cases this account has not failed once, so the refusal comes
        // from the other counter. The 15 minutes in the message are the 900 seconds of the limit.
        Answer locked = Login(next, "victim@example.org", "secret-1");
        EXPECT_EQ(locked.code, kTooMany);
        EXPECT_EQ(locked.msg, "Too many failed logins. Please try again in 15 minutes.");
        next.language = "zh-CN";
        EXPECT_EQ(Login(next, "victim@example.org", "secret-1").msg, "登录失败次数过多，请 15 分钟后再试。");

        LetTheLocksEnd(server);
        // The same client, account and password as in the refused try; only the stored times have
        // moved.
        Answer again = Login(next, "victim@example.org", "secret-1");
        EXPECT_EQ(again.code, 200) << again.msg;
    }
}

TEST(ServerLimits, ARightPasswordDoesNotCountAsAFailure) {
    TestServer server(WithSettings([](GameServerSettings& settings) {
        settings.limits.loginPerDevice = {2, 900};
    }));
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("steady@example.org").ok());
    // Four good logins against a limit of two: if successes counted, the later ones would be
    // refused. The single wrong password that follows is one of two, so the login after it must
    // still pass.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Login(client, "steady@example.org", "secret-1").code, 200);
    EXPECT_EQ(Login(client, "steady@example.org", "wrong-one").code, kRefused);
    EXPECT_EQ(Login(client, "steady@example.org", "secret-1").code, 200);
}

TEST(ServerLimits, LoginsAnswerBusyAtOnceWhenTheHashingPoolIsFull) {
    TestServer server(WithSettings([](GameServerSettings& settings) {
        // One thread and no queue leave a single place for hashing, so one reservation fills the
        // pool and the outcome does not depend on timing.
        settings.hashThreads = 1;
        settings.hashQueue = 0;
    }));
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("patient@example.org").ok());
    {
        // Takes the only place until the end of the block. The login after the block succeeds
        // because `held` has gone out of scope by then.
        auto held = server.Game().Hasher().TryReserve();
        ASSERT_TRUE(held);
        Answer busy = Login(client, "patient@example.org", "secret-1");
        EXPECT_EQ(busy.code, kBusy);
        EXPECT_EQ(busy.msg, "Too many logins at once. Please try again in a moment.");
        // Play goes on meanwhile.
        EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}").code, 200);
    }
    EXPECT_EQ(Login(client, "patient@example.org", "secret-1").code, 200);
}

TEST(ServerLimits, PictureCodesPerDeviceAndAddressAndRegistrationsPerAddress) {
    TestServer server(WithSettings([](GameServerSettings& settings) {
        // The device limit is lower than the address limit, so one device reaches its own first,
        // and a second device can then show the shared one.
        settings.limits.codesPerDevice = {3, 600};
        settings.limits.codesPerAddress = {5, 600};
        settings.limits.registrationsPerAddress = {2, 3600};
    }));
    TestClient device(server.Port(), "one-device");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(device.GetPictureCode().first, 200);
    // The fourth request goes over the device's three. It does not use up the address's count:
    // three codes here and two for the next device make the five allowed.
    auto [status, text] = device.GetPictureCode();
    EXPECT_EQ(status, 429);
    EXPECT_EQ(text, "Too many picture codes were requested. Please try again in 10 minutes.");
    // The address's count runs across devices.
    TestClient second(server.Port(), "second-device");
    EXPECT_EQ(second.GetPictureCode().first, 200);
    EXPECT_EQ(second.GetPictureCode().first, 200);
    // Only the third request of this device, which its own limit of three would allow. It is the
    // sixth for the address, and that is what refuses it.
    EXPECT_EQ(second.GetPictureCode().first, 429);
    LetTheLocksEnd(server);

    // Codes are kept as keyed hashes bound to the device: the same code differs per device.
    EXPECT_EQ(Count(server, "SELECT COUNT(DISTINCT code_hash) FROM picture_codes"), 2);
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM picture_codes WHERE code_hash = '" +
                                HashSecret(TestServer::kPictureCode) + "'"),
              0);

    // Three devices, so no device limit comes into play and the third registration meets the limit
    // of two per address. The counters had to be moved back first, since registering takes a
    // picture code too.
    TestClient a(server.Port(), "reg-a"), b(server.Port(), "reg-b"), c(server.Port(), "reg-c");
    ASSERT_TRUE(a.Register("first@example.org").ok());
    ASSERT_TRUE(b.Register("second@example.org").ok());
    auto refused = c.Register("third@example.org");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("Too many registrations from this network"), std::string::npos)
        << refused.error();
}

TEST(ServerReplays, ASignedValueIsTakenOnceByTheEndpointsThatChangeState) {
    TestServer server(WithSettings([](GameServerSettings&) {}));
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("replayer@example.org").ok());
    // Holds one signed value that all the raw posts below send unchanged; the client's usual Post
    // would not repeat it.
    const std::map<std::string, std::string> headers = {
        {"Authorization", client.Authorization()}, {"Imei", "test-device"}, {"Language", "en-GB"}};

    // A read-only endpoint writes nothing, so the same value may come again.
    EXPECT_EQ(client.PostRaw(Api::GetDiamondBalance, "{}", headers).code, 200);
    EXPECT_EQ(client.PostRaw(Api::GetDiamondBalance, "{}", headers).code, 200);
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM replay_marks"), 2)
        << "the picture code's and the registration's";

    // This start takes the value. The loop then finds it refused at two other endpoints as well,
    // so a mark holds for the value itself and not for the endpoint that first saw it.
    EXPECT_EQ(client.PostRaw(Api::StartGame, R"({"LevelNum":1})", headers).code, 200);
    for (auto path : {Api::StartGame, Api::GameOver, Api::GetDiamondsDaily}) {
        Answer replayed = client.PostRaw(path, R"({"LevelNum":1,"OrderId":1})", headers);
        EXPECT_EQ(replayed.code, kBadSignature) << path;
        EXPECT_EQ(replayed.msg, "This request was received before. Please try again.");
    }
    // A refused request keeps its mark too.
    const std::string refusedOnce = client.Authorization();
    const std::map<std::string, std::string> refused = {{"Authorization", refusedOnce},
                                                        {"Imei", "test-device"}};
    // Level 99 is refused by the game's rules, not for its signature. The second post asks for a
    // level that is open, so only the mark left by the first can refuse it.
    EXPECT_EQ(client.PostRaw(Api::StartGame, R"({"LevelNum":99})", refused).code, kRefused);
    EXPECT_EQ(client.PostRaw(Api::StartGame, R"({"LevelNum":1})", refused).code, kBadSignature);

    // Two honest requests in one millisecond carry different timestamps and both count.
    const std::int64_t now = NowMs();
    const std::int64_t ahead = now + 10'000;  // clear of the timestamps used above
    // The timestamp is given by hand here: `ahead` and `ahead + 1` are two values and both pass,
    // while `ahead` sent again is a repeat.
    EXPECT_EQ(client.Post(Api::StartGame, R"({"LevelNum":1})", ahead).code, 200);
    EXPECT_EQ(client.Post(Api::StartGame, R"({"LevelNum":1})", ahead + 1).code, 200);
    EXPECT_EQ(client.Post(Api::StartGame, R"({"LevelNum":1})", ahead).code, kBadSignature);
    TimestampSequence sequence;
    // Next follows the clock but never gives a value twice or goes back. If the first value is
    // now, a second call at the same time gives now + 1, a clock set back by 5 gives now + 2, and
    // a clock at now + 100 is taken as it is.
    const std::int64_t first = sequence.Next(now);
    EXPECT_EQ(sequence.Next(now), first + 1);
    EXPECT_EQ(sequence.Next(now - 5), first + 2);
    EXPECT_EQ(sequence.Next(now + 100), now + 100);

    // A login too: its value is marked in its first transaction (the login ends the sessions
    // of the account's other devices, so it comes last).
    TestClient loginClient(server.Port(), "login-device");
    const std::map<std::string, std::string> login = {{"Authorization", loginClient.Authorization()},
                                                      {"Imei", "login-device"}};
    const std::string body = R"({"Account":"replayer@example.org","Password":"secret-1"})";
    EXPECT_EQ(loginClient.PostRaw(Api::Login, body, login).code, 200);
    EXPECT_EQ(loginClient.PostRaw(Api::Login, body, login).code, kBadSignature);
}

// Starts sent at once share commits; a refused one among them undoes only its own writes.
TEST(ServerRules, WritesArrivingTogetherAreEachAnsweredAndKeptOrUndone) {
    constexpr int kPlayers = 12;
    TestServerOptions options = WithSettings([](GameServerSettings&) {});
    // Twelve players each keep a connection open, so with fewer workers than players some would
    // wait for a worker and the starts would not arrive together. Four more leave room.
    options.threads = kPlayers + 4;  // a keep-alive connection holds a worker of the front end
    TestServer server(options);
    std::vector<std::unique_ptr<TestClient>> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(std::make_unique<TestClient>(server.Port(), "player-" + std::to_string(i)));
        ASSERT_TRUE(players.back()->Register("player" + std::to_string(i) + "@example.org").ok());
    }
    // Sized before the threads start, so the vector never moves while they run. Thread i writes
    // only slots i * 4 to i * 4 + 3, which makes a lock needless; the results are read after all
    // the joins.
    std::vector<int> codes(kPlayers * 4);
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
        // `i` is captured by value because the loop changes it while earlier threads are still
        // running. Each thread uses its own client.
        threads.emplace_back([&, i] {
            for (int n = 0; n < 4; ++n) {
                // Player 0 asks for levels 1, 99, 1, 99 and player 1 for 99, 1, 99, 1. In each
                // turn half the players send a good start and half a refused one, so both kinds
                // can meet in one commit.
                const int level = (i + n) % 2 == 0 ? 1 : 99;  // 99 is no level: refused
                codes[i * 4 + n] = Start(*players[i], level).code;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kPlayers * 4; ++i)
        EXPECT_EQ(codes[i], (i / 4 + i % 4) % 2 == 0 ? 200 : kRefused) << i;
    // Each player's two starts: the later one closed the earlier.
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM plays WHERE state = 'open'"), kPlayers);
    // Two good starts for each of the 12 players make 24 plays. The refused starts add none,
    // though their 24 marks are among the 72 counted next: 48 starts and 24 from registering.
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM plays"), kPlayers * 2);
    // Every signed value is marked, refused or not (plus each registration's two).
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM replay_marks"), kPlayers * 4 + kPlayers * 2);
}

TEST(ServerRules, ALockedLevelIsRefusedUntilTheOneBeforeIsPassed) {
    TestServer server(WithSettings([](GameServerSettings&) {}));
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("climber@example.org").ok());
    // Level 2 is just one step ahead and level 6 several; with nothing passed yet, both get the
    // same refusal.
    for (int level : {2, 6}) {
        Answer locked = Start(client, level);
        EXPECT_EQ(locked.code, kRefused) << level;
        EXPECT_EQ(locked.msg, "This level is locked. Pass the level before it first.");
    }
    ASSERT_TRUE(client.PassLevel(server.Game(), 1).ok());
    auto levels = client.Call<GameLevel2Bean>(Api::GetGameLevel2, BaseReq{});
    ASSERT_TRUE(levels.ok());
    EXPECT_EQ(levels->list[1].WhetherToPass, 1);
    EXPECT_EQ(levels->list[2].WhetherToPass, 0);
    EXPECT_GT(StartOk(client, 2), 0);
    // Level 2 has been started but not passed, so level 3 stays locked. The count after it shows
    // that the refused starts of levels 3 and 6 left no play behind.
    EXPECT_EQ(Start(client, 3).code, kRefused);
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM plays WHERE level_num <> 1 AND level_num <> 2"), 0);
}

TEST(ServerRules, GuessingAPassEndsThePlayAfterTheAllowedTries) {
    TestServer server(WithSettings([](GameServerSettings& settings) { settings.passAttempts = 3; }));
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("guesser@example.org").ok());
    // Level 2 opens only once level 1 is passed, so this has to come before the start below.
    ASSERT_TRUE(client.PassLevel(server.Game(), 1).ok());
    const int order = StartOk(client, 2);
    const std::vector<int> right = WinningReport(server.Game(), 2);
    std::vector<int> wrong = right;
    wrong.front() = 999;  // a picture the level does not have
    // A second wrong report of the right length: the first picture of the solution, repeated. It
    // has to differ from `wrong`, because a repeated report costs no try.
    const std::vector<int> other(right.size(), right.front());

    const std::string first = Pass(client, order, wrong).msg;
    EXPECT_EQ(first, "The reported pass does not match this level. Tries left: 2.");
    // The same report again gets the same answer and costs no try.
    EXPECT_EQ(Pass(client, order, wrong).msg, first);
    EXPECT_EQ(Pass(client, order, other).msg, "The reported pass does not match this level. Tries left: 1.");
    Answer last = Pass(client, order, {1, 2, 3});
    EXPECT_EQ(last.code, kRefused);
    EXPECT_EQ(last.msg, "The reported pass does not match this level. This play is over.");
    // Four reports were sent and three counted: `wrong`, `other` and {1, 2, 3}. The play is closed
    // as failed by the third.
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM plays WHERE id = " + std::to_string(order) +
                                " AND state = 'failed' AND pass_attempts = 3"),
              1);
    // The right order comes too late: the play is closed and nothing is paid.
    EXPECT_EQ(Pass(client, order, right).code, kRefused);
    // The stake was booked at the start and carries the same reference, so it is left out; no
    // other row may exist for this play.
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM ledger WHERE reference = 'play:" + std::to_string(order) +
                                "' AND reason <> 'stake'"),
              0);
}

TEST(ServerRules, APassReturnsTheStakeWithTheRewardAndChecksTheLayoutHandedOut) {
    TestServerOptions options = WithSettings([](GameServerSettings&) {});
    // Fixes the stakes and rewards of the levels, on which the exact amounts below depend.
    options.economyToml = testing::kConfiguredLevels;
    TestServer server(std::move(options));
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("winner@example.org").ok());
    ASSERT_TRUE(client.PassLevel(server.Game(), 1).ok());
    const int order = StartOk(client, 2);
    // The play keeps the inputs of its layout and the layout's hash, no copy.
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM plays WHERE id = " + std::to_string(order) +
                                " AND layout = '' AND length(layout_hash) = 64 AND layout_seed <> ''"),
              1);

    // WinningReport gets the solution from the game itself, so the pass succeeds only if the
    // server arrives at the same layout again from the stored inputs.
    Answer passed = Pass(client, order, WinningReport(server.Game(), 2));
    ASSERT_EQ(passed.code, 200) << passed.msg;
    auto result = JsonHelper::FromJson<PassGameResultBean>(*passed.payload);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->RequireAmount.ToString(), "0.50");
    EXPECT_EQ(result->RewardAmount.ToString(), "0.80");
    EXPECT_EQ(result->Balance.ToString(), "1.80");  // 1.00 - 0.50 + 0.50 + 0.80
    auto db = Db(server);
    auto rows =
        db->Prepare("SELECT reason, amount, balance_after FROM ledger WHERE reference = ? ORDER BY id");
    ASSERT_TRUE(rows.ok());
    rows->BindAll("play:" + std::to_string(order));
    std::vector<std::string> ledger;
    while (rows->Step()) ledger.push_back(rows->Text(0) + " " + rows->Text(1) + " " + rows->Text(2));
    // Each entry is the reason, the amount and the balance after it. The stake takes 1.00 down to
    // 0.50, its return brings back 1.00 and the reward makes 1.80; the return is a row of its own,
    // before the reward.
    EXPECT_EQ(ledger,
              (std::vector<std::string>{"stake -0.50 0.50", "stake_return 0.50 1.00", "reward 0.80 1.80"}));
}

TEST(ServerRules, APlayWhoseLayoutCannotBeMadeAgainIsNotPassed) {
    TestServer server(WithSettings([](GameServerSettings&) {}));
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("drift@example.org").ok());
    const int order = StartOk(client, 1);
    // Replaces the stored hash with one that no layout can match. The report sent next is the
    // right one, so the refusal can come only from the layout check.
    Exec(server, "UPDATE plays SET layout_hash = 'another layout'");
    Answer refused = Pass(client, order, WinningReport(server.Game(), 1));
    EXPECT_EQ(refused.code, kRefused);
    EXPECT_EQ(refused.msg, "This play can no longer be checked. Please start the level again.");
}

TEST(ServerPruning, ARoundRemovesWhatPlaysCodesAndMarksLeaveBehindInBoundedBatches) {
    TestServer server(WithSettings([](GameServerSettings& settings) {
        // Two rows a batch and one batch a round: with three rows of a kind, the first round must
        // leave one for the second, which shows the bound at work.
        settings.pruneBatch = 2;
        settings.pruneBatchesPerRound = 1;
        settings.abandonedPlayHours = 24;
        settings.keepFailedPlaysDays = 30;
    }));
    TestClient client(server.Port());
    ASSERT_TRUE(client.Register("pruned@example.org").ok());
    // A play of today, well inside the 24 hours, that pruning must leave open.
    const int fresh = StartOk(client, 1);
    const std::int64_t now = NowMs();
    const std::string day = std::to_string(now - 2 * 86'400'000);
    // 40 days lie beyond the 30 for which failed plays are kept, as two days lie beyond the 24
    // hours for open ones. The LL matters: 40 * 86'400'000 is 3'456'000'000, too large for a
    // 32-bit int, while the product for two days fits.
    const std::string old = std::to_string(now - 40LL * 86'400'000);
    auto db = Db(server);
    for (int i = 0; i < 3; ++i) {
        // Three abandoned plays, three failed long ago (one with a prop use), expired codes and marks.
        ASSERT_TRUE(
            db->ExecScript(("INSERT INTO plays (user_id, level_num, day, stake, state, layout, created_at) "
                            "VALUES (1, 1, '2000-01-01', '0', 'open', '', " +
                            day + ")")
                               .c_str())
                .ok());
        ASSERT_TRUE(
            db->ExecScript(("INSERT INTO plays (user_id, level_num, day, stake, state, layout, created_at, "
                            "closed_at) VALUES (1, 1, '2000-01-01', '0', 'failed', '', " +
                            old + ", " + old + ")")
                               .c_str())
                .ok());
        ASSERT_TRUE(db->ExecScript(("INSERT INTO replay_marks (value_hash, expires_at) VALUES ('m" +
                                    std::to_string(i) + "', " + day + ")")
                                       .c_str())
                        .ok());
        ASSERT_TRUE(
            db->ExecScript(
                  ("INSERT INTO picture_codes (device, code_hash, expires_at) VALUES ('d', 'h', " + day + ")")
                      .c_str())
                .ok());
    }
    // Only the three old failed plays have that state at this point, so the prop use hangs on one
    // of them and has to go when that play is deleted.
    ASSERT_TRUE(
        db->ExecScript("INSERT INTO prop_uses (play_id, props_type, price, created_at) SELECT id, 1, 0, 0 "
                       "FROM plays WHERE state = 'failed' LIMIT 1")
            .ok());
    ASSERT_TRUE(db->ExecScript(("INSERT INTO rate_limits (scope, subject, window_start, hits, locked_until) "
                                "VALUES ('login-account', 'x', " +
                                day + ", 9, " + day + ")")
                                   .c_str())
                    .ok());

    // Prune is handed the time, so both rounds judge age by the same moment and their counts do
    // not depend on how long the test takes.
    auto first = server.Game().Prune(now);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first->abandonedPlays, 2);
    EXPECT_EQ(first->deletedPlays, 2);
    EXPECT_EQ(first->replayMarks, 2);
    EXPECT_EQ(first->pictureCodes, 2);
    EXPECT_EQ(first->rateLimits, 1);
    auto second = server.Game().Prune(now);
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_EQ(second->abandonedPlays, 1);
    EXPECT_EQ(second->deletedPlays, 1);
    EXPECT_EQ(second->replayMarks, 1);
    // Two again, where the other kinds have one left: the code fetched for the registration is a
    // fourth row beside the three inserted.
    EXPECT_EQ(second->pictureCodes, 2);

    // What is left: today's open play, the abandoned ones closed as failed (kept for 30 days),
    // the registration's mark (still in its window) and no codes.
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM plays WHERE state = 'open'"), 1);
    EXPECT_EQ(Count(server, "SELECT id FROM plays WHERE state = 'open'"), fresh);
    // These are the three abandoned plays. They count as closed only now, so their 30 days have
    // just begun, while the three that failed 40 days ago are gone.
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM plays WHERE state = 'failed'"), 3);
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM prop_uses"), 0);
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM picture_codes"), 0);
    EXPECT_EQ(Count(server, "SELECT COUNT(*) FROM replay_marks WHERE value_hash LIKE 'm%'"), 0);
    EXPECT_GE(Count(server, "SELECT COUNT(*) FROM replay_marks"), 1);
}

}  // namespace
}  // namespace ts::server
