// The server end to end over HTTPS: accounts, the play from start to pass, the refusals and the
// login checks, driven by a client that signs and encrypts like the game client.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "levels/LevelGenerator.h"
#include "levels/Play.h"
#include "records/Api.h"
#include "records/account.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/home.h"
#include "records/wallet.h"
#include "server/Database.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::Answer;
using testing::TestClient;
using testing::TestServer;
using testing::WinningReport;

// Opens its own connection to the server's store, so it sees what the server has written, not what
// it answered. The statement must have exactly one placeholder and give the number in its first
// column. Failures are recorded with EXPECT because the function returns a value.
std::int64_t CountRows(const TestServer& server, const char* sql, std::int64_t value) {
    auto db = server.OpenStore();
    auto stmt = db->Prepare(sql);
    EXPECT_TRUE(stmt.ok()) << stmt.error();
    stmt->BindAll(value);
    EXPECT_TRUE(stmt->Step());
    return stmt->Int(0);
}

// Each test gets its own server and one client, and the helpers act for that client only. Tests
// that need a second player or device build another client and send its requests themselves. The
// server is declared first because the client needs its port.
class ServerFlow : public ::testing::Test {
protected:
    TestServer server{{.economyToml = std::string(testing::kConfiguredLevels)}};
    TestClient client{server.Port()};

    // The level only selects whose prop price comes back; money and diamonds belong to the
    // account. The default of 0 serves callers that want just the balances.
    DiamondBalanceResultBean Balance(int level = 0) {
        DiamondBalanceReq req;
        req.LevelNum = level;
        auto bean = client.Call<DiamondBalanceResultBean>(Api::GetDiamondBalance, req);
        EXPECT_TRUE(bean.ok()) << bean.error();
        return bean.ok() ? *bean : DiamondBalanceResultBean{};
    }
    // Returns the raw answer, so that tests can look at a refusal's code and message.
    Answer Start(int level) {
        StartGameReq req;
        req.LevelNum = level;
        return client.Post(Api::StartGame, JsonHelper::ToJson(req));
    }
    // For starts that must succeed. Gives the play's order id, which passes, props and failures
    // refer to, or 0 when the start was refused or its payload does not parse. The failure is
    // recorded, but the test goes on with that 0.
    int StartOk(int level) {
        Answer answer = Start(level);
        EXPECT_EQ(answer.code, 200) << answer.msg;
        auto layout = JsonHelper::FromJson<GameLevelDataBean>(answer.payload.value_or(""));
        EXPECT_TRUE(layout.ok());
        return layout.ok() ? layout->OrderId : 0;
    }
    Answer Pass(int orderId, const std::vector<int>& cleared) {
        PassGameReq req;
        req.OrderId = orderId;
        req.PassLevelData = cleared;
        return client.Post(Api::PassGame, JsonHelper::ToJson(req));
    }
    // A prop that cannot be used is still an answered call, so the outcome is read from the
    // status: 0 used, 1 no uses left, 2 no open play of this player, 3 unknown type, 4 too few
    // diamonds. The fallback of -1 equals none of these, so a failed call cannot pass for an
    // outcome.
    ConsumbalePropsRsultBean Prop(int orderId, int type) {
        ConsumablePropsReq req;
        req.GameRecordId = orderId;
        req.Type = type;
        auto bean = client.Call<ConsumbalePropsRsultBean>(Api::TandleConsumableProps, req);
        EXPECT_TRUE(bean.ok()) << bean.error();
        return bean.ok() ? *bean : ConsumbalePropsRsultBean{-1, -1};
    }
};

// A phone number as the account comes back as the mobile phone; the registration rules below cover
// the e-mail side.
TEST_F(ServerFlow, RegisterLoginAndTheStartingGift) {
    ASSERT_TRUE(client.Register("+4915112345678").ok());
    const auto balance = Balance();
    EXPECT_EQ(balance.DiamondBalance, server.Game().economy().startingDiamonds);
    EXPECT_EQ(balance.Balance, server.Game().economy().startingMoney);

    // The same account again is refused; so is a wrong password, and a right one logs in.
    TestClient other(server.Port(), "other-device");
    EXPECT_FALSE(other.Register("+4915112345678").ok());
    LoginReq login;
    login.Account = "+4915112345678";
    login.Password = "wrong-password";
    Answer refused = other.Post(Api::Login, JsonHelper::ToJson(login));
    EXPECT_EQ(refused.code, kRefused);
    EXPECT_EQ(refused.msg, "Wrong account or password.");
    // The password that the client's registration helper uses when none is given.
    login.Password = "secret-1";
    auto bean = other.Call<LoginResultBean>(Api::Login, login);
    ASSERT_TRUE(bean.ok()) << bean.error();
    EXPECT_EQ(bean->MobilePhone, "+4915112345678");
    EXPECT_EQ(bean->Token.size(), 64u);
}

