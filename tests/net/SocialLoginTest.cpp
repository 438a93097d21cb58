// The quick login with a social account: the sign-in against a stand-in provider, then the game
// server's verifyUser and the link, all on one loopback HTTPS peer. The test plays the browser.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "account/SocialLogin.h"
#include "core/UserUtils.h"
#include "engine/Encoding.h"
#include "net/LoopbackRedirect.h"
#include "net/RequestSignature.h"
#include "net/SocialSignIn.h"
#include "records/Api.h"
#include "tests/net/NetTestSupport.h"

namespace ts {
namespace {

using test::Envelope;
using test::PeerAnswer;
using test::PeerRequest;

// Encodes as the unpadded URL-safe Base64 that JWT segments use: '+' becomes '-', '/' becomes '_'
// and the trailing '=' go. A one-byte text encodes to four characters ending in "==", so two
// remain.
std::string B64Url(std::string_view text) {
    std::string out = Base64Encode(text);
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return out;
}

// The scene controller's stand-in: the component the flow's answers belong to.
class Controller final : public Component {};

class SocialLoginTest : public test::NetTest {
protected:
    // Both server addresses point at the peer, so whichever one is read, the requests land there.
    // The issuer is a path on the same peer and must match what Respond names in its discovery
    // answer.
    SocialLoginTest() {
        issuer_ = peer_.Url() + "/idp/google";
        Utils::SetBuildSettings(
            Settings::Parse("[server]\nrelease_url = \"" + peer_.Url() + "\"\ndebug_url = \"" + peer_.Url() +
                                "\"\nca_bundle = \"" + certs_.caFile.string() + "\"\n[signing]\nsecret = \"" +
                                std::string(test::kSecret) + "\"\niv = \"" + std::string(test::kIv) +
                                "\"\n[signin]\ngoogle_client_id = \"game-client\"\n",
                            "test.toml", Environment::FromMap({}))
                .value());
        Answer([this](const PeerRequest& request) { return Respond(request); });
        controller_ = engine_.activeScene()->CreateGameObject("LoginScenes")->AddComponent<Controller>();
    }

    // Discovery and token requests return before the recording step, so seen_ holds just the game
    // server's share of the traffic. That lets a test count calls: one after a linked login, two
    // after an unlinked login followed by Bind.
    PeerAnswer Respond(const PeerRequest& request) {
        std::lock_guard lock(mutex_);
        if (request.target == "/idp/google/.well-known/openid-configuration")
            return {200, R"({"issuer":")" + issuer_ + R"(","authorization_endpoint":")" + issuer_ +
                             R"(/authorize","token_endpoint":")" + issuer_ + R"(/token"})"};
        if (request.target == "/idp/google/token")
            return {200, R"({"access_token":"at","id_token":")" + idToken_ + R"("})"};
        seen_.push_back(request);
        if (request.target == Api::verifyUser) return {200, verifyAnswer_};
        if (request.target == Api::quickLogin) return {200, bindAnswer_};
        return {404, "", "text/plain"};
    }

    // Starts the quick login and plays the browser up to the redirect back to the game.
    void SignInThroughBrowser() {
        SocialLogin::Start(*controller_, "google",
                           [this](const SocialSignInData& data) { unlinked_ = data; });
        ASSERT_TRUE(StepUntil([&] { return !platform_.browser.opened.empty(); }));
        const std::string& url = platform_.browser.opened.back();
        auto query = ParseQuery(url.substr(url.find('?') + 1)).value();
        {
            // The lock covers just the assignment, because Respond takes the same mutex when the
            // token request arrives. The token is built here and not in the constructor since its
            // nonce has to be the one from this run's authorization address, and it must be in
            // place before the redirect below sets off the exchange.
            std::lock_guard lock(mutex_);
            idToken_ = B64Url(R"({"alg":"ES256"})") + "." +
                       B64Url(R"({"iss":")" + issuer_ + R"(","aud":"game-client","sub":"g-77","nonce":")" +
                              QueryValue(query, "nonce") + R"("})") +
                       ".c2ln";
        }
        const std::string redirect = QueryValue(query, "redirect_uri");
        // What follows the prefix is the port and the path; std::stoi stops at the first character
        // that is no digit, so "40123/callback" gives 40123.
        const std::string port = redirect.substr(std::string("http://127.0.0.1:").size());
        httplib::Client browser("127.0.0.1", std::stoi(port));
        // The state goes back unchanged so that the listener takes the redirect as its own. The
        // code can be anything, as Respond does not look at it.
        ASSERT_TRUE(browser.Get("/callback?code=c&state=" + QueryValue(query, "state")));
    }

    // The token is pasted in without JSON escaping, so it must not contain quotes or backslashes.
    std::string LoginJson(const std::string& token) {
        return R"({"UserId":7,"UserName":"linked","Token":")" + token + R"("})";
    }

    // Held by Respond for a whole answer, and by the tests while they set idToken_ or read seen_.
    std::mutex mutex_;
    std::string issuer_, idToken_, verifyAnswer_, bindAnswer_;
    std::vector<PeerRequest> seen_;
    Controller* controller_ = nullptr;
    // Filled by the callback given to Start. It stays empty when the account is linked, when
    // verification is refused and when the sign-in is cancelled.
    std::optional<SocialSignInData> unlinked_;
};

