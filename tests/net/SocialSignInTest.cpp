// The sign-in layer against a stand-in provider on a loopback HTTPS peer; the test plays the
// browser: it takes the address the game opened from the recording browser and calls the game's
// loopback redirect as the provider's page would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/sha.h>

#include "engine/Encoding.h"
#include "net/LoopbackRedirect.h"
#include "net/SocialSignIn.h"
#include "tests/net/NetTestSupport.h"

namespace ts {
namespace {

using test::PeerAnswer;
using test::PeerRequest;
using ::testing::HasSubstr;

// Unpadded URL-safe Base64, for the token segments and for the PKCE challenge. A 32-byte digest
// gives 44 characters with one '=' at the end, so 43 remain.
std::string B64Url(std::string_view text) {
    std::string out = Base64Encode(text);
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return out;
}

// An unsigned token of the right shape: the client reads the claims, the server checks signatures.
std::string Token(const std::string& claims) {
    return B64Url(R"({"alg":"ES256","typ":"JWT"})") + "." + B64Url(claims) + ".c2lnbmF0dXJl";
}

// Recomputes the PKCE challenge from the verifier: SHA-256 over its characters, then Base64 of the
// 32 raw digest bytes, not of their hex text. Provider compares the result with the challenge read
// from the authorization address.
std::string S256(std::string_view verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return B64Url(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// A status of 0 means that no HTTP answer came at all: Follow returns the defaults when its
// request fails.
struct Redirect {
    int status = 0;
    std::string body;
};

// Start copies the values of the current sign-in from the opened address into the fixture, and
// Provider checks the token request against them. Provider therefore accepts the exchange of the
// latest Start, and a test has to call Start before it follows a redirect.
class SocialSignInTest : public test::NetTest {
protected:
    SocialSignInTest() {
        issuer_ = peer_.Url() + "/idp/google";
        Answer([this](const PeerRequest& request) { return Provider(request); });
        signIn_ = engine_.activeScene()->CreateGameObject("SignIn")->AddComponent<SocialSignIn>();
    }

    // The stand-in provider: discovery and a token endpoint that checks the PKCE verifier.
    PeerAnswer Provider(const PeerRequest& request) {
        if (request.target == "/idp/google/.well-known/openid-configuration")
            return {200, R"({"issuer":")" + issuer_ + R"(","authorization_endpoint":")" + issuer_ +
                             R"(/authorize","token_endpoint":")" + issuer_ + R"(/token"})"};
        if (request.target == "/idp/google/token") {
            Result<QueryParameters> form = ParseQuery(request.body);
            // The test for a failed parse comes first because the others dereference form. The
            // remaining checks tie the exchange to the code, the challenge, the redirect address
            // and the client id of this sign-in; one mismatch gives the 400 answer whose
            // description the refused-code case expects.
            if (!form || QueryValue(*form, "code") != "the-code" ||
                S256(QueryValue(*form, "code_verifier")) != challenge_ ||
                QueryValue(*form, "redirect_uri") != redirectUri_ ||
                QueryValue(*form, "client_id") != "tilestack")
                return {400, R"({"error":"invalid_grant","error_description":"The code is not valid"})"};
            // The token is made from claims_ when the request arrives, so a test can still swap
            // the claims between Start and Follow.
            return {200, R"({"token_type":"Bearer","access_token":"at-1","id_token":")" + Token(claims_) +
                             R"("})"};
        }
        return {404, "", "text/plain"};
    }

    SignInProvider Google() { return SignInProvider{"google", issuer_, "tilestack", certs_.caFile}; }