TEST_F(ServerFlow, RegistrationRules) {
    ASSERT_TRUE(client.Register("Mixed.Case@Example.org").ok());
    LoginReq login;
    // Registered in mixed case and logged in with lower case: addresses are kept and compared in
    // lower case.
    login.Account = "mixed.case@example.org";
    login.Password = "secret-1";
    auto inviter = client.Call<LoginResultBean>(Api::Login, login);
    ASSERT_TRUE(inviter.ok()) << inviter.error();
    EXPECT_EQ(inviter->Email, "mixed.case@example.org");

    // An empty message means that the row checks the code only.
    struct Case {
        const char* what;
        std::string userName;
        std::string type;
        std::string password;
        int code;
        std::string msg;
    };
    // The limits count characters, not bytes: the twelve-character password with six umlauts takes
    // 6 x 2 + 6 = 18 bytes in UTF-8 and is still accepted. The first two rows are the ones that
    // create accounts, which the count of invited users relies on.
    const Case cases[] = {
        {"six characters", "+4915100000006", "Phone", "abc123", 200, ""},
        {"twelve characters, some of two bytes", "+4915100000012", "Phone", "äöüäöü123456", 200, ""},
        {"five characters", "+4915100000005", "Phone", "abc12", kBadRequest,
         "The password must have 6 to 12 characters."},
        {"thirteen characters", "+4915100000013", "Phone", "abcdefghij123", kBadRequest,
         "The password must have 6 to 12 characters."},
        {"the same address in other letters", "MIXED.case@example.ORG", "Email", "secret-1", kRefused, ""},
        {"an address without a domain", "someone@", "Email", "secret-1", kBadRequest,
         "Enter a valid e-mail address."},
        {"an e-mail without @", "someone.example.org", "Email", "secret-1", kBadRequest,
         "Enter a valid e-mail address."},
        {"two @", "a@b@example.org", "Email", "secret-1", kBadRequest, "Enter a valid e-mail address."},
        {"a space", "some one@example.org", "Email", "secret-1", kBadRequest,
         "Enter a valid e-mail address."},
    };
    int devices = 0;
    for (const auto& c : cases) {
        // Each row plays a new device, because a picture code belongs to one device and is used up
        // by one attempt. Sharing a device would make later rows depend on earlier ones.
        TestClient device(server.Port(), "rules-" + std::to_string(++devices));
        // The picture has to be fetched before registering, or the row would be refused for its
        // code and not for the rule it tests.
        ASSERT_EQ(device.GetPictureCode().first, 200);
        RegisterReq req;
        req.UserName = c.userName;
        req.RegisterType = c.type;
        req.PassWord = c.password;
        req.Code = std::string(TestServer::kPictureCode);
        // Sent with the refused rows too, so the count below also shows that a refused
        // registration leaves no invited user behind.
        req.InviteCode = inviter->Code;
        Answer answer = device.Post(Api::Registere, JsonHelper::ToJson(req));
        EXPECT_EQ(answer.code, c.code) << c.what << ": " << answer.msg;
        if (!c.msg.empty()) EXPECT_EQ(answer.msg, c.msg) << c.what;
    }
    // The two accounts made name their inviter; an unknown code is no inviter and no refusal.
    EXPECT_EQ(CountRows(server, "SELECT COUNT(*) FROM users WHERE inviter_id = ?", inviter->UserId), 2);
    TestClient stranger(server.Port(), "stranger");
    ASSERT_EQ(stranger.GetPictureCode().first, 200);
    RegisterReq req;
    req.UserName = "stranger@example.org";
    req.PassWord = "secret-1";
    req.Code = std::string(TestServer::kPictureCode);
    req.InviteCode = "no-such-code";
    // The call must succeed: an invite code that matches nobody is dropped, and the inviter stays
    // NULL.
    auto made = stranger.Call<LoginResultBean>(Api::Registere, req);
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_EQ(
        CountRows(server, "SELECT COUNT(*) FROM users WHERE id = ? AND inviter_id IS NULL", made->UserId), 1);
}

