// Social sign-in: the checks of ID tokens, the local identity provider's code flow with PKCE as a
// native app meets it (a browser on its pages, the answer on a loopback listener), and linking
// social accounts to the game's accounts.

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/sha.h>

#include <regex>
#include <thread>

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "records/Api.h"
#include "records/account.h"
#include "server/IdTokens.h"
#include "server/IdentityProvider.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::LocalSecrets;
using testing::TestClient;
using testing::TestServer;

constexpr std::string_view kIssuerBase = "https://localhost:4433/idp";
constexpr std::int64_t kNow = 1'800'000'000;

std::int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string Claims(std::string_view issuer, std::string_view audience, std::int64_t expires,
                   std::int64_t issued = kNow) {
    JsonWriter writer;
    writer.StartObject();
    writer.Key("iss");
    writer.String(issuer);
    writer.Key("sub");
    writer.String("g-1001");
    writer.Key("aud");
    if (audience.starts_with("[")) {
        writer.StartArray();
        writer.String("another-app");
        writer.String(audience.substr(1));
        writer.EndArray();
    } else {
        writer.String(audience);
    }
    writer.Key("iat");
    writer.Int(issued);
    writer.Key("exp");
    writer.Int(expires);
    writer.EndObject();
    return writer.Text();
}

// A token with any header, signed by `key` (or with an empty signature).
std::string Token(std::string_view header, std::string_view claims, const EcKey* key) {
    const std::string input = Base64UrlEncode(header) + "." + Base64UrlEncode(claims);
    return input + "." + (key ? Base64UrlEncode(key->Sign(input).value()) : std::string());
}

TEST(IdTokens, OnlyGenuineTokensOfTheIssuerForTheGameAreAccepted) {
    auto key = EcKey::FromPem(LocalSecrets::Get().idpKey);
    ASSERT_TRUE(key.ok()) << key.error();
    auto other = EcKey::Generate();
    ASSERT_TRUE(other.ok()) << other.error();
    IdentityProviderSettings settings;
    settings.verifyKeyPem = key->PublicPem();  // checks with the public half only
    auto provider = IdentityProvider::Create(settings);
    ASSERT_TRUE(provider.ok()) << provider.error();

    const std::string google = std::string(kIssuerBase) + "/google";
    const std::string header = R"({"alg":"ES256","typ":"JWT","kid":")" + key->KeyId() + "\"}";
    const std::string good = Claims(google, "tilestack-desktop", kNow + 600);
    std::string tampered = Token(header, good, &*key);
    tampered = tampered.substr(0, tampered.find('.') + 1) +
               Base64UrlEncode(Claims(google, "tilestack-desktop", kNow + 6000)) +
               tampered.substr(tampered.rfind('.'));
    struct Case {
        const char* what;
        std::string token;
        std::string platform = "google";
        bool accepted = false;
    };
    const Case cases[] = {
        {"genuine", Token(header, good, &*key), "google", true},
        {"platform name in capitals", Token(header, good, &*key), "Google", true},
        {"audience among several", Token(header, Claims(google, "[tilestack-desktop", kNow + 600), &*key),
         "google", true},
        {"expired within the leeway", Token(header, Claims(google, "tilestack-desktop", kNow - 30), &*key),
         "google", true},
        {"signed by another key", Token(header, good, &*other)},
        {"claims changed after signing", tampered},
        {"expired", Token(header, Claims(google, "tilestack-desktop", kNow - 120), &*key)},
        {"issued in the future",
         Token(header, Claims(google, "tilestack-desktop", kNow + 900, kNow + 300), &*key)},
        {"another audience", Token(header, Claims(google, "another-app", kNow + 600), &*key)},
        {"another issuer",
         Token(header, Claims("https://evil.example/idp/google", "tilestack-desktop", kNow + 600), &*key)},
        {"another platform", Token(header, good, &*key), "facebook"},
        {"alg none", Token(R"({"alg":"none","typ":"JWT"})", good, nullptr)},
        {"alg HS256", Token(R"({"alg":"HS256","typ":"JWT"})", good, &*key)},
        {"no signature", Token(header, good, nullptr)},
        {"not a token", "g-1001"},
        {"four parts", Token(header, good, &*key) + ".x"},
    };
    for (const auto& c : cases) {
        auto subject = (*provider)->VerifySubject(c.platform, c.token, kIssuerBase, kNow * 1000);
        EXPECT_EQ(subject.ok(), c.accepted) << c.what << ": " << (subject.ok() ? *subject : subject.error());
        if (subject.ok()) {
            EXPECT_EQ(*subject, "g-1001") << c.what;
        }
    }
}

