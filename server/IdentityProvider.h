#pragma once
// The social sign-in of the game server: checking ID tokens, and a local OpenID Connect identity
// provider with stand-in "google" and "facebook" accounts for loopback servers and tests.
//
// Checking. A social sign-in or link carries an ID token (ES256) from the platform's provider:
// its signature is checked against the provider's public key, its issuer must be
// `issuerBase + "/" + platform`, its audience the client id, it must be unexpired (with a little
// leeway for clocks), and its subject the platform user id the request names.
//
// The local provider serves, for each stand-in platform P, the desktop-app flow of OAuth 2.0
// (RFC 8252: the game listens on a loopback port; PKCE with S256 is required):
//   GET  /idp/P/.well-known/openid-configuration   discovery
//   GET  /idp/P/jwks                               the public key as a JWK set
//   GET  /idp/P/authorize?...                      a page listing the stand-in accounts
//   POST /idp/P/authorize                          picks one (or cancels): a 302 to the loopback
//                                                  redirect_uri with code and state (or error)
//   POST /idp/P/token                              code + code_verifier -> id_token, access_token
// An authorization code is itself signed (bound to the platform, account, client id, redirect
// URI, PKCE challenge and nonce, valid for a minute), so any instance sharing the key redeems
// it; it is spent once through the store's replay marks, which every instance sees.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "server/HttpsServer.h"
#include "server/IdTokens.h"

namespace ts::server {

struct IdentityProviderSettings {
    std::string signingKeyPem;  // the local provider's key (P-256, PEM): shared by every instance
    std::string verifyKeyPem;  // the provider's public key when it runs elsewhere; default: the signing key's
    std::string issuerBase;    // issuers are issuerBase + "/" + platform; empty: the public URL + "/idp"
    std::string clientId = "tilestack-desktop";  // the audience of accepted ID tokens
    bool serve = false;                          // serve the local provider's pages (needs the signing key)
    int codeSeconds = 60;
    int tokenSeconds = 600;
    int leewaySeconds = 60;
};

struct StandInAccount {
    std::string_view platform;
    std::string_view subject;
    std::string_view name;
    std::string_view email;
};

// The accounts the local provider offers.
std::span<const StandInAccount> StandInAccounts();

class IdentityProvider {
public:
    // Records an authorization code (by its hash) as spent until `expiresMs`; false when it was
    // spent before.
    using SpendCode = std::function<Result<bool>(const std::string& codeHash, std::int64_t expiresMs)>;

    static Result<std::unique_ptr<IdentityProvider>> Create(IdentityProviderSettings settings);

    const IdentityProviderSettings& settings() const { return settings_; }
    bool Serves() const { return settings_.serve && signing_.has_value(); }

    // The platform user id a genuine ID token proves for `platform`, or why it proves nothing.
    Result<std::string> VerifySubject(std::string_view platform, std::string_view idToken,
                                      std::string_view issuerBase, std::int64_t nowMs) const;
    // A signed ID token of the local provider for a stand-in platform's user.
    Result<std::string> IssueIdToken(std::string_view platform, std::string_view subject,
                                     std::string_view issuerBase, std::int64_t nowMs,
                                     std::string_view nonce = {}) const;

    // The answer to a request of the local provider's, or nullopt when the path is not one.
    std::optional<HttpAnswer> Handle(const HttpRequest& request, std::string_view issuerBase,
                                     std::int64_t nowMs, const SpendCode& spend) const;

private:
    explicit IdentityProvider(IdentityProviderSettings settings) : settings_(std::move(settings)) {}

    HttpAnswer Discovery(const std::string& issuer) const;
    HttpAnswer Keys() const;
    HttpAnswer Authorize(const HttpRequest& request, const std::string& platform, std::int64_t nowMs) const;
    HttpAnswer Token(const HttpRequest& request, const std::string& platform, const std::string& issuer,
                     std::int64_t nowMs, const SpendCode& spend) const;

    IdentityProviderSettings settings_;
    std::optional<EcKey> signing_;
    std::optional<EcKey> verifying_;
};

}  // namespace ts::server