TEST_F(ServerFlow, PictureCodeIsAPngUsedUpByOneAttempt) {
    auto [status, png] = client.GetPictureCode();
    ASSERT_EQ(status, 200);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    RegisterReq req;
    req.UserName = "someone@example.org";
    req.PassWord = "secret-1";
    req.Code = "0000";  // wrong: uses the code up
    // Everything except the code is valid, so the refusal can come only from the code.
    Answer wrong = client.Post(Api::Registere, JsonHelper::ToJson(req));
    EXPECT_EQ(wrong.code, kRefused);
    req.Code = std::string(TestServer::kPictureCode);
    // Now the code is right, but the wrong attempt has spent it. Guessing again therefore needs a
    // new picture.
    Answer spent = client.Post(Api::Registere, JsonHelper::ToJson(req));
    EXPECT_EQ(spent.code, kRefused) << "a code is good for one attempt only";

    // Without any picture fetched for the device there is no code to match.
    TestClient fresh(server.Port(), "never-fetched");
    // The request still holds the right code. The refusal shows that the server looks for a code
    // issued to this device and does not just compare texts.
    EXPECT_EQ(fresh.Post(Api::Registere, JsonHelper::ToJson(req)).code, kRefused);

    // An expired code is no code.
    ASSERT_EQ(client.GetPictureCode().first, 200);
    {
        auto db = server.OpenStore();
        // Zero is the start of the epoch, long past, so the test need not wait for a code to
        // expire.
        ASSERT_TRUE(db->ExecScript("UPDATE picture_codes SET expires_at = 0").ok());
    }
    EXPECT_EQ(client.Post(Api::Registere, JsonHelper::ToJson(req)).code, kRefused);

    // A picture asked for with a bad signature is refused.
    TestClient forger(server.Port(), "forger");
    // The picture call returns an image and no envelope, so its refusal is a real HTTP status.
    EXPECT_EQ(forger.GetPictureCode(std::string_view("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")).first, 403);

    // A fresh picture, and the right code registers.
    EXPECT_TRUE(client.Register("someone@example.org").ok());
}

TEST_F(ServerFlow, NoviceLevelPlayWithPropsAndPass) {
    ASSERT_TRUE(client.Register("player@example.org").ok());
    const int order = StartOk(1);
    ASSERT_GT(order, 0);

    // Level 1 is free, props included; undo is allowed five times per play.
    const int undoUses = server.Game().economy().propUses[2];
    // Counts from 1 so that i is the number of uses made, this one included: with five allowed,
    // the remaining uses read 4, 3, 2, 1, 0.
    for (int i = 1; i <= undoUses; ++i) {
        auto use = Prop(order, 2);
        EXPECT_EQ(use.StatusCode, 0);
        EXPECT_EQ(use.RemainNum, undoUses - i);
    }
    // One use too many gives status 1; a prop type that does not exist gives 3, and an order id
    // that belongs to no play gives 2.
    EXPECT_EQ(Prop(order, 2).StatusCode, 1);
    EXPECT_EQ(Prop(order, 9).StatusCode, 3);
    EXPECT_EQ(Prop(order + 1000, 1).StatusCode, 2);

    // A report that does not fit the layout is refused and the play stays open.
    EXPECT_EQ(Pass(order, {1, 1, 1}).code, kRefused);
    // The same order id as in the refused report. Success here proves that the refusal did not
    // close the play.
    Answer passed = Pass(order, WinningReport(server.Game(), 1));
    ASSERT_EQ(passed.code, 200) << passed.msg;
    auto result = JsonHelper::FromJson<PassGameResultBean>(*passed.payload);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->NextLevelNum, 2);
    // Unchanged, because level 1 takes no stake and pays no reward.
    EXPECT_EQ(result->Balance, server.Game().economy().startingMoney);
    // Nobody has passed level 2 today, so nothing has been paid for it.
    EXPECT_EQ(result->NextPassNum, 0);
    EXPECT_TRUE(result->NextPassBonus.IsZero()) << result->NextPassBonus.ToString();

    // Passed today: 102, and the level list shows it passed with level 2 next.
    EXPECT_EQ(Start(1).code, kPassedToday);
    EXPECT_EQ(Start(1).msg, "this level is pass");
    auto levels = client.Call<GameLevel2Bean>(Api::GetGameLevel2, BaseReq{});
    ASSERT_TRUE(levels.ok());
    EXPECT_EQ(levels->levelNum, 2);
    // The list starts at level 1, so the index is the level number less one. A passed level has
    // WhetherUnlock set, and WhetherToPass marks the one level to play next, so level 3 has it at
    // 0.
    EXPECT_EQ(levels->list[0].WhetherUnlock, 1);
    EXPECT_EQ(levels->list[1].WhetherToPass, 1);
    EXPECT_EQ(levels->list[2].WhetherToPass, 0);
}