    // Starts a sign-in and waits until the game opened the provider's page.
    void Start() {
        // The browser double keeps the addresses of earlier sign-ins, so the wait is for the list
        // to grow beyond this count. In a loop the second round begins with one address already
        // there, and a check for "not empty" would pass at once.
        const size_t opened = platform_.browser.opened.size();
        signIn_->SignIn(Google(), [this](SignInResult r) { result_ = std::move(r); });
        // An early failure ends the wait as well, so it is reported right away with its error.
        // ASSERT_* leaves this helper but not the calling test.
        ASSERT_TRUE(
            StepUntil([&] { return platform_.browser.opened.size() > opened || result_.has_value(); }));
        // GoogleTest evaluates the streamed message when the assertion fails, which is just when
        // result_ holds a value to read.
        ASSERT_FALSE(result_.has_value()) << result_->error;
        const std::string& url = platform_.browser.opened.back();
        // rfind with position 0 tries the start of the text and nothing else, so this is a prefix
        // check.
        ASSERT_EQ(url.rfind(issuer_ + "/authorize?", 0), 0u) << url;
        auto query = ParseQuery(url.substr(url.find('?') + 1));
        ASSERT_TRUE(query);
        EXPECT_EQ(QueryValue(*query, "response_type"), "code");
        EXPECT_EQ(QueryValue(*query, "code_challenge_method"), "S256");
        EXPECT_EQ(QueryValue(*query, "scope"), "openid profile email");
        state_ = QueryValue(*query, "state");
        challenge_ = QueryValue(*query, "code_challenge");
        redirectUri_ = QueryValue(*query, "redirect_uri");
        nonce_ = QueryValue(*query, "nonce");
        EXPECT_EQ(redirectUri_, "http://127.0.0.1:" + std::to_string(signIn_->RedirectPort()) + "/callback");
        // Claims that pass for this sign-in. A test that wants others must overwrite claims_ after
        // Start, as each Start sets them again.
        claims_ =
            R"({"iss":")" + issuer_ + R"(","aud":"tilestack","sub":"g-1001","nonce":")" + nonce_ + R"("})";
    }

    // The browser following the provider's redirect to the game.
    Redirect Follow(const std::string& pathAndQuery) {
        // The port is read at the time of the call because it belongs to the running sign-in. The
        // two-second limits keep a listener that does not answer from holding up the test.
        httplib::Client browser("127.0.0.1", signIn_->RedirectPort());
        browser.set_connection_timeout(2);
        browser.set_read_timeout(2);
        auto answer = browser.Get(pathAndQuery);
        return answer ? Redirect{answer->status, answer->body} : Redirect{};
    }

    // Uses EXPECT_TRUE because GoogleTest's fatal assertions need a void function. After a timeout
    // the caller gets a default result and its own checks go on. result_ stays set, so it must be
    // reset before the next Start.
    SignInResult Await() {
        EXPECT_TRUE(StepUntil([&] { return result_.has_value(); }));
        return result_.value_or(SignInResult{});
    }

    std::string issuer_, state_, challenge_, redirectUri_, nonce_, claims_;
    // Not owned here: the component belongs to its game object and must not be used once that
    // object is destroyed.
    SocialSignIn* signIn_ = nullptr;
    std::optional<SignInResult> result_;
};

TEST_F(SocialSignInTest, CodeWithPkceBecomesIdTokenAndUserId) {
    Start();
    // A browser's side requests reach the listener too; they do not end the wait.
    EXPECT_EQ(Follow("/favicon.ico").status, 404);
    const Redirect page = Follow("/callback?code=the-code&state=" + state_);
    EXPECT_EQ(page.status, 200);
    EXPECT_THAT(page.body, HasSubstr("You can close this tab"));
    EXPECT_THAT(page.body, HasSubstr("Signed in"));

    const SignInResult result = Await();
    ASSERT_EQ(result.outcome, SignInOutcome::Success) << result.error;
    EXPECT_EQ(result.platform, "google");
    EXPECT_EQ(result.userId, "g-1001");
    // claims_ has not changed since Start, so Token builds the same string that Provider sent.
    EXPECT_EQ(result.idToken, Token(claims_));
    EXPECT_EQ(result.accessToken, "at-1");
    EXPECT_FALSE(signIn_->IsRunning());
    // A port of 0 means that no listener is open, which is why a test that needs the port later
    // must read it while the sign-in runs.
    EXPECT_EQ(signIn_->RedirectPort(), 0);
}

