#pragma once
// Signed JSON Web Tokens with ES256 (ECDSA on P-256 with SHA-256, through OpenSSL): the ID tokens
// of OpenID Connect, which the local identity provider issues and the game server checks before
// a social sign-in or link succeeds. Only ES256 is accepted, whatever a token's header names, so
// "none" and algorithm swaps are refused.

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/JsonValue.h"
#include "engine/Result.h"

namespace ts::server {

// Base64 with the URL alphabet and no padding (RFC 7515); decoding refuses anything else.
std::string Base64UrlEncode(std::string_view bytes);
Result<std::string> Base64UrlDecode(std::string_view text);

// A P-256 key pair, or the public half only.
class EcKey {
public:
    // A PEM private key ("PRIVATE KEY" or "EC PRIVATE KEY") or public key ("PUBLIC KEY").
    static Result<EcKey> FromPem(std::string_view pem);
    // A new random key pair.
    static Result<EcKey> Generate();

    bool HasPrivate() const { return hasPrivate_; }
    // The public key as PEM ("PUBLIC KEY"), for a verifying server elsewhere.
    std::string PublicPem() const;
    // The public key as a JSON Web Key object (with "kid", "use" and "alg").
    std::string Jwk() const;
    // The RFC 7638 thumbprint: the key id tokens name in their header.
    const std::string& KeyId() const { return keyId_; }

    // The 64-byte signature (r and s) of `data`; needs the private key.
    Result<std::string> Sign(std::string_view data) const;
    bool Verify(std::string_view data, std::string_view signature) const;

private:
    std::shared_ptr<EVP_PKEY> key_;
    bool hasPrivate_ = false;
    std::string x_, y_;  // Base64url of the public point's coordinates
    std::string keyId_;
};

// "header.payload.signature" with the header {"alg":"ES256","typ":typ,"kid":...}.
Result<std::string> SignJwt(const EcKey& key, std::string_view payloadJson, std::string_view typ = "JWT");

// The payload of a genuine ES256 token of `key` whose header's "typ" is `typ` (any when empty).
Result<JsonValue> VerifiedJwtPayload(const EcKey& key, std::string_view token, std::string_view typ = {});

// What an ID token must say to be accepted.
struct IdTokenCheck {
    std::string issuer;
    std::string audience;
    std::int64_t nowSeconds = 0;
    std::int64_t leewaySeconds = 60;  // clock difference allowed on "exp", "iat" and "nbf"
};

struct IdTokenClaims {
    std::string subject;
    std::string name;
    std::string email;
    std::string nonce;
    std::int64_t expires = 0;
};

// The claims of a genuine ID token that passes `check`, or why it does not.
Result<IdTokenClaims> VerifyIdToken(const EcKey& key, std::string_view token, const IdTokenCheck& check);

}  // namespace ts::server