TEST_F(ServerFlow, StakeRewardPropPriceAndStakeNotCovered) {
    ASSERT_TRUE(client.Register("staker@example.org", "secret-1", "ES").ok());
    ASSERT_TRUE(client.PassLevel(server.Game(), 1).ok());
    const auto& economy = server.Game().economy();
    const LevelConfig& level2 = *economy.Level(2);
    // Asked before the play starts and used for all later sums: the payout, the balance, the
    // ranking and the next player's hint.
    const Decimal reward2 = testing::TodaysReward(server.Game(), 2);
    // Taken after the pass of level 1 and before the stake of level 2, as the starting point for
    // the checks during and after the play.
    const auto before = Balance(2);
    EXPECT_EQ(before.TandleConsumeNum, level2.propPrice);

    const int order = StartOk(2);
    auto use = Prop(order, 1);
    EXPECT_EQ(use.StatusCode, 0);
    const auto during = Balance(2);
    // The stake leaves the balance when the play starts, not when it ends.
    EXPECT_EQ(during.Balance, *(before.Balance - level2.stake));
    EXPECT_EQ(during.DiamondBalance, before.DiamondBalance - level2.propPrice);

    // Move-out frees the order, so the planned clearing order is accepted as well.
    Answer passed = Pass(order, WinningReport(server.Game(), 2));
    ASSERT_EQ(passed.code, 200) << passed.msg;
    auto result = JsonHelper::FromJson<PassGameResultBean>(*passed.payload);
    ASSERT_TRUE(result.ok());
    // Money keeps its exact decimal text through the database and the wire.
    EXPECT_EQ(result->RequireAmount.ToString(), level2.stake.ToString());
    // Compared as text, so a reward that lost or gained digits on the way would fail even if its
    // value were close.
    EXPECT_EQ(result->RewardAmount.ToString(), reward2.ToString());
    // The stake came back with the reward.
    const auto after = Balance(2);
    // Stake out, then stake and reward back in, leaves just the reward. With 10.00, a stake of
    // 2.00 and a reward of 1.50, the balance would go to 8.00 and then to 11.50.
    EXPECT_EQ(after.Balance, *(before.Balance + reward2));
    EXPECT_EQ(result->Balance, after.Balance);

    // The pass shows in the ticker (account masked), in the count of rewards and the ranking.
    PageReq page;
    page.PageIndex = 1;
    page.PageSize = 100;
    auto ticker =
        client.Call<BasePageBean<UserPassLevelRecordItemBean>>(Api::GetUserPassLevelRecordPageList, page);
    ASSERT_TRUE(ticker.ok()) << ticker.error();
    // Two levels were passed but one entry shows: the ticker leaves out the unpaid pass of level
    // 1, while the player's own records below list both.
    ASSERT_EQ(ticker->Items.size(), 1u);
    EXPECT_EQ(ticker->Items[0].Phone, "st****rg");
    // The fallback of -1 keeps a failed call from looking like a real count.
    EXPECT_EQ(client.Call<int>(Api::GetUserToBeWithdrawnCount, BaseReq{}).value_or(-1), 1);
    auto ranking = client.Call<TandleRankingBean>(Api::GetRankingListData, page);
    ASSERT_TRUE(ranking.ok()) << ranking.error();
    EXPECT_EQ(ranking->RegionalRankings, 1);
    ASSERT_EQ(ranking->TandleRankingListDto.Items.size(), 1u);
    EXPECT_EQ(ranking->TandleRankingListDto.Items[0].CountryCode, "ES");
    EXPECT_EQ(ranking->TandleRankingListDto.Items[0].TotalMoney, reward2);
    auto head = client.Call<PassRewardHeadResp>(Api::GetTandlePassRewardsHeadData, BaseReq{});
    ASSERT_TRUE(head.ok()) << head.error();
    EXPECT_EQ(head->TodayReward, reward2);
    auto records = client.Call<BasePageBean<PassLevelRecordResp>>(Api::GetUserPassLevelRecordByPage, page);
    ASSERT_TRUE(records.ok()) << records.error();
    ASSERT_EQ(records->Items.size(), 2u);  // level 2's, then level 1's
    // The record carries the order id given at the start, which ties the entry to this play.
    EXPECT_EQ(records->Items[0].UserGameRecordId, order);
    EXPECT_EQ(records->Items[0].RequireAmount, level2.stake);

    // Level 3's stake exceeds what a new account holds: 101, nothing charged, no play left open.
    Answer refused = Start(3);
    EXPECT_EQ(refused.code, kStakeNotCovered);
    EXPECT_EQ(refused.msg, "credit is low");
    // The same balance as before the refusal, so the stake check must come before any charge.
    EXPECT_EQ(Balance().Balance, after.Balance);

    // Another player's pass of level 1 names level 2 next: passed once, its reward paid once.
    TestClient other(server.Port());
    ASSERT_TRUE(other.Register("second@example.org").ok());
    // Written out by hand because the fixture's Start and Pass act for its own client, not for
    // this one.
    StartGameReq start;
    start.LevelNum = 1;
    Answer started = other.Post(Api::StartGame, JsonHelper::ToJson(start));
    auto layout = JsonHelper::FromJson<GameLevelDataBean>(started.payload.value_or(""));
    ASSERT_TRUE(layout.ok()) << started.msg;
    PassGameReq pass;
    pass.OrderId = layout->OrderId;
    pass.PassLevelData = WinningReport(server.Game(), 1);
    Answer next = other.Post(Api::PassGame, JsonHelper::ToJson(pass));
    ASSERT_EQ(next.code, 200) << next.msg;
    auto tips = JsonHelper::FromJson<PassGameResultBean>(*next.payload);
    ASSERT_TRUE(tips.ok());
    EXPECT_EQ(tips->NextLevelNum, 2);
    // Counts other players' passes of the level named next: the first player's one pass, and its
    // reward as the bonus.
    EXPECT_EQ(tips->NextPassNum, 1);
    EXPECT_EQ(tips->NextPassBonus, reward2);
}

