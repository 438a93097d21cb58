#pragma once
// A local stand-in for the social sign-in providers (Google, Facebook) and their identity
// service, so that social sign-in works on loopback. It issues identity tokens for a platform
// and a user id, signed with a key (HMAC-SHA-512/256), valid for ten minutes; the server checks
// every social sign-in and link against such a token, so a user id alone never signs anybody in.
// Instances sharing one store share the key, so a token issued by one is accepted by every other;
// a server given no key makes one at start.
//
// Token form: "<platform>.<user id hex>.<expiry ms>.<mac hex>".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace ts::server {

class IdentityStandIn {
public:
    // The signing key is derived from `key` (any length); an empty one stands for a random key.
    explicit IdentityStandIn(std::string_view key = {});

    std::string Issue(std::string_view platform, std::string_view userId, std::int64_t nowMs) const;
    // The user id the token was issued for, when it is genuine, unexpired and for `platform`.
    Result<std::string> Verify(std::string_view platform, std::string_view token, std::int64_t nowMs) const;

private:
    std::string Mac(std::string_view text) const;
    std::array<unsigned char, 32> key_{};
};

}  // namespace ts::server
