// The quick login against a real tilestack-server and its local identity provider: the game opens
// the provider's page (the recording browser hands the address to the test), the test plays the
// browser (the page's form, the redirect to the game's loopback port), and the game exchanges the
// code, verifies the account and links it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <regex>
#include <thread>

#include "account/SocialLogin.h"
#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/TestDoubles.h"
#include "net/ApiCalls.h"
#include "net/SocialSignIn.h"
#include "records/account.h"
#include "tests/server/TestServer.h"

namespace ts {
namespace {

using server::testing::LocalSecrets;
using server::testing::TestServer;

// An empty component that serves as the owner passed to the SocialLogin calls. Its game object is
// also where signIn() looks for the running sign-in.
class Controller final : public Component {};

// Replaces "&amp;" last, so that text escaped twice loses just one level: "&amp;lt;" becomes
// "&lt;", not "<". Searching on from at + 1 keeps a freshly written "&" from being read as the
// start of another entity.
std::string HtmlUnescape(std::string text) {
    for (const auto& [entity, c] : std::initializer_list<std::pair<std::string, std::string>>{
             {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, entity.size(), c);
    }
    return text;
}

// Lets one thread play both game and browser: driver_ steps the game, while browser_ makes
// blocking requests to the provider's pages. The results to check gather in loadedScenes_ and
// unlinked_.
class SocialLoginServerTest : public ::testing::Test {
protected:
    SocialLoginServerTest() {
        const LocalSecrets& secrets = LocalSecrets::Get();
        const std::string url = "https://localhost:" + std::to_string(server_.Port());
        const std::string toml = "[server]\nrelease_url = \"" + url + "\"\nca_bundle = \"" + secrets.Ca() +
                                 "\"\n[signing]\nsecret = \"" + secrets.secret + "\"\niv = \"" + secrets.iv +
                                 "\"\n[debug]\nmode = false\n";
        Utils::SetBuildSettings(Settings::Parse(toml, "it.toml", Environment::FromMap({})).value());
        engine_.CreateScene("LoginScenes");
        // Records the scene names the game asks for, so tests can tell a finished login by the
        // entry "GameMainScene".
        engine_.services().Provide<SceneChanger>(std::make_unique<SceneChanger>(
            SceneChanger{[this](std::string_view scene) { loadedScenes_.emplace_back(scene); }}));
        controller_ = engine_.activeScene()->CreateGameObject("Controller")->AddComponent<Controller>();
        browser_.set_ca_cert_path(secrets.Ca().c_str());
        // The page requests check the server's certificate too, against the same authority file
        // the game is given.
        browser_.enable_server_certificate_verification(true);
        // These requests block the test thread, so the limits bound how long a silent server can
        // stall it.
        browser_.set_connection_timeout(2);
        browser_.set_read_timeout(5);
    }
    ~SocialLoginServerTest() override { Utils::SetBuildSettings({}); }

    // Steps frames until the condition holds or ten seconds have passed. The condition is tested
    // first, so a state already reached returns true without a frame.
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

    // Starts the quick login and plays the browser: the provider's page, the account chosen (or
    // "cancel"), the redirect to the game.
    void SignIn(const std::string& platform, const std::string& choice) {
        // Clears the result of an earlier sign-in, so whatever unlinked_ holds afterwards belongs
        // to this one.
        unlinked_.reset();
        // The list of opened pages keeps growing through a test, so the wait below looks for
        // growth past this count. Waiting for a non-empty list would pick up the first page again
        // on a second sign-in.
        const size_t opened = platform_.browser.opened.size();
        SocialLogin::Start(*controller_, platform,
                           [this](const SocialSignInData& data) { unlinked_ = data; });
        // A failed ASSERT leaves only this helper, not the test that called it; the test body
        // carries on with its own checks.
        ASSERT_TRUE(StepUntil([&] { return platform_.browser.opened.size() > opened; }));
        const std::string url = platform_.browser.opened.back();
        const std::string origin = "https://localhost:" + std::to_string(server_.Port());
        // rfind with position 0 can match only at the start, which makes this a prefix test. It
        // also makes the substr below valid, which cuts the address down to path and query.
        ASSERT_EQ(url.rfind(origin, 0), 0u) << url;
        auto page = browser_.Get(url.substr(origin.size()));
        ASSERT_TRUE(page && page->status == 200) << (page ? page->body : "no answer") << " " << url;
        std::smatch action;
        ASSERT_TRUE(
            std::regex_search(page->body, action, std::regex(R"re(<form method="post" action="([^"]+)")re")));
        httplib::Params form;
        // The custom raw-string delimiter is needed because the pattern itself contains )" and
        // would otherwise end early. A value may be empty, a name may not.
        const std::regex hidden(R"re(<input type="hidden" name="([^"]+)" value="([^"]*)">)re");
        for (auto it = std::sregex_iterator(page->body.begin(), page->body.end(), hidden);
             it != std::sregex_iterator(); ++it)
            form.emplace((*it)[1].str(), HtmlUnescape((*it)[2].str()));
        // The choice decides the field's name as well as its value: "g-1001" is sent as
        // account=g-1001, while "cancel" is sent as cancel=1.
        form.emplace(choice == "cancel" ? "cancel" : "account", choice == "cancel" ? "1" : choice);
        // The client does not follow redirects by default, so the 302 and its Location stay
        // visible to the test.
        auto chosen = browser_.Post(HtmlUnescape(action[1].str()), form);
        ASSERT_TRUE(chosen && chosen->status == 302);
        const std::string location = chosen->get_header_value("Location");
        const std::string loopback = "http://127.0.0.1:" + std::to_string(signIn()->RedirectPort());
        // The added slash ends the port number. Without it, port 5000 would also accept an address
        // on port 50001.
        ASSERT_EQ(location.rfind(loopback + "/", 0), 0u) << location;
        httplib::Client game("127.0.0.1", signIn()->RedirectPort());
        game.set_connection_timeout(2);
        // No frames run during this blocking request, so the game's loopback listener has to
        // answer without help from the frame loop. Cutting off just the origin keeps the leading
        // slash of the path.
        auto followed = game.Get(location.substr(loopback.size()));
        ASSERT_TRUE(followed && followed->status == 200);
    }

    // Looked up on each use instead of being stored. SignIn() dereferences the result, so it must
    // be called after SocialLogin::Start.
    SocialSignIn* signIn() { return controller_->gameObject()->GetComponent<SocialSignIn>(); }

    // A new e-mail account with the server's picture code; its login answer.
    LoginResultBean Register(const std::string& email) {
        bool picture = false;
        Api::GetTexture(Api::GetTextureVerfCode() + "?Authorization=" +
                            HttpRestful::Authorization(std::nullopt) + "&imei=" + UserUtils::GetIMEI(),
                        [&](bool, std::optional<TextureBytes>) { picture = true; });
        // Waits for the picture request to end, whatever its result. EXPECT is used here because
        // gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(StepUntil([&] { return picture; }));
        RegisterReq registration;
        registration.UserName = email;
        registration.RegisterType = "Email";
        registration.PassWord = "secret-1";
        registration.Code = std::string(TestServer::kPictureCode);
        std::optional<LoginResultBean> user;
        Api::Post<LoginResultBean>(Api::Registere, registration,
                                   [&](bool isOk, std::string msg, LoginResultBean r) {
                                       EXPECT_TRUE(isOk) << msg;
                                       // Stored on failure too, which ends the wait below at once;
                                       // the failed expectation has already reported the message.
                                       user = std::move(r);
                                   });
        EXPECT_TRUE(StepUntil([&] { return user.has_value(); }));
        // After a time-out this gives an empty bean, so a caller that checks the token stops
        // there.
        return user.value_or(LoginResultBean{});
    }

    // The order counts: browser_ takes its port from server_, and driver_ refers to engine_.
    // controller_ is a plain pointer into the scene and is not deleted here.
    TestServer server_;
    TestPlatform platform_;
    Engine engine_;
    HeadlessDriver driver_{engine_};
    Controller* controller_ = nullptr;
    httplib::SSLClient browser_{"localhost", server_.Port()};
    std::vector<std::string> loadedScenes_;
    std::optional<SocialSignInData> unlinked_;
};

TEST_F(SocialLoginServerTest, NewSocialAccountIsLinkedAfterRegistrationAndThenLogsInAtOnce) {
    SignIn("google", "g-1001");
    ASSERT_TRUE(StepUntil([&] { return unlinked_.has_value(); }));
    EXPECT_EQ(unlinked_->platformName, "google");
    EXPECT_EQ(unlinked_->userId, "g-1001");
    // An unlinked account must neither log in nor change the scene; it is just handed to the
    // callback.
    EXPECT_FALSE(UserUtils::IsLogin());
    EXPECT_TRUE(loadedScenes_.empty());

    // The binding registration page registered an account; the link is signed with its token.
    const LoginResultBean account = Register("linked@example.com");
    ASSERT_FALSE(account.Token.empty());
    std::optional<std::pair<bool, std::string>> bound;
    // The new account's token is passed explicitly, since registering through the helper does not
    // save a login.
    SocialLogin::Bind(*controller_, *unlinked_, account.Token,
                      [&](bool isOk, std::string msg) { bound.emplace(isOk, std::move(msg)); });
    ASSERT_TRUE(StepUntil([&] { return bound.has_value(); }));
    ASSERT_TRUE(bound->first) << bound->second;
    SocialLogin::FinishBoundLogin(account, 0);
    // Checked without stepping a frame, so the scene change has to happen inside FinishBoundLogin.
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"GameMainScene"});

    // From a logged-out device the same social account now logs straight in.
    UserUtils::ClearLoginInfo(false);
    // Without this the wait below would succeed at once on the scene recorded by the first login.
    loadedScenes_.clear();
    SignIn("google", "g-1001");
    ASSERT_TRUE(StepUntil([&] { return !loadedScenes_.empty(); }));
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"GameMainScene"});
    EXPECT_TRUE(UserUtils::IsLogin());
    // Shows that the social identity leads to the account registered above, not to a new one.
    EXPECT_EQ(UserUtils::GetLoginInfo()->UserId, account.UserId);
    EXPECT_FALSE(unlinked_.has_value());
}

TEST_F(SocialLoginServerTest, CancelOnTheProvidersPageEndsQuietly) {
    SignIn("facebook", "cancel");
    ASSERT_TRUE(StepUntil([&] { return !signIn()->IsRunning(); }));
    // The extra frames give a late callback or scene change the chance to show up before the
    // checks that nothing happened.
    for (int i = 0; i < 10; ++i) driver_.Step();
    EXPECT_FALSE(unlinked_.has_value());
    EXPECT_FALSE(UserUtils::IsLogin());
    EXPECT_TRUE(loadedScenes_.empty());
}

TEST_F(SocialLoginServerTest, ForgedIdTokenIsRefusedByTheServer) {
    // A genuine token of another user, with the claimed identity swapped: the signature no longer
    // matches, and the claim alone proves nothing.
    std::string genuine = server_.IdToken("google", "g-1002");
    ASSERT_FALSE(genuine.empty());
    std::string forged = genuine;
    // The signature follows the last dot, so this is its fifth character. A character in the
    // middle is a sure change, whereas the last one of a Base64 text may carry unused bits.
    char& flipped = forged[forged.rfind('.') + 5];
    // Picks a letter that differs from the present one, so the signature changes whatever it held.
    // The reference writes into forged, and genuine stays intact for the second case.
    flipped = flipped == 'A' ? 'B' : 'A';
    // The first case pairs the right user with a damaged signature; the second pairs an intact
    // token for g-1002 with the claimed user g-1003.
    for (const auto& [user, token] : {std::pair{"g-1002", forged}, std::pair{"g-1003", genuine}}) {
        SCOPED_TRACE(user);
        bool answered = false;
        SocialLogin::Verify(*controller_, SocialSignInData{"google", user, token},
                            [&](const SocialSignInData&) { answered = true; });
        // A refusal shows its dialog and calls nothing; wait for the request to end.
        ASSERT_TRUE(
            StepUntil([&] { return HttpRestful::Current() && HttpRestful::Current()->RunningCount() == 0; }));
        // The request has ended by now, but its result may need further frames to be acted on, so
        // a few run before the checks.
        for (int i = 0; i < 5; ++i) driver_.Step();
        EXPECT_FALSE(answered);
        EXPECT_FALSE(UserUtils::IsLogin());
        EXPECT_TRUE(loadedScenes_.empty());
    }
}

}  // namespace
}  // namespace ts