TEST_F(ServerFlow, FailureClosesThePlayAndPropsNeedDiamonds) {
    ASSERT_TRUE(client.Register("loser@example.org").ok());
    ASSERT_TRUE(client.PassLevel(server.Game(), 1).ok());
    const int order = StartOk(2);
    // The empty braces fill the request's inherited part, so that the order id lands in its own
    // member.
    EXPECT_EQ(client.Post(Api::GameOver, JsonHelper::ToJson(GameOverReq{{}, order})).code, 200);
    EXPECT_EQ(Prop(order, 1).StatusCode, 2) << "a failed play takes no props";
    EXPECT_EQ(Pass(order, WinningReport(server.Game(), 2)).code, kRefused) << "nor a pass";
    // A play can be closed once; reporting the same failure again is refused.
    EXPECT_EQ(client.Post(Api::GameOver, JsonHelper::ToJson(GameOverReq{{}, order})).code, kRefused);

    // Another player's play is not the caller's.
    TestClient other(server.Port(), "other");
    ASSERT_TRUE(other.Register("other@example.org").ok());
    // Level 1 comes first, so that level 2 can be started for this player too.
    ASSERT_TRUE(other.PassLevel(server.Game(), 1).ok());
    StartGameReq req;
    req.LevelNum = 2;
    auto layout = other.Call<GameLevelDataBean>(Api::StartGame, req);
    ASSERT_TRUE(layout.ok());
    // The fixture's client uses the other player's order id and gets the same status 2 as for a
    // closed play, so the answer does not tell that the play exists.
    EXPECT_EQ(Prop(layout->OrderId, 1).StatusCode, 2);
    EXPECT_EQ(Pass(layout->OrderId, WinningReport(server.Game(), 2)).code, kRefused);

    // Diamonds run out: status 4, nothing charged and the use not counted.
    const int play = StartOk(2);
    // Half of this price, rounded down, is the remainder expected at the end.
    const std::int64_t price = server.Game().economy().Level(2)->propPrice;
    {
        auto db = server.OpenStore();
        auto set = db->Prepare("UPDATE balances SET diamonds = ?");
        // One and a half prices pay for one use and fall short for a second. With a price of 7, 10
        // is set, the first use leaves 3, and 7 / 2 is 3 as well, so odd prices work too. The
        // update has no condition and changes all accounts.
        ASSERT_TRUE(set->BindAll(price + price / 2).Run().ok());
    }
    EXPECT_EQ(Prop(play, 1).StatusCode, 0);
    auto low = Prop(play, 1);
    EXPECT_EQ(low.StatusCode, 4);
    // Still one less than allowed: the first use was counted and the one that could not be paid
    // was not.
    EXPECT_EQ(low.RemainNum, server.Game().economy().propUses[1] - 1);
    EXPECT_EQ(Balance(2).DiamondBalance, price / 2);
}

