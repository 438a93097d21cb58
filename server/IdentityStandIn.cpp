/*
 * Issues and checks short-lived identity tokens whose contents are readable but protected by a
 * keyed MAC. Issue and Verify share only the key set in the constructor, so nothing is stored per
 * token, and a token can be used repeatedly until it expires.
 */
#include "server/IdentityStandIn.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/Encoding.h"
#include "server/Credentials.h"

namespace ts::server {
namespace {

constexpr std::int64_t kLifetimeMs = 10 * 60 * 1000;

std::string Lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because tolower is undefined for negative values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

// Hashing brings a key text of any length to 32 bytes, and equal texts give equal keys. With a
// random key, tokens are refused after a restart.
IdentityStandIn::IdentityStandIn(std::string_view key) {
    if (key.empty()) {
        randombytes_buf(key_.data(), key_.size());
        return;
    }
    crypto_generichash(key_.data(), key_.size(), reinterpret_cast<const unsigned char*>(key.data()),
                       key.size(), nullptr, 0);
}

std::string IdentityStandIn::Mac(std::string_view text) const {
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(text.data()), text.size(), key_.data());
    return ToHex(std::span<const std::uint8_t>(mac, sizeof mac));
}

// Hex keeps dots out of the user id field: "a.b" becomes "612e62". At nowMs 1000 the expiry is
// 601000.
std::string IdentityStandIn::Issue(std::string_view platform, std::string_view userId,
                                   std::int64_t nowMs) const {
    const std::string body =
        Lower(platform) + "." + ToHex(userId) + "." + std::to_string(nowMs + kLifetimeMs);
    return body + "." + Mac(body);
}

Result<std::string> IdentityStandIn::Verify(std::string_view platform, std::string_view token,
                                            std::int64_t nowMs) const {
    if (token.size() > 1024) return Fail("identity token too long");
    const auto macDot = token.rfind('.');
    if (macDot == std::string_view::npos) return Fail("malformed identity token");
    const std::string_view body = token.substr(0, macDot);
    // The MAC covers all before the last dot and is checked before any field is read.
    if (!SecretsEqual(Mac(body), token.substr(macDot + 1))) return Fail("identity token not genuine");
    const auto first = body.find('.');
    const auto second = body.rfind('.');
    // Equal positions mean a single dot, so a field is missing.
    if (first == std::string_view::npos || second == first) return Fail("malformed identity token");
    if (body.substr(0, first) != Lower(platform)) return Fail("identity token of another platform");
    const std::string_view expiresText = body.substr(second + 1);
    std::int64_t expires = 0;
    const auto [end, ec] =
        std::from_chars(expiresText.data(), expiresText.data() + expiresText.size(), expires);
    if (ec != std::errc() || end != expiresText.data() + expiresText.size())
        return Fail("malformed identity token");
    if (expires < nowMs) return Fail("identity token expired");
    auto userId = FromHex(body.substr(first + 1, second - first - 1));
    if (!userId) return Fail("malformed identity token");
    return BytesToString(*userId);
}

}  // namespace ts::server
