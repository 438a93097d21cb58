// Three server instances on one store: a player's requests may reach any of them, in any order,
// and every instance must answer as if there were one. Each instance has its own connections,
// write lane, pools and caches; they share only the database and the settings.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "records/Api.h"
#include "records/account.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/home.h"
#include "records/wallet.h"
#include "server/StoreAudit.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::Answer;
using testing::TestClient;
using testing::TestServer;
using testing::TestServerOptions;

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One player's device, whose requests the balancer may send to any instance: one connection per
// instance, one login token and one sequence of timestamps shared by all of them.
class Device {
public:
    Device(const std::array<std::unique_ptr<TestServer>, 3>& servers, const std::string& name) {
        for (std::size_t i = 0; i < servers.size(); ++i)
            clients_[i] = std::make_unique<TestClient>(servers[i]->Port(), name);
    }

    TestClient& On(std::size_t instance) {
        clients_[instance]->token = token;
        return *clients_[instance];
    }
    Answer Post(std::size_t instance, std::string_view path, const auto& request) {
        return On(instance).Post(path, JsonHelper::ToJson(request), timestamps_.Next(NowMs()));
    }
    // The same signed request to two instances at once, as a balancer retrying on another
    // instance would send it.
    std::pair<Answer, Answer> PostTwice(std::size_t first, std::size_t second, std::string_view path,
                                        const auto& request) {
        const std::int64_t at = timestamps_.Next(NowMs());
        const std::string body = JsonHelper::ToJson(request);
        Answer a;
        std::thread other([&] { a = On(first).Post(path, body, at); });
        Answer b = On(second).Post(path, body, at);
        other.join();
        return {a, b};
    }

    std::string token;

private:
    std::array<std::unique_ptr<TestClient>, 3> clients_;
    TimestampSequence timestamps_;
};

class ServerInstances : public ::testing::Test {
protected:
    ServerInstances() {
        // One game behind one address: the instances name the same issuer for their ID tokens.
        TestServerOptions options;
        options.adjust = [](GameServerSettings& settings) {
            settings.identity.issuerBase = "https://game.example/idp";
        };
        servers[0] = std::make_unique<TestServer>(options);
        options.sharedStore = servers[0]->Store();
        for (std::size_t i = 1; i < servers.size(); ++i) servers[i] = std::make_unique<TestServer>(options);
    }

    std::array<std::unique_ptr<TestServer>, 3> servers;
};

constexpr std::size_t A = 0, B = 1, C = 2;

DiamondBalanceResultBean Balance(Device& device, std::size_t instance, int level) {
    DiamondBalanceReq req;
    req.LevelNum = level;
    Answer answer = device.Post(instance, Api::GetDiamondBalance, req);
    EXPECT_EQ(answer.code, 200) << answer.msg;
    return JsonHelper::FromJson<DiamondBalanceResultBean>(answer.payload.value_or("{}")).value_or({});
}