// Two devices of one login report the same win at the same time. The server has to let one request
// close the play and pay, and refuse the other, whichever comes first.
TEST_F(ServerFlow, DoublePassRacePaysOnce) {
    ASSERT_TRUE(client.Register("racer@example.org").ok());
    ASSERT_TRUE(client.PassLevel(server.Game(), 1).ok());
    const int order = StartOk(2);
    const auto report = WinningReport(server.Game(), 2);
    // A client of its own, so the two threads share no connection or client state; taking over the
    // token makes it the same player.
    TestClient second(server.Port(), "racer-tablet");
    second.token = client.token;
    Answer a, b;
    PassGameReq req;
    req.OrderId = order;
    req.PassLevelData = report;
    // Built once before the threads start and only read by them, so both send identical bytes.
    const std::string body = JsonHelper::ToJson(req);
    std::thread first([&] { a = client.Post(Api::PassGame, body); });
    std::thread other([&] { b = second.Post(Api::PassGame, body); });
    // Both threads must have ended before the answers are read, since each one writes its answer
    // through a reference.
    first.join();
    other.join();
    // Each comparison counts as 0 or 1, so the sum is 1 whichever thread wins, and 0 or 2 would
    // fail.
    EXPECT_EQ((a.code == 200) + (b.code == 200), 1) << a.msg << " / " << b.msg;
    // The answers alone would not reveal a second booking, so the ledger is counted. The SQL joins
    // the text and the bound number: order 17 looks for play:17.
    EXPECT_EQ(
        CountRows(server, "SELECT COUNT(*) FROM ledger WHERE reason = 'reward' AND reference = 'play:' || ?",
                  order),
        1);
    // And a replay later changes nothing either.
    EXPECT_EQ(Pass(order, report).code, kRefused);
    EXPECT_EQ(
        CountRows(server, "SELECT COUNT(*) FROM ledger WHERE reason = 'reward' AND reference = 'play:' || ?",
                  order),
        1);
}

TEST_F(ServerFlow, LoginChecks) {
    // No token, an unknown token: 4002 where a login is needed; open endpoints still answer.
    EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}").code, kLoginExpired);
    // As long as a real token, so it is refused for being unknown and not for its shape.
    client.token = std::string(64, 'a');
    EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}").code, kLoginExpired);
    // Only the login-expired code is ruled out. The account does not exist, so the login is
    // refused for its own reason, but a stale token must not keep a player from logging in again.
    EXPECT_NE(client.Post(Api::Login, R"({"Account":"x","Password":"y"})").code, kLoginExpired);

    // Logged out by a newer login elsewhere.
    ASSERT_TRUE(client.Register("checked@example.org").ok());
    EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}").code, 200);
    TestClient second(server.Port(), "second");
    LoginReq login;
    login.Account = "checked@example.org";
    login.Password = "secret-1";
    auto relogged = second.Call<LoginResultBean>(Api::Login, login);
    // From here on the second device holds the account's session, and the token of the first no
    // longer works.
    ASSERT_TRUE(relogged.ok());
    second.token = relogged->Token;
    EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}").code, kLoginExpired);

    // Expired.
    EXPECT_EQ(second.Post(Api::GetDiamondBalance, "{}").code, 200);
    {
        auto db = server.OpenStore();
        // Ends the session by date alone. It was accepted just before, so nothing else can explain
        // the refusal.
        ASSERT_TRUE(db->ExecScript("UPDATE sessions SET expires_at = 0").ok());
    }
    Answer expired = second.Post(Api::GetDiamondBalance, "{}");
    EXPECT_EQ(expired.code, kLoginExpired);
    // Even an expired login travels in a normal HTTP answer; clients must read the code in the
    // body.
    EXPECT_EQ(expired.http, 200);
    // The message follows the language of the request and not that of the registration.
    second.language = "zh-CN";
    EXPECT_EQ(second.Post(Api::GetDiamondBalance, "{}").msg, "登录已失效，请重新登录。");
}