TEST_F(SocialSignInTest, RedirectsThatDoNotCarryThisSignInsCodeEndIt) {
    // The page tells the browser how the redirect went, not how the sign-in ended. In the last
    // case the redirect is in order, so the page says "Signed in" while the token endpoint's
    // refusal then makes the result Failed; that case overrides the default page text.
    struct Case {
        const char* name;
        std::string query;  // "{state}" is this sign-in's state
        SignInOutcome outcome;
        const char* error;
        const char* page = "Sign-in not completed";
    };
    // A declined sign-in counts as Cancelled and the other cases as Failed. The provider's own
    // description reaches the player's error decoded: "Try%20later" arrives as "Try later".
    const Case cases[] = {
        {"another sign-in's state", "code=the-code&state=forged", SignInOutcome::Failed, "does not belong"},
        {"no state", "code=the-code", SignInOutcome::Failed, "does not belong"},
        {"player declined", "error=access_denied&state={state}", SignInOutcome::Cancelled, "declined"},
        {"provider error", "error=server_error&error_description=Try%20later&state={state}",
         SignInOutcome::Failed, "Try later"},
        {"no code", "state={state}", SignInOutcome::Failed, "no code"},
        {"code the provider refuses", "code=stale&state={state}", SignInOutcome::Failed,
         "The code is not valid", "Signed in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start waits on result_ and asserts that it is empty, so the result of the previous case
        // must go first.
        result_.reset();
        Start();
        std::string query = c.query;
        // The state is known once Start has run, so the table holds a placeholder of seven
        // characters. Queries without it, such as the forged state, go out unchanged.
        if (size_t at = query.find("{state}"); at != std::string::npos) query.replace(at, 7, state_);
        const Redirect page = Follow("/callback?" + query);
        EXPECT_EQ(page.status, 200);
        EXPECT_THAT(page.body, HasSubstr(c.page));
        const SignInResult result = Await();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_THAT(result.error, HasSubstr(c.error));
        EXPECT_TRUE(result.idToken.empty());
    }
}

// The claims name another client, another issuer, a nonce that is not this sign-in's, or no user
// id. The third set lists the client in an array next to another one, a form that JWT allows for
// "aud". Whatever the reason, the player sees the same error.
TEST_F(SocialSignInTest, IdTokenForAnotherClientOrIssuerIsRefused) {
    for (const std::string claims :
         {R"({"iss":"ISS","aud":"someone-else","sub":"g-1"})",
          R"({"iss":"https://evil.example","aud":"tilestack","sub":"g-1"})",
          R"({"iss":"ISS","aud":["x","tilestack"],"sub":"g-1","nonce":"replayed"})",
          R"({"iss":"ISS","aud":"tilestack"})"}) {
        SCOPED_TRACE(claims);
        result_.reset();
        Start();
        // Comes after Start, which has just filled claims_ with values that pass.
        claims_ = claims;
        // "ISS" stands for the peer's address, which is known at run time. The search minds letter
        // case, so the key "iss" is not hit, and the second set has no placeholder and keeps its
        // foreign issuer.
        if (size_t at = claims_.find("ISS"); at != std::string::npos) claims_.replace(at, 3, issuer_);
        Follow("/callback?code=the-code&state=" + state_);
        const SignInResult result = Await();
        EXPECT_EQ(result.outcome, SignInOutcome::Failed);
        EXPECT_THAT(result.error, HasSubstr("not meant for this game"));
    }
}

TEST_F(SocialSignInTest, CancelTimeoutAndDestroyEndTheWait) {
    Start();
    // Read before Cancel, because the port is 0 once the sign-in has ended.
    const int port = signIn_->RedirectPort();
    signIn_->Cancel();
    // No stepping needed: Cancel calls the callback before it returns.
    ASSERT_TRUE(result_.has_value());
    EXPECT_EQ(result_->outcome, SignInOutcome::Cancelled);
    // The listener is gone with the sign-in.
    httplib::Client late("127.0.0.1", port);
    late.set_connection_timeout(1);
    EXPECT_FALSE(late.Get("/callback?code=the-code&state=" + state_));

    result_.reset();
    // No redirect follows this Start, so the timeout ends the wait, and it is reported as
    // Cancelled like a call to Cancel.
    signIn_->browserTimeout = std::chrono::milliseconds(100);
    Start();
    EXPECT_EQ(Await().outcome, SignInOutcome::Cancelled);

    result_.reset();
    // Long enough that the timeout cannot be what ends this wait.
    signIn_->browserTimeout = std::chrono::minutes(5);
    Start();
    Destroy(signIn_->gameObject());
    // These steps give a destroyed component the time to call back; the callback captures the
    // fixture, and none may come.
    driver_.Step();
    StepFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(result_.has_value());
}

TEST_F(SocialSignInTest, UnreachableOrMisconfiguredProviderFails) {
    // A provider whose discovery names another issuer.
    issuer_ = peer_.Url() + "/idp/google";
    // Replaces the fixture's provider. The endpoints are plausible, so the issuer is what differs
    // from the configured one, and the sign-in has to fail before a page is opened.
    Answer([this](const PeerRequest&) {
        return PeerAnswer{200, R"({"issuer":"https://elsewhere","authorization_endpoint":")" + issuer_ +
                                   R"(/a","token_endpoint":")" + issuer_ + R"(/t"})"};
    });
    signIn_->SignIn(Google(), [this](SignInResult r) { result_ = std::move(r); });
    SignInResult result = Await();
    EXPECT_EQ(result.outcome, SignInOutcome::Failed);
    EXPECT_THAT(result.error, HasSubstr("another issuer"));
    EXPECT_TRUE(platform_.browser.opened.empty());

    // Plain http:// is refused before anything is sent.
    Settings plain = test::ClientSettings("http://127.0.0.1:1", certs_.caFile);
    EXPECT_FALSE(SignInProvider::FromSettings(plain, "google"));
    EXPECT_FALSE(SignInProvider::FromSettings(test::ClientSettings(peer_.Url(), certs_.caFile), "myspace"));
    // The capital letter is accepted, and the issuer's path is still in lower case.
    Result<SignInProvider> facebook =
        SignInProvider::FromSettings(test::ClientSettings(peer_.Url(), certs_.caFile), "Facebook");
    ASSERT_TRUE(facebook);
    EXPECT_EQ(facebook->issuer, peer_.Url() + "/idp/facebook");
}