// The game's side of the desktop sign-in: a loopback listener for the provider's redirect.
class LoopbackListener {
public:
    LoopbackListener() {
        server_.Get("/callback", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                for (const auto& [name, value] : request.params) query_[name] = value;
                answered_ = true;
            }
            woken_.notify_all();
            response.set_content("You may close this window.", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Bound already: a connection made before the listener runs waits in the backlog.
    }
    ~LoopbackListener() {
        server_.stop();
        thread_.join();
    }
    std::string RedirectUri() const { return "http://127.0.0.1:" + std::to_string(port_) + "/callback"; }
    // The query the redirect brought (empty after two seconds without one).
    std::map<std::string, std::string> Wait() {
        std::unique_lock lock(mutex_);
        woken_.wait_for(lock, std::chrono::seconds(2), [this] { return answered_; });
        auto query = query_;
        query_.clear();
        answered_ = false;
        return query;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable woken_;
    std::map<std::string, std::string> query_;
    bool answered_ = false;
};

std::string HtmlUnescape(std::string text) {
    for (const auto& [entity, c] : std::initializer_list<std::pair<std::string, std::string>>{
             {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, entity.size(), c);
    }
    return text;
}

std::string S256(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

class Identity : public ::testing::Test {
protected:
    TestServer server;
    TestClient client{server.Port()};
    LoopbackListener listener;
    std::unique_ptr<httplib::SSLClient> browser = [this] {
        auto http = std::make_unique<httplib::SSLClient>("localhost", server.Port());
        http->set_ca_cert_path(LocalSecrets::Get().Ca().c_str());
        http->enable_server_certificate_verification(true);
        http->set_connection_timeout(2);
        http->set_read_timeout(5);
        return http;
    }();
    std::string verifier = "verifier-" + std::string(50, 'v');

    static std::string Path(const std::string& url) {
        const auto host = url.find("://");
        return host == std::string::npos ? url : url.substr(url.find('/', host + 3));
    }

    // The browser's part: opens the provider's page from its discovery document, picks `choice`
    // (an account's button value, or "cancel") and follows the redirect to the listener. Answers
    // the query the game received.
    std::map<std::string, std::string> SignIn(const std::string& platform, const std::string& choice,
                                              const std::string& state = "st-42") {
        auto discovery = browser->Get("/idp/" + platform + "/.well-known/openid-configuration");
        EXPECT_TRUE(discovery && discovery->status == 200);
        if (!discovery) return {};
        auto document = ParseJson(discovery->body);
        EXPECT_EQ(document->Find("issuer")->AsString(), server.Game().IssuerBase() + "/" + platform);
        const std::string authorize = Path(document->Find("authorization_endpoint")->AsString());
        httplib::Params params{{"response_type", "code"},
                               {"client_id", "tilestack-desktop"},
                               {"redirect_uri", listener.RedirectUri()},
                               {"scope", "openid profile"},
                               {"state", state},
                               {"nonce", "n-0S6_WzA2Mj"},
                               {"code_challenge", S256(verifier)},
                               {"code_challenge_method", "S256"}};
        auto page = browser->Get(authorize, params, httplib::Headers{});
        EXPECT_TRUE(page && page->status == 200);
        if (!page) return {};
        // The form as a browser sends it: its hidden fields and the button pressed.
        std::smatch action;
        EXPECT_TRUE(
            std::regex_search(page->body, action, std::regex(R"re(<form method="post" action="([^"]+)")re")));
        httplib::Params form;
        const std::regex hidden(R"re(<input type="hidden" name="([^"]+)" value="([^"]*)">)re");
        for (auto it = std::sregex_iterator(page->body.begin(), page->body.end(), hidden);
             it != std::sregex_iterator(); ++it) {
            form.emplace((*it)[1].str(), HtmlUnescape((*it)[2].str()));
        }
        if (choice == "cancel") {
            form.emplace("cancel", "1");
        } else {
            EXPECT_NE(page->body.find("name=\"account\" value=\"" + choice + "\""), std::string::npos)
                << choice;
            form.emplace("account", choice);
        }
        auto chosen = browser->Post(action[1].str(), form);
        EXPECT_TRUE(chosen && chosen->status == 302);
        if (!chosen || !chosen->has_header("Location")) return {};
        const std::string location = chosen->get_header_value("Location");
        EXPECT_TRUE(location.starts_with(listener.RedirectUri() + "?")) << location;
        httplib::Client loopback("127.0.0.1", std::stoi(location.substr(17, location.find('/', 17) - 17)));
        loopback.set_connection_timeout(2);
        auto followed = loopback.Get(Path(location));
        EXPECT_TRUE(followed && followed->status == 200);
        return listener.Wait();
    }

    // The token endpoint's answer to an exchange of `code`.
    httplib::Result Exchange(const std::string& platform, const std::string& code,
                             const std::string& codeVerifier, const std::string& redirectUri) {
        return browser->Post("/idp/" + platform + "/token",
                             httplib::Params{{"grant_type", "authorization_code"},
                                             {"code", code},
                                             {"redirect_uri", redirectUri},
                                             {"client_id", "tilestack-desktop"},
                                             {"code_verifier", codeVerifier}});
    }
};

TEST_F(Identity, CodeFlowWithPkceGivesAnIdTokenTheServerAccepts) {
    auto query = SignIn("google", "g-1002");
    ASSERT_TRUE(query.contains("code"));
    EXPECT_EQ(query["state"], "st-42");
    auto exchanged = Exchange("google", query["code"], verifier, listener.RedirectUri());
    ASSERT_TRUE(exchanged);
    ASSERT_EQ(exchanged->status, 200) << exchanged->body;
    auto tokens = ParseJson(exchanged->body);
    ASSERT_TRUE(tokens.ok());
    EXPECT_EQ(tokens->Find("token_type")->AsString(), "Bearer");
    EXPECT_FALSE(tokens->Find("access_token")->AsString().empty());
    const std::string idToken = tokens->Find("id_token")->AsString();

    // The ID token checks out against the published key set, with the nonce of the request.
    auto jwks = browser->Get("/idp/google/jwks");
    ASSERT_TRUE(jwks && jwks->status == 200);
    auto keys = ParseJson(jwks->body);
    ASSERT_TRUE(keys.ok());
    const JsonValue& jwk = keys->Find("keys")->AsArray().at(0);
    auto key = EcKey::FromPem(LocalSecrets::Get().idpKey);
    EXPECT_EQ(jwk.Find("kid")->AsString(), key->KeyId());
    EXPECT_EQ(jwk.Find("alg")->AsString(), "ES256");
    IdTokenCheck check;
    check.issuer = server.Game().IssuerBase() + "/google";
    check.audience = "tilestack-desktop";
    check.nowSeconds = NowSeconds();
    auto claims = VerifyIdToken(*key, idToken, check);
    ASSERT_TRUE(claims.ok()) << claims.error();
    EXPECT_EQ(claims->subject, "g-1002");
    EXPECT_EQ(claims->nonce, "n-0S6_WzA2Mj");

    // The game server takes it as proof of the platform user: not linked yet.
    VerifyParamReq verify;
    verify.PlatformName = "google";
    verify.SocialPlatformUserIdentity = "g-1002";
    verify.AccessToken = idToken;
    auto unlinked = client.Call<LoginUserDtoResp>(Api::verifyUser, verify);
    ASSERT_TRUE(unlinked.ok()) << unlinked.error();
    EXPECT_FALSE(unlinked->State);

    // A code is spent by its first exchange.
    auto again = Exchange("google", query["code"], verifier, listener.RedirectUri());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400);
    EXPECT_NE(again->body.find("invalid_grant"), std::string::npos) << again->body;
}

TEST_F(Identity, ExchangesThatDoNotMatchTheAuthorizationAreRefused) {
    struct Case {
        const char* what;
        std::string platform = "google";
        std::string verifier;
        std::string redirectUri;
    };
    const std::string other = "http://127.0.0.1:1/callback";
    const Case cases[] = {
        {"another verifier", "google", "other-" + std::string(50, 'w'), listener.RedirectUri()},
        {"another redirect", "google", verifier, other},
        {"another platform", "facebook", verifier, listener.RedirectUri()},
        {"short verifier", "google", "abc", listener.RedirectUri()},
    };
    for (const auto& c : cases) {
        auto query = SignIn("google", "g-1001");
        ASSERT_TRUE(query.contains("code")) << c.what;
        auto exchanged = Exchange(c.platform, query["code"], c.verifier, c.redirectUri);
        ASSERT_TRUE(exchanged) << c.what;
        EXPECT_EQ(exchanged->status, 400) << c.what;
        EXPECT_NE(exchanged->body.find("\"error\""), std::string::npos) << c.what;
        EXPECT_EQ(exchanged->body.find("id_token"), std::string::npos) << c.what;
    }
    // A forged code is no code.
    auto forged =
        Exchange("google", "eyJhbGciOiJub25lIn0.eyJzdWIiOiJnLTEwMDEifQ.", verifier, listener.RedirectUri());
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 400);
}

TEST_F(Identity, AuthorizationRequestsAreChecked) {
    // Cancelling on the page is answered to the game, state included.
    auto cancelled = SignIn("facebook", "cancel", "st-7");
    EXPECT_EQ(cancelled["error"], "access_denied");
    EXPECT_EQ(cancelled["state"], "st-7");
    EXPECT_FALSE(cancelled.contains("code"));

    const std::string challenge = S256(verifier);
    struct Case {
        const char* what;
        std::string redirectUri;
        std::string clientId = "tilestack-desktop";
        std::string method = "S256";
        int status;  // 400: a page, never a redirect; 302: an error for the game
    };
    const Case cases[] = {
        {"a web address", "https://evil.example/callback", "tilestack-desktop", "S256", 400},
        {"a host name", "http://localhost:8080/callback", "tilestack-desktop", "S256", 400},
        {"another address", "http://127.0.0.2:8080/callback", "tilestack-desktop", "S256", 400},
        {"a header in the path", "http://127.0.0.1:8080/x%0d%0aSet-Cookie:a", "tilestack-desktop", "S256",
         400},
        {"a smuggled host", "http://127.0.0.1:8080@evil.example/", "tilestack-desktop", "S256", 400},
        {"an unknown client", listener.RedirectUri(), "another-app", "S256", 400},
        {"plain PKCE", listener.RedirectUri(), "tilestack-desktop", "plain", 302},
        {"IPv6 loopback", "http://[::1]:8080/callback", "tilestack-desktop", "S256", 200},
    };
    for (const auto& c : cases) {
        httplib::Params params{{"response_type", "code"},
                               {"client_id", c.clientId},
                               {"redirect_uri", c.redirectUri},
                               {"scope", "openid"},
                               {"state", "s"},
                               {"code_challenge", challenge},
                               {"code_challenge_method", c.method}};
        auto page = browser->Get("/idp/google/authorize", params, httplib::Headers{});
        ASSERT_TRUE(page) << c.what;
        EXPECT_EQ(page->status, c.status) << c.what;
        if (c.status == 400) {
            EXPECT_FALSE(page->has_header("Location")) << c.what;
        }
        if (c.status == 302) {
            EXPECT_TRUE(
                page->get_header_value("Location").starts_with(c.redirectUri + "?error=invalid_request"))
                << c.what;
        }
    }
}

TEST_F(Identity, PlusIsASpaceInTheQueryAndTheFormAsBrowsersSendThem) {
    // A browser writes a space as "+" in a form's fields and in a query made from a form; read as
    // a plus, "openid+profile" would lack the openid scope.
    const std::string query = "response_type=code&client_id=tilestack-desktop&redirect_uri=" +
                              httplib::detail::encode_query_param(listener.RedirectUri()) +
                              "&scope=openid+profile&state=st+1&nonce=n+1&code_challenge=" + S256(verifier) +
                              "&code_challenge_method=S256";
    browser->set_url_encode(false);  // the target as written, "+" included
    auto page = browser->Get("/idp/google/authorize?" + query);
    browser->set_url_encode(true);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200) << page->get_header_value("Location");
    EXPECT_NE(page->body.find(R"(name="scope" value="openid profile")"), std::string::npos) << page->body;
    EXPECT_NE(page->body.find(R"(name="state" value="st 1")"), std::string::npos);

    // The page's form posted the same way: the state comes back with its space.
    const std::string form = query + "&account=g-1001";
    auto chosen = browser->Post("/idp/google/authorize", form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(chosen);
    ASSERT_EQ(chosen->status, 302) << chosen->body;
    const std::string location = chosen->get_header_value("Location");
    EXPECT_TRUE(location.starts_with(listener.RedirectUri() + "?code=")) << location;
    EXPECT_TRUE(httplib::detail::decode_url(location, false).ends_with("&state=st 1")) << location;
}

TEST_F(Identity, SocialAccountsLinkOnceAndSignIn) {
    // A forged token is refused with the envelope's message.
    VerifyParamReq verify;
    verify.PlatformName = "facebook";
    verify.SocialPlatformUserIdentity = "fb-2001";
    auto other = EcKey::Generate();
    ASSERT_TRUE(other.ok());
    const std::string forged = SignJwt(*other, Claims(server.Game().IssuerBase() + "/facebook",
                                                      "tilestack-desktop", NowSeconds() + 600))
                                   .value();
    verify.AccessToken = forged;
    auto refused = client.Post(Api::verifyUser, JsonHelper::ToJson(verify));
    EXPECT_EQ(refused.code, kRefused);
    EXPECT_EQ(refused.msg, "The sign-in could not be verified. Please sign in again.");

    // Link after login: an existing account logs in with its password, then links.
    TestClient owner(server.Port(), "owner");
    ASSERT_TRUE(owner.Register("owner@example.org", "secret-1").ok());
    TestClient laptop(server.Port(), "laptop");
    LoginReq login;
    login.Account = "owner@example.org";
    login.Password = "secret-1";
    auto loggedIn = laptop.Call<LoginResultBean>(Api::Login, login);
    ASSERT_TRUE(loggedIn.ok()) << loggedIn.error();
    laptop.token = loggedIn->Token;
    BindReq bind;
    bind.PlatformName = "facebook";
    bind.SocialPlatformUserIdentity = "fb-2001";
    bind.AccessToken = forged;
    EXPECT_EQ(laptop.Post(Api::quickLogin, JsonHelper::ToJson(bind)).code, kRefused);
    bind.AccessToken = server.IdToken("facebook", "fb-2001");
    EXPECT_EQ(laptop.Post(Api::quickLogin, JsonHelper::ToJson(bind)).code, 200);
    EXPECT_EQ(laptop.Post(Api::quickLogin, JsonHelper::ToJson(bind)).code, 200);  // again: no change

    // Linked: the social sign-in now logs into that account.
    verify.AccessToken = server.IdToken("facebook", "fb-2001");
    auto linked = client.Call<LoginUserDtoResp>(Api::verifyUser, verify);
    ASSERT_TRUE(linked.ok()) << linked.error();
    EXPECT_TRUE(linked->State);
    EXPECT_EQ(linked->userDto.UserId, loggedIn->UserId);
    EXPECT_EQ(linked->userDto.SocialPlatformType, "facebook");
}

}  // namespace
}  // namespace ts::server