TEST_F(ServerFlow, SignatureAndTimestampChecks) {
    ASSERT_TRUE(client.Register("signer@example.org").ok());
    using namespace std::chrono;
    // Milliseconds since the epoch, the unit of the timestamps the client signs.
    const std::int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}", now - 60'000).code, 200);
    // One minute old is accepted and six minutes are refused, in the past and in the future alike.
    // The requests are signed with the shifted time, so the age is what fails.
    EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}", now - 6 * 60'000).code, kBadSignature);
    EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}", now + 6 * 60'000).code, kBadSignature);
    // The empty braces leave the time to the client, and only the signature is replaced, so the
    // signature check is tested apart from the time.
    EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}", {}, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA").code,
              kBadSignature);
    // The raw call sends none of the client's own headers. A request without a signature still
    // gets a normal HTTP answer with a code and a message.
    Answer none = client.PostRaw(Api::GetDiamondBalance, "{}", {});
    EXPECT_EQ(none.http, 200);
    EXPECT_EQ(none.code, kBadSignature);
    EXPECT_FALSE(none.msg.empty());
}

// Separates two kinds of failure. A body that does not parse or has members of the wrong type is a
// bad request, while a well-formed one with impossible values, such as level -3, is refused by the
// game's rules. After all rows the server must still answer.
TEST_F(ServerFlow, BadInputGetsAClearFailure) {
    ASSERT_TRUE(client.Register("fuzzy@example.org").ok());
    // 200 arrays inside each other, all closed again, so the text is valid JSON and what it tests
    // is the depth, along with the missing object.
    std::string deep(200, '[');
    deep += std::string(200, ']');
    // The number 99999999999 is beyond a 32-bit int, whose largest value is 2147483647, and must
    // be rejected instead of wrapping round to some other level. The prop row expects success,
    // because an unknown play is reported in the payload's status.
    struct Case {
        std::string_view path;
        std::string body;
        int code;
    } cases[] = {
        {Api::StartGame, "not json", kBadRequest},
        {Api::StartGame, "", kBadRequest},
        {Api::StartGame, "[1,2]", kBadRequest},
        {Api::StartGame, R"({"LevelNum":"three"})", kBadRequest},
        {Api::StartGame, R"({"LevelNum":1.5})", kBadRequest},
        {Api::StartGame, R"({"LevelNum":99999999999})", kBadRequest},
        {Api::StartGame, "{}", kBadRequest},
        {Api::StartGame, R"({"LevelNum":-3})", kRefused},
        {Api::PassGame, R"({"OrderId":1})", kBadRequest},
        {Api::PassGame, R"({"OrderId":1,"PassLevelData":"1,2,3"})", kBadRequest},
        {Api::PassGame, R"({"OrderId":1,"PassLevelData":[1,-2,3]})", kRefused},
        {Api::TandleConsumableProps, R"({"GameRecordId":-5,"Type":1})", kOk},
        {Api::GetUserPassLevelRecordPageList, R"({"PageIndex":1,"PageSize":-10})", kBadRequest},
        {Api::GetUserPassLevelRecordPageList, R"({"PageIndex":1,"PageSize":100000})", kBadRequest},
        {Api::StartGame, deep, kBadRequest},
        {"/api/v1/no/SuchThing", "{}", kNotFound},
        {Api::StartGame, "{\"LevelNum\":1,\"x\":\"" + std::string(70 * 1024, 'x') + "\"}", kTooLarge},
    };
    // The body is cut to 60 characters in failure messages, as one of them is over 70 KiB long.
    for (const auto& c : cases) {
        Answer answer = client.Post(c.path, c.body);
        EXPECT_EQ(answer.http, 200) << c.path << " " << c.body.substr(0, 60);
        EXPECT_EQ(answer.code, c.code) << c.path << " " << c.body.substr(0, 60) << ": " << answer.msg;
        // Holds for the successful row too: each answer carries a message.
        EXPECT_FALSE(answer.msg.empty()) << c.body.substr(0, 60);
    }
    // The server is still there.
    EXPECT_EQ(client.Post(Api::GetDiamondBalance, "{}").code, 200);
}

