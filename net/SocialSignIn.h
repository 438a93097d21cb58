#pragma once
// SocialSignIn: signing in with a social platform's account, the way a desktop app does it
// (OAuth 2.0 authorization code with PKCE, OpenID Connect, a loopback redirect):
//
//   1. read the provider's discovery document (<issuer>/.well-known/openid-configuration);
//   2. listen on 127.0.0.1 at a free port (net/LoopbackRedirect.h) and open the provider's
//      authorization page in the system browser, with a fresh state, nonce and S256 challenge;
//   3. take the one redirect back: its state must be this sign-in's; "error=access_denied" is the
//      player saying no (cancelled), any other error parameter is a failure;
//   4. exchange the code and the verifier at the token endpoint over HTTPS (the settings' CA
//      bundle trusted), and read the platform's user id ("sub") from the ID token's claims after
//      checking its issuer, audience and nonce. The game server checks the signature.
//
//     auto* signIn = gameObject().AddComponent<SocialSignIn>();
//     signIn->SignIn("google", [this](SignInResult result) { … });
//
// The callback runs on the main thread, exactly once per SignIn: with the tokens, with
// Cancelled (the player refused, the wait timed out, Cancel was called, or a newer SignIn
// replaced this one), or with Failed and a message the player can read. It never runs after the
// component is disabled or destroyed; that ends the sign-in silently.
//
// The provider of a platform comes from the settings: "signin.<platform>_issuer" (default: the
// game server's "/idp/<platform>") and the client id "signin.google_client_id" or
// "signin.facebook_app_id" (default "tilestack-desktop").

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Component.h"
#include "engine/web/WebRequests.h"
#include "net/LoopbackRedirect.h"

namespace ts {

enum class SignInOutcome { Success, Cancelled, Failed };

struct SignInResult {
    SignInOutcome outcome = SignInOutcome::Failed;
    std::string error;        // for Failed: what went wrong, for the player; for Cancelled: why (a log line)
    std::string platform;     // "google" or "facebook"
    std::string idToken;      // the signed ID token (the credential the game server checks)
    std::string accessToken;  // the provider's access token, when it gave one
    std::string userId;       // the platform's user id (the ID token's "sub")
};

using SignInCallback = std::function<void(SignInResult)>;

struct SignInProvider {
    std::string platform;
    std::string issuer;  // https:// address, no "/" at the end
    std::string clientId;
    std::optional<std::filesystem::path> caBundle;

    // The provider of `platform` ("google" or "facebook", any letter case) in `settings`.
    static Result<SignInProvider> FromSettings(const Settings& settings, std::string_view platform);
};

// PKCE (RFC 7636): a verifier of 43 URL-safe characters from 32 random bytes, and its S256
// challenge, BASE64URL(SHA-256(verifier)) without "=".
std::string MakeCodeVerifier();
std::string CodeChallengeS256(std::string_view verifier);
// Base64url (no "=") of `bytes` random bytes from the system's generator.
std::string RandomUrlToken(size_t bytes);

// The claims of a JWS compact token (its middle part), unverified. The signature is the game
// server's to check; the client reads who signed in and checks the token is meant for it.
struct IdTokenClaims {
    std::string issuer;
    std::string subject;
    std::string nonce;
    bool audienceHas = false;  // the audience names the expected client id
};
Result<IdTokenClaims> ReadIdTokenClaims(std::string_view token, std::string_view clientId);

class SocialSignIn final : public Component {
public:
    // Starts a sign-in with the provider the settings name for `platform`; a sign-in in progress
    // ends as Cancelled first.
    void SignIn(std::string_view platform, SignInCallback onResult);
    void SignIn(SignInProvider provider, SignInCallback onResult);
    // Ends the sign-in in progress as Cancelled; nothing when none runs.
    void Cancel();
    bool IsRunning() const { return running_; }
    // The redirect's port while the browser step waits, else 0 (for tests and log lines).
    int RedirectPort() const { return redirect_ ? redirect_->port() : 0; }

    // How long the player has to finish on the provider's page.
    std::chrono::milliseconds browserTimeout = std::chrono::minutes(5);
    // Each exchange with the provider (discovery, token).
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(20);

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnDiscovery(uint64_t attempt, WebResult result);
    void OnRedirect(uint64_t attempt, RedirectResult result);
    void OnToken(uint64_t attempt, WebResult result);
    void Finish(SignInOutcome outcome, std::string error, std::string idToken = {},
                std::string accessToken = {}, std::string userId = {});
    void Abandon();
    WebRequests& Web();

    std::unique_ptr<WebRequests> web_;
    std::unique_ptr<LoopbackRedirect> redirect_;
    SignInCallback onResult_;
    SignInProvider provider_;
    bool running_ = false;
    uint64_t attempt_ = 0;
    WebRequestId request_ = 0;
    std::string tokenEndpoint_;
    std::string redirectUri_;
    std::string verifier_;
    std::string state_;
    std::string nonce_;
};

}  // namespace ts