TEST_F(ServerInstances, OnePlayerAcrossEveryInstance) {
    Device phone(servers, "phone");
    // The picture code is handed out by A and checked by B.
    ASSERT_EQ(phone.On(A).GetPictureCode().first, 200);
    RegisterReq registration;
    registration.UserName = "roaming@example.org";
    registration.RegisterType = "Email";
    registration.PassWord = "secret-1";
    registration.Code = std::string(TestServer::kPictureCode);
    Answer registered = phone.Post(B, "/api/v2/account/ConciseRegistere", registration);
    ASSERT_EQ(registered.code, 200) << registered.msg;

    // A login on C gives a token A honours.
    LoginReq login;
    login.Account = registration.UserName;
    login.Password = registration.PassWord;
    Answer loggedIn = phone.Post(C, Api::Login, login);
    ASSERT_EQ(loggedIn.code, 200) << loggedIn.msg;
    phone.token = JsonHelper::FromJson<LoginResultBean>(loggedIn.payload.value_or("")).value().Token;
    ASSERT_FALSE(phone.token.empty());

    // The play started on C is open on A and B: a prop use on B, its second start refused on A,
    // the pass on A.
    StartGameReq start;
    start.LevelNum = 1;
    Answer started = phone.Post(C, Api::StartGame, start);
    ASSERT_EQ(started.code, 200) << started.msg;
    const int order = JsonHelper::FromJson<GameLevelDataBean>(started.payload.value_or("")).value().OrderId;
    ConsumablePropsReq prop;
    prop.GameRecordId = order;
    prop.Type = 2;
    Answer used = phone.Post(B, Api::TandleConsumableProps, prop);
    ASSERT_EQ(used.code, 200) << used.msg;
    EXPECT_EQ(JsonHelper::FromJson<ConsumbalePropsRsultBean>(used.payload.value_or("")).value().StatusCode,
              0);

    PassGameReq pass;
    pass.OrderId = order;
    pass.PassLevelData = testing::WinningReport(servers[A]->Game(), 1);
    auto [first, second] = phone.PostTwice(A, B, Api::PassGame, pass);
    // The same signed pass sent to two instances at once is taken once, the other is a replay.
    EXPECT_EQ((first.code == 200) + (second.code == 200), 1) << first.msg << " / " << second.msg;
    EXPECT_EQ((first.code == kBadSignature) + (second.code == kBadSignature), 1);
    // Passed on one instance is passed for all: level 2 opens on C.
    const DiamondBalanceResultBean before = Balance(phone, B, 2);
    start.LevelNum = 2;
    Answer next = phone.Post(C, Api::StartGame, start);
    ASSERT_EQ(next.code, 200) << next.msg;
    const int order2 = JsonHelper::FromJson<GameLevelDataBean>(next.payload.value_or("")).value().OrderId;

    // One prop use reaching two instances at once is paid once.
    prop.GameRecordId = order2;
    auto [propA, propB] = phone.PostTwice(B, C, Api::TandleConsumableProps, prop);
    EXPECT_EQ((propA.code == 200) + (propB.code == 200), 1) << propA.msg << " / " << propB.msg;
    // Two separately signed passes of one play at once (a retry on another instance): one pays.
    pass.OrderId = order2;
    pass.PassLevelData = testing::WinningReport(servers[A]->Game(), 2);
    Answer passA, passC;
    std::thread racing([&] { passA = phone.Post(A, Api::PassGame, pass); });
    passC = phone.Post(C, Api::PassGame, pass);
    racing.join();
    EXPECT_EQ((passA.code == 200) + (passC.code == 200), 1) << passA.msg << " / " << passC.msg;

    const Decimal reward2 = testing::TodaysReward(servers[A]->Game(), 2);
    const DiamondBalanceResultBean after = Balance(phone, A, 2);
    EXPECT_EQ(after.DiamondBalance, before.DiamondBalance - before.TandleConsumeNum);
    // The stake comes back with the reward, once.
    EXPECT_EQ(after.Balance, (before.Balance + reward2).value());

    // A social sign-in token issued by one instance is accepted by another.
    BindReq bind;
    bind.PlatformName = "google";
    bind.SocialPlatformUserIdentity = "g-roaming";
    bind.AccessToken = servers[A]->IdToken("google", "g-roaming");
    ASSERT_FALSE(bind.AccessToken.empty());
    Answer bound = phone.Post(B, Api::quickLogin, bind);
    EXPECT_EQ(bound.code, 200) << bound.msg;

    std::ostringstream audit, errors;
    EXPECT_EQ(RunStoreAudit(servers[A]->Store(), audit, errors), 0) << audit.str() << errors.str();
}

TEST_F(ServerInstances, FailedLoginsCountOnEveryInstance) {
    Device owner(servers, "owner");
    ASSERT_TRUE(owner.On(A).Register("locked@example.org").ok());

    // Five wrong passwords spread over the instances lock the account on all of them.
    Device guesser(servers, "guesser");
    LoginReq login;
    login.Account = "locked@example.org";
    for (int i = 0; i < 5; ++i) {
        login.Password = "guess-" + std::to_string(i);
        EXPECT_EQ(guesser.Post(static_cast<std::size_t>(i) % 3, Api::Login, login).code, kRefused);
    }
    login.Password = "secret-1";
    for (std::size_t instance : {A, B, C}) EXPECT_EQ(owner.Post(instance, Api::Login, login).code, kTooMany);
}

}  // namespace
}  // namespace ts::server