TEST(LoopbackRedirectTest, OversizedRequestIsRefusedAndTheWaitGoesOn) {
    std::mutex mutex;
    std::optional<RedirectResult> done;
    auto listener = LoopbackRedirect::Start(
        LoopbackRedirectOptions{.maxRequestBytes = 1024, .expectedState = "s"}, [&](RedirectResult r) {
            // The callback and the test body share done, so both hold this mutex while they touch
            // it.
            std::lock_guard lock(mutex);
            done = std::move(r);
        });
    ASSERT_TRUE(listener);
    httplib::Client client("127.0.0.1", (*listener)->port());
    client.set_read_timeout(2);
    // 4000 characters exceed the limit of 1024 bytes, which gives status 431. The next request
    // still gets its 200, so the refusal has not used up the wait.
    auto big = client.Get("/callback?code=" + std::string(4000, 'x'));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 431);
    // %E4%BD%A0 is the three-byte UTF-8 form of a single character, so the check below covers
    // decoding across several escapes.
    auto ok = client.Get("/callback?code=c&state=s&extra=%E4%BD%A0");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    (*listener)->Stop();
    std::lock_guard lock(mutex);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->kind, RedirectResult::Kind::Received);
    EXPECT_EQ(QueryValue(done->query, "extra"), "你");
    // An escape needs two hex digits: "zz" are none and "%4" breaks off, so both queries are
    // refused as a whole.
    EXPECT_FALSE(ParseQuery("a=%zz"));
    EXPECT_FALSE(ParseQuery("a=%4"));
}

}  // namespace
}  // namespace ts