TEST_F(ServerFlow, SocialSignInNeedsTheProvidersToken) {
    VerifyParamReq verify;
    verify.PlatformName = "google";
    verify.SocialPlatformUserIdentity = "g-1001";
    // A user id alone, or a token for somebody else, signs nobody in.
    EXPECT_EQ(client.Post(Api::verifyUser, JsonHelper::ToJson(verify)).code, kRefused);
    // A genuine token of the right provider, but for another user than the one claimed.
    verify.AccessToken = server.IdToken("google", "g-2002");
    EXPECT_EQ(client.Post(Api::verifyUser, JsonHelper::ToJson(verify)).code, kRefused);
    // The right user id, but vouched for by the other provider; an id means something only
    // together with its provider.
    verify.AccessToken = server.IdToken("facebook", "g-1001");
    EXPECT_EQ(client.Post(Api::verifyUser, JsonHelper::ToJson(verify)).code, kRefused);

    // Not linked yet: State false and no login.
    verify.AccessToken = server.IdToken("google", "g-1001");
    // The token is good, so the call itself succeeds. The client learns from State that it has to
    // register or link an account first.
    auto unlinked = client.Call<LoginUserDtoResp>(Api::verifyUser, verify);
    ASSERT_TRUE(unlinked.ok()) << unlinked.error();
    EXPECT_FALSE(unlinked->State);
    EXPECT_TRUE(unlinked->userDto.Token.empty());

    // Linked after a registration, with the new account's token; then verification logs in.
    ASSERT_TRUE(client.Register("social@example.org").ok());
    BindReq bind;
    bind.PlatformName = "google";
    bind.SocialPlatformUserIdentity = "g-1001";
    bind.AccessToken = verify.AccessToken;
    // The same address serves two requests: sent with a login, this one links the social identity
    // to that account, while the form used further down creates or finds an account without one.
    EXPECT_EQ(client.Post(Api::quickLogin, JsonHelper::ToJson(bind)).code, 200);
    TestClient device(server.Port(), "phone");
    // A new device without a login, so the token it receives can come only from the link.
    auto linked = device.Call<LoginUserDtoResp>(Api::verifyUser, verify);
    ASSERT_TRUE(linked.ok()) << linked.error();
    EXPECT_TRUE(linked->State);
    EXPECT_EQ(linked->userDto.Email, "social@example.org");
    device.token = linked->userDto.Token;
    EXPECT_EQ(device.Post(Api::GetDiamondBalance, "{}").code, 200);

    // Another account cannot take the link over.
    TestClient other(server.Port(), "other");
    ASSERT_TRUE(other.Register("other-social@example.org").ok());
    // The identity's token is valid here as well; what stops the request is that the identity
    // already belongs to the first account.
    EXPECT_EQ(other.Post(Api::quickLogin, JsonHelper::ToJson(bind)).code, kRefused);

    // The one-step form signs a new social user in with a new account.
    QuickloginParamReq quick;
    quick.PlatformName = "facebook";
    quick.SocialPlatformUserIdentity = "fb-77";
    quick.AccessToken = server.IdToken("facebook", "fb-77");
    quick.Email = "fb77@example.org";
    TestClient fresh(server.Port(), "fresh");
    auto first = fresh.Call<LoginResultBean>(Api::quickLogin, quick);
    ASSERT_TRUE(first.ok()) << first.error();
    // The identical request again must find the account made by the first one. Equal user ids show
    // that no second account was created.
    auto again = fresh.Call<LoginResultBean>(Api::quickLogin, quick);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(first->UserId, again->UserId);
}

TEST_F(ServerFlow, DemoAccountIsSeeded) {
    // Account, password and balance are read from the settings, so changing the demo account there
    // needs no change here.
    const auto& economy = server.Game().economy();
    LoginReq login;
    login.Account = economy.demoAccount;
    login.Password = economy.demoPassword;
    auto bean = client.Call<LoginResultBean>(Api::Login, login);
    ASSERT_TRUE(bean.ok()) << bean.error();
    // Set by hand: the token comes from a plain login call here, not from the registration helper.
    client.token = bean->Token;
    // The demo account holds its own configured amount, not the starting money of a registered
    // player.
    EXPECT_EQ(Balance().Balance, economy.demoMoney);
    EXPECT_GT(StartOk(1), 0);
}

}  // namespace
}  // namespace ts::server
