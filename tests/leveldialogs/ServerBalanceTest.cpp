// The balance control against a real tilestack-server on loopback: a new account's balance for a
// level arrives in the control's labels and in the app's current balance record.

#include <optional>

#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "game/balance/CtrlDiamondBalanceSc.h"
#include "game/dialogs/LevelDialogs.h"
#include "net/ApiCalls.h"
#include "records/account.h"
#include "tests/server/TestServer.h"
#include "tests/uikit/UiKitFixture.h"

namespace ts::testlevel {
namespace {

using server::testing::LocalSecrets;
using server::testing::TestServer;

// Runs the control against a server owned by the fixture. Being a member, server_ is up before the
// constructor body asks for its port, and it is destroyed after the destructor body has cleared
// the global state.
class ServerBalanceTest : public testuikit::UiKitTest {
protected:
    ServerBalanceTest() {
        // The registry is global while a fixture is built for each test, so the static makes the
        // registration happen once per process.
        static const bool once = [] {
            RegisterLevelDialogs(ComponentRegistry::Global());
            return true;
        }();
        (void)once;
        const LocalSecrets& secrets = LocalSecrets::Get();
        const std::string url = "https://localhost:" + std::to_string(server_.Port());
        // The client gets the same signing secret and iv as the test server, and its CA file for
        // the https address. With other values the two sides would not accept one another.
        const std::string toml = "[server]\nrelease_url = \"" + url + "\"\nca_bundle = \"" + secrets.Ca() +
                                 "\"\n[signing]\nsecret = \"" + secrets.secret + "\"\niv = \"" + secrets.iv +
                                 "\"\n[debug]\nmode = false\n";
        Utils::SetBuildSettings(Settings::Parse(toml, "it.toml", Environment::FromMap({})).value());
        // The record is static and could survive from an earlier test. Emptying it means the value
        // found at the end was put there during this test.
        UserUtils::diamondBalanceResultData.reset();
    }
    ~ServerBalanceTest() override {
        UserUtils::diamondBalanceResultData.reset();
        Utils::SetBuildSettings({});
    }

    // Waits by running frames, so that answers can be delivered while the test waits. The
    // condition is tested before the clock, so one that already holds returns true without a
    // frame; after ten seconds the result is false.
    template <typename Done>
    bool StepUntil(Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Turns a callback request into a blocking one. An empty result means a failed answer or none
    // in time, and either has already been recorded as a test failure.
    template <typename T>
    std::optional<T> Call(std::string_view path, const auto& request) {
        // The outer optional tells whether an answer has come, the inner one whether it was a
        // success. A refused request therefore ends the wait at once instead of running into the
        // time limit.
        std::optional<std::optional<T>> outcome;
        Api::Post<T>(path, request, [&](bool isOk, std::string msg, T result) {
            EXPECT_TRUE(isOk) << path << ": " << msg;
            outcome.emplace(isOk ? std::optional<T>(std::move(result)) : std::nullopt);
        });
        EXPECT_TRUE(StepUntil([&] { return outcome.has_value(); })) << path;
        return outcome ? *outcome : std::nullopt;
    }

    // A new e-mail account, logged in on this device.
    void SignUp() {
        bool pictured = false;
        // Registration needs a picture code, so the picture is requested first, under this
        // device's IMEI. The callback notes just that an answer came.
        Api::GetTexture(Api::GetTextureVerfCode() + "?Authorization=" +
                            HttpRestful::Authorization(std::nullopt) + "&imei=" + UserUtils::GetIMEI(),
                        [&](bool, std::optional<TextureBytes>) { pictured = true; });
        ASSERT_TRUE(StepUntil([&] { return pictured; }));
        RegisterReq registration;
        registration.UserName = "lena@example.com";
        registration.RegisterType = "Email";
        registration.PassWord = "secret-1";
        registration.Code = std::string(TestServer::kPictureCode);
        ASSERT_TRUE(Call<LoginResultBean>(Api::Registere, registration));
        LoginReq login;
        login.Account = "lena@example.com";
        login.Password = "secret-1";
        login.AccountType = "Email";
        std::optional<LoginResultBean> user = Call<LoginResultBean>(Api::Login, login);
        ASSERT_TRUE(user);
        // The balance requests name a level but no account, so the login has to be stored before
        // they are sent.
        UserUtils::SaveLoginInfo(*user);
    }

    TestServer server_;
};

TEST_F(ServerBalanceTest, ANewAccountsBalanceReachesTheControlAndTheApp) {
    // An ASSERT inside SignUp leaves only SignUp; this wrapper makes its failure end the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(SignUp());
    DiamondBalanceReq request;
    request.LevelNum = 2;
    // Asks the server directly for the same level the control will ask for, so no starting amounts
    // are written into the test.
    std::optional<DiamondBalanceResultBean> expected =
        Call<DiamondBalanceResultBean>(Api::GetDiamondBalance, request);
    ASSERT_TRUE(expected);

    GameObject* root = Resources::Instantiate("Prefer/Slot/闯关界面/余额/DiamondBalance", canvasObject_);
    ASSERT_NE(root, nullptr);
    auto* control = root->GetComponent<CtrlDiamondBalanceSc>();
    control->RefreshDiamondBalance(2);
    // GetData is empty until the control has its answer, which makes it the signal that the labels
    // can be read.
    ASSERT_TRUE(StepUntil([&] { return control->GetData().has_value(); }));
    EXPECT_EQ(root->Find("Pill/DiamondText")->GetComponent<Text>()->GetText(),
              std::to_string(expected->DiamondBalance));
    // The price label shows the cost as a deduction: a cost of 30 reads "-30".
    EXPECT_EQ(root->Find("ReviveRow/Price")->GetComponent<Text>()->GetText(),
              "-" + std::to_string(expected->TandleConsumeNum));
    ASSERT_TRUE(UserUtils::diamondBalanceResultData.has_value());
    EXPECT_EQ(UserUtils::diamondBalanceResultData->DiamondBalance, expected->DiamondBalance);
    EXPECT_EQ(UserUtils::diamondBalanceResultData->Balance, expected->Balance);
}

}  // namespace
}  // namespace ts::testlevel
