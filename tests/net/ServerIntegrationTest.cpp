// The client's transport against a real tilestack-server on loopback: picture code, registration,
// login, a signed call with the stored token, and an unknown token answered with 4002.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/TestDoubles.h"
#include "net/ApiCalls.h"
#include "records/account.h"
#include "records/wallet.h"
#include "tests/server/TestServer.h"

namespace ts {
namespace {

using server::testing::LocalSecrets;
using server::testing::TestServer;

// Drives the client through the engine's frame loop against the server. Member order matters:
// server_ is built before the constructor body asks for its port, and driver_ needs a finished
// engine_. Destruction runs the other way, so the engine goes before the platform and the server.
class ServerIntegrationTest : public ::testing::Test {
protected:
    ServerIntegrationTest() {
        const LocalSecrets& secrets = LocalSecrets::Get();
        const std::string url = "https://localhost:" + std::to_string(server_.Port());
        const std::string toml = "[server]\nrelease_url = \"" + url + "\"\nca_bundle = \"" + secrets.Ca() +
                                 "\"\n[signing]\nsecret = \"" + secrets.secret + "\"\niv = \"" + secrets.iv +
                                 "\"\n[debug]\nmode = false\n";
        // These settings are shared beyond the fixture, so the destructor puts empty ones back for
        // the next test.
        Utils::SetBuildSettings(Settings::Parse(toml, "it.toml", Environment::FromMap({})).value());
        engine_.CreateScene("GameMainScene");
    }
    ~ServerIntegrationTest() override { Utils::SetBuildSettings({}); }

    // Tests the condition before stepping, so one that already holds costs no frame. The limit is
    // ten seconds of real time, and the short sleep keeps the loop from spinning while network
    // work goes on.
    template <typename Done>
    bool StepUntil(Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            driver_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Turns the callback-based Post into a blocking call by stepping frames until the callback
    // fills outcome. On a time-out the expectation fails and a default tuple comes back, whose
    // flag is false, so a caller that asserts on it stops there.
    template <typename T>
    std::tuple<bool, std::string, T> Call(std::string_view path, const auto& request) {
        std::optional<std::tuple<bool, std::string, T>> outcome;
        Api::Post<T>(path, request, [&](bool isOk, std::string msg, T result) {
            outcome.emplace(isOk, msg, std::move(result));
        });
        EXPECT_TRUE(StepUntil([&] { return outcome.has_value(); })) << path;
        return outcome ? std::move(*outcome) : std::tuple<bool, std::string, T>{};
    }

    TestServer server_;
    TestPlatform platform_;
    Engine engine_;
    HeadlessDriver driver_{engine_};
};

TEST_F(ServerIntegrationTest, RegisterLoginAndCallWithTheStoredToken) {
    // The picture code of this device, fetched as an image with the signature in the query (as
    // the server reads it: unescaped).
    int pictures = 0;
    bool pictureOk = false;
    Api::GetTexture(Api::GetTextureVerfCode() + "?Authorization=" + HttpRestful::Authorization(std::nullopt) +
                        "&imei=" + UserUtils::GetIMEI(),
                    [&](bool isOk, std::optional<TextureBytes> texture) {
                        ++pictures;
                        pictureOk = isOk && texture && !texture->bytes.empty();
                    });
    // Waits on a count rather than on success, so a failed download ends the wait at once and is
    // reported by the next assertion instead of as a time-out.
    ASSERT_TRUE(StepUntil([&] { return pictures == 1; }));
    ASSERT_TRUE(pictureOk);

    RegisterReq registration;
    registration.UserName = "amy@example.com";
    registration.RegisterType = "Email";
    registration.PassWord = "secret-1";
    // The code comes from the test server's constant; the downloaded image is not read.
    registration.Code = std::string(TestServer::kPictureCode);
    auto [registered, registerMsg, newUser] = Call<LoginResultBean>(Api::Registere, registration);
    ASSERT_TRUE(registered) << registerMsg;
    EXPECT_FALSE(newUser.Token.empty());

    LoginReq login;
    login.Account = "amy@example.com";
    login.Password = "secret-1";
    login.AccountType = "Email";
    auto [loggedIn, loginMsg, user] = Call<LoginResultBean>(Api::Login, login);
    ASSERT_TRUE(loggedIn) << loginMsg;
    // Saving the login is what the next call builds on, as the balance request is given no token
    // here.
    UserUtils::SaveLoginInfo(user);
    ASSERT_TRUE(UserUtils::IsLogin());

    auto [balanceOk, balanceMsg, balance] =
        Call<DiamondBalanceResultBean>(Api::GetDiamondBalance, DiamondBalanceReq{});
    EXPECT_TRUE(balanceOk) << balanceMsg;

    // The password is left at its default. A refusal still reaches the callback, so Call() itself
    // passes and the flag and message are checked here.
    auto [wrongOk, wrongMsg, nobody] =
        Call<LoginResultBean>(Api::Login, LoginReq{.Account = "amy@example.com"});
    EXPECT_FALSE(wrongOk);
    EXPECT_FALSE(wrongMsg.empty());
}

TEST_F(ServerIntegrationTest, AnUnknownTokenEndsInTheLoginExpiredHandler) {
    // Written straight into the preferences, so the client starts with a stored token although no
    // login took place.
    platform_.prefs.SetString("Token", "no-such-token");
    std::vector<std::string> expired;
    engine_.services().Provide<LoginExpiredHandler>(std::make_unique<LoginExpiredHandler>(
        LoginExpiredHandler{[&](const std::string& msg) { expired.push_back(msg); }}));
    int calls = 0;
    Api::Post<DiamondBalanceResultBean>(Api::GetDiamondBalance, DiamondBalanceReq{},
                                        [&](bool, std::string, DiamondBalanceResultBean) { ++calls; });
    ASSERT_TRUE(StepUntil([&] { return !expired.empty(); }));
    // An expired login goes to the handler instead of the request's own callback, so the count
    // must still be 0 once the handler has run.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(expired[0].empty());
}

}  // namespace
}  // namespace ts
