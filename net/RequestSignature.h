#pragma once
// RequestSignature: the signed `Authorization` header value of every request, and its check on
// the server side.
//
// The value is Base64 (UTF-8) of
//     client=android&device=google[&key=TOKEN]&method=POST&timestamp=MS&version=V
//     &sign=SIGN&imei=DEVICE&channel=1
// where the first line holds the six pairs joined in key order (a pair with an empty or blank
// value, such as the token when logged out, is left out), and SIGN is the upper-case MD5 of
// secret + "&" + first line + "&" + secret. The secret is DES_KEY as text.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace ts {

// What a verified header carries.
struct SignedRequest {
    std::string key;  // the token; empty when the request was signed without one
    std::string version;
    std::int64_t timestamp = 0;  // milliseconds since 1970-01-01 00:00 UTC
    std::string client;
    std::string device;
    std::string method;
    std::string imei;
    std::string channel;
};

class RequestSignature {
public:
    static constexpr std::string_view kClient = "android";
    static constexpr std::string_view kMethod = "POST";
    static constexpr std::string_view kDevice = "google";

    // The header value for a token (already resolved: the explicit one or the stored one), the
    // app version, the current time in milliseconds, the device identifier and the secret.
    static std::string Authorization(std::string_view token, std::string_view version,
                                     std::int64_t timestampMs, std::string_view imei,
                                     std::string_view secret);

    // The joined pairs that the signature covers.
    static std::string SignedText(std::string_view token, std::string_view version, std::int64_t timestampMs);
    // The upper-case MD5 signature of a joined text.
    static std::string Sign(std::string_view joined, std::string_view secret);

    // Reads a header value and checks its signature against the secret (in constant time). The
    // freshness of the timestamp is left to the caller.
    static Result<SignedRequest> Verify(std::string_view headerValue, std::string_view secret);
};

// Timestamps of Authorization values that never repeat: two requests signed in one millisecond
// would carry the same value, and the server accepts a value only once. The wire format stays
// the same (milliseconds since 1970). Thread-safe.
class TimestampSequence {
public:
    // `nowMs`, or the millisecond after the last one handed out when `nowMs` is not later.
    std::int64_t Next(std::int64_t nowMs);

private:
    std::atomic<std::int64_t> last_{0};
};

}  // namespace ts