// "State":true with a filled userDto ends the flow: the token is stored, the main scene is loaded
// and the callback for unlinked accounts is not called.
TEST_F(SocialLoginTest, LinkedAccountIsLoggedInAtOnce) {
    verifyAnswer_ = Envelope(200, R"({"userDto":)" + LoginJson("tok-linked") + R"(,"State":true})");
    SignInThroughBrowser();
    ASSERT_TRUE(StepUntil([&] { return !loadedScenes_.empty(); }));
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"GameMainScene"});
    EXPECT_EQ(UserUtils::GetToken(), "tok-linked");
    EXPECT_FALSE(unlinked_.has_value());
    // verifyUser carried the platform's user id and the ID token the server checks.
    std::lock_guard lock(mutex_);
    // Exactly one entry shows that no link request followed the verification.
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_THAT(seen_[0].body, ::testing::HasSubstr(R"("SocialPlatformUserIdentity":"g-77")"));
    // An ID token consists of URL-safe Base64 and dots, which JSON does not escape, so a plain
    // substring search finds it.
    EXPECT_THAT(seen_[0].body, ::testing::HasSubstr(R"("AccessToken":")" + idToken_ + "\""));
}

// With "State":false nothing is stored and no scene is loaded. The data handed to the callback
// goes into Bind, and the login takes effect with FinishBoundLogin.
TEST_F(SocialLoginTest, UnlinkedAccountGoesToBindingAndLinksWithTheNewAccountsToken) {
    verifyAnswer_ = Envelope(200, R"({"userDto":{},"State":false})");
    bindAnswer_ = Envelope(200, std::nullopt);
    SignInThroughBrowser();
    ASSERT_TRUE(StepUntil([&] { return unlinked_.has_value(); }));
    EXPECT_FALSE(UserUtils::IsLogin());
    EXPECT_TRUE(loadedScenes_.empty());
    EXPECT_EQ(unlinked_->platformName, "google");
    EXPECT_EQ(unlinked_->userId, "g-77");
    EXPECT_EQ(unlinked_->IdToken, idToken_);

    // The binding login page logged into an account whose token is not stored yet.
    std::optional<std::pair<bool, std::string>> bound;
    SocialLogin::Bind(*controller_, *unlinked_, "tok-new",
                      [&](bool isOk, std::string msg) { bound.emplace(isOk, std::move(msg)); });
    // The callback writes to a local variable by reference, so the wait has to come before the
    // test leaves this scope.
    ASSERT_TRUE(StepUntil([&] { return bound.has_value(); }));
    EXPECT_TRUE(bound->first);
    {
        std::lock_guard lock(mutex_);
        ASSERT_EQ(seen_.size(), 2u);
        EXPECT_EQ(seen_[1].target, Api::quickLogin);
        // Verify gives back the key the request was signed with. It must be the token passed to
        // Bind, as no login is stored at this point.
        auto signature =
            RequestSignature::Verify(seen_[1].Header("Authorization").value_or(""), test::kSecret);
        ASSERT_TRUE(signature);
        EXPECT_EQ(signature->key, "tok-new");
    }
    LoginResultBean login;
    login.Token = "tok-new";
    SocialLogin::FinishBoundLogin(login, 5.0f);
    // No stepping in between: the token and the scene change are there as soon as FinishBoundLogin
    // returns.
    EXPECT_EQ(UserUtils::GetToken(), "tok-new");
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"GameMainScene"});
}

TEST_F(SocialLoginTest, CancelEndsTheWaitForTheBrowser) {
    SocialLogin::Start(*controller_, "google", [this](const SocialSignInData& data) { unlinked_ = data; });
    ASSERT_TRUE(StepUntil([&] { return !platform_.browser.opened.empty(); }));
    // Start leaves its SocialSignIn on the controller's own game object, which lets the test watch
    // it end.
    auto* signIn = controller_->gameObject()->GetComponent<SocialSignIn>();
    ASSERT_TRUE(signIn && signIn->IsRunning());
    SocialLogin::Cancel(*controller_);
    EXPECT_FALSE(signIn->IsRunning());
    // A callback that must not come cannot be waited for, so a fixed stretch of frames gives a
    // late one time to show up.
    StepFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(unlinked_.has_value());
    EXPECT_FALSE(UserUtils::IsLogin());
    std::lock_guard lock(mutex_);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(SocialLoginTest, RefusedVerificationStoresNothing) {
    verifyAnswer_ = Envelope(500, std::nullopt, "the ID token is not valid");
    SignInThroughBrowser();
    // Respond records a request before its answer goes out, so this wait proves the arrival and no
    // more. The further 100 ms let the client handle the refusal. The lock is taken anew at each
    // check so that Respond can get in between.
    ASSERT_TRUE(StepUntil([&] {
        std::lock_guard lock(mutex_);
        return !seen_.empty();
    }));
    StepFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(UserUtils::IsLogin());
    EXPECT_TRUE(loadedScenes_.empty());
    EXPECT_FALSE(unlinked_.has_value());
}

}  // namespace
}  // namespace ts
